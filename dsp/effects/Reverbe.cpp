#include "dsp/effects/Reverbe.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "dsp/foundation/OptimFunction.h"

namespace tolv {
namespace {

// clang-format off
// Damping (pole radius) and feedback amount of the network by room type, read at 10 x.
constexpr float sTableAmortissementSmall[11]  = {0.3f, 0.35f, 0.4f, 0.45f, 0.5f, 0.55f, 0.6f, 0.7f, 0.8f, 0.85f, 0.9f};
constexpr float sTableAmortissementMedium[11] = {0.35f, 0.4f, 0.45f, 0.5f, 0.55f, 0.6f, 0.65f, 0.7f, 0.8f, 0.85f, 0.9f};
constexpr float sTableAmortissementLarge[11]  = {0.4f, 0.45f, 0.5f, 0.55f, 0.6f, 0.65f, 0.7f, 0.75f, 0.8f, 0.85f, 0.9f};
constexpr float sTableRetourSmall[11]  = {0, 0.05f, 0.1f, 0.15f, 0.2f, 0.25f, 0.3f, 0.35f, 0.4f, 0.45f, 0.5f};
constexpr float sTableRetourMedium[11] = {0, 0.01f, 0.05f, 0.07f, 0.1f, 0.15f, 0.17f, 0.2f, 0.25f, 0.3f, 0.4f};
constexpr float sTableRetourLarge[11]  = {0, 0.1f, 0.2f, 0.25f, 0.3f, 0.35f, 0.4f, 0.45f, 0.5f, 0.6f, 0.7f};
// Low-pass of the send, Hz, read at 10 (1 - x).
constexpr float sTableFreqPre[11] = {5000, 6000, 7000, 8000, 9000, 10000, 11000, 12000, 13000, 14000, 15000};
// clang-format on

float Lecture(const float* t, float z) {
  if (z >= 1.0f) return t[10];
  if (!(z > 0.0f)) return t[0];
  const int k = static_cast<int>(10.0f * z);
  const float f = 10.0f * z - static_cast<float>(k);
  return t[k] * (1.0f - f) + t[k + 1] * f;
}

float Coefficient(double n, double ms, double echParMs) {
  return static_cast<float>(1.0 - std::exp(-n / (ms * echParMs)));
}

inline float Flush37(float x) { return (x > -1e-37f && x < 1e-37f) ? 0.0f : x; }

// The line's inputs of a run: the channels' mean, times the level when there
// is one, below 1e-38 in magnitude +0 (NaN passes). Answers the count of +0
// written last, from `nuls` before the run, held at `plafond`: what counting
// sample by sample gives.
int32_t EntreesLigne(const float* xL, const float* xR, const float* g, int m, double* v, int32_t nuls,
                     int32_t plafond) {
  for (int i = 0; i < m; ++i) {
    const double a = 0.5 * (static_cast<double>(xL[i]) + xR[i]);
    const double b = g ? a * g[i] : a;
    v[i] = std::fabs(b) < 1e-38 ? 0.0 : b;
  }
  int fin = m;
  while (fin > 0 && v[fin - 1] == 0.0) --fin;
  if (fin > 0) return m - fin;
  return nuls < plafond - m ? nuls + m : plafond;
}

// Early taps: fractions of the pre-delay and their gains, left then right.
constexpr double kTapsG[5] = {0.83, 0.87, 0.91, 0.97, 0.999};
constexpr double kTapsD[5] = {0.81, 0.85, 0.94, 0.96, 0.999};
constexpr float kGainsTaps[5] = {1.0f, 0.3f, 0.1f, 0.05f, 0.01f};

constexpr int kTapsRun = 64;  // CReverbe::kRun
typedef double Double4 __attribute__((vector_size(32)));
typedef float Float4 __attribute__((vector_size(16)));
typedef int32_t Entier4 __attribute__((vector_size(16)));
typedef int64_t Masque4 __attribute__((vector_size(32)));

// The early taps of a gliding run, four samples side by side (packed and scalar
// IEEE operations round alike, and nothing is contracted): each tap's whole
// part d and fraction u as SortieFifo splits its delay f * delai, lu -1 where
// the delay is above 0 (a tap at no delay is not read). Samples 0 .. m4 - 1
// (m4 a multiple of 4); answers the largest d.
[[gnu::target("avx2")]] int DecoupeTapsAvx2(const double* delai, int m4, float echParMs, int maxD,
                                            int (*d)[kTapsRun], double (*u)[kTapsRun],
                                            int32_t (*lu)[kTapsRun]) {
  Entier4 plusLoin = {0, 0, 0, 0};
  for (int t = 0; t < 10; ++t) {
    const double f = t < 5 ? kTapsG[t] : kTapsD[t - 5];
    for (int i = 0; i < m4; i += 4) {
      Double4 x;
      std::memcpy(&x, delai + i, sizeof x);
      const Float4 dt = __builtin_convertvector(f * x, Float4);
      const Float4 ech = dt * echParMs;
      const Entier4 positif = ech > 0.0f;  // 0 for NaN
      const Entier4 dedans = positif & (ech < static_cast<float>(maxD));
      const Float4 zero = {0.0f, 0.0f, 0.0f, 0.0f};
      const Entier4 tronc = __builtin_convertvector(dedans ? ech : zero, Entier4);  // within range only
      const Entier4 e = dedans ? tronc : positif & maxD;
      const Double4 zeroD = {0.0, 0.0, 0.0, 0.0};
      const Double4 v = __builtin_convertvector(ech, Double4) - __builtin_convertvector(tronc, Double4);
      const Double4 fraction = __builtin_convertvector(dedans, Masque4) ? v : zeroD;
      const Entier4 lit = dt > 0.0f;
      std::memcpy(&d[t][i], &e, sizeof e);
      std::memcpy(&u[t][i], &fraction, sizeof fraction);
      std::memcpy(&lu[t][i], &lit, sizeof lit);
      plusLoin = plusLoin < e ? e : plusLoin;
    }
  }
  int dMax = 0;
  for (int l = 0; l < 4; ++l) dMax = dMax < plusLoin[l] ? plusLoin[l] : dMax;
  return dMax;
}

// Adds each tap's spline read times its gain into sL (taps 0..4) and sR
// (5..9) for samples 0 .. m4 - 1, four at a time: sample i reads from the
// newest sample at ring index r + i (plus cap when negative, if plie).
[[gnu::target("avx2")]] void LitTapsAvx2(const double* ring, int cap, int r, bool plie, int m4,
                                         const int (*d)[kTapsRun], const double (*u)[kTapsRun],
                                         const int32_t (*lu)[kTapsRun], double* sL, double* sR) {
  for (int t = 0; t < 10; ++t) {
    double* const somme = t < 5 ? sL : sR;
    const double gain = kGainsTaps[t < 5 ? t : t - 5];
    for (int i = 0; i < m4; i += 4) {
      Double4 b0, b1, b2, uu, a;
      for (int l = 0; l < 4; ++l) {
        const int j = r + i + l - d[t][i + l];  // b(d), then b(d + 1) and b(d + 2) below it
        if (plie) {
          b0[l] = ring[j < 0 ? j + cap : j];
          b1[l] = ring[j - 1 < 0 ? j - 1 + cap : j - 1];
          b2[l] = ring[j - 2 < 0 ? j - 2 + cap : j - 2];
        } else {
          b0[l] = ring[j], b1[l] = ring[j - 1], b2[l] = ring[j - 2];
        }
      }
      std::memcpy(&uu, &u[t][i], sizeof uu);
      std::memcpy(&a, somme + i, sizeof a);
      Entier4 lit;
      std::memcpy(&lit, &lu[t][i], sizeof lit);
      const Double4 v = 1.0 - uu;  // Spline3, four samples at a time
      const Double4 y = 0.5 * v * v * b0 + (0.5 + uu - uu * uu) * b1 + 0.5 * uu * uu * b2;
      a = __builtin_convertvector(lit, Masque4) ? a + gain * -y : a;
      std::memcpy(somme + i, &a, sizeof a);
    }
  }
}

}  // namespace

int CReverbe::Init(float sampleRate, int longueurTrame, bool alloue) {
  Fin();
  silences_ = 0;
  modeDryWet_ = 0;
  longueurTrame_ = longueurTrame;
  dryWetCible_ = wet_ = 1.0f;
  // A restart on the rendering thread swaps a long line for a clean one
  // (above 48 kHz); a shorter one it clears in place.
  ligne_.AvecReserve(kReserveAPartirDe);
  diffusion_.ReservesAPartirDe(kReserveAPartirDe / 2);  // two lines per network
  ligne_.Init(sampleRate, kPreDelaiMax, true, alloue);
  ligne_.SetTypeInterp(CGestionFifo::kSpline);
  preDelai_ = 50.0;
  preDelaiReglage_ = 50.0f;
  diffusion_.Init(sampleRate, longueurTrame, alloue);
  tapsAvx2_ = JeuSimdMachine() != EJeuSimd::kPlain;  // as the network's kernels
  typeSalle_ = typeEnAttente_ = CDiffusion::kLarge;  // as the network
  niveauReverbe_ = 0.05f;
  niveauDiffusion_ = 1.0f;
  envoi_.Init(sampleRate, longueurTrame, true, 1e-38);
  diffusionX_ = diffusionY_ = 0.1f;
  etatChangement_ = 3;
  gainChangement_ = gainApplique_ = 0.0f;
  changementEnAttente_ = 0;
  for (int c = 0; c < 2; ++c) {
    AlloueBuffer(reverbe_[c], longueurTrame);
    AlloueBuffer(envoiBuffer_[c], longueurTrame);
  }
  entrees_.Init(longueurTrame);
  for (stModulation& m : modulation_) {
    m.garde = 0.0f;
    m.actif = 0;
    AlloueBuffer(m.buffer, longueurTrame + 1);
  }
  ChgtFreq(sampleRate);
  nulsLigne_ = kNulsMax;  // a new ring holds zeros
  return 0;
}

void CReverbe::AllocationFifo() {
  if (!ligne_.Alloue()) {
    ligne_.AllocationFifo();
    nulsLigne_ = kNulsMax;  // a new ring holds zeros
  }
  diffusion_.AllocationLignes();
}

void CReverbe::Fin() {
  ligne_.Fin();
  diffusion_.Fin();
  for (int c = 0; c < 2; ++c) {
    LibereBuffer(reverbe_[c]);
    LibereBuffer(envoiBuffer_[c]);
  }
  entrees_.Fin();
  for (stModulation& m : modulation_) LibereBuffer(m.buffer);
}

void CReverbe::ChgtFreq(float sampleRate) {
  sampleRate_ = sampleRate;
  echParMs_ = sampleRate / 1000.0f;
  coefWet_ = Coefficient(1.0, 30.0, echParMs_);
  coefPreDelai_ = Coefficient(1.0, 100.0, echParMs_);
  coefChangement_ = Coefficient(longueurTrame_, 60.0, echParMs_);
  coefFondu_ = coefChangement_;
  ligne_.ChgtFreq(sampleRate);
  nulsLigne_ = 0;
  diffusion_.ChgtFreq(sampleRate);
  envoi_.ChgtFreq(sampleRate);
}

void CReverbe::Restart() {
  ligne_.ReInitFifo(nulsLigne_ < ligne_.Capacite());  // a ring of +0 only is not written again
  nulsLigne_ = kNulsMax;
  for (int e : {kEntreePreDelai, kEntreeMix}) {
    stModulation& m = modulation_[e];
    if (m.buffer) std::memset(m.buffer, 0, sizeof(float) * static_cast<size_t>(longueurTrame_ + 1));
    m.garde = 0.0f;
  }
  envoi_.ReStartPasseHaut();
  diffusion_.ReStart();
}

void CReverbe::SetTemps(float ms) { preDelaiReglage_ = std::min(kPreDelaiMax, ms); }

void CReverbe::SetLevel(float retour, float amortissement, float niveauReverbe, float niveauDiffusion,
                        float passeHautHz) {
  niveauReverbe_ = niveauReverbe;
  niveauDiffusion_ = niveauDiffusion;
  envoi_.SetPasseHaut(passeHautHz);
  SetDiffusion(amortissement, retour);
}

void CReverbe::SetDiffusion(float x, float y) {
  diffusionX_ = x;
  diffusionY_ = y;
  envoi_.SetPasseBas(Lecture(sTableFreqPre, 1.0f - x));
  const float* amortissement = sTableAmortissementSmall;
  const float* retour = sTableRetourSmall;
  if (typeSalle_ == CDiffusion::kMedium) {
    amortissement = sTableAmortissementMedium;
    retour = sTableRetourMedium;
  } else if (typeSalle_ == CDiffusion::kLarge) {
    amortissement = sTableAmortissementLarge;
    retour = sTableRetourLarge;
  }
  envoi_.SetCibles(Lecture(amortissement, x), Lecture(retour, y));
}

void CReverbe::SetTypeDiffusion(float type) {
  typeSalle_ = (type > -2147483648.0f && type < 2147483647.0f) ? static_cast<int32_t>(type) : -1;
  diffusion_.SetType(typeSalle_);
  SetDiffusion(diffusionX_, diffusionY_);
}

void CReverbe::SetTypeDiffusionPending(int type) {
  if (type == typeSalle_) return;
  typeEnAttente_ = type;
  changementEnAttente_ = 1;
  etatChangement_ = 1;
}

// Fade out, switch the room at the silent point, fade in; idle state 0 passes 1.
void CReverbe::TraitementGlueModif() {
  float& c = gainChangement_;
  switch (etatChangement_) {
    case 1:
      gainApplique_ = c;
      c -= c * coefFondu_;
      if (c < 0.001f) {
        c = 0.0f;
        etatChangement_ = 2;
      }
      return;
    case 2:
      gainApplique_ = c;
      if (changementEnAttente_) {
        typeSalle_ = typeEnAttente_;
        diffusion_.SetType(typeSalle_);
        SetDiffusion(diffusionX_, diffusionY_);
        diffusion_.ReStart();
        coefFondu_ = coefChangement_;
        changementEnAttente_ = 0;
      }
      etatChangement_ = 3;
      [[fallthrough]];
    case 3:
      gainApplique_ = c;
      c -= (c - 1.0f) * coefFondu_;
      if (c > 0.99f) {
        c = 1.0f;
        etatChangement_ = 0;
      }
      return;
    default:
      gainApplique_ = 1.0f;
      return;
  }
}

int CReverbe::ConnectionEntree(int entree, stEchangeAudio* source, int cle, int opt1, int opt2) {
  return entrees_.Connection(entree, source, cle, opt1, opt2);
}

void CReverbe::AmountConnectionEntree(int cle, int entree, int, float amount) {
  entrees_.InitAmount(entree, cle, amount);
}

void CReverbe::DeconnectionEntree(int entree, int cle) { entrees_.Deconnection(entree, cle); }

// Sum of the list into m.buffer: per-sample sources sample by sample, per-frame
// sources as one sum glided in per sample from the kept value. efface: the first
// source writes (the mix list) instead of adding onto what the buffer holds.
void CReverbe::ModulationAdditive(int entree, stModulation& m, bool efface, int n) {
  const stListeEntrees<kSlots>& l = entrees_[entree];
  float* b = m.buffer;
  if (l.nombre == 0) {
    if (entree == kEntreeMix) m.actif = 0;
    m.garde = b[n > 0 ? n - 1 : 0];
    return;
  }
  m.actif = 1;
  bool ecrit = !efface;
  bool trame = false;
  float somme = 0.0f;
  for (int j = 0; j < l.nombre; ++j) {
    const stEntree& e = l.slot[j];
    const float a = e.amountCible;
    if (e.source->rythme == kRythmeTrame) {
      somme += a * e.source->Premier();
      trame = true;
      continue;
    }
    const float* s = e.source->buffer;
    for (int i = 0; i < n; ++i) {
      const float v = s ? a * s[i] : 0.0f;
      b[i] = ecrit ? b[i] + v : v;
    }
    ecrit = true;
  }
  if (!trame) {
    m.garde = 0.0f;
    return;
  }
  float v = Flush37(m.garde);
  for (int i = 0; i < n; ++i) {
    v += (somme - v) * coefWet_;
    b[i] = ecrit ? b[i] + v : v;
  }
  m.garde = Flush37(v);
}

// Input level: a product of factors (1 - a) + a x for a > 0, 1 + a x otherwise.
void CReverbe::ModulationNiveau(int n) {
  const stListeEntrees<kSlots>& l = entrees_[kEntreeNiveau];
  stModulation& m = modulation_[kEntreeNiveau];
  float* b = m.buffer;
  if (l.nombre == 0) {
    m.actif = 0;
    m.garde = b[n > 0 ? n - 1 : 0];
    return;
  }
  m.actif = 1;
  auto facteur = [](float a, float x) { return a > 0.0f ? (1.0f - a) + a * x : 1.0f + a * x; };
  bool ecrit = false, trame = false;
  float produit = 1.0f;
  for (int j = 0; j < l.nombre; ++j) {
    const stEntree& e = l.slot[j];
    const float a = e.amountCible;
    if (e.source->rythme == kRythmeTrame) {
      produit *= facteur(a, e.source->Premier());
      trame = true;
      continue;
    }
    const float* s = e.source->buffer;
    for (int i = 0; i < n; ++i) {
      const float f = facteur(a, s ? s[i] : 0.0f);
      b[i] = ecrit ? b[i] * f : f;
    }
    ecrit = true;
  }
  if (!trame) {
    m.garde = 1.0f;
    return;
  }
  float v = m.garde;
  for (int i = 0; i < n; ++i) {
    v += (produit - v) * coefWet_;
    b[i] = ecrit ? b[i] * v : v;
  }
  m.garde = v;
}

void CReverbe::TraitementStereo(const float* controle, const float*, const float* inL, const float* inR,
                                float* outL, float* outR, int n, int) {
  if (!reverbe_[0]) return;
  if (!inR) inR = inL;
  if (n < 1) {
    TraitementGlueModif();
    envoi_.Traitement(diffusion_, envoiBuffer_[0], envoiBuffer_[1], reverbe_[0], reverbe_[1], 0,
                      niveauDiffusion_, gainApplique_);
    return;
  }
  while (n > 0) {
    const int k = std::min(n, static_cast<int>(longueurTrame_));
    Trame(gardeModulation_.Entree(0, controle, k), garde_.Entree(0, inL, k), garde_.Entree(1, inR, k), outL,
          outR, k);
    if (CGardeFinie::Sortie(outL, outR, k)) Restart();
    if (controle) controle += k;
    inL += k, inR += k, outL += k;
    if (outR) outR += k;
    n -= k;
  }
}

void CReverbe::Trame(const float* controle, const float* inL, const float* inR, float* outL, float* outR,
                     int n) {
  TraitementGlueModif();
  stModulation& pre = modulation_[kEntreePreDelai];
  if (controle) {
    std::memcpy(pre.buffer, controle, sizeof(float) * static_cast<size_t>(n));
    pre.actif = 1;
  } else {
    std::memset(pre.buffer, 0, sizeof(float) * static_cast<size_t>(n));
    pre.actif = 0;
  }
  ModulationAdditive(kEntreePreDelai, pre, false, n);
  ModulationAdditive(kEntreeMix, modulation_[kEntreeMix], true, n);
  ModulationNiveau(n);
  if (Silence(controle, inL, inR, n)) {
    TrameSilence(inL, inR, outL, outR, n);
    return;
  }

  float* revL = reverbe_[0];
  float* revR = reverbe_[1];
  const double T0 = preDelaiReglage_;
  if (!pre.actif && preDelai_ - (preDelai_ - T0) * static_cast<double>(coefPreDelai_) == preDelai_) {
    PreDelaiFixe(inL, inR, n);
  } else {
    PreDelaiGlisse(inL, inR, n);
  }
  wet_ = Flush37(wet_);
  envoi_.Traitement(diffusion_, envoiBuffer_[0], envoiBuffer_[1], revL, revR, n, niveauDiffusion_,
                    gainApplique_);

  const float w = wet_;
  for (int i = 0; i < n; ++i) {
    const float dryL = modeDryWet_ ? 0.0f : (1.0f - w) * inL[i];
    const float dryR = modeDryWet_ ? 0.0f : (1.0f - w) * inR[i];
    outL[i] = dryL + w * revL[i];
    if (outR) outR[i] = dryR + w * revR[i];
  }
}

// A run's tap sums, from sample p of the frame: the reverb's own output at its
// level, and the diffusion send at twice the sums.
void CReverbe::SortiesTaps(const double* sL, const double* sR, int p, int m) {
  float* revL = reverbe_[0] + p;
  float* revR = reverbe_[1] + p;
  float* envL = envoiBuffer_[0] + p;
  float* envR = envoiBuffer_[1] + p;
  for (int i = 0; i < m; ++i) {
    revL[i] = static_cast<float>(niveauReverbe_ * sL[i]);
    revR[i] = static_cast<float>(niveauReverbe_ * sR[i]);
    envL[i] = static_cast<float>(2.0 * sL[i]);
    envR[i] = static_cast<float>(2.0 * sR[i]);
  }
}

// The pre-delay at rest (no modulation, the glide where one more step leaves
// it): every read of the frame is at the same delays, so the frame's inputs
// are written first, in runs short enough that no sample a read needs is
// overwritten, and each tap is read for the whole run at once. The sums take
// the taps in the same order, each read as SortieFifo gives it.
void CReverbe::PreDelaiFixe(const float* inL, const float* inR, int n) {
  const stModulation& mix = modulation_[kEntreeMix];
  const stModulation& niveau = modulation_[kEntreeNiveau];
  // The wet glide, unless it rests where one more step leaves it.
  if (mix.actif || wet_ - (wet_ - dryWetCible_) * coefWet_ != wet_) {
    for (int i = 0; i < n; ++i) {
      const float t = mix.actif ? std::clamp(dryWetCible_ + mix.buffer[i], 0.0f, 1.0f) : dryWetCible_;
      wet_ -= (wet_ - t) * coefWet_;
    }
  }
  CGestionFifo::stLectureSpline taps[2][5];
  bool actif[2][5];
  int dMax = 0;
  for (int k = 0; k < 5; ++k) {
    const float d[2] = {static_cast<float>(kTapsG[k] * preDelai_), static_cast<float>(kTapsD[k] * preDelai_)};
    for (int c = 0; c < 2; ++c) {
      actif[c][k] = d[c] > 0.0f;
      if (!actif[c][k]) continue;
      taps[c][k] = ligne_.PrepareSpline(d[c]);
      // Read after the run is written: one write later, the same samples.
      ++taps[c][k].d;
      dMax = std::max(dMax, taps[c][k].d);
    }
  }
  // A read of the run's first sample reaches dMax + m + 1 writes back.
  const int mMax = std::min(kRun, ligne_.Capacite() - 2 - dMax);
  double sL[kRun], sR[kRun];
  for (int p = 0; p < n;) {
    const int m = std::min(mMax, n - p);
    const float* xL = inL + p;
    const float* xR = inR + p;
    const float* g = niveau.actif ? niveau.buffer + p : nullptr;
    double v[kRun];
    nulsLigne_ = EntreesLigne(xL, xR, g, m, v, nulsLigne_, kNulsMax);
    ligne_.EntreeBloc(m, [&](int i) { return v[i]; });
    std::fill(sL, sL + m, 0.0);
    std::fill(sR, sR + m, 0.0);
    for (int k = 0; k < 5; ++k) {
      if (actif[0][k]) ligne_.AjouteSplineTrame(taps[0][k], kGainsTaps[k], sL, m);
      if (actif[1][k]) ligne_.AjouteSplineTrame(taps[1][k], kGainsTaps[k], sR, m);
    }
    SortiesTaps(sL, sR, p, m);
    p += m;
  }
}

// The pre-delay glides or is modulated: per run of at most kRun samples, the
// glides first (each a chain of its own), then every tap's whole part and
// fraction, as SortieFifo splits them. The line takes no feedback, so when the
// oldest read stays held the run's inputs are written first and each tap is
// read back for the whole run, the sums taking the taps in the same order;
// otherwise the run goes sample by sample, reads before each write.
void CReverbe::PreDelaiGlisse(const float* inL, const float* inR, int n) {
  const stModulation& pre = modulation_[kEntreePreDelai];
  const stModulation& mix = modulation_[kEntreeMix];
  const stModulation& niveau = modulation_[kEntreeNiveau];
  const float echParMs = ligne_.EchParMs();
  const int maxD = ligne_.Capacite() - 4;  // as SortieFifoSpline clamps
  double delai[kRun];
  static_assert(kRun == kTapsRun, "the AVX2 kernels' run");
  int d[10][kRun];  // taps: left 0..4, right 5..9
  double u[10][kRun];
  int32_t lu[10][kRun];  // -1: read
  double sL[kRun], sR[kRun];
  for (int p = 0; p < n;) {
    const int m = std::min(kRun, n - p);
    for (int i = 0; i < m; ++i) {
      const float t = mix.actif ? std::clamp(dryWetCible_ + mix.buffer[p + i], 0.0f, 1.0f) : dryWetCible_;
      wet_ -= (wet_ - t) * coefWet_;
    }
    for (int i = 0; i < m; ++i) {
      float T = preDelaiReglage_;
      if (pre.actif) {
        const double x = preDelaiReglage_ * COptimFunction::PowDouziemeDeux(-48.0 * pre.buffer[p + i]);
        T = static_cast<float>(std::clamp(x, 1.0, static_cast<double>(kPreDelaiMax)));
      }
      preDelai_ -= (preDelai_ - T) * static_cast<double>(coefPreDelai_);
      delai[i] = preDelai_;
    }
    // Each tap's whole part and fraction per sample, as SortieFifo splits
    // them; a tap at no delay is not read (lu 0).
    const int m4 = tapsAvx2_ ? m & ~3 : 0;  // samples the AVX2 kernels take
    int dMax = m4 > 0 ? DecoupeTapsAvx2(delai, m4, echParMs, maxD, d, u, lu) : 0;
    for (int t = 0; t < 10; ++t) {
      const double f = t < 5 ? kTapsG[t] : kTapsD[t - 5];
      for (int i = m4; i < m; ++i) {
        const float dt = static_cast<float>(f * delai[i]);
        const float ech = dt * echParMs;
        const bool dedans = ech > 0.0f && ech < static_cast<float>(maxD);
        const int e = dedans ? static_cast<int>(ech) : ech > 0.0f ? maxD : 0;
        d[t][i] = e;
        u[t][i] = dedans ? static_cast<double>(ech) - e : 0.0;
        lu[t][i] = dt > 0.0f ? -1 : 0;
        dMax = std::max(dMax, e);
      }
    }
    const float* xL = inL + p;
    const float* xR = inR + p;
    const float* g = niveau.actif ? niveau.buffer + p : nullptr;
    double entree[kRun];
    nulsLigne_ = EntreesLigne(xL, xR, g, m, entree, nulsLigne_, kNulsMax);
    for (int i = 0; i < m; ++i) sL[i] = sR[i] = 0.0;
    // Read back after the run is written, sample i's reads lie m - i writes
    // further back: the oldest, dMax + 2 + m, must stay within the ring.
    if (dMax + 2 + m < ligne_.Capacite()) {
      ligne_.EntreeBloc(m, [&](int i) { return entree[i]; });
      const double* ring = ligne_.Ring();
      const int cap = ligne_.Capacite();
      const int r = ligne_.IndexLecture() - m;                  // the newest sample sample 0's reads see
      const bool plie = ligne_.Compacte() && r - dMax - 2 < 0;  // only a compact ring wraps
      if (m4 > 0) LitTapsAvx2(ring, cap, r, plie, m4, d, u, lu, sL, sR);
      for (int t = 0; t < 10; ++t) {
        double* const somme = t < 5 ? sL : sR;
        const double gain = kGainsTaps[t < 5 ? t : t - 5];
        for (int i = m4; i < m; ++i) {
          const int j = r + i - d[t][i];  // b(d), then b(d + 1) and b(d + 2) below it
          double b0, b1, b2;
          if (plie) {
            b0 = ring[j < 0 ? j + cap : j];
            b1 = ring[j - 1 < 0 ? j - 1 + cap : j - 1];
            b2 = ring[j - 2 < 0 ? j - 2 + cap : j - 2];
          } else {
            b0 = ring[j], b1 = ring[j - 1], b2 = ring[j - 2];
          }
          const double y = Spline3(u[t][i], b0, b1, b2);
          somme[i] = lu[t][i] ? somme[i] + gain * -y : somme[i];
        }
      }
    } else {
      for (int i = 0; i < m; ++i) {
        double L = 0.0, R = 0.0;
        for (int k = 0; k < 5; ++k) {
          const float dG = static_cast<float>(kTapsG[k] * delai[i]);
          const float dD = static_cast<float>(kTapsD[k] * delai[i]);
          if (dG > 0.0f) L += kGainsTaps[k] * ligne_.SortieFifo(dG);
          if (dD > 0.0f) R += kGainsTaps[k] * ligne_.SortieFifo(dD);
        }
        ligne_.EntreeFifo(entree[i]);
        sL[i] = L, sR[i] = R;
      }
    }
    SortiesTaps(sL, sR, p, m);
    p += m;
  }
}

// A silent frame: zero input, no modulation, the line zero over every read the
// frame can make (the pre-delay glides between where it is and its setting),
// the send's filters and the network empty. Every read then gives -0, the early
// part and the network add up to +0 (with a level of at least 0), and the
// output is the dry part plus w times +0.
bool CReverbe::Silence(const float* controle, const float* inL, const float* inR, int n) const {
  if (!raccourcis_ || controle || modulation_[kEntreeMix].actif || modulation_[kEntreePreDelai].actif ||
      modulation_[kEntreeNiveau].actif || !(niveauReverbe_ >= 0.0f) || !diffusion_.Vide() ||
      !envoi_.FiltresNuls())
    return false;
  const double portee = std::max(preDelai_, static_cast<double>(preDelaiReglage_)) * echParMs_;
  if (!(portee < static_cast<double>(nulsLigne_ - 4))) return false;
  return EchantillonsNuls(inL, n) && EchantillonsNuls(inR, n);
}

void CReverbe::TrameSilence(const float* inL, const float* inR, float* outL, float* outR, int n) {
  ++silences_;
  const float t = dryWetCible_;
  const double T = preDelaiReglage_;
  const double coefPre = coefPreDelai_;
  // The glides, unless both rest where one more step leaves them.
  if (wet_ - (wet_ - t) * coefWet_ != wet_ || preDelai_ - (preDelai_ - T) * coefPre != preDelai_) {
    for (int i = 0; i < n; ++i) {
      wet_ -= (wet_ - t) * coefWet_;
      preDelai_ -= (preDelai_ - T) * coefPre;
    }
  }
  wet_ = Flush37(wet_);
  ligne_.EntreeZeros(n);
  nulsLigne_ = std::min(nulsLigne_ + n, kNulsMax);
  envoi_.TraitementSilence(diffusion_, n);

  const float w = wet_;
  const float rev = 0.0f;
  for (int i = 0; i < n; ++i) {
    const float dryL = modeDryWet_ ? 0.0f : (1.0f - w) * inL[i];
    const float dryR = modeDryWet_ ? 0.0f : (1.0f - w) * inR[i];
    outL[i] = dryL + w * rev;
    if (outR) outR[i] = dryR + w * rev;
  }
}

}  // namespace tolv
