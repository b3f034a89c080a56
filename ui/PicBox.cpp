#include "ui/PicBox.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "ui/ControlWindowClass.h"
#include "ui/PixelRecord.h"

PicBox::PicBox(const ControlDefinition& definition)
    : Control(definition), settings_(std::get<PicBoxSettings>(definition.settings)) {}

PicBox::~PicBox() {
  DropBitmap();
  if (backgroundBrush_) DeleteObject(backgroundBrush_);
}

bool PicBox::Create(HWND parent) {
  const char* cls =
      RegisterControlClass("QuillmarkPicBox", &PicBox::WindowProc, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)));
  if (!cls) return false;
  // No WS_CLIPCHILDREN: the box paints under its overlay labels, which draw only their text.
  hwnd_ = CreateControlWindow(0, cls, "", WS_CHILD | WS_CLIPSIBLINGS, definition_, parent, this);
  if (!hwnd_) return false;
  background_ = ResolveColour(settings_.backColour);
  backgroundBrush_ = CreateSolidBrush(background_);
  // The definition's picture outlives the box (the box's settings are the definition's), so it is
  // shown from where it lies rather than from a copy.
  bytes_.Release();
  picture_ = settings_.picture;
  pictureSize_ = settings_.pictureSize;
  SetPicture(Remembered::Yes);
  return true;
}

void PicBox::WritePicture(const ImageBytes& picture) {
  bytes_ = ImageBytes::TryCopyOf(picture.Data(), picture.Size());
  picture_ = bytes_.Data();
  pictureSize_ = bytes_.Size();
  SetPicture(Remembered::No);
}

void PicBox::WritePicture(ImageBytes&& picture) {
  bytes_ = std::move(picture);
  picture_ = bytes_.Data();
  pictureSize_ = bytes_.Size();
  SetPicture(Remembered::No);
}

ImageBytes PicBox::ReadPicture() const { return ImageBytes::CopyOf(picture_, pictureSize_); }

void PicBox::DropBitmap() {
  if (bitmap_) DeleteObject(bitmap_);
  bitmap_ = nullptr;
}

void PicBox::SetPicture(Remembered remembered) {
  DropBitmap();
  bmpRows_.reset();
  decoded_ = false;
  width_ = height_ = 0;
  switch (RecognisePicture(picture_, pictureSize_)) {
    case PictureFormat::Png:
      decoded_ = MakeBitmapOfPng(remembered);
      break;
    case PictureFormat::Bmp:
      bmpRows_ = DecodeBmp(picture_, pictureSize_);
      if (bmpRows_) {
        decoded_ = true;
        width_ = bmpRows_->width;
        height_ = std::abs(bmpRows_->height);
      }
      break;
    case PictureFormat::Unknown:
      break;
  }
  if (hwnd_) InvalidateRect(hwnd_, nullptr, FALSE);
}

// The PNG's pixels go straight into the bitmap the paints copy from (a top-down 32-bit DIB
// section), and are laid over the background colour there once: the background never changes
// after the box is made, so every paint would otherwise blend the same pixels again. A file
// without an alpha channel is opaque throughout, as libpng tells from its header.
//
// The picture of the window definition is the same at every start, and decoding it is most of a
// start's work, so its pixels, as laid over the background, are kept in a record on the drive
// (PixelRecord.h) and copied from there when the record proves to belong to these bytes and this
// colour. Pictures written at run time are decoded every time: they are not the same twice.
bool PicBox::MakeBitmapOfPng(Remembered remembered) {
  PngReader reader(picture_, pictureSize_);
  if (!reader.Ok()) return false;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = reader.Width();
  info.bmiHeader.biHeight = -reader.Height();
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap) return false;
  uint8_t* pixels = static_cast<uint8_t*>(bits);
  std::optional<PixelRecord> record;
  if (remembered == Remembered::Yes)
    record.emplace(picture_, pictureSize_, background_, reader.Width(), reader.Height());
  if (!record || !record->Read(pixels)) {
    if (!reader.ReadBgra(pixels, static_cast<ptrdiff_t>(reader.Width()) * 4)) {
      DeleteObject(bitmap);
      return false;
    }
    if (reader.HasAlpha()) LayOverBackground(pixels, static_cast<size_t>(reader.Width()) * reader.Height(), background_);
    if (record) record->Write(pixels);
  }
  bitmap_ = bitmap;
  width_ = reader.Width();
  height_ = reader.Height();
  return true;
}

// The bitmap of the picture; a BMP's is made from its rows the first time a paint needs it.
HBITMAP PicBox::BitmapToShow(HDC dc) {
  if (!bitmap_ && bmpRows_) {
    BITMAPINFO info{};
    BITMAPINFOHEADER& header = info.bmiHeader;
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = bmpRows_->width;
    header.biHeight = bmpRows_->height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    bitmap_ = CreateDIBitmap(dc, &header, CBM_INIT, bmpRows_->rows, &info, DIB_RGB_COLORS);
  }
  return bitmap_;
}

LRESULT CALLBACK PicBox::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = ControlFromWindow<PicBox>(hwnd, message, lParam);
  if (self && message == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    self->Draw(dc, ps.rcPaint);
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Only the damaged part is drawn: the picture is copied 1:1 from its bitmap, and the background
// colour is filled only where the picture does not reach (the picture was laid over that colour
// when it was decoded, so it covers its own area whole). A box of which nothing can be seen (the
// hidden store of the capture lies outside the window) draws nothing, and so never makes the
// bitmap of a picture nobody sees.
void PicBox::Draw(HDC dc, const RECT& updateArea) {
  RECT visible, paintArea;
  if (GetClipBox(dc, &visible) == NULLREGION || !IntersectRect(&paintArea, &visible, &updateArea)) return;
  RECT client;
  GetClientRect(hwnd_, &client);
  const int shownWidth = decoded_ ? std::min<LONG>(width_, client.right) : 0;
  const int shownHeight = decoded_ ? std::min<LONG>(height_, client.bottom) : 0;
  RECT picture{0, 0, shownWidth, shownHeight};
  RECT area;
  HBITMAP bitmap = nullptr;
  if (IntersectRect(&area, &picture, &paintArea)) bitmap = BitmapToShow(dc);

  HGDIOBJ oldBrush = SelectObject(dc, backgroundBrush_);
  if (bitmap) {
    PatBlt(dc, shownWidth, 0, client.right - shownWidth, client.bottom, PATCOPY);
    PatBlt(dc, 0, shownHeight, shownWidth, client.bottom - shownHeight, PATCOPY);
  } else {
    PatBlt(dc, 0, 0, client.right, client.bottom, PATCOPY);
  }
  SelectObject(dc, oldBrush);
  if (!bitmap) return;

  HDC memory = CreateCompatibleDC(dc);
  if (!memory) return;
  HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
  BitBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, memory, area.left, area.top,
         SRCCOPY);
  SelectObject(memory, oldBitmap);
  DeleteDC(memory);
}
