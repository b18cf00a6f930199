// The voice filter's lanes kernel for AVX2: 4 filters per vector. This file
// alone is compiled with -mavx2 (never FMA: the results must match the plain
// multiply-then-add); its code runs only when the processor has the set
// (JeuSimd.h).

#include "dsp/filters/Cem3320Voies.h"

#if defined(__AVX2__)
#include <immintrin.h>

#include <cstdint>

namespace tolv {
namespace {

struct V256 {
  static constexpr int W = 4;
  static constexpr bool kFma = false;  // no fused multiply-add in this set
  struct D {
    __m256d v;
  };
  struct F {
    __m128 v;
  };
  struct I {
    __m128i v;
  };
  struct M {
    __m256d m;  // all ones or all zeros per lane
  };

  static D Ld(const double* p) { return {_mm256_load_pd(p)}; }
  static void St(double* p, D a) { _mm256_store_pd(p, a.v); }
  static D Cst(double x) { return {_mm256_set1_pd(x)}; }
  static F LdF(const float* p) { return {_mm_load_ps(p)}; }
  static void StF(float* p, F a) { _mm_store_ps(p, a.v); }
  static F CstF(float x) { return {_mm_set1_ps(x)}; }
  static I LdI(const int* p) { return {_mm_load_si128(reinterpret_cast<const __m128i*>(p))}; }

  static M Inf(D a, D b) { return {_mm256_cmp_pd(a.v, b.v, _CMP_LT_OQ)}; }
  static M Sup(D a, D b) { return {_mm256_cmp_pd(a.v, b.v, _CMP_GT_OQ)}; }
  static M SupEg(D a, D b) { return {_mm256_cmp_pd(a.v, b.v, _CMP_GE_OQ)}; }
  static M Eg(D a, D b) { return {_mm256_cmp_pd(a.v, b.v, _CMP_EQ_OQ)}; }
  static M Diff(D a, D b) { return {_mm256_cmp_pd(a.v, b.v, _CMP_NEQ_UQ)}; }  // true for NaN, as !=
  static M Nan(D a) { return {_mm256_cmp_pd(a.v, a.v, _CMP_UNORD_Q)}; }
  static M Ou(M a, M b) { return {_mm256_or_pd(a.m, b.m)}; }
  static M Et(M a, M b) { return {_mm256_and_pd(a.m, b.m)}; }
  static unsigned Bits(M a) { return static_cast<unsigned>(_mm256_movemask_pd(a.m)); }
  static bool Aucun(M a) { return _mm256_movemask_pd(a.m) == 0; }
  // Lanes of `siVrai` where m is set, of `siFaux` elsewhere.
  static D Choix(M m, D siVrai, D siFaux) { return {_mm256_blendv_pd(siFaux.v, siVrai.v, m.m)}; }

