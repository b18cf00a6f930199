// Frame rendering of the FM oscillator: input sums, bank frequencies with their
// drift, operator envelopes, frequencies, modulation low-passes and the
// per-sample phase-modulation loop.
#include <algorithm>
#include <cmath>

#include "dsp/extra/OscFM.h"

namespace tolv {
namespace {

constexpr double kDeuxPi = 6.283185307179586;

// Level factor of a depth x for a value m (0..1): a positive depth gives full
// level at m = 1, a negative one at m = 0, depth 0 always 1.
inline float Reponse(float x, float m) { return x > 0.0f ? 1.0f - x + x * m : 1.0f + x * m; }

// One glide step per frame that lands on the target once within 1e-8.
inline void Glisse(float& c, float cible, float k) {
  c += (cible - c) * k;
  if (std::fabs(c - cible) < 1e-8f) c = cible;
}

inline float SommeTrame(const stListeEntrees<COscFM::N>& l) {
  float s = 0.0f;
  for (int j = 0; j < l.nombre; ++j) s += l.slot[j].amountCible * l.slot[j].source->Premier();
  return s;
}

}  // namespace

void COscFM::SommeEntrees(bool immediat) {
  // Pitch, wheel, external 1 and 2: per-frame parts glide in over 5 ms (the
  // pitch in steps of a frame when no per-sample source drives it).
  const int ids[4] = {kEntreePitch, kEntreeWheel, kEntreeExt1, kEntreeExt2};
  float* tampons[4] = {pitch_, wheel_, ext_[0], ext_[1]};
  for (int k = 0; k < 4; ++k) {
    const stListeEntrees<N>& l = listes_[ids[k] - kEntreePitch];
    float& G = glisse_[k];
    if (l.EstVide()) {
      G = 0.0f;
      parEchantillon_[k] = 0;
      continue;
    }
    float S = 0.0f;
    float* b = tampons[k];
    parEchantillon_[k] = SommeParRythme(l, b, kTrame, S) ? 1 : 0;
    if (immediat) G = S;
    if (k == 0 && !parEchantillon_[k]) {
      if (!immediat) G += (S - G) * c5Trame_;
      continue;
    }
    for (int i = 0; i < kTrame; ++i) {
      if (!immediat) G -= (G - S) * c5_;
      b[i] = (parEchantillon_[k] ? b[i] : 0.0f) + G;
    }
  }
  velo_ = SommeTrame(listes_[kEntreeVelo - kEntreePitch]);
  key_ = SommeTrame(listes_[kEntreeKey - kEntreePitch]);
  gate_ = listes_[kEntreeGate - kEntreePitch].SommeTrigg();
  retrig_ = listes_[kEntreeRetrig - kEntreePitch].SommeTrigg();
  for (int m = 0; m < 4; ++m) {
    const stListeEntrees<N>& l = listes_[kEntreeExterne + m - kEntreePitch];
    float* b = audio_[m];
    std::fill(b, b + kTrame, 0.0f);
    for (int j = 0; j < l.nombre; ++j) {
      const float* src = l.slot[j].source->buffer;
      if (!src) continue;
      const float a = l.slot[j].amountCible;
      for (int i = 0; i < kTrame; ++i) b[i] += a * src[i];
    }
  }
}

// Bank frequencies for sample i: pitch, a slow random drift per bank, bank
// detune; they glide over 5 ms while the note plays and jump otherwise. The
// operators' modulation low-passes follow them.
void COscFM::TraitementParametre(int i, bool immediat) {
  const float x = parEchantillon_[0] ? pitch_[i] : glisse_[0];
  const float p = FacteurDemiTons(x);
  const double x1 = Tirage(), x2 = Tirage();
  const float r1 = static_cast<float>(1.0 - 2.0 * x1), r2 = static_cast<float>(1.0 - 2.0 * x2);
  const float q = static_cast<float>(q_), uq = 1.0f - q;
  const float l1 = r1 * uq + q * L_;
  const float l2 = r2 * uq + q * l1;
  L_ = l2;
  const float u = coefDerive_;
  D_[0] = D_[0] - u * (D_[0] - r1) + 0.0001f * (r1 - l1);
  D_[1] = D_[1] - u * (D_[1] - r2) + 0.0001f * (r2 - l2);
  for (int b = 0; b < 2; ++b) {
    const float cible = banque_[b] * (1.0f + profondeurDerive_ * D_[b]) * p * f_[b] * 1.0f;
    if (immediat || !noteActive_)
      fc_[b] = cible;
    else
      fc_[b] -= (fc_[b] - cible) * c5_;
    fc_[b] = Encadre(fc_[b], 0.0001f, 8372.0f);
  }
  if (fc_[0] != F0_ || fc_[1] != F1_ || !noteActive_) {
    F0_ = fc_[0];
    F1_ = fc_[1];
    for (int k = 0; k < kSinus; ++k)
      if (ops_[k].actif && ops_[k].filtre) CalculPasseBas(ops_[k], k > 3 ? 1 : 0);
  }
}

// Resonant low-pass of an operator's modulation input at cutoff ratio x the
// bank frequency (at most 0.4 fs): the bilinear transform of
// 1 / (s^2/w^2 + s/(w Q) + 1) with a pre-warped corner. The corner is kept at
// 1 Hz or more and Q at 0.01 or more so that no setting divides by zero.
void COscFM::CalculPasseBas(stContextOp& o, int banque) {
  const float fs = static_cast<float>(fs_);
  float fc = static_cast<float>(o.cutoffRatio * (banque ? F1_ : F0_));
  fc = Encadre(fc, 1.0f, 0.4f * fs);
  const double Q = Encadre(o.resonance, 0.01, HUGE_VAL);
  const double wd = fs * std::tan(3.14159265f * fc / fs) / 3.14159265f;
  const double w = kDeuxPi * wd, c = 0.5 / fs_;
  const double iw2 = 1.0 / (w * w), cwq = c / (w * Q), c2 = c * c;
  const double D = iw2 + cwq + c2;
  o.lp = {1.0, 2.0 * (c2 - iw2) / D, (iw2 - cwq + c2) / D, c2 / D, 2.0 * c2 / D, c2 / D};
}

// Frequency of a sine operator from its bank frequency F, the envelope's ratio
// modulation r and frequency modulation g.
double COscFM::FrequenceOperateur(const stContextOp& o, double F, double r, double g) const {
  double R = o.ratio;
  if (r > 0.0) R = std::min(R * (1.0 + 16.0 * r), 16.0);
  if (r < 0.0) R = std::max(R / (1.0 - 16.0 * r), 0.0625);
  double f;
  if (g != 0.0 && o.modeFixe) {
    f = o.fixe + 10000.0 * g;
    f = g >= 0.0 ? std::min(f, 15000.0) : std::max(f, 0.0);
  } else if (g != 0.0) {
    double off = o.offset + 1000.0 * g;
    off = g >= 0.0 ? std::min(off, 1000.0) : std::max(off, -1000.0);
    f = R * F + off;
  } else {
    f = o.modeFixe ? o.fixe : R * F + o.offset;
  }
  f *= o.detune;
  return f > 0.0 ? f : 0.0;  // a negative frequency (and NaN) counts as 0
}

// One envelope step: two cascaded one-poles (A, then E at 0.75 of A's rate)
// chasing a target per stage; the attack aims past 1 and ends at 1.
double COscFM::EtapeEnveloppe(stContextOp& o) {
  double T = 0.0, d = 0.0, dE = -1.0;
  switch (o.etage) {
    case stContextOp::kDelai:
      if (o.compteurDelai > 1) {
        --o.compteurDelai;
        T = o.E;
        d = dE = 1.0;
      } else {
        o.compteurDelai = 0;
        o.etage = stContextOp::kAttaque;
        T = 1.3;
        d = o.cAttaque;
      }
      break;
    case stContextOp::kAttaque:
      if (o.E < 1.0) {
        T = 1.3;
        d = o.cAttaque;
      } else if (o.sustain > 0.99f) {
        T = o.sustain;
        d = c2_;
        o.etage = stContextOp::kSustain;
      } else {
        T = 0.9 * o.sustain;
        d = o.cDecay;
        o.etage = stContextOp::kDecay;
      }
      break;
    case stContextOp::kDecay:
      if (o.E <= o.sustain) {
        T = o.sustain;
        d = c2_;
        o.etage = stContextOp::kSustain;
      } else {
        T = 0.9 * o.sustain;
        d = o.cDecay;
      }
      break;
    case stContextOp::kSustain:
      if (o.sustainTempsMs > 0.0f) {
        T = o.E > 0.0 ? -0.2 : 0.0;
        d = o.cSustainTemps;
      } else {
        T = o.sustain;
        d = c2_;
      }
      break;
    case stContextOp::kRelease:
      if (o.releaseMonte ? o.E < o.debut : o.E > o.debut) {
        T = o.releaseMonte ? o.debut + 0.2 : o.debut - 0.2;
        d = o.cRelease;
      } else {
        o.etage = stContextOp::kRepos;  // both one-poles hold this sample
        return o.E;
      }
      break;
    default:
      o.A = o.E = o.debut;
      return o.E;
  }
  if (dE < 0.0) dE = 0.75 * d;
  const double A = o.A + (T - o.A) * d;
  const double E = o.E + (A - o.E) * dE;
  o.A = A < 1e-38 ? 0.0 : A;
  o.E = E < 1e-38 ? 0.0 : E;
  return o.E;
}

// Gate opening (or retrigger): every active operator restarts from its delay;
// a key depth scales its decay, sustain fade and release by key position k.
void COscFM::NoteOn(float k) {
  for (int m = 0; m < kOperateurs; ++m) {
    stContextOp& o = ops_[m];
    if (!o.actif) continue;
    if (o.cKey != 0.0f) {
      const float s = AmountVersAmountRate(o.cKey * k * 0.5f + 0.5f);
      o.cDecay = Coef(std::max(0.2f, o.decayMs * s));
      if (o.sustainTempsMs > 0.0f) o.cSustainTemps = Coef(std::max(0.2f, o.sustainTempsMs * s));
      o.cRelease = Coef(std::max(0.2f, o.releaseMs * s));
    } else {
      o.cDecay = o.baseDecay;
      o.cSustainTemps = o.baseSustainTemps;
      o.cRelease = o.baseRelease;
    }
    o.compteurDelai = o.delai;
    o.etage = stContextOp::kDelai;
  }
}

void COscFM::TraitementEchantillons() {
  const float v = listes_[kEntreeVelo - kEntreePitch].EstVide() ? 0.0f : velo_;
  const float k = listes_[kEntreeKey - kEntreePitch].EstVide() ? 0.0f : key_;
  if (gate_ > 0.4f && (porte_ == 0 || retrig_ > 0.4f)) {
    NoteOn(k);
  } else if (gate_ <= 0.4f && porte_ == 1) {
    for (int m = 0; m < kOperateurs; ++m) {
      stContextOp& o = ops_[m];
      if (!o.actif) continue;
      o.etage = stContextOp::kRelease;
      o.releaseMonte = o.debut > o.E ? 1 : 0;
    }
  }
  porte_ = gate_ > 0.4f ? 1 : 0;

  for (int m = 0; m < kOperateurs; ++m) {
    stContextOp& o = ops_[m];
    if (!o.actif) {
      o.etage = stContextOp::kRepos;
      continue;
    }
    o.cVelo = o.profVelo;
    o.cKey = o.profKey;
    Glisse(o.cWheel, o.profWheel, c20Trame_);
    Glisse(o.cExt[0], o.profExt[0], c20Trame_);
    Glisse(o.cExt[1], o.profExt[1], c20Trame_);
    Glisse(o.cEnvNiveau, o.envNiveau, c20Trame_);
    Glisse(o.cEnvRatio, o.envRatio, c20Trame_);
    Glisse(o.cEnvFreq, o.envFreq, c20Trame_);
    o.facteurVelo = Reponse(o.cVelo, v);
    for (int s = 0; s < kOperateurs; ++s) Glisse(o.matriceC[s], o.matrice[s], c20Trame_);
  }

  const bool aWheel = !listes_[kEntreeWheel - kEntreePitch].EstVide();
  const bool aExt1 = !listes_[kEntreeExt1 - kEntreePitch].EstVide();
  const bool aExt2 = !listes_[kEntreeExt2 - kEntreePitch].EstVide();
  const double N = tailleSinus_;
  const double radiansVersTable = N / kDeuxPi;
  float* sortie0 = sorties_.buffer[0];
  float* sortie1 = sorties_.buffer[1];
  for (int i = 0; i < kTrame; ++i) {
    TraitementParametre(i, false);
    const float w = aWheel ? wheel_[i] : 0.0f;
    const float e1 = aExt1 ? (ext_[0][i] + 1.0f) * 0.5f : 0.0f;
    const float e2 = aExt2 ? (ext_[1][i] + 1.0f) * 0.5f : 0.0f;
    auto facteurCle = [&](stContextOp& o) {
      if (!o.keyScale) return 1.0f;
      Glisse(o.cle, o.courbe[indexCle_], c20_);
      return (o.cle + 1.0f) * 0.5f;
    };

    for (int m = kSinus; m < kOperateurs; ++m) {
      stContextOp& o = ops_[m];
      if (!o.actif) continue;
      const float a = audio_[m - kSinus][i];
      const float cle = facteurCle(o);
      const float e = static_cast<float>(EtapeEnveloppe(o));
      o.sortie = o.mute ? 0.0
                        : a * o.facteurVelo * Reponse(o.cWheel, w) * Reponse(o.cExt[0], e1) *
                              Reponse(o.cExt[1], e2) * cle * Reponse(o.cEnvNiveau, e);
    }

    double somme0 = 0.0, somme1 = 0.0;
    for (int j = 0; j < kSinus; ++j) {
      stContextOp& o = ops_[j];
      if (!o.actif) continue;
      double M = 0.0;
      for (int s = 0; s < kOperateurs; ++s)
        if (o.matriceC[s] != 0.0f && ops_[s].actif) M += o.matriceC[s] * ops_[s].sortie;
      const float cle = facteurCle(o);
      const float e = static_cast<float>(EtapeEnveloppe(o));
      const float niveau = o.facteurVelo * Reponse(o.cWheel, w) * Reponse(o.cExt[0], e1) *
                           Reponse(o.cExt[1], e2) * cle * Reponse(o.cEnvNiveau, e);
      const double f = FrequenceOperateur(o, j > 3 ? F1_ : F0_, o.cEnvRatio * e, o.cEnvFreq * e);
      if (o.filtre) {
        const double x = static_cast<float>(M);
        const Coefficients12dB& c = o.lp;
        const double y = c.b0 * x + c.b1 * o.fx1 + c.b2 * o.fx2 - c.a1 * o.fy1 - c.a2 * o.fy2;
        o.fx2 = o.fx1;
        o.fx1 = x;
        o.fy2 = o.fy1;
        o.fy1 = y;
        M = static_cast<float>(y);
      }
      o.phase += N * std::min(f, 10000.0) * invFs_;
      o.phase -= std::trunc(o.phase * invTaille_) * N;
      // Read position, wrapped by floor so that a negative position lands inside
      // the table; anything that is not a number reads at the phase.
      double pos = M * radiansVersTable + o.phase;
      pos -= std::floor(pos * invTaille_) * N;
      if (!(pos >= 0.0 && pos < N)) pos = pos >= N ? 0.0 : o.phase;
      if (!(pos >= 0.0 && pos < N)) pos = 0.0;
      const int idx = static_cast<int>(pos);
      const double u = pos - idx;
      const double table = (1.0 - u) * sinus_[idx] + u * sinus_[idx + 1];
      o.sortie = (o.mute || f > 10000.0) ? 0.0 : niveau * table;
      somme0 += o.sortie * o.niveauSortie[0];
      somme1 += o.sortie * o.niveauSortie[1];
    }
    sortie0[i] = static_cast<float>(somme0);
    sortie1[i] = static_cast<float>(somme1);
  }
}

}  // namespace tolv
