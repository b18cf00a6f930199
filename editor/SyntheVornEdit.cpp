#include "editor/SyntheVornEdit.h"

#include "editor/SyntheVornInterfaceGUI.h"
#include "gui/AffichageCourbe.h"
#include "gui/AfficheTexte.h"
#include "gui/BoutonLineaire.h"
#include "gui/Choix.h"
#include "gui/Composant2D.h"
#include "gui/GestionBitMap.h"
#include "gui/Kick.h"
#include "gui/PopUp.h"
#include "gui/toolkit/FileSelector.h"

namespace tolv {

using namespace ui;

namespace {

struct stTaille {
  double diviseur, facteur;
  int petite, grande;  // font sizes
};
const stTaille kTailles[5] = {
    {1.0, 2.0, 18, 20},       {1024.0 / 854.0, 854.0 / 512.0, 16, 15},
    {4.0 / 3.0, 1.5, 12, 12}, {1024.0 / 684.0, 684.0 / 512.0, 10, 10},
    {2.0, 1.0, 7, 7},
};
bool tailleValide(int i) { return i >= 0 && i < 5; }

const int kHauteurBarre = 30;  // the toolbar strip above the background

}  // namespace

SyntheVornEdit::SyntheVornEdit(CFonctionsVST* fonctions, int tailleGUI)
    : fonctions_(fonctions), choixTailleGUI_(tailleGUI) {
  CGestionBitMap::EnregistrementInstance();
  Dimensionne(tailleGUI);
}

// Always from the stored bitmap, so that every editor of a size, first or
// later in the process, has the same window (a cached bitmap's size is
// rounded, not truncated).
CRect SyntheVornEdit::TailleImage(int index) {
  const double d = tailleValide(index) ? kTailles[index].diviseur : 1.0;
  const CPoint t = CGestionBitMap::getSizeBitmap(9999, 0, 0, 1.0);
  return CRect(0, 0, static_cast<int>(t.x / d), static_cast<int>(t.y / d + kHauteurBarre));
}

void SyntheVornEdit::Dimensionne(int index) {
  choixTailleGUI_ = index;
  diviseurBitmap_ = tailleValide(index) ? kTailles[index].diviseur : 1.0;
  facteurTailleGUI_ = tailleValide(index) ? kTailles[index].facteur : 1.0;
  const CRect r = TailleImage(index);
  largeurFenetre_ = static_cast<int>(r.getWidth());
  hauteurFenetre_ = static_cast<int>(r.getHeight());
}

int SyntheVornEdit::ServiceTaille() {
  if (!editeurOuvert_ || !frame_ || !interfaceEffet_) return 0;
  int taille = tailleDemandee_;
  const int reconstruit = reconstructionDemandee_;
  tailleDemandee_ = -1;
  reconstructionDemandee_ = 0;
  if (taille == choixTailleGUI_) tailleEnAttente_ = -1;  // back to the size in force
  if (taille < 0 || taille == choixTailleGUI_) {
    if (!reconstruit) return 0;
    taille = choixTailleGUI_;
  } else {
    const CRect r = TailleImage(taille);
    if (!interfaceEffet_->sizeWindow(static_cast<int>(r.getWidth()), static_cast<int>(r.getHeight()))) {
      tailleEnAttente_ = taille;
      OuvrirRelaunch();
      CheckMenuOption();
      return 0;
    }
  }
  // Granted: the content goes with the old size's editor state and is built
  // anew on the same frame, which the view has already resized.
  CFrame* frame = frame_;
  void* parent = systemWindow_;
  tailleEnAttente_ = -1;
  close();
  Dimensionne(taille);
  open(parent, frame);
  return 1;
}

SyntheVornEdit::~SyntheVornEdit() {
  if (frame_) close();
  delete interfaceGUI_;
  delete interfaceEffet_;
  CGestionBitMap::LiberationInstance();
}

CRect SyntheVornEdit::getTailleImage() const {
  return CRect(0, 0, static_cast<int16_t>(largeurFenetre_), static_cast<int16_t>(hauteurFenetre_));
}

CBitmap* SyntheVornEdit::bitmap(int numero, int frames) const {
  return CGestionBitMap::getBitmap(numero, 0, 0, diviseurBitmap_, frame_, frames);
}

bool SyntheVornEdit::open(void* parent, CFrame* frame) {
  frame_ = frame;
  systemWindow_ = parent;
  compteurReconstruction_ = 0;
  bitmapFond_ = bitmap(9999);
  if (!interfaceEffet_) interfaceEffet_ = new CSyntheVornInterface(fonctions_);
  if (!interfaceGUI_) interfaceGUI_ = new CSyntheVornInterfaceGUI(frame);
  interfaceEffet_->setInterfaceComposantGraphique(interfaceGUI_);
  interfaceGUI_->setInterfaceEffetVst(interfaceEffet_);
  frame->setTransparency(true);
  interfaceGUI_->setTypeGUI(1, diviseurBitmap_, facteurTailleGUI_, downsizeAtLaunch_ ? frame : nullptr);
  if (tailleValide(choixTailleGUI_)) {
    fontePetite_ = new CFontDesc("Arial", kTailles[choixTailleGUI_].petite, 0);
    fonteGrande_ = new CFontDesc("Arial", kTailles[choixTailleGUI_].grande, 0);
  }

  CCoord lf = bitmapFond_->getWidth(), hf = bitmapFond_->getHeight();
  containerFond_ = new CViewContainer(CRect(0, kHauteurBarre, lf, kHauteurBarre + hf));
  containerFond_->setBackground(bitmapFond_);
  containerFond_->setMouseEnabled(false);
  frame->addView(containerFond_);
  fondMontre_ = 1;
  CBitmap* barre = CGestionBitMap::getBitmap(9990, 0, 0, 1.0, nullptr, 1);
  containerToolbar_ = new CViewContainer(CRect(0, 0, barre->getWidth(), kHauteurBarre));
  containerToolbar_->setBackground(barre);
  containerToolbar_->setMouseEnabled(false);
  frame->addView(containerToolbar_);
  toolbarMontre_ = 1;

  ConstructionPanneaux();
  OpenComponents();

  // The value bubble and the alert bubble are made once and kept out of the
  // frame until the idle pass shows them.
  popUpValeur_ = interfaceGUI_->InitPopUp(403, 14, 484, 0, nullptr);
  if (popUpValeur_) frame->removeView(popUpValeur_, false);
  popUpCourant_ = nullptr;
  popUpMontre_ = 0;
  tagPopUp_ = -1;
  popUpAlerte_ = interfaceGUI_->InitPopUp(403, 14, 574, 1, nullptr);
  if (popUpAlerte_) frame->removeView(popUpAlerte_, false);
  alerteMontree_ = 0;

  editeurOuvert_ = 1;
  mustUpdateComposants_ = 1;
  CheckMenuOption();
  // The menus are filled before the first draw, so that the first idle pass
  // has nothing to redraw; later rebuilds wait for the idle pass.
  ConstructionMenuGroupe2();
  ConstructionMenuLookForPatch();
  ConstructionMenuPresetsSequencer();
  reconstruireMenuGroupe_ = reconstruireMenuSequencer_ = reconstruireMenuLookForPatch_ = 0;
  // The preset menus' faces show the entries their check marks name (the
  // builders select them; the plug-in pushes those indices, while the stored
  // values of 383 to 385 are no indices). The pattern and look-for-patch
  // menus get the values the plug-in's pushes will give them.
  for (CChoix* m : {menuSequencer_, menuLookForPatch_})
    if (m) m->MiseAJourComposant(m->getTag(), interfaceEffet_->getParameter(m->getTag()));
  return true;
}

void SyntheVornEdit::close() {
  editeurOuvert_ = 0;
  // A size not yet taken is the size of the next opening.
  if (tailleDemandee_ >= 0 && tailleDemandee_ != choixTailleGUI_) tailleEnAttente_ = tailleDemandee_;
  tailleDemandee_ = -1;
  reconstructionDemandee_ = 0;
  if (tailleEnAttente_ >= 0) {
    Dimensionne(tailleEnAttente_);
    tailleEnAttente_ = -1;
  }
  if (dialogue_) {
    // A dialog still open is cancelled with the editor.
    dialogue_->retire();
    dialogue_->forget();
    dialogue_ = nullptr;
  }
  actionDialogue_ = kFichierAucun;
  if (frame_) {
    // Every view goes while the plug-in interface its widgets point to still
    // exists; the frame the view releases next is empty.
    // The bubbles are ours: taken off the frame first, released below.
    if (popUpValeur_ && popUpMontre_) frame_->removeView(popUpValeur_, false);
    if (popUpAlerte_ && alerteMontree_) frame_->removeView(popUpAlerte_, false);
    popUpMontre_ = alerteMontree_ = 0;
    frame_->removeAll(true);
    frame_->setDirty();
  }
  // Save buttons hidden by the browser are out of its panel: ours to release.
  for (int i = 0; i < kNbrBoutonsSave; ++i) {
    if (boutonsSave_[i] && !boutonSaveMontre_[i]) boutonsSave_[i]->forget();
    boutonsSave_[i] = nullptr;
    boutonSaveMontre_[i] = 0;
  }
  LiberePanneaux();
  viewPreset_ = nullptr;
  messageMidi_ = messageSaisieNom_ = messageSaisieRenomme_ = messageVue_ = nullptr;
  okSaisieNom_ = okSaisieRenomme_ = nullptr;
  champNomVue_ = champSaisieNom_ = champSaisieRenomme_ = nullptr;
  dateVue_[0] = dateVue_[1] = nullptr;
  for (int c = 0; c < kNbrChamps; ++c) menuChamp_[c] = menuChampVue_[c] = nullptr;
  for (char* t : champEdite_) t[0] = 0;
  favoriEdite_ = menusChampAJour_ = 0;
  if (popUpValeur_ && !popUpValeur_->isAttached()) popUpValeur_->forget();
  if (popUpAlerte_ && !popUpAlerte_->isAttached()) popUpAlerte_->forget();
  popUpValeur_ = popUpAlerte_ = popUpCourant_ = nullptr;
  popUpMontre_ = alerteMontree_ = 0;
  containerFond_ = containerToolbar_ = nullptr;
  fondMontre_ = toolbarMontre_ = 0;
  menuOption_ = menuGroupe_ = menuSousGroupe_ = menuPreset_ = menuSequencer_ = menuLookForPatch_ = nullptr;
  menuMidi_ = nullptr;
  menuPolyphonie_ = menuNombreVoix_ = nullptr;
  padXY_ = nullptr;
  affichageCourbe_ = nullptr;
  faderZoom_ = nullptr;
  fenetreOuverte_ = fenetrePresetOuverte_ = 0;
  // The menus went with the frame's views: forget their records.
  sousMenus_.clear();
  for (CChoix*& m : sousMenusSequencer_) m = nullptr;
  nombreSousMenusSequencer_ = 0;
  for (stCarteMenu* c : {&carteGroupe_, &carteSousGroupe_, &cartePreset_, &carteSequencer_}) c->vide();
  menuTriGroupe_ = menuTriSousGroupe_ = menuTriSequencer_ = nullptr;
  nombreGroupes_ = nombreSousGroupes_ = nombrePresets_ = 0;
  editionEnCours_ = 0;
  tagPopUp_ = -1;
  compteurSurvol_ = 0;
  survolSuspendu_ = 0;
  menuSequencerSurvole_ = menuMidiSurvole_ = 0;
  pwmEnAttente_[0] = pwmEnAttente_[1] = -1;
  nouveauPreset_ = renameGroupe_ = renameSousGroupe_ = 0;
  for (int& f : nouveauChamp_) f = 0;
  for (int& f : texteChamp_) f = 0;
  for (int& f : effacePreset_) f = 0;
  effaceGroupe_ = effaceSousGroupe_ = effaceToutesSequences_ = choixNouveauPreset2_ = 0;
  delete interfaceGUI_;
  interfaceGUI_ = nullptr;
  delete interfaceEffet_;
  interfaceEffet_ = nullptr;
  if (fontePetite_) fontePetite_->forget();
  if (fonteGrande_) fonteGrande_->forget();
  fontePetite_ = fonteGrande_ = nullptr;
  bitmapFond_ = nullptr;
  listePresetsClavier_ = nullptr;
  frame_ = nullptr;
}

int SyntheVornEdit::mouse(int, int) {
  stPanneau& aide = panneaux_[kHelp];
  if (aide.montre) {
    CacheModal(kHelp);
    if (interfaceGUI_) interfaceGUI_->MiseAjourComposantGraphique(482, 0.f);
  }
  return 1;
}

int SyntheVornEdit::onKeyDown(VstKeyCode& key) {
  if (!frame_ || !editeurOuvert_) return 0;
  // A text field or the XY pad holding the focus takes its keys itself; the
  // browser's list is the one focus view whose keys come through here.
  CView* focus = frame_->getFocusView();
  // Escape leaves an open name entry, whether its field has the keyboard
  // or not: nothing it was opened for stays pending.
  if (key.virt == VKEY_ESCAPE && SaisieMontree() &&
      (!focus || focus == listePresetsClavier_ || focus == champSaisieNom_ || focus == champSaisieRenomme_)) {
    if (focus && focus != listePresetsClavier_) focus->onKeyDown(key);  // the field gives up its edit
    FermeSaisies();
    return 1;
  }
  if (focus && focus != listePresetsClavier_) return 0;
  if (fenetrePresetOuverte_) {
    // While the browser's menu or a confirmation box is open, Escape and
    // Return answer it; otherwise Escape closes the browser.
    bool boite = viewPreset_ && (viewPreset_->MenuOuvert() || viewPreset_->ConfirmEffacer() ||
                                 viewPreset_->ConfirmExporter());
    switch (key.virt) {
      case VKEY_ESCAPE:
        if (boite) {
          viewPreset_->onKeyDown(key);
          return 1;
        }
        FermeViewPreset();
        return 1;
      case VKEY_LEFT:
      case VKEY_RIGHT:
        OpenViewPreset(1);
        interfaceEffet_->setParameterAutomated(400, 1.f);
        return 1;
      case VKEY_RETURN:
      case VKEY_ENTER:
      case VKEY_UP:
      case VKEY_DOWN:
        if (viewPreset_) viewPreset_->onKeyDown(key);
        return 1;
      default:
        return 0;
    }
  }
  // Down and up step through the presets: a press and a release of 127 or 126.
  if (key.virt == VKEY_DOWN || key.virt == VKEY_UP) {
    int p = key.virt == VKEY_DOWN ? 127 : 126;
    interfaceEffet_->setParameterAutomated(p, 1.f);
    interfaceEffet_->setParameterAutomated(p, 0.f);
    return 1;
  }
  return 0;
}

void SyntheVornEdit::setDurty() {
  if (frame_) frame_->setDirty();
}

int SyntheVornEdit::MustUpdateComposants() {
  int m = mustUpdateComposants_;
  mustUpdateComposants_ = 0;
  return m;
}

}  // namespace tolv
