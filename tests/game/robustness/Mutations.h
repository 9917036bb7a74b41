#pragma once
// Seeded, deterministic variants of a valid input file: broken text (cuts,
// flipped bytes, lost and doubled lines, random bytes) and, for JSON,
// well-formed documents with a value replaced by one of the wrong kind.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace nox::test {

struct Mutant {
  std::string what;  // how it was made, for failure messages
  std::string text;
};

class Mutations {
 public:
  explicit Mutations(uint32_t seed) : random_(seed) {}

  // Text-level damage: empty file, cuts at `cuts` offsets, `flips` byte
  // flips, each line deleted or doubled (up to `lines` of them), random bytes.
  std::vector<Mutant> Text(const std::string& valid, int cuts, int flips, int lines);
  // JSON-level damage: up to `positions` value positions (all of them when
  // there are fewer), each replaced by every wrong value, plus deep nesting.
  std::vector<Mutant> Json(const std::string& valid, int positions);
  // Values a reader may meet where it expects something else.
  static std::vector<nlohmann::ordered_json> WrongValues();
  // Every JSON pointer in the document, the root excluded.
  static std::vector<std::string> Pointers(const nlohmann::ordered_json& doc);

 private:
  std::vector<size_t> Pick(size_t count, int wanted);
  std::mt19937 random_;
};

}  // namespace nox::test
