// The voice filter's lanes kernel for AVX-512: 8 filters per vector. This file
// alone is compiled with -mavx512f; its code runs only when the processor has
// the set (JeuSimd.h). The build never contracts a multiply and an add into a
// fused one (the results must match the plain multiply-then-add): the set's
// fused multiply-add appears only in ErreurProduit, where it is exact.

#include "dsp/filters/Cem3320Voies.h"

#if defined(__AVX512F__)
#include <immintrin.h>

namespace tolv {
namespace {

struct V512 {
  static constexpr int W = 8;
  // The fused multiply-add is part of the set: used only where its rounding
  // cannot show (the exact error of a product).
  static constexpr bool kFma = true;
  struct D {
    __m512d v;
  };
  struct F {
    __m256 v;
  };
  struct I {
    __m256i v;
  };
  struct M {
    __mmask8 m;
  };

  static D Ld(const double* p) { return {_mm512_load_pd(p)}; }
  static void St(double* p, D a) { _mm512_store_pd(p, a.v); }
  static D Cst(double x) { return {_mm512_set1_pd(x)}; }
  static F LdF(const float* p) { return {_mm256_load_ps(p)}; }
  static void StF(float* p, F a) { _mm256_store_ps(p, a.v); }
  static F CstF(float x) { return {_mm256_set1_ps(x)}; }
  static I LdI(const int* p) { return {_mm256_load_si256(reinterpret_cast<const __m256i*>(p))}; }

  static M Inf(D a, D b) { return {_mm512_cmp_pd_mask(a.v, b.v, _CMP_LT_OQ)}; }
  static M Sup(D a, D b) { return {_mm512_cmp_pd_mask(a.v, b.v, _CMP_GT_OQ)}; }
  static M SupEg(D a, D b) { return {_mm512_cmp_pd_mask(a.v, b.v, _CMP_GE_OQ)}; }
  static M Eg(D a, D b) { return {_mm512_cmp_pd_mask(a.v, b.v, _CMP_EQ_OQ)}; }
  static M Diff(D a, D b) { return {_mm512_cmp_pd_mask(a.v, b.v, _CMP_NEQ_UQ)}; }  // true for NaN, as !=
  static M Nan(D a) { return {_mm512_cmp_pd_mask(a.v, a.v, _CMP_UNORD_Q)}; }
  static M Ou(M a, M b) { return {static_cast<__mmask8>(a.m | b.m)}; }
  static M Et(M a, M b) { return {static_cast<__mmask8>(a.m & b.m)}; }
  static unsigned Bits(M a) { return a.m; }
  static bool Aucun(M a) { return a.m == 0; }
  // Lanes of `siVrai` where m is set, of `siFaux` elsewhere.
  static D Choix(M m, D siVrai, D siFaux) { return {_mm512_mask_blend_pd(m.m, siFaux.v, siVrai.v)}; }

