// The vector row kernels, written once over a vector type V of V::kBytes bytes. rows_sse2.cpp and
// rows_avx2.cpp instantiate them under their own target flags, each with its V in an anonymous
// namespace so the two instantiations can never be merged at link time. Only V's functions and
// plain loops appear here: a shared inline helper would be compiled once per target and the
// linker could hand the wide one to baseline code.
//
// Every weighted update uses a + floor((b - a) w / 256) == (a (256 - w) + b w) >> 8, whose terms
// are unsigned and below 65536, so 16-bit lanes give exactly the reference's bytes. Whatever is
// left of a row after the last whole vector goes to the reference routine.
#pragma once

#include <cstddef>
#include <cstdint>

#include "compositor/fast_rows.h"
#include "compositor/fast_row_sets.h"

namespace mv::compositor {

template <class V>
struct SimdRows {
  using R = typename V::R;
  static constexpr size_t N = V::kBytes;

  // The per-byte result F(s, d) of the modes that have a vector form.
  struct Copy {
    static R f(R s, R) { return s; }
  };
  struct Add {
    static R f(R s, R d) { return V::adds8(s, d); }
  };
  struct Subtract {
    static R f(R s, R d) { return V::subs8(s, d); }
  };
  struct Multiply {
    static R f(R s, R d) {
      return V::pack16(div255(V::mul16(V::lo16(s), V::lo16(d))),
                       div255(V::mul16(V::hi16(s), V::hi16(d))));
    }
  };
  struct Screen {
    static R half(R s, R d) { return V::sub16(V::add16(s, d), div255(V::mul16(s, d))); }
    static R f(R s, R d) {
      return V::pack16(half(V::lo16(s), V::lo16(d)), half(V::hi16(s), V::hi16(d)));
    }
  };
  struct Lighten {
    static R f(R s, R d) { return V::max8(s, d); }
  };
  struct Darken {
    static R f(R s, R d) { return V::min8(s, d); }
  };
  struct LinearBurn {
    // max(0, s + d - 255) == max(0, s - (255 - d))
    static R f(R s, R d) { return V::subs8(s, V::not8(d)); }
  };
  struct LinearLight {
    // 2s + d - 256 fits a signed lane; the signed-to-unsigned pack clamps to 0..255.
    static R half(R s, R d) { return V::sub16(V::add16(V::add16(s, s), d), V::set16(256)); }
    static R f(R s, R d) {
      return V::pack16(half(V::lo16(s), V::lo16(d)), half(V::hi16(s), V::hi16(d)));
    }
  };

  // floor(x / 255) for x in 0..65025: (x + 1 + (x >> 8)) >> 8.
  static R div255(R x) { return V::shr8(V::add16(V::add16(x, V::set16(1)), V::shr8(x))); }

  // (a (256 - w) + b w) >> 8 on 16-bit lanes, w in 0..256.
  static R lerp16(R a, R b, R w) {
    return V::shr8(V::add16(V::mul16(a, V::sub16(V::set16(256), w)), V::mul16(b, w)));
  }

  static R lerp8(R a, R b, R w) {
    return V::pack16(lerp16(V::lo16(a), V::lo16(b), w), lerp16(V::hi16(a), V::hi16(b), w));
  }

  static void finish(SourceKind kind, int mode, int variant, const RowContext& ctx, uint8_t* dst,
                     const uint8_t* src, const uint8_t* mask, size_t done, size_t bytes) {
    if (done >= bytes) return;
    reference_row(kind, mode, variant)(ctx, dst + done, src + done,
                                       mask != nullptr ? mask + done : nullptr, bytes - done);
  }

  template <class Op, int Mode>
  static void plain(const RowContext& ctx, uint8_t* dst, const uint8_t* src, const uint8_t* mask,
                    size_t bytes) {
    size_t i = 0;
    for (; i + N <= bytes; i += N) {
      V::store(dst + i, Op::f(V::load(src + i), V::load(dst + i)));
    }
    finish(SourceKind::plain, Mode, 1, ctx, dst, src, mask, i, bytes);
  }

  template <class Op, int Mode>
  static void plain_opacity(const RowContext& ctx, uint8_t* dst, const uint8_t* src,
                            const uint8_t* mask, size_t bytes) {
    const R w = V::set16(ctx.opacity);
    size_t i = 0;
    for (; i + N <= bytes; i += N) {
      const R d = V::load(dst + i);
      V::store(dst + i, lerp8(d, Op::f(V::load(src + i), d), w));
    }
    finish(SourceKind::plain, Mode, 0, ctx, dst, src, mask, i, bytes);
  }

  // Moves the colour bytes of d toward s by per-pixel weights already spread over each pixel's
  // four lanes; the destination alpha stays.
  static R move_colours(R d, R s, R w_lo, R w_hi) {
    const R moved = V::pack16(lerp16(V::lo16(d), V::lo16(s), w_lo),
                              lerp16(V::hi16(d), V::hi16(s), w_hi));
    return V::select(V::set32(0xFF000000u), d, moved);
  }

