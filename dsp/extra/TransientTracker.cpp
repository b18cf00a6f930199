/*
 * Detects attacks by comparing two envelopes of the signal's magnitude and derives four outputs
 * from the result. The public processing calls copy their input into entreeTravail_ and hand over
 * to TraitementInterne, which writes the detection into output 2's buffer; the other outputs read
 * it there before output 2 replaces it with its own held version. Envelopes and smoothers persist
 * between blocks, and outputs without a reader are skipped. Init must come first, as it allocates
 * the buffers and enables processing.
 */
#include "dsp/extra/TransientTracker.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace tolv {

// A relative difference cannot exceed 1, so the last entry, 2.0, keeps the detection at zero in
// mode 1.
const float sTableProgThrehold[11] = {0.45f, 0.47f, 0.5f,  0.55f, 0.6f, 0.65f,
                                      0.66f, 0.67f, 0.68f, 0.7f,  2.0f};
const float sTableProgReleaseLent[11] = {3, 11, 20, 30, 40, 51, 67, 90, 120, 160, 210};
// Factor on the decibel gain read from sTableProgGainXl2; the middle entry leaves that gain
// unchanged.
const float sTableCoeffGainXl[11] = {1.1f,   1.08f,  1.06f,  1.04f, 1.02f, 1.0f,
                                     0.978f, 0.954f, 0.924f, 0.89f, 0.85f};
const float sTableProgGainXl2[11] = {35.1f,   25.05f,  20.001f, 16.51f, 14.003f, 12.105f,
                                     11.056f, 10.012f, 9.214f,  7.753f, 5.002f};
const float sTableProgGainNiv2[11] = {40.023f, 30.015f,  20.023f,  10.052f,  0.0f,    -6.012f,
                                      -8.585f, -10.064f, -11.019f, -12.516f, -15.017f};

CCompteurInstances& CTransientTracker::Instances() {
  static CCompteurInstances compteur;
  return compteur;
}

CTransientTracker::CTransientTracker() {
  Instances().Incremente();
  entree_.Vide(&silence_.rec);
}

CTransientTracker::~CTransientTracker() {
  Fin();
  Instances().Decremente();
}

int CTransientTracker::Init(float sampleRate, int longueurTrame) {
  n_ = longueurTrame > 0 ? longueurTrame : 1;
  tChuteRapide_ = 10.0f;
  tMonteeRapide_ = 5.0f;
  tChuteLente_ = 10.0f;
  tMonteeLente_ = 5.0f;
  F_ = L_ = 0.0;
  mode_ = 1;
  seuil_ = 0.0f;
  R_ = S_ = 1.0f;
  niveau_ = niveauCible_ = 1.0f;
  tenueMs_ = 10.0f;
  monteeImpulsionMs_ = 1.0f;
  releaseImpulsionMs_ = 10.0f;
  h_ = s_ = p_ = ds_ = 0.0f;
  monte_ = arme_ = 0;
  capture_ = 0.0f;
  demande_ = 0;
  actif_ = force_ = 0;
  activation_.Reinitialise();
  std::fill(std::begin(utilisateursSortie_), std::end(utilisateursSortie_), 0);
  // Must follow the times set above, since it derives the coefficients from them.
  ChgtFreq(sampleRate);
  sorties_.Init(n_, kRythmeEchantillon, kBipolaire);
  // Indices are output ids less one. The trigger has one value per frame, so its record departs
  // from the rhythm given to all four.
  sorties_.rec[0].rythme = kRythmeTrame;
  sorties_.rec[3].polarite = kUnipolaire;
  AlloueBuffer(entreeTravail_, n_);
  AlloueBuffer(lente_, n_);
  AlloueBuffer(rapide_, n_);
  silence_.Init(n_);
  entree_.Vide(&silence_.rec);
  initialise_ = 1;
  return 0;
}

