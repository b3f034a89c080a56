#include "gdi/text/DefaultFont.h"

#include <fcntl.h>
#include <ft2build.h>
#include <sys/stat.h>
#include <unistd.h>
#include FT_FREETYPE_H

#include <cerrno>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "gdi/text/FontCache.h"
#include "gdi/text/FontLocator.h"

namespace quill::text {
namespace {

constexpr int kPixelSize = 12;

// The Debian package the set-up installs for this face. Without any usable font every text would
// be blank, a picture would be stamped with nothing, and nobody would know why: the user is told
// what to install, and no top-level window can be made (see CreateWindowExA).
constexpr char kFontPackage[] = "fonts-wqy-zenhei";

// Coordinates are digits and a point: a face without them cannot serve this program at all.
bool DrawsDigits(FT_Face face) {
  for (char32_t ch : U"0123456789.") {
    if (ch && FT_Get_Char_Index(face, ch) == 0) return false;
  }
  return true;
}

// FreeType reads the font file through these rather than mapping it: a collection of several
// faces is some 17 MB, and every page of a mapping that FreeType touches (with the pages the
// kernel maps around each one) would count as the program's memory, 2.5 MB after a stamping.
// Read into FreeType's own short-lived buffers, only the bytes it keeps stay.
unsigned long ReadFontFile(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count) {
  if (count == 0) return offset <= stream->size ? 0 : 1;  // a seek: 0 when it lands inside the file
  const int fd = static_cast<int>(stream->descriptor.value);
  unsigned long got = 0;
  while (got < count) {
    ssize_t n = ::pread(fd, buffer + got, count - got, static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<unsigned long>(n);
  }
  return got;
}

// The file stays open for as long as the font lives; FreeType's "close" at the end of each face
// leaves it open, since the faces of a collection are tried one after the other on one stream.
void KeepFontFileOpen(FT_Stream) {}

FT_Error OpenFace(FT_Library library, FT_Stream stream, FT_Long index, FT_Face* face) {
  FT_Open_Args args{};
  args.flags = FT_OPEN_STREAM;
  args.stream = stream;
  return FT_Open_Face(library, &args, index, face);
}

// The face of `family` in the font file behind `stream`, looked for among all the faces it holds.
bool OpenFaceOfFamily(FT_Library library, FT_Stream stream, const char* family, FT_Face* out) {
  FT_Face face = nullptr;
  if (OpenFace(library, stream, 0, &face) != 0) return false;
  const FT_Long faces = face->num_faces;
  for (FT_Long i = 0;;) {
    if (face->family_name && std::strcmp(face->family_name, family) == 0) {
      *out = face;
      return true;
    }
    FT_Done_Face(face);
    if (++i >= faces || OpenFace(library, stream, i, &face) != 0) return false;
  }
}

int RoundUp26_6(long v) { return static_cast<int>((v + 63) >> 6); }
int Round26_6(long v) { return static_cast<int>((v + 32) >> 6); }

}  // namespace

struct DefaultFont::FreeTypeState {
  FT_Library library = nullptr;
  FT_StreamRec stream{};  // the font file, read with ReadFontFile
  int fd = -1;
  FT_Face face = nullptr;
  bool bitmapStrike = false;  // the face has hand-made bitmaps at our size

