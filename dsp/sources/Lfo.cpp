/*
 * Computes a block of low-frequency waves per frame; each is constant over the block except the
 * mix, which is smoothed sample by sample. Rate and width setters store their values and raise
 * recalcul_; the next TraitementSaufLissage applies the modulation, rederives the ramp's slopes
 * when needed, advances the phases and sums the active waves into the mix target. Porte runs last,
 * so the gain it computes is heard from the next frame. Init must come first, since the
 * coefficients depend on the frame length. An output must be released with the kind it was taken
 * with, because takes decide which waves run.
 */
#include "dsp/sources/Lfo.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace tolv {
namespace {

constexpr double kNoiseK = 0.999999999999999;  // logistic map constant of the random step
constexpr float kRateMin = 1e-5f;
constexpr float kRateMaxModule = 50.0f;

inline float Plancher(float rate) { return rate >= kRateMin ? rate : kRateMin; }  // NaN -> floor too

}  // namespace

CSourceLogistique& CLfo::SourceAleatoire() {
  static CSourceLogistique source(static_cast<double>(3.996f), 0.2, 1e-6, 0.999999);
  return source;
}

CCompteurInstances& CLfo::Instances() {
  static CCompteurInstances compteur;
  return compteur;
}

// aleat_ is drawn once here and Init reuses it for the phases and the random step, so a second
// Init starts from the same point.
CLfo::CLfo() {
  Instances().Incremente();
  aleat_ = SourceAleatoire().Tire();
}

CLfo::~CLfo() {
  Fin();
  Instances().Decremente();
}

// The frame length, delay and fade must be set before ChgtFreq, which derives coefficients from
// them. The sine table is kept by pointer, so it must outlive the rendering.
int CLfo::Init(float sampleRate, stTable* tableSinus, int longueurTrame, int s1, int s2, int s3, int s4) {
  table_ = tableSinus;
  longueurTrame_ = longueurTrame;
  s1_ = s1;
  s2_ = s2;
  s3_ = s3;
  s4_ = s4;
  m_ = 1.0f;
  p_ = static_cast<float>(8192.0 * aleat_ * 0.25);
  W_ = aleat_;
  R_ = aleat_;
  montee_ = 0;
  niveauCarre_ = 1.0f;
  x_ = aleat_;
  bruit_ = bruitEchelle_ = 0.0f;
  lissage_ = 0.0f;
  lissageFait_ = lissageEnCours_ = 0;
  mixPose_ = 0;
  Gin_ = 0.0f;
  a_ = 0.2f;
  F_ = 0.1f;
  f_ = 0.1f;
  width_ = widthEffective_ = 0.5f;
  tempo_ = 120.0f;
  ratio_ = 1.0;
  synchro_ = 0;
  recalcul_ = rateModule_ = widthModule_ = false;
  penteDescente_ = penteMontee_ = 0.4;
  seuil_ = -1.0;
  activation_.Reinitialise();
  std::fill(std::begin(utilisateursGroupe_), std::end(utilisateursGroupe_), 0);
  std::fill(std::begin(selection_), std::end(selection_), 0);
  std::fill(std::begin(prises_), std::end(prises_), 0);
  selectionRampes_ = prisesRampes_ = 0;
  signeScie_ = 1.0f;
  G_ = G2_ = level_ = level2_ = 1.0f;
  delaiMs_ = 0.0f;
  delaiTrames_ = 0;
  fadeMs_ = 1.0f;
  porteOuverte_ = compteur_ = saut_ = 0;
  ChgtFreq(sampleRate);
  coefFade_ = 1.0f;  // instant until LfoDelay or a new sample rate sets a fade
  fadeCoefMs_ = -1.0f;

  sorties_.Init(longueurTrame, kRythmeTrame, kBipolaire);
  silence_.Init(longueurTrame);
  for (auto& liste : listes_) liste.Vide(&silence_.rec);
  return 0;
}

// Both smoothers have a time constant of 8 ms, but cL_ steps once per frame and cM_ once per
// sample. At 44100 Hz and 44 samples a frame, cL_ is 1 - exp(-44 / 352.8), about 0.117.
void CLfo::ChgtFreq(float sampleRate) {
  sampleRate_ = sampleRate;
  invSampleRate_ = 1.0f / sampleRate;
  echParMs_ = sampleRate * 0.001f;
  cL_ = static_cast<float>(1.0 - std::exp(-longueurTrame_ / (8.0 * echParMs_)));
  cM_ = static_cast<float>(1.0 - std::exp(-1.0 / (8.0 * echParMs_)));
  fadeCoefMs_ = -1.0f;  // the fade's coefficient follows the new rate
  LfoDelay(delaiMs_, fadeMs_);
}

