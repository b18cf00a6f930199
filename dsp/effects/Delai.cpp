#include "dsp/effects/Delai.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "dsp/foundation/GardeFinie.h"
#include "dsp/foundation/OptimFunction.h"

namespace tolv {
namespace {

float Coefficient(double n, double ms, double echParMs) {
  return static_cast<float>(1.0 - std::exp(-n / (ms * echParMs)));
}
inline float Flush37(float x) { return (x > -1e-37f && x < 1e-37f) ? 0.0f : x; }

}  // namespace

int CDelai::Init(float sampleRate, int longueurTrame, bool alloue) {
  Fin();
  silences_ = 0;
  longueurTrame_ = longueurTrame;
  dryWetCible_ = wet_ = 1.0f;
  balanceSplit_ = 0.5f;
  gainSplit_ = 2.0f;
  for (CGestionFifo& l : ligne_) {
    l.Init(sampleRate, kTempsMax, true, alloue);
    l.SetTypeInterp(CGestionFifo::kSpline);
  }
  ecrits_ = ligne_[0].Taille();  // new rings hold zeros
  nuls_ = kNulsMax;
  cibleFondu_ = fondu_ = 1.0f;
  enFondu_ = on_ = 0;
  // Every level starts at 1 as set, held to the loop-gain bound: feedback 0.99,
  // cross 0.
  float n[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  BorneNiveaux(n);
  for (int k = 0; k < 4; ++k) niveau_[k] = niveauCible_[k] = n[k];
  tempsLisse_[0] = tempsLisse_[1] = 1000.0;
  temps_[0] = temps_[1] = 1000.0f;
  offset_ = 0.0f;
  entrees_.Init(longueurTrame);
  for (stModulation& m : modulation_) {
    m.derniere = 0.0f;
    m.actif = 0;
    AlloueBuffer(m.buffer, longueurTrame + 1);
  }
  amort_[0] = amort_[1] = 0.0f;
  amort_[2] = 1.0f;
  for (float& e : etatAmort_) e = 0.0f;
  wetSeul_ = 0;
  ChgtFreq(sampleRate);
  return 0;
}

void CDelai::ChgtFreq(float sampleRate) {
  sampleRate_ = sampleRate;
  echParMs_ = sampleRate / 1000.0f;
  coefFondu_ = Coefficient(longueurTrame_, 100.0, echParMs_);
  coefRapide_ = Coefficient(1.0, 30.0, echParMs_);
  coefTemps_ = Coefficient(1.0, 100.0, echParMs_);
  for (CGestionFifo& l : ligne_) l.ChgtFreq(sampleRate);  // a new ring holds zeros, an old one its samples
}

void CDelai::Restart() {
  EffaceLignes();
  for (stModulation& m : modulation_) {
    if (m.buffer) std::memset(m.buffer, 0, sizeof(float) * static_cast<size_t>(longueurTrame_ + 1));
    m.derniere = 0.0f;
  }
  for (float& e : etatAmort_) e = 0.0f;
}

// The taps are seeded as ReInitFifo always did; the rings keep their old
// samples, which the reads take as 0 (SortieFifoSplineEffacee).
void CDelai::EffaceLignes() {
  for (CGestionFifo& l : ligne_) l.ReInitFifo(false);
  ecrits_ = 0;
  nuls_ = kNulsMax;  // every sample left reads as 0
}

void CDelai::Fin() {
  for (CGestionFifo& l : ligne_) l.Fin();
  entrees_.Fin();
  for (stModulation& m : modulation_) LibereBuffer(m.buffer);
}

void CDelai::SetTemps(float tempsG, float tempsD, float tempsOffset, double facteurG, double facteurD,
                      double facteurOffset, double tempo, int synchro, int synchroOffset) {
  temps_[0] = tempsG;
  temps_[1] = tempsD;
  offset_ = tempsOffset;
  const float battement = tempo != 0.0 ? static_cast<float>(60000.0 / tempo) : 0.0f;
  auto enBattements = [battement](double f) {
    return static_cast<float>(f >= 0.0 ? battement * f : -battement / f);
  };
  if (synchro && tempo != 0.0) {
    temps_[0] = enBattements(facteurG);
    temps_[1] = enBattements(facteurD);
  }
  for (float& t : temps_) t = std::min(t, kTempsMax);
  if (synchroOffset && tempo != 0.0) offset_ = enBattements(facteurOffset);
}

// n: left feedback, right feedback, right-to-left cross (into the left line),
// left-to-right cross (into the right line). Each line's feedback is held within
// +-0.99 and its incoming cross level to what remains of 0.99.
void CDelai::BorneNiveaux(float* n) const {
  for (int c = 0; c < 2; ++c) {
    float& retour = n[c];
    float& croise = n[c == 0 ? kCroiseDG : kCroiseGD];
    retour = std::clamp(retour, -kBoucleMax, kBoucleMax);
    if (static_cast<double>(std::fabs(retour)) + std::fabs(croise) > static_cast<double>(kBoucleMax))
      croise = std::copysign(kBoucleMax - std::fabs(retour), croise);
  }
}

void CDelai::SetLevel(float retourG, float retourD, float croiseGD, float croiseDG) {
  float n[4] = {retourG, retourD, croiseDG, croiseGD};
  BorneNiveaux(n);
  for (int k = 0; k < 4; ++k) niveauCible_[k] = n[k];
}

void CDelai::SetDamp(float x) {
  x = std::clamp(x, 0.0f, 1.0f);  // a negative pole would raise high frequencies in the loop
  const float d = x < 0.8f ? x : 0.8f + 0.8f * (x - 0.8f);
  amort_[0] = 2.0f * d;
  amort_[1] = d * d;
  amort_[2] = (1.0f - d) * (1.0f - d);
}

void CDelai::SetSplitBalance(float b) {
  balanceSplit_ = b;
  gainSplit_ = 1.0f + 2.0f * (b < 0.5f ? b : 1.0f - b);
}

void CDelai::SetDelaiOn(int on) {
  on = on ? 1 : 0;
  if (on == on_ || enFondu_) return;
  cibleFondu_ = on ? 1.1f : -0.1f;
  fondu_ = on ? 0.0f : 1.0f;
  enFondu_ = 1;
}

int CDelai::ConnectionEntree(int entree, stEchangeAudio* source, int cle, int opt1, int opt2) {
  return entrees_.Connection(entree, source, cle, opt1, opt2);
}

void CDelai::AmountConnectionEntree(int cle, int entree, int, float amount) {
  entrees_.InitAmount(entree, cle, amount);
}

void CDelai::DeconnectionEntree(int entree, int cle) { entrees_.Deconnection(entree, cle); }

void CDelai::TraitementStereo(const float* modL, const float* modR, const float* inL, const float* inR,
                              float* outL, float* outR, float* wetL, float* wetR, int n, int echelle) {
  if (!modulation_[0].buffer) return;
  if (!inR) inR = inL;
  while (n > 0) {
    const int k = std::min(n, static_cast<int>(longueurTrame_));
    Trame(gardeModulation_.Entree(0, modL, k), gardeModulation_.Entree(1, modR, k), garde_.Entree(0, inL, k),
          garde_.Entree(1, inR, k), outL, outR, wetL, wetR, k, echelle);
    // Both outputs are checked (and cleaned) before a restart.
    const bool horsSortie = CGardeFinie::Sortie(outL, outR, k);
    const bool horsWet = CGardeFinie::Sortie(wetL, wetR, k);
    if (horsSortie || horsWet) Restart();
    if (modL) modL += k;
    if (modR) modR += k;
    inL += k, inR += k, outL += k;
    if (outR) outR += k;
    if (wetL) wetL += k;
    if (wetR) wetR += k;
    n -= k;
  }
}

// One sample's glides: dry/wet, levels and smoothed times, with the modulation
// of sample i.
[[gnu::always_inline]] inline void CDelai::PasGlissements(const stModulation* m, int i) {
  float wCible = dryWetCible_;
  if (m[2].actif) wCible = std::clamp(dryWetCible_ + m[2].buffer[i], 0.0f, 1.0f);
  float cible[4] = {niveauCible_[0], niveauCible_[1], niveauCible_[2], niveauCible_[3]};
  if (m[3].actif) {
    cible[kRetourG] = std::clamp(cible[kRetourG] + m[3].buffer[i], 0.0f, 1.0f);
    cible[kRetourD] = std::clamp(cible[kRetourD] + m[3].buffer[i], 0.0f, 1.0f);
    BorneNiveaux(cible);
  }
  wet_ -= (wet_ - wCible) * coefRapide_;
  for (int k = 0; k < 4; ++k) niveau_[k] -= (niveau_[k] - cible[k]) * coefRapide_;

  float t[2] = {temps_[0], temps_[1]};
  for (int c = 0; c < 2; ++c)
    if (m[c].actif) t[c] *= static_cast<float>(COptimFunction::PowDouziemeDeux(-24.0 * m[c].buffer[i]));
  float o = offset_;
  if (m[4].actif) o += 3000.0f * m[4].buffer[i];
  if (o > 0.0f) t[1] += o;
  if (o < 0.0f) t[0] += o;
  for (int c = 0; c < 2; ++c) {
    t[c] = std::clamp(t[c], 1.0f, kTempsMax);
    tempsLisse_[c] -= (tempsLisse_[c] - t[c]) * static_cast<double>(coefTemps_);
  }
  for (float& x : niveau_) x = Flush37(x);
  wet_ = Flush37(wet_);
}

void CDelai::Trame(const float* modL, const float* modR, const float* inL, const float* inR, float* outL,
                   float* outR, float* wetL, float* wetR, int n, int echelle) {
  const int L = longueurTrame_;
  const float* mods[2] = {modL, modR};
  for (int c = 0; c < 2; ++c) {
    stModulation& m = modulation_[c];
    std::memset(m.buffer, 0, sizeof(float) * static_cast<size_t>(L));
    m.actif = mods[c] ? 1 : 0;
    if (mods[c]) std::memcpy(m.buffer, mods[c], sizeof(float) * static_cast<size_t>(n));
  }
  for (int e : {0, 1, 2, 3}) Evalue(e);
  EvalueProduit();
  Evalue(4);
  const stModulation* m = modulation_;

  const bool wetSepare = wetL && wetR;
  // Silence into lines that are zero wherever this frame reads: every read
  // gives -0 and every write +0, so neither is made (the lines advance by n
  // zeros at the end); with the glides at rest only the output is computed.
  const bool silence = raccourcis_ && Silence(inL, inR, n);
  const bool auRepos = silence && GlissementsAuRepos();
  silences_ += silence ? 1u : 0u;
  if (auRepos) {
    // Sortie's arithmetic on reads of -0, with every level and the dry/wet still.
    float eL = -0.0f, eR = -0.0f;
    if (echelle) {
      eL *= niveau_[kRetourG];
      eR *= niveau_[kRetourD];
    }
    const float w = wet_, sec = 1.0f - wet_;
    for (int i = 0; i < n; ++i) {
      if (wetSeul_) {
        outL[i] = eL * w;
        if (outR) outR[i] = eR * w;
      } else if (wetSepare) {
        wetL[i] = eL * w;
        wetR[i] = eR * w;
        outL[i] = sec * inL[i] + wetL[i];
        if (outR) outR[i] = sec * inR[i] + wetR[i];
      } else {
        outL[i] = eL * w + sec * inL[i];
        if (outR) outR[i] = eR * w + sec * inR[i];
      }
    }
  }
  // Lines at full size, read in spline mode, never reading a sample this
  // frame writes: the reads are made before the writes (LecturesDirectes).
  const bool direct = raccourcis_ && !silence && ecrits_ >= ligne_[0].Taille() && LecturesDirectes();
  if (direct) TrameDirecte(m, inL, inR, outL, outR, wetL, wetR, n, wetSepare, echelle);
  for (int i = 0; i < n && !auRepos && !direct; ++i) {
    PasGlissements(m, i);

    if (silence) {
      Sortie(i, -0.0, -0.0, wet_, niveau_, inL, inR, outL, outR, wetL, wetR, wetSepare, echelle);
      continue;
    }
    // Inverted reads; samples from before the last clear read 0.
    const bool efface = ecrits_ < ligne_[0].Taille();
    const double yL = efface ? ligne_[0].SortieFifoSplineEffacee(static_cast<float>(tempsLisse_[0]), ecrits_)
                             : ligne_[0].SortieFifo(static_cast<float>(tempsLisse_[0]));
    const double yR = efface ? ligne_[1].SortieFifoSplineEffacee(static_cast<float>(tempsLisse_[1]), ecrits_)
                             : ligne_[1].SortieFifo(static_cast<float>(tempsLisse_[1]));
    if (efface) ++ecrits_;
    float xL = inL[i], xR = inR[i];
    if (m[5].actif) {
      xL *= m[5].buffer[i];
      xR *= m[5].buffer[i];
    }
    nuls_ = Reinjecte(xL, xR, yL, yR, niveau_, etatAmort_, nuls_);
    Sortie(i, yL, yR, wet_, niveau_, inL, inR, outL, outR, wetL, wetR, wetSepare, echelle);
  }
  if (silence) {
    // What the skipped samples leave: n more writes of +0, the damping states
    // at +0 (fed +0, then flushed below).
    for (CGestionFifo& l : ligne_) l.EntreeZeros(n);
    nuls_ = std::min(nuls_ + n, kNulsMax);
    ecrits_ = std::min(ecrits_ + n, ligne_[0].Taille());
    for (float& e : etatAmort_) e = 0.0f;
  }
  for (float& e : etatAmort_) e = Flush37(e);
}

// True when the lines (compact, read in spline mode, newest sample just before
// the write index) can be read ahead of their writes.
bool CDelai::LecturesDirectes() const {
  for (const CGestionFifo& l : ligne_) {
    if (l.Mode() != CGestionFifo::kSpline || !l.Compacte()) return false;
    const int r = l.IndexHaut() - 1;
    if (l.IndexLecture() != (r < 0 ? r + l.Capacite() : r)) return false;
  }
  return true;
}

// The frame in chunks: first every sample's glides, then each run of samples
// whose reads lie before the run's first write (a delay of at least 1 ms keeps
// a whole frame in one run) is read, then fed back and written sample by
// sample. The reads do the operations of CGestionFifo::SortieFifoSpline, the
// rest those of the sample-by-sample loop.
void CDelai::TrameDirecte(const stModulation* m, const float* inL, const float* inR, float* outL, float* outR,
                          float* wetL, float* wetR, int n, bool wetSepare, int echelle) {
  constexpr int kBloc = 64;
  float wet[kBloc], niveau[kBloc][4];
  int d[2][kBloc];
  double u[2][kBloc], y[2][kBloc];
  float amort[4] = {etatAmort_[0], etatAmort_[1], etatAmort_[2], etatAmort_[3]};
  int32_t nuls = nuls_;
  // Glides that one more step leaves where they are, with no modulation, stay
  // there for the whole frame: not stepped again.
  bool auRepos = true;
  for (int e = 0; e < 5; ++e) auRepos = auRepos && !m[e].actif;
  auRepos = auRepos && GlissementsAuRepos();
  for (int debut = 0; debut < n; debut += kBloc) {
    const int k = std::min(kBloc, n - debut);
    for (int i = 0; i < k; ++i) {
      if (!auRepos || i == 0) PasGlissements(m, debut + i);
      wet[i] = wet_;
      for (int j = 0; j < 4; ++j) niveau[i][j] = niveau_[j];
      // The whole part and fraction of the delay, as CGestionFifo splits it.
      for (int c = 0; c < 2; ++c) {
        const float ech = static_cast<float>(tempsLisse_[c]) * ligne_[c].EchParMs();
        const int maxD = ligne_[c].Capacite() - 4;
        if (!(ech > 0.0f)) {
          d[c][i] = 0, u[c][i] = 0.0;
        } else if (ech >= static_cast<float>(maxD)) {
          d[c][i] = maxD, u[c][i] = 0.0;
        } else {
          d[c][i] = static_cast<int>(ech);
          u[c][i] = static_cast<double>(ech) - d[c][i];
        }
      }
    }
    for (int s = 0; s < k;) {
      int e = s + 1;
      while (e < k && d[0][e] >= e - s && d[1][e] >= e - s) ++e;
      for (int c = 0; c < 2; ++c) {
        const double* const ring = ligne_[c].Ring();
        const int cap = ligne_[c].Capacite();
        int r = ligne_[c].IndexHaut() - 1;  // the newest sample when s is read
        if (r < 0) r += cap;
        for (int i = s; i < e; ++i, r = r + 1 < cap ? r + 1 : 0) {
          int p = r - d[c][i];
          if (p < 0) p += cap;
          const double b0 = ring[p];
          p = p > 0 ? p - 1 : cap - 1;
          const double b1 = ring[p];
          p = p > 0 ? p - 1 : cap - 1;
          const double b2 = ring[p];
          y[c][i] = -Spline3(u[c][i], b0, b1, b2);
        }
      }
      for (int i = s; i < e; ++i) {
        const int j = debut + i;
        const double yL = y[0][i], yR = y[1][i];
        const float* const niv = niveau[i];
        float xL = inL[j], xR = inR[j];
        if (m[5].actif) {
          xL *= m[5].buffer[j];
          xR *= m[5].buffer[j];
        }
        nuls = Reinjecte(xL, xR, yL, yR, niv, amort, nuls);
        Sortie(j, yL, yR, wet[i], niv, inL, inR, outL, outR, wetL, wetR, wetSepare, echelle);
      }
      s = e;
    }
  }
  for (int c = 0; c < 4; ++c) etatAmort_[c] = amort[c];
  nuls_ = nuls;
}

// One sample into the lines: the input and the returns through the damping
// filter, then the cross feeds. Gives the count of +0 samples written last.
inline int32_t CDelai::Reinjecte(float xL, float xR, double yL, double yR, const float* niveau, float* amort,
                                 int32_t nuls) {
  double a[2] = {xL + niveau[kRetourG] * yL, xR + niveau[kRetourD] * yR};
  float v[2];
  for (int c = 0; c < 2; ++c) {
    if (a[c] > -1e-38 && a[c] < 1e-38) a[c] = 0.0;
    float* e = amort + 2 * c;
    v[c] = static_cast<float>(amort_[2] * a[c] + amort_[0] * e[0] - amort_[1] * e[1]);
    e[1] = e[0];
    e[0] = v[c];
  }
  const double wG = v[0] + niveau[kCroiseDG] * yR;
  const double wD = v[1] + niveau[kCroiseGD] * yL;
  ligne_[0].EntreeFifo(wG);
  ligne_[1].EntreeFifo(wD);
  return (wG == 0.0 && wD == 0.0 && !std::signbit(wG) && !std::signbit(wD)) ? std::min(nuls + 1, kNulsMax)
                                                                            : 0;
}

void CDelai::Sortie(int i, double yL, double yR, float wet, const float* niveau, const float* inL,
                    const float* inR, float* outL, float* outR, float* wetL, float* wetR, bool wetSepare,
                    int echelle) {
  float eL = static_cast<float>(yL), eR = static_cast<float>(yR);
  if (echelle) {
    eL *= niveau[kRetourG];
    eR *= niveau[kRetourD];
  }
  const float dryL = inL[i], dryR = inR[i];
  if (wetSeul_) {
    outL[i] = eL * wet;
    if (outR) outR[i] = eR * wet;
  } else if (wetSepare) {
    wetL[i] = eL * wet;
    wetR[i] = eR * wet;
    outL[i] = (1.0f - wet) * dryL + wetL[i];
    if (outR) outR[i] = (1.0f - wet) * dryR + wetR[i];
  } else {
    outL[i] = eL * wet + (1.0f - wet) * dryL;
    if (outR) outR[i] = eR * wet + (1.0f - wet) * dryR;
  }
}

// Silence: no modulation, zero inputs, zero damping states, spline reads (a
// read of +0 samples gives -0) and +0 written last over every delay the frame
// reaches (each smoothed time glides between where it is and its target).
bool CDelai::Silence(const float* inL, const float* inR, int n) const {
  for (const stModulation& m : modulation_)
    if (m.actif) return false;
  for (float e : etatAmort_)
    if (e != 0.0f) return false;
  if (ligne_[0].Mode() != CGestionFifo::kSpline || ligne_[1].Mode() != CGestionFifo::kSpline) return false;
  float t[2] = {temps_[0], temps_[1]};
  if (offset_ > 0.0f) t[1] += offset_;
  if (offset_ < 0.0f) t[0] += offset_;
  double portee = 0.0;
  for (int c = 0; c < 2; ++c)
    portee = std::max({portee, tempsLisse_[c], static_cast<double>(std::clamp(t[c], 1.0f, kTempsMax))});
  if (!(portee * echParMs_ + 8.0 < static_cast<double>(nuls_))) return false;
  return EchantillonsNuls(inL, n) && EchantillonsNuls(inR, n);
}

// True when one more sample's glide (without modulation) leaves the dry/wet,
// the levels and the smoothed times exactly where they are.
bool CDelai::GlissementsAuRepos() const {
  if (Flush37(wet_ - (wet_ - dryWetCible_) * coefRapide_) != wet_) return false;
  for (int k = 0; k < 4; ++k)
    if (Flush37(niveau_[k] - (niveau_[k] - niveauCible_[k]) * coefRapide_) != niveau_[k]) return false;
  float t[2] = {temps_[0], temps_[1]};
  if (offset_ > 0.0f) t[1] += offset_;
  if (offset_ < 0.0f) t[0] += offset_;
  for (int c = 0; c < 2; ++c) {
    const float tc = std::clamp(t[c], 1.0f, kTempsMax);
    if (tempsLisse_[c] - (tempsLisse_[c] - tc) * static_cast<double>(coefTemps_) != tempsLisse_[c])
      return false;
  }
  return true;
}

void CDelai::TraitementStereoByPass(const float* modL, const float* modR, const float* inL, const float* inR,
                                    float* outL, float* outR, float* wetL, float* wetR, int n, int echelle) {
  if (!enFondu_) {
    if (on_) {
      TraitementStereo(modL, modR, inL, inR, outL, outR, wetL, wetR, n, echelle);
    } else {
      if (outL != inL) std::memmove(outL, inL, sizeof(float) * static_cast<size_t>(n));
      if (outR && outR != inR) std::memmove(outR, inR ? inR : inL, sizeof(float) * static_cast<size_t>(n));
    }
    return;
  }
  // The crossfade mixes the dry input back in, so it must be read before the
  // outputs are written: keep a copy when they share a buffer.
  float secL[256], secR[256];
  for (int debut = 0; debut < n; debut += 256) {
    const int k = std::min(256, n - debut);
    std::memcpy(secL, inL + debut, sizeof(float) * static_cast<size_t>(k));
    std::memcpy(secR, (inR ? inR : inL) + debut, sizeof(float) * static_cast<size_t>(k));
    TraitementStereo(modL ? modL + debut : nullptr, modR ? modR + debut : nullptr, secL, secR, outL + debut,
                     outR ? outR + debut : nullptr, wetL ? wetL + debut : nullptr,
                     wetR ? wetR + debut : nullptr, k, echelle);
    for (int i = 0; i < k; ++i) {
      outL[debut + i] = outL[debut + i] * fondu_ + secL[i] * (1.0f - fondu_);
      if (outR) outR[debut + i] = outR[debut + i] * fondu_ + secR[i] * (1.0f - fondu_);
    }
  }
  fondu_ += (cibleFondu_ - fondu_) * coefFondu_;
  if (fondu_ < 0.0f) {
    enFondu_ = 0;
    on_ = 0;
    EffaceLignes();
  } else if (fondu_ > 1.0f) {
    enFondu_ = 0;
    on_ = 1;
  }
}

}  // namespace tolv
