#include "dsp/filters/Cem3320Voies.h"

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#include "dsp/filters/Cem3320BP12.h"
#include "dsp/filters/Cem3320BP6.h"
#include "dsp/filters/Cem3320HP12.h"
#include "dsp/filters/Cem3320LP12.h"
#include "dsp/filters/Cem3320LP24.h"
#include "dsp/filters/FiltreDynamique.h"

namespace tolv {
namespace {

// The plain set: 4 lanes in the compiler's generic vectors, for any x86-64
// (each operation becomes two of the baseline's 2-lane instructions). The
// vectors sit in structs and ask for 16-byte alignment only, so passing them
// never depends on the wider sets' calling conventions.
struct VPlain {
  static constexpr int W = 4;
  static constexpr bool kFma = false;  // no fused multiply-add in this set
  typedef double Dv __attribute__((vector_size(32), aligned(16)));
  typedef float Fv __attribute__((vector_size(16)));
  typedef int Iv __attribute__((vector_size(16)));
  typedef long long Mv __attribute__((vector_size(32), aligned(16)));  // all ones or zero per lane
  struct D {
    Dv v;
  };
  struct F {
    Fv v;
  };
  struct I {
    Iv v;
  };
  struct M {
    Mv v;
  };

  static D Ld(const double* p) {
    D r;
    std::memcpy(&r.v, p, sizeof r.v);
    return r;
  }
  static void St(double* p, D a) { std::memcpy(p, &a.v, sizeof a.v); }
  static D Cst(double x) { return {Dv{x, x, x, x}}; }
  static F LdF(const float* p) {
    F r;
    std::memcpy(&r.v, p, sizeof r.v);
    return r;
  }
  static void StF(float* p, F a) { std::memcpy(p, &a.v, sizeof a.v); }
  static F CstF(float x) { return {Fv{x, x, x, x}}; }
  static I LdI(const int* p) {
    I r;
    std::memcpy(&r.v, p, sizeof r.v);
    return r;
  }

  static M Inf(D a, D b) { return {a.v < b.v}; }
  static M Sup(D a, D b) { return {a.v > b.v}; }
  static M SupEg(D a, D b) { return {a.v >= b.v}; }
  static M Eg(D a, D b) { return {a.v == b.v}; }
  static M Diff(D a, D b) { return {a.v != b.v}; }
  static M Nan(D a) { return {a.v != a.v}; }
  static M Ou(M a, M b) { return {a.v | b.v}; }
  static M Et(M a, M b) { return {a.v & b.v}; }
  static unsigned Bits(M a) {
    unsigned r = 0;
    for (int k = 0; k < W; ++k) r |= a.v[k] ? 1u << k : 0u;
    return r;
  }
  static bool Aucun(M a) { return Bits(a) == 0; }
  static D Choix(M m, D siVrai, D siFaux) { return {m.v ? siVrai.v : siFaux.v}; }

