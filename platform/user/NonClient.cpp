// The non-client area: frame and caption metrics, hit-testing, and the one routine that paints
// frames, captions (small icon, title, caption buttons) and the sunken client edge.
//
// Sections: [metrics] [hit-testing] [painting]
#include <algorithm>

#include "gdi/GdiState.h"
#include "user/Icons.h"
#include "user/NcTitle.h"
#include "user/UserState.h"
#include "windows.h"

using namespace quill;
using namespace quill::user;

namespace {

// Caption buttons sit side by side from the right: the close button ends at the frame's inner
// edge, maximize is one width to its left, and minimize is two widths to its left.
constexpr int kButtonWidth = 34;

// The first matching style wins: a sizing frame beats a dialog frame, which beats a plain border,
// and no frame style gives 0. The result is used as the thickness of all four sides.
int FrameThickness(DWORD style, DWORD exStyle) {
  if (style & WS_THICKFRAME) return GetSystemMetrics(SM_CXFRAME);
  if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME)) return GetSystemMetrics(SM_CXFIXEDFRAME);
  if (style & WS_BORDER) return GetSystemMetrics(SM_CXBORDER);
  return 0;
}

// Right and bottom are excluded, so an empty rectangle such as {0,0,0,0} contains no point, and a
// button that is absent never matches a hit test.
bool Contains(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

}  // namespace

// [metrics] ---------------------------------------------------------------------------------------

namespace quill::user {

// WS_CAPTION is two style bits, and both must be set, so a border alone is not a caption.
bool HasCaption(DWORD style) { return (style & WS_CAPTION) == WS_CAPTION; }

// The client edge, plus one border width for a static edge, is added on every side. For example, a
// frame of 4, a caption of 20 and a client edge of 2 give left 6, top 26, right 6 and bottom 6.
RECT NcInsets(DWORD style, DWORD exStyle) {
  int f = FrameThickness(style, exStyle);
  RECT in{f, f, f, f};
  if (HasCaption(style)) in.top += GetSystemMetrics(SM_CYCAPTION);
  int edge = (exStyle & WS_EX_CLIENTEDGE) ? GetSystemMetrics(SM_CXEDGE) : 0;
  if (exStyle & WS_EX_STATICEDGE) edge += GetSystemMetrics(SM_CXBORDER);
  in.left += edge;
  in.top += edge;
  in.right += edge;
  in.bottom += edge;
  return in;
}

// Rectangles are relative to the window's top-left corner. Take a window 300 wide with a frame of
// 4: close is left 262 to right 296, maximize is 228 to 262, and minimize is 194 to 228. If either
// box style is set, both the minimize and maximize slots are returned.
RECT CaptionButtonRect(const Window* w, int hit) {
  if (!HasCaption(w->style) || !(w->style & WS_SYSMENU)) return RECT{0, 0, 0, 0};
  int f = FrameThickness(w->style, w->exStyle), width = w->rect.right - w->rect.left;
  int top = f, bottom = f + GetSystemMetrics(SM_CYCAPTION);
  RECT close{width - f - kButtonWidth, top, width - f, bottom};
  bool boxes = (w->style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) != 0;
  switch (hit) {
    case HTCLOSE: return close;
    case HTMAXBUTTON:
      return boxes ? RectOffset(close, -kButtonWidth, 0) : RECT{0, 0, 0, 0};
    case HTMINBUTTON:
      return boxes ? RectOffset(close, -2 * kButtonWidth, 0) : RECT{0, 0, 0, 0};
    default: return RECT{0, 0, 0, 0};
  }
}

// [hit-testing] -----------------------------------------------------------------------------------

int NcHitTest(Window* w, POINT screen) {
  // Hit-testing works in window-relative coordinates, the same space that CaptionButtonRect and
  // w->client use.
  POINT o = ScreenOrigin(w);
  POINT p{screen.x - o.x, screen.y - o.y};
  int width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
  if (!Contains(RECT{0, 0, width, height}, p)) return HTNOWHERE;
  // The client area is tested before any non-client part, so it wins wherever the two overlap.
  if (Contains(w->client, p)) return HTCLIENT;
  int f = FrameThickness(w->style, w->exStyle);
  if (HasCaption(w->style)) {
    // Buttons are tested before the caption bar because they lie inside it.
    for (int hit : {HTCLOSE, HTMAXBUTTON, HTMINBUTTON})
      if (Contains(CaptionButtonRect(w, hit), p)) return hit;
    int caption = GetSystemMetrics(SM_CYCAPTION);
    // With a system menu, a square the height of the caption at the caption's left end answers
    // HTSYSMENU.
    if (Contains(RECT{f, f, width - f, f + caption}, p))
      return (w->style & WS_SYSMENU) && p.x < f + caption ? HTSYSMENU : HTCAPTION;
  }
  if (w->style & WS_THICKFRAME) {
    // The top and bottom rows are checked before the sides, so a point within f of two edges gets
    // a diagonal code such as HTTOPLEFT.
    bool left = p.x < f, right = p.x >= width - f, top = p.y < f, bottom = p.y >= height - f;
    if (top) return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
    if (bottom) return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
    if (left) return HTLEFT;
    if (right) return HTRIGHT;
  }
  // Everything else answers HTBORDER. That covers a fixed frame, the client edge, and a captioned
  // window whose frame is not sizing.
  return HTBORDER;
}

// [painting] --------------------------------------------------------------------------------------

namespace {

// Integer mixing per channel. For example, a channel of 0 blended with 200 at 18 percent gives
// (0*18 + 200*82)/100 = 164.
COLORREF Blend(COLORREF a, COLORREF b, int percentA) {
  auto mix = [&](int ca, int cb) { return (ca * percentA + cb * (100 - percentA)) / 100; };
  return RGB(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)), mix(GetBValue(a), GetBValue(b)));
}