void CTransientTracker::ChgtFreq(float sampleRate) {
  fs_ = sampleRate;
  invFs_ = sampleRate > 0.0f ? 1.0f / sampleRate : 1.0f;
  parMs_ = 0.001f * sampleRate;
  cNiveau_ = CoefLissage(10.0, fs_, n_);
  SetCoeffMesure(tChuteRapide_, tMonteeRapide_, tChuteLente_, tMonteeLente_);
  tenueMs_ = std::max(1.0f, tenueMs_);
  kTenue_ = Coef(tenueMs_);
  kRelease_ = Coef(releaseImpulsionMs_);
  kMontee_ = Coef(monteeImpulsionMs_);
  kTrigger_ = Coef(100.0f);
}

void CTransientTracker::Fin() {
  initialise_ = 0;
  sorties_.Fin();
  LibereBuffer(entreeTravail_);
  LibereBuffer(lente_);
  LibereBuffer(rapide_);
  silence_.Fin();
}

void CTransientTracker::SetCoeffMesure(float chuteRapide, float monteeRapide, float chuteLente,
                                       float monteeLente) {
  // The times are stored as well as converted, so that ChgtFreq can rebuild the coefficients at a
  // new rate.
  tChuteRapide_ = chuteRapide;
  tMonteeRapide_ = monteeRapide;
  tChuteLente_ = chuteLente;
  tMonteeLente_ = monteeLente;
  kChuteRapide_ = Coef(chuteRapide);
  kMonteeRapide_ = Coef(monteeRapide);
  kChuteLente_ = Coef(chuteLente);
  kMonteeLente_ = Coef(monteeLente);
}

void CTransientTracker::SetTransientTracker(int mode, float u, float w, float tenueMs, float level) {
  if (mode == 1) {
    mode_ = 1;
    seuil_ = LectureOnzePoints(sTableProgThrehold, w);
    // A fast rise time of 0 makes that envelope jump to each new peak while the slow one needs 3
    // ms. The gap this opens at an attack is what gets detected.
    SetCoeffMesure(5.0f, 0.0f, 30.0f, 3.0f);
  } else {
    mode_ = 0;
    const float X2 = LectureOnzePoints(sTableProgGainXl2, w);
    const float N2 = LectureOnzePoints(sTableProgGainNiv2, w);
    const float T = LectureOnzePoints(sTableProgReleaseLent, u);
    const float C = LectureOnzePoints(sTableCoeffGainXl, u);
    // With both knobs at 0.5, 12.105 dB gives R_ of about 4.03 and -6.012 dB gives S_ of about
    // 0.50. Detection then starts when the fast envelope is 4.03 times the slow one and is full at
    // 4.53 times.
    R_ = C * X2 > -100.0f ? std::pow(10.0f, C * X2 / 20.0f) : 0.0f;
    S_ = N2 > -100.0f ? std::pow(10.0f, N2 / 20.0f) : 0.0f;
    SetCoeffMesure(5.0f, 0.0f, T, 3.0f);
  }
  niveauCible_ = level;
  tenueMs_ = std::max(1.0f, tenueMs);
  kTenue_ = Coef(tenueMs_);
}

void CTransientTracker::SetTimeImpulse(float montee, float release) {
  monteeImpulsionMs_ = std::max(0.01f, montee);
  releaseImpulsionMs_ = std::max(1.0f, release);
  kMontee_ = Coef(monteeImpulsionMs_);
  kRelease_ = Coef(releaseImpulsionMs_);
  // SetTransientTracker sets the hold time too, so whichever of the two is called last decides it.
  tenueMs_ = releaseImpulsionMs_;
  kTenue_ = kRelease_;
}

void CTransientTracker::ReInitTrigg() {
  // The peak follower and its latch are left alone, so a peak that already fired does not fire
  // again because of this call.
  if (sorties_.buffer[0]) sorties_.buffer[0][0] = 0.0f;
}

float CTransientTracker::GetEnvelopeTracker() {
  // Files a request for the next block and returns the answer to an earlier one, so the first call
  // after Init gives 0.
  demande_ = 1;
  return capture_;
}

int CTransientTracker::ConnectionEntree(int id, stEchangeAudio* source, int cle, int opt1, int opt2) {
  if (id != kEntreeAudio || !source) return 0;
  return entree_.Connection(source, cle, opt1, opt2);
}

