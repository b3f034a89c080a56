// Bitmaps, blits and device-independent rows.
#include <cstring>

#include "support/LayerTest.h"

namespace quill::test {
namespace {

class Gdi : public LayerTest {};

// Each channel is a different mix of x and y masked to a byte, so neighbouring pixels differ and a
// swapped row or shifted column shows up; at x=2, y=1 this gives RGB(75, 11, 3).
COLORREF Pattern(int x, int y) { return RGB((x * 37 + y) & 0xFF, (y * 11) & 0xFF, (x ^ y) & 0xFF); }
// A colour as a 32-bit DIB holds it: blue in the low byte.
uint32_t PixelOf(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

TEST_F(Gdi, BitBltThenGetDIBitsGivesBottomUp24BitRowsWithZeroPads) {
  // Each width gives a different padding: 3 bytes per pixel leaves one pad byte a row at widths 1,
  // 5 and 33 (strides 4, 16 and 100), and none at 16 and 328.
  for (int width : {1, 5, 16, 33, 328}) {
    const int height = 3;
    HDC screen = GetDC(nullptr);
    HDC a = CreateCompatibleDC(screen), b = CreateCompatibleDC(screen);
    HBITMAP src = CreateCompatibleBitmap(screen, width, height);
    HBITMAP dst = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ oldA = SelectObject(a, src), oldB = SelectObject(b, dst);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) SetPixel(a, x, y, Pattern(x, y));
    ASSERT_TRUE(BitBlt(b, 0, 0, width, height, a, 0, 0, SRCCOPY));
    SelectObject(b, oldB);  // the bitmap is read back out of any DC

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    // Passing no buffer makes GetDIBits fill in the header, biSizeImage included, which is checked
    // against the stride computed here.
    ASSERT_NE(GetDIBits(screen, dst, 0, height, nullptr, &info, DIB_RGB_COLORS), 0);
    // Rounds a row's bits up to whole 32-bit words; for width 5, 120 bits become 4 words, so 16
    // bytes.
    const size_t stride = ((24 * width + 31) / 32) * 4;
    EXPECT_EQ(info.bmiHeader.biSizeImage, stride * height) << width;
    // Filled with 0xAB rather than zero, so a pad byte GetDIBits left unwritten fails the zero
    // check below.
    std::vector<uint8_t> bits(stride * height, 0xAB);
    // The return value is the number of scan lines copied, so all three rows must come back.
    ASSERT_EQ(GetDIBits(screen, dst, 0, height, bits.data(), &info, DIB_RGB_COLORS), height);
    for (int row = 0; row < height; ++row) {
      const uint8_t* p = bits.data() + stride * row;
      int y = height - 1 - row;  // the first row stored is the bottom row
      for (int x = 0; x < width; ++x) {
        COLORREF c = Pattern(x, y);
        // A 24-bit DIB stores each pixel as blue, green, red.
        ASSERT_EQ(p[x * 3], GetBValue(c)) << width << " " << x << "," << y;
        ASSERT_EQ(p[x * 3 + 1], GetGValue(c));
        ASSERT_EQ(p[x * 3 + 2], GetRValue(c));
      }
      for (size_t pad = width * 3; pad < stride; ++pad) EXPECT_EQ(p[pad], 0) << width;
    }
    // Selecting the old bitmap back takes src out of a before it is deleted.
    SelectObject(a, oldA);
    DeleteObject(src);
    DeleteObject(dst);
    DeleteDC(a);
    DeleteDC(b);
    ReleaseDC(nullptr, screen);
  }
  // Checked once after every width, so any handle left over from a single round fails here.
  EXPECT_EQ(CountLiveObjects().gdiObjects, 0u);
  EXPECT_EQ(CountLiveObjects().dcs, 0u);
}

// A capture of a window (its window DC blitted whole into a new bitmap) must hold the window's
// pixels as they were at the blit, whatever happens to the window or the bitmap afterwards and
// however it is read: the layer may leave the copy for later, so each case changes something
// between the blit and the read.
TEST_F(Gdi, AWindowCaptureHoldsThePixelsOfItsBlitWhateverHappensAfter) {
  // The integer value of each case is printed in failure messages as c.
  enum class After { Nothing, DrawOnWindow, PaintWindow, ResizeWindow, DestroyWindow, DrawOnBitmap,
                     Read32ThenDrawOnWindow, CopyBitmapThenDrawOnWindow };
  const After cases[] = {After::Nothing,     After::DrawOnWindow,  After::PaintWindow,
                         After::ResizeWindow, After::DestroyWindow, After::DrawOnBitmap,
                         After::Read32ThenDrawOnWindow, After::CopyBitmapThenDrawOnWindow};
  const int w = 21, h = 7;
  // As a child, the window is a 21 x 7 window at (9, 5) inside the top-level, so capture pixel (0,
  // 0) is top-level pixel (9, 5), which is why Shown adds that offset.
  for (bool child : {false, true}) {
    for (After after : cases) {
      const int c = static_cast<int>(after);
      // What the window showed at the blit, at a place in the capture.
      auto Shown = [&](int x, int y) { return Pattern(x + (child ? 9 : 0), y + (child ? 5 : 0)); };
      HWND top = TopLevel(WS_POPUP | WS_VISIBLE, 0, 0, 60, 40);
      HWND win = child ? Child(top, 9, 5, w, h) : top;
      HDC tdc = GetWindowDC(top);  // the pattern over the whole top-level, under the child too
      for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) SetPixel(tdc, x, y, Pattern(x, y));
      ReleaseDC(top, tdc);
      HDC wdc = GetWindowDC(win);

      HDC memory = CreateCompatibleDC(wdc);
      // Built from the window DC, so the capture is compatible with what it copies.
      HBITMAP capture = CreateCompatibleBitmap(wdc, w, h);
      HGDIOBJ old = SelectObject(memory, capture);
      ASSERT_TRUE(BitBlt(memory, 0, 0, w, h, wdc, 0, 0, SRCCOPY));
      // The capture is taken out of the memory DC so it can be read, or selected again, by the
      // cases below.
      SelectObject(memory, old);
      ReleaseDC(win, wdc);

      HDC screen = GetDC(nullptr);
      BITMAPINFO info{};
      info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
      info.bmiHeader.biWidth = w;
      info.bmiHeader.biHeight = -h;  // top-down, so rows read in order
      info.bmiHeader.biPlanes = 1;
      // biBitCount is left unset here and set just before each read: 32 in one case, 24 for the
      // final check.
      info.bmiHeader.biCompression = BI_RGB;
      HBITMAP read = capture;  // the bitmap whose pixels are checked
      auto drawOnWindow = [&] {
        HDC d = GetWindowDC(win);
        // Whitens the whole 60 x 40 area the window DC can reach, so every pixel the capture came
        // from changes.
        PatBlt(d, 0, 0, 60, 40, WHITENESS);
        ReleaseDC(win, d);
      };
      switch (after) {
        case After::Nothing: break;
        case After::DrawOnWindow: drawOnWindow(); break;
        case After::PaintWindow:
          SetPaintColor(win, RGB(1, 2, 3));
          InvalidateRect(win, nullptr, TRUE);
          // UpdateWindow makes the invalidated window paint now, before the read, instead of at a
          // later pump.
          UpdateWindow(win);
          break;
        // Shrinks the top-level to 5 x 5, smaller than the capture taken from it.
        case After::ResizeWindow: SetWindowPos(top, nullptr, 0, 0, 5, 5, SWP_NOMOVE | SWP_NOZORDER); break;
        // Destroying the top-level also takes the child with it in the child round.
        case After::DestroyWindow: DestroyWindow(top); break;
        case After::DrawOnBitmap:
          // The capture is selected again only to draw one pixel; the expected value at (0, 0) is
          // changed to match further down.
          old = SelectObject(memory, capture);
          SetPixel(memory, 0, 0, RGB(9, 9, 9));
          SelectObject(memory, old);
          break;
        case After::Read32ThenDrawOnWindow: {
          // With 4 bytes a pixel, a 32-bit row needs no padding, so row y starts at rows[y * w];
          // PixelOf gives the expected value in that layout.
          info.bmiHeader.biBitCount = 32;
          std::vector<uint32_t> rows(static_cast<size_t>(w) * h);
          ASSERT_EQ(GetDIBits(screen, capture, 0, h, rows.data(), &info, DIB_RGB_COLORS), h);
          for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
              ASSERT_EQ(rows[y * w + x], PixelOf(Shown(x, y))) << c << " " << x << "," << y;
          // The window changes after a first read, so the second read shows whether that read left
          // the capture tied to the window.
          drawOnWindow();
          break;
        }
        case After::CopyBitmapThenDrawOnWindow: {
          HDC other = CreateCompatibleDC(screen);
          // The pixels checked at the end are those of this copy, which must still hold what the
          // window showed at the first blit.
          read = CreateCompatibleBitmap(screen, w, h);
          HGDIOBJ oldOther = SelectObject(other, read);
          old = SelectObject(memory, capture);
          BitBlt(other, 0, 0, w, h, memory, 0, 0, SRCCOPY);
          SelectObject(memory, old);
          SelectObject(other, oldOther);
          DeleteDC(other);
          drawOnWindow();
          break;
        }
      }

      info.bmiHeader.biBitCount = 24;
      // For w = 21, 504 bits round up to 16 words, so each row is 64 bytes: 63 of pixels and 1
      // pad.
      const size_t stride = ((24 * w + 31) / 32) * 4;
      std::vector<uint8_t> bits(stride * h, 0xAB);
      // biHeight is still -h, so row y sits at offset stride * y with no flipping.
      ASSERT_EQ(GetDIBits(screen, read, 0, h, bits.data(), &info, DIB_RGB_COLORS), h) << c;
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
          COLORREF want = Shown(x, y);
          if (after == After::DrawOnBitmap && x == 0 && y == 0) want = RGB(9, 9, 9);
          const uint8_t* p = bits.data() + stride * y + x * 3;
          // Rebuilds the colour from the blue, green, red byte order so it can be compared with a
          // COLORREF.
          ASSERT_EQ(RGB(p[2], p[1], p[0]), want) << "case " << c << (child ? " (child)" : "") << " at " << x << "," << y;
        }
      }
      // read differs from capture only in the copy case, which made its own bitmap.
      if (read != capture) DeleteObject(read);
      DeleteObject(capture);
      DeleteDC(memory);
      ReleaseDC(nullptr, screen);
      // In the DestroyWindow case the window is already gone, so it is destroyed only if it still
      // exists.
      if (IsWindow(top)) DestroyWindow(top);
    }
  }
  // A capture deleted before anything touched the window leaves nothing behind that a later
  // drawing would trip over.
  HWND top = TopLevel(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
  HDC wdc = GetWindowDC(top);
  HDC memory = CreateCompatibleDC(wdc);
  HBITMAP capture = CreateCompatibleBitmap(wdc, 10, 10);
  HGDIOBJ old = SelectObject(memory, capture);
  BitBlt(memory, 0, 0, 10, 10, wdc, 0, 0, SRCCOPY);
  SelectObject(memory, old);
  // Deleted before the window was touched again; the PatBlt below must still draw on the window
  // DC.
  DeleteObject(capture);
  EXPECT_TRUE(PatBlt(wdc, 0, 0, 10, 10, BLACKNESS));
  DeleteDC(memory);
  ReleaseDC(top, wdc);
  DestroyWindow(top);
  EXPECT_EQ(CountLiveObjects().gdiObjects, 0u);
  EXPECT_EQ(CountLiveObjects().dcs, 0u);
}

