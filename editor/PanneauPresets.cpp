// The preset browser's panel (the browser view with its tab switches, save
// buttons, tag menus and name field) and the preset information panel,
// which is built but never shown; how the browser is opened on a library
// and how both follow the plug-in's current preset.

#include "editor/LigneMessage.h"
#include "editor/SyntheVornEdit.h"
#include "editor/SyntheVornInterfaceGUI.h"
#include "gui/AfficheTexte.h"
#include "gui/Choix.h"
#include "gui/Kick.h"

namespace tolv {

using namespace ui;

namespace {
// The browser view's images: slot, bitmap, frames.
constexpr int kImagesVue[7][3] = {{0, 8036, 2}, {1, 8035, 2}, {2, 8031, 1}, {4, 8034, 2},
                                  {6, 8039, 2}, {7, 8040, 2}, {8, 8038, 2}};
// The browser's tag menus (tag, x), all at y 27, in build order.
constexpr int kMenusVue[6][2] = {{431, 115}, {432, 220}, {434, 325}, {433, 430}, {435, 535}, {436, 640}};
// The information panel's tag menus (tag, x, y), unscaled, in build order.
constexpr int kMenusInfo[6][3] = {{424, 140, 88},  {425, 140, 124}, {427, 140, 160},
                                  {426, 140, 196}, {428, 140, 232}, {429, 336, 52}};

int ChampDeTag(const int (&tags)[SyntheVornEdit::kNbrChamps], int tag) {
  for (int c = 0; c < SyntheVornEdit::kNbrChamps; ++c)
    if (tags[c] == tag) return c;
  return -1;
}
}  // namespace

// Built, never shown: no control of this editor carries tag 401. Its menus
// still follow the current preset.
void SyntheVornEdit::ConstructionSaisieInformation() {
  stPanneau& p = NouveauPanneauCentre(kSaisieInformation, 8001, 100);
  CSyntheVornInterfaceGUI* f = interfaceGUI_;
  CViewContainer* c = p.container;
  f->InitKick(300, 190, 0, 397, 20, p.gauche, p.haut, this, c);
  f->InitKick(405, 190, 0, 468, 4, p.gauche, p.haut, this, c);
  f->InitEditTexte(140, 52, 416, 7, this, c);
  for (const auto& m : kMenusInfo) {
    int champ = ChampDeTag(kTagsChampInfo, m[0]);
    menuChamp_[champ] = f->InitChoix(m[1], m[2], m[0], 17, 0, nullptr, this, c);
  }
  f->InitAfficheTexte(336, 88, 461, 7, this, c);
  f->InitAfficheTexte(336, 124, 462, 7, this, c);
}

void SyntheVornEdit::ConstructionPresetViewLimited() {
  CBitmap* fond = bitmap(8030);
  stPanneau& p = NouveauPanneauCentre(kViewPreset, 8030, TY(50) + 30);
  CViewContainer* c = p.container;
  int gx = p.gauche, gy = p.haut;
  CRect r(0, 0, static_cast<int>(fond->getWidth()), static_cast<int>(fond->getHeight()));
  viewPreset_ = new CViewPreset(this, r, this, 567, interfaceEffet_, fond, 4, facteurTailleGUI_);
  c->addView(viewPreset_);
  viewPreset_->SetPositionEdit(gx, gy);
  viewPreset_->setFont(fonteGrande_);
  setListePresetsClavier(viewPreset_);
  for (const auto& i : kImagesVue) viewPreset_->SetImage(i[0], i[2], bitmap(i[1], i[2]));

  CSyntheVornInterfaceGUI* f = interfaceGUI_;
  f->InitSwitchXPos(TX(14), TY(23), 399, 36, gx, gy, this, c);
  f->InitSwitchXPos(TX(14), TY(47), 400, 37, gx, gy, this, c);
  static const int kPlacesSave[kNbrBoutonsSave] = {290, 380, 290, 380, 335};
  for (int i = 0; i < kNbrBoutonsSave; ++i) {
    boutonsSave_[i] =
        f->InitKick(TX(kPlacesSave[i]), TY(47), 0, kTagsSave[i], kDescripteursSave[i], gx, gy, this, c);
    boutonSaveMontre_[i] = boutonsSave_[i] != nullptr;
  }
  f->InitKick(TX(14), TY(76), 0, 408, 21, gx, gy, this, c);
  f->InitKick(TX(694), TY(76), 0, 409, 22, gx, gy, this, c);
  f->InitSwitchXPos(TX(324), TY(76), 569, 26, gx, gy, this, c);
  f->InitSwitchXPos(TX(380), TY(76), 570, 27, gx, gy, this, c);
  champNomVue_ = f->InitEditTexte(TX(115), TY(52), 430, 7, this, c);
  for (const auto& m : kMenusVue) {
    int champ = ChampDeTag(kTagsChampVue, m[0]);
    menuChampVue_[champ] = f->InitChoix(TX(m[1]), TY(27), m[0], 20, 0, nullptr, this, c);
  }
  dateVue_[0] = f->InitAfficheTexte(TX(535), TY(52), 461, 7, this, c);
  dateVue_[1] = f->InitAfficheTexte(TX(640), TY(52), 462, 7, this, c);
  // Under the lists: why a name typed in the browser was not taken.
  messageVue_ = NouvelleLigneMessage(p, 730, palette::kNiveauLabel);
  fenetrePresetOuverte_ = 0;
  menusChampAJour_ = 0;
}

void SyntheVornEdit::OpenViewPreset(int type) {
  if (!editeurOuvert_ || !viewPreset_ || !interfaceEffet_) return;
  CSyntheVornInterface* ie = interfaceEffet_;
  int genre = 0;
  float onglets[4] = {0.f, 0.f, 0.f, 0.f};  // tags 569..572
  if (type == 1) {
    genre = 1;
    onglets[0] = 1.f;
  } else if (type == 24) {
    genre = 24;
    onglets[1] = 1.f;
  } else if (type == 571 || type == 572) {
    genre = 41;
    onglets[type - 569] = 1.f;
  } else if (type >= 41 && type <= 48) {
    // The layer menu's " View Preset" (41 + the edited layer): the layer
    // library, the edited layer unchanged.
    genre = 41;
    onglets[2] = 1.f;
  } else {
    return;
  }
  for (int i = 0; i < 4; ++i) MiseAjourComposantGraphique(569 + i, onglets[i]);
  if (type == 571 || type == 572) ie->setParameterAutomated(257, type == 571 ? 0.f : 1.f);
  FermetureDialogueOuverts();
  DitVue("");
  menusChampAJour_ = 0;
  viewPreset_->InitTablePresetMajCurrent(genre);
  if (!fenetrePresetOuverte_) {
    MontrePanneau(kViewPreset);
    fenetrePresetOuverte_ = panneaux_[kViewPreset].montre;
    if (frame_) {
      frame_->setDirty();
      frame_->setFocusView(viewPreset_);
    }
    MajFenetreOuverte();
  }
  // After the panel is shown, so that the save buttons follow at once.
  UpdateMenuField(genre);
}

void SyntheVornEdit::FermeViewPreset() {
  if (!fenetrePresetOuverte_) return;
  // An entry opened over the browser goes with it.
  FermeSaisies();
  if (frame_ && frame_->getFocusView() == viewPreset_) frame_->setFocusView(nullptr);
  CachePanneau(kViewPreset);
  fenetrePresetOuverte_ = 0;
  MajFenetreOuverte();
  if (frame_) frame_->setDirty();
  mustUpdateComposants_ = 1;
}

void SyntheVornEdit::MiseAjourTableViewPreset(int genre) {
  if (!editeurOuvert_ || !viewPreset_ || !fenetrePresetOuverte_) return;
  viewPreset_->InitTablePreset(genre);
  menusChampAJour_ = 0;
}

void SyntheVornEdit::SuitBibliothequeVue(int genre) {
  if (!editeurOuvert_ || !viewPreset_ || !fenetrePresetOuverte_ || viewPreset_->typePreset() != genre) return;
  MiseAjourTableViewPreset(genre);
  UpdateMenuField(genre);
}

void SyntheVornEdit::MiseAJourInfoPresets() {
  if (!editeurOuvert_ || !interfaceEffet_) return;
  CSyntheVornInterface* ie = interfaceEffet_;
  for (int tag : {424, 427, 426, 425, 428, 429}) {
    float v = ie->getParameter(tag);
    if (CChoix* m = menuChamp_[ChampDeTag(kTagsChampInfo, tag)])
      if (v >= 0.f && v < static_cast<float>(m->getNbEntries())) m->setCurrent(static_cast<int>(v), true);
    MiseAjourComposantGraphique(tag, v);
  }
  MiseAjourComposantGraphique(416, 0.f);
  if (viewPreset_ && fenetrePresetOuverte_ && viewPreset_->typePreset() == 1) {
    viewPreset_->ChargeNewPreset(1);
    UpdateMenuField(1);
  }
  if (frame_) frame_->setDirty();
  for (CChoix* m : {menuPreset_, menuSousGroupe_, menuGroupe_})
    if (m) m->looseFocus();
}

// The information panel's tag menus follow the program library.
void SyntheVornEdit::ConstructionMenusChamps() {
  for (int champ : {kAuteur, kBanque, kType, kStyle, kFeeling, kProjet})
    RemplitMenuChamp(menuChamp_[champ], 1, champ);
}

}  // namespace tolv