void CLfo::Fin() {
  sorties_.Fin();
  silence_.Fin();
}

// The free rate is half the argument times the micro-variation: a = 0.2 with m_ = 1 gives 0.1 Hz.
// The ratio counts only while synchro_ is set.
void CLfo::LfoFrequence(float a, double ratio) {
  a_ = a;
  F_ = Plancher(static_cast<float>(m_ * (a * 0.5f)));
  ratio_ = ratio;
  recalcul_ = true;
}

void CLfo::LfoFrequenceSynchro(int synchro, float bpm) {
  synchro_ = synchro;
  tempo_ = bpm;
  recalcul_ = true;
}

// Kept off 0 and 1 because CalculeDerives divides by the width and by 1 - width. NaN ends at 0.01,
// since std::max returns its first argument when the comparison fails.
void CLfo::LfoWidth(float width) {
  width_ = std::min(0.99f, std::max(0.01f, width));
  recalcul_ = true;
}

// Saw and ramp share one wave slot and differ only in sign; with neither set, the last sign stays.
// The sine has its own phase, so it does not count in selectionRampes_.
void CLfo::LfoWave(int sinus, int triangle, int scie, int rampe, int carre, int bruit) {
  selection_[kOndeSinus] = sinus != 0;
  selection_[kOndeTriangle] = triangle != 0;
  selection_[kOndeScie] = (scie != 0 || rampe != 0);
  selection_[kOndeCarre] = carre != 0;
  selection_[kOndeBruit] = bruit != 0;
  if (scie) signeScie_ = 1.0f;
  if (rampe) signeScie_ = -1.0f;  // the ramp wins when both are set
  selectionRampes_ = (triangle || scie || rampe || carre || bruit) ? 1 : 0;
}

void CLfo::LfoDelay(float delaiMs, float fadeMs) {
  delaiMs_ = delaiMs;
  fadeMs_ = std::max(0.01f, fadeMs);
  // A full reprogramming sets every voice's fade again, mostly to the time it has.
  if (fadeMs_ != fadeCoefMs_) {
    // The divisor is the fade time in frames; after that many steps about 63 % of the way is
    // covered.
    coefFade_ = static_cast<float>(1.0 - std::exp(-1.0 / (fadeMs_ * echParMs_ / longueurTrame_)));
    fadeCoefMs_ = fadeMs_;
  }
  delaiTrames_ = CompteBorne(echParMs_ * delaiMs_ / longueurTrame_);
}

void CLfo::ChangeVersion(int s1, int s2, int s3, int s4) {
  s1_ = s1;
  s2_ = s2;
  s3_ = s3;
  s4_ = s4;
}

// Lowers the rate in proportion to this instance's draw: amount 1 and aleat_ 0.5 give m_ = 0.9.
// Starting from a_ each time keeps repeated calls from compounding.
void CLfo::SetReglage(float amount) {
  m_ = static_cast<float>(1.0 - 0.2 * amount * aleat_);
  F_ = Plancher(static_cast<float>(m_ * (a_ * 0.5f)));
  recalcul_ = true;
}

int CLfo::ConnectionEntree(int type, stEchangeAudio* source, int cle, int opt1, int opt2) {
  if (type < kEntreeRate || type > kEntreeWidth || !source) return 0;
  if (type == kEntreeWidth) recalcul_ = true;
  return listes_[type].Connection(source, cle, opt1, opt2);
}

void CLfo::DeconnectionEntree(int type, int cle) {
  if (type < kEntreeRate || type > kEntreeWidth) return;
  listes_[type].Deconnection(cle);
  recalcul_ = true;
}

void CLfo::AmountConnectionEntree(int cle, int type, int, float amount) {
  if (type < kEntreeRate || type > kEntreeWidth) return;
  listes_[type].InitAmount(cle, amount);
}

int CLfo::ConnectionTrigg(int type, stEchangeAudio* source, int cle) {
  if ((type != kEntreeReset && type != kEntreeGate) || !source) return 0;
  return listes_[type].Connection(source, cle);
}

void CLfo::DeconnectionTrigg(int type, int cle) {
  if (type != kEntreeReset && type != kEntreeGate) return;
  listes_[type].Deconnection(cle);
}