TEST_F(Gdi, CreateDIBitmapReadsBottomUp24AndTopDown32Rows) {
  // 2 x 2 image: top row red, green; bottom row blue, white.
  const uint8_t bottomUp24[] = {255, 0, 0, 255, 255, 255, 0, 0,   // bottom row + 2 pad bytes
                                0, 0, 255, 0, 255, 0, 0, 0};      // top row + 2 pad bytes
  // The same image as 32-bit rows of blue, green, red and an unused byte, stored top row first, so
  // no padding is needed.
  const uint8_t topDown32[] = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0};
  struct Case {
    const void* bits;
    WORD bitCount;
    LONG height;
  } cases[] = {{bottomUp24, 24, 2}, {topDown32, 32, -2}};
  HDC screen = GetDC(nullptr);
  for (const Case& c : cases) {
    BITMAPINFO info{};
    // The fields in order: size, width 2, height, one plane, bit count, BI_RGB, then zeros for
    // image size, resolution and colour counts.
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 2, c.height, 1, c.bitCount, BI_RGB, 0, 0, 0, 0, 0};
    // CBM_INIT makes the new bitmap take its pixels from c.bits, read with the layout that info
    // describes.
    HBITMAP bm = CreateDIBitmap(screen, &info.bmiHeader, CBM_INIT, c.bits, &info, DIB_RGB_COLORS);
    ASSERT_NE(bm, nullptr);
    BITMAP desc;
    ASSERT_EQ(GetObjectA(bm, sizeof desc, &desc), static_cast<int>(sizeof desc));
    EXPECT_EQ(desc.bmWidth, 2);
    // The height comes back positive even for the top-down source.
    EXPECT_EQ(desc.bmHeight, 2);
    // Both 24-bit and 32-bit input become 32-bit bitmaps, the display's depth.
    EXPECT_EQ(desc.bmBitsPixel, 32);
    HDC mem = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(mem, bm);
    // GetPixel's row 0 is the top row, so both row orders must put red here.
    EXPECT_EQ(GetPixel(mem, 0, 0), RGB(255, 0, 0)) << c.bitCount;
    EXPECT_EQ(GetPixel(mem, 1, 0), RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(mem, 0, 1), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(mem, 1, 1), RGB(255, 255, 255));
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(bm);
  }
  ReleaseDC(nullptr, screen);
}