  template <int Variant>
  static void alpha(const RowContext& ctx, uint8_t* dst, const uint8_t* src, const uint8_t* mask,
                    size_t bytes) {
    const R one = V::set16(1);
    const R opacity = V::set16(ctx.opacity);
    size_t i = 0;
    for (; i + N <= bytes; i += N) {
      const R s = V::load(src + i);
      R w_lo = V::add16(V::spread_alpha16(V::lo16(s)), one);
      R w_hi = V::add16(V::spread_alpha16(V::hi16(s)), one);
      if constexpr (Variant == 0) {
        // opacity (alpha + 1) <= 255 * 256 fits an unsigned lane.
        w_lo = V::shr8(V::mul16(w_lo, opacity));
        w_hi = V::shr8(V::mul16(w_hi, opacity));
      }
      V::store(dst + i, move_colours(V::load(dst + i), s, w_lo, w_hi));
    }
    finish(SourceKind::alpha, 0, Variant, ctx, dst, src, mask, i, bytes);
  }

  static void mask_row(const RowContext& ctx, uint8_t* dst, const uint8_t* src,
                       const uint8_t* mask, size_t bytes) {
    alignas(32) uint32_t weights[N / 4];
    size_t i = 0;
    for (; i + N <= bytes; i += N) {
      for (size_t p = 0; p < N / 4; p++) {
        // A weight of 1 would still move d down by one; the rule skips it, and weight 0 is a no-op.
        const uint32_t w = ctx.weights[mask[i + 4 * p]];
        weights[p] = w > 1 ? (w | w << 16) : 0;
      }
      const R w = V::load(weights);
      V::store(dst + i, move_colours(V::load(dst + i), V::load(src + i), V::unpacklo32(w, w),
                                     V::unpackhi32(w, w)));
    }
    finish(SourceKind::mask, 0, 1, ctx, dst, src, mask, i, bytes);
  }

  // Four vectors are loaded before any is stored. The library's copy slows down several times
  // over when the destination lies a few bytes past the source modulo 4 KiB, which is where a
  // sprite one pixel right of a buffer-wide picture's rows puts it.
  static void copy(const RowContext&, uint8_t* dst, const uint8_t* src, const uint8_t*,
                   size_t bytes) {
    size_t i = 0;
    for (; i + 4 * N <= bytes; i += 4 * N) {
      const R a = V::load(src + i), b = V::load(src + i + N);
      const R c = V::load(src + i + 2 * N), d = V::load(src + i + 3 * N);
      V::store(dst + i, a);
      V::store(dst + i + N, b);
      V::store(dst + i + 2 * N, c);
      V::store(dst + i + 3 * N, d);
    }
    for (; i + N <= bytes; i += N) V::store(dst + i, V::load(src + i));
    if (i == bytes) return;
    if (bytes >= N) {
      // The last whole vector of the row again, over bytes already copied.
      V::store(dst + bytes - N, V::load(src + bytes - N));
      return;
    }
    for (; i < bytes; i++) dst[i] = src[i];
  }

  static void fill_word(uint8_t* dst, uint32_t value, size_t bytes) {
    const R v = V::set32(value);
    size_t i = 0;
    for (; i + N <= bytes; i += N) V::store(dst + i, v);
    fill_word_scalar(dst + i, value, bytes - i);
  }

  static void cross_fade(uint8_t* dst, const uint8_t* first, const uint8_t* second, int level,
                         size_t bytes) {
    const R w = V::set16(level);
    size_t i = 0;
    for (; i + N <= bytes; i += N) {
      V::store(dst + i, lerp8(V::load(first + i), V::load(second + i), w));
    }
    cross_fade_scalar(dst + i, first + i, second + i, level, bytes - i);
  }

  static R sum4(R a, R b, R c, R d) { return V::add16(V::add16(a, b), V::add16(c, d)); }

  static void halve(uint8_t* dst, const uint8_t* row0, const uint8_t* row1, size_t dst_bytes) {
    size_t o = 0;
    for (; o + N <= dst_bytes; o += N) {
      const uint8_t* a = row0 + 2 * o;
      const uint8_t* b = row1 + 2 * o;
      const R a0 = V::load(a), a1 = V::load(a + N), b0 = V::load(b), b1 = V::load(b + N);
      const R ae = V::even32(a0, a1), ao = V::odd32(a0, a1);
      const R be = V::even32(b0, b1), bo = V::odd32(b0, b1);
      const R lo = sum4(V::lo16(ae), V::lo16(ao), V::lo16(be), V::lo16(bo));
      const R hi = sum4(V::hi16(ae), V::hi16(ao), V::hi16(be), V::hi16(bo));
      V::store(dst + o, V::pack16(V::shr2(lo), V::shr2(hi)));
    }
    halve_scalar(dst + o, row0 + 2 * o, row1 + 2 * o, dst_bytes - o);
  }

  static FastRows rows(const char* name) {
    FastRows f = portable_fast_rows();
    f.name = name;
    f.fill_word = fill_word;
    f.copy = copy;
    f.copy_opacity = plain_opacity<Copy, 0>;
    f.alpha = alpha<1>;
    f.alpha_opacity = alpha<0>;
    f.mask = mask_row;
    f.cross_fade = cross_fade;
    f.add = plain<Add, 1>;
    f.add_opacity = plain_opacity<Add, 1>;
    f.subtract = plain<Subtract, 2>;
    f.multiply = plain<Multiply, 3>;
    f.screen = plain<Screen, 5>;
    f.screen_opacity = plain_opacity<Screen, 5>;
    f.lighten = plain<Lighten, 6>;
    f.darken = plain<Darken, 7>;
    f.linear_burn = plain<LinearBurn, 13>;
    f.linear_light = plain<LinearLight, 17>;
    f.halve = halve;
    return f;
  }
};

}  // namespace mv::compositor
