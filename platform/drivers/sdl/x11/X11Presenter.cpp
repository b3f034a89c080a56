#include "drivers/sdl/x11/X11Presenter.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>

namespace quill {

namespace {

// The layer's pixels are 32-bit values 0x00RRGGBB in the processor's byte order.
constexpr int kHostByteOrder = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? LSBFirst : MSBFirst;

// The pixel bytes of one put: under the 16 KiB of Xlib's request buffer, with room for the
// request's own header.
constexpr int kBandBytes = 16 * 1024 - 64;

// Whether the server stores pixels of `depth` in 32 bits in an image it is sent.
bool ThirtyTwoBitsPerPixel(Display* display, int depth) {
  int count = 0;
  XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
  if (!formats) return false;
  bool found = false;
  for (int i = 0; i < count; ++i) found = found || (formats[i].depth == depth && formats[i].bits_per_pixel == 32);
  XFree(formats);
  return found;
}

}  // namespace

std::unique_ptr<X11Presenter> X11Presenter::ForWindow(void* display, unsigned long window) {
  Display* d = static_cast<Display*>(display);
  XWindowAttributes attributes;
  if (!d || !window || !XGetWindowAttributes(d, window, &attributes) || !attributes.visual) return nullptr;
  const Visual& v = *attributes.visual;
  // SDL gives its windows a DirectColor visual where the server has one, with a colormap of
  // linear ramps, and presents its own framebuffer to it unconverted: such a window shows a pixel
  // value as a TrueColor one would. Depth 24 exactly: in a deeper visual the byte the layer
  // leaves zero would be the alpha, and a compositing desktop would show the window transparent.
  if ((v.c_class != TrueColor && v.c_class != DirectColor) || attributes.depth != 24 || v.red_mask != 0xFF0000 || v.green_mask != 0x00FF00 ||
      v.blue_mask != 0x0000FF || ImageByteOrder(d) != kHostByteOrder || !ThirtyTwoBitsPerPixel(d, attributes.depth)) {
    return nullptr;
  }
  GC gc = XCreateGC(d, window, 0, nullptr);
  if (!gc) return nullptr;
  return std::unique_ptr<X11Presenter>(new X11Presenter(d, window, attributes.depth, gc));
}

X11Presenter::~X11Presenter() { XFreeGC(display_, gc_); }

void X11Presenter::Put(const ImageView& surface, const RECT& r, POINT origin) {
  // An image that describes the surface where it is; Xlib copies the rectangle's rows into its
  // request and keeps no pointer to them once XPutImage returns.
  XImage image{};
  image.width = surface.width;
  image.height = surface.height;
  image.format = ZPixmap;
  image.data = reinterpret_cast<char*>(surface.pixels);
  image.byte_order = kHostByteOrder;
  image.bitmap_unit = 32;
  image.bitmap_bit_order = kHostByteOrder;
  image.bitmap_pad = 32;
  image.depth = depth_;
  image.bytes_per_line = static_cast<int>(surface.stride);
  image.bits_per_pixel = 32;
  image.red_mask = 0xFF0000;
  image.green_mask = 0x00FF00;
  image.blue_mask = 0x0000FF;
  if (!XInitImage(&image)) return;
  // Xlib gathers the rows of a put in its request buffer when they fit, and otherwise in a
  // scratch buffer as large as the put that it keeps for as long as the connection lasts: a
  // quarter of a megabyte for one whole window. Bands of rows that fit the request buffer keep
  // that copy small.
  const int width = r.right - r.left;
  const int band = std::max(1, kBandBytes / (width * 4));
  for (int top = r.top; top < r.bottom; top += band) {
    const int rows = std::min(band, r.bottom - top);
    XPutImage(display_, window_, gc_, &image, r.left, top, r.left - origin.x, top - origin.y,
              static_cast<unsigned>(width), static_cast<unsigned>(rows));
  }
}

void X11Presenter::Finish() { XSync(display_, False); }

}  // namespace quill
