// The core's GUI dispatch: which widgets and display operations follow a
// parameter change, the full pushes of the program and of the edited layer,
// and the editor's 50 ms idle that shows what the host, MIDI controllers and
// the processor changed meanwhile (batched through the dirty marks).
//
// Only the controller's core has a GUI side; in the processor's core every
// operation here returns at once. Main thread only.
#include <cmath>

#include "core/SyntheVorn.h"
#include "core/parameters/FormatC.h"
#include "core/runtime/MiseAJourGraphisme.h"
#include "presets/GestionPreset.h"

namespace tolv {

namespace {

// The sequencer editor's octave span from the zoom value (1/3 and 2/3 in double precision).
int Etendue(float z) {
  const double d = z;
  if (d < 1.0 / 3.0) return 1;
  return d < 2.0 / 3.0 ? 2 : 4;
}

// The layer block every layer refresh shows: 0..31, 52..100, 128..132.
template <class F>
void PourIndexLayer(F&& f) {
  for (int i = 0; i <= 31; ++i) f(i);
  for (int i = 52; i <= 100; ++i) f(i);
  for (int i = 128; i <= 132; ++i) f(i);
}

}  // namespace

void CSyntheVorn::Rafraichit(int index) {
  if (gui_ != nullptr) gui_->MiseAjourComposantGraphique(index, getParameter(index));
}

void CSyntheVorn::Montre(int tag, float valeur) {
  if (gui_ != nullptr) gui_->MiseAjourComposantGraphique(tag, valeur);
}

// The layer block, and the strips that follow its values: an oscillator's
// PWM strip shows while its PULSE wave is on. Every way new layer values
// reach the editor (a layer picked, pasted or selected, a program, A/B, the
// host) ends here or in the PULSE cases of the dispatch, so the strip always
// says what the PULSE switch does.
void CSyntheVorn::RafraichitLayerGUI() {
  PourIndexLayer([this](int i) { Rafraichit(i); });
  MajPanneauPWM(0);
  MajPanneauPWM(1);
}

void CSyntheVorn::MajPanneauPWM(int oscillateur) {
  if (gui_ != nullptr) gui_->MiseAjourModePWM(oscillateur, getParameter(oscillateur == 0 ? 56 : 66) > 0.5f);
}

void CSyntheVorn::MajMarquesModifie(float valeur) {
  ParamProgramme_2_0& p = ProgrammeCourant();
  if (p.modifie != p.modifieAffiche) {
    p.modifieAffiche = p.modifie;
    Montre(kTagNomPreset, valeur);
  }
  if (p.sequenceurModifie != p.sequenceurModifieAffiche) {
    p.sequenceurModifieAffiche = p.sequenceurModifie;
    Montre(kTagNomSequence, valeur);
    gui_->CheckMenuSequencer();
  }
}

// The A/B buttons and the save button's variant; with `nom` the libraries follow the program's names.
void CSyntheVorn::MajAB(bool nom) {
  const bool b = zone_->selecteurAB >= 0.5f;
  gui_->ChangementTypeComposant(395, b ? 1 : 0);
  Montre(480, b ? 0.0f : 1.0f);
  Montre(481, b ? 1.0f : 0.0f);
  if (nom) MajAPartirNom();
}

// The sequencer editor: curve and view choices, zoom, the curves and trigger rows.
void CSyntheVorn::MajSequenceurGUI() {
  ParamProgramme_2_0& p = ProgrammeCourant();
  gui_->SelectVelocite(LitFlottant(p, kPosSeqCheckVelo) >= 0.5f);
  for (int t = 0; t < kNbrPistesSequenceur; ++t)
    gui_->SelectCourbe(t, LitFlottant(p, kPosPistesVisibles + t) >= 0.5f);
  const float z = LitFlottant(p, kPosZoomOctave);
  if (getParameter(172) < 0.5f) {
    gui_->SelectZoomOctave(Etendue(z), LitFlottant(p, kPosZoomDecalage));
    gui_->ChangementTypeComposant(173, z < 0.33333334f ? 1 : (z < 0.6666667f ? 2 : 0));
  } else {
    gui_->SelectZoomOctave(4, LitFlottant(p, kPosZoomDecalage));
    gui_->ChangementTypeComposant(173, 0);
  }
  Rafraichit(173);
  Rafraichit(164);
  Montre(538, 0.0f);
  // The editor reads from the program's own slots: curves 0, 2, 4, 6 pitch
  // tracks 1-4, 1, 3, 5, 7 velocity tracks 1-4, 8 velocity track 1, 9 trigger track 1.
  const int n = nbrClockAffiche_;
  auto piste = [&p](int debut, int t) {
    return reinterpret_cast<float*>(&p) + debut + kNbrPasSequenceur * t;
  };
  static constexpr int kOrdre[10] = {0, 2, 4, 6, 8, 1, 3, 5, 7, 9};
  for (int c : kOrdre) {
    float* donnees = c == 9         ? piste(kPosPistesTrigger, 0)
                     : c == 8       ? piste(kPosPistesVelocite, 0)
                     : (c % 2 == 0) ? piste(kPosPistesHauteur, c / 2)
                                    : piste(kPosPistesVelocite, c / 2);
    gui_->MiseAJourCourbeSequencer(c, donnees, n);
  }
  for (int r = 0; r < 5; ++r) gui_->MiseAJourTriggSequencer(r, piste(kPosPistesTrigger, r), n);
  for (int i = 168; i <= 172; ++i) Rafraichit(i);
}

void CSyntheVorn::MajGUIParametre(int index, float valeur) {
  if (gui_ == nullptr) return;
  ParamProgramme_2_0& p = ProgrammeCourant();
  switch (index) {
    case 40:
    case 41:
    case 42:
    case 43:
      for (int c = 0; c < 8; ++c) gui_->MiseAJourTempsStep(LitFlottant(p, kPosSeqGate1 + c / 2) * 1.5f, c);
      for (int i = 40; i <= 43; ++i) Rafraichit(i);
      break;
    case 44:
    case 45:
      Montre(kTagPadXY, valeur);
      break;
    case 56:
    case 60:
    case 66:
    case 70: {
      const int osc = index < 66 ? 0 : 1;
      MajPanneauPWM(osc);
      Montre(osc == 0 ? 56 : 66, getParameter(osc == 0 ? 56 : 66));
      Rafraichit(osc == 0 ? 60 : 70);
      break;
    }
    case 73:
    case 74:
    case 75:
    case 76:
    case 77:
      for (int i = 73; i <= 77; ++i) Rafraichit(i);
      break;
    case 79:
    case 80:
      Rafraichit(79);
      Rafraichit(80);
      break;
    case 102:
    case 103:
    case 104:
    case 105: {
      const int s = editionSequenceur_;
      for (int k = 1; k <= 4; ++k) Montre(520 + k, s == k ? 1.0f : 0.0f);
      gui_->SelectEditSequencer(s >= 1 && s <= 4 ? s - 1 : -1);
      if (getParameter(412) >= 0.6f) {
        for (int i = 102; i <= 105; ++i) Rafraichit(i);
      } else {
        Rafraichit(index);
      }
      int n = 0;
      for (int k = 0; k < 4; ++k) n += LitFlottant(p, kPosSequencerVoiceSelect + k) > 0.5f;
      gui_->MiseAjourMenuPolyUpperLower(0, n);
      break;
    }
    case 111:
    case 112:
    case 113:
      for (int i = 111; i <= 113; ++i) Rafraichit(i);
      break;
    case 118:
    case 119:
    case 121: {
      Rafraichit(121);
      Rafraichit(118);
      Rafraichit(119);
      const int mode = getParameter(119) > 0.5f ? 1 : (getParameter(118) > 0.5f ? 2 : 0);
      gui_->MiseAjourModeSplitDouble(mode, getParameter(149) <= 0.5f ? 1 : 0);
      Rafraichit(220);
      break;
    }
    case 149:
    case 150: {
      Rafraichit(149);
      Rafraichit(150);
      const float v = getParameter(149);
      const bool solo = getParameter(119) > 0.5f;
      if (v < 0.4f) {
        gui_->MiseAjourProgBack(0);
        if (solo) gui_->MiseAjourPositionSolo(1);
        gui_->ChangementTypeComposant(393, 1);
      } else if (v > 0.6f) {
        gui_->MiseAjourProgBack(1);
        if (solo) gui_->MiseAjourPositionSolo(0);
        gui_->ChangementTypeComposant(393, 0);
      }
      MajGUILayerCourant();
      break;
    }
    case 153:
    case 154:
      Rafraichit(153);
      Rafraichit(154);
      break;
    case 164:
    case 168:
    case 169:
    case 170:
    case 171:
    case 172:
    case 173:
    case 174:
      MajSequenceurGUI();
      break;
    case 167:
      if (gui_->IsFenetreOuverte() == 0) {
        gui_->MiseAJourKeyb(valeur, 0);
        Montre(167, valeur);
      }
      break;
    case 209:
    case 210:
    case 211:
    case 212:
    case 213:
    case 214:
    case 215:
    case 216:
      for (int i = 209; i <= 216; ++i) Rafraichit(i);
      break;
    case 218:
      if (gui_->IsFenetreOuverte() == 0) {
        gui_->MiseAJourEffects(valeur);
        Montre(218, valeur);
      }
      break;
    case 223:
      MajAB(false);
      break;
    case 257:
      Rafraichit(257);
      RafraichitLayerGUI();
      for (int i = 539; i <= 546; ++i) Rafraichit(i);
      break;
    case 383:
    case 403:
      Montre(index, static_cast<float>(RetourneGroupeCourant(kTypeProgrammes, kNiveauGroupe)));
      break;
    case 384:
    case 402:
      Montre(index, static_cast<float>(RetourneGroupeCourant(kTypeProgrammes, kNiveauSousGroupe)));
      break;
    case 385:
    case kTagNomPreset:
      Montre(index, static_cast<float>(RetournePresetCourant(kTypeProgrammes)));
      break;
    case 399:
    case 400:
      Montre(index, 1.0f);
      Montre(index == 399 ? 400 : 399, 0.0f);
      gui_->UpdateMenuField(-1);
      break;
    case 410:
    case 411:
      Montre(index, valeur);
      MajGUIParametre(168, 0.0f);
      break;
    case 412:
      for (int i = 102; i <= 105; ++i) Rafraichit(i);
      break;
    case 416:
      Montre(416, 0.0f);
      break;
    case 480:
    case 481:
      MajAB(true);
      break;
    case 505:
      Montre(505, static_cast<float>(apprentissageMidi_[0]));
      break;
    case 509:
    case 513:
      if (valeur < 0.4f)
        ArretApprentissageControlMIDI();
      else if (valeur > 0.6f)
        ApprentissageControlMIDI(getIndexMidi(cibleApprentissage_), index == 509 ? 0 : 7);
      break;
    case 515:
    case 516:
      if (valeur > 0.5f) {
        Montre(503, static_cast<float>(cibleApprentissage_));
        Rafraichit(504);
        Montre(506, 0.0f);
        if (index == 516) Montre(516, 0.0f);
        Rafraichit(508);
        Montre(510, 0.0f);
        Rafraichit(512);
        Montre(514, 0.0f);
        if (index == 515) Montre(515, 0.0f);
      }
      break;
    case 519:
    case 520:
      gui_->SelectZoomOctave(Etendue(LitFlottant(p, kPosZoomOctave)), LitFlottant(p, kPosZoomDecalage));
      break;
    case 521:
    case 522:
    case 523:
    case 524:
    case 525:
    case 526:
    case 527:
    case 528: {
      // The edited track (1..4) is also the track the store's sequencer commands work on.
      const int k = index - 520;
      if (editionSequenceur_ == k) {
        editionSequenceur_ = 0;
        if (k <= 4)
          for (int& t : declenchementPistes_) t = 0;
        Montre(index, 0.0f);
      } else {
        editionSequenceur_ = k;
        if (k <= 4)
          for (int t = 0; t < kNbrPistesSequenceur; ++t) declenchementPistes_[t] = t == k - 1;
        Montre(index, 1.0f);
      }
      pisteSelectionnee_ = editionSequenceur_ >= 1 && editionSequenceur_ <= 4 ? editionSequenceur_ : -1;
      gui_->SelectEditSequencer(editionSequenceur_ - 1);
      for (int i = 521; i <= 528; ++i)
        if (i != index) Montre(i, 0.0f);
      break;
    }
    case 530:
      RafraichitLayerGUI();
      break;
    case 539:
    case 540:
    case 541:
    case 542:
    case 543:
    case 544:
    case 545:
    case 546:
      Montre(index, static_cast<float>(selectionLayers_[index - 539] != 0));
      Rafraichit(257);
      for (int i = 539; i <= 546; ++i) Rafraichit(i);
      RafraichitLayerGUI();
      break;
    case 547:
    case 548:
      for (int i = 539; i <= 546; ++i) Rafraichit(i);
      RafraichitLayerGUI();
      break;
    default:
      if (index >= 175 && index <= 194) {
        Rafraichit(index);
        // The keyboards' voice assignment, as both keyboards hold it together.
        const int clavier = clavierCourant_;
        float somme[16] = {};
        for (int c = 0; c < kNbrClaviers; ++c) {
          clavierCourant_ = c;
          for (int k = 133; k <= 148; ++k) somme[k - 133] += getParameter(k);
        }
        clavierCourant_ = clavier;
        for (int k = 133; k <= 148; ++k) Montre(k, somme[k - 133] >= 0.5f ? 1.0f : 0.0f);
      } else if (index >= 0 && index <= 243) {
        Rafraichit(index);
      } else {
        Montre(index, valeur);
      }
      break;
  }
  MajMarquesModifie(valeur);
}

void CSyntheVorn::ReprogrammationGUI() {
  if (gui_ == nullptr) return;
  static constexpr int kPlages[7][2] = {{133, 159}, {0, 31},    {52, 100}, {128, 132},
                                        {32, 51},   {101, 127}, {160, 221}};
  for (const auto& plage : kPlages)
    for (int i = plage[0]; i <= plage[1]; ++i) MajGUIParametre(i, getParameter(i));
  // An editor built anew (opened, or rebuilt at another size) makes the copy
  // button in its A>B look: it must name the copy the current program makes.
  MajAB(false);
}

void CSyntheVorn::MajGUILayerCourant() {
  if (gui_ == nullptr) return;
  RafraichitLayerGUI();
  demandeRafraichissement_ = 1;
}

int CSyntheVorn::GetTypeComposantGraphique(int index) {
  return index == 396 && ProgrammeCourant().infoProgramme.usine == 1 ? 1 : 0;
}

void CSyntheVorn::IdleFunction() {
  if (!Demarre() || gui_ == nullptr) return;
  if (decompteFinEdition_ > 0) --decompteFinEdition_;
  if (gui_->MustUpdateComposants() != 0) ReprogrammationGUI();
  if (demandePresetModifie_) {
    demandePresetModifie_ = 0;
    gui_->setDurty();
  }
  if (erreurDossier_) gui_->OuvrirErreurFolder();
  if (echecEcriture_ != 0 && gui_->OuvrirEchecEcriture(echecEcriture_)) echecEcriture_ = 0;

  // The joystick springs back, halfway to the centre per idle.
  if (!souris_ && ressortJoystick_) {
    const float v = getParameter(44);
    if (v == 0.5f) {
      ressortJoystick_ = 0;
    } else {
      changementProgramme_ = 0;
      gui_->setParameter(44, std::fabs(v - 0.5f) < 0.0001f ? 0.5f : 0.5f * v + 0.25f);
    }
  }

  if (marqueGlobale_) {
    for (int i = 0; i < kNbrMarques; ++i) {
      if (!marques_[i]) continue;
      if (i == 34) {
        const float v = getParameter(44);
        Montre(kTagPadXY, v);
        MajMarquesModifie(v);
      }
      MajGUIParametre(i, getParameter(i));
      marques_[i] = 0;
    }
    if (reentrance_ == 0) marqueGlobale_ = 0;
  }

  if (demandeRafraichissement_) {
    gui_->ControllerUpdateDisplay();
    demandeRafraichissement_ = 0;
  }
  LissageControlMIDI_GUI();
  if (chargementEnCours_) return;

  if (rafraichissementPerformance_) {
    rafraichissementPerformance_ = 0;
    Rafraichit(35);
    Rafraichit(34);
    Montre(kTagPadXY, getParameter(44));
  }
  if (pasChangeAffiche_) {
    gui_->MiseAJourTimeSlotSequencer(pasCourantAffiche_);
  } else if (!sequenceurEnMarche_) {
    for (int& t : declenchementPistes_) t = 0;
  }
  Montre(558, 0.0f);
  int gauche = 0, droite = 0;
  for (int v = 0; v < 16; ++v) ((v & 4) ? droite : gauche) |= voixDeclenchees_[v];
  Montre(550, gauche ? 1.0f : 0.0f);
  Montre(551, droite ? 1.0f : 0.0f);
  for (int i = 102; i <= 105; ++i) Rafraichit(i);
}

}  // namespace tolv
