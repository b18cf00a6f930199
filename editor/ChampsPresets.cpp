// The browser's tag menus, name field and save buttons, what the dispatch
// does with them, and the name entry (tag 423) that commits the pending new
// preset, tag values, tag texts and group renames.
//
// Two modes, chosen by the browser's tab switches: save mode (parameter 399
// reads 1) stores the current sound and sets its tags, its tag menus showing
// the texts the library says the next Save writes; browse mode edits the
// tags of the presets selected in the browser, collected in champEdite until
// Save or Save as hands them to the browser.

#include <cstdio>
#include <cstring>

#include "editor/LigneMessage.h"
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

void SyntheVornEdit::OublieActionsNom() {
  // A tag menu whose "new" entry opened the entry shows again what it stood for.
  const bool vue = fenetrePresetOuverte_ && viewPreset_;
  for (int c = 0; c < kNbrChamps; ++c) {
    const bool face = nouveauChamp_[c] || texteChamp_[c];
    nouveauChamp_[c] = texteChamp_[c] = 0;
    if (face && vue) MontreMenuChampVue(c);
  }
  nouveauPreset_ = renameGroupe_ = renameSousGroupe_ = 0;
}

void SyntheVornEdit::FermeSaisies() {
  CacheModal(kEditNom);
  CacheModal(kEditRename);
}

void SyntheVornEdit::OuvreSaisie(Panneau p, int action, const char* texte) {
  if (!frame_ || (p != kEditNom && p != kEditRename)) return;
  // The other entry goes, then the other dialogs with what they keep pending
  // (a delete waiting for its confirmation): one OK, one action.
  FermeSaisies();
  FermetureDialogueOuverts();
  CEditTexte* champ = p == kEditNom ? champSaisieNom_ : champSaisieRenomme_;
  CLigneMessage* ligne = p == kEditNom ? messageSaisieNom_ : messageSaisieRenomme_;
  if (champ) champ->setText(texte);
  if (ligne) ligne->setTexte("");
  MontreModal(p);
  if (!panneaux_[p].montre) return;
  if (action == kNomNouveauPreset) {
    nouveauPreset_ = 1;
  } else if (action >= kNomValeur && action < kNomValeur + kNbrChamps) {
    nouveauChamp_[action - kNomValeur] = 1;
  } else if (action >= kNomTexte && action < kNomTexte + kNbrChamps) {
    texteChamp_[action - kNomTexte] = 1;
  } else if (action == kNomRenommeSousGroupe) {
    renameSousGroupe_ = 1;
  } else if (action == kNomRenommeGroupe) {
    renameGroupe_ = 1;
  }
  // Ready for typing.
  if (champ) frame_->setFocusView(champ);
}

const char* SyntheVornEdit::TexteNomRefuse(RefusNom r) {
  switch (r) {
    case kNomVide:
      return "A name cannot be empty.";
    case kNomLong:
      return "A name holds at most\n63 characters.";
    case kNomCaracteres:
      return "Use letters, digits, spaces and\n& ' ( ) + , - . / [ ] _ only.";
    case kNomUsine:
      return "\"Factory\" is kept for\nthe factory presets.";
    default:
      return "";
  }
}

std::string SyntheVornEdit::TexteNomRefuseVue(RefusNom r) {
  if (r == kNomAccepte) return "";
  std::string t = std::string("Name not taken. ") + TexteNomRefuse(r);
  for (char& c : t)
    if (c == '\n') c = ' ';
  return t;
}

SyntheVornEdit::RefusNom SyntheVornEdit::VerifieNom(const char* texte) {
  const size_t n = texte ? strnlen(texte, sizeof nouveauNom_) : 0;
  if (n >= sizeof nouveauNom_) return kNomLong;
  if (n) std::memcpy(nouveauNom_, texte, n);
  nouveauNom_[n] = 0;
  if (n == 0) return kNomVide;
  if (n > 63) return kNomLong;
  // The check blanks what it refuses: a copy keeps the typed text.
  char copie[sizeof nouveauNom_];
  std::memcpy(copie, nouveauNom_, n + 1);
  return checkName(copie, 64) ? kNomAccepte : kNomCaracteres;
}

void SyntheVornEdit::DitVue(const std::string& texte) {
  if (messageVue_) messageVue_->setTexte(texte.c_str());
}

