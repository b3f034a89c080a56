// A picture box: shows one picture at its own size at the top-left corner over its background
// colour, and holds the picture as the complete bytes of an image file. A read hands back exactly
// the bytes last written, decodable or not.
#pragma once

#include <optional>

#include "base/ImageBytes.h"
#include "ui/Control.h"
#include "ui/PictureDecoder.h"

class PicBox : public Control {
 public:
  explicit PicBox(const ControlDefinition& definition);
  ~PicBox() override;
  bool Create(HWND parent) override;

  // Replaces the stored bytes with a copy of `picture` (empty clears them) and shows it at the
  // next paint.
  void WritePicture(const ImageBytes& picture);
  // The same, taking the caller's bytes over instead of copying them.
  void WritePicture(ImageBytes&& picture);
  // A fresh copy of the stored bytes; empty when the box holds none.
  ImageBytes ReadPicture() const;

  bool HasDecodedImage() const { return decoded_; }

 private:
  // Whether a PNG's decoded pixels are kept in, and taken from, the record on the drive: for the
  // picture the box is made with, not for pictures written later.
  enum class Remembered { No, Yes };

  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void SetPicture(Remembered remembered);
  bool MakeBitmapOfPng(Remembered remembered);
  HBITMAP BitmapToShow(HDC dc);
  void DropBitmap();
  void Draw(HDC dc, const RECT& updateArea);

  const PicBoxSettings& settings_;
  COLORREF background_ = 0;
  HBRUSH backgroundBrush_ = nullptr;
  ImageBytes bytes_;  // the bytes last written; empty while the box shows its definition's picture
  const uint8_t* picture_ = nullptr;  // the bytes shown: bytes_, or the definition's picture
  size_t pictureSize_ = 0;
  // The decoded picture: its size, and the bitmap every paint copies from, made once. A PNG is
  // decoded straight into the bitmap, already laid over the background colour. A BMP's rows stay
  // in the stored bytes until a paint first shows them (a capture's store is never on the screen).
  bool decoded_ = false;
  int width_ = 0, height_ = 0;
  std::optional<BmpRows> bmpRows_;
  HBITMAP bitmap_ = nullptr;
};