CLfo::Groupe CLfo::GroupeDe(int type) {
  switch (type) {
    case kSortieMix:
      return kGroupeMix;
    case kSortieBruit:
    case kSortieBruitBrut:
      return kGroupeBruit;
    case kSortieCarre:
    case kSortieCarreBrut:
      return kGroupeCarre;
    case kSortieTriangle:
      return kGroupeTriangle;
    case kSortieScie:
    case kSortieScieBrute:
      return kGroupeScie;
    default:
      return kGroupeSinus;  // 6, 11, 12
  }
}

void CLfo::OndesDe(int type, bool ondes[kOndes], bool& rampes) {
  std::fill(ondes, ondes + kOndes, false);
  rampes = false;
  switch (GroupeDe(type)) {
    case kGroupeSinus:
      ondes[kOndeSinus] = true;
      break;
    case kGroupeBruit:
      ondes[kOndeBruit] = rampes = true;
      break;
    case kGroupeCarre:
      ondes[kOndeCarre] = rampes = true;
      break;
    case kGroupeTriangle:
      ondes[kOndeTriangle] = rampes = true;
      break;
    case kGroupeScie:
      ondes[kOndeScie] = rampes = true;
      break;
    default:
      break;  // the mix raises no wave
  }
}

// A take counts at three levels: the group decides whether buffers are filled, the wave whether it
// is computed, the ramp whether the shared phase runs. The record belongs to this object. An
// invalid kind counts nothing here or in the release.
stEchangeAudio* CLfo::GetStructureEchangeSortie(int type) {
  if (!TypeSortieValide(type)) return nullptr;
  ++utilisateursGroupe_[GroupeDe(type)];
  bool ondes[kOndes], rampes;
  OndesDe(type, ondes, rampes);
  for (int o = 0; o < kOndes; ++o) prises_[o] += ondes[o];
  prisesRampes_ += rampes;
  activation_.Prend();
  return &sorties_.rec[type - kSortieMix];
}

void CLfo::LibereStructureEchangeSortie(int type) {
  if (!TypeSortieValide(type)) return;
  Decremente(utilisateursGroupe_[GroupeDe(type)]);
  bool ondes[kOndes], rampes;
  OndesDe(type, ondes, rampes);
  for (int o = 0; o < kOndes; ++o)
    if (ondes[o]) Decremente(prises_[o]);
  if (rampes) Decremente(prisesRampes_);
  activation_.Rend();
}

float CLfo::SommeNiveau() const { return listes_[kEntreeLevel].SommeControleUnipolaire(); }

// W falls 2 units during 1 - w of the period and R rises 2 units during w. With w = 0.25 and f_ =
// 1 the slopes are 2.67 and 8 per second, and seuil_ is 1 - 0.5 / 0.75 = 0.333: the level W
// reaches from 1 in the time the rise takes.
void CLfo::CalculeDerives() {
  const double w = widthEffective_;
  penteDescente_ = 2.0 * f_ / (1.0 - w);
  penteMontee_ = 2.0 * f_ / w;
  seuil_ = 1.0 - 2.0 * w / (1.0 - w);  // the ramp's turn point, independent of the rate
  recalcul_ = false;
}

void CLfo::Traitement() {
  TraitementSaufLissage();
  LissageJusque(longueurTrame_);
}