// A DIB section's pixels are the program's to write at the pointer it was given: what it writes
// there is what the bitmap shows, with no call in between. Only the top-down 32-bit kind is made.
TEST_F(Gdi, DibSectionShowsWhatIsWrittenAtItsPointer) {
  HDC screen = GetDC(nullptr);
  BITMAPINFO info{};
  info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 3, -2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  // A non-null dummy, so the checks after the call prove that CreateDIBSection wrote the pointer.
  void* bits = reinterpret_cast<void*>(1);
  HBITMAP section = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(section, nullptr);
  ASSERT_NE(bits, nullptr);
  auto* pixels = static_cast<uint8_t*>(bits);
  // 3 x 2 pixels at 4 bytes each is 24 bytes.
  for (int i = 0; i < 3 * 2 * 4; ++i) EXPECT_EQ(pixels[i], 0) << "a new section is black, at " << i;
  const uint8_t written[] = {255, 0, 0, 255};  // blue, with an alpha byte
  // The offset (1 * 3 + 2) * 4 = 20 is row 1, column 2; with blue as the first byte, the pixel
  // reads back as RGB(0, 0, 255).
  std::memcpy(pixels + (1 * 3 + 2) * 4, written, 4);  // bottom row, last column: top-down rows

  HDC from = CreateCompatibleDC(screen), to = CreateCompatibleDC(screen);
  HBITMAP copy = CreateCompatibleBitmap(screen, 3, 2);
  HGDIOBJ oldFrom = SelectObject(from, section), oldTo = SelectObject(to, copy);
  ASSERT_TRUE(BitBlt(to, 0, 0, 3, 2, from, 0, 0, SRCCOPY));
  EXPECT_EQ(GetPixel(to, 2, 1), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(to, 0, 0), RGB(0, 0, 0));
  std::memcpy(pixels, written, 4);  // written after it was selected: still what it shows
  // Read straight from the DC that holds the section, with no blit after the write.
  EXPECT_EQ(GetPixel(from, 0, 0), RGB(0, 0, 255));
  SelectObject(from, oldFrom);
  SelectObject(to, oldTo);

  struct Refused {
    const char* what;
    LONG height;
    WORD bitCount;
    DWORD compression;
  } refused[] = {{"bottom-up", 2, 32, BI_RGB}, {"24 bits", -2, 24, BI_RGB}, {"compressed", -2, 32, 3}};
  for (const Refused& r : refused) {
    BITMAPINFO other = info;
    other.bmiHeader.biHeight = r.height;
    other.bmiHeader.biBitCount = r.bitCount;
    other.bmiHeader.biCompression = r.compression;
    // Reset to the dummy each round, so the null check below proves this call cleared the pointer.
    bits = reinterpret_cast<void*>(1);
    EXPECT_EQ(CreateDIBSection(screen, &other, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr) << r.what;
    EXPECT_EQ(bits, nullptr) << r.what;
  }
  DeleteObject(section);
  DeleteObject(copy);
  DeleteDC(from);
  DeleteDC(to);
  ReleaseDC(nullptr, screen);
  EXPECT_EQ(CountLiveObjects().gdiObjects, 0u);
}

TEST_F(Gdi, StretchBltModes) {
  HDC screen = GetDC(nullptr);
  HDC src = CreateCompatibleDC(screen), dst = CreateCompatibleDC(screen);
  HBITMAP s = CreateCompatibleBitmap(screen, 4, 2), d = CreateCompatibleBitmap(screen, 4, 2);
  SelectObject(src, s);
  SelectObject(dst, d);
  // Columns: black, white, 100, 200 in both rows.
  const int v[4] = {0, 255, 100, 200};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) SetPixel(src, x, y, RGB(v[x], v[x], v[x]));
  SetStretchBltMode(dst, HALFTONE);
  // Even in HALFTONE mode, a copy at the same size must be exact.
  ASSERT_TRUE(StretchBlt(dst, 0, 0, 4, 2, src, 0, 0, 4, 2, SRCCOPY));  // 1:1 is an exact copy
  for (int x = 0; x < 4; ++x) EXPECT_EQ(GetPixel(dst, x, 1), RGB(v[x], v[x], v[x]));
  // Each destination pixel averages a 2 x 2 source block: (0 + 255) / 2 = 127.5 rounds to 128, and
  // (100 + 200) / 2 = 150.
  ASSERT_TRUE(StretchBlt(dst, 0, 0, 2, 1, src, 0, 0, 4, 2, SRCCOPY));  // area average
  EXPECT_EQ(GetPixel(dst, 0, 0), RGB(128, 128, 128));
  EXPECT_EQ(GetPixel(dst, 1, 0), RGB(150, 150, 150));
  EXPECT_EQ(GetStretchBltMode(dst), HALFTONE);
  SetStretchBltMode(dst, COLORONCOLOR);
  // Without averaging, each destination pixel takes the second column of its pair, 255 and then
  // 200.
  ASSERT_TRUE(StretchBlt(dst, 0, 0, 2, 1, src, 0, 0, 4, 2, SRCCOPY));  // nearest sample
  EXPECT_EQ(GetPixel(dst, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dst, 1, 0), RGB(200, 200, 200));
  // Pattern operations.
  SelectObject(dst, CreateSolidBrush(RGB(1, 2, 3)));
  PatBlt(dst, 0, 0, 1, 1, PATCOPY);
  EXPECT_EQ(GetPixel(dst, 0, 0), RGB(1, 2, 3));
  PatBlt(dst, 0, 0, 1, 1, DSTINVERT);
  // DSTINVERT subtracts each channel from 255: 255 - 1, 255 - 2, 255 - 3.
  EXPECT_EQ(GetPixel(dst, 0, 0), RGB(254, 253, 252));
  PatBlt(dst, 0, 0, 1, 1, BLACKNESS);
  EXPECT_EQ(GetPixel(dst, 0, 0), RGB(0, 0, 0));
  // Selecting the stock brush returns the solid brush, which is then deleted.
  DeleteObject(SelectObject(dst, GetStockObject(WHITE_BRUSH)));
  ReleaseDC(nullptr, screen);
}

