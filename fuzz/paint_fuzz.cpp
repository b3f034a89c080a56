// Arbitrary bytes read as a list of drawing calls onto a 6 x 5 bitmap: pattern fills, blits from a
// 3 x 3 bitmap and from the bitmap itself, stretches in both modes, text, focus outlines, fills and
// clip exclusions, with places and sizes anywhere in the int range (the ends of the range and the
// numbers next to them come up often). Nothing may crash, overflow, read or write outside the
// bitmaps, throw, or take longer than the few pixels drawn are worth.
#include <windows.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "quill/headless.h"
#include "quill/layer.h"

namespace {

class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool More() const { return at_ < size_; }
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  // A place or size: small ones near the bitmap, the ends of the range, or any 32-bit value.
  int Int() {
    const uint8_t kind = Byte();
    switch (kind % 8) {
      case 0: return INT_MIN + Byte() % 4;
      case 1: return INT_MAX - Byte() % 4;
      case 2: {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = v << 8 | Byte();
        int out;
        std::memcpy(&out, &v, sizeof out);
        return out;
      }
      case 3: return (static_cast<int>(Byte()) - 128) * 200;  // big stretches
      default: return static_cast<int>(Byte() % 24) - 8;       // around the bitmap
    }
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

struct Scene {
  HDC src = nullptr;
  HBITMAP target = nullptr;  // the 6 x 5 bitmap every input draws on
};

Scene& TheScene() {
  static Scene scene = [] {
    quill::SetDriver(std::make_unique<quill::HeadlessDriver>(64, 48));
    Scene s;
    s.src = CreateCompatibleDC(nullptr);
    s.target = CreateCompatibleBitmap(s.src, 6, 5);  // both live for the whole run
    SelectObject(s.src, CreateCompatibleBitmap(s.src, 3, 3));
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 3; ++x) SetPixel(s.src, x, y, RGB(x * 100, y * 100, 50));
    return s;
  }();
  return scene;
}

constexpr DWORD kRops[] = {SRCCOPY, SRCPAINT, SRCAND, SRCINVERT, PATCOPY, PATINVERT, DSTINVERT, BLACKNESS,
                           WHITENESS, 0x12345678};
const char* const kTexts[] = {"Quill", "&mark &&", "\xD7\xF8\xB1\xEA 1\tx", "a\nb c d e f", ""};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Scene& s = TheScene();
  // Each input starts from a fresh DC, so clips and modes left by the last input do not carry over.
  const HDC dst = CreateCompatibleDC(nullptr);
  const HGDIOBJ firstBitmap = SelectObject(dst, s.target);
  SelectObject(dst, GetStockObject(DEFAULT_GUI_FONT));
  Reader in(data, size);
  for (int step = 0; step < 32 && in.More(); ++step) {
    const uint8_t op = in.Byte();
    const DWORD rop = kRops[in.Byte() % (sizeof kRops / sizeof kRops[0])];
    switch (op % 10) {
      case 0: {
        const int x = in.Int(), y = in.Int(), w = in.Int(), h = in.Int();
        PatBlt(dst, x, y, w, h, rop);
        break;
      }
      case 1:
      case 2: {
        const int x = in.Int(), y = in.Int(), w = in.Int(), h = in.Int(), sx = in.Int(), sy = in.Int();
        BitBlt(dst, x, y, w, h, op % 10 == 1 ? s.src : dst, sx, sy, rop);
        break;
      }
      case 3:
      case 4: {
        const int x = in.Int(), y = in.Int(), w = in.Int(), h = in.Int();
        const int sx = in.Int(), sy = in.Int(), sw = in.Int(), sh = in.Int();
        SetStretchBltMode(dst, in.Byte() & 1 ? HALFTONE : COLORONCOLOR);
        StretchBlt(dst, x, y, w, h, op % 10 == 3 ? s.src : dst, sx, sy, sw, sh, rop);
        break;
      }
      case 5: {
        RECT r{in.Int(), in.Int(), in.Int(), in.Int()};
        const char* text = kTexts[in.Byte() % 5];
        const UINT format = in.Byte() | (static_cast<UINT>(in.Byte()) << 8);
        SetBkMode(dst, format & 1 ? OPAQUE : TRANSPARENT);
        DrawTextA(dst, text, -1, &r, format & ~static_cast<UINT>(DT_CALCRECT));
        break;
      }
      case 6: {
        const int x = in.Int(), y = in.Int();
        const char* text = kTexts[in.Byte() % 5];
        TextOutA(dst, x, y, text, static_cast<int>(std::strlen(text)));
        break;
      }
      case 7: {
        const RECT r{in.Int(), in.Int(), in.Int(), in.Int()};
        if (in.Byte() & 1)
          DrawFocusRect(dst, &r);
        else
          FillRect(dst, &r, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
        break;
      }
      case 8: {
        const int l = in.Int(), t = in.Int(), r = in.Int(), b = in.Int();
        ExcludeClipRect(dst, l, t, r, b);
        break;
      }
      case 9: {
        // Lines stay near the bitmap: a line is walked pixel by pixel along its whole length.
        MoveToEx(dst, static_cast<int8_t>(in.Byte()), static_cast<int8_t>(in.Byte()), nullptr);
        LineTo(dst, static_cast<int8_t>(in.Byte()), static_cast<int8_t>(in.Byte()));
        break;
      }
    }
  }
  SelectObject(dst, firstBitmap);
  DeleteDC(dst);
  return 0;
}