// Each glyph fits a 10-pixel square centred in r. Minimize is a one-pixel line through the centre,
// maximize is an outline, and close is two diagonals plotted pixel by pixel. Any other hit draws
// nothing.
void DrawGlyph(gdi::Canvas& canvas, int hit, const RECT& r, COLORREF color) {
  int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  const int s = 10;  // glyph size
  int x0 = cx - s / 2, y0 = cy - s / 2;
  switch (hit) {
    case HTMINBUTTON:
      canvas.Fill(RECT{x0, cy, x0 + s, cy + 1}, color);
      break;
    case HTMAXBUTTON:
      canvas.Fill(RECT{x0, y0, x0 + s, y0 + 1}, color);
      canvas.Fill(RECT{x0, y0 + s - 1, x0 + s, y0 + s}, color);
      canvas.Fill(RECT{x0, y0, x0 + 1, y0 + s}, color);
      canvas.Fill(RECT{x0 + s - 1, y0, x0 + s, y0 + s}, color);
      break;
    case HTCLOSE:
      for (int i = 0; i < s; ++i) {
        canvas.Fill(RECT{x0 + i, y0 + i, x0 + i + 1, y0 + i + 1}, color);
        canvas.Fill(RECT{x0 + s - 1 - i, y0 + i, x0 + s - i, y0 + i + 1}, color);
      }
      break;
  }
}

// Lookup order: the window's small icon, then the class's small icon, then the window's big icon,
// then the class icon.
HICON SmallIconOf(const Window* w) {
  if (w->iconSmall) return w->iconSmall;
  if (w->cls->iconSmall) return w->cls->iconSmall;
  if (w->iconBig) return w->iconBig;
  return w->cls->icon;
}

// The frame, the caption's face, its icon and its buttons go on the window DC's canvas, opened for
// them alone; the title, the frame line and the edges are drawn with the public calls while no
// canvas over the DC is open, so the DC has one writer at a time and each call sees the DC as any
// other caller would.
template <class Strokes>
void OnCanvas(HDC hdc, Strokes strokes) {
  gdi::DcCanvas canvas(hdc);  // marks what the strokes drew for presentation when it goes
  // If the canvas cannot be opened, the strokes are skipped without error.
  if (canvas.Ok()) strokes(*canvas);
}