  // Only called on values the kernel has brought into range.
  static I Tronque(D a) { return {__builtin_convertvector(a.v, Iv)}; }
  // The truncation of p within 0 .. haut: an out-of-range p is converted as 0
  // (a conversion the language leaves undefined is never made).
  static I TronqueBorne(D p, int haut) {
    const Dv sur = ((p.v >= 0.0) & (p.v <= static_cast<double>(haut))) ? p.v : Dv{0.0, 0.0, 0.0, 0.0};
    return Tronque({sur});
  }
  static D DeI(I a) { return {__builtin_convertvector(a.v, Dv)}; }
  static D DeF(F a) { return {__builtin_convertvector(a.v, Dv)}; }
  static F VersF(D a) { return {__builtin_convertvector(a.v, Fv)}; }
  static D Rassemble(const double* t, I i) { return {Dv{t[i.v[0]], t[i.v[1]], t[i.v[2]], t[i.v[3]]}}; }
  static void RassemblePaire(const double* t, I i, D& a, D& b) {
    a = Rassemble(t, i), b = Rassemble(t + 1, i);
  }
  static F RassembleF(const float* t, I i) { return {Fv{t[i.v[0]], t[i.v[1]], t[i.v[2]], t[i.v[3]]}}; }
  static I EtI(I a, int masque) { return {a.v & masque}; }
  static I DecaleI(I a, int n) { return {a.v >> n}; }
  // 2^k, for k within the normal exponents.
  static D Pow2(I k) { return {(Dv)((__builtin_convertvector(k.v, Mv) + 1023) << 52)}; }
  // 2^floor(log2 y) for a positive normal y: y with its mantissa cleared.
  static D Exposant(D y) { return {(Dv)((Mv)y.v & 0x7ff0000000000000LL)}; }
  // |y|: y with its sign cleared.
  static D Abs(D y) { return {(Dv)((Mv)y.v & 0x7fffffffffffffffLL)}; }
};

inline VPlain::D operator+(VPlain::D a, VPlain::D b) { return {a.v + b.v}; }
inline VPlain::D operator-(VPlain::D a, VPlain::D b) { return {a.v - b.v}; }
inline VPlain::D operator*(VPlain::D a, VPlain::D b) { return {a.v * b.v}; }
inline VPlain::D operator/(VPlain::D a, VPlain::D b) { return {a.v / b.v}; }
inline VPlain::F operator+(VPlain::F a, VPlain::F b) { return {a.v + b.v}; }
inline VPlain::F operator-(VPlain::F a, VPlain::F b) { return {a.v - b.v}; }
inline VPlain::F operator*(VPlain::F a, VPlain::F b) { return {a.v * b.v}; }
inline VPlain::F operator/(VPlain::F a, VPlain::F b) { return {a.v / b.v}; }
inline VPlain::I operator+(VPlain::I a, VPlain::I b) { return {a.v + b.v}; }

// Two filters per vector in the baseline's SSE2 registers: what a processor
// without AVX2 runs. A table read of a vector is two loads and a select three
// logical operations, where the generic vectors above go through memory lane
// by lane; against one filter per lane in plain doubles, half the operations.
struct V128 {
  static constexpr int W = 2;
  static constexpr bool kFma = false;
  struct D {
    __m128d v;
  };
  struct F {
    __m128 v;  // lanes 0 and 1
  };
  struct I {
    __m128i v;  // lanes 0 and 1
  };
  struct M {
    __m128d m;  // all ones or all zeros per lane
  };

  static D Ld(const double* p) { return {_mm_load_pd(p)}; }
  static void St(double* p, D a) { _mm_store_pd(p, a.v); }
  static D Cst(double x) { return {_mm_set1_pd(x)}; }
  static F LdF(const float* p) { return {_mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(p)))}; }
  static void StF(float* p, F a) { _mm_store_sd(reinterpret_cast<double*>(p), _mm_castps_pd(a.v)); }
  static F CstF(float x) { return {_mm_set1_ps(x)}; }
  static I LdI(const int* p) { return {_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))}; }

  static M Inf(D a, D b) { return {_mm_cmplt_pd(a.v, b.v)}; }
  static M Sup(D a, D b) { return {_mm_cmpgt_pd(a.v, b.v)}; }
  static M SupEg(D a, D b) { return {_mm_cmpge_pd(a.v, b.v)}; }
  static M Eg(D a, D b) { return {_mm_cmpeq_pd(a.v, b.v)}; }
  static M Diff(D a, D b) { return {_mm_cmpneq_pd(a.v, b.v)}; }  // true for NaN, as !=
  static M Nan(D a) { return {_mm_cmpunord_pd(a.v, a.v)}; }
  static M Ou(M a, M b) { return {_mm_or_pd(a.m, b.m)}; }
  static M Et(M a, M b) { return {_mm_and_pd(a.m, b.m)}; }
  static unsigned Bits(M a) { return static_cast<unsigned>(_mm_movemask_pd(a.m)); }
  static bool Aucun(M a) { return _mm_movemask_pd(a.m) == 0; }
  // Lanes of `siVrai` where m is set, of `siFaux` elsewhere.
  static D Choix(M m, D siVrai, D siFaux) {
    return {_mm_or_pd(_mm_and_pd(m.m, siVrai.v), _mm_andnot_pd(m.m, siFaux.v))};
  }

  static I Tronque(D a) { return {_mm_cvttpd_epi32(a.v)}; }
  // The truncation of p brought within 0 .. haut (maxpd answers its second
  // operand, 0, for a NaN p).
  static I TronqueBorne(D p, int haut) {
    const __m128d b = _mm_min_pd(_mm_max_pd(p.v, _mm_setzero_pd()), _mm_set1_pd(haut));
    return {_mm_cvttpd_epi32(b)};
  }
  static D DeI(I a) { return {_mm_cvtepi32_pd(a.v)}; }
  static D DeF(F a) { return {_mm_cvtps_pd(a.v)}; }
  static F VersF(D a) { return {_mm_cvtpd_ps(a.v)}; }
  // The two lanes of a table index, never negative, leave the vector in one
  // 64-bit move.
  static void Indices(I i, uint32_t& k0, uint32_t& k1) {
    const uint64_t q = static_cast<uint64_t>(_mm_cvtsi128_si64(i.v));
    k0 = static_cast<uint32_t>(q);
    k1 = static_cast<uint32_t>(q >> 32);
  }
  static D Rassemble(const double* t, I i) {
    uint32_t k0, k1;
    Indices(i, k0, k1);
    return {_mm_loadh_pd(_mm_load_sd(t + k0), t + k1)};
  }
  // t[i] and t[i + 1] of each lane: one 16-byte load per lane, interleaved.
  static void RassemblePaire(const double* t, I i, D& a, D& b) {
    uint32_t k0, k1;
    Indices(i, k0, k1);
    const __m128d x = _mm_loadu_pd(t + k0), y = _mm_loadu_pd(t + k1);
    a.v = _mm_unpacklo_pd(x, y);
    b.v = _mm_unpackhi_pd(x, y);
  }
  static F RassembleF(const float* t, I i) {
    uint32_t k0, k1;
    Indices(i, k0, k1);
    return {_mm_unpacklo_ps(_mm_load_ss(t + k0), _mm_load_ss(t + k1))};
  }
  static I EtI(I a, int masque) { return {_mm_and_si128(a.v, _mm_set1_epi32(masque))}; }
  static I DecaleI(I a, int n) { return {_mm_srai_epi32(a.v, n)}; }
  // 2^k, for k within the normal exponents.
  static D Pow2(I k) {
    const __m128i k64 = _mm_unpacklo_epi32(k.v, _mm_srai_epi32(k.v, 31));  // sign-extended
    return {_mm_castsi128_pd(_mm_slli_epi64(_mm_add_epi64(k64, _mm_set1_epi64x(1023)), 52))};
  }
  // 2^floor(log2 y) for a positive normal y: y with its mantissa cleared.
  static D Exposant(D y) {
    return {_mm_and_pd(y.v, _mm_castsi128_pd(_mm_set1_epi64x(0x7ff0000000000000LL)))};
  }
  // |y|: y with its sign cleared.
  static D Abs(D y) { return {_mm_andnot_pd(_mm_set1_pd(-0.0), y.v)}; }
};

