// The browser's tag menus, name field and save buttons, what the dispatch
// does with them, and the name entry (tag 423) that commits the pending new
// preset, tag values, tag texts and group renames.
//
// Two modes, chosen by the browser's tab switches: save mode (parameter 399
// reads 1) stores the current sound and sets its tags; browse mode edits
// the tags of the presets selected in the browser, collected in champEdite
// until Save or Save as hands them to the browser.

#include <cstdio>
#include <cstring>

#include "editor/SyntheVornEdit.h"
#include "editor/SyntheVornInterfaceGUI.h"
#include "gui/AfficheTexte.h"
#include "gui/Choix.h"
#include "gui/Kick.h"
#include "gui/toolkit/Control.h"

namespace tolv {

using namespace ui;

namespace {
bool relache(float v) { return v < 0.5f; }

// The "new" entry of each field, in the fields' order.
const char* const kEntreesNouveau[SyntheVornEdit::kNbrChamps] = {
    " New Bank ..", " New Author ..", " New Type ..", " New Style ..", " New Feeling ..", " New Project .."};

// What a button of the save-button table stands for.
enum { kSaveAsBrowse, kSaveBrowse, kSaveAsSave, kSaveSave, kSaveMultiple };

int ChampDeTag(const int (&tags)[SyntheVornEdit::kNbrChamps], int tag) {
  for (int c = 0; c < SyntheVornEdit::kNbrChamps; ++c)
    if (tags[c] == tag) return c;
  return -1;
}

// A name field holds at most 63 characters.
void CopieNom(char* destination, const char* source) {
  size_t n = source ? strnlen(source, 63) : 0;
  if (n) std::memcpy(destination, source, n);
  destination[n] = 0;
}
}  // namespace

int SyntheVornEdit::BoutonsSaveVisibles(int modeSave, int selection, int usine) {
  if (modeSave) return usine ? 1 << kSaveAsSave : (1 << kSaveAsSave) | (1 << kSaveSave);
  if (selection < 0) return 0;
  if (selection > 1) return 1 << kSaveMultiple;
  return usine ? 1 << kSaveAsBrowse : (1 << kSaveAsBrowse) | (1 << kSaveBrowse);
}

void SyntheVornEdit::MontreBoutonSave(int i, int montre) {
  montre = montre ? 1 : 0;
  if (!boutonsSave_[i] || boutonSaveMontre_[i] == montre) return;
  boutonsSave_[i]->AddRemoveComposant(0, montre);
  boutonSaveMontre_[i] = montre;
}

// The name entry and the rename entry open with their text field ready for typing.
void SyntheVornEdit::MontreSaisieNom(Panneau p) {
  bool montre = panneaux_[p].montre;
  MontreModal(p);
  CEditTexte* champ = p == kEditNom ? champSaisieNom_ : champSaisieRenomme_;
  if (!montre && frame_ && champ && panneaux_[p].montre) frame_->setFocusView(champ);
}

int SyntheVornEdit::ModeSave() { return interfaceEffet_->getParameter(399) >= 0.5f ? 1 : 0; }

void SyntheVornEdit::RemplitMenuChamp(CChoix* menu, int genre, int champ) {
  if (!menu || !interfaceEffet_) return;
  menu->removeAllEntry();
  int code = kCodesChamp[champ];
  int n = interfaceEffet_->RetourneNbrListeChamp(genre, code);
  for (int i = 0; i < n; ++i) {
    char texte[64] = {};
    interfaceEffet_->RetourneNomListeChamp(genre, code, texte, i);
    texte[63] = 0;
    // The factory bank is there to be seen, never to be chosen.
    if (champ == kBanque && std::strcmp(texte, "Factory") == 0) {
      menu->AjoutMenu(texte, 0);
    } else {
      char entree[72];
      std::snprintf(entree, sizeof entree, " %s", texte);
      menu->AjoutMenu(entree, 1);
    }
  }
  menu->AjoutMenu(kEntreesNouveau[champ], 1);
}

void SyntheVornEdit::UpdateMenuField(int genre) {
  if (!editeurOuvert_ || !viewPreset_ || !interfaceEffet_) return;
  CViewPreset* vue = viewPreset_;
  int k = vue->typePreset();
  if (genre >= 0 && genre != k) return;
  int modeSave = ModeSave();
  if (!menusChampAJour_) {
    menusChampAJour_ = 1;
    for (int c = 0; c < kNbrChamps; ++c) RemplitMenuChamp(menuChampVue_[c], k, c);
  }
  auto montre = [](CChoix* m, int i) {
    if (!m) return;
    if (i >= 0 && m->setCurrent(i, true)) {
      m->SetOtherString(0, "Multiple");
    } else {
      m->SetOtherString(1, "Unknown");
    }
    m->invalid();
  };
  int selection = -1, usine = 0;
  // The date fields follow the preset the name field names.
  auto dates = [this, vue](int drapeau) {
    for (int q = 0; q < 2; ++q)
      if (dateVue_[q]) {
        const char* d = drapeau < 0 ? "-" : vue->GetDatePresetEdit(drapeau, q);
        dateVue_[q]->setTexteImpose(d ? d : "-");
      }
  };
  if (modeSave) {
    dates(1);
    // The name the next save writes: the list's name of the current preset
    // unless another was given to it since (kept when a Save as failed).
    const char* nom = vue->GetNomPresetEdit(1);
    const char* edite = interfaceEffet_->RetourneNomPresetEdite(k);
    if (champNomVue_) champNomVue_->setText(edite && *edite ? edite : nom);
    for (int c = 0; c < kNbrChamps; ++c) montre(menuChampVue_[c], vue->GetIndexChamp(kCodesChamp[c]));
    usine = interfaceEffet_->RetourneUsineCourant(k) ? 1 : 0;
  } else if (vue->IsPresetSelected() < 0) {
    for (CChoix* m : menuChampVue_)
      if (m) {
        m->SetOtherString(1, "Unknown");
        m->invalid();
      }
    if (champNomVue_) champNomVue_->setText("No Preset Selected");
    dates(-1);
  } else {
    for (int c = 0; c < kNbrChamps; ++c) {
      int i = vue->IsMultiple(kCodesChamp[c]);
      if (i >= 0) {
        montre(menuChampVue_[c], i);
      } else if (CChoix* m = menuChampVue_[c]) {
        m->SetOtherString(1, "Multiple");
        m->invalid();
      }
    }
    selection = vue->selectionMultiple() ? 2 : 1;
    if (champNomVue_) champNomVue_->setText(selection == 2 ? "Multi Selection" : vue->GetNomPresetEdit(0));
    dates(selection == 2 ? -1 : 0);
    usine = vue->GetFactory() ? 1 : 0;
  }
  if (fenetrePresetOuverte_) {
    int visibles = BoutonsSaveVisibles(modeSave, selection, usine);
    for (int i = 0; i < kNbrBoutonsSave; ++i) MontreBoutonSave(i, (visibles >> i) & 1);
  }
  vue->SetCurrentPresetOnly(modeSave);
  MiseAjourComposantGraphique(449, 0.f);
  MiseAjourComposantGraphique(450, 0.f);
}

void SyntheVornEdit::MiseAJourBoutonSave(int saveAs, int multiple, int save, int modeSave) {
  if (!fenetrePresetOuverte_) return;
  MontreBoutonSave(kSaveAsSave, saveAs && modeSave);
  MontreBoutonSave(kSaveAsBrowse, saveAs && !modeSave);
  MontreBoutonSave(kSaveMultiple, multiple);
  MontreBoutonSave(kSaveSave, save && modeSave);
  MontreBoutonSave(kSaveBrowse, save && !modeSave);
}

void SyntheVornEdit::ModifMenuInfo(CChoix* menu, int champ, const char* texte) {
  CSyntheVornInterface* ie = interfaceEffet_;
  if (!ie || !texte) return;
  char t[64];
  CopieNom(t, texte);
  int k = typePresetEdition_;
  switch (champ) {
    case 0:
      ie->ChangeNomBanque(k, t);
      break;
    case 1:
      ie->ChangeNomAuteur(k, t);
      break;
    case 2:
      ie->ChangeNomProjet(k, t);
      break;
    case 4:
      ie->ChangeNomFeeling(k, t);
      break;
    case 5:
      ie->ChangeNomGenre(k, t);
      break;
    case 6:
      ie->ChangeNomType(k, t);
      break;
    default:
      break;
  }
  if (!menu) return;
  int i = ie->RetourneNbrListeChamp(k, champ);
  if (menu->getEntry(i)) {
    menu->setEntry(i, t, 1);
    menu->setCurrent(i, true);
  }
}

void SyntheVornEdit::ModifMenuMultiple(CChoix* menu) {
  if (!menu || menu->getNbEntries() < 1) return;
  int i = menu->getNbEntries() - 1;
  menu->setEntry(i, nouveauNom_, 1);
  menu->setCurrent(i, true);
}

void SyntheVornEdit::AjoutNew(CChoix* menu, const char* texte) {
  if (!menu || !texte) return;
  char entree[80];
  std::snprintf(entree, sizeof entree, " New %.63s...", texte);
  menu->AjoutMenu(entree, 1);
}

int SyntheVornEdit::actionNomEnAttente(int a) const {
  if (a == kNomNouveauPreset) return nouveauPreset_;
  if (a >= kNomValeur && a < kNomValeur + kNbrChamps) return nouveauChamp_[a - kNomValeur];
  if (a >= kNomTexte && a < kNomTexte + kNbrChamps) return texteChamp_[a - kNomTexte];
  if (a == kNomRenommeSousGroupe) return renameSousGroupe_;
  if (a == kNomRenommeGroupe) return renameGroupe_;
  return 0;
}

// The dispatch of the browser's controls and of the information panel's.
void SyntheVornEdit::ValueChangedPreset(CControl* control, int tag, float v) {
  CSyntheVornInterface* ie = interfaceEffet_;
  CViewPreset* vue = viewPreset_;
  int k = vue ? vue->typePreset() : 1;
  switch (tag) {
    case 406:
      if (!relache(v) || !vue) return;
      if (ModeSave()) {
        typePresetEdition_ = k;
        int p = k == 41 ? 405 : (k == 24 ? 404 : 396);
        ie->setParameterAutomated(p, 1.f);
        ie->setParameterAutomated(p, 0.f);
        vue->InitTablePresetMajCurrent(k);
      } else if (boutonSaveMontre_[kSaveMultiple]) {
        vue->SaveMultiple(champEdite_[kBanque], champEdite_[kAuteur], champEdite_[kType], champEdite_[kStyle],
                          champEdite_[kFeeling], champEdite_[kProjet], favoriEdite_);
      } else {
        vue->SaveEditPreset(champEdite_[kBanque], champEdite_[kAuteur], champEdite_[kType],
                            champEdite_[kStyle], champEdite_[kFeeling], champEdite_[kProjet],
                            champEdite_[kNom], favoriEdite_);
      }
      menusChampAJour_ = 0;
      return;
    case 407:
      // The press only asks for fresh menus; the preset is made on release.
      if (!relache(v) || !vue) {
        menusChampAJour_ = 0;
        return;
      }
      if (ModeSave()) {
        typePresetEdition_ = k;
        ie->NouveauPreset(k, 0);
        vue->InitTablePresetMajCurrent(k);
      } else {
        vue->SaveAsEditPreset(champEdite_[kBanque], champEdite_[kAuteur], champEdite_[kType],
                              champEdite_[kStyle], champEdite_[kFeeling], champEdite_[kProjet],
                              champEdite_[kNom]);
      }
      menusChampAJour_ = 0;
      return;
    case 408:
      if (!relache(v) || !vue) return;
      FermetureDialogueOuverts();
      genreDialogue_ = k;
      OpenDialogBox(true, k, kImportVue);
      return;
    case 409:
      if (!relache(v)) return;
      CacheModal(kEditNom);
      CacheModal(kEditRename);
      FermeViewPreset();
      return;
    case 430: {
      auto* champ = dynamic_cast<CTextEdit*>(control);
      if (!champ || std::strlen(champ->getText()) >= sizeof nouveauNom_) return;
      std::snprintf(nouveauNom_, sizeof nouveauNom_, "%s", champ->getText());
      if (!checkName(nouveauNom_, 64)) return;
      if (ModeSave()) {
        typePresetEdition_ = k;
        ie->ChangeNomPreset(k, nouveauNom_);
      } else {
        CopieNom(champEdite_[kNom], nouveauNom_);
      }
      return;
    }
    case 423:
      SaisieNom(control);
      return;
    case 449:
    case 450: {
      int on = v >= 0.5f;
      int valeur = on ? (tag == 449 ? 1 : -1) : 0;
      if (vue) {
        if (vue->selectionMultiple())
          vue->MakeFavoriMultiple(valeur);
        else
          vue->MakeFavori(valeur);
      }
      if (on) MiseAjourComposantGraphique(tag == 449 ? 450 : 449, 0.f);
      return;
    }
    case 397:
      MontreSaisieNom(kEditNom);
      typePresetEdition_ = 1;
      nouveauPreset_ = 1;
      return;
    default:
      break;
  }
  if (tag >= 424 && tag <= 436) {
    ChoixMenuChamp(tag, static_cast<int>(v));
    return;
  }
  // The information panel's name and tag texts (only 416 has a control).
  auto* champ = dynamic_cast<CTextEdit*>(control);
  if (!champ || std::strlen(champ->getText()) >= sizeof nouveauNom_) return;
  std::snprintf(nouveauNom_, sizeof nouveauNom_, "%s", champ->getText());
  if (tag == 451 || !checkName(nouveauNom_, 64)) return;
  switch (tag) {
    case 416:
      ie->ChangeNomPreset(1, nouveauNom_);
      break;
    case 454:
      if (ie->RetourneUsineCourant(1) == 0) ie->ChangeNomBanque(1, nouveauNom_);
      break;
    case 455:
      if (ie->RetourneUsineCourant(1) == 0) ie->ChangeNomAuteur(1, nouveauNom_);
      break;
    case 456:
      ie->ChangeNomGenre(1, nouveauNom_);
      break;
    case 457:
      ie->ChangeNomType(1, nouveauNom_);
      break;
    case 458:
      ie->ChangeNomFeeling(1, nouveauNom_);
      break;
    case 460:
      ie->ChangeNomProjet(1, nouveauNom_);
      break;
    default:
      break;
  }
}

// A pick in a tag menu: the browser's (431..436) or the information panel's (424..429).
void SyntheVornEdit::ChoixMenuChamp(int tag, int v) {
  CSyntheVornInterface* ie = interfaceEffet_;
  bool vue = tag >= 431;
  int champ = ChampDeTag(vue ? kTagsChampVue : kTagsChampInfo, tag);
  if (champ < 0 || v < 0) return;
  int code = kCodesChamp[champ];
  if (!vue) {
    int n = ie->RetourneNbrListeChamp(1, code);
    if (v < n) {
      ie->setParameterAutomated(tag, static_cast<float>(v));
    } else {
      MontreSaisieNom(kEditNom);
      nouveauChamp_[champ] = 1;
    }
    return;
  }
  if (!viewPreset_) return;
  int k = viewPreset_->typePreset();
  if (ModeSave()) {
    typePresetEdition_ = k;
    int n = ie->RetourneNbrListeChamp(k, code);
    if (v < n) {
      int base = k == 1 ? 424 : (k == 24 ? 437 : 443);
      ie->setParameterAutomated(base + (tag - 431), static_cast<float>(v));
    } else {
      MontreSaisieNom(kEditNom);
      nouveauChamp_[champ] = 1;
    }
    return;
  }
  CChoix* m = menuChampVue_[champ];
  int n = m ? m->getNbEntries() : 0;
  if (v < n - 1) {
    CopieNom(champEdite_[champ], viewPreset_->GetNomChamp(code, v));
    m->setCurrent(v, true);
    m->SetOtherString(0, "Multiple");
    m->invalid();
  } else {
    MontreSaisieNom(kEditNom);
    texteChamp_[champ] = 1;
  }
}

// The name entry's text field (tag 423, in the name-entry and rename panels).
void SyntheVornEdit::SaisieNom(CControl* control) {
  CSyntheVornInterface* ie = interfaceEffet_;
  auto* champ = dynamic_cast<CTextEdit*>(control);
  if (!champ) return;
  // The browser's kind while it is shown; otherwise the kind of the action
  // that opened the entry (the information panel's new preset is a program).
  if (viewPreset_ && fenetrePresetOuverte_) typePresetEdition_ = viewPreset_->typePreset();
  int k = typePresetEdition_;
  // Only Return commits: a click elsewhere (the Cancel button above all)
  // ends the edit too, and must leave the pending actions and the panel.
  if (!champ->finiParRetour() || std::strlen(champ->getText()) >= sizeof nouveauNom_) return;
  std::snprintf(nouveauNom_, sizeof nouveauNom_, "%s", champ->getText());
  if (!checkName(nouveauNom_, 64)) return;
  char* t = nouveauNom_;
  if (nouveauPreset_) {
    nouveauPreset_ = 0;
    ie->ChangeNomPreset(k, t);
    ie->NouveauPreset(k, 0);
  }
  // New values: author first, then bank, type, style, feeling, project.
  for (int c : {kAuteur, kBanque, kType, kStyle, kFeeling, kProjet}) {
    if (!nouveauChamp_[c]) continue;
    nouveauChamp_[c] = 0;
    switch (c) {
      case kAuteur:
        ie->ChangeNomAuteur(k, t);
        break;
      case kBanque:
        ie->ChangeNomBanque(k, t);
        break;
      case kType:
        ie->ChangeNomType(k, t);
        break;
      case kStyle:
        ie->ChangeNomGenre(k, t);
        break;
      case kFeeling:
        ie->ChangeNomFeeling(k, t);
        break;
      default:
        ie->ChangeNomProjet(k, t);
        break;
    }
    CChoix* m = fenetrePresetOuverte_ ? menuChampVue_[c] : menuChamp_[c];
    int i = ie->RetourneNbrListeChamp(k, kCodesChamp[c]);
    if (m && m->getEntry(i)) {
      m->setEntry(i, t, 1);
      m->setCurrent(i, true);
      m->SetOtherString(0, "Multiple");
      m->invalid();
    }
  }
  for (int c : {kBanque, kAuteur, kType, kStyle, kFeeling, kProjet}) {
    if (!texteChamp_[c]) continue;
    texteChamp_[c] = 0;
    if (CChoix* m = menuChampVue_[c]) {
      int i = m->getNbEntries() - 1;
      if (i >= 0) {
        m->setEntry(i, t, 1);
        m->setCurrent(i, true);
        m->SetOtherString(0, "Multiple");
        m->invalid();
      }
    }
    CopieNom(champEdite_[c], t);
  }
  for (int* drapeau : {&renameSousGroupe_, &renameGroupe_}) {
    if (!*drapeau) continue;
    *drapeau = 0;
    if (std::strcmp(t, "Factory") != 0) ie->ChangeAllNomGroupe(drapeau == &renameSousGroupe_ ? 7 : 8, t);
    CacheModal(kEditRename);
  }
  CacheModal(kEditNom);
}

// The browser's export: the file comes later, from the idle pass.
int SyntheVornEdit::OpenDialogBox(char*, bool ouvrir, int, int type) {
  if (ouvrir) return 0;  // the browser asks only to save
  return OpenDialogBox(false, type, kExportSelection) == 1 ? kDialogueEnCours : 0;
}

void SyntheVornEdit::ReponseImportVue(bool choisi) {
  CSyntheVornInterface* ie = interfaceEffet_;
  int k = genreDialogue_;
  if (choisi) {
    if (k == 1) {
      ie->ImportBanque(nouveauNom_);
    } else {
      int r = k == 24 ? ie->ImportSequencer(nouveauNom_) : ie->ImportLayer(nouveauNom_);
      if (r != 0) MontreModal(kPbImport);  // 0: a complete import
    }
  }
  if (viewPreset_) viewPreset_->InitTablePreset(k);
  menusChampAJour_ = 0;
  UpdateMenuField(k);
}

}  // namespace tolv
