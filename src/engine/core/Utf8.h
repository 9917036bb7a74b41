#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace nox {

// Decodes UTF-8 into code points. False for anything that is not valid
// UTF-8: stray or missing continuation bytes, overlong forms, surrogates,
// values past U+10FFFF. `out` may be null when only the check is wanted.
bool DecodeUtf8(std::string_view text, std::vector<char32_t>* out = nullptr);
inline bool IsValidUtf8(std::string_view text) { return DecodeUtf8(text); }

}  // namespace nox