inline V128::D operator+(V128::D a, V128::D b) { return {_mm_add_pd(a.v, b.v)}; }
inline V128::D operator-(V128::D a, V128::D b) { return {_mm_sub_pd(a.v, b.v)}; }
inline V128::D operator*(V128::D a, V128::D b) { return {_mm_mul_pd(a.v, b.v)}; }
inline V128::D operator/(V128::D a, V128::D b) { return {_mm_div_pd(a.v, b.v)}; }
inline V128::F operator+(V128::F a, V128::F b) { return {_mm_add_ps(a.v, b.v)}; }
inline V128::F operator-(V128::F a, V128::F b) { return {_mm_sub_ps(a.v, b.v)}; }
inline V128::F operator*(V128::F a, V128::F b) { return {_mm_mul_ps(a.v, b.v)}; }
inline V128::F operator/(V128::F a, V128::F b) { return {_mm_div_ps(a.v, b.v)}; }
inline V128::I operator+(V128::I a, V128::I b) { return {_mm_add_epi32(a.v, b.v)}; }

}  // namespace
}  // namespace tolv

#include "dsp/filters/Cem3320VoiesNoyau.h"

namespace tolv {

const stNoyauxCem3320* NoyauxCem3320Plain() { return &NoyauCem3320<VPlain>::kNoyaux; }
const stNoyauxCem3320* NoyauxCem3320Sse2() { return &NoyauCem3320<V128>::kNoyaux; }

namespace {

constexpr double kFacteursGraine[5] = {1.0, 1.0, kFacteurGraineHP12, 1.0, 1.0};

// The reference frame of one filter, for what the lanes do not take.
void TrameSeule(stTrameCem3320& t) {
  switch (t.modele) {
    case CFiltreDynamique::kModeleLP24:
      CalculFiltreCEM3320_LP24(t);
      break;
    case CFiltreDynamique::kModeleLP12:
      CalculFiltreCEM3320_LP12(t);
      break;
    case CFiltreDynamique::kModeleHP12:
      CalculFiltreCEM3320_HP12(t);
      break;
    case CFiltreDynamique::kModeleBP12:
      CalculFiltreCEM3320_BP12(t);
      break;
    case CFiltreDynamique::kModeleBP6:
      CalculFiltreCEM3320_BP6(t);
      break;
    default:
      break;
  }
}

bool ModeleEnVoies(const stTrameCem3320& t) {
  return t.atan && t.modele >= CFiltreDynamique::kModeleLP24 && t.modele <= CFiltreDynamique::kModeleBP6;
}

// Filters that can share one kernel call.
bool MemeGroupe(const stTrameCem3320& a, const stTrameCem3320& b) {
  return a.modele == b.modele && a.surEch == b.surEch && a.drivePosition == b.drivePosition && a.n == b.n &&
         a.atan == b.atan;
}

// Lane k of the block from filter t (its preamble already run).
void Charge(stBlocCem3320& b, int k, const stTrameCem3320& t, double r, double invSatDrive, double invSat01) {
  b.cutoff[k] = t.cutoff;
  b.T2[k] = t.T2;
  b.r[k] = r;
  const bool bp6 = t.modele == CFiltreDynamique::kModeleBP6;
  b.rBoucle[k] = bp6 ? (r > 0.1 ? r : 0.1) : r;
  b.amort[k] = bp6 ? AmortissementBP6(r) : kRacineDeux;
  b.ampGraine[k] = t.ampGraine;
  b.ampFeed[k] = t.ampFeed;
  b.invSatDrive[k] = invSatDrive;
  b.invSat01[k] = invSat01;
  b.driveLisse[k] = t.driveLisse;
  int w;
  LigneResonance(r, w, b.poidsLigne[k]);
  b.ligne[k] = w * kCemPoints;
  b.niveauCible[k] = t.niveauCible;
  b.coef10msEch[k] = t.coef10msEch;
  const stCoefDrive& c = t.coefDrive;
  b.dA1[k] = c.a1, b.dA2[k] = c.a2, b.dBp0[k] = c.bp0, b.dBp2[k] = c.bp2;
  b.dNt0[k] = c.nt0, b.dNt1[k] = c.nt1, b.dNt2[k] = c.nt2;

  const stEtatCem3320& e = t.etat;
  b.u1[k] = e.u1, b.u2[k] = e.u2, b.hp1[k] = e.hp1, b.hp2[k] = e.hp2;
  b.h1[k] = e.h1, b.h2[k] = e.h2, b.y1[k] = e.y1, b.y2[k] = e.y2;
  b.op1[k] = e.op1, b.op2[k] = e.op2, b.o1[k] = e.o1, b.o2[k] = e.o2;
  const stEtatDrive& d = t.etatDrive;
  b.bx1[k] = d.bx1, b.bx2[k] = d.bx2, b.by1[k] = d.by1, b.by2[k] = d.by2;
  b.nx1[k] = d.nx1, b.nx2[k] = d.nx2, b.ny1[k] = d.ny1, b.ny2[k] = d.ny2;
  b.x1[k] = t.x1, b.x2[k] = t.x2, b.graine[k] = t.graine;
  b.niveau[k] = t.niveau;
  for (int i = 0; i < t.n; ++i) {
    b.x[i][k] = t.buffer[i];
    b.m[i][k] = t.modCutoff[i];
  }
}

void Decharge(const stBlocCem3320& b, int k, stTrameCem3320& t) {
  stEtatCem3320& e = t.etat;
  e.u1 = b.u1[k], e.u2 = b.u2[k], e.hp1 = b.hp1[k], e.hp2 = b.hp2[k];
  e.h1 = b.h1[k], e.h2 = b.h2[k], e.y1 = b.y1[k], e.y2 = b.y2[k];
  e.op1 = b.op1[k], e.op2 = b.op2[k], e.o1 = b.o1[k], e.o2 = b.o2[k];
  stEtatDrive& d = t.etatDrive;
  d.bx1 = b.bx1[k], d.bx2 = b.bx2[k], d.by1 = b.by1[k], d.by2 = b.by2[k];
  d.nx1 = b.nx1[k], d.nx2 = b.nx2[k], d.ny1 = b.ny1[k], d.ny2 = b.ny2[k];
  t.x1 = b.x1[k], t.x2 = b.x2[k], t.graine = b.graine[k];
  t.niveau = b.niveau[k];
  for (int i = 0; i < t.n; ++i) t.buffer[i] = b.y[i][k];
}

}  // namespace

void CCem3320Voies::Init(EJeuSimd jeu) {
  bloc_.bordsFreq[0] = -std::numeric_limits<double>::infinity();
  for (int k = 0; k < 18; ++k) bloc_.bordsFreq[k + 1] = kCemBordsFreq[k];
  bloc_.bordsFreq[19] = std::numeric_limits<double>::infinity();
  // Fall back from an unavailable set to the next narrower one.
  if (jeu == EJeuSimd::kAvx512 && !(JeuSimdDisponible(jeu) && NoyauxCem3320Avx512())) jeu = EJeuSimd::kAvx2;
  if (jeu == EJeuSimd::kAvx2 && !(JeuSimdDisponible(jeu) && NoyauxCem3320Avx2())) jeu = EJeuSimd::kPlain;
  jeu_ = jeu;
  portable_ = false;
  noyaux_ = jeu == EJeuSimd::kAvx512 ? NoyauxCem3320Avx512()
            : jeu == EJeuSimd::kAvx2 ? NoyauxCem3320Avx2()
                                     : NoyauxCem3320Plain();
  noyauxAvx2_ = jeu == EJeuSimd::kAvx512 ? NoyauxCem3320Avx2() : nullptr;
}

void CCem3320Voies::InitMeilleur(EJeuSimd plafond) {
  const EJeuSimd machine = JeuSimdMachine();
  const EJeuSimd jeu = static_cast<int>(plafond) < static_cast<int>(machine) ? plafond : machine;
  Init(jeu);
  portable_ = jeu_ == EJeuSimd::kPlain;
}

void CCem3320Voies::Traitement(stTrameCem3320* const* trames, int nombre) {
  if (!noyaux_) InitMeilleur();
  constexpr int kParPasse = 64;
  for (; nombre > kParPasse; trames += kParPasse, nombre -= kParPasse) Traitement(trames, kParPasse);

  // Groups in order of first appearance, each in calls of at most kVoies filters.
  bool pris[kParPasse] = {};
  for (int k = 0; k < nombre; ++k) {
    if (pris[k]) continue;
    stTrameCem3320& t = *trames[k];
    if (!ModeleEnVoies(t)) continue;
    if (t.n > stBlocCem3320::kTrameMax || t.n <= 0) {
      TrameSeule(t);
      continue;
    }
    stTrameCem3320* groupe[kVoies];
    int g = 0;
    for (int q = k; q < nombre; ++q) {
      if (pris[q] || !MemeGroupe(t, *trames[q])) continue;
      pris[q] = true;
      groupe[g++] = trames[q];
      if (g == kVoies) {
        TraitementGroupe(groupe, g);
        g = 0;
      }
    }
    if (g > 0) TraitementGroupe(groupe, g);
  }
}

void CCem3320Voies::TraitementGroupe(stTrameCem3320* const* groupe, int nombre) {
  // A lone filter runs faster alone (one vector's serial loop is slower than
  // the scalar one), and up to four filters fill an AVX2 vector, which runs
  // faster than a mostly empty AVX-512 one. Without AVX2, groups run in SSE2
  // chunks of at most the four vectors a kernel interleaves.
  const stNoyauxCem3320* noyaux = noyaux_;
  if (nombre == 1) {
    TrameSeule(*groupe[0]);
    return;
  }
  if (portable_) {
    static_assert(kPortableMax <= 4 * 2,
                  "a kernel runs at most four vectors: more SSE2 lanes would be left unrendered");
    if (nombre > kPortableMax) {
      for (int k = 0; k < nombre; k += kPortableMax)
        TraitementGroupe(groupe + k, nombre - k < kPortableMax ? nombre - k : kPortableMax);
      return;
    }
    noyaux = NoyauxCem3320Sse2();
  } else if (jeu_ == EJeuSimd::kAvx512 && nombre <= 4 && noyauxAvx2_) {
    noyaux = noyauxAvx2_;
  }

  stBlocCem3320& b = bloc_;
  const stTrameCem3320& t0 = *groupe[0];
  const int modele = t0.modele - CFiltreDynamique::kModeleLP24;
  b.n = t0.n;
  b.surEch = t0.surEch;
  b.drivePosition = t0.drivePosition;
  b.atan = t0.atan;
  const int W = noyaux->largeur;
  const int vecteurs = (nombre + W - 1) / W;
  for (int k = 0; k < nombre; ++k) {
    stTrameCem3320& t = *groupe[k];
    double r, invSatDrive, invSat01;
    PreambuleCem3320(t, kFacteursGraine[modele], r, invSatDrive, invSat01);
    Charge(b, k, t, r, invSatDrive, invSat01);
  }
  // Lanes past the group repeat its first filter; their results are dropped.
  for (int k = nombre; k < vecteurs * W; ++k) Charge(b, k, t0, b.r[0], b.invSatDrive[0], b.invSat01[0]);
  noyaux->modele[modele](b, vecteurs);
  for (int k = 0; k < nombre; ++k) {
    stTrameCem3320& t = *groupe[k];
    Decharge(b, k, t);
    FinTrameCem3320(t);
  }
}

}  // namespace tolv
