#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/ui/Graphic.h"

namespace nox {

enum class TextAlignment { Left = 0, Center = 1, Right = 2 };

// A rich-text label. Tags in angle brackets shape the text when richText is
// on: <b>, <i>, <color=#rrggbb[aa]> and <size=N> (each closed by </b>,
// </i>, </color>, </size>); other tags are dropped. The label does not take
// the pointer unless raycastTarget is set.
class Label : public Graphic {
 public:
  // A stretch of text with one look.
  struct Run {
    std::string text;
    Color color;
    float size = 0.0f;
    bool bold = false;
    bool italic = false;
  };

  float fontSize = 36.0f;
  TextAlignment alignment = TextAlignment::Center;
  bool richText = true;

  Label() { raycastTarget = false; }

  const std::string& text() const { return text_; }
  void SetText(std::string value) { text_ = std::move(value); }
  // The text without its tags.
  std::string plainText() const;
  // The text cut into runs of one look each, in order.
  void GetRuns(std::vector<Run>& out) const;

  void VisitFields(FieldVisitor& v) override;

 private:
  std::string text_;
};

}  // namespace nox