void CTransientTracker::AmountConnectionEntree(int cle, int id, int, float amount) {
  if (id == kEntreeAudio) entree_.InitAmount(cle, amount);
}

void CTransientTracker::DeconnectionEntree(int id, int cle) {
  if (id == kEntreeAudio) entree_.Deconnection(cle);
}

stEchangeAudio* CTransientTracker::GetStructureEchangeSortie(int id) {
  if (!initialise_) return nullptr;
  // Taken before the id is checked, and the release gives it back for a bad id too. Once
  // initialised, every request therefore needs its release, even one that returned null.
  activation_.Prend();
  if (!SortieValide(id)) return nullptr;
  ++utilisateursSortie_[id - 1];
  return &sorties_.rec[id - 1];
}

void CTransientTracker::LibereStructureEchangeSortie(int id) {
  if (!initialise_) return;
  if (SortieValide(id)) Decremente(utilisateursSortie_[id - 1]);
  activation_.Rend();
}

void CTransientTracker::TraitementInterne(int nombre) {
  if (!initialise_) return;
  const int n = BorneCompte(nombre);
  const float* x = entreeTravail_;

  // Fast and slow envelopes of |x|.
  double F = F_, L = L_;
  for (int i = 0; i < n; ++i) {
    const double a = std::fabs(x[i]);
    // Moves by a fraction of the distance, chosen by direction; a coefficient of 1 lands exactly
    // on the magnitude.
    F -= (F - a) * (F <= a ? kMonteeRapide_ : kChuteRapide_);
    rapide_[i] = static_cast<float>(F);
  }
  for (int i = 0; i < n; ++i) {
    const double a = std::fabs(x[i]);
    L -= (L - a) * (L <= a ? kMonteeLente_ : kChuteLente_);
    lente_[i] = static_cast<float>(L);
  }
  F_ = Plancher(F, 1e-38);
  L_ = Plancher(L, 1e-38);

  // Detection, written into output 2's buffer.
  float* D = sorties_.buffer[kSortieTenue - 1];
  for (int i = 0; i < n; ++i) {
    const float f = rapide_[i], l = lente_[i];
    float d = 0.0f;
    // Both formulas divide by an envelope, so near silence the detection stays 0.
    if (f > 1e-10f && l > 1e-10f) {
      // The factor 100 makes mode 1 almost a switch: it goes from 0 to 1 within 0.01 above the
      // threshold. With f = 0.5, l = 0.2 and a threshold of 0.55, the excess of 0.05 becomes 5 and
      // is limited to 1.
      if (mode_ == 1)
        d = Encadre((std::max((f - l) / f, 0.0f) - seuil_) * 100.0f, 0.0f, 1.0f);
      else if (S_ > 0.0f)
        d = Encadre((f - l * R_) / (l * S_), 0.0f, 1.0f);
    }
    D[i] = d;
  }

  niveau_ = Plancher(niveau_ + (niveauCible_ - niveau_) * cNiveau_, 1e-37f);

  // Smoothed detection for the display.
  float ds = ds_;
  for (int i = 0; i < n; ++i) {
    // A pending request takes the first detection that reaches the decaying display value; if none
    // does, the value at the end of the block answers it below.
    if (demande_ && D[i] >= ds) {
      capture_ = D[i];
      demande_ = 0;
    }
    if (ds > D[i])
      ds += (D[i] - ds) * kRelease_;
    else
      ds = D[i];
  }
  ds_ = ds;
  if (demande_) {
    capture_ = ds;
    demande_ = 0;
  }

  if (utilisateursSortie_[kSortieTrigger - 1] > 0) {
    float p = p_;
    bool declenche = false;
    for (int i = 0; i < n; ++i) {
      p = std::max(p, D[i]);
      p -= p * kTrigger_;
      // arme_ stays 1 from a firing until p drops below 0.1, so ripple between the two limits
      // cannot trigger twice.
      if (p > 0.8f && !arme_) {
        arme_ = 1;
        declenche = true;
      }
      if (p < 0.1f) arme_ = 0;
    }
    p_ = p;
    sorties_.buffer[kSortieTrigger - 1][0] = declenche ? 1.0f : 0.0f;
  }
  if (utilisateursSortie_[kSortieImpulsion - 1] > 0) {
    float* o = sorties_.buffer[kSortieImpulsion - 1];
    float s = s_;
    for (int i = 0; i < n; ++i) {
      if (D[i] > 0.25f) monte_ = 1;
      if (monte_) {
        // Aiming at 1.2 lets s pass 0.99 after about 1.74 time constants; an aim of 1 would slow
        // down just before it. While D stays above 0.25 the rise is set again at each sample, so s
        // goes on toward 1.2.
        s += (1.2f - s) * kMontee_;
        if (s > 0.99f) monte_ = 0;
      } else {
        s -= s * kRelease_;
      }
      o[i] = s * niveau_;
    }
    s_ = Plancher(s, 1e-37f);
  }
  if (utilisateursSortie_[kSortieSignal - 1] > 0) {
    float* o = sorties_.buffer[kSortieSignal - 1];
    float h = h_;
    for (int i = 0; i < n; ++i) {
      h = D[i] >= h ? D[i] : h + (D[i] - h) * kTenue_;
      o[i] = h * x[i] * niveau_;
    }
    h_ = Plancher(h, 1e-37f);
  }
  // Must stay the last block: it overwrites D, and the outputs above need the raw detection.
  if (utilisateursSortie_[kSortieTenue - 1] > 0) {
    float h = h_;
    for (int i = 0; i < n; ++i) {
      h = D[i] >= h ? D[i] : h + (D[i] - h) * kTenue_;
      D[i] = h * niveau_;
    }
    h_ = Plancher(h, 1e-37f);
  }
}

