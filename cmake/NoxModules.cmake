# Helpers shared by every module's CMakeLists.txt.

set(NOX_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)

function(nox_add_subdirectories parent)
  file(GLOB children RELATIVE ${NOX_ROOT}/${parent} ${NOX_ROOT}/${parent}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(EXISTS ${NOX_ROOT}/${parent}/${child}/CMakeLists.txt)
      add_subdirectory(${NOX_ROOT}/${parent}/${child} ${CMAKE_BINARY_DIR}/${parent}/${child})
    endif()
  endforeach()
endfunction()

function(nox_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(NOX_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

function(nox_sanitize target)
  if(NOX_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    # Not position-independent: the sanitizers' check records hold millions of
    # pointers, and as relocations they would add about 50 MB to each test
    # executable.
    target_link_options(${target} PRIVATE -fsanitize=address,undefined -no-pie)
  endif()
endfunction()

# nox_library(NAME DEPS a b c): a static library of every .cpp below the
# calling folder. Headers are included as "engine/<module>/X.h" or
# "game/<subsystem>/X.h" from src/.
function(nox_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${NOX_ROOT}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  nox_warnings(${name})
  nox_sanitize(${name})
endfunction()

# nox_tests(NAME DEPS a b c [PROPERTIES name value ...]): one GoogleTest
# executable of every .cpp below the calling folder, registered with CTest;
# PROPERTIES are set on each of its tests (for example ENVIRONMENT).
function(nox_tests name)
  cmake_parse_arguments(ARG "" "" "DEPS;PROPERTIES" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()  # a folder still being filled
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${NOX_ROOT}/tests)
  nox_warnings(${name})
  nox_sanitize(${name})
  set(properties)
  if(ARG_PROPERTIES)
    set(properties PROPERTIES ${ARG_PROPERTIES})
  endif()
  gtest_discover_tests(${name} WORKING_DIRECTORY ${NOX_ROOT} DISCOVERY_TIMEOUT 60 ${properties})
endfunction()

# nox_benchmark(NAME DEPS a b c): one Google Benchmark executable of every .cpp
# below the calling folder. Not run by CTest.
function(nox_benchmark name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
  target_include_directories(${name} PRIVATE ${NOX_ROOT}/bench)
  nox_warnings(${name})
endfunction()