  static I Tronque(D a) { return {_mm256_cvttpd_epi32(a.v)}; }
  // The truncation of p within 0 .. haut (an out-of-range or NaN p truncates
  // to INT_MIN, hence 0).
  static I TronqueBorne(D p, int haut) {
    const __m128i e = _mm256_cvttpd_epi32(p.v);
    return {_mm_min_epi32(_mm_max_epi32(e, _mm_setzero_si128()), _mm_set1_epi32(haut))};
  }
  static D DeI(I a) { return {_mm256_cvtepi32_pd(a.v)}; }
  static D DeF(F a) { return {_mm256_cvtps_pd(a.v)}; }
  static F VersF(D a) { return {_mm256_cvtpd_ps(a.v)}; }
  // The masked gathers with every lane kept: the plain forms' headers trip a
  // false uninitialised-value warning in g++ 12.
  static D Rassemble(const double* t, I i) {
    const __m256d zero = _mm256_setzero_pd();
    return {_mm256_mask_i32gather_pd(zero, t, i.v, _mm256_cmp_pd(zero, zero, _CMP_EQ_OQ), 8)};
  }
  static F RassembleF(const float* t, I i) {
    const __m128 zero = _mm_setzero_ps();
    return {_mm_mask_i32gather_ps(zero, t, i.v, _mm_cmpeq_ps(zero, zero), 4)};
  }
  // t[i] and t[i + 1] of each lane: one 16-byte load per lane, the pairs
  // interleaved into place. Cheaper than two gathers of the same entries; the
  // indices leave the vector two at a time (one 64-bit move each, then a
  // shift), cheaper than one extraction per lane.
  static void RassemblePaire(const double* t, I i, D& a, D& b) {
    const uint64_t q0 = static_cast<uint64_t>(_mm_cvtsi128_si64(i.v));
    const uint64_t q1 = static_cast<uint64_t>(_mm_extract_epi64(i.v, 1));
    // The indices are never negative (TronqueBorne), so their low and high
    // halves read as unsigned are the lanes' values.
    const uint32_t k0 = static_cast<uint32_t>(q0), k1 = static_cast<uint32_t>(q0 >> 32);
    const uint32_t k2 = static_cast<uint32_t>(q1), k3 = static_cast<uint32_t>(q1 >> 32);
    // x holds the pairs of lanes 0 and 2, y those of 1 and 3, so the in-half
    // unpacks give lanes 0..3 in order.
    const __m256d x =
        _mm256_insertf128_pd(_mm256_zextpd128_pd256(_mm_loadu_pd(t + k0)), _mm_loadu_pd(t + k2), 1);
    const __m256d y =
        _mm256_insertf128_pd(_mm256_zextpd128_pd256(_mm_loadu_pd(t + k1)), _mm_loadu_pd(t + k3), 1);
    a.v = _mm256_unpacklo_pd(x, y);
    b.v = _mm256_unpackhi_pd(x, y);
  }
  static I EtI(I a, int masque) { return {_mm_and_si128(a.v, _mm_set1_epi32(masque))}; }
  static I DecaleI(I a, int n) { return {_mm_srai_epi32(a.v, n)}; }
  // 2^k, for k within the normal exponents.
  static D Pow2(I k) {
    const __m256i e = _mm256_add_epi64(_mm256_cvtepi32_epi64(k.v), _mm256_set1_epi64x(1023));
    return {_mm256_castsi256_pd(_mm256_slli_epi64(e, 52))};
  }
  // 2^floor(log2 y) for a positive normal y: y with its mantissa cleared.
  static D Exposant(D y) {
    return {_mm256_and_pd(y.v, _mm256_castsi256_pd(_mm256_set1_epi64x(0x7ff0000000000000LL)))};
  }
  // |y|: y with its sign cleared.
  static D Abs(D y) { return {_mm256_andnot_pd(_mm256_set1_pd(-0.0), y.v)}; }
};

inline V256::D operator+(V256::D a, V256::D b) { return {_mm256_add_pd(a.v, b.v)}; }
inline V256::D operator-(V256::D a, V256::D b) { return {_mm256_sub_pd(a.v, b.v)}; }
inline V256::D operator*(V256::D a, V256::D b) { return {_mm256_mul_pd(a.v, b.v)}; }
inline V256::D operator/(V256::D a, V256::D b) { return {_mm256_div_pd(a.v, b.v)}; }
inline V256::F operator+(V256::F a, V256::F b) { return {_mm_add_ps(a.v, b.v)}; }
inline V256::F operator-(V256::F a, V256::F b) { return {_mm_sub_ps(a.v, b.v)}; }
inline V256::F operator*(V256::F a, V256::F b) { return {_mm_mul_ps(a.v, b.v)}; }
inline V256::F operator/(V256::F a, V256::F b) { return {_mm_div_ps(a.v, b.v)}; }
inline V256::I operator+(V256::I a, V256::I b) { return {_mm_add_epi32(a.v, b.v)}; }

}  // namespace
}  // namespace tolv

#include "dsp/filters/Cem3320VoiesNoyau.h"

namespace tolv {
const stNoyauxCem3320* NoyauxCem3320Avx2() { return &NoyauCem3320<V256>::kNoyaux; }
}  // namespace tolv

#else
namespace tolv {
const stNoyauxCem3320* NoyauxCem3320Avx2() { return nullptr; }
}  // namespace tolv
#endif
