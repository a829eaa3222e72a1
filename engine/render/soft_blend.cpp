/*
 * Draws one textured or plain parallelogram into a 32-bit SDL surface. softBlendQuad clips the
 * quad, folds its colour into Factors and takes one of two paths: an upright pixel-for-pixel
 * picture is read straight from its source rows, through blendRuns when runs were prepared, while
 * other quads are sampled into a scratch row first. Both paths end in blendRow, or in a plain copy
 * for opaque untinted runs. The runs from buildSoftRuns must describe the same pixels they are
 * passed with.
 */
#include "engine/render/soft_blend.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::render_detail {

namespace {

// Division by 255, rounded down: 65025 (255 * 255) gives (65025 + 1 + 254) >> 8 = 255, and 254
// gives 0. For products of two bytes the sum stays below 65536, which the 16-bit SSE lanes rely
// on.
inline std::uint32_t div255(std::uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

// Per-channel factors of one quad: premultiplied source * k / 255, k = tint * alpha / 255.
struct Factors {
  // The colour factors already include the alpha, since a premultiplied source must fade in colour
  // as well as in coverage. Red 128 at alpha 128 gives kr = 64 but ka = 128.
  std::uint32_t kb, kg, kr, ka;
};

// dst = src * k + dst * (255 - srcAlpha * ka / 255), channel by channel (premultiplied).
inline std::uint32_t blendOne(std::uint32_t src, std::uint32_t dst, const Factors& f, bool opaqueTarget) {
  const std::uint32_t sa = div255((src >> 24) * f.ka);
  if (sa == 0) return dst;
  const std::uint32_t inv = 255 - sa;
  const std::uint32_t r = div255(((src >> 16) & 255) * f.kr) + div255(((dst >> 16) & 255) * inv);
  const std::uint32_t g = div255(((src >> 8) & 255) * f.kg) + div255(((dst >> 8) & 255) * inv);
  const std::uint32_t b = div255((src & 255) * f.kb) + div255((dst & 255) * inv);
  const std::uint32_t a = opaqueTarget ? 255 : sa + div255((dst >> 24) * inv);
  return (std::min(a, 255u) << 24) | (std::min(r, 255u) << 16) | (std::min(g, 255u) << 8) | std::min(b, 255u);
}

// dst[i] = blend of src[i] over dst[i] for one row. Groups of four clear texels are skipped,
// and with an untinted quad four opaque ones are stored as they are (what the arithmetic gives).
void blendRow(std::uint32_t* dst, const std::uint32_t* src, int n, const Factors& f, bool opaqueTarget) {
  int i = 0;
  const bool untinted = f.kb == 255 && f.kg == 255 && f.kr == 255 && f.ka == 255;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  // Lanes follow the bytes of an ARGB word in little-endian memory, blue first and alpha last,
  // repeated because one register holds two widened pixels.
  const __m128i k = _mm_setr_epi16(static_cast<short>(f.kb), static_cast<short>(f.kg), static_cast<short>(f.kr),
                                   static_cast<short>(f.ka), static_cast<short>(f.kb), static_cast<short>(f.kg),
                                   static_cast<short>(f.kr), static_cast<short>(f.ka));
  const __m128i c255 = _mm_set1_epi16(255), one = _mm_set1_epi16(1);
  const __m128i alphaMask = _mm_setr_epi16(0, 0, 0, -1, 0, 0, 0, -1);
  const __m128i alphaBytes = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  // The same sum as div255 in unsigned 16-bit lanes. The shifts must be logical, since products
  // above 32767 have the top bit set.
  auto div = [&](__m128i x) { return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8); };
  auto half = [&](__m128i s, __m128i d) {
    const __m128i sk = div(_mm_mullo_epi16(s, k));  // premultiplied source times the tint
    __m128i a = _mm_shufflelo_epi16(sk, _MM_SHUFFLE(3, 3, 3, 3));
    a = _mm_shufflehi_epi16(a, _MM_SHUFFLE(3, 3, 3, 3));
    __m128i out = _mm_add_epi16(sk, div(_mm_mullo_epi16(d, _mm_sub_epi16(c255, a))));
    if (opaqueTarget) out = _mm_or_si128(_mm_andnot_si128(alphaMask, out), _mm_and_si128(alphaMask, c255));
    return out;
  };
  for (; i + 4 <= n; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    const __m128i a = _mm_and_si128(s, alphaBytes);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, zero)) == 0xFFFF) continue;  // four clear texels
    if (untinted && _mm_movemask_epi8(_mm_cmpeq_epi32(a, alphaBytes)) == 0xFFFF) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), s);  // four opaque ones
      continue;
    }
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    const __m128i lo = half(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
    const __m128i hi = half(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(lo, hi));
  }
