/*
 * Builds damaged variants of a valid text, each paired with a description of the damage. Text
 * works on bytes and lines without knowing the format, while Json parses the document, lists its
 * pointers and replaces values through them. Both choose their positions through Pick, which draws
 * from the one generator in the object. The order of calls therefore matters: an added or moved
 * draw changes the mutants that follow it for the same seed.
 */
#include "Mutations.h"

#include <algorithm>
#include <numeric>
#include <sstream>

namespace nox::test {
namespace {

using OJson = nlohmann::ordered_json;

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Ends each line with a newline, so a text whose last line had none gains one here.
std::string JoinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

// A key as a JSON pointer token.
std::string Escape(std::string key) {
  // The key "a/b" becomes "a~1b". Stepping by 2 passes over the pair just written, whose own tilde
  // would otherwise be escaped again.
  for (size_t p = 0; (p = key.find_first_of("~/", p)) != std::string::npos; p += 2)
    key.replace(p, 1, key[p] == '~' ? "~0" : "~1");
  return key;
}

// Lists a parent before its children, in document order. A document that is a bare scalar yields
// nothing, as the root has no entry.
void Collect(const OJson& j, const std::string& at, std::vector<std::string>& out) {
  if (j.is_object()) {
    for (const auto& [key, value] : j.items()) {
      std::string p = at + "/" + Escape(key);
      out.push_back(p);
      Collect(value, p, out);
    }
  } else if (j.is_array()) {
    for (size_t i = 0; i < j.size(); ++i) {
      std::string p = at + "/" + std::to_string(i);
      out.push_back(p);
      Collect(j[i], p, out);
    }
  }
}

}  // namespace

// Gives all indexes when wanted is negative or not below count, without drawing from the
// generator. Otherwise it shuffles, keeps the first wanted and sorts them, so positions are
// distinct and mutants come out in file order.
std::vector<size_t> Mutations::Pick(size_t count, int wanted) {
  std::vector<size_t> all(count);
  std::iota(all.begin(), all.end(), size_t{0});
  if (wanted >= 0 && static_cast<size_t>(wanted) < count) {
    std::shuffle(all.begin(), all.end(), random_);
    all.resize(static_cast<size_t>(wanted));
    std::sort(all.begin(), all.end());
  }
  return all;
}

std::vector<Mutant> Mutations::Text(const std::string& valid, int cuts, int flips, int lines) {
  std::vector<Mutant> out;
  out.push_back({"empty file", ""});
  out.push_back({"only whitespace", " \n\t\n"});
  for (size_t at : Pick(valid.size(), cuts)) out.push_back({"cut at byte " + std::to_string(at), valid.substr(0, at)});
  std::uniform_int_distribution<int> bit(0, 7);
  for (size_t at : Pick(valid.size(), flips)) {
    std::string t = valid;
    // Exactly one bit changes, so the byte always differs, but the text may remain valid: '0' with
    // bit 0 flipped is '1'.
    t[at] = static_cast<char>(t[at] ^ (1 << bit(random_)));
    out.push_back({"bit flip at byte " + std::to_string(at), t});
  }
  const std::vector<std::string> all = SplitLines(valid);
  for (size_t n : Pick(all.size(), lines)) {
    std::vector<std::string> gone = all, twice = all;
    gone.erase(gone.begin() + static_cast<std::ptrdiff_t>(n));
    twice.insert(twice.begin() + static_cast<std::ptrdiff_t>(n), all[n]);
    out.push_back({"line " + std::to_string(n + 1) + " deleted", JoinLines(gone)});
    out.push_back({"line " + std::to_string(n + 1) + " doubled", JoinLines(twice)});
  }
  // The distribution is over int because the standard does not define it for character types.
  std::uniform_int_distribution<int> byte(0, 255);
  for (size_t size : {size_t{1}, size_t{17}, size_t{4096}}) {
    std::string t(size, '\0');
    for (char& c : t) c = static_cast<char>(byte(random_));
    out.push_back({std::to_string(size) + " random bytes", t});
  }
  return out;
}

std::vector<OJson> Mutations::WrongValues() {
  return {nullptr,
          true,
          -1,
          0,
          std::numeric_limits<int64_t>::max(),
          std::numeric_limits<uint64_t>::max(),
          1e300,
          -1e300,
          0.5,
          "",
          "text",
          OJson::array(),
          OJson::array({1, 2}),
          OJson::array({"a", nullptr, true}),
          OJson::object(),
          OJson::object({{"ref", 1}})};
}

std::vector<std::string> Mutations::Pointers(const OJson& doc) {
  std::vector<std::string> out;
  Collect(doc, "", out);
  return out;
}

// The input must be valid JSON, or the parse throws. Each replacement starts from a fresh copy of
// the document, so a mutant holds a single wrong value.
std::vector<Mutant> Mutations::Json(const std::string& valid, int positions) {
  const OJson doc = OJson::parse(valid);
  const std::vector<std::string> pointers = Pointers(doc);
  const std::vector<OJson> wrong = WrongValues();
  std::vector<Mutant> out;
  for (size_t n : Pick(pointers.size(), positions)) {
    for (const OJson& w : wrong) {
      OJson d = doc;
      d[OJson::json_pointer(pointers[n])] = w;
      out.push_back({pointers[n] + " = " + w.dump(), d.dump(1)});
    }
  }
  // Numbers too big for any C++ type, and text that is not JSON but looks like numbers.
  std::string huge = valid, words = valid;
  // Inserts before each digit, including digits inside strings, so 12 becomes 9e99919e9992. The
  // step of 6 passes the five inserted characters and the original digit; a smaller one would find
  // the inserted digits again and never finish.
  for (size_t p = 0; (p = huge.find_first_of("0123456789", p)) != std::string::npos; p += 6) huge.insert(p, "9e999");
  out.push_back({"every number prefixed with 9e999", huge});
  for (const char* word : {"NaN", "Infinity", "-Infinity", "nan", "1e99999"}) {
    OJson d = doc;
    std::string t = d.dump(1);
    size_t digit = t.find_first_of("0123456789");
    if (digit != std::string::npos) t.replace(digit, 1, word);
    out.push_back({std::string("first digit replaced by ") + word, t});
  }
  // Deep nesting: a stack-hungry reader would overflow here.
  const std::string deepArray = std::string(100000, '[') + std::string(100000, ']');
  const std::string deepObject = [] {
    std::string s;
    for (int i = 0; i < 20000; ++i) s += "{\"a\":";
    return s + "1" + std::string(20000, '}');
  }();
  out.push_back({"100000 nested arrays", deepArray});
  out.push_back({"20000 nested objects", deepObject});
  if (!pointers.empty()) {
    for (const std::string& at : {pointers.front(), pointers.back()}) {
      OJson marked = doc;
      // The marker is swapped for the nested array in the dumped text, so the deep value never has
      // to exist as a JSON object here. The 8 characters replaced include the quotes.
      marked[OJson::json_pointer(at)] = "@deep@";
      std::string t = marked.dump();
      t.replace(t.find("\"@deep@\""), 8, deepArray);
      out.push_back({at + " = 100000 nested arrays", t});
    }
  }
  return out;
}

}  // namespace nox::test
