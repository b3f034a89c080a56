// A picture decoded on a worker before its box is made: the box shows exactly what it shows when it
// decodes the picture itself, takes the worker's pixels only when they are of its own definition's
// bytes, and a window that cannot be built leaves no worker reading the picture.
#include <png.h>

#include <memory>
#include <vector>

#include "app/Shell.h"
#include "support/LayerTest.h"
#include "ui/DecodeAhead.h"
#include "ui/EmbeddedAssets.h"
#include "ui/PicBox.h"

namespace {

constexpr int kWidth = 3, kHeight = 2;
constexpr COLORREF kBackground = RGB(40, 90, 200);

// A small picture with every kind of alpha, so that laying it over the background shows.
std::vector<uint8_t> AlphaPng() {
  const uint8_t rgba[kWidth * kHeight * 4] = {
      255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0,  //
      255, 255, 255, 1, 100, 50, 25, 77, 10, 20, 30, 255,
  };
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = kWidth;
  image.height = kHeight;
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> png(1024);
  png_alloc_size_t size = png.size();
  if (!png_image_write_to_memory(&image, png.data(), &size, 0, rgba, 0, nullptr)) return {};
  png.resize(size);
  return png;
}

class DecodeAheadBox : public quill::test::LayerTest {
 protected:
  // What a box of `picture` shows on a fresh window, made with `ahead` (or with none).
  std::vector<COLORREF> Shown(const std::vector<uint8_t>& picture, DecodeAhead* ahead) {
    PicBoxSettings settings;
    settings.backColour = kBackground;
    settings.picture = picture.data();
    settings.pictureSize = picture.size();
    ControlDefinition definition{ControlKind::PicBox, "box", nullptr, 0, 0, kWidth + 1, kHeight + 1, "", true,
                                 false, 0, {}, settings};
    HWND top = TopLevel(WS_POPUP | WS_VISIBLE, 0, 0, kWidth + 1, kHeight + 1);
    std::vector<COLORREF> shown;
    {
      PicBox box(definition, ahead);
      EXPECT_TRUE(box.Create(top));
      ShowWindow(box.Window(), SW_SHOWNA);
      quill::PumpUntilIdle();
      for (int y = 0; y <= kHeight; ++y)
        for (int x = 0; x <= kWidth; ++x) shown.push_back(WindowPixel(top, x, y));
    }
    DestroyWindow(top);
    return shown;
  }
};

TEST_F(DecodeAheadBox, TheBoxShowsWhatItsOwnDecodeShowsAndTakesOnlyItsOwnBytes) {
  const std::vector<uint8_t> png = AlphaPng();
  ASSERT_FALSE(png.empty());
  const std::vector<uint8_t> elsewhere = png;
  std::vector<uint8_t> broken = png;
  for (size_t i = 40; i < broken.size(); ++i) broken[i] ^= 0x5A;  // the header stands, the pixels do not

  struct Case {
    const char* what;
    const std::vector<uint8_t>& picture;  // the definition's
    const uint8_t* decoded;               // what the worker was given, or nullptr for no worker
    size_t decodedSize;
    bool handedOver;
  } cases[] = {
      {"the definition's own bytes", png, png.data(), png.size(), true},
      {"the same picture at another address", png, elsewhere.data(), elsewhere.size(), false},
      {"the definition's bytes, cut short", png, png.data(), png.size() - 1, false},
      {"no decode started", png, nullptr, 0, false},
      {"bytes that do not decode", broken, broken.data(), broken.size(), false},
  };
  for (const Case& c : cases) {
    const std::vector<COLORREF> ownDecode = Shown(c.picture, nullptr);
    DecodeAhead ahead;
    if (c.decoded) ahead.Start(c.decoded, c.decodedSize);
    EXPECT_EQ(Shown(c.picture, &ahead), ownDecode) << c.what;
    EXPECT_EQ(ahead.HandedOver(), c.handedOver) << c.what;
  }
  // The picture is laid over the background where it is not opaque, and the background shows
  // beside it; a picture that does not decode shows the background alone.
  const std::vector<COLORREF> shown = Shown(png, nullptr);
  EXPECT_EQ(shown[0], RGB(255, 0, 0));
  EXPECT_EQ(shown[2], kBackground);                         // alpha 0
  EXPECT_EQ(shown[kWidth], kBackground);                    // beside the picture
  EXPECT_EQ(Shown(broken, nullptr), std::vector<COLORREF>(shown.size(), kBackground));
}

class NoScreen final : public quill::HeadlessDriver {
 public:
  bool Open(RECT*) override { return false; }
};

using DecodeAheadShell = quill::test::DriverTest;

// The address checker (ASan) catches a worker that reads the picture after the shell gave up.
TEST_F(DecodeAheadShell, AWindowThatCannotBeMadeLeavesNoWorkerReadingItsPicture) {
  quill::test::InstallDriver<NoScreen>();
  auto picture = std::make_unique<std::vector<uint8_t>>(assets::BackgroundPng(),
                                                        assets::BackgroundPng() + assets::BackgroundPngSize());
  WindowDefinition definition = *MainWindowDefinition();
  for (ControlDefinition& cd : definition.controls) {
    if (cd.kind != ControlKind::PicBox) continue;
    PicBoxSettings& settings = std::get<PicBoxSettings>(cd.settings);
    if (settings.picture != assets::BackgroundPng()) continue;
    settings.picture = picture->data();
  }
  Shell shell;
  EXPECT_FALSE(shell.LoadWindow(definition));
  picture.reset();
}

}  // namespace
