// The measurements of the default face that text layout and GetTextMetricsA report, in pixels.
// A header of its own, so the face (DefaultFont.h) and the engine that uses it (TextEngine.h) can
// both name them without including each other.
#pragma once

namespace quill::text {

struct FontMetrics {
  int height = 0;  // ascent + descent
  int ascent = 0;
  int descent = 0;
  int internalLeading = 0;
  int externalLeading = 0;
  int aveCharWidth = 0;
  int maxCharWidth = 0;
};

}  // namespace quill::text