void CLfo::TraitementSaufLissage() {
  const int n = longueurTrame_;
  LissageJusque(n);  // a frame left unfinished ends first
  if (!activation_.actif) {
    if (activation_.EffacementDu()) {
      sorties_.Efface(n);
      // Clearing overwrites the mix buffer; with the flag left up, a later frame could skip the
      // smoothing over zeros.
      mixPose_ = 0;
    }
    return;
  }
  const float dt = static_cast<float>(n) * invSampleRate_;

  // 1. Reset trigger.
  if (!listes_[kEntreeReset].EstVide() && listes_[kEntreeReset].SommeTrigg() > 0.4f) {
    p_ = 0.0f;
    W_ = 1.0;
    // R_ needs no reset of its own: with montee_ at 0 the falling branch copies W_ into it.
    montee_ = 0;
    niveauCarre_ = 1.0f;
    saut_ = 1;
  }
  // 2-3. Sums.
  const float porte = listes_[kEntreeGate].SommeTrigg();
  const float sommeRate = listes_[kEntreeRate].SommeControle();
  const float sommeWidth = listes_[kEntreeWidth].SommeControle();

  // 4. Level.
  if (listes_[kEntreeLevel].EstVide()) {
    Gin_ = 1.0f;
  } else {
    Gin_ = Gin_ - (Gin_ - SommeNiveau()) * cL_;
    if (Gin_ < 1e-10f) Gin_ = 0.0f;
  }

  // 5. Rate. A modulation sum that returns to 0 re-applies the base rate.
  float base = F_;
  // A positive ratio multiplies the beat rate and a negative one divides it: at 120 bpm, 1 gives 2
  // Hz and -4 gives 120 / 240 = 0.5 Hz. A ratio of 0 ends at the floor.
  if (synchro_) {
    base = ratio_ >= 0.0 ? static_cast<float>(tempo_ * ratio_ / 60.0)
                         : static_cast<float>(tempo_ / (60.0 * -ratio_));
    base = Plancher(base);
  }
  if (sommeRate != 0.0f) {
    // Twelve semitones double the rate. The cap of 50 applies to a modulated rate alone; the
    // branch below takes base as it is.
    f_ = std::min(kRateMaxModule, Plancher(base * std::pow(1.0594631f, sommeRate)));
    recalcul_ = true;
    rateModule_ = true;
  } else if (recalcul_ || rateModule_) {
    f_ = base;
    recalcul_ = true;
    rateModule_ = false;
  }

  // 6. Width.
  if (sommeWidth != 0.0f) {
    // With width 0.5 and a sum of 0.2, s4_ set gives 0.7 and s4_ clear gives 0.6. Modulation can
    // leave the range LfoWidth ensured, hence the second clamp.
    const float w = s4_ ? width_ + sommeWidth : width_ * (1.0f + sommeWidth);
    widthEffective_ = std::min(0.99f, std::max(0.01f, w));
    recalcul_ = true;
    widthModule_ = true;
  } else {
    widthEffective_ = width_;
    if (widthModule_) recalcul_ = true;
    widthModule_ = false;
  }
  if (recalcul_) CalculeDerives();

  const float gain = G_ * Gin_;
  float cible = 0.0f;  // the mix target

  // 7. Sine.
  if (OndeActive(kOndeSinus)) {
    // A cycle is 8192 table steps: 2 Hz over 44 samples at 44100 Hz advances 16.3 steps, or 32.7
    // when s2_ is 0.
    float increment = dt * 8192.0f * f_;
    if (s2_ == 0) increment *= 2.0f;
    p_ += increment;
    // Removes whole cycles, however many one step covers, and keeps the remainder: 8200 becomes 8.
    p_ -= 8192.0f * std::trunc(p_ / 8192.0f);
    if (!std::isfinite(p_)) p_ = 0.0f;  // an infinite rate must not leave the phase NaN
    const float brut = static_cast<float>(LecturePeriodique(*table_, p_));
    const float echelle = gain * brut;
    // An active wave enters the mix target whether it was selected or only taken as an output.
    cible += echelle;
    if (utilisateursGroupe_[kGroupeSinus]) {
      Remplit(Buffer(kSortieSinus), n, echelle);
      Remplit(Buffer(kSortieSinusBrut), n, brut);
    }
  }

  // 8. Ramp shared by triangle, saw/ramp, square and the random step.
  if (RampesActives()) {
    bool wrap = false;
    // W falls at the same slope in both phases and times the rise of R. With width 0.25 it goes
    // from 1 to -1, jumps up by 2, falls on to 0.333, then jumps up by 0.667.
    W_ -= penteDescente_ * dt;
    if (montee_) {
      R_ += penteMontee_ * dt;
      if (W_ < seuil_) {
        montee_ = 0;
        niveauCarre_ = 1.0f;
        W_ += 1.0 - seuil_;
      }
    } else {
      R_ = W_;
      if (W_ < -1.0) {
        montee_ = 1;
        niveauCarre_ = 0.0f;
        // Adding the span instead of assigning 1 carries the overshoot over, so the period does
        // not drift: -1.02 becomes 0.98.
        W_ += 2.0;
        wrap = true;
      }
    }
    // At fast rates and extreme widths one frame's step exceeds the ramp's span;
    // the triangle restarts its rise from -1 instead of from far below it.
    R_ = std::max(-1.0, std::min(1.0, R_));
    // 9. Saw/ramp: above width 0.5 the rising segment takes W under -1; the
    // output stays within -1..1 like every bipolar record.
    if (OndeActive(kOndeScie)) {
      const float brut = signeScie_ * static_cast<float>(std::max(-1.0, std::min(1.0, W_)));
      const float echelle = gain * brut;
      cible += echelle;
      if (utilisateursGroupe_[kGroupeScie]) {
        Remplit(Buffer(kSortieScie), n, echelle);
        Remplit(Buffer(kSortieScieBrute), n, brut);
      }
    }
    // 10. Square: +1 falling, -1 rising.
    if (OndeActive(kOndeCarre)) {
      const float brut = (niveauCarre_ - 0.5f) * 2.0f;
      const float echelle = gain * brut;
      cible += echelle;
      if (utilisateursGroupe_[kGroupeCarre]) {
        Remplit(Buffer(kSortieCarre), n, echelle);
        Remplit(Buffer(kSortieCarreBrut), n, brut);
      }
    }
    // 11. Random step, new at every wrap.
    if (OndeActive(kOndeBruit)) {
      x_ = 4.0 * kNoiseK * x_ * (1.0 - x_);
      // The map sends both 0 and 1 to 0 and would stay there, so the clamp keeps x_ strictly
      // between them.
      x_ = std::min(0.9999999999999999, std::max(1e-16, x_));
      if (wrap) {
        bruit_ = static_cast<float>(2.0 * x_ - 1.0);
        // The mix keeps the gain in force at the wrap until the next wrap, while the scaled output
        // follows the current gain.
        bruitEchelle_ = gain * bruit_;
      }
      cible += bruitEchelle_;
      if (utilisateursGroupe_[kGroupeBruit]) {
        Remplit(Buffer(kSortieBruit), n, bruit_ * gain);
        Remplit(Buffer(kSortieBruitBrut), n, bruit_);
      }
    }
    // 12. Triangle.
    if (OndeActive(kOndeTriangle)) {
      float echelle = gain * static_cast<float>(R_);
      // At gain 1 this moves the range -1..1 to -0.4..1.2.
      if (s1_ == 0) echelle = (echelle + 0.5f) * 0.8f;
      cible += echelle;
      if (utilisateursGroupe_[kGroupeTriangle]) Remplit(Buffer(kSortieTriangle), n, echelle);
    }
  }

  // 13. Mix, smoothed per sample (jumps while the gate holds or after a reset),
  // in LissageJusque.
  if (utilisateursGroupe_[kGroupeMix]) {
    if (std::fabs(lissage_) < 1e-37f) lissage_ = 0.0f;
    if (saut_) lissage_ = cible;
    cibleLissage_ = cible;
    // A settled smoother writes its value on every sample: when the buffer
    // already holds that value from the frame before, there is nothing to do.
    const bool pose = raccourcis_ && GlissementPose(lissage_, cible, cM_);
    uint32_t bits;
    std::memcpy(&bits, &lissage_, sizeof bits);
    // The match must be exact: a smoother that settled on another value since, for example after a
    // jump, has to be written out again.
    if (pose && mixPose_ && bits == bitsMixPose_) {
      lissageFait_ = n;
    } else {
      lissageFait_ = 0;
      lissageEnCours_ = 1;
      mixPose_ = pose ? 1 : 0;
      bitsMixPose_ = bits;
    }
  } else {
    mixPose_ = 0;
  }

  // 15. Gate: delay then fade-in.
  Porte(porte);
}

