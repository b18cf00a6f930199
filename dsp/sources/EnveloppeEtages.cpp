// The envelope's per-sample stage machine.
#include <cmath>

#include "dsp/sources/Enveloppe.h"

namespace tolv {
namespace {

// Shape constants: the stages end this close to their level, and aim beyond it.
constexpr float kSeuil = 0.001f;
constexpr float kDepassementAttaque = 1.4f;
constexpr float kCibleDecay = 0.8f;
constexpr float kCibleSlope = 1.0f;
constexpr float kSousRelease = 0.2f;

inline double Nettoie(double v) { return std::fabs(v) < 1e-38 ? 0.0 : v; }
inline float DeuxPoles(int actif, float a) { return actif ? 0.75f * a : 1.0f; }

}  // namespace

void CEnveloppe::EtageAttaque(stEtage& e, bool avecFacteur) {
  float crete = P_;
  if (Multi() && avecFacteur) {
    facteurNiveau_ = CalculNiveauAttackMulti(indexMulti_);
    crete = P_ * facteurNiveau_;
  }
  e.cible = static_cast<double>(kDepassementAttaque) * crete;
  e.niveau = crete;
  const float c = cAttaqueEff_;
  e.a = attaque2_ ? c : 1.0f;
  e.b = attaque2_ ? 0.75f * c : c;
}

void CEnveloppe::EtageDecay(stEtage& e) const {
  e.cible = static_cast<double>(kCibleDecay) * niveauSustainEff_;
  e.niveau = niveauSustainEff_;
  e.a = cDecayEff_;
  e.b = DeuxPoles(decay2_, e.a);
}

// In a multi-trigger run the decay falls back to the rest level between attacks.
void CEnveloppe::EtageDecayMulti(stEtage& e) const {
  e.cible = static_cast<double>(R_ - kSousRelease);
  e.niveau = R_;
  e.a = cDecayEff_;
  e.b = DeuxPoles(decay2_, e.a);
}

void CEnveloppe::EtageSlope(stEtage& e) const {
  e.cible = static_cast<double>(kCibleSlope) * PSlope_;
  e.niveau = PSlope_;
  e.a = cSlopeEff_;
  e.b = DeuxPoles(decay2_, e.a);
}

void CEnveloppe::EtageRelease(stEtage& e, float coef) const {
  e.cible = static_cast<double>(R_ - kSousRelease);
  e.niveau = R_;
  e.a = coef;
  e.b = DeuxPoles(release2_, coef);
}

void CEnveloppe::PrepareTrame(stEtage& e) {
  switch (etat_) {
    case kAttaque:
      EtageAttaque(e, true);
      if (Multi() && G_ > static_cast<double>(e.niveau - kSeuil)) {
        // Already above this attack's peak: go straight to the next decay.
        etat_ = kDecay;
        EtageDecayMulti(e);
      }
      break;
    case kDecay:
      if (Multi())
        EtageDecayMulti(e);
      else
        EtageDecay(e);
      break;
    case kSlope:
      EtageSlope(e);
      break;
    case kSustain:
      e.cible = niveauSustainEff_;
      e.a = c2ms_;
      e.b = 1.0f;
      break;
    case kRelease:
    case kReleaseRapide:
      F_ = Nettoie(F_);
      G_ = Nettoie(G_);
      EtageRelease(e, etat_ == kRelease ? cReleaseEff_ : c10ms_);
      break;
    case kHold:
      e.cible = Crete();
      e.a = e.b = 1.0f;
      break;
    case kDelai:
      e.cible = G_;
      e.a = e.b = 1.0f;
      break;
    default:  // stopped, idle, pause
      F_ = Nettoie(F_);
      G_ = Nettoie(G_);
      e.cible = R_;
      e.a = e.b = 1.0f;
      break;
  }
  // With the second smoother bypassed both carry the same value.
  if (e.b == 1.0f) F_ = G_;
}

// At the peak of a multi-trigger attack (or the end of its hold or slope): the
// last trigger releases, the others fall back towards the rest level.
// Returns true when the run goes on with a decay, false when it releases.
bool CEnveloppe::FinCreteMulti(stEtage& e) {
  if (indexMulti_ >= nombreMulti_ - 1) {
    etat_ = kRelease;
    EtageRelease(e, cReleaseEff_);
    e.b = DeuxPoles(decay2_, e.a);  // the release curve proper starts with the next frame
    return false;
  }
  etat_ = kDecay;
  EtageDecayMulti(e);
  return true;
}

void CEnveloppe::Etapes(int n) {
  stEtage e;
  PrepareTrame(e);
  const double gDebut = G_;
  float* sortie = buffers_[0];
  double F = F_, G = G_;

  // A held sustain whose smoothers have settled (on the target, or as close as
  // the rounding lets them come): when one sample gives F and G back unchanged,
  // every sample of the frame does, and the stage cannot end within the frame.
  if (raccourcis_ && etat_ == kSustain && tenue_ && !freeRun_ && !loop_) {
    const double f1 = (e.cible - F_) * e.a + F_;
    if (Nettoie(f1) == F_ && Nettoie((f1 - G_) * e.b + G_) == G_) {
      Remplit(sortie, n, static_cast<float>(G_));
      ++tramesStables_;
      return;
    }
  }
  for (int i = 0; i < n; ++i) {
    const double f1 = (e.cible - F) * e.a + F;
    F = Nettoie(f1);
    G = Nettoie((f1 - G) * e.b + G);

    switch (etat_) {
      case kAttaque:
        if (G > static_cast<double>(e.niveau - kSeuil)) {
          const double crete = e.niveau;
          if (echHoldEffectif_ > 0) {
            etat_ = kHold;
            compteurHold_ = echHoldEffectif_;
            F = G = crete;
            e.cible = crete;
            e.a = e.b = 0.0f;
          } else if (niveauSlope_ != 1.0f) {
            etat_ = kSlope;
            EtageSlope(e);
            F = G = crete;
          } else if (Multi()) {
            if (FinCreteMulti(e))
              F = G = crete;
            else
              F = G;  // the release starts from the present value, not from F's overshoot
          } else {
            etat_ = kDecay;
            EtageDecay(e);
            F = G = crete;
          }
        }
        break;
      case kHold:
        if (compteurHold_-- <= 1) {
          compteurHold_ = 0;
          const double crete = Crete();
          if (niveauSlope_ != 1.0f) {
            etat_ = kSlope;
            EtageSlope(e);
            F = G = crete;
          } else if (Multi()) {
            // Leaving the hold counts as the peak, so a run with a hold still ends.
            FinCreteMulti(e);
            F = G = crete;
          } else {
            etat_ = kDecay;
            EtageDecay(e);
            F = G = crete;
          }
        }
        break;
      case kSlope:
        if (G < static_cast<double>(e.niveau + kSeuil)) {
          if (Multi()) {
            FinCreteMulti(e);
          } else {
            etat_ = kDecay;
            EtageDecay(e);
          }
        }
        break;
      case kDecay:
        if (G < static_cast<double>(e.niveau + kSeuil)) {
          if (Multi()) {
            ++indexMulti_;
            etat_ = kAttaque;
            EtageAttaque(e, true);
          } else {
            etat_ = kSustain;
            F = G = e.cible = niveauSustainEff_;
            e.a = c2ms_;
            e.b = 1.0f;
          }
        }
        break;
      case kSustain:
        if (freeRun_ || loop_ || !tenue_) {
          etat_ = kRelease;
          EtageRelease(e, cReleaseEff_);
        }
        break;
      case kRelease:
        if (G < static_cast<double>(e.niveau + kSeuil)) {
          if (freeRun_) {
            etat_ = kPause;
            compteurPause_ = echPauseEffectif_;
            e.cible = R_;
          } else if (loop_ && tenue_) {
            etat_ = kDelai;
            compteurDelai_ = echDelai_;
            e.cible = gDebut;
          } else {
            etat_ = kArrete;
          }
          F = G = R_;
          e.a = e.b = 0.0f;
        }
        break;
      case kPause:
        F = G = R_;
        if (!loop_) {
          etat_ = kArrete;
          compteurPause_ = 0;
        } else if (compteurPause_-- <= 0) {
          compteurPause_ = 0;
          if (!tenue_ || note_) {
            etat_ = kDelai;
            compteurDelai_ = echDelai_;
            e.cible = gDebut;
          } else {
            etat_ = kArrete;
          }
        }
        break;
      case kDelai:
        if (compteurDelai_-- <= 0) {
          compteurDelai_ = 0;
          etat_ = kAttaque;
          EtageAttaque(e, false);
        }
        break;
      case kReleaseRapide:
        if (G < static_cast<double>(e.niveau + kSeuil)) {
          etat_ = kArrete;
          compteurPause_ = 0;
          F = G = R_;
          e.a = e.b = 0.0f;
        }
        break;
      default:  // stopped or idle
        F = G = R_;
        e.a = e.b = 0.0f;
        note_ = tenue_ = 0;
        if (etat_ != kInactif) etat_ = kArrete;
        break;
    }
    sortie[i] = static_cast<float>(G);
  }
  F_ = Nettoie(F);
  G_ = Nettoie(G);
}

}  // namespace tolv