TEST_F(Gdi, TrueColourDisplayAndPalettes) {
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE, 0);
  EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 32);
  EXPECT_EQ(GetDeviceCaps(screen, HORZRES), 1024);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);
  // NUMCOLORS is -1 when the display has more than 8 bits per pixel.
  EXPECT_EQ(GetDeviceCaps(screen, NUMCOLORS), -1);
  PALETTEENTRY entries[255];
  // A display with no palette has no system palette entries to return.
  EXPECT_EQ(GetSystemPaletteEntries(screen, 0, 255, entries), 0u);
  HPALETTE def = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
  HPALETTE old = SelectPalette(screen, def, FALSE);
  EXPECT_NE(old, nullptr);
  RealizePalette(screen);
  SelectPalette(screen, old, FALSE);
  struct {
    LOGPALETTE head;
    PALETTEENTRY more[1];
  } lp{{0x300, 2, {{1, 2, 3, 0}}}, {{4, 5, 6, 0}}};
  HPALETTE pal = CreatePalette(&lp.head);
  ASSERT_NE(pal, nullptr);
  EXPECT_EQ(GetObjectType(pal), static_cast<DWORD>(OBJ_PAL));
  EXPECT_TRUE(DeleteObject(pal));
  DEVMODEA mode{};
  mode.dmSize = sizeof mode;
  // The current display mode must agree with the device caps checked above.
  ASSERT_TRUE(EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode));
  EXPECT_EQ(mode.dmBitsPerPel, 32u);
  EXPECT_EQ(mode.dmPelsWidth, 1024u);
  ReleaseDC(nullptr, screen);
}

}  // namespace
}  // namespace quill::test