void SyntheVornEdit::ApresSauveVue() {
  CPoint p;
  const bool memeClic =
      refusVueParClic_ && frame_ && frame_->getCurrentMouseLocation(p) && p == pointRefusVue_;
  refusVueParClic_ = 0;
  if (!memeClic && !panneaux_[kErreurFolder].montre) DitVue("");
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

namespace {
// The value entry `e` of a tag menu stands for: its title without the blank
// put before it ("Factory" has none); null for no such entry.
const char* ValeurEntree(const CChoix* m, int e) {
  const CMenuItem* item = m ? m->getEntry(e) : nullptr;
  if (!item) return nullptr;
  const char* titre = item->getTitle();
  return titre + (*titre == ' ' ? 1 : 0);
}

// The entry of a tag menu that holds `texte`, -1 for none.
int EntreeDeTexte(CChoix* m, const char* texte) {
  for (int e = 0; texte && e < m->getNbEntries(); ++e)
    if (!std::strcmp(ValeurEntree(m, e), texte)) return e;
  return -1;
}
}  // namespace

void SyntheVornEdit::ValeurListeChamp(int genre, int champ, int rang, char (&texte)[64]) {
  texte[0] = 0;
  if (interfaceEffet_ && rang >= 0)
    interfaceEffet_->RetourneNomListeChamp(genre, kCodesChamp[champ], texte, rang);
  texte[63] = 0;
}

int SyntheVornEdit::RangListeChamp(int genre, int champ, const char* texte) {
  if (!interfaceEffet_ || !texte) return -1;
  const int n = interfaceEffet_->RetourneNbrListeChamp(genre, kCodesChamp[champ]);
  for (int i = 0; i < n; ++i) {
    char t[64];
    ValeurListeChamp(genre, champ, i, t);
    if (!std::strcmp(t, texte)) return i;
  }
  return -1;
}

bool SyntheVornEdit::MenuChampSuitListe(CChoix* m, int genre, int champ) {
  if (!m || !interfaceEffet_) return true;
  // The values, then the "new" entry (which may hold a value typed since).
  const int n = interfaceEffet_->RetourneNbrListeChamp(genre, kCodesChamp[champ]);
  if (m->getNbEntries() != n + 1) return false;
  for (int i = 0; i < n; ++i) {
    char t[64];
    ValeurListeChamp(genre, champ, i, t);
    if (std::strcmp(ValeurEntree(m, i), t) != 0) return false;
  }
  return true;
}

void SyntheVornEdit::DonneValeurChamp(int genre, int champ, const char* texte) {
  CSyntheVornInterface* ie = interfaceEffet_;
  if (!ie || !texte) return;
  char t[64];
  CopieNom(t, texte);
  switch (champ) {
    case kAuteur:
      ie->ChangeNomAuteur(genre, t);
      break;
    case kBanque:
      ie->ChangeNomBanque(genre, t);
      break;
    case kType:
      ie->ChangeNomType(genre, t);
      break;
    case kStyle:
      ie->ChangeNomGenre(genre, t);
      break;
    case kFeeling:
      ie->ChangeNomFeeling(genre, t);
      break;
    case kProjet:
      ie->ChangeNomProjet(genre, t);
      break;
    default:
      break;
  }
}

void SyntheVornEdit::MontreMenuChampVue(int champ) {
  CChoix* m = champ >= 0 && champ < kNbrChamps ? menuChampVue_[champ] : nullptr;
  CViewPreset* vue = viewPreset_;
  if (!m || !vue || !interfaceEffet_) return;
  const int code = kCodesChamp[champ];
  const int k = vue->typePreset();
  int i = -1;
  const char* autre = "Unknown";
  // A value the library names by its rank in its list is found in the menu
  // by its text: the menu may not have followed the list yet.
  char valeur[64];
  const auto parTexte = [&](int rang) {
    if (rang < 0) return -1;
    ValeurListeChamp(k, champ, rang, valeur);
    const int e = EntreeDeTexte(m, valeur);
    if (e < 0 && valeur[0]) autre = valeur;
    return e;
  };
  if (ModeSave()) {
    // What the next Save writes, found by its text: no listed program need
    // hold it (another instance deleted the only one, a new value was
    // given), and a program the library no longer holds is saved as a new
    // one, which does not keep a factory bank. A factory program's Save is
    // refused: its faces name its own values.
    const char* ecrit =
        interfaceEffet_->RetourneUsineCourant(k) ? "" : interfaceEffet_->RetourneNomChampSauve(k, code);
    if (ecrit && *ecrit) {
      i = EntreeDeTexte(m, ecrit);
      autre = ecrit;
    } else {
      i = parTexte(vue->GetIndexChamp(code));
    }
  } else if (vue->IsPresetSelected() >= 0) {
    const char* choisi = champEdite_[champ];
    if (*choisi) {
      // A value chosen and not saved yet: its entry, or the text itself when it is new.
      i = EntreeDeTexte(m, choisi);
      if (i < 0) autre = choisi;
    } else {
      const int rang = vue->IsMultiple(code);
      if (rang < 0) autre = "Multiple";
      i = parTexte(rang);
    }
  }
  if (i >= 0 && m->setCurrent(i, true)) {
    m->SetOtherString(0, "Multiple");
  } else {
    m->SetOtherString(1, autre);
  }
  m->invalid();
}

const char* SyntheVornEdit::TexteChampNomVue() {
  CViewPreset* vue = viewPreset_;
  if (!vue || !interfaceEffet_) return "";
  if (ModeSave()) {
    // The name the next save writes: the list's name of the current preset
    // unless another was given to it since (kept when a Save as failed).
    const char* nom = vue->GetNomPresetEdit(1);
    const char* edite = interfaceEffet_->RetourneNomPresetEdite(vue->typePreset());
    return edite && *edite ? edite : nom;
  }
  if (vue->IsPresetSelected() < 0) return "No Preset Selected";
  if (vue->selectionMultiple()) return "Multi Selection";
  return *champEdite_[kNom] ? champEdite_[kNom] : vue->GetNomPresetEdit(0);
}

void SyntheVornEdit::UpdateMenuField(int genre) {
  if (!editeurOuvert_ || !viewPreset_ || !interfaceEffet_) return;
  CViewPreset* vue = viewPreset_;
  int k = vue->typePreset();
  if (genre >= 0 && genre != k) return;
  int modeSave = ModeSave();
  // The menus follow every change of the library's lists, whoever made it.
  for (int c = 0; c < kNbrChamps; ++c)
    if (!menusChampAJour_ || !MenuChampSuitListe(menuChampVue_[c], k, c))
      RemplitMenuChamp(menuChampVue_[c], k, c);
  menusChampAJour_ = 1;
  // The date fields follow the preset the name field names.
  auto dates = [this, vue](int drapeau) {
    for (int q = 0; q < 2; ++q)
      if (dateVue_[q]) {
        const char* d = drapeau < 0 ? "-" : vue->GetDatePresetEdit(drapeau, q);
        dateVue_[q]->setTexteImpose(d ? d : "-");
      }
  };
  for (int c = 0; c < kNbrChamps; ++c) MontreMenuChampVue(c);
  // A field being typed in keeps what is typed.
  if (champNomVue_ && !champNomVue_->enEdition()) champNomVue_->setText(TexteChampNomVue());
  int selection = -1, usine = 0;
  if (modeSave) {
    dates(1);
    usine = interfaceEffet_->RetourneUsineCourant(k) ? 1 : 0;
  } else if (vue->IsPresetSelected() < 0) {
    dates(-1);
  } else {
    selection = vue->selectionMultiple() ? 2 : 1;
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
      ApresSauveVue();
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
      ApresSauveVue();
      menusChampAJour_ = 0;
      return;
    case 408:
      if (!relache(v) || !vue) return;
      FermetureDialogueOuverts();
      genreDialogue_ = k;
      OpenDialogBox(true, k, kImportVue);
      return;
    case 409:
      if (relache(v)) FermeViewPreset();  // the entries go with it
      return;
    case 430: {
      auto* champ = dynamic_cast<CTextEdit*>(control);
      if (!champ || !vue) return;
      const RefusNom refus = VerifieNom(champ->getText());
      if (refus != kNomAccepte) {
        // Said, and the field names again what a save would write: never a
        // save under another name than the one shown.
        DitVue(TexteNomRefuseVue(refus));
        refusVueParClic_ =
            !champ->finiParRetour() && frame_ && frame_->getCurrentMouseLocation(pointRefusVue_) ? 1 : 0;
        champ->setText(TexteChampNomVue());
        champ->invalid();
        return;
      }
      DitVue("");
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
      OuvreSaisie(kEditNom, kNomNouveauPreset);
      typePresetEdition_ = 1;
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

// A pick in a tag menu: the browser's (431..436) or the information panel's
// (424..429). An entry stands for the value its title names, and the last
// entry is the menu's "new" one: the library's list may have changed since
// the menu was built, so the value is found again there by its text, and one
// the list no longer holds is given as a typed value would be.
void SyntheVornEdit::ChoixMenuChamp(int tag, int v) {
  CSyntheVornInterface* ie = interfaceEffet_;
  bool vue = tag >= 431;
  int champ = ChampDeTag(vue ? kTagsChampVue : kTagsChampInfo, tag);
  if (champ < 0 || v < 0 || (vue && !viewPreset_)) return;
  CChoix* m = vue ? menuChampVue_[champ] : menuChamp_[champ];
  const int n = m ? m->getNbEntries() : 0;
  if (v >= n) return;
  const char* valeur = ValeurEntree(m, v);
  const auto montre = [m, v] {
    m->setCurrent(v, true);
    m->SetOtherString(0, "Multiple");
    m->invalid();
  };
  const int k = vue ? viewPreset_->typePreset() : 1;
  if (!vue || ModeSave()) {
    if (vue) typePresetEdition_ = k;
    if (v == n - 1) {
      OuvreSaisie(kEditNom, kNomValeur + champ);
      return;
    }
    const int rang = RangListeChamp(k, champ, valeur);
    if (rang >= 0) {
      const int parametre = vue ? (k == 1 ? 424 : (k == 24 ? 437 : 443)) + (tag - 431) : tag;
      ie->setParameterAutomated(parametre, static_cast<float>(rang));
    } else {
      DonneValeurChamp(k, champ, valeur);
      montre();
    }
    return;
  }
  if (v < n - 1) {
    CopieNom(champEdite_[champ], valeur);
    montre();
  } else {
    OuvreSaisie(kEditNom, kNomTexte + champ);
  }
}

// The name entry's text field (tag 423, in the name-entry and rename panels):
// Return commits. A click elsewhere ends the edit too and commits nothing:
// the entry stays open with its text, for its OK or a Return.
void SyntheVornEdit::SaisieNom(CControl* control) {
  auto* champ = dynamic_cast<CEditTexte*>(control);
  if (champ && champ->finiParRetour()) ValideSaisie(champ);
}

void SyntheVornEdit::ValideSaisie(CEditTexte* champ) {
  CSyntheVornInterface* ie = interfaceEffet_;
  if (!champ || !ie || (champ != champSaisieNom_ && champ != champSaisieRenomme_)) return;
  const Panneau p = champ == champSaisieNom_ ? kEditNom : kEditRename;
  if (!panneaux_[p].montre) return;
  // The browser's kind while it is shown; otherwise the kind of the action
  // that opened the entry (the information panel's new preset is a program).
  if (viewPreset_ && fenetrePresetOuverte_) typePresetEdition_ = viewPreset_->typePreset();
  int k = typePresetEdition_;
  RefusNom refus = VerifieNom(champ->enEdition() ? champ->texteEnCours().c_str() : champ->getText());
  if (refus == kNomAccepte && p == kEditRename && !std::strcmp(nouveauNom_, "Factory")) refus = kNomUsine;
  CLigneMessage* ligne = p == kEditNom ? messageSaisieNom_ : messageSaisieRenomme_;
  if (ligne) ligne->setTexte(TexteNomRefuse(refus));
  if (refus != kNomAccepte) {
    // Told on the entry, which keeps the text and the keyboard for a correction.
    if (frame_ && frame_->getFocusView() != champ) frame_->setFocusView(champ);
    return;
  }
  // Taken: the browser's line of a name not taken before goes.
  if (fenetrePresetOuverte_) DitVue("");
  char* t = nouveauNom_;
  if (nouveauPreset_) {
    nouveauPreset_ = 0;
    ie->ChangeNomPreset(k, t);
    ie->NouveauPreset(k, 0);
    SuitBibliothequeVue(k);
  }
  // New values: author first, then bank, type, style, feeling, project; each
  // takes its menu's "new" entry.
  for (int c : {kAuteur, kBanque, kType, kStyle, kFeeling, kProjet}) {
    if (!nouveauChamp_[c]) continue;
    nouveauChamp_[c] = 0;
    DonneValeurChamp(k, c, t);
    CChoix* m = fenetrePresetOuverte_ ? menuChampVue_[c] : menuChamp_[c];
    int i = m ? m->getNbEntries() - 1 : -1;
    if (i >= 0) {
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
    ie->ChangeAllNomGroupe(drapeau == &renameSousGroupe_ ? 7 : 8, t);
    SuitBibliothequeVue(1);
  }
  CacheModal(p);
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
