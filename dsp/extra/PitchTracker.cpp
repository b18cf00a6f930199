/*
 * Estimates one frequency per frame and writes it, as a level relative to a reference, across the
 * output buffer. Traitement or TraitementBuffer fills analyse_, then Analyse filters it in place,
 * splits it into three bands around c_ and lets their levels and the centre band's period move c_.
 * The moved estimate retunes the bands for the next frame, so c_, the envelopes and the crossing
 * counters must persist between frames. Init has to run first: it allocates the buffers and raises
 * the flag without which processing and output requests return at once.
 */
#include "dsp/extra/PitchTracker.h"

#include <cmath>
#include <initializer_list>

namespace tolv {
namespace {
constexpr float kQuinteBas = 0.8908987f;      // two semitones below
constexpr float kDemiTonsParLog = 17.31234f;  // 1 / ln(1.059463094)
constexpr float kDoCentral = 261.62f;
}  // namespace

CCompteurInstances& CPitchTracker::Instances() {
  static CCompteurInstances compteur;
  return compteur;
}

CPitchTracker::CPitchTracker() {
  Instances().Incremente();
  audio_.Vide(&silence_.rec);
  porteEntree_.Vide(&silence_.rec);
}

CPitchTracker::~CPitchTracker() {
  Fin();
  Instances().Decremente();
}

int CPitchTracker::Init(float sampleRate, int longueurTrame) {
  n_ = longueurTrame > 0 ? longueurTrame : 1;
  fMin_ = 50.0f;
  fMax_ = 1000.0f;
  modePorte_ = porte_ = 1;
  c_ = 500.0f;
  fBas_ = kQuinteBas * c_;
  // Mirrors the lower band in hertz, not in semitones: 500 gives about 445.4 and 554.6. The
  // parabola in Analyse needs this equal spacing.
  fHaut_ = 2.0f * c_ - fBas_;
  signePositif_ = 1;
  positifs_ = negatifs_ = P_ = 0;
  Pmoyen_ = 0.01f;
  glisseMs_ = 1.0f;
  gain_ = gainCible_ = 1.0f;
  reference_ = 1.0f;
  snap_ = 0;
  derniereNote_ = 71;
  saut_ = 0;
  fSortie_ = c_;
  actif_ = 0;
  activation_.Reinitialise();
  for (stBande& b : bandes_) {
    b.L = 0.0f;
    b.compteur = 0;
    AlloueBuffer(b.buffer, n_);
  }
  fs_ = sampleRate;
  AlloueBuffer(tampon_, n_);
  AlloueBuffer(analyse_, n_);
  silence_.Init(n_);
  RemplitEchange(sortie_, tampon_, kRythmeTrame, kBipolaire);
  audio_.Vide(&silence_.rec);
  porteEntree_.Vide(&silence_.rec);

  auto prepare = [&](CFiltrage12dB& s, int kind, float f, float res) {
    s.Init(sampleRate, n_);
    s.SetTypeFiltre(kind);
    s.SetTableOn(1);
    s.SetCorrection(0);
    s.SetActif(1);
    s.SetParamFiltre(f, 0.0f, res);
  };
  // Both pre-filters sit at the lower tracking limit.
  prepare(preBas_, 8, fMin_, 0.707f);
  prepare(preHaut_, 5, fMin_, 0.707f);
  prepare(sections_[kBas], 18, fBas_, 2.0f);
  prepare(sections_[kCentre], 18, c_, 2.0f);
  prepare(sections_[kHaut], 18, fHaut_, 2.0f);
  // The flag goes up before ChgtFreq, which would otherwise return before handing the rate to the
  // filters.
  initialise_ = 1;
  ChgtFreq(sampleRate);
  return 0;
}

void CPitchTracker::ChgtFreq(float sampleRate) {
  fs_ = sampleRate;
  invFs_ = sampleRate > 0.0f ? 1.0f / sampleRate : 1.0f;
  parMs_ = 0.001f * sampleRate;
  // Analyse applies both coefficients once per frame, hence the frame length in the calls. A
  // change of rate must rebuild them.
  c10_ = CoefLissage(10.0, fs_, n_);
  kGlisse_ = CoefLissage(glisseMs_, fs_, n_);
  PlaceBandes(false);
  // The negated comparison also catches NaN. For such a rate, or a zero or negative one, the
  // filters keep the rate they had.
  if (!initialise_ || !(sampleRate > 0.0f)) return;
  preBas_.ChgtFreq(sampleRate);
  preHaut_.ChgtFreq(sampleRate);
  for (CFiltrage12dB& s : sections_) s.ChgtFreq(sampleRate);
}

void CPitchTracker::Fin() {
  initialise_ = 0;
  LibereBuffer(tampon_);
  LibereBuffer(analyse_);
  for (stBande& b : bandes_) LibereBuffer(b.buffer);
  silence_.Fin();
  // The record pointed at tampon_, which has just been released. Traitement reads a source with a
  // null buffer as silence.
  sortie_.buffer = nullptr;
  preBas_.Fin();
  preHaut_.Fin();
  for (CFiltrage12dB& s : sections_) s.Fin();
}

// Release coefficient and hold length of each band from its frequency; the hold
// lasts one period, or half of one when the rate is set.
void CPitchTracker::PlaceBandes(bool periodeEntiere) {
  const float f[3] = {fBas_, c_, fHaut_};
  for (int b = 0; b < 3; ++b) {
    // The time constant of the squared envelope is a tenth of the band's period: 500 Hz at 44100
    // gives 8.82 samples and k of about 0.107.
    bandes_[b].k = static_cast<float>(1.0 - std::exp(-f[b] / (0.1 * fs_)));
    const float periode = periodeEntiere ? fs_ / f[b] : fs_ / (2.0f * f[b]);
    bandes_[b].H = CompteBorne(periode);
  }
}

void CPitchTracker::SetAlgo(float fMin, float fMax, int modePorte) {
  // The limits bound the target in Analyse, not c_ itself, so an estimate outside new limits
  // glides in instead of jumping.
  fMin_ = fMin;
  fMax_ = fMax;
  modePorte_ = modePorte;
  preBas_.SetParamFiltre(fMin, 0.0f, 0.707f);
  preHaut_.SetParamFiltre(fMin, 0.0f, 0.707f);
}

void CPitchTracker::SetQualite(float glisseMs, float gain) {
  glisseMs_ = glisseMs == 0.0f ? 0.1f : glisseMs;
  kGlisse_ = CoefLissage(glisseMs_, fs_, n_);
  gainCible_ = gain;
}

void CPitchTracker::SetZero(float x, int octave, int snap) {
  float facteur = 1.0f;
  switch (octave) {
    case 0:
    case 1:
      facteur = 4.0f;
      break;
    case 2:
      facteur = 2.0f;
      break;
    case 4:
      facteur = 0.5f;
      break;
    case 5:
      facteur = 0.25f;
      break;
    case 6:
      facteur = 0.125f;
      break;
    case 7:
      facteur = 0.0625f;
      break;
    default:
      break;
  }
  // A higher reference lowers the output: octave 2 doubles it, which takes 12/48 = 0.25 off at
  // unit gain. Analyse takes the logarithm of a ratio to this value, so x must be above zero.
  reference_ = x * kDoCentral * facteur;
  snap_ = snap;
}

int CPitchTracker::ConnectionEntree(int id, stEchangeAudio* source, int cle, int opt1, int opt2) {
  if (!source) return 0;
  if (id == kEntreeAudio) return audio_.Connection(source, cle, opt1, opt2);
  if (id == kEntreePorte) return porteEntree_.Connection(source, cle, opt1, opt2);
  return 0;
}

void CPitchTracker::AmountConnectionEntree(int cle, int id, int, float amount) {
  if (id == kEntreeAudio) audio_.InitAmount(cle, amount);
  if (id == kEntreePorte) porteEntree_.InitAmount(cle, amount);
}

void CPitchTracker::DeconnectionEntree(int id, int cle) {
  if (id == kEntreeAudio) audio_.Deconnection(cle);
  if (id == kEntreePorte) porteEntree_.Deconnection(cle);
}

stEchangeAudio* CPitchTracker::GetStructureEchangeSortie() {
  if (!initialise_) return nullptr;
  // Each successful request needs one matching release, since Traitement works only while the
  // activation is held.
  activation_.Prend();
  return &sortie_;
}

void CPitchTracker::LibereStructureEchangeSortie() {
  if (!initialise_) return;
  activation_.Rend();
}

void CPitchTracker::Traitement(int tenue) {
  if (!initialise_) return;
  if (!(activation_.actif && actif_)) {
    if (activation_.EffacementDu()) {
      // The gain lands on its target and the envelopes restart from zero, but c_ is kept, so
      // tracking resumes from the last estimate.
      gain_ = gainCible_;
      Efface(tampon_, n_);
      for (stBande& b : bandes_) {
        b.L = 0.0f;
        b.compteur = 0;
      }
    }
    return;
  }
  porte_ = 1;
  if (!porteEntree_.EstVide() && modePorte_ != 0) {
    const float* g = porteEntree_.slot[0].source->buffer;
    // A gate source without a buffer leaves the gate open.
    for (int i = 0; g && i < n_; ++i)
      if (g[i] < 0.5f) porte_ = 0;
  }
  // A hold acts only through porte_: levels, period and output are still computed, and just the
  // move of c_ is skipped.
  if (tenue == 1) porte_ = 0;
  if (audio_.EstVide()) return;  // the output keeps its contents
  stEntree& e = audio_.slot[0];
  e.amountCourant = Plancher(e.amountCourant + (e.amountCible - e.amountCourant) * c10_, 1e-37f);
  const float* src = e.source->buffer;
  for (int i = 0; i < n_; ++i) analyse_[i] = src ? src[i] * e.amountCourant : 0.0f;
  Analyse();
}

// Bypasses the input lists, the gate, the hold and the actif_ switch; it needs only a held output.
// The second signal is optional and is added to the first.
void CPitchTracker::TraitementBuffer(const float* a, const float* b) {
  if (!initialise_ || !activation_.actif || !a) return;
  porte_ = 1;
  for (int i = 0; i < n_; ++i) analyse_[i] = b ? a[i] + b[i] : a[i];
  Analyse();
}

// Peak level of one band over the frame, on squared values: the envelope takes
// every new peak at once and, once a peak has been held for H samples, releases
// toward the signal. With the switch, the zero crossings of the band measure
// its period (whole periods in samples, counted from the first sample of each
// half-wave).
float CPitchTracker::AnalyseNiveau(const float* x, stBande& b, bool passagesParZero) {
  // The envelope stays squared through the loop, so one square root per frame is enough.
  double E = static_cast<double>(b.L) * b.L;
  int compteur = b.compteur;
  for (int i = 0; i < n_; ++i) {
    if (passagesParZero) {
      if (signePositif_) {
        if (x[i] >= 0.0f) {
          ++positifs_;
        } else {
          signePositif_ = 0;
          // A period closes on the first negative sample: 50 negative samples followed by 50
          // positive ones give 100. That sample already belongs to the next half-wave, so its
          // count starts at 1.
          P_ = negatifs_ + positifs_;
          negatifs_ = 1;
        }
      } else if (x[i] < 0.0f) {
        ++negatifs_;
      } else {
        signePositif_ = 1;
        positifs_ = 1;
      }
    }
    const double s = static_cast<double>(x[i]) * x[i];
    if (s > E) {
      E = s;
      compteur = 0;
    } else {
      // Testing before counting gives exactly H held samples: with H = 2 the counter reads 0, 1, 2
      // after a peak, and the third sample is the first to release.
      if (compteur >= b.H) E = Plancher(E + (s - E) * b.k, 1e-38);
      if (compteur < b.H) ++compteur;  // saturates: a long silence cannot overflow it
    }
  }
  b.compteur = compteur;
  b.L = static_cast<float>(std::sqrt(E));
  return b.L;
}

// Searches outward from the last note for two neighbouring table entries that enclose c_, then
// takes the nearer in hertz, the lower on a tie. For 450, between 440 and 466.16, the distances
// are 10 and 16.16, so 440 wins. If no pair encloses c_, the last note stays.
float CPitchTracker::Snap() {
  const int i0 = derniereNote_;
  for (int j = 0; j <= 126; ++j) {
    for (int m : {i0 + j, i0 - j}) {
      if (m < 2 || m > 125) continue;
      const float bas = sTableFreqNote[m - 1], haut = sTableFreqNote[m];
      if (bas < c_ && c_ < haut) {
        derniereNote_ = (c_ - bas) <= (haut - c_) ? m - 1 : m;
        return sTableFreqNote[derniereNote_];
      }
    }
  }
  return sTableFreqNote[derniereNote_];
}

void CPitchTracker::Analyse() {
  preBas_.Filtrage12dB(analyse_, analyse_, n_);
  preHaut_.Filtrage12dB(analyse_, analyse_, n_);
  for (int b = 0; b < 3; ++b) sections_[b].Filtrage12dB(analyse_, bandes_[b].buffer, n_);
  const float Lb = AnalyseNiveau(bandes_[kBas].buffer, bandes_[kBas], false);
  // Only one band may measure crossings, because the sign and the half-wave counters are single
  // members shared by all calls.
  const float Lc = AnalyseNiveau(bandes_[kCentre].buffer, bandes_[kCentre], true);
  const float Lh = AnalyseNiveau(bandes_[kHaut].buffer, bandes_[kHaut], false);

  saut_ = 0;
  const float S = Lb + Lc + Lh;
  // The bands must differ clearly before c_ moves: levels 0.3, 0.4, 0.3 give 0.2 and pass, while
  // 0.30, 0.33, 0.30 give about 0.065 and do not. Testing S first prevents a division by zero.
  if (S > 1e-8f && (std::fabs(Lb - Lc) + std::fabs(Lb - Lh) + std::fabs(Lh - Lc)) / S > 0.1f && porte_) {
    float f = c_;
    if (Lb > Lc && Lb > Lh) {
      // This reduces to Lb / (Lb + Lc), so the limit is a low band four times the centre one.
      // Levels 0.3 and 0.1 give 0.75, a step to the low band; 0.5 and 0.1 give 0.83, a jump.
      const float r = ((Lb - Lc) / (Lb + Lc) + 1.0f) * 0.5f;
      if (r < 0.8f) {
        f = fBas_;
      } else {
        f = 0.33f * c_;
        saut_ = 1;
      }
    } else if (Lc > Lb && Lc > Lh) {
      // Vertex of the parabola through the three levels. With 0.2, 0.5, 0.3 around 500, d is -1
      // and the target moves up by 5.5 Hz. While the centre is strongest, the shift stays within
      // half the band spacing.
      const float d = 2.0f * (Lb - 2.0f * Lc + Lh);
      if (d != 0.0f) f = c_ + (Lb - Lh) * (c_ - fBas_) / d;
    } else if (Lh > Lb && Lh > Lc) {
      const float r = ((Lh - Lc) / (Lc + Lh) + 1.0f) * 0.5f;
      if (r < 0.8f) {
        f = fHaut_;
      } else {
        f = 2.63f * c_;
        saut_ = 1;
      }
    }
    // Octave check against the measured period.
    if (P_ > 0) {
      Pmoyen_ += (static_cast<float>(P_) - Pmoyen_) * c10_;
      // Counts how many periods of f fit in the measured one. At 44100 with a mean period of 441
      // samples, f = 200 gives 2, an octave too high, and is replaced by 100.
      const float q = f * Pmoyen_ / fs_;
      if (f < 500.0f && q > 0.9f && q < 1.1f) f = fs_ / Pmoyen_;
      if (q > 1.9f && q < 2.1f) f = fs_ / Pmoyen_;
    }
    f = Encadre(f, fMin_, fMax_);
    c_ += (f - c_) * kGlisse_;
    fBas_ = kQuinteBas * c_;
    fHaut_ = 2.0f * c_ - fBas_;
    sections_[kCentre].SetParamFiltre(c_, 0.0f, 2.0f);
    sections_[kBas].SetParamFiltre(fBas_, 0.0f, 2.0f);
    sections_[kHaut].SetParamFiltre(fHaut_, 0.0f, 2.0f);
    PlaceBandes(true);
  }

  if (snap_) {
    // Snap runs even during a jump, so derniereNote_ keeps following c_ while the output itself
    // stays unsnapped.
    const float note = Snap();
    fSortie_ = saut_ ? c_ : note;
  } else {
    fSortie_ = c_;
  }
  gain_ += (gainCible_ - gain_) * c10_;
  const float valeur = gain_ * (std::log(fSortie_ / reference_) * kDemiTonsParLog) / 48.0f;
  Remplit(tampon_, n_, valeur);
}

}  // namespace tolv
