// The parameter store, the read-back and the common entry of the core.
#include <cmath>

#include "core/SyntheVorn.h"
#include "core/parameters/FormatC.h"
#include "core/parameters/ParametresIndex.h"
#include "presets/GroupesPreset.h"

namespace tolv {

namespace {

// Indices 326..330: the routes of the reverb, delay, chorus, EQ and phaser.
constexpr int kPosRoutes[5] = {kPosRoutesEffets + 4, kPosRoutesEffets + 1, kPosRoutesEffets,
                               kPosRoutesEffets + 3, kPosRoutesEffets + 2};

// (kind, level) of the library sort fields 237..242 and (kind, field) of the browser filters.
constexpr int kTriGenre[6] = {1, 1, 24, 24, 41, 41};
constexpr int kTriNiveau[6] = {7, 8, 7, 8, 7, 8};
// Indexed by PositionFiltre, so 426, 439 and 445, each the third filter of its kind, all give
// field 5.
constexpr int kChampsFiltre[6] = {0, 1, 5, 6, 4, 2};
// One map number for each of the three rows of MIDI settings: (index - 504) / 4 turns 504, 508 and
// 512 into rows 0, 1 and 2, hence maps -1, 0 and 7.
constexpr int kCartesMidi[3] = {-1, 0, 7};

// Meant only for indices that EstFiltre accepts: 430..436 belong to no filter but would still get
// a kind here. Callers test EstFiltre first.
int GenreFiltre(int index) { return index <= 429 ? 1 : (index <= 442 ? 24 : 41); }
int PositionFiltre(int index) {
  return index <= 429 ? index - 424 : (index <= 442 ? index - 437 : index - 443);
}
bool EstFiltre(int index) {
  return (index >= 424 && index <= 429) || (index >= 437 && index <= 442) || (index >= 443 && index <= 448);
}

float Borne(float v, float bas, float haut) {
  if (!(v > bas)) return bas;  // NaN takes the low bound
  return v > haut ? haut : v;
}

// A setting kept twice: as stored in the zone and as the switch the code reads.
void Reglage(float& stocke, int& actif, float v) {
  stocke = v;
  actif = v >= 0.5f;
}

// The program's text in a browser filter field.
const char* TexteTag(const InfoPreset& info, int champ) {
  const char* t = ChampInfo(info, champ);
  return t ? t : "";
}

}  // namespace

// Fills choisis with the layers an absolute store writes. The user's selection comes first, then
// 52..100 widen it to every layer while layers are edited together, and a forced keyboard group
// replaces both.
void CSyntheVorn::ChoisitLayers(int index, int choisis[kNbrLayers]) const {
  bool relatif = tousLayers_ || editionExterne_ || lien_;
  for (int k = 0; k < kNbrLayers; ++k) choisis[k] = selectionLayers_[k] != 0;
  if (index >= 52 && index <= 100 && relatif)
    for (int k = 0; k < kNbrLayers; ++k) choisis[k] = 1;
  // A MIDI controller map bound to a keyboard group writes that group's four layers.
  if (groupeClavierForce_ >= 0 && groupeClavierForce_ <= 7) {
    // A forced value of 5 gives premier = 4, hence layers 4..7 whatever is selected.
    int premier = groupeClavierForce_ < 4 ? 0 : 4;
    for (int k = 0; k < kNbrLayers; ++k) choisis[k] = (k >= premier && k < premier + 4);
  }
}

// Stores a layer value in one of two ways. A relative store shifts every layer, selected or not:
// with the current layer at 0.5 and another at 0.25, a new value of 0.75 moves the other to 0.5.
// Any other store writes v itself into the layers from ChoisitLayers.
void CSyntheVorn::StockeLayer(int index, int position, float v, bool groupeRelatif) {
  ParamProgramme_2_0& p = ProgrammeCourant();
  bool relatif = tousLayers_ || editionExterne_ || lien_;
  if (groupeRelatif && relatif) {
    // Shift every layer by the same amount so they keep their differences.
    float d = v - p.layers[layerCourant_].valeurs[position];
    for (int k = 0; k < kNbrLayers; ++k) p.layers[k].valeurs[position] += d;
    p.layers[layerCourant_].valeurs[position] = v;  // exactly v, whatever the rounding of the shift
    return;
  }
  int choisis[kNbrLayers];
  ChoisitLayers(index, choisis);
  for (int k = 0; k < kNbrLayers; ++k)
    if (choisis[k]) p.layers[k].valeurs[position] = v;
}

// StockeSpecial is asked first and the place table is used only when it declines. The read-only
// kinds reach the default case, so storing to them changes nothing.
void CSyntheVorn::MemorisationParametre(int index, float v) {
  if (index < 0 || index >= kNbrIndexParametres) return;
  if (StockeSpecial(index, v)) return;
  const PlaceParametre& place = PlaceDe(index);
  ParamProgramme_2_0& p = ProgrammeCourant();
  switch (place.genre) {
    case GenreParametre::LayerRelatif:
      StockeLayer(index, place.position, v, true);
      break;
    case GenreParametre::LayerSelection:
      StockeLayer(index, place.position, v, false);
      break;
    case GenreParametre::Clavier:
      EcritClavier(p.claviers[clavierCourant_], place.position, v);
      break;
    case GenreParametre::Programme:
    case GenreParametre::ProgrammeEcriture:
      EcritFlottant(p, place.position, v);
      break;
    case GenreParametre::Zone:
      EcritFlottantZone(*zone_, place.position, v);
      break;
    default:
      break;
  }
}

// Returns true when the index is fully dealt with, even if nothing was stored, so the generic
// store does not run after it. A case that returns false, or a new index without a case, goes to
// the place table. Some cases call setParameter again, so this method can be entered while it is
// already running.
bool CSyntheVorn::StockeSpecial(int index, float v) {
  ParamProgramme_2_0& p = ProgrammeCourant();
  const bool gui = origineGUI_ != 0;
  switch (index) {
    case 29:
    case 30: {
      StockeLayer(index, PlaceDe(index).position, v, true);
      // The first two slots have a fixed routing: velocity to amplifier / to filter.
      int source = index == 29 ? 149 : 152;
      float destination = index == 29 ? 39.0f : 10.0f;
      // The routing goes into every layer, whichever layers received the amount above.
      for (int k = 0; k < kNbrLayers; ++k) {
        p.layers[k].valeurs[source] = 7.0f;
        p.layers[k].valeurs[source + 1] = destination;
      }
      return true;
    }
    case 34:
      EcritFlottant(p, kPosPitchBend, v);
      // Only an external edit carries the bend over to the joystick's vertical axis.
      if (editionExterne_) EcritFlottant(p, kPosJoystickV, v);
      return true;
    case 35: {
      EcritFlottant(p, kPosMolette, v);
      bool gauche = LitFlottant(p, kPosWheelJoystick1) > 0.5f;
      bool droite = LitFlottant(p, kPosWheelJoystick2) > 0.5f;
      // The wheel drives the joystick's horizontal axis. With both switches on it covers the full
      // range; with the first alone v = 0..1 gives 0.5 down to 0, with the second alone 0.5 up to
      // 1, so a wheel at rest leaves the axis centred. It goes through setParameter so that index
      // 45 gets its own engine update and mark.
      if (gauche && droite)
        setParameter(45, v);
      else if (gauche)
        setParameter(45, (1.0f - v) / 2.0f);
      else if (droite)
        setParameter(45, 0.5f + v / 2.0f);
      return true;
    }
    case 44:
    case 45:
      // The right-button latch brings the axis back to the centre, whatever v is.
      EcritFlottant(p, index == 44 ? kPosJoystickV : kPosJoystickH, latchDroit_ ? 0.5f : v);
      return true;
    case 56:
    case 66:
    case 60:
    case 70: {
      // Pulse and cross pulse-width of an oscillator: switching one on or off from the
      // editor keeps the pair consistent in every layer written.
      int position = PlaceDe(index).position;
      StockeLayer(index, position, v, false);
      int autre = -1;
      float valeur = 0.0f;
      // The partner switch lies four floats away. Switching 56 or 66 off also clears the partner,
      // and switching 60 or 70 on also sets it, so the second switch of a pair is not left on with
      // the first one off.
      if ((index == 56 || index == 66) && v < 0.5f && gui) autre = position + 4, valeur = 0.0f;
      if ((index == 60 || index == 70) && v > 0.5f && gui) autre = position - 4, valeur = 1.0f;
      if (autre >= 0) {
        int choisis[kNbrLayers];
        ChoisitLayers(index, choisis);
        for (int k = 0; k < kNbrLayers; ++k)
          if (choisis[k]) p.layers[k].valeurs[autre] = valeur;
      }
      return true;
    }
    case 73:
    case 74:
    case 75:
    case 76:
    case 77: {
      // A filter type cannot be switched off, only replaced by another one; an off value is
      // accepted and dropped.
      if (v < 0.5f) return true;
      int propre = kLayerFiltreType + (index - 73);
      // The other types are cleared for an edit from the editor or when no editor exists. With an
      // editor open, a value from elsewhere sets its own type only.
      bool exclusif = gui || gui_ == nullptr;
      int choisis[kNbrLayers];
      ChoisitLayers(index, choisis);
      for (int k = 0; k < kNbrLayers; ++k) {
        if (!choisis[k]) continue;
        p.layers[k].valeurs[propre] = v;
        if (exclusif)
          for (int j = kLayerFiltreType; j < kLayerFiltreType + 5; ++j)
            if (j != propre) p.layers[k].valeurs[j] = 0.0f;
      }
      return true;
    }
    case 79:
    case 80: {
      int position = PlaceDe(index).position;
      StockeLayer(index, position, v, false);
      if (gui) {
        // The two switches are neighbours and complementary: from the editor, storing 1 in one
        // puts 0 in the other.
        int autre = index == 79 ? position + 1 : position - 1;
        int choisis[kNbrLayers];
        ChoisitLayers(index, choisis);
        for (int k = 0; k < kNbrLayers; ++k)
          if (choisis[k]) p.layers[k].valeurs[autre] = 1.0f - v;
      }
      demandeRafraichissement_ = 1;
      return true;
    }
    case 93:
    case 344:
    case 356:
    case 363:
      StockeLayer(index, PlaceDe(index).position, v, false);
      demandeRafraichissement_ = 1;
      return true;
    case 102:
    case 103:
    case 104:
    case 105: {
      int k = index - 102;
      if (sequenceurEcriture_) {
        // v carries two facts by quarters, as LitSpecial writes them: the second and fourth
        // quarters mean selected. In write mode at most one track is selected, and
        // pisteSelectionnee_ counts from 1, with -1 for none.
        if (v < 0.25f || (v >= 0.5f && v < 0.75f)) {
          for (int& s : selectSequenceur_) s = 0;
          pisteSelectionnee_ = -1;
        } else {
          for (int t = 0; t < kNbrPistesSequenceur; ++t) selectSequenceur_[t] = (t == k);
          pisteSelectionnee_ = k + 1;
        }
        editionSequenceur_ =
            pisteSelectionnee_ > 0 ? pisteSelectionnee_ : 0;  // the editor's track selectors follow
      } else {
        selectSequenceur_[k] = 0;
        pisteSelectionnee_ = -1;
        // Only the side of 0.25 matters when LitSpecial reads this back: 0.125 is off, while 0.625
        // and 0.675 are both on.
        float groupe = v < 0.25f ? 0.125f : (v < 0.5f ? 0.625f : (v < 0.75f ? 0.125f : 0.675f));
        EcritFlottant(p, kPosSequencerVoiceSelect + k, groupe);
      }
      return true;
    }
    case 111:
    case 112:
    case 113: {
      int propre = kPosChorus1 + (index - 111);
      // Acts only when the editor switches on a chorus that was off: that one becomes 1 and the
      // other two 0. Any other value leaves the three as they are.
      if (v > 0.6f && LitFlottant(p, propre) < 0.5f && gui)
        for (int j = kPosChorus1; j < kPosChorus1 + 3; ++j) EcritFlottant(p, j, j == propre ? 1.0f : 0.0f);
      return true;
    }
    case 118:
      EcritFlottant(p, kPosSplit, v);
      if (v > 0.5f) {
        EcritFlottant(p, kPosDouble, 0.0f);
        EcritFlottant(p, kPosSolo, 0.0f);
      }
      return true;
    case 119:
      EcritFlottant(p, kPosDouble, v);
      if (v > 0.5f && gui)
        EcritFlottant(p, kPosSplit, 0.0f);
      else
        EcritFlottant(p, kPosSolo, 0.0f);
      return true;
    case 120: {
      // The split point has 50 positions. v = 0.5 gives n = 25, which makes UPPER start at key 61
      // and LOWER end at key 60, so the two ranges meet without overlapping. The value stored is
      // the rounded 25 / 49, not v.
      int n = EntierSature(49.0f * v + 0.5f);
      n = n < 0 ? 0 : (n > 49 ? 49 : n);
      EcritFlottant(p, kPosModeSplitPoint, static_cast<float>(n) / 49.0f);
      EcritClavier(p.claviers[1], kClavierNoteBasse, static_cast<float>(36 + n));
      EcritClavier(p.claviers[1], kClavierNoteHaute, 127.0f);
      EcritClavier(p.claviers[0], kClavierNoteBasse, 1.0f);
      EcritClavier(p.claviers[0], kClavierNoteHaute, static_cast<float>(35 + n));
      return true;
    }
    case 126:
    case 127: {
      int pas = index - 126;
      zone_->valeursPerformance[3 + pas] = v;
      // Reacts to the rise through 0.5 only: while the value stays high the flag remains set and
      // no new request is made, and a value below 0.5 allows the next one. The request itself is
      // made only for the editor.
      if (pasPresetArme_[pas]) {
        if (v < 0.5f) pasPresetArme_[pas] = 0;
      } else if (v >= 0.5f) {
        pasPresetArme_[pas] = 1;
        if (gui) pasPresetDemande_[pas] = 1;
      }
      return true;
    }
    case 149:
    case 150:
      SelectionClavier(index, v);
      return true;
    case 164:
      // Ignores v and takes the step count again from the program, so nbrPas_ agrees with it after
      // the sequencer section has changed.
      nbrPas_ = EntierSature(LitFlottant(p, kPosSeqNbrClock));
      return true;
    case 217:
      EcritFlottant(p, kPosSelectLegacyLayer, 1.0f);
      return true;
    case 220:
      EcritFlottant(p, kPosModeLien, v);
      lien_ = v > 0.5f;
      return true;
    case 221:
      // NaN becomes -50, the low bound.
      EcritFlottant(p, kPosTranspose, Borne(v, -50.0f, 50.0f));
      return true;
    case 223:
    case 481:
      SelectionProgramme(v >= 0.5f ? 1.0f : 0.0f);
      return true;
    case 480:
      // Index 480 is the opposite of 481: switching it on selects program A.
      SelectionProgramme(v >= 0.5f ? 0.0f : 1.0f);
      return true;
    case 225:
      // The GUI size: the next editor built opens at it.
      zone_->choixTailleGui = v;
      // The size is taken over only when it names an existing one. NaN fails both comparisons, so
      // it never reaches the cast.
      if (v >= 0.0f && v < static_cast<float>(kNbrTaillesGui)) tailleGui_ = static_cast<int>(v);
      return true;
    case 227:
      zone_->disableDownsizeAtLaunch = v;
      // The stored flag disables and the member enables, hence the inverted test.
      downsizeAuLancement_ = v < 0.5f;
      return true;
    case 228:
      Reglage(zone_->expressionAsAfter, expressionAsAfter_, v);
      return true;
    case 230:
      Reglage(zone_->guiFollowPreset, guiFollowPreset_, v);
      return true;
    case 232:
      Reglage(zone_->popUpActive, popUpActive_, v);
      return true;
    case 233:
      Reglage(zone_->popUpSwitchActive, popUpSwitchActive_, v);
      return true;
    case 234:
      Reglage(zone_->nomPopUpActive, nomPopUpActive_, v);
      return true;
    case 235:
      Reglage(zone_->freqAsBpm, freqAsBpm_, v);
      return true;
    case 237:
    case 238:
    case 239:
    case 240:
    case 241:
    case 242:
      zone_->triGroupes[index - 237] = v;
      TriBibliothequeChange(index - 237, kTriGenre[index - 237], kTriNiveau[index - 237], EntierSature(v));
      return true;
    case 254:
      // Hold goes to both keyboards, not just the current one.
      EcritClavier(p.claviers[0], kClavierHold, v);
      EcritClavier(p.claviers[1], kClavierHold, v);
      return true;
    case 257:
      SelectionVoix(v);
      return true;
    case 326:
    case 327:
    case 328:
    case 329:
    case 330: {
      // Effect input routes: only a core with an engine keeps them, and only a routing without loop.
      if (moteur_ == nullptr) return true;
      int r[5];  // reverb, delay, chorus, equaliser, phaser (indices 326..330)
      for (int i = 0; i < 5; ++i) r[i] = EntierSature(LitFlottant(p, kPosRoutes[i]));
      // The new route is tried in the local copy first. If it would close a loop, the program
      // keeps its old route.
      r[index - 326] = EntierSature(v);
      if (VerifBouclageEffet(r[4], r[1], r[2], r[3], r[0]) == 0) EcritFlottant(p, kPosRoutes[index - 326], v);
      if (gui_ == nullptr) EnvoieRoutage();
      return true;
    }
    case 399:
    case 400:
      pagePreset_ = index - 399;
      return true;
    case 412:
      EcritFlottant(p, kPosSeqEcriture, v);
      // Switching write mode off copies the track selection, held in selectSequenceur_ during
      // writing, into the program.
      if (v < 0.5f)
        for (int k = 0; k < kNbrPistesSequenceur; ++k)
          EcritFlottant(p, kPosSequencerVoiceSelect + k, static_cast<float>(selectSequenceur_[k]));
      return true;
    case 415:
      EcritFlottant(p, kPosSeqNbrClock, v);
      nbrPas_ = EntierSature(v);
      return true;
    case 504:
    case 508:
    case 512:
      // v is the controller number to bind to the parameter being learned.
      SetControlMidi(getIndexMidi(cibleApprentissage_), EntierSature(v), kCartesMidi[(index - 504) / 4]);
      return true;
    case 505:
    case 509:
    case 513: {
      int carte = (index - 505) / 4;
      if (moteur_ != nullptr) {
        // Learning starts from 0.4, not from 0.5 as with most switches here.
        apprentissageMidi_[carte] = v >= 0.4f;
        if (v >= 0.4f)
          ApprentissageControlMIDI(getIndexMidi(cibleApprentissage_), kCartesMidi[carte]);
        else
          ArretApprentissageControlMIDI();
      } else if (gui_ != nullptr) {
        // The host learns for map 0 only (AfficheApprentissage): the other rows' switches stay off.
        AfficheApprentissage(v >= 0.4f, kCartesMidi[carte]);
        apprentissageMidi_[carte] = carte == 0 && v >= 0.4f;
      }
      return true;
    }
    case 507:
    case 511:
      SetControlChannelMidi(EntierSature(v), index == 507 ? 0 : 7);
      return true;
    case 515:
      if (v > 0.5f)
        for (int carte = 0; carte < 3; ++carte) {
          // A negative number means that this map has no controller for the parameter, so there is
          // nothing to release.
          int c = EntierSature(getParameter(504 + 4 * carte));
          if (c >= 0) LiberationControlMidi(c, kCartesMidi[carte]);
        }
      return true;
    case 516:
      if (v > 0.5f) DeAllocationControlMIDI();
      return true;
    case 518:
      if (pisteSelectionnee_ >= 1 && pisteSelectionnee_ <= 4) EnvoieCourbesSequenceur(pisteSelectionnee_);
      return true;
    case 534:
    case 535:
      if (v > 0.5f) {
        // The count moves by one step and stays within 2..127.
        if (index == 534)
          nbrPas_ = nbrPas_ + 1 > 127 ? 127 : nbrPas_ + 1;
        else
          nbrPas_ = nbrPas_ - 1 < 2 ? 2 : nbrPas_ - 1;
      }
      EcritFlottant(p, kPosSeqNbrClock, static_cast<float>(nbrPas_));
      return true;
    case 536:
    case 537:
      selecteurProgrammation_ = EntierSature(v);
      return true;
    case 539:
    case 540:
    case 541:
    case 542:
    case 543:
    case 544:
    case 545:
    case 546: {
      // Aims at the middle of the layer's eighth of the range: index 542 gives 3 / 8 + 1 / 16 =
      // 0.4375, which SelectionVoix turns into 7 * 0.4375 + 0.5 = 3.56, so layer 3.
      float cible = static_cast<float>(index - 539) / 8.0f + 1.0f / 16.0f;
      // With Shift held, the same target is not sent again: SelectionVoix would then build a range
      // from the layer to itself and lose the range already selected.
      if (!latchShift_ || getParameter(257) != cible) setParameter(257, cible);
      return true;
    }
    case 222:
    case 559:
    case 560:
      return true;
    default:
      if (EstFiltre(index)) {
        // Numbers the filters 0..17 without a gap: 424..429 give 0..5, and 437..448 give 6..17.
        FiltreBibliothequeChange(index <= 429 ? index - 424 : index - 431, GenreFiltre(index),
                                 kChampsFiltre[PositionFiltre(index)], EntierSature(v));
        return true;
      }
      return false;
  }
}

// Makes one keyboard current from either of two opposite buttons, 149 for UPPER and 150 for LOWER;
// switching one off selects the other keyboard. The button's own value is stored even when it lies
// between the thresholds.
void CSyntheVorn::SelectionClavier(int index, float v) {
  ParamProgramme_2_0& p = ProgrammeCourant();
  EcritFlottant(p, index == 149 ? kPosSelectUpperFlottant : kPosSelectLowerFlottant, v);
  // The comparison is made in double: 0.6f is slightly above 0.6 and so already selects.
  double dv = v;
  int clavier;
  if (dv > 0.6)
    clavier = index == 149 ? 1 : 0;
  else if (dv < 0.4)
    clavier = index == 149 ? 0 : 1;
  else
    return;  // between the two thresholds nothing is selected
  // The button that was moved already holds v; this sets the other one to match, or completes the
  // pair when a button was switched off.
  if (clavier == 1) {
    if (index == 149)
      EcritFlottant(p, kPosSelectLowerFlottant, 0.0f);
    else
      EcritFlottant(p, kPosSelectUpperFlottant, 1.0f);
  } else {
    if (index == 150)
      EcritFlottant(p, kPosSelectUpperFlottant, 0.0f);
    else
      EcritFlottant(p, kPosSelectLowerFlottant, 1.0f);
  }
  clavierCourant_ = clavier;
  EcritFlottant(p, kPosSelectVoice, static_cast<float>(clavier));
  // Layer 7 for UPPER and 0 for LOWER match the 1 or 0 just stored as the voice select, which
  // SelectionVoix would map to the same layers.
  layerCourant_ = clavier == 1 ? 7 : 0;
  // The layer library edits the current layer's tag record: left on the layer
  // before, a program load would file that layer's name with this one's sound.
  // Every road comes here (a click, a host value, the full reprogramming's
  // re-store after a load or an A/B switch).
  LayerBibliothequeChange();
  for (int k = 0; k < kNbrLayers; ++k) selectionLayers_[k] = (clavier == 1) == (k >= 4);
  MessageMiseAjourCurrentVoiceEdit();
}

// The libraries edit the tag records of the current program: a switch to the
// other program takes them along, or a load and a save would go by the tags of
// the program left (a factory program saved as a user item).
void CSyntheVorn::SelectionProgramme(float selecteur) {
  // Must be worked out before the selector is overwritten; the libraries are told only when the
  // program really changes.
  const bool autre = (zone_->selecteurAB < 0.5f) != (selecteur < 0.5f);
  zone_->selecteurAB = selecteur;
  if (autre) ProgrammeBibliothequeChange();
}

void CSyntheVorn::SelectionVoix(float v) {
  ParamProgramme_2_0& p = ProgrammeCourant();
  EcritFlottant(p, kPosSelectVoice, v);
  // Kept before the current layer changes, as it is one end of the Shift range.
  const int ancien = layerCourant_;
  const int nouveau = EntierSature(7.0f * v + 0.5f);
  const int courant = nouveau < 0 ? 0 : (nouveau > 7 ? 7 : nouveau);
  layerCourant_ = courant;
  LayerBibliothequeChange();
  // Shift selects the span between the old layer and the new one: from 2 to 5 it takes 2, 3, 4 and
  // 5. Control adds the new layer to the selection, and a plain choice replaces it.
  if (latchShift_) {
    const int bas = ancien < courant ? ancien : courant;
    const int haut = ancien < courant ? courant : ancien;
    for (int k = 0; k < kNbrLayers; ++k) selectionLayers_[k] = (k >= bas && k <= haut);
  } else {
    if (!latchControl_)
      for (int& s : selectionLayers_) s = 0;
    selectionLayers_[layerCourant_] = 1;
  }
  for (int k = 0; k < kNbrLayers; ++k) selectionSauvee_[k] = selectionLayers_[k];
  MessageMiseAjourCurrentVoiceEdit();
  demandeRafraichissement_ = 1;
}

// Gives the indices whose value comes from the core's state rather than from the float in the
// place table. It returns false without setting *v for the others, and getParameter then uses the
// table.
bool CSyntheVorn::LitSpecial(int index, float* v) {
  const ParamProgramme_2_0& p = ProgrammeCourant();
  switch (index) {
    case 102:
    case 103:
    case 104:
    case 105: {
      int k = index - 102;
      float s = sequenceurEcriture_ ? static_cast<float>(selectSequenceur_[k])
                                    : LitFlottant(p, kPosSequencerVoiceSelect + k);
      // A track flagged in pisteEnregistree_ reads in the upper half of the range and the others
      // in the lower half; within each half the higher value means selected.
      if (!pisteEnregistree_[k])
        *v = s < 0.25f ? 0.125f : 0.375f;
      else
        *v = s < 0.25f ? 0.675f : 0.825f;
      return true;
    }
    case 481:
      *v = zone_->selecteurAB > 0.5f ? 1.0f : 0.0f;
      return true;
    case 480:
      *v = zone_->selecteurAB <= 0.5f ? 1.0f : 0.0f;
      return true;
    case 240:
    case 242:
      *v = 6.0f;
      return true;
    case 399:
    case 400:
      *v = pagePreset_ == index - 399 ? 1.0f : 0.0f;
      return true;
    case 504:
    case 508:
    case 512:
      *v = static_cast<float>(
          GetControlMidi(getIndexMidi(cibleApprentissage_), kCartesMidi[(index - 504) / 4]));
      return true;
    case 505:
    case 509:
    case 513:
      *v = static_cast<float>(apprentissageMidi_[(index - 505) / 4]);
      return true;
    case 507:
    case 511:
      *v = static_cast<float>(GetChannellMidi(index == 507 ? 0 : 7));
      return true;
    case 539:
    case 540:
    case 541:
    case 542:
    case 543:
    case 544:
    case 545:
    case 546:
      *v = selectionLayers_[index - 539] ? 1.0f : 0.0f;
      return true;
    case 559:
    case 560:
      *v = murmelAffiche_[index - 559];
      return true;
    default:
      if (EstFiltre(index)) {
        int champ = kChampsFiltre[PositionFiltre(index)];
        *v = static_cast<float>(
            RetourneIndexListeChamp(GenreFiltre(index), champ, TexteTag(p.infoProgramme, champ)));
        return true;
      }
      return false;
  }
}

float CSyntheVorn::getParameter(int index) {
  if (index < 0 || index >= kNbrIndexParametres) return 0.0f;
  float v;
  if (LitSpecial(index, &v)) return v;
  const PlaceParametre& place = PlaceDe(index);
  const ParamProgramme_2_0& p = ProgrammeCourant();
  switch (place.genre) {
    case GenreParametre::LayerRelatif:
    case GenreParametre::LayerSelection:
    case GenreParametre::LayerLecture:
      return p.layers[layerCourant_].valeurs[place.position];
    case GenreParametre::Clavier:
    case GenreParametre::ClavierLecture:
      return LitClavier(p.claviers[clavierCourant_], place.position);
    case GenreParametre::ClavierUpperLecture:
      return LitClavier(p.claviers[1], place.position);
    case GenreParametre::Programme:
    case GenreParametre::ProgrammeLecture:
      return LitFlottant(p, place.position);
    case GenreParametre::Zone:
    case GenreParametre::ZoneLecture:
      return LitFlottantZone(*zone_, place.position);
    // Reached by the kinds that read back 0, including ProgrammeEcriture, whose stored float is
    // not shown here.
    default:
      return 0.0f;
  }
}

// Returns 0 only for a layer parameter edited while the current layer is not part of the
// selection. An external edit is let through, because it goes to all layers.
int CSyntheVorn::TestCurrentVoiceEdit(int index) const {
  bool editionLayer =
      (index >= 1 && index <= 31) || (index >= 53 && index <= 100) || (index >= 129 && index <= 132);
  if (!editionLayer) return 1;
  return (selectionLayers_[layerCourant_] || editionExterne_) ? 1 : 0;
}

void CSyntheVorn::MarqueIndex(int index) {
  if (index < 0 || index >= kNbrMarques) return;
  marques_[index] = 1;
  marqueGlobale_ = 1;
}

// The common entry for a change: store, side effects of the editor, engine, then display. When
// TestCurrentVoiceEdit refuses, only the store is skipped; the later steps still run. It can call
// itself through StockeSpecial, which reentrance_ counts.
void CSyntheVorn::setParameter(int index, float v) {
  ++reentrance_;
  programmationMoteur_ = 1;
  // An edit that comes neither from the editor nor from a program change is an
  // external edit (host automation): it goes to every layer relatively.
  if (!origineGUI_ && !changementProgramme_ && !profondeurEdition_ && !decompteFinEdition_)
    editionExterne_ = 1;
  memoInterdite_ = TestCurrentVoiceEdit(index) ? 0 : 1;
  if (!memoInterdite_) MemorisationParametre(index, v);
  if (origineGUI_) ActionParticuliereGUIParametre(index, v);
  // Set after the store because a nested call, such as the wheel moving index 45, leaves its own
  // value here.
  moitie_ = v >= 0.5f;
  if (programmationMoteur_) ProgLibrairieParametre(index);
  if (index >= 0 && index < kNbrMarques) {
    if (origineGUI_) {
      // An edit from the editor updates the widgets at once; any other source only leaves a mark.
      if (gui_ != nullptr) MajGUIParametre(index, v);
    } else {
      MarqueIndex(index);
    }
  }
  reentrance_ = reentrance_ > 0 ? reentrance_ - 1 : 0;
  // Cleared at the end so that the next edit is classified afresh.
  editionExterne_ = 0;
}

// Reads a parameter and stores the same value again, which repeats the side effects of
// StockeSpecial, for example the layer selection that follows a keyboard choice. The engine is
// programmed only when there is one and programme is true.
void CSyntheVorn::ReprogrammationLib(int index, bool programme) {
  MarqueIndexProgramme(index);
  float v = getParameter(index);
  MemorisationParametre(index, v);
  moitie_ = v >= 0.5f;
  if (moteur_ != nullptr && programme) ProgLibrairieParametre(index);
  if (moteur_ == nullptr || gui_ != nullptr) MarqueIndex(index);
}

}  // namespace tolv