void CTransientTracker::Traitement() {
  if (!initialise_) return;
  if (actif_ && Alimente() && !entree_.EstVide()) {
    stEntree& e = entree_.slot[0];
    e.amountCourant = Plancher(e.amountCourant + (e.amountCible - e.amountCourant) * cNiveau_, 1e-37f);
    const float* src = e.source ? e.source->buffer : nullptr;
    for (int i = 0; i < n_; ++i) entreeTravail_[i] = src ? src[i] * e.amountCourant : 0.0f;
    TraitementInterne(n_);
  } else if (activation_.EffacementDu()) {
    // Skips the level glide when processing resumes.
    niveau_ = niveauCible_;
    for (int k = 1; k < kSorties; ++k) Efface(sorties_.buffer[k], n_);
    sorties_.buffer[0][0] = 0.0f;
  }
}

void CTransientTracker::TraitementBuffer(const float* a, const float* b) {
  // Unlike the sample-size variants, this ignores actif_, and it needs both pointers. The two
  // signals are added without halving.
  if (!initialise_ || !Alimente() || !a || !b) return;
  for (int i = 0; i < n_; ++i) entreeTravail_[i] = a[i] + b[i];
  TraitementInterne(n_);
}

void CTransientTracker::TraitementMonoSampleSize(const float* entree, int nombre) {
  if (!initialise_ || !actif_ || !Alimente() || !entree) return;
  // The work buffers hold n_ samples, so a longer block is cut there and the rest is not analysed.
  const int n = BorneCompte(nombre);
  for (int i = 0; i < n; ++i) entreeTravail_[i] = entree[i];
  TraitementInterne(n);
}

void CTransientTracker::TraitementStereoSampleSize(const float* gauche, const float* droite, int nombre) {
  if (!initialise_ || !actif_ || !Alimente() || !gauche) return;
  const int n = BorneCompte(nombre);
  // Averaging keeps the level of a mono source: 0.8 and 0.4 give 0.6. Without a right channel the
  // left is used at full level.
  for (int i = 0; i < n; ++i) entreeTravail_[i] = droite ? (gauche[i] + droite[i]) * 0.5f : gauche[i];
  TraitementInterne(n);
}

}  // namespace tolv