  ~FreeTypeState() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
    if (fd >= 0) ::close(fd);
  }
};

DefaultFont::~DefaultFont() = default;

DefaultFont* DefaultFont::Get() {
  // Loaded once; kept until the process ends, because any window may draw text at any time.
  static DefaultFont* const font = [] {
    std::optional<FontFile> file = LocateDefaultFontFile();
    std::unique_ptr<DefaultFont> loaded = file ? Load(*file) : nullptr;
    // A remembered file that no longer loads (replaced by something else of the same size and
    // time), or a file at the package's place without the face, sends us back to a full search.
    if (!loaded && file && (file->remembered || !file->family.empty())) {
      file = LocateDefaultFontFile(false);
      loaded = file ? Load(*file) : nullptr;
    } else if (loaded && !file->family.empty()) {
      // Found at the package's place: remembered like fontconfig's answer for the same face.
      WriteFontCache(FontCachePath(), FontFile{file->path, static_cast<int>(loaded->ft_->face->face_index)});
    }
    if (!loaded) {
      std::fprintf(stderr,
                   "quill: no usable font for the window's text was found; install the package %s "
                   "(apt-get install %s)\n", kFontPackage, kFontPackage);
    } else if (FT_Get_Char_Index(loaded->ft_->face, 0x4E2D) == 0) {
      std::fprintf(stderr, "quill: the font %s has no Chinese characters, which show as boxes; install the package %s\n",
                   file->path.c_str(), kFontPackage);
    }
    return loaded.release();
  }();
  return font;
}

std::unique_ptr<DefaultFont> DefaultFont::Load(const FontFile& file) {
  std::unique_ptr<DefaultFont> font(new DefaultFont());
  font->ft_ = std::make_unique<FreeTypeState>();
  FreeTypeState& ft = *font->ft_;
  if (FT_Init_FreeType(&ft.library) != 0) return nullptr;
  ft.fd = ::open(file.path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  struct stat st {};
  if (ft.fd < 0 || ::fstat(ft.fd, &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
  ft.stream.size = static_cast<unsigned long>(st.st_size);
  ft.stream.descriptor.value = ft.fd;
  ft.stream.read = ReadFontFile;
  ft.stream.close = KeepFontFileOpen;
  if (file.family.empty()) {
    if (OpenFace(ft.library, &ft.stream, file.index, &ft.face) != 0) return nullptr;
  } else if (!OpenFaceOfFamily(ft.library, &ft.stream, file.family.c_str(), &ft.face)) {
    return nullptr;
  }
  FT_Face face = ft.face;
  if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0 || !DrawsDigits(face)) return nullptr;

  for (int i = 0; i < face->num_fixed_sizes; ++i) {
    if (face->available_sizes[i].y_ppem == kPixelSize * 64) ft.bitmapStrike = true;
  }
  // With a matching strike, FreeType selects it here and serves its bitmaps on glyph loads.
  if (FT_Set_Pixel_Sizes(face, 0, kPixelSize) != 0) return nullptr;

  FontMetrics& m = font->metrics_;
  const FT_Size_Metrics& sm = face->size->metrics;
  m.ascent = RoundUp26_6(sm.ascender);
  m.descent = RoundUp26_6(-sm.descender);
  m.height = m.ascent + m.descent;
  m.internalLeading = std::max(0, m.height - kPixelSize);
  m.externalLeading = std::max(0, Round26_6(sm.height) - m.height);
  m.maxCharWidth = Round26_6(sm.max_advance);
  // As on the desktop, the average width is that of a lower-case x.
  m.aveCharWidth = font->Render(U'x').advance;
  if (m.aveCharWidth <= 0) m.aveCharWidth = kPixelSize / 2;
  return font;
}

const Glyph& DefaultFont::GlyphFor(char32_t ch) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = glyphs_.find(ch);
  if (it == glyphs_.end()) it = glyphs_.emplace(ch, Render(ch)).first;
  return it->second;
}

Glyph DefaultFont::Render(char32_t ch) const {
  Glyph g;
  if (ch < 0x20 || ch == 0x7F) return g;  // control characters draw nothing and take no room
  FT_Face face = ft_->face;
  FT_UInt index = FT_Get_Char_Index(face, ch);  // 0, the missing-glyph box, when not covered
  if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0) return g;
  FT_GlyphSlot slot = face->glyph;
  if (slot->format != FT_GLYPH_FORMAT_BITMAP &&
      FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) {
    return g;
  }
  g.advance = Round26_6(slot->advance.x);
  const FT_Bitmap& bm = slot->bitmap;
  if (bm.pixel_mode != FT_PIXEL_MODE_MONO && bm.pixel_mode != FT_PIXEL_MODE_GRAY) return g;
  g.left = slot->bitmap_left;
  g.top = slot->bitmap_top;
  g.width = static_cast<int>(bm.width);
  g.rows = static_cast<int>(bm.rows);
  g.coverage.assign(static_cast<size_t>(g.width) * g.rows, 0);
  const int levels = bm.num_grays > 1 ? bm.num_grays - 1 : 255;
  for (int y = 0; y < g.rows; ++y) {
    const unsigned char* src = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
    uint8_t* dst = &g.coverage[static_cast<size_t>(y) * g.width];
    for (int x = 0; x < g.width; ++x) {
      if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
        dst[x] = (src[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
      } else {
        dst[x] = static_cast<uint8_t>(src[x] * 255 / levels);
      }
    }
  }
  return g;
}

}  // namespace quill::text
