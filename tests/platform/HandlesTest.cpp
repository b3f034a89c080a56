// Stale, foreign and null handles fail cleanly and are reported as misuse; a stale handle never
// names a live object again, however often its slot is reused; nothing stays alive after windows go.
#include <png.h>

#include <functional>

#include "support/LayerTest.h"
#include "core/Handles.h"
#include "kernel/TempDrive.h"

namespace quill::test {
namespace {

class Handles : public LayerTest {};

TEST_F(Handles, StaleAndForeignHandlesFailWithThePlatformResult) {
  HWND top = TopLevel(WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
  HDC windowDc = GetDC(top);
  HDC released = GetDC(top);
  ReleaseDC(top, released);
  HBRUSH brush = CreateSolidBrush(RGB(1, 1, 1));
  HBRUSH deleted = CreateSolidBrush(RGB(2, 2, 2));
  DeleteObject(deleted);
  HWND gone = TopLevel(WS_POPUP, 0, 0, 10, 10);
  DestroyWindow(gone);
  RECT r{0, 0, 5, 5};
  PAINTSTRUCT ps{};
  const size_t reportsBefore = CountMisuseReports();

  // A destroyed window.
  EXPECT_FALSE(IsWindow(gone));
  EXPECT_FALSE(GetWindowRect(gone, &r));
  EXPECT_EQ(SendMessageA(gone, WM_USER, 0, 0), 0);
  EXPECT_FALSE(PostMessageA(gone, WM_USER, 0, 0));
  EXPECT_FALSE(SetWindowTextA(gone, "x"));
  EXPECT_EQ(GetDC(gone), nullptr);
  EXPECT_EQ(BeginPaint(gone, &ps), nullptr);
  EXPECT_FALSE(ShowWindow(gone, SW_SHOW));
  EXPECT_FALSE(DestroyWindow(gone));
  EXPECT_EQ(SetFocus(gone), nullptr);
  // A released DC.
  EXPECT_EQ(FillRect(released, &r, brush), 0);
  EXPECT_FALSE(BitBlt(released, 0, 0, 1, 1, windowDc, 0, 0, SRCCOPY));
  EXPECT_FALSE(BitBlt(windowDc, 0, 0, 1, 1, released, 0, 0, SRCCOPY));
  EXPECT_EQ(ReleaseDC(top, released), 0);
  EXPECT_EQ(SelectObject(released, brush), nullptr);
  EXPECT_EQ(GetPixel(released, 0, 0), CLR_INVALID);
  // A deleted object.
  EXPECT_EQ(SelectObject(windowDc, deleted), nullptr);
  EXPECT_FALSE(DeleteObject(deleted));
  EXPECT_EQ(GetObjectType(deleted), 0u);
  EXPECT_EQ(FillRect(windowDc, &r, deleted), 0);
  // Handles of the wrong kind, and null ones.
  EXPECT_FALSE(IsWindow(reinterpret_cast<HWND>(windowDc)));
  EXPECT_EQ(GetObjectA(windowDc, 0, nullptr), 0);
  EXPECT_FALSE(DeleteDC(reinterpret_cast<HDC>(brush)));
  EXPECT_EQ(SelectObject(windowDc, top), nullptr);
  EXPECT_EQ(GetWindowLongPtrA(nullptr, GWL_STYLE), 0);
  EXPECT_EQ(GetDIBits(windowDc, reinterpret_cast<HBITMAP>(brush), 0, 1, nullptr, nullptr, 0), 0);
  EXPECT_FALSE(DestroyIcon(reinterpret_cast<HICON>(brush)));
  // Paired calls used the wrong way round fail instead of freeing the wrong thing.
  EXPECT_FALSE(DeleteDC(windowDc));
  EXPECT_FALSE(EndPaint(top, &ps));
  // Every call above that acts on a dead or foreign handle, or unbalances a pair, was reported;
  // the questions (IsWindow, GetObjectType) and null handles were not.
  EXPECT_EQ(CountMisuseReports() - reportsBefore, 19u);

  ReleaseDC(top, windowDc);
  DeleteObject(brush);
}

// One handle kind: how to make an object, how to end it, and whether an old handle still works
// in the calls that act on it (each of which must fail).
struct Recycled {
  const char* kind;
  std::function<uintptr_t()> make;
  std::function<void(uintptr_t)> end;
  std::function<bool(uintptr_t)> stillWorks;
  bool reported = true;  // whether those calls report the stale handle as misuse
};

// Ends the first object, then makes and ends 100,000 more of the same kind, so every slot of the
// table is reused over and over; the first handle must never come back to life.
void ExpectStaysDead(const Recycled& r) {
  SCOPED_TRACE(r.kind);
  const uintptr_t first = r.make();
  ASSERT_NE(first, 0u);
  r.end(first);
  int cameBack = 0;
  for (int i = 0; i < 100000; ++i) {
    uintptr_t h = r.make();
    ASSERT_NE(h, 0u);
    if (h == first) ++cameBack;
    r.end(h);
  }
  EXPECT_EQ(cameBack, 0);
  // With one object alive, so a reused slot holds something the old handle could name.
  uintptr_t live = r.make();
  const size_t reportsBefore = CountMisuseReports();
  EXPECT_FALSE(r.stillWorks(first));
  if (r.reported) {
    EXPECT_GT(CountMisuseReports(), reportsBefore) << "the stale handle was not reported";
  }
  r.end(live);
}

// A 1 x 1 PNG keeps icon decoding cheap; empty when it cannot be made.
std::vector<uint8_t> OnePixelPng() {
  uint32_t pixel = 0xFF00FF00u;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = image.height = 1;
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> png(256);
  png_alloc_size_t size = png.size();
  if (!png_image_write_to_memory(&image, png.data(), &size, 0, &pixel, 0, nullptr)) return {};
  png.resize(size);
  return png;
}

HICON IconFromPng(const std::vector<uint8_t>& png) {
  return CreateIconFromResourceEx(const_cast<uint8_t*>(png.data()), static_cast<DWORD>(png.size()), TRUE, 0x30000,
                                  1, 1, 0);
}

TEST_F(Handles, AStaleHandleNeverNamesALiveObjectAgain) {
  HWND top = TopLevel(WS_POPUP | WS_VISIBLE, 0, 0, 40, 40);
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "Recycled";
  ASSERT_TRUE(RegisterClassA(&wc));
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  HDC screen = GetDC(top);
  RECT r{0, 0, 4, 4};

  const std::vector<uint8_t> png = OnePixelPng();
  ASSERT_FALSE(png.empty());

  quill::testing::TempDrive drive;

  const Recycled kinds[] = {
      {"window",
       [&] {
         return reinterpret_cast<uintptr_t>(
             CreateWindowExA(0, "Recycled", "", WS_CHILD, 0, 0, 4, 4, top, nullptr, nullptr, nullptr));
       },
       [](uintptr_t h) { DestroyWindow(reinterpret_cast<HWND>(h)); },
       [](uintptr_t h) {
         HWND w = reinterpret_cast<HWND>(h);
         RECT rect;
         return IsWindow(w) || SetWindowTextA(w, "x") || SendMessageA(w, WM_SETTEXT, 0, 0) ||
                GetDC(w) != nullptr || DestroyWindow(w) || GetWindowRect(w, &rect);
       }},
      {"device context", [&] { return reinterpret_cast<uintptr_t>(GetDC(top)); },
       [&](uintptr_t h) { ReleaseDC(top, reinterpret_cast<HDC>(h)); },
       [&](uintptr_t h) {
         HDC dc = reinterpret_cast<HDC>(h);
         return FillRect(dc, &r, brush) != 0 || SelectObject(dc, brush) != nullptr ||
                SetTextColor(dc, 0) != CLR_INVALID || GetPixel(dc, 0, 0) != CLR_INVALID ||
                ReleaseDC(top, dc) != 0;
       }},
      {"memory device context", [] { return reinterpret_cast<uintptr_t>(CreateCompatibleDC(nullptr)); },
       [](uintptr_t h) { DeleteDC(reinterpret_cast<HDC>(h)); },
       [&](uintptr_t h) {
         HDC dc = reinterpret_cast<HDC>(h);
         return BitBlt(screen, 0, 0, 1, 1, dc, 0, 0, SRCCOPY) || DeleteDC(dc) || SelectObject(dc, brush) != nullptr;
       }},
      {"GDI object", [] { return reinterpret_cast<uintptr_t>(CreateSolidBrush(RGB(9, 9, 9))); },
       [](uintptr_t h) { DeleteObject(reinterpret_cast<HGDIOBJ>(h)); },
       [&](uintptr_t h) {
         HGDIOBJ o = reinterpret_cast<HGDIOBJ>(h);
         return GetObjectType(o) != 0 || SelectObject(screen, o) != nullptr ||
                FillRect(screen, &r, static_cast<HBRUSH>(o)) != 0 || DeleteObject(o);
       }},
      {"icon",
       [&] { return reinterpret_cast<uintptr_t>(IconFromPng(png)); },
       [](uintptr_t h) { DestroyIcon(reinterpret_cast<HICON>(h)); },
       [&](uintptr_t h) {
         HICON icon = reinterpret_cast<HICON>(h);
         return DrawIconEx(screen, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL) || DestroyIcon(icon);
       }},
      {"file",
       [] {
         // OPEN_ALWAYS writes in place: a replacing open would flush the disk on every round.
         HANDLE f = CreateFileA("C:\\recycled.bin", GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                nullptr);
         return f == INVALID_HANDLE_VALUE ? uintptr_t{0} : reinterpret_cast<uintptr_t>(f);
       },
       [](uintptr_t h) { CloseHandle(reinterpret_cast<HANDLE>(h)); },
       [](uintptr_t h) {
         HANDLE f = reinterpret_cast<HANDLE>(h);
         DWORD written = 0;
         return WriteFile(f, "x", 1, &written, nullptr) || CloseHandle(f);
       },
       false},
  };
  for (const Recycled& kind : kinds) ExpectStaysDead(kind);

  ReleaseDC(top, screen);
  DeleteObject(brush);
}

// Handles kept from before quill::ResetLayer (one test's objects, the next test's) name nothing
// after it, although the new objects are made the same way in the same order: the tables made
// after a reset start their generations past the old ones.
TEST_F(Handles, AHandleKeptAcrossAResetStaysDead) {
  quill::testing::TempDrive drive;
  const std::vector<uint8_t> png = OnePixelPng();
  ASSERT_FALSE(png.empty());
  struct Kept {
    const char* kind;
    std::function<uintptr_t()> make;
    std::function<bool(uintptr_t)> works;  // a call that acts on the handle
  };
  const Kept kinds[] = {
      {"window", [&] { return reinterpret_cast<uintptr_t>(TopLevel(WS_POPUP, 0, 0, 8, 8)); },
       [](uintptr_t h) { return IsWindow(reinterpret_cast<HWND>(h)) || SetWindowTextA(reinterpret_cast<HWND>(h), "x"); }},
      {"device context", [] { return reinterpret_cast<uintptr_t>(CreateCompatibleDC(nullptr)); },
       [](uintptr_t h) { return SetTextColor(reinterpret_cast<HDC>(h), 0) != CLR_INVALID; }},
      {"GDI object", [] { return reinterpret_cast<uintptr_t>(CreateSolidBrush(RGB(4, 5, 6))); },
       [](uintptr_t h) { return GetObjectType(reinterpret_cast<HGDIOBJ>(h)) != 0; }},
      {"icon", [&] { return reinterpret_cast<uintptr_t>(IconFromPng(png)); },
       [&](uintptr_t h) {
         HDC dc = CreateCompatibleDC(nullptr);
         const bool drawn = DrawIconEx(dc, 0, 0, reinterpret_cast<HICON>(h), 0, 0, 0, nullptr, DI_NORMAL);
         DeleteDC(dc);
         return drawn;
       }},
      {"file",
       [] {
         HANDLE f = CreateFileA("C:\\kept.bin", GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
         return f == INVALID_HANDLE_VALUE ? uintptr_t{0} : reinterpret_cast<uintptr_t>(f);
       },
       [](uintptr_t h) {
         DWORD written = 0;
         return WriteFile(reinterpret_cast<HANDLE>(h), "x", 1, &written, nullptr) != 0;
       }},
  };
  std::vector<uintptr_t> before;
  for (const Kept& k : kinds) before.push_back(k.make());

  ResetLayer();
  SetUp();

  std::vector<uintptr_t> after;
  for (size_t i = 0; i < std::size(kinds); ++i) {
    SCOPED_TRACE(kinds[i].kind);
    ASSERT_NE(before[i], 0u);
    const uintptr_t now = kinds[i].make();
    after.push_back(now);
    ASSERT_NE(now, 0u);
    EXPECT_NE(now, before[i]);
    EXPECT_TRUE(kinds[i].works(now));
    EXPECT_FALSE(kinds[i].works(before[i])) << "a handle from before the reset names a new object";
  }
  CloseHandle(reinterpret_cast<HANDLE>(after.back()));  // the drive wants no file left open
}

// The process heap's blocks belong to the layer's context as its objects do: a reset frees the
// ones still out, and a block released after it is one the heap no longer knows, so nothing is
// freed twice.
TEST_F(Handles, AResetFreesTheHeapBlocksStillOut) {
  HANDLE heap = GetProcessHeap();
  void* kept = HeapAlloc(heap, 0, 64);
  ASSERT_NE(kept, nullptr);
  ASSERT_EQ(HeapSize(heap, 0, kept), 64u);

  ResetLayer();
  SetUp();

  EXPECT_EQ(HeapSize(heap, 0, kept), static_cast<size_t>(-1));
  EXPECT_FALSE(HeapFree(heap, 0, kept));
}

// The table itself: a full table refuses a new object instead of letting the index grow into the
// generation, and a freed slot waits behind every other free slot before it is used again.
TEST_F(Handles, AFullTableRefusesAndFreedSlotsWaitTheirTurn) {
  HandleTable<int> table(HandleKind::GdiObject, 3);
  uintptr_t a = table.Add(std::make_unique<int>(1));
  uintptr_t b = table.Add(std::make_unique<int>(2));
  uintptr_t c = table.Add(std::make_unique<int>(3));
  EXPECT_EQ(table.Add(std::make_unique<int>(4)), 0u);
  EXPECT_EQ(table.Live(), 3u);
  ASSERT_TRUE(table.Remove(a));
  ASSERT_TRUE(table.Remove(b));
  uintptr_t d = table.Add(std::make_unique<int>(5));  // a's slot, freed first
  uintptr_t e = table.Add(std::make_unique<int>(6));  // then b's
  EXPECT_EQ(table.Get(a), nullptr);
  EXPECT_EQ(table.Get(b), nullptr);
  EXPECT_EQ(*table.Get(d), 5);
  EXPECT_EQ(*table.Get(e), 6);
  EXPECT_EQ(*table.Get(c), 3);
  EXPECT_EQ(table.Add(std::make_unique<int>(7)), 0u);
  // A handle of another kind with the same slot and generation names nothing here.
  HandleTable<int> other(HandleKind::Dc, 3);
  uintptr_t foreign = other.Add(std::make_unique<int>(8));
  EXPECT_EQ(table.Get(foreign), nullptr);
}

// A slot whose generation has run out is retired: the table refuses rather than hand out a value
// it gave before. A table of the kind made afterwards (after a reset) still works.
TEST_F(Handles, ASlotWhoseGenerationsRunOutIsRetired) {
  uintptr_t first = 0;
  {
    HandleTable<int> table(HandleKind::Menu, 1);
    first = table.Add(std::make_unique<int>(0));
    ASSERT_NE(first, 0u);
    ASSERT_TRUE(table.Remove(first));
    // Every generation the slot has left (fewer than 2^24), then a refusal.
    size_t rounds = 0;
    uintptr_t h = 0;
    for (; rounds < (size_t{1} << 24) && (h = table.Add(std::make_unique<int>(1))) != 0; ++rounds) {
      ASSERT_NE(h, first) << "round " << rounds;
      ASSERT_TRUE(table.Remove(h));
    }
    EXPECT_EQ(h, 0u) << "the slot was still handed out after " << rounds << " rounds";
    EXPECT_EQ(table.Add(std::make_unique<int>(1)), 0u);
    EXPECT_EQ(table.Get(first), nullptr);
  }
  HandleTable<int> next(HandleKind::Menu, 1);
  const uintptr_t h = next.Add(std::make_unique<int>(2));
  ASSERT_NE(h, 0u);
  EXPECT_EQ(*next.Get(h), 2);
}

TEST_F(Handles, StockAndSelectedObjectsAreNotDeleted) {
  HGDIOBJ white = GetStockObject(WHITE_BRUSH);
  EXPECT_TRUE(DeleteObject(white));
  EXPECT_EQ(GetObjectType(white), static_cast<DWORD>(OBJ_BRUSH));  // still there
  HDC mem = CreateCompatibleDC(nullptr);
  HBITMAP bm = CreateCompatibleBitmap(mem, 4, 4);
  HGDIOBJ old = SelectObject(mem, bm);
  EXPECT_FALSE(DeleteObject(bm));
  HDC other = CreateCompatibleDC(nullptr);
  EXPECT_EQ(SelectObject(other, bm), nullptr);  // a bitmap lives in one DC at a time
  EXPECT_EQ(SelectObject(mem, old), bm);
  EXPECT_TRUE(DeleteObject(bm));
  DeleteDC(other);
  DeleteDC(mem);
  EXPECT_EQ(CountLiveObjects().gdiObjects, 0u);
}

TEST_F(Handles, NothingStaysAliveAfterTheWindowsAreDestroyed) {
  HWND top = TopLevel(WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE);
  HWND child = Child(top, 0, 0, 20, 20);
  SetPaintColor(child, RGB(9, 9, 9));
  PumpUntilIdle();
  HDC kept = GetWindowDC(child);  // never released: it goes with its window
  HDC leftInPaint = nullptr;
  PAINTSTRUCT ps;
  InvalidateRect(top, nullptr, FALSE);
  leftInPaint = BeginPaint(top, &ps);
  LiveObjects during = CountLiveObjects();
  EXPECT_EQ(during.windows, 2u);
  EXPECT_EQ(during.dcs, 2u);
  DestroyWindow(top);
  PumpUntilIdle();
  LiveObjects after = CountLiveObjects();
  EXPECT_EQ(after.windows, 0u);
  EXPECT_EQ(after.dcs, 0u);
  EXPECT_EQ(after.gdiObjects, 0u);
  EXPECT_EQ(after.icons, 0u);
  EXPECT_EQ(FillRect(kept, &ps.rcPaint, GetSysColorBrush(COLOR_WINDOW)), 0);
  EXPECT_FALSE(EndPaint(top, &ps));
  (void)leftInPaint;
}

TEST_F(Handles, IconsFromPngAreScaledAndCounted) {
  // A 2 x 2 PNG would do for decoding; the program's icon is 48 x 48, so make one of that size.
  std::vector<uint32_t> rgba(48 * 48, 0xFF0000FFu);  // opaque red (R first in memory)
  std::vector<uint8_t> png;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = image.height = 48;
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  ASSERT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr));
  png.resize(size);
  ASSERT_TRUE(png_image_write_to_memory(&image, png.data(), &size, 0, rgba.data(), 0, nullptr));
  HICON big = CreateIconFromResourceEx(png.data(), static_cast<DWORD>(png.size()), TRUE, 0x30000, 32, 32, 0);
  HICON small = CreateIconFromResourceEx(png.data(), static_cast<DWORD>(png.size()), TRUE, 0x30000, 16, 16, 0);
  ASSERT_NE(big, nullptr);
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(CountLiveObjects().icons, 2u);
  HWND top = TopLevel(WS_POPUP | WS_VISIBLE, 0, 0, 40, 40);
  SendMessageA(top, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
  EXPECT_EQ(SendMessageA(top, WM_GETICON, ICON_BIG, 0), reinterpret_cast<LRESULT>(big));
  // The desktop gets the icon at each size it shows, drawn from the resource.
  std::vector<int> sizes;
  for (const auto& icon : driver->TopLevel(top).icons) {
    sizes.push_back(icon.size);
    EXPECT_EQ(icon.pixels.size(), static_cast<size_t>(icon.size * icon.size));
  }
  EXPECT_EQ(sizes, (std::vector<int>{16, 32, 48}));
  HDC hdc = GetDC(top);
  EXPECT_TRUE(DrawIconEx(hdc, 0, 0, small, 0, 0, 0, nullptr, DI_NORMAL));
  EXPECT_EQ(GetPixel(hdc, 15, 15), RGB(255, 0, 0));
  ReleaseDC(top, hdc);
  EXPECT_TRUE(DestroyIcon(big));
  EXPECT_TRUE(DestroyIcon(small));
  EXPECT_FALSE(DestroyIcon(small));
  const uint8_t junk[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  EXPECT_EQ(CreateIconFromResourceEx(const_cast<uint8_t*>(junk), sizeof junk, TRUE, 0x30000, 16, 16, 0), nullptr);
}

}  // namespace
}  // namespace quill::test