void PaintCaption(HDC hdc, const Window* w, int width, int height) {
  const bool active = w->ncActive;
  COLORREF bg = GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
  COLORREF border = GetSysColor(active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER);
  COLORREF text = GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT);
  int f = FrameThickness(w->style, w->exStyle), caption = GetSystemMetrics(SM_CYCAPTION);
  // The title starts 6 pixels in from the frame. It moves to the right of the icon when an icon is
  // drawn, and its right end shrinks to 4 pixels short of the leftmost button present.
  int titleLeft = f + 6, titleRight = width - f - 4;
  OnCanvas(hdc, [&](gdi::Canvas& canvas) {
    // The frame takes the caption's colour so the window reads as one piece, outlined by the border.
    canvas.Fill(RECT{0, 0, width, f + caption}, bg);
    // The side and bottom strips of the frame are filled as well, and the clip set by
    // PaintNonClient keeps the client area untouched.
    canvas.Fill(RECT{0, f + caption, f, height}, bg);
    canvas.Fill(RECT{width - f, f + caption, width, height}, bg);
    canvas.Fill(RECT{0, height - f, width, height}, bg);
    canvas.Fill(RECT{0, 0, width, 1}, border);
    canvas.Fill(RECT{0, height - 1, width, height}, border);
    canvas.Fill(RECT{0, 0, 1, height}, border);
    canvas.Fill(RECT{width - 1, 0, width, height}, border);

    if (const Icon* icon = IconOf(SmallIconOf(w))) {
      int size = GetSystemMetrics(SM_CXSMICON);
      DrawIconOnCanvas(canvas, *icon, f + (caption - size) / 2 + 2, f + (caption - size) / 2, size, size);
      titleLeft = f + caption + 4;
    }
    const UserState& u = U();
    for (int hit : {HTCLOSE, HTMAXBUTTON, HTMINBUTTON}) {
      RECT r = CaptionButtonRect(w, hit);
      if (RectEmpty(r)) continue;
      titleRight = std::min<int>(titleRight, r.left - 4);
      // Close is always enabled, while each box needs its own style bit. With only one box style
      // set, both boxes are drawn and the other one is greyed.
      bool enabled = hit != HTMAXBUTTON || (w->style & WS_MAXIMIZEBOX);
      if (hit == HTMINBUTTON && !(w->style & WS_MINIMIZEBOX)) enabled = false;
      // A button shows as pressed only while this window and this button are being tracked and the
      // pointer is over the button.
      bool pressed = u.tracking.hwnd == w->hwnd && u.tracking.hit == hit && u.tracking.over;
      if (pressed) canvas.Fill(r, hit == HTCLOSE ? RGB(232, 17, 35) : Blend(RGB(0, 0, 0), bg, 18));
      // A disabled glyph is the caption text colour blended 40 percent over the caption
      // background.
      COLORREF glyph = enabled ? (pressed && hit == HTCLOSE ? RGB(255, 255, 255) : text) : Blend(text, bg, 40);
      DrawGlyph(canvas, hit, r, glyph);
    }
  });
  // The title lies between the icon and the buttons, apart from both.
  if (!w->text.empty() && titleRight > titleLeft)
    DrawCaptionTitle(hdc, RECT{titleLeft, f, titleRight, f + caption}, w->text, text);
}

}  // namespace

// The window DC of a window for one scope, given back however the scope ends.
class WindowDc {
 public:
  // Copying is deleted, so the DC obtained here is released exactly once.
  explicit WindowDc(HWND hwnd) : hwnd_(hwnd), hdc_(GetWindowDC(hwnd)) {}
  ~WindowDc() {
    // If GetWindowDC failed, there is nothing to give back.
    if (hdc_) ReleaseDC(hwnd_, hdc_);
  }
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;
  HDC Get() const { return hdc_; }

 private:
  HWND hwnd_;
  HDC hdc_;
};

void PaintNonClient(HWND hwnd) {
  Window* w = Win(hwnd);
  if (!w) return;
  int width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
  // When the client area covers the whole window, nothing is painted.
  if (w->client.left == 0 && w->client.top == 0 && w->client.right == width && w->client.bottom == height)
    return;  // no non-client area
  WindowDc dc(hwnd);
  const HDC hdc = dc.Get();
  // Painting is clipped away from the client area, so frame fills cannot overwrite what the window
  // drew there.
  ExcludeClipRect(hdc, w->client.left, w->client.top, w->client.right, w->client.bottom);
  if (HasCaption(w->style)) {
    PaintCaption(hdc, w, width, height);
  } else if (FrameThickness(w->style, w->exStyle) > 0) {
    RECT all{0, 0, width, height};
    OnCanvas(hdc, [&](gdi::Canvas& canvas) { canvas.Fill(all, GetSysColor(COLOR_BTNFACE)); });
    FrameRect(hdc, &all, GetSysColorBrush(COLOR_WINDOWFRAME));
  }
  int edge = (w->exStyle & WS_EX_CLIENTEDGE) ? GetSystemMetrics(SM_CXEDGE) : 0;
  // The edges surround the client rectangle from outside. This matches NcInsets, which reserves
  // that space inside the frame.
  RECT r{w->client.left - edge, w->client.top - edge, w->client.right + edge, w->client.bottom + edge};
  if (w->exStyle & WS_EX_STATICEDGE) {
    // The static edge is drawn one pixel beyond the client edge, in the extra border width that
    // NcInsets adds for it.
    RECT s{r.left - 1, r.top - 1, r.right + 1, r.bottom + 1};
    FrameRect(hdc, &s, GetSysColorBrush(COLOR_BTNSHADOW));
  }
  if (edge) DrawEdge(hdc, &r, EDGE_SUNKEN, BF_RECT);
}

void RedrawFrameNow(HWND hwnd) {
  Window* w = Win(hwnd);
  // Windows that are hidden, or that have a hidden ancestor, are skipped. Painting goes through
  // WM_NCPAINT so that a window procedure can handle it, and wParam 1 asks for the whole frame.
  if (!w || !IsVisibleChain(w)) return;
  SendMessageA(hwnd, WM_NCPAINT, 1, 0);
}

}  // namespace quill::user
