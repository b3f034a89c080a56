// The one painter of the standard controls' themed look: push button faces, radio marks and the
// dotted focus rectangle. Controls work out their own state (pressed, focused, checked, ...) and
// hand it over as a ControlLook; the painter only turns that into pixels.
//
// It draws on a canvas (gdi/Canvas.h), so it knows nothing of device contexts. A control opens its
// DC's canvas, which marks what was drawn for presentation when it goes:
//
//   quill::gdi::DcCanvas canvas(hdc);
//   if (canvas.Ok()) StylePainter(*canvas).PushButtonFace(rect, look);
//
// Every colour comes from exact integer arithmetic, so the same state always gives the same pixels.
#pragma once

#include "gdi/Canvas.h"
#include "win/base.h"

namespace quill::controls {

// What a control has worked out about itself.
struct ControlLook {
  bool hot = false;       // the mouse is over it
  bool pressed = false;   // held down by the mouse or the Space bar
  bool focused = false;   // holds the keyboard focus (a push button shows it in its border)
  bool disabled = false;
  bool checked = false;   // radio marks only
};

class StylePainter {
 public:
  static constexpr int kRadioMarkSize = 13;

  explicit StylePainter(gdi::Canvas& canvas) : canvas_(canvas) {}

  // All rectangles and points are in the DC's logical coordinates.
  void Fill(const RECT& r, COLORREF colour);
  // A light face with a subtle vertical gradient inside a 1-pixel border with softened corners.
  // The corners blend with whatever lies under them, so the caller fills the background first.
  void PushButtonFace(const RECT& r, const ControlLook& look);
  // A 13 x 13 anti-aliased circle with its top-left corner at (left, top); checked adds the dot.
  void RadioMark(int left, int top, const ControlLook& look);
  // Inverts every other pixel of the rectangle's outline, as the platform's focus rectangle does.
  void FocusRect(const RECT& r);

  // The caption colour of the themed look: black, or grey when disabled (a parent's chosen text
  // colour gives way to it too, so a disabled control always reads as disabled).
  static COLORREF CaptionColour(const ControlLook& look);

  // Everything drawn on the canvas so far, in image coordinates; empty when nothing was touched.
  RECT Touched() const { return canvas_.Touched(); }

 private:
  gdi::Canvas& canvas_;
};

}  // namespace quill::controls
