/*
 * Turns a vowel position and an articulation into targets for four resonant sections, then filters
 * one frame at a time in place in tampon_. Control runs from the input lists through
 * TraitementModulation into somme2_ and somme3_, and on to GestionVoyelle, which writes the
 * targets and raises recalcul_ for FiltreFormant to act on. Traitement and TraitementBuffer both
 * hand their audio to Trame, which fixes the order of the stages. Init has to run first, because
 * it allocates tampon_ and derives the glide coefficients, and the render calls return at once
 * without it.
 */
#include "dsp/extra/FiltreFormant.h"

#include <cmath>
#include <utility>

namespace tolv {
namespace {
constexpr double kPi = 3.14159265358979323846;
}  // namespace

CCompteurInstances& CFiltreFormant::Instances() {
  static CCompteurInstances compteur;
  return compteur;
}

CFiltreFormant::CFiltreFormant() {
  Instances().Incremente();
  for (auto& l : listes_) l.Vide(&silence_.rec);
}

CFiltreFormant::~CFiltreFormant() {
  Fin();
  Instances().Decremente();
}

int CFiltreFormant::Init(float sampleRate, int longueurTrame) {
  // The frame length is set before ChgtFreq, which derives the per-frame glide coefficients from
  // n_.
  n_ = longueurTrame > 0 ? longueurTrame : 1;
  ChgtFreq(sampleRate);
  voyelle_ = 0.0f;
  articulation_ = variation_ = 1.0f;
  somme2_ = somme3_ = 0.0f;
  niveauCible_ = niveauTrame_ = niveauEchantillon_ = 1.0;
  dc_ = 0.0;
  calmes_ = 0;
  for (stFormant& f : formants_) f = stFormant{};
  AlloueBuffer(tampon_, n_);
  silence_.Init(n_);
  RemplitEchange(sortie_, tampon_, kRythmeEchantillon, kBipolaire);
  for (auto& l : listes_) l.Vide(&silence_.rec);
  actif_ = 0;
  activation_.Reinitialise();
  initialise_ = 1;
  GestionVoyelle();
  Restart();
  return 0;
}

// The 800 Hz low-pass: bilinear transform of 1 / (1 + s / (2 pi 800)) without
// pre-warping.
void CFiltreFormant::Section800Hz() {
  // With K = 1 / (2 fs), s / (2 pi 800) becomes alpha (1 - z^-1) / (1 + z^-1). At 44100 Hz alpha
  // is about 17.55, so b800_ is about 0.054 and a800_ about -0.892; the gain at DC, 2 b / (1 + a),
  // is exactly 1 at any rate.
  const double alpha = fs_ / (800.0 * kPi);
  b800_ = 1.0 / (1.0 + alpha);
  a800_ = (1.0 - alpha) / (1.0 + alpha);
}

void CFiltreFormant::ChgtFreq(float sampleRate) {
  // Written as a negated comparison so that NaN is rejected along with zero and negative rates;
  // the previous rate and coefficients then stay in force.
  if (!(sampleRate > 0.0f)) return;
  fs_ = sampleRate;
  parMs_ = 0.001f * sampleRate;
  invFs_ = 1.0f / sampleRate;
  K_ = 0.5 / sampleRate;
  K2_ = K_ * K_;
  c50_ = CoefLissage(50.0, fs_);
  c10Trame_ = CoefLissage(10.0, fs_, n_);
  c50Trame_ = CoefLissage(50.0, fs_, n_);
  pole_ = static_cast<float>(std::pow(10.0, -48.0 / sampleRate));
  unMoinsPole_ = 1.0f - pole_;
  // The fixed low-pass follows the rate too, so it stays at 800 Hz.
  Section800Hz();
}

void CFiltreFormant::Fin() {
  initialise_ = 0;
  LibereBuffer(tampon_);
  silence_.Fin();
  // The exchange structure outlives the buffer, so its pointer is cleared to keep a reader from
  // following freed memory.
  sortie_.buffer = nullptr;
}

void CFiltreFormant::SetFormant(float voyelle, float articulation) {
  voyelle_ = voyelle;
  articulation_ = articulation;
  GestionVoyelle();
}

void CFiltreFormant::GestionVoyelle() {
  const float v = Encadre(voyelle_ + somme2_, 0.0f, 1.0f);
  // A boundary belongs to the upper zone: 0.19 gives zone 0, 0.2 gives zone 1, and 0.8 up to the
  // clamp at 1 gives zone 4. Zones switch without blending; the glides in FiltreFormant smooth the
  // jump.
  zone_ = v < 0.2f ? 0 : v < 0.4f ? 1 : v < 0.6f ? 2 : v < 0.8f ? 3 : 4;
  const float a = Encadre(articulation_ + somme3_, 0.0f, 1.0f);
  for (int k = 0; k < kFormants; ++k) {
    stFormant& f = formants_[k];
    f.fCible = static_cast<double>(sFormantF[k][zone_]) * variation_;
    f.gCible = static_cast<double>(sFormantG[k][zone_]) * a * 4.0;
    f.qCible = static_cast<double>(sFormantR[k][zone_]) * (1.0 + a);
  }
  // The level is interpolated in dB and only then made linear. For a = 0.37, p is 3.7, so j = 3
  // and L = 0.3 table[3] + 0.7 table[4].
  const float* table = zone_ == 4 ? sFormantLevelArticulation4 : sFormantLevelArticulation3;
  const float p = 10.0f * a;
  const int j = static_cast<int>(p);  // 0..10; entry 11 is read with weight 0
  const float fr = p - static_cast<float>(j);
  const double L = (1.0f - fr) * table[j] + fr * table[j + 1];
  niveauCible_ = std::pow(10.0, L / 20.0);
  recalcul_ = 1;
}

CFiltreFormant::stSection CFiltreFormant::CalculCoefficient(double f, double gainDb, double q) const {
  // An exact 0 dB returns the pass-through section, b0 = 1 and the rest 0, in the order a1, a2,
  // b0, b1, b2.
  if (gainDb == 0.0) return {0.0, 0.0, 1.0, 0.0, 0.0};
  // The corner stays below Nyquist whatever the variation factor, so the
  // pre-warped frequency stays finite and positive.
  const float fc = Encadre(static_cast<float>(f), 1.0f, 0.45f * fs_);
  const double W = 2.0 * fs_ * std::tan(static_cast<float>(kPi) * fc / fs_);
  // A cut uses the boost of the same size inverted, so both are built from
  // 10^(|g| / 20) and cancel exactly in series.
  const double Ap = std::pow(10.0f, static_cast<float>(std::fabs(gainDb)) / 20.0f);
  const double wk = W * K_ / q, w2k2 = W * W * K2_;
  double n0 = 1.0 + Ap * wk + w2k2, n1 = 2.0 * (w2k2 - 1.0), n2 = 1.0 - Ap * wk + w2k2;
  double d0 = 1.0 + wk + w2k2, d1 = n1, d2 = 1.0 - wk + w2k2;
  // Swapping numerator and denominator inverts the section. The middle terms n1 and d1 are equal,
  // so only the outer pairs move. For -6 dB, Ap is about 1.995 and the swap puts it in the
  // denominator, giving about 0.501 at the centre.
  if (gainDb < 0.0) {
    std::swap(n0, d0);
    std::swap(n2, d2);
  }
  const double inv = 1.0 / d0;
  return {d1 * inv, d2 * inv, n0 * inv, n1 * inv, n2 * inv};
}

void CFiltreFormant::EffaceHistoriques() {
  for (stFormant& f : formants_) f.x1 = f.x2 = f.y1 = f.y2 = 0.0;
}

void CFiltreFormant::Actif(int on) {
  // Only a change from off to on snaps the state; repeating Actif(1) leaves running glides and
  // histories alone. Modulation is summed before GestionVoyelle so that the snapped targets
  // already include it.
  if (on && !actif_) {
    for (auto& l : listes_) l.FigeAmounts();
    if (initialise_) TraitementModulation();
    GestionVoyelle();
    for (stFormant& f : formants_) {
      f.f = f.fCible;
      f.q = f.qCible;
      f.g = f.gCible;
      f.cible = f.courant = CalculCoefficient(f.f, f.g, f.q);
    }
    niveauTrame_ = niveauEchantillon_ = niveauCible_;
    EffaceHistoriques();
    x800_ = y800_ = 0.0;
  } else if (!on && actif_) {
    Efface(tampon_, n_);
  }
  actif_ = on;
}

void CFiltreFormant::Restart() {
  for (auto& l : listes_) l.FigeAmounts();
  EffaceHistoriques();
  for (stFormant& f : formants_) f.courant = f.cible;
  x800_ = y800_ = 0.0;
  Efface(tampon_, n_);
}

int CFiltreFormant::ConnectionEntree(int id, stEchangeAudio* source, int cle, int opt1, int opt2) {
  if (id < kEntreeAudio || id > kEntreeArticulation || !source) return 0;
  return listes_[id - kEntreeAudio].Connection(source, cle, opt1, opt2);
}

void CFiltreFormant::AmountConnectionEntree(int cle, int id, int, float amount) {
  if (id >= kEntreeAudio && id <= kEntreeArticulation) listes_[id - kEntreeAudio].InitAmount(cle, amount);
}

void CFiltreFormant::DeconnectionEntree(int id, int cle) {
  if (id >= kEntreeAudio && id <= kEntreeArticulation) listes_[id - kEntreeAudio].Deconnection(cle);
}

stEchangeAudio* CFiltreFormant::GetStructureEchangeSortie() {
  if (!initialise_) return nullptr;
  // The hold taken here is what lets Traitement render, so each call needs its matching
  // LibereStructureEchangeSortie.
  activation_.Prend();
  return &sortie_;
}

void CFiltreFormant::LibereStructureEchangeSortie() {
  if (!initialise_) return;
  activation_.Rend();
}

void CFiltreFormant::TraitementModulation() {
  // One value per frame from each source, whatever its rate.
  auto somme = [](const stListeEntrees<N>& l) {
    float s = 0.0f;
    // Uses the target amount, not a gliding one; steps in it are smoothed later by the parameter
    // glides.
    for (int j = 0; j < l.nombre; ++j) s += l.slot[j].amountCible * l.slot[j].source->Premier();
    return s;
  };
  somme2_ = somme(listes_[kEntreeVoyelle - kEntreeAudio]);
  somme3_ = somme(listes_[kEntreeArticulation - kEntreeAudio]);
}

void CFiltreFormant::FiltreFormant(int n) {
  // The flag is cleared first and raised again if any section is still more than 0.1 from its
  // frequency, Q or gain target after this step. A modulated vowel or articulation raises it anew
  // each frame through GestionVoyelle, so the design then runs every frame.
  if (recalcul_) {
    recalcul_ = 0;
    for (stFormant& f : formants_) {
      f.f -= (f.f - f.fCible) * c50Trame_;
      f.q -= (f.q - f.qCible) * c50Trame_;
      f.g -= (f.g - f.gCible) * c50Trame_;
      if (std::fabs(f.f - f.fCible) > 0.1 || std::fabs(f.q - f.qCible) > 0.1 ||
          std::fabs(f.g - f.gCible) > 0.1)
        recalcul_ = 1;
      f.cible = CalculCoefficient(f.f, f.g, f.q);
    }
  }
  // The level keeps gliding after the sections have settled.
  niveauTrame_ -= (niveauTrame_ - niveauCible_) * c50Trame_;

  double x1 = x800_, y1 = y800_;
  for (int i = 0; i < n; ++i) {
    const double x = tampon_[i];
    const double y = b800_ * x + b800_ * x1 - a800_ * y1;
    x1 = x;
    y1 = y;
    tampon_[i] = static_cast<float>(y);
  }
  x800_ = x1;
  y800_ = y1;

  const double c = c50_;
  // The sections are in series: each one filters the whole block in place before the next reads
  // it. Coefficients move before each sample is computed, so a redesign at the frame start never
  // lands as a step.
  for (stFormant& f : formants_) {
    stSection& k = f.courant;
    const stSection& t = f.cible;
    double fx1 = f.x1, fx2 = f.x2, fy1 = f.y1, fy2 = f.y2;
    for (int i = 0; i < n; ++i) {
      k.a1 -= (k.a1 - t.a1) * c;
      k.a2 -= (k.a2 - t.a2) * c;
      k.b0 -= (k.b0 - t.b0) * c;
      k.b1 -= (k.b1 - t.b1) * c;
      k.b2 -= (k.b2 - t.b2) * c;
      const double x = tampon_[i];
      const double y = k.b0 * x + k.b1 * fx1 + k.b2 * fx2 - k.a1 * fy1 - k.a2 * fy2;
      fx2 = fx1;
      fx1 = x;
      fy2 = fy1;
      fy1 = y;
      tampon_[i] = static_cast<float>(y);
    }
    f.x1 = fx1;
    f.x2 = fx2;
    f.y1 = fy1;
    f.y2 = fy2;
  }

  double l = niveauEchantillon_;
  for (int i = 0; i < n; ++i) {
    // A second glide follows the per-frame level sample by sample, which hides the steps between
    // frames.
    l -= (l - niveauTrame_) * c;
    tampon_[i] = static_cast<float>(tampon_[i] * l);
  }
  niveauEchantillon_ = l;
}

void CFiltreFormant::Silences() {
  const float premier = std::fabs(tampon_[0]);
  // Only the first sample judges the frame. Twenty tiny non-zero frames are counted and the flush
  // starts on the next one; an exact zero neither counts nor resets, while a value of 1e-20 or
  // more restarts the count.
  if (premier < 1e-20f && premier != 0.0f) {
    if (calmes_ >= 20) {
      calmes_ = 20;
      for (int i = 0; i < n_; ++i) tampon_[i] = Plancher(tampon_[i], 1e-37f);
      for (stFormant& f : formants_) {
        f.y1 = Plancher(f.y1, 1e-38);
        f.y2 = Plancher(f.y2, 1e-38);
      }
      dc_ = Plancher(dc_, 1e-38);
    } else {
      ++calmes_;
    }
  } else if (premier >= 1e-20f) {
    calmes_ = 0;
  }
}

void CFiltreFormant::TraitementFiltre() {
  if (!initialise_) return;
  // Works on whatever tampon_ already holds; the DC blocker and the arctangent belong to Trame and
  // are not applied here.
  FiltreFormant(n_);
  Silences();
  activation_.effacementEnAttente = 1;
}

void CFiltreFormant::Traitement() {
  if (!initialise_) return;
  if (!(activation_.actif && actif_)) {
    // Rendering sets effacementEnAttente, so the clear is tied to a frame having been rendered
    // beforehand.
    if (activation_.EffacementDu()) {
      Efface(tampon_, n_);
      dc_ = 0.0;
      EffaceHistoriques();
    }
    return;
  }
  Trame(nullptr, n_);
}

void CFiltreFormant::TraitementBuffer(const float* entree, int nombre) {
  if (!initialise_ || !entree) return;
  // Skips the activation test made in Traitement. A count of zero or less means a full frame, and
  // Trame cuts a larger one to n_.
  Trame(entree, nombre > 0 ? nombre : n_);
}

// One frame: modulation and vowel, the audio (input 1, or `entree` for the
// first `nombre` samples), DC blocker, sections, quiet frames and limiter.
void CFiltreFormant::Trame(const float* entree, int nombre) {
  const int n = nombre < n_ ? nombre : n_;
  TraitementModulation();
  // Without modulation sources the targets change only through SetFormant or Actif, so the table
  // lookup is skipped.
  if (!listes_[1].EstVide() || !listes_[2].EstVide()) GestionVoyelle();
  if (entree) {
    for (int i = 0; i < n; ++i) tampon_[i] = entree[i];
    for (int i = n; i < n_; ++i) tampon_[i] = 0.0f;
  } else if (listes_[0].EstVide()) {
    Efface(tampon_, n_);
    dc_ = 0.0;
    return;
  } else {
    listes_[0].SommeAudio(tampon_, n_, c10Trame_);
  }
  double s = dc_;
  for (int i = 0; i < n; ++i) {
    const double x = tampon_[i];
    // e is a running average of the input, and subtracting it removes the constant part: for a
    // steady input of 1, e climbs to 1 and the output falls to 0.
    const double e = static_cast<float>(unMoinsPole_ * x + pole_ * s);
    tampon_[i] = static_cast<float>(x - e);
    s = e;
  }
  dc_ = Plancher(s, 1e-38);
  FiltreFormant(n);
  Silences();
  activation_.effacementEnAttente = 1;
  // The limiter comes last, after the level, and keeps samples within pi / 2 of zero; 1.0 becomes
  // about 0.785.
  for (int i = 0; i < n; ++i) tampon_[i] = std::atan(tampon_[i]);
}

}  // namespace tolv