// The thresholds form a hysteresis: above 0.4 the gate opens, below 0.1 it closes, and in between
// it keeps its state. Opening drops both gains to 0; closing leaves them where they are until the
// next opening.
void CLfo::Porte(float g) {
  if (listes_[kEntreeGate].EstVide()) {
    compteur_ = 0;
    G_ = level_;
    G2_ = level2_;
    return;
  }
  bool pas = false;
  if (g > 0.4f) {
    saut_ = 1;
    if (!porteOuverte_) G_ = G2_ = 0.0f;
    porteOuverte_ = 1;
    pas = true;
  } else if (g < 0.1f) {
    saut_ = 0;
    porteOuverte_ = 0;
    compteur_ = 0;
  } else {
    saut_ = porteOuverte_;
    if (porteOuverte_)
      pas = true;
    else
      compteur_ = 0;
  }
  if (pas) {
    const int d = compteur_;
    // Stopping at the largest int keeps a long-held gate from overflowing the count and starting
    // the delay again.
    if (compteur_ < 0x7fffffff) ++compteur_;
    // With delaiTrames_ = 2 the counts 0 and 1 wait, and the third open frame begins the fade.
    if (d >= delaiTrames_) {
      G_ += (level_ - G_) * coefFade_;
      G2_ += (level2_ - G2_) * coefFade_;
      if (std::fabs(G_) < 1e-37f) G_ = 0.0f;
      if (std::fabs(G2_) < 1e-37f) G2_ = 0.0f;
    }
  }
}

}  // namespace tolv
