// The limited pass: the parameters whose effect spans several layers or both
// keyboards (balance of the two layer groups, stereo spread, the chorus
// buttons, the keyboard layout with its voice assignment, the hold pedals).
// Several cases rewrite program values first (levels, balances, keyboard modes,
// chorus settings) so that the stored program shows what the engine plays.
//
// The layers form two groups of four: 0..3 (the "Select Lower" group) and 4..7.
#include "core/SyntheVorn.h"
#include "core/parameters/Courbes.h"
#include "core/programming/ProgrammationInterne.h"
#include "engine/AlgoSyntheVorn.h"

namespace tolv {

using namespace prog;

void CSyntheVorn::ProgLibrairieParametreLimited(int index) {
  if (moteur_ == nullptr) return;
  switch (index) {
    case 37:
      ProgBalance();
      break;
    case 38:
      ProgSpread();
      break;
    case 110:
    case 111:
    case 112:
    case 113:
      ProgChorus();
      break;
    case 254: {
      const ParamProgramme_2_0& p = ProgrammeCourant();
      moteur_->SetFootSwitch(On(LitClavier(p.claviers[0], kClavierHold)), -1, 0);
      moteur_->SetFootSwitch(On(LitClavier(p.claviers[1], kClavierHold)), -1, 1);
      break;
    }
    default:
      if (IndexDisposition(index) && Verrou(kVerrouDispositionClavier)) ProgDispositionClavier();
      break;
  }
}

// LOWER/UPPER balance b: an editor edit rewrites the levels (2 (1 - b) for
// layers 0..3, 2 b for 4..7); the level curve plays anything from 1 up at full
// level, so the balance only ever lowers one group. Not while a group plays solo.
void CSyntheVorn::ProgBalance() {
  ParamProgramme_2_0& p = ProgrammeCourant();
  if (!(LitFlottant(p, kPosSolo) < 0.5f)) return;
  const float b = LitFlottant(p, kPosBalanceGroupes);
  for (int i = 0; i < kNbrLayers; ++i) {
    float& niveau = p.layers[i].valeurs[kLayerNiveau];
    if (origineGUI_) niveau = i < 4 ? 2.0f * (1.0f - b) : 2.0f * b;
    const float volume = ParamVersNiv10(niveau, nullptr);
    moteur_->SetVolumeLayer(i, volume);
    moteur_->SetVolumeLayer(i + 8, volume);
  }
}

// Stereo spread w: the layers are panned to 0.5 -/+ w / 2 (rewriting their
// balance floats), by group in the split and double layouts, alternating in the
// single one; no spread centres every voice and leaves the balances alone.
void CSyntheVorn::ProgSpread() {
  ParamProgramme_2_0& p = ProgrammeCourant();
  const float w = LitFlottant(p, kPosSpread);
  if (!(w > 0.0f)) {
    for (int L = 0; L < kNbrLayers; ++L)
      for (int v : {L, L + 8}) moteur_->SetPanSynthese(1, 0.5f, v);
    return;
  }
  const float bas = 0.5f - w / 2.0f, haut = 0.5f + w / 2.0f;
  static constexpr bool kHautSimple[kNbrLayers] = {false, true, true, false, true, false, true, false};
  const bool parGroupe = LitFlottant(p, kPosSplit) >= 0.5f || LitFlottant(p, kPosDouble) >= 0.5f;
  for (int L = 0; L < kNbrLayers; ++L) {
    const bool droite = parGroupe ? L >= 4 : kHautSimple[L];
    const float position = droite ? haut : bas;
    p.layers[L].valeurs[kLayerEquilibre] = position;
    for (int v : {L, L + 8}) moteur_->SetPanSynthese(1, position, v);
  }
}

// The chorus buttons: each sets the chorus's speed and type and the others'
// fixed values; with no button on the stored type picks the algorithm.
void CSyntheVorn::ProgChorus() {
  ParamProgramme_2_0& p = ProgrammeCourant();
  EcritFlottant(p, kPosChorusDryWet, 0.5f);
  EcritFlottant(p, kPosChorusStereo, 1.0f);
  EcritFlottant(p, kPosChorusAlgo, 0.5f);
  EcritFlottant(p, kPosChorusAmount, 0.5f);
  float f = LitFlottant(p, kPosChorusType);
  for (int bouton = 0; bouton < 3; ++bouton) {
    if (!(LitFlottant(p, kPosChorus1 + bouton) > 0.5f)) continue;
    f = 0.5f * static_cast<float>(bouton);
    EcritFlottant(p, kPosChorusVitesse, 0.39166668f);
    EcritFlottant(p, kPosChorusType, f);
    break;
  }
  const double fd = f;
  const int algorithme = fd < 1.0 / 3.0 ? 3 : (fd < 2.0 / 3.0 ? 4 : 5);
  float vitesse = LitFlottant(p, kPosChorusVitesse);
  const float hz = ParamVersFreqLfo(&vitesse, 0, nullptr);
  EcritFlottant(p, kPosChorusVitesse, vitesse);
  moteur_->SetChorus(hz, 10.0f, LitFlottant(p, kPosChorusAmount), LitFlottant(p, kPosChorusDryWet),
                     LitFlottant(p, kPosChorusStereo), algorithme, 2, On(LitFlottant(p, kPosChorusOn)));
}

// The keyboard layout: both keyboards polyphonic, the voice counts to voice
// flags, the flags to voice owners, then the key ranges of the single, double
// or split layout, and the stereo spread.
void CSyntheVorn::ProgDispositionClavier() {
  ParamProgramme_2_0& p = ProgrammeCourant();
  Clavier_2_0* k = p.claviers;
  if (LitClavier(k[0], kClavierMode) != 1.0f || LitClavier(k[0], kClavierUnisson) != 0.0f) {
    moteur_->SelectModeJeux(0, 0, 1);
    moteur_->SelectModeJeux(0, 1, 1);
  }
  for (int c = 0; c < kNbrClaviers; ++c) {
    EcritClavier(k[c], kClavierMode, 1.0f);
    EcritClavier(k[c], kClavierUnisson, 0.0f);
  }
  AffecteVoies(&p, 0, Entier(LitFlottant(p, kPosNbrVoixLower), -1, 9));
  AffecteVoies(&p, 1, Entier(LitFlottant(p, kPosNbrVoixUpper), -2, 8) + 1);

  // A voice flagged on both keyboards stays with the one it had (LOWER when it had none).
  for (int v = 0; v < kNbrVoix; ++v) {
    ActivationVoie(v, 1);
    int& a = proprietaireVoix_[v];
    if (LitClavier(k[0], kClavierVoix + v) == 1.0f) {
      if (a == kLibre) {
        a = kLower;
        SetAffectSEM(0, v, 1);
      }
    } else {
      if (a == kLower) a = kLibre;
      SetAffectSEM(0, v, 0);
    }
    if (LitClavier(k[1], kClavierVoix + v) != 0.0f) {
      if (a == kLibre) {
        a = kUpper;
        SetAffectSEM(1, v, 1);
      }
    } else {
      if (a == kUpper) a = kLibre;
      SetAffectSEM(1, v, 0);
    }
  }

  const double split = LitFlottant(p, kPosSplit), dbl = LitFlottant(p, kPosDouble);
  const int kb = clavierCourant_ ? 1 : 0, autre = 1 - kb;
  if (split < 0.4 && dbl < 0.4) {
    // Single: the current keyboard plays every key, the other only key 1.
    lien_ = 0;
    EcritFlottant(p, kPosModeLien, 0.0f);
    moteur_->SetProgClavier(kb, CanalClavier(k[kb]), 1, 127);
    moteur_->SetProgClavier(autre, CanalClavier(k[autre]), 1, 1);
    for (int v = 0; v < kNbrVoix; ++v)
      if (LitClavier(k[autre], kClavierVoix + v) == 1.0f) moteur_->StopEnveloppes(v);
  } else if (split < 0.4 && dbl > 0.6) {
    // Double: both keyboards play every key; the levels follow the solo group or the balance.
    float niveauBas, niveauHaut;
    if (LitFlottant(p, kPosSolo) > 0.5f) {
      const bool lower = LitFlottant(p, kPosSelectLowerFlottant) > 0.5f;
      niveauBas = lower ? 2.0f : 0.0f;
      niveauHaut = lower ? 0.0f : 2.0f;
    } else {
      const float b = LitFlottant(p, kPosBalanceGroupes);
      niveauBas = 2.0f * (1.0f - b);
      niveauHaut = 2.0f * b;
    }
    for (int i = 0; i < kNbrLayers; ++i) {
      float& niveau = p.layers[i].valeurs[kLayerNiveau];
      niveau = i < 4 ? niveauBas : niveauHaut;
      const float volume = ParamVersNiv10(niveau, nullptr);
      moteur_->SetVolumeLayer(i, volume);
      moteur_->SetVolumeLayer(i + 8, volume);
    }
    moteur_->SetProgClavier(0, CanalClavier(k[0]), 1, 127);
    moteur_->SetProgClavier(1, CanalClavier(k[1]), 1, 127);
  } else if (split > 0.6) {
    // Split: each keyboard keeps its own key range.
    setParameter(115, getParameter(115));
    for (int c = 0; c < kNbrClaviers; ++c)
      moteur_->SetProgClavier(c, CanalClavier(k[c]), Entier(LitClavier(k[c], kClavierNoteBasse), 0, 127),
                              Entier(LitClavier(k[c], kClavierNoteHaute), 0, 127));
    for (int v = 0; v < kNbrVoix; ++v) {
      if (LitClavier(k[0], kClavierVoix + v) == 1.0f) moteur_->StopEnveloppes(v);
      if (LitClavier(k[1], kClavierVoix + v) == 1.0f) moteur_->StopEnveloppes(v);
    }
  }
  ProgSpread();
}

}  // namespace tolv
