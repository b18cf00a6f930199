// Command parameters: editor buttons whose value is stored like any other and
// that also run an action (preset steps, layer copies and swaps, A/B, saves,
// the sequencer zoom, layer selection). setParameter runs the action only for
// edits with the GUI-origin flag raised, right after the store.
//
// Both cores run the actions of indices 128 and above (the processor gets the
// editor's edit as a message, on its own copy of the state); the controller's
// core alone runs those of 0..127, the saves and the random picks. In the
// processor's core an action runs where its commands run (the thread holding
// the engine lock), so nothing here allocates; its reloads are carried by the
// program the controller sends.
#include <cstring>

#include "core/SyntheVorn.h"
#include "core/parameters/FormatC.h"
#include "core/runtime/MiseAJourGraphisme.h"
#include "presets/GestionPreset.h"

namespace tolv {

namespace {

bool Presse(float v) { return v > 0.5f; }
bool Relache(float v) { return v < 0.5f; }

}  // namespace

// The current program goes the way of a program change (the controller's core
// sends it to the processor and reprograms itself).
void CSyntheVorn::Recharge() {
  numeroProgramme_ = 1;
  setProgram(0);
}

void CSyntheVorn::ActionParticuliereGUIParametre(int index, float v) {
  ParamProgramme_2_0& p = ProgrammeCourant();
  switch (index) {
    case 126:
    case 127: {
      // The store asked for the step once per press; the controller's core
      // loads at once (and sends the program), the processor's housekeeping
      // would do it behind a fade.
      const int pas = index - 126;
      if (moteur_ == nullptr && gui_ != nullptr && pasPresetDemande_[pas].exchange(0))
        PasPreset(pas == 0 ? -1 : 1);
      break;
    }
    case 151:
      p.modifie = 1;
      demandePresetModifie_ = 1;
      break;
    case 223:
    case 480:
    case 481:
      Recharge();
      break;
    case 391:
      if (Presse(v)) LoadPatchRandom();
      break;
    case 392:
      if (Presse(v)) LoadPatchSmart();
      break;
    case 393:
      if (Presse(v)) {
        const bool versHaut = LitFlottant(p, kPosSelectLowerFlottant) > 0.6f;
        for (int k = 0; k < 4; ++k) {
          if (versHaut)
            p.layers[k + 4] = p.layers[k];
          else
            p.layers[k] = p.layers[k + 4];
        }
        Recharge();
      }
      break;
    case 394:
      if (Presse(v)) {
        for (int k = 0; k < 4; ++k) {
          layerTransfert_ = p.layers[k + 4];
          p.layers[k + 4] = p.layers[k];
          p.layers[k] = layerTransfert_;
        }
        Recharge();
      }
      break;
    case 395:
      if (Presse(v)) {
        if (latchPression_ == 0) {
          const int courant = zone_->selecteurAB < 0.5f ? 0 : 1;
          zone_->programmes[1 - courant] = zone_->programmes[courant];
          latchPression_ = 1;
        }
      } else {
        latchPression_ = 0;
      }
      break;
    case 396:
      if (p.infoProgramme.usine != 0) break;  // a factory preset is never overwritten
      if (Relache(v)) {
        if (latchPression_ == 0) {
          EcriturePreset(0, kTypeProgrammes);
          latchPression_ = 1;
        }
      } else {
        latchPression_ = 0;
      }
      break;
    case 401:
      if (Relache(v)) {
        char sousGroupe[64] = {}, groupe[64] = {}, nom[64] = {};
        if (CGestionPreset* b = Bibliotheque(kTypeProgrammes))
          RetourneNomPreset(kTypeProgrammes, sousGroupe, groupe, nom,
                            b->RetourneGroupeCourant(kNiveauSousGroupe),
                            b->RetourneGroupeCourant(kNiveauGroupe), b->RetournePresetCourant());
        NouveauPreset(kTypeProgrammes, 0);
        ChangeNomPreset(kTypeProgrammes, nom);
      } else {
        latchPression_ = 0;
      }
      break;
    case 404:
    case 405: {
      const int genre = index == 404 ? kTypeSequences : kTypeLayers;
      if (Relache(v) && RetourneUsineCourant(genre) == 0) EcriturePreset(0, genre);
      break;
    }
    case 519:
    case 520:
      if (Presse(v) && gui_ != nullptr) {
        const float z = LitFlottant(p, kPosZoomOctave);
        if (index == 519) {
          const bool large = z >= 0.6666667f;
          EcritFlottant(p, kPosZoomOctave, large ? 0.5f : 0.16666667f);
          gui_->ChangementTypeComposant(173, large ? 2 : 1);
        } else {
          const bool etroit = z < 0.33333334f;
          EcritFlottant(p, kPosZoomOctave, etroit ? 0.5f : 0.8333333f);
          gui_->ChangementTypeComposant(173, etroit ? 2 : 0);
        }
      }
      break;
    case 529:
      layerTransfert_ = p.layers[layerCourant_];
      layerPret_ = 1;
      if (gui_ != nullptr) gui_->MessageEnvoieChunkLayer();
      break;
    case kIndexCopieLayer:
      if (!layerPret_) break;
      for (int k = 0; k < kNbrLayers; ++k)
        if (selectionLayers_[k]) p.layers[k] = layerTransfert_;
      MarqueEtape(kEtapeReprogrammation);
      ProgramLayer();
      MarqueEtape(kEtapeCommandes);
      break;
    case 531: {
      // Only a layer number swaps: any other value is not a layer.
      const int k = v >= 0.0f && v < 8.0f ? static_cast<int>(v) : -1;
      if (k < 0) break;
      layerTransfert_ = p.layers[layerCourant_];
      p.layers[layerCourant_] = p.layers[k];
      p.layers[k] = layerTransfert_;
      layerPret_ = 1;
      Recharge();
      demandeRafraichissement_ = 1;
      break;
    }
    case 547: {
      if (!Presse(v)) break;
      int nouveau = -1;
      for (int k = 0; k < kNbrLayers; ++k)
        if (!selectionLayers_[k]) {
          nouveau = k;
          break;
        }
      // All eight selected: inverting would leave no layer to edit, so the selection stays.
      if (nouveau < 0) break;
      for (int& s : selectionLayers_) s = s ? 0 : 1;
      layerCourant_ = nouveau;
      EcritFlottant(p, kPosSelectVoice, static_cast<float>(nouveau) / 7.0f);
      LayerBibliothequeChange();
      MessageMiseAjourCurrentVoiceEdit();
      MajGUIParametre(257, 0.0f);
      break;
    }
    case 548: {
      if (!Presse(v)) break;
      bool tous = true;
      for (int s : selectionLayers_) tous = tous && s != 0;
      if (tous) {
        int seul = EntierSature(getParameter(257) * 7.0f + 0.5f);
        seul = seul < 0 ? 0 : (seul > 7 ? 7 : seul);
        for (int k = 0; k < kNbrLayers; ++k) selectionLayers_[k] = k == seul;
      } else {
        for (int& s : selectionLayers_) s = 1;
      }
      MessageMiseAjourCurrentVoiceEdit();
      break;
    }
    default:
      if (index >= 224 && index <= 235) EcritureOptions();
      break;
  }
}

}  // namespace tolv
