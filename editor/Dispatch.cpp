// Every control of the editor reports here: parameters go to the plug-in,
// editor commands run, and picks in the preset menus are decoded through
// the records of the last menu build.

#include <cstdlib>
#include <cstring>

#include "editor/LigneMessage.h"
#include "editor/SyntheVornEdit.h"
#include "editor/SyntheVornInterfaceGUI.h"
#include "gui/AfficheTexte.h"
#include "gui/Choix.h"
#include "gui/Kick.h"
#include "gui/toolkit/Control.h"
#include "presets/EchecsEcriture.h"

namespace tolv {

using namespace ui;

namespace {
constexpr int64_t N = SyntheVornEdit::kPasTagsMenus;
constexpr int64_t N2 = N * N;

bool presse(float v) { return v > 0.5f; }
bool relache(float v) { return v < 0.5f; }

// The modulation-slot menus: sources and destinations.
bool estSourceModulation(int t) {
  return t == 128 || t == 130 || t == 375 || t == 377 || t == 379 || t == 381;
}
bool estDestinationModulation(int t) {
  return t == 129 || t == 131 || t == 352 || t == 353 || (t >= 357 && t <= 361) || t == 376 || t == 378 ||
         t == 380 || t == 382;
}
}  // namespace

// Dialog panels: while one is shown the editor is modal.
void SyntheVornEdit::MajFenetreOuverte() {
  const bool ouvert = DialogueMontre();
  fenetreOuverte_ = ouvert ? 1 : 0;
  if (!ouvert)
    for (int i = 0; i < 2; ++i)
      if (pwmEnAttente_[i] >= 0) {
        int etat = pwmEnAttente_[i];
        pwmEnAttente_[i] = -1;
        MiseAjourModePWM(i, etat);
      }
}

void SyntheVornEdit::MontreModal(Panneau p) {
  if (!frame_) return;
  // Another dialog over an open name entry ends the entry: what was typed
  // there has nowhere to go.
  if (EstDialogue(p) && p != kEditNom && p != kEditRename && p != kViewPreset && p != kSaisieInformation &&
      !panneaux_[p].montre)
    FermeSaisies();
  if (!panneaux_[p].montre) {
    MontrePanneau(p);
    frame_->setDirty();
  }
  MajFenetreOuverte();
}

void SyntheVornEdit::CacheModal(Panneau p) {
  if (!frame_) return;
  if (p == kMidi && messageMidi_) messageMidi_->setTexte("");
  // An entry's pending action lives as long as its panel: closed without a
  // commit, it leaves nothing for a text typed later elsewhere.
  const bool montre = panneaux_[p].montre;
  if ((p == kEditNom || p == kEditRename) && montre) OublieActionsNom();
  if (montre) {
    CachePanneau(p);
    frame_->setDirty();
  }
  MajFenetreOuverte();
  // The group or sub-group menu whose "Rename ..." opened the rename entry
  // names its group again, whatever closed the entry.
  if (p == kEditRename && montre) FacesMenusGroupe();
}

void SyntheVornEdit::valueChanged(CControl* control) {
  if (!editeurOuvert_ || !control || !interfaceEffet_) return;
  int tag = control->getTag();
  float v = control->getValue();
  if (tag == 567) {
    // The browser's rename field reports under the browser's tag.
    if (viewPreset_ && control != viewPreset_) {
      // A refused rename is said under the lists; the field went back to the name.
      auto* champ = dynamic_cast<CTextEdit*>(control);
      const std::string texte = champ ? champ->getText() : "";
      const bool edition = viewPreset_->EditionAffichee();
      if (!viewPreset_->SuiviValueChanged())
        DitVue(TexteNomRefuseVue(VerifieNom(texte.c_str())));
      else if (edition)
        DitVue("");
    }
    if (interfaceEffet_) interfaceEffet_->setParameterAutomated(567, v);
  } else if (tag > 593)
    PickMenu(control, tag, v);
  else if (tag >= 0)
    ValueChangedTag(control, tag, v);
  // One idle pass at once, so that menus and bubble follow the change; never
  // from inside a pass (a widget answering a push would recurse).
  if (interfaceEffet_ && interfaceEffet_->RetournememoInterdite() == 0 && !profondeurPasse_) idle();
}

void SyntheVornEdit::controlBeginEdit(CControl* control) {
  if (!editeurOuvert_ || !control) return;
  editionEnCours_ = 1;
  tagEdition_ = control->getTag();
  if (control->getTag() >= 0 && control->getTag() < 594)
    interfaceEffet_->controlBeginEditVST(control->getTag());
}

void SyntheVornEdit::controlEndEdit(CControl* control) {
  if (!editeurOuvert_ || !control) return;
  editionEnCours_ = 0;
  tagEdition_ = -1;
  // The bubble shown for the edit goes with it; hovering may bring it back,
  // once the pointer moves (at rest on the knob it would bring back the same
  // value 250 ms later, the edit over).
  if (popUpMontre_) SetPositionPopUp(-1, 0);
  tagPopUp_ = -1;
  compteurSurvol_ = 0;
  survolSuspendu_ = frame_ && frame_->getCurrentMouseLocation(pointFinEdition_) ? 1 : 0;
  if (control->getTag() >= 0 && control->getTag() < 594)
    interfaceEffet_->controlEndEditVST(control->getTag());
}

void SyntheVornEdit::PickMenu(CControl* control, int tag, float v) {
  int entree = static_cast<int>(v);
  const stSousMenu* m = SousMenu(tag, control);
  if (!m) return;
  if (entree == m->plus) {
    ChoixMenuPlus();
    return;
  }
  if (entree < 0 || entree >= m->nombre || !m->menu->getEntry(entree) ||
      !m->menu->getEntry(entree)->isEnabled())
    return;
  CSyntheVornInterface* ie = interfaceEffet_;
  int64_t t = tag;
  if (t < 2 * N) {
    // 384: a preset of a sub-group of the group it was built for.
    if (m->sousGroupe < ie->RetourneNombreGroupe(1, 7, m->groupe))
      ie->ChangeGroupePreset(m->sousGroupe, m->groupe, entree);
  } else if (t < N2) {
    if (m->sousGroupe >= 0 && m->groupe < ie->RetourneNombreGroupe(1, 8, -1) &&
        m->sousGroupe < ie->RetourneNombreSousGroupe(1, 8, m->groupe))
      ie->ChangeGroupePreset(m->sousGroupe, m->groupe, entree);
  } else if (m->preset >= 0) {
    // A preset of the look-for-patch tree: "Lower" or "Upper".
    if (m->groupe < ie->RetourneNombreGroupe(1, 8, -1) &&
        m->preset < ie->RetourneNombrePreset(1, 7, m->sousGroupe, m->groupe))
      ie->CopyPatchPreset(m->sousGroupe, m->groupe, m->preset, entree == 0 ? 0 : 4);
  }
}

void SyntheVornEdit::ChoixMenuPlus() {
  OpenViewPreset(1);
  interfaceEffet_->setParameterAutomated(400, 1.f);
}

void SyntheVornEdit::ValueChangedTag(CControl* control, int tag, float v) {
  CSyntheVornInterface* ie = interfaceEffet_;
  int n = static_cast<int>(v);
  if (tag < 128) {
    ie->setParameterAutomated(tag, v);
    return;
  }
  if (estSourceModulation(tag) || estDestinationModulation(tag)) {
    int dernier = estSourceModulation(tag) ? 3 : 7;
    if (n >= 0 && n <= dernier) ie->setParameterAutomated(tag, static_cast<float>(n));
    return;
  }
  switch (tag) {
    case 158:
    case 159:
    case 221:
      TexteSaisi(control, tag);
      return;
    // The MIDI settings panel's rows. A VST 3 host hands the instrument the
    // controllers of MIDI channel 1 only, as the first row's parameters; the
    // second and third rows listen to channels of their own, which never
    // arrive. Their numbers are kept in the map, their LEARN stays off (a
    // learn there would take the first row's controller) and the panel says why.
    case 504:
    case 507:
    case 508:
    case 511:
    case 512:
      TexteSaisi(control, tag);
      if (messageMidi_) messageMidi_->setTexte(TexteRangeeMidi(tag));
      return;
    case 505:
    case 509:
    case 513:
      if (messageMidi_) messageMidi_->setTexte(TexteRangeeMidi(tag));
      if (tag != 505 && v > 0.5f) {
        control->setValue(0.f);
        control->invalid();
        return;
      }
      ie->setParameterAutomated(tag, v);
      return;
    // The browser's and the information panel's buttons, menus and fields.
    case 416:
    case 423:
    case 430:
    case 451:
    case 454:
    case 455:
    case 456:
    case 457:
    case 458:
    case 460:
    case 397:
    case 406:
    case 407:
    case 408:
    case 409:
    case 449:
    case 450:
    case 424:
    case 425:
    case 426:
    case 427:
    case 428:
    case 429:
    case 431:
    case 432:
    case 433:
    case 434:
    case 435:
    case 436:
      ValueChangedPreset(control, tag, v);
      return;
    case 383:
    case 384:
    case 385:
    case 386:
    case 388:
      PickMenuPrincipal(tag, n);
      return;
    case 577: {
      auto* c = dynamic_cast<CChoix*>(control);
      int s = c ? c->GetTagGlobal() : -1;
      if (s < 0 || s >= nombreSousMenusSequencer_) return;
      const stSousMenu* m = SousMenu(kCleSequencer + s, control);
      if (!m) return;
      if (n == m->plus)
        ChoixMenuPlus();
      else if (n >= 0 && n < m->nombre)
        ie->ChangeGroupePresetSequencer(s, 0, n);
      return;
    }
    case 578:
      return;  // no layer menu is built
    case 396:
      if (presse(v) && !fenetrePresetOuverte_) {
        typePresetEdition_ = 1;
        ie->setParameterAutomated(396, 1.f);
        ie->setParameterAutomated(396, 0.f);
        // The plug-in writes nothing over a factory program: say so, rather
        // than leave the press without a word.
        if (ie->GetTypeComposantGraphique(396) == 1) MontreModal(kSauveUsine);
      }
      return;
    case 399:
    case 400:
      // The browser's other mode: a name entry opened for this one has nothing left to fill.
      if (presse(v)) CacheModal(kEditNom);
      ie->setParameterAutomated(tag, v);
      return;
    case 398:
      if (presse(v) && !fenetrePresetOuverte_) {
        OpenViewPreset(1);
        ie->setParameterAutomated(399, 1.f);
      }
      return;
    case 568:
      if (relache(v)) {
        OpenViewPreset(1);
        ie->setParameterAutomated(400, 1.f);
      }
      return;
    case 569:
    case 570:
    case 571:
    case 572: {
      // 571 and 572 (no control carries them) open the layer library.
      static const int kGenres[4] = {1, 24, 571, 572};
      if (presse(v))
        OpenViewPreset(kGenres[tag - 569]);
      else
        MiseAjourComposantGraphique(tag, 1.f);
      return;
    }
    case 401:
      if (presse(v) && !panneaux_[kSaisieInformation].montre) {
        MiseAJourInfoPresets();
        MontreModal(kSaisieInformation);
      }
      return;
    case 410:
      FermetureDialogueOuverts();
      effaceToutesSequences_ = 1;
      MontreModal(kConfirmationDeleteAllSeq);
      return;
    case 411:
      if (presse(v)) ie->setParameterAutomated(411, 1.f);
      return;
    case 468:
      if (relache(v)) Fermeture468();
      return;
    case 469:
    case 470:
      if (relache(v)) CacheModal(kChoixNouveauPreset);
      return;
    case 471:
      if (relache(v)) {
        // The folder error sits above whatever panel led to it: it closes
        // alone. Once the notice of the write test is closed it does not come
        // back; closing another failure leaves that notice to come.
        if (panneaux_[kErreurFolder].montre) {
          if (echecDossier_ == kEchecDossier) erreurDossierFermee_ = 1;
          CacheModal(kErreurFolder);
          return;
        }
        if (panneaux_[kSauveUsine].montre) {
          CacheModal(kSauveUsine);
          return;
        }
        // Above the browser or the main window where the item was picked.
        if (panneaux_[kElementAbsent].montre) {
          CacheModal(kElementAbsent);
          return;
        }
        FermetureDialogueOuverts();
        CheckMenuGroupe2();
      }
      return;
    case 477:
      // The name entries' OK takes the typed text as Return does; the
      // confirmations' OK carries out their own pending delete, nothing else.
      if (!relache(v)) return;
      if (control == okSaisieNom_ || control == okSaisieRenomme_)
        ValideSaisie(control == okSaisieNom_ ? champSaisieNom_ : champSaisieRenomme_);
      else
        Confirmation();
      return;
    case 482:
    case 549: {
      Panneau p = tag == 482 ? kHelp : kVoicesArp;
      if (presse(v)) {
        FermetureDialogueOuverts();
        MontreModal(p);
      } else {
        CacheModal(p);
      }
      return;
    }
    case 593:
      if (frame_) frame_->setDirty();
      return;
    case 498:
      return;
    case 464:
    case 465:
    case 466:
    case 467:
      PickOption(tag, n);
      return;
    case 503:
      if (frame_) {
        indexMidiEdite_ = n;
        if (!panneaux_[kMidi].montre) {
          panneaux_[kMidi].drapeau = 1;
          MontreModal(kMidi);
        }
      }
      ie->setMIDI_Index(n);
      RafraichitMidi(false);
      return;
    case 579:
    case 580:
    case 581:
    case 582:
    case 583:
    case 584: {
      int position = PositionMidiCC(tag, n);
      if (position >= 0) ie->setMIDI_Index(position);
      RafraichitMidi(true);
      return;
    }
    case 589:
    case 590:
      if (relache(v)) {
        FermetureDialogueOuverts();
        OpenDialogBox(tag == 589, 0, tag == 589 ? kImportMidi : kExportMidi);
      }
      return;
    default:
      ie->setParameterAutomated(tag, v);
  }
}

void SyntheVornEdit::RafraichitMidi(bool d506AvantLesAutres) {
  CSyntheVornInterface* ie = interfaceEffet_;
  if (d506AvantLesAutres) MiseAjourComposantGraphique(506, 0.f);
  MiseAjourComposantGraphique(504, ie->getParameter(504));
  if (!d506AvantLesAutres) MiseAjourComposantGraphique(506, 0.f);
  MiseAjourComposantGraphique(508, ie->getParameter(508));
  MiseAjourComposantGraphique(512, ie->getParameter(512));
  MiseAjourComposantGraphique(510, 0.f);
  MiseAjourComposantGraphique(514, 0.f);
}

void SyntheVornEdit::TexteSaisi(CControl* control, int tag) {
  auto* champ = dynamic_cast<CTextEdit*>(control);
  if (!champ || !interfaceEffet_) return;
  const char* texte = champ->getText();
  size_t n = std::strlen(texte);
  // Longer than the shared buffer: refused whole, never cut.
  if (n >= sizeof nouveauNom_) return;
  std::memcpy(nouveauNom_, texte, n + 1);
  CSyntheVornInterface* ie = interfaceEffet_;
  switch (tag) {
    case 158:
      if (checkSequenceARP(nouveauNom_, sequenceArpeggio_, 32)) ie->setParameterAutomated(158, 0.f);
      return;
    case 159:
      if (checkSequenceARP(nouveauNom_, ordreVoix_, 64)) ie->setParameterAutomated(159, 0.f);
      return;
    case 221:
      if (checkReferenceA3(nouveauNom_, 10)) {
        double a = std::strcmp(nouveauNom_, "None") ? std::atof(nouveauNom_) : 0.0;
        ie->setParameterAutomated(221, static_cast<float>(440.0 - a));
      }
      return;
    default: {
      if (!checkNumMIDI(nouveauNom_, 64)) return;
      bool aucun = !std::strcmp(nouveauNom_, "None") || !std::strcmp(nouveauNom_, "none") ||
                   !std::strcmp(nouveauNom_, "NONE");
      // Up to 63 digits: read without overflow, then bounded.
      long long valeur = aucun ? -1 : std::strtoll(nouveauNom_, nullptr, 10);
      if (valeur < -1 || valeur > 127) return;
      ie->setParameterAutomated(tag, static_cast<float>(valeur));
    }
  }
}

void SyntheVornEdit::PickMenuPrincipal(int tag, int entree) {
  CSyntheVornInterface* ie = interfaceEffet_;
  // A disabled entry cannot be picked, whatever reports it.
  CChoix* m = tag == 383   ? menuGroupe_
              : tag == 384 ? menuSousGroupe_
              : tag == 385 ? menuPreset_
                           : menuSequencer_;
  const CMenuItem* e = m ? m->getEntry(entree) : nullptr;
  if (!e || !e->isEnabled()) return;
  switch (tag) {
    case 383:
    case 384: {
      // The group and sub-group menus share their rename and delete entries;
      // export, import and the factory switch are built in the group menu only.
      bool groupe = tag == 383;
      switch ((groupe ? carteGroupe_ : carteSousGroupe_).action(entree)) {
        case kEntreeRenomme: {
          // The entry starts from the name it changes.
          char nomSG[64] = {}, nomG[64] = {};
          ie->RetourneNomGroupe(1, nomSG, nomG, ie->RetourneGroupeCourant(1, 7),
                                ie->RetourneGroupeCourant(1, 8));
          nomSG[63] = nomG[63] = 0;
          OuvreSaisie(kEditRename, groupe ? kNomRenommeGroupe : kNomRenommeSousGroupe, groupe ? nomG : nomSG);
          break;
        }
        case kEntreeEfface:
          FermetureDialogueOuverts();
          (groupe ? effaceGroupe_ : effaceSousGroupe_) = 1;
          MontreModal(kConfirmationDeleteBank);
          break;
        case kEntreeExporte:
          FermetureDialogueOuverts();
          OpenDialogBox(false, 1, kExportBanque);
          break;
        case kEntreeImporte:
          FermetureDialogueOuverts();
          OpenDialogBox(true, 1, kImportBanque);
          break;
        case kEntreeUsineSeule:
          compteurReconstruction_ = 10;
          ie->ChangementUsine(1, 11);
          break;
        case kEntreePlus:
          ChoixMenuPlus();
          break;
        default:
          break;
      }
      return;
    }
    case 385:
      switch (cartePreset_.action(entree)) {
        case kEntreeListe:
          ie->ChangePreset(entree);
          break;
        case kEntreeExporte:
          FermetureDialogueOuverts();
          OpenDialogBox(false, 1, kExportPreset);
          break;
        case kEntreeEfface:
          FermetureDialogueOuverts();
          effacePreset_[0] = 1;
          MontreModal(kConfirmationDeletePreset);
          break;
        case kEntreePlus:
          ChoixMenuPlus();
          break;
        default:
          break;
      }
      return;
    case 386:
      // Whatever the entry does, the face goes on naming the current pattern,
      // not the command picked (a dialog it opens may be left without a word).
      CheckMenuSequencer();
      switch (carteSequencer_.action(entree)) {
        case kEntreeSauve:
          ie->setParameterAutomated(404, 0.f);
          SuitBibliothequeVue(24);
          CheckMenuSequencer();
          break;
        case kEntreeSauveSous:
          OpenViewPreset(24);
          ie->setParameterAutomated(399, 1.f);
          break;
        case kEntreeEfface:
          effacePreset_[1] = 1;
          MontreModal(kConfirmationDeletePreset);
          break;
        case kEntreeImporte:
          FermetureDialogueOuverts();
          OpenDialogBox(true, 24, kImportSequence);
          break;
        case kEntreeVoir:
          OpenViewPreset(24);
          ie->setParameterAutomated(400, 1.f);
          break;
        case kEntreePlus:
          ChoixMenuPlus();
          break;
        default:
          break;
      }
      return;
    default:
      return;  // 388: no layer menu is built
  }
}

void SyntheVornEdit::ToggleOption(int index) {
  CSyntheVornInterface* ie = interfaceEffet_;
  ie->SetProgramEnCours(0);
  ie->setParameterAutomated(index, ie->getParameter(index) < 0.5f ? 1.f : 0.f);
}

void SyntheVornEdit::PickOption(int tag, int entree) {
  CSyntheVornInterface* ie = interfaceEffet_;
  switch (tag) {
    case 464:
      if (entree == 3 && frame_) {
        indexMidiEdite_ = 0;
        panneaux_[kMidi].drapeau = 1;
        MontreModal(kMidi);
        ie->setMIDI_Index(-1);
        MontreParametreMidi(-1);
        for (int t : {504, 508, 512, 507, 511}) MiseAjourComposantGraphique(t, ie->getParameter(t));
      } else if (entree == 5) {
        MontreModal(kAbout);
      }
      break;
    case 465:
      switch (entree) {
        case 0:
          ie->MiseAJourTableValeurDefaut(1);
          break;
        case 2:
          ie->SetProgramEnCours(0);
          ie->setParameter(227, ie->getParameter(227) < 0.5f ? 1.f : 0.f);
          // Taken at once: the content is rebuilt with the new choice.
          downsizeAtLaunch_ = ie->getParameter(227) < 0.5f ? 1 : 0;
          reconstructionDemandee_ = 1;
          break;
        case 4:
          ie->SetProgramEnCours(0);
          ie->setParameter(228, ie->getParameter(228) < 0.5f ? 1.f : 0.f);
          break;
        case 6:
        case 7:
        case 8:
          ie->SetProgramEnCours(0);
          ie->setParameterAutomated(226, static_cast<float>(entree - 6));
          break;
        case 10:
        case 11:
          ie->SetProgramEnCours(0);
          ie->setParameter(224, static_cast<float>(entree - 10));
          break;
        case 13:
          ie->SetProgramEnCours(0);
          ie->setParameter(243, ie->getParameter(243) == 0.f ? 1.f : 0.f);
          break;
        default:
          break;
      }
      break;
    case 466: {
      static const int kEntrees[6] = {0, 2, 3, 5, 6, 7}, kParams[6] = {235, 230, 231, 232, 234, 233};
      for (int i = 0; i < 6; ++i)
        if (entree == kEntrees[i]) ToggleOption(kParams[i]);
      break;
    }
    case 467:
      if (entree >= 0 && entree < 5) {
        // Served from the timer (ServiceTaille): the rebuild takes this menu away.
        tailleDemandee_ = entree;
        ie->SetProgramEnCours(0);
        ie->setParameterAutomated(225, static_cast<float>(entree));
      }
      break;
    default:
      break;
  }
  CheckMenuOption();
}

void SyntheVornEdit::FermetureDialogueOuverts() {
  // An open entry lies over what it was opened from and closes alone, its
  // pending action with it.
  for (Panneau p : {kEditNom, kEditRename})
    if (panneaux_[p].montre) {
      CacheModal(p);
      return;
    }
  OublieActionsNom();
  effacePreset_[0] = effacePreset_[1] = 0;
  effaceGroupe_ = effaceSousGroupe_ = 0;
  choixNouveauPreset2_ = 0;
  effaceToutesSequences_ = 0;
  for (Panneau p : {kConfirmationDeleteBank, kConfirmationDeleteAllSeq, kConfirmationDeletePreset,
                    kChoixNouveauPreset, kSaisieInformation})
    if (panneaux_[p].montre) {
      CacheModal(p);
      CheckMenuGroupe2();
    }
  if (panneaux_[kAbout].montre) {
    CacheModal(kAbout);
    CheckMenuOption();
  }
  if (panneaux_[kHelp].montre) {
    CacheModal(kHelp);
    MiseAjourComposantGraphique(482, 0.f);
  }
  if (panneaux_[kVoicesArp].montre) {
    CacheModal(kVoicesArp);
    MiseAjourComposantGraphique(549, 0.f);
  }
  CacheModal(kPbImport);
  CacheModal(kRelaunch);
  CacheModal(kSauveUsine);
  CacheModal(kElementAbsent);
  panneaux_[kMidi].drapeau = 0;
  CacheModal(kMidi);
}

void SyntheVornEdit::Fermeture468() {
  CacheModal(kSaisieInformation);
  CacheModal(kEditNom);
  if (panneaux_[kMidi].montre) {
    panneaux_[kMidi].drapeau = 0;
    CacheModal(kMidi);
  }
  CacheModal(kAbout);
  if (panneaux_[kHelp].montre) {
    CacheModal(kHelp);
    MiseAjourComposantGraphique(482, 0.f);
  }
  if (panneaux_[kVoicesArp].montre) {
    CacheModal(kVoicesArp);
    MiseAjourComposantGraphique(549, 0.f);
  }
  CacheModal(kRelaunch);
}

void SyntheVornEdit::Confirmation() {
  CSyntheVornInterface* ie = interfaceEffet_;
  static const int kGenres[3] = {1, 24, 41};
  for (int i = 0; i < 3; ++i) {
    if (!effacePreset_[i]) continue;
    effacePreset_[i] = 0;
    int k = kGenres[i];
    ie->EffacePreset(k, ie->RetourneGroupeCourant(k, 7), ie->RetourneGroupeCourant(k, 8),
                     ie->RetournePresetCourant(k));
    CacheModal(kConfirmationDeletePreset);
    SuitBibliothequeVue(k);
  }
  if (effaceGroupe_) {
    effaceGroupe_ = 0;
    ie->EffaceBanque(8, ie->RetourneGroupeCourant(1, 8));
    CacheModal(kConfirmationDeleteBank);
    SuitBibliothequeVue(1);
  }
  if (effaceSousGroupe_) {
    effaceSousGroupe_ = 0;
    ie->EffaceBanque(7, ie->RetourneGroupeCourant(1, 7));
    CacheModal(kConfirmationDeleteBank);
    SuitBibliothequeVue(1);
  }
  if (effaceToutesSequences_) {
    effaceToutesSequences_ = 0;
    ie->setParameterAutomated(410, 1.f);
    CacheModal(kConfirmationDeleteAllSeq);
    SuitBibliothequeVue(24);
  }
  if (panneaux_[kMidi].drapeau) {
    // Closed as the close button closes it: the modal flag follows.
    panneaux_[kMidi].drapeau = 0;
    CacheModal(kMidi);
  }
}

}  // namespace tolv
