/*
 * Checks the layout of written JSON, first on the formatter alone and then on scene text made from
 * a live object. Short arrays of numbers must stay on one line without the value changing.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/assets/JsonFormat.h"
#include "engine/assets/SceneWriter.h"
#include "support/EngineTest.h"

namespace nox::test {
namespace {

TEST(JsonFormat, ShortNumberArraysStayOnOneLineAndTheValueIsKept) {
  const Json doc = Json::parse(R"({"objects": [{"id": 1, "name": "Crate", "position": [4, 1, 6.5],
      "tint": [0.45, 0.5, 0.42, 1], "keys": [[0, [1, 1, 1]], [0.25, [0, 0, 1]]], "empty": [], "none": {},
      "names": ["a", "b"], "long": [1000000, 2000000, 3000000, 4000000, 5000000, 6000000, 7000000, 8000000, 9000000,
      10000000]}]})");
  const std::string text = FormatJson(doc);
  // Layout must not alter the data, so the text is parsed again and compared as a whole.
  EXPECT_EQ(Json::parse(text), doc);
  // Each level indents by one space. Arrays of strings are split, as is the list of ten large
  // numbers, so their elements stand one level deeper, at four spaces.
  for (const char* line : {"   \"position\": [4, 1, 6.5],\n", "   \"tint\": [0.45, 0.5, 0.42, 1],\n",
                           "   \"keys\": [[0, [1, 1, 1]], [0.25, [0, 0, 1]]],\n", "   \"empty\": [],\n",
                           "   \"none\": {},\n", "    \"a\",\n", "    1000000,\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  EXPECT_EQ(text.back(), '\n');
}

TEST_F(EngineTest, WrittenScenesKeepVectorsOnOneLine) {
  SceneObject& o = Make("Crate");
  o.transform().SetLocalPosition({4, 1, 6});
  const std::string text = WriteSceneObjects(engine.components(), {&o});
  // Whole coordinates are written without a decimal part.
  EXPECT_NE(text.find("\"position\": [4, 1, 6]"), std::string::npos) << text;
  EXPECT_NE(text.find("\"scale\": [1, 1, 1]"), std::string::npos) << text;
}

}  // namespace
}  // namespace nox::test