  // The masked forms with every lane kept: the plain forms' headers trip a false
  // uninitialised-value warning in g++ 12.
  static constexpr __mmask8 kTout = 0xff;
  static I Tronque(D a) { return {_mm512_maskz_cvttpd_epi32(kTout, a.v)}; }
  // The truncation of p within 0 .. haut (an out-of-range or NaN p truncates
  // to INT_MIN, hence 0).
  static I TronqueBorne(D p, int haut) {
    const __m256i e = _mm512_maskz_cvttpd_epi32(kTout, p.v);
    return {_mm256_min_epi32(_mm256_max_epi32(e, _mm256_setzero_si256()), _mm256_set1_epi32(haut))};
  }
  static D DeI(I a) { return {_mm512_maskz_cvtepi32_pd(kTout, a.v)}; }
  static D DeF(F a) { return {_mm512_maskz_cvtps_pd(kTout, a.v)}; }
  static F VersF(D a) { return {_mm512_maskz_cvtpd_ps(kTout, a.v)}; }
  static D Rassemble(const double* t, I i) {
    return {_mm512_mask_i32gather_pd(_mm512_setzero_pd(), kTout, i.v, t, 8)};
  }
  static F RassembleF(const float* t, I i) { return {_mm256_i32gather_ps(t, i.v, 4)}; }
  // t[i] and t[i + 1] of each lane: one 16-byte load per lane, the pairs
  // interleaved into place. Cheaper than two gathers of the same entries.
  static void RassemblePaire(const double* t, I i, D& a, D& b) {
    alignas(32) int k[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(k), i.v);
    // x holds the pairs of lanes 0, 2, 4, 6 and y those of 1, 3, 5, 7 in its
    // 128-bit quarters, so the in-quarter unpacks give lanes 0..7 in order.
    const __m256d x0 =
        _mm256_insertf128_pd(_mm256_zextpd128_pd256(_mm_loadu_pd(t + k[0])), _mm_loadu_pd(t + k[2]), 1);
    const __m256d x1 =
        _mm256_insertf128_pd(_mm256_zextpd128_pd256(_mm_loadu_pd(t + k[4])), _mm_loadu_pd(t + k[6]), 1);
    const __m256d y0 =
        _mm256_insertf128_pd(_mm256_zextpd128_pd256(_mm_loadu_pd(t + k[1])), _mm_loadu_pd(t + k[3]), 1);
    const __m256d y1 =
        _mm256_insertf128_pd(_mm256_zextpd128_pd256(_mm_loadu_pd(t + k[5])), _mm_loadu_pd(t + k[7]), 1);
    const __m512d x = _mm512_maskz_insertf64x4(kTout, _mm512_maskz_broadcast_f64x4(kTout, x0), x1, 1);
    const __m512d y = _mm512_maskz_insertf64x4(kTout, _mm512_maskz_broadcast_f64x4(kTout, y0), y1, 1);
    a.v = _mm512_maskz_unpacklo_pd(kTout, x, y);
    b.v = _mm512_maskz_unpackhi_pd(kTout, x, y);
  }
  static I EtI(I a, int masque) { return {_mm256_and_si256(a.v, _mm256_set1_epi32(masque))}; }
  static I DecaleI(I a, int n) { return {_mm256_srai_epi32(a.v, n)}; }
  // a b - p exactly, for p = a b rounded.
  static D ErreurProduit(D a, D b, D p) { return {_mm512_fmsub_pd(a.v, b.v, p.v)}; }
  // 2^k, for k within the normal exponents.
  static D Pow2(I k) {
    const __m512i e = _mm512_add_epi64(_mm512_maskz_cvtepi32_epi64(kTout, k.v), _mm512_set1_epi64(1023));
    return {_mm512_castsi512_pd(_mm512_maskz_slli_epi64(kTout, e, 52))};
  }
  // 2^floor(log2 y) for a positive normal y: y with its mantissa cleared.
  static D Exposant(D y) {
    return {_mm512_castsi512_pd(
        _mm512_and_si512(_mm512_castpd_si512(y.v), _mm512_set1_epi64(0x7ff0000000000000LL)))};
  }
  // |y|: y with its sign cleared.
  static D Abs(D y) { return {_mm512_abs_pd(y.v)}; }
};

inline V512::D operator+(V512::D a, V512::D b) { return {_mm512_add_pd(a.v, b.v)}; }
inline V512::D operator-(V512::D a, V512::D b) { return {_mm512_sub_pd(a.v, b.v)}; }
inline V512::D operator*(V512::D a, V512::D b) { return {_mm512_mul_pd(a.v, b.v)}; }
inline V512::D operator/(V512::D a, V512::D b) { return {_mm512_div_pd(a.v, b.v)}; }
inline V512::F operator+(V512::F a, V512::F b) { return {_mm256_add_ps(a.v, b.v)}; }
inline V512::F operator-(V512::F a, V512::F b) { return {_mm256_sub_ps(a.v, b.v)}; }
inline V512::F operator*(V512::F a, V512::F b) { return {_mm256_mul_ps(a.v, b.v)}; }
inline V512::F operator/(V512::F a, V512::F b) { return {_mm256_div_ps(a.v, b.v)}; }
inline V512::I operator+(V512::I a, V512::I b) { return {_mm256_add_epi32(a.v, b.v)}; }

}  // namespace
}  // namespace tolv

#include "dsp/filters/Cem3320VoiesNoyau.h"

namespace tolv {
const stNoyauxCem3320* NoyauxCem3320Avx512() { return &NoyauCem3320<V512>::kNoyaux; }
}  // namespace tolv

#else
namespace tolv {
const stNoyauxCem3320* NoyauxCem3320Avx512() { return nullptr; }
}  // namespace tolv
#endif
