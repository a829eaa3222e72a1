#pragma once
// Text ("Text"): a label on a canvas. UTF-8 text in DejaVu Sans (bold or regular) at fontSize
// canvas units (design pixels), tinted by `color`, laid out in its UiRect's rect: lines
// wrap at the rect's width (unless wrap is off; '\n' always breaks) and the block sits at one of
// nine places given by `alignment`, lines aligned the same way (left, centre, right). Text that
// does not fit runs past the rect. With bestFit the font size is the largest from minSize to
// maxSize at which the wrapped text fits the rect (minSize when none does).
//
// The picture of the text is cached: it is made again only when the text, the font size, bold,
// the wrap width or the alignment change; a colour change only tints it.
//
// Scene fields: "text", "fontSize", "bold", "color", "alignment" ("upperLeft", "upperCenter",
// "upperRight", "middleLeft", "middleCenter", "middleRight", "lowerLeft", "lowerCenter",
// "lowerRight" or 0..8), "wrap", "bestFit", "minSize", "maxSize", "takesPointer".
#include <string>

#include "engine/render/text.h"
#include "engine/ui/graphic.h"

namespace engine {

enum class TextAnchor : int {
  UpperLeft = 0, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight
};

class Text final : public Graphic {
  ENGINE_COMPONENT(Text)
  std::string text;
  int fontSize = 32;  // canvas units
  bool bold = false;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;
  bool bestFit = false;
  int minSize = 10;
  int maxSize = 40;

  void setText(std::string t) { text = std::move(t); }
  const std::string& getText() const { return text; }
  // The font size it is drawn at now (fontSize, or the best fit).
  int drawnFontSize();
  // Size of the laid-out text in canvas units, at the drawn size.
  Vec2 textSize();
  // How many times the cached picture was made (tools and tests watch the cache with it).
  int pictureBuilds() const { return builds_; }

  void buildMesh(UiMesh& out) override;

 private:
  int wrapWidth() const;  // canvas units; 0 = no wrapping
  TextTexture texture_;
  int builds_ = 0;
  // The last best fit, reused while nothing it depends on changed.
  std::string fitText_;
  Vec2 fitRect_{-1, -1};
  int fitMin_ = 0, fitMax_ = 0, fitSize_ = 0;
  bool fitBold_ = false;
};

}  // namespace engine