#else
  for (; i + 4 <= n; i += 4) {
    const std::uint32_t a0 = src[i] >> 24, a1 = src[i + 1] >> 24, a2 = src[i + 2] >> 24, a3 = src[i + 3] >> 24;
    if ((a0 | a1 | a2 | a3) == 0) continue;
    if (untinted && (a0 & a1 & a2 & a3) == 255) {
      for (int j = 0; j < 4; ++j) dst[i + j] = src[i + j];
      continue;
    }
    for (int j = 0; j < 4; ++j) dst[i + j] = blendOne(src[i + j], dst[i + j], f, opaqueTarget);
  }
#endif
  for (; i < n; ++i) dst[i] = blendOne(src[i], dst[i], f, opaqueTarget);
}

// A run may be 4096 long, which needs 13 bits (12 stop at 4095). Start and length fill bits 0 to
// 25, leaving bit 26 for the opaque flag.
constexpr int kRunShift = 13;
constexpr std::uint32_t kRunMask = (1u << kRunShift) - 1;

// The part of one row's runs that falls in source columns [from, to), drawn at dst[column - from].
void blendRuns(std::uint32_t* dst, const std::uint32_t* srcRow, const std::uint32_t* run, const std::uint32_t* end,
               int from, int to, const Factors& f, bool opaqueTarget, bool untinted) {
  for (; run != end; ++run) {
    const int start = static_cast<int>(*run & kRunMask);
    const int length = static_cast<int>((*run >> kRunShift) & kRunMask);
    // Cuts the run to the wanted columns. With from = 10 and to = 20, a run at 5 of length 8 gives
    // a = 10 and b = 13, so three pixels land at dst[0].
    const int a = std::max(start, from), b = std::min(start + length, to);
    if (a >= b) {
      // Runs are stored left to right, so one that starts at or past the end finishes the row; one
      // that ends too early does not.
      if (start >= to) return;
      continue;
    }
    if (untinted && (*run >> (2 * kRunShift)) != 0)
      std::memcpy(dst + (a - from), srcRow + a, static_cast<std::size_t>(b - a) * 4);
    else
      blendRow(dst + (a - from), srcRow + a, b - a, f, opaqueTarget);
  }
}

// The x range [lo, hi) of one row where 0 <= value0 + slope * x < 1.
void unitSpan(float value0, float slope, float& lo, float& hi) {
  // A value that does not change along the row is inside for every x or for none. Later calls only
  // narrow the span, so an empty one stays empty.
  if (slope == 0) {
    if (value0 < 0 || value0 >= 1) hi = lo;  // empty
    return;
  }
  // Where the value crosses 0 and 1: value0 = -0.5 with slope 0.25 gives x from 2 to 6. A falling
  // value meets 1 first, hence the swap.
  float a = (0 - value0) / slope, b = (1 - value0) / slope;
  if (a > b) std::swap(a, b);
  lo = std::max(lo, a);
  hi = std::min(hi, b);
}

}  // namespace

