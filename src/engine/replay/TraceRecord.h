#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Vector3.h"

namespace nox {

// One JSON object on one line, built field by field. Numbers keep nine
// significant digits, so two identical runs give identical lines; values
// that JSON cannot hold (NaN, infinities) are written as null.
class TraceRecord {
 public:
  void Begin();
  void Number(std::string_view key, double value);
  void Integer(std::string_view key, long long value);
  void Text(std::string_view key, std::string_view value);
  void Flag(std::string_view key, bool value);
  void Vector(std::string_view key, Vector3 value);
  void Texts(std::string_view key, const std::vector<std::string>& values);
  // The finished line, without the newline.
  const std::string& End();

 private:
  void Key(std::string_view key);
  void Quoted(std::string_view text);
  void Num(double value);

  std::string line_;
  bool first_ = true;
};

}  // namespace nox
