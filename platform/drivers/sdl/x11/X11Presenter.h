// Puts a window's pixels on its X11 window straight from the layer's surface.
//
// SDL shows a window's pixels through a framebuffer of its own, which on X11 is a shared-memory
// image the size of the window: a second copy of everything the layer's surface already holds.
// Where the window's visual takes the surface's pixels as they are (true colour, 32 bits a pixel,
// red, green and blue where the surface has them, the server's byte order ours), the changed
// rectangles go to the server from the surface itself, and SDL never makes its framebuffer.
//
// Nothing of the surface is kept between puts: the server reads the pixels before Put returns,
// and a window that loses what it showed is presented again by the layer, from its surface.
#pragma once

#include <memory>

#include "core/Image.h"
#include "quill/driver.h"

struct _XDisplay;
struct _XGC;

namespace quill {

class X11Presenter {
 public:
  // A presenter for `window` on `display` (SDL's connection, so that the pixels go out in order
  // with SDL's own requests for the window), or null when the window's visual would need the
  // pixels converted.
  static std::unique_ptr<X11Presenter> ForWindow(void* display, unsigned long window);
  ~X11Presenter();
  X11Presenter(const X11Presenter&) = delete;
  X11Presenter& operator=(const X11Presenter&) = delete;

  // Puts the part `r` of `surface` (in the surface's pixels, clipped to it by the caller) at
  // `r` shifted by `-origin` in the window.
  void Put(const ImageView& surface, const RECT& r, POINT origin);
  // Waits until the server has taken every put so far, as SDL does after its own.
  void Finish();

 private:
  X11Presenter(_XDisplay* display, unsigned long window, int depth, _XGC* gc)
      : display_(display), window_(window), depth_(depth), gc_(gc) {}

  _XDisplay* display_;
  unsigned long window_;
  int depth_;
  _XGC* gc_;
};

}  // namespace quill