// Scans each row once, starting a new run where alpha changes between clear, partial and full.
// Alphas 0, 255, 255, 128 give an opaque run at 1 of length 2 and a blended one at 3 of length 1.
// Both vectors are refilled, so pointers taken from them earlier are no longer valid.
void buildSoftRuns(const std::uint32_t* pixels, int width, int height, std::vector<std::uint32_t>& runs,
                   std::vector<std::uint32_t>& rowRuns) {
  runs.clear();
  rowRuns.assign(static_cast<std::size_t>(height) + 1, 0);
  for (int y = 0; y < height; ++y) {
    rowRuns[static_cast<std::size_t>(y)] = static_cast<std::uint32_t>(runs.size());
    const std::uint32_t* row = pixels + static_cast<std::size_t>(y) * width;
    int x = 0;
    while (x < width) {
      const std::uint32_t alpha = row[x] >> 24;
      if (alpha == 0) {
        ++x;
        continue;
      }
      const bool opaque = alpha == 255;
      int end = x + 1;
      while (end < width && (row[end] >> 24) != 0 && ((row[end] >> 24) == 255) == opaque) ++end;
      runs.push_back(static_cast<std::uint32_t>(x) | (static_cast<std::uint32_t>(end - x) << kRunShift) |
                     (opaque ? 1u << (2 * kRunShift) : 0u));
      x = end;
    }
  }
  // The closing index lets the last row also be read as rowRuns[y] up to rowRuns[y + 1]; a clear
  // row has two equal indices.
  rowRuns[static_cast<std::size_t>(height)] = static_cast<std::uint32_t>(runs.size());
}

// Null gives false. softBlendQuad does not check this itself and addresses the target as 32-bit
// words, so callers need to ask first.
bool softBlendSupports(const SDL_Surface* t) {
  return t && (t->format->format == SDL_PIXELFORMAT_ARGB8888 || t->format->format == SDL_PIXELFORMAT_RGB888);
}

