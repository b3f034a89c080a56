#include "gdi/PackRows.h"

#include <cstddef>
#include <cstring>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define QUILL_PACK_SSSE3 1
#endif

namespace quill::gdi {
namespace {

// Four bytes a store, each overwriting the spare fourth byte of the one before; the last pixel is
// stored byte by byte so nothing lands past it.
void PackScalar(const uint8_t* from, uint8_t* to, int count) {
  if (count <= 0) return;
  for (int i = 0; i < count - 1; ++i) std::memcpy(to + i * 3, from + i * 4, 4);
  std::memcpy(to + (count - 1) * 3, from + (count - 1) * 4, 3);
}

#ifdef QUILL_PACK_SSSE3
// Sixteen pixels at a time: each group of four loses its spare bytes in one byte shuffle, and the
// four 12-byte results are joined into three whole 16-byte stores, so nothing is written twice or
// past the run. The build targets the baseline processor, which lacks the shuffle, so this one
// function is compiled for processors that have it and chosen at run time.
__attribute__((target("ssse3"))) void PackSsse3(const uint8_t* from, uint8_t* to, int count) {
  const __m128i drop = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  int i = 0;
  for (; i + 16 <= count; i += 16) {
    const uint8_t* s = from + static_cast<std::ptrdiff_t>(i) * 4;
    const __m128i a = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s)), drop);
    const __m128i b = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16)), drop);
    const __m128i c = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 32)), drop);
    const __m128i d = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 48)), drop);
    uint8_t* t = to + static_cast<std::ptrdiff_t>(i) * 3;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(t), _mm_or_si128(a, _mm_slli_si128(b, 12)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(t + 16), _mm_or_si128(_mm_srli_si128(b, 4), _mm_slli_si128(c, 8)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(t + 32), _mm_or_si128(_mm_srli_si128(c, 8), _mm_slli_si128(d, 4)));
  }
  PackScalar(from + static_cast<std::ptrdiff_t>(i) * 4, to + static_cast<std::ptrdiff_t>(i) * 3, count - i);
}

using PackFn = void (*)(const uint8_t*, uint8_t*, int);

PackFn ChoosePack() { return __builtin_cpu_supports("ssse3") ? PackSsse3 : PackScalar; }
#endif

}  // namespace

void PackRow32To24(const uint8_t* from, uint8_t* to, int count) {
#ifdef QUILL_PACK_SSSE3
  static const PackFn pack = ChoosePack();
  pack(from, to, count);
#else
  PackScalar(from, to, count);
#endif
}

}  // namespace quill::gdi