void softBlendQuad(SDL_Surface* target, const SDL_Rect& clipIn, const SoftPicture& pic, const SoftQuad& q) {
  SDL_Rect bounds{0, 0, target->w, target->h}, clip;
  if (!SDL_IntersectRect(&clipIn, &bounds, &clip)) return;
  // Corners that are not finite or lie absurdly far off (a scale of 1e30) are not drawn: the
  // spans below turn them into integers.
  constexpr float kFar = 1e7f;
  // Written as !(... < kFar) because a comparison with NaN is false, so NaN is turned away along
  // with the infinities.
  for (int k = 0; k < 4; ++k)
    if (!(std::fabs(q.x[k]) < kFar) || !(std::fabs(q.y[k]) < kFar) || !(std::fabs(q.u[k]) < kFar) ||
        !(std::fabs(q.v[k]) < kFar))
      return;
  // Screen = P0 + a * (P1 - P0) + b * (P3 - P0) for a, b in [0, 1).
  const float e1x = q.x[1] - q.x[0], e1y = q.y[1] - q.y[0];
  const float e2x = q.x[3] - q.x[0], e2y = q.y[3] - q.y[0];
  const float det = e1x * e2y - e1y * e2x;
  // det is the signed area in pixels, negative for an upright quad because y runs down. A quad
  // squashed to a line has no inverse and would divide by zero below.
  if (std::fabs(det) < 1e-6f) return;
  const float minX = std::min({q.x[0], q.x[1], q.x[2], q.x[3]}), maxX = std::max({q.x[0], q.x[1], q.x[2], q.x[3]});
  const float minY = std::min({q.y[0], q.y[1], q.y[2], q.y[3]}), maxY = std::max({q.y[0], q.y[1], q.y[2], q.y[3]});
  const float du_a = q.u[1] - q.u[0], dv_a = q.v[1] - q.v[0];
  const float du_b = q.u[3] - q.u[0], dv_b = q.v[3] - q.v[0];
  const int w = pic.width, h = pic.height;
  static const std::uint32_t kWhite = 0xFFFFFFFFu;
  const std::uint32_t* pixels = pic.pixels ? pic.pixels : &kWhite;
  const Factors f{div255(q.color.b * q.color.a), div255(q.color.g * q.color.a), div255(q.color.r * q.color.a),
                  q.color.a};
  const bool opaqueTarget = target->format->format == SDL_PIXELFORMAT_RGB888;
  const bool plainTint = q.color.r == 255 && q.color.g == 255 && q.color.b == 255 && q.color.a == 255;
  auto rowOf = [&](int y) {
    return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(target->pixels) +
                                            static_cast<std::size_t>(y) * target->pitch);
  };

  SDL_LockSurface(target);
  // Upright, unflipped and pixel for pixel (a tinted or faded sprite, a UI panel): whole rows.
  const bool upright = pic.pixels && e1y == 0 && e2x == 0 && dv_a == 0 && du_b == 0 && du_a == e1x && dv_b == e2y &&
                       e1x > 0 && e2y < 0 && minX == std::floor(minX) && minY == std::floor(minY);
  if (upright) {
    const int left = static_cast<int>(minX), top = static_cast<int>(minY);
    // The quad may show only part of the picture (a bar filled part way): its own size bounds it.
    const int qw = static_cast<int>(e1x), qh = static_cast<int>(-e2y);
    const int x0 = std::max(clip.x, left), x1 = std::min(clip.x + clip.w, left + qw);
    const int y0 = std::max(clip.y, top), y1 = std::min(clip.y + clip.h, top + qh);
    const int u0 = static_cast<int>(std::lround(std::min(q.u[0], q.u[1])));
    const int v0 = static_cast<int>(std::lround(std::min(q.v[2], q.v[3])));
    // The source window must lie within the picture, or this path draws nothing: neither blendRow
    // nor blendRuns checks what it reads.
    if (x0 < x1 && u0 >= 0 && v0 >= 0 && u0 + qw <= w && v0 + qh <= h) {
      // Skips the source columns that were clipped off: a 100 px wide quad at left = -20, with u0
      // = 0 and a clip starting at 0, has x0 = 0 and reads columns 20 up to 100.
      const int from = u0 + (x0 - left), to = from + (x1 - x0);
      for (int y = y0; y < y1; ++y) {
        const std::size_t sy = static_cast<std::size_t>(v0 + y - top);
        const std::uint32_t* srcRow = pixels + sy * w;
        if (pic.runs)
          blendRuns(rowOf(y) + x0, srcRow, pic.runs + pic.rowRuns[sy], pic.runs + pic.rowRuns[sy + 1], from, to, f,
                    opaqueTarget, plainTint);
        else
          blendRow(rowOf(y) + x0, srcRow + from, x1 - x0, f, opaqueTarget);
      }
    }
    SDL_UnlockSurface(target);
    return;
  }

  const int y0 = std::max(clip.y, static_cast<int>(std::floor(minY)));
  const int y1 = std::min(clip.y + clip.h, static_cast<int>(std::ceil(maxY)));
  // Inverts the two edges, giving how far a and b move per pixel right and per pixel down. A 32
  // texel wide picture drawn upright at 64 px has dadx = 1/64, and so dudx = 0.5 texels per pixel.
  const float dadx = e2y / det, dbdx = -e1y / det;
  const float dady = -e2x / det, dbdy = e1x / det;
  const float dudx = dadx * du_a + dbdx * du_b, dvdx = dadx * dv_a + dbdx * dv_b;
  // Texel position in 16.16 fixed point, clamped into the picture at the span's ends.
  auto fixed = [](float t) { return static_cast<std::int64_t>(std::llround(t * 65536.0f)); };
  // The largest position that still shifts down to the last texel: for w = 32, (32 << 16) - 1
  // gives column 31. Far corners times 65536 exceed 32 bits, hence the 64-bit type.
  const std::int64_t maxU = (static_cast<std::int64_t>(w) << 16) - 1, maxV = (static_cast<std::int64_t>(h) << 16) - 1;
  static thread_local std::vector<std::uint32_t> texels;
  static thread_local std::vector<std::uint32_t> columns;
  // Upright but scaled or flipped (the hint circles' pulse, a mirrored piece): every row samples
  // the same columns, so they are worked out once for the quad.
  const bool columnsFixed = e1y == 0 && e2x == 0 && dv_a == 0 && du_b == 0 && pic.pixels;
  // A row that gets drawn never has an empty span, so 0, 0 forces the first one to build its map;
  // columns may still hold the previous quad's.
  int mappedFrom = 0, mappedTo = 0;
  for (int y = y0; y < y1; ++y) {
    // a and b at the centre of pixel (0, y); they grow linearly along the row.
    const float py = y + 0.5f - q.y[0];
    const float a0 = (0.5f - q.x[0]) * dadx + py * dady;
    const float b0 = (0.5f - q.x[0]) * dbdx + py * dbdy;
    // The bounding box limits the row first; then a and b must both lie in [0, 1), which leaves
    // the pixels whose centres are in the quad.
    float lo = std::max(static_cast<float>(clip.x), std::floor(minX));
    float hi = std::min(static_cast<float>(clip.x + clip.w), std::ceil(maxX));
    unitSpan(a0, dadx, lo, hi);
    unitSpan(b0, dbdx, lo, hi);
    const int xs = std::max(static_cast<int>(std::ceil(lo)), clip.x);
    const int xe = std::min(static_cast<int>(std::ceil(hi)), clip.x + clip.w);
    if (xs >= xe) continue;
    std::uint32_t* row = rowOf(y);
    const float a = a0 + dadx * xs, b = b0 + dbdx * xs;
    const float u = q.u[0] + a * du_a + b * du_b, v = q.v[0] + a * dv_a + b * dv_b;
    texels.resize(static_cast<std::size_t>(xe - xs));
    if (!pic.pixels) {
      std::fill(texels.begin(), texels.end(), kWhite);
    } else if (columnsFixed) {
      if (mappedFrom != xs || mappedTo != xe) {
        columns.resize(static_cast<std::size_t>(xe - xs));
        std::int64_t fu = fixed(u);
        const std::int64_t su = fixed(dudx);
        for (int x = xs; x < xe; ++x, fu += su)
          columns[static_cast<std::size_t>(x - xs)] = static_cast<std::uint32_t>(std::clamp<std::int64_t>(fu, 0, maxU) >> 16);
        mappedFrom = xs;
        mappedTo = xe;
      }
      const std::uint32_t* srcRow = pixels + static_cast<std::size_t>(std::clamp<std::int64_t>(fixed(v), 0, maxV) >> 16) * w;
      const std::uint32_t* col = columns.data();
      std::uint32_t* out = texels.data();
      for (int i = 0, n = xe - xs; i < n; ++i) out[i] = srcRow[col[i]];
    } else {
      std::int64_t fu = fixed(u), fv = fixed(v);
      const std::int64_t su = fixed(dudx), sv = fixed(dvdx);
      for (int x = xs; x < xe; ++x, fu += su, fv += sv) {
        // Clamped per pixel, since rounded steps add up and could carry the position just past the
        // picture's edge.
        const std::int64_t cu = std::clamp<std::int64_t>(fu, 0, maxU), cv = std::clamp<std::int64_t>(fv, 0, maxV);
        texels[static_cast<std::size_t>(x - xs)] =
            pixels[static_cast<std::size_t>(cv >> 16) * w + static_cast<std::size_t>(cu >> 16)];
      }
    }
    blendRow(row + xs, texels.data(), xe - xs, f, opaqueTarget);
  }
  SDL_UnlockSurface(target);
}

}  // namespace engine::render_detail
