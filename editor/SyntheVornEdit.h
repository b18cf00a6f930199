#pragma once
// The instrument's editor: one object per open editor view. It owns the GUI's
// interface to the plug-in and the product's widget factory, builds the whole
// window (toolbar strip, background, every panel, the main panel) on the
// frame that the view gives it, and then receives the controls' changes, the
// plug-in's display updates and the idle ticks. Main thread only.
//
// How an editor view drives it:
//
//     SyntheVornEdit* e = new SyntheVornEdit(fonctions, tailleGUI);  // size index 0..4
//     CRect r = e->getTailleImage();           // the window: (0, 0, width, height)
//     CFrame* frame = new CFrame(r);           // then frame->open(parent)
//     e->open(parentWindow, frame);            // builds everything
//     every 50 ms: e->idle();
//     e->close();                              // releases every view, panel and font
//     frame->forget();                         // the frame is empty by then
//     delete e;                                // or open again on a new frame
//
// `fonctions` (the view's function table) must outlive the editor. Keys the
// view receives go to onKeyDown, which answers 0 for a key it does not use, so
// that the host can have it (Space above all).
//
// Sizes: index 0..4 is 100 %, 84 %, 75 %, 65 %, 50 %; bitmaps are stored at
// 100 % and loaded divided by diviseurBitmap(), layout coordinates are written
// at 50 % and multiplied by facteurTailleGUI(). The window is the background
// bitmap 9999 at that divisor plus the 30-pixel toolbar strip.

#include <string>

#include "gui/InterfaceEffetVst.h"
#include "gui/toolkit/Control.h"
#include "gui/toolkit/Frame.h"

namespace tolv {

class CSyntheVornInterfaceGUI;
class CChoix;
class CPopUp;
class CComposant2D;
class CAffichageCourbe;
class CBoutonLineaire;

// A panel: its container (bitmap background), whether it is in the frame,
// and a second flag the dispatch uses.
struct stPanneau {
  ui::CViewContainer* container = nullptr;
  int montre = 0;
  int drapeau = 0;
  int gauche = 0, haut = 0;  // its place in the frame
};

class SyntheVornEdit : public ui::IControlListener {
 public:
  SyntheVornEdit(CFonctionsVST* fonctions, int tailleGUI);
  ~SyntheVornEdit() override;
  SyntheVornEdit(const SyntheVornEdit&) = delete;
  SyntheVornEdit& operator=(const SyntheVornEdit&) = delete;

  // Control listener of every widget.
  void valueChanged(ui::CControl* control) override;
  void controlBeginEdit(ui::CControl* control) override;
  void controlEndEdit(ui::CControl* control) override;

  bool open(void* parent, ui::CFrame* frame);
  void close();
  void idle();
  void draw(ui::CRect*) {}
  // Closes the help panel when it is shown; always 1.
  int mouse(int x, int y);
  int onWheel(float) { return 0; }
  // 1 when the key was used, 0 when the host may have it. The view calls it
  // for every key before the frame's focus view; with a focus view other than
  // the browser's list it uses nothing (the focus view has the key).
  int onKeyDown(ui::VstKeyCode& key);
  // The preset browser's list: while it holds the focus its Return and arrows
  // come from here, once (its own handler answers "not handled").
  void setListePresetsClavier(ui::CView* v) { listePresetsClavier_ = v; }

  // Display updates from the plug-in; nothing while the editor is closed.
  void MiseAjourComposantGraphique(int tag, float valeur);
  void ChangementTypeComposant(int tag, int type);
  void AddRemoveComposant(int tag, int montre);
  void MiseAJourClavier(int tag, int note, int etat);
  int GetIndexVST(int x, int y);
  int GetViewIndexVST(ui::CView* vue, int x, int y);
  void setDurty();
  int IsFenetreOuverte() const { return fenetreOuverte_; }
  int IsFenetrePresetOuverte() const { return fenetrePresetOuverte_; }
  // Returns the request to refresh every widget and clears it.
  int MustUpdateComposants();
  void OuvrirErreurFolder();
  void OuvrirRelaunch();

  // The context help text of a tag, copied into dst (at most taille bytes,
  // always terminated when taille > 0); returns 1.
  int GetAideContext(char* dst, int taille, int tag) const;
  // The same text, without copying.
  const char* TexteAideContext(int tag) const;

  ui::CRect getTailleImage() const;
  ui::CRect getRect() const { return ui::CRect(0, 0, largeurFenetre_, hauteurFenetre_); }
  void* getWindowsPtr() const { return systemWindow_; }
  void SetDownsizeAtLaunch(int d) { downsizeAtLaunch_ = d; }

  int tailleGUI() const { return choixTailleGUI_; }
  double diviseurBitmap() const { return diviseurBitmap_; }
  double facteurTailleGUI() const { return facteurTailleGUI_; }
  int estOuvert() const { return editeurOuvert_; }
  ui::CFrame* getFrame() const { return frame_; }
  CSyntheVornInterfaceGUI* getFabrique() const { return interfaceGUI_; }
  CInterfaceEffetVst* getInterfaceEffet() const { return interfaceEffet_; }
  ui::CFontDesc* fontePetite() const { return fontePetite_; }
  ui::CFontDesc* fonteGrande() const { return fonteGrande_; }

  // The panels, in the order open builds them.
  enum Panneau {
    kErreurFolder,
    kClavier,
    kSeqZoom,
    kInfoPr,
    kVoicesArp,
    kHelp,
    kAbout,
    kChoixNouveauPreset,
    kEditNom,
    kEditRename,
    kConfirmationDeletePreset,
    kConfirmationDeleteBank,
    kConfirmationDeleteAllSeq,
    kMidi,
    kPwm1,
    kPwm2,
    kFaderSplit,
    kSolo1,
    kSolo2,
    kBalance,
    kBang,
    kProg,
    kRelaunch,
    kPbImport,
    kNombrePanneaux
  };
  const stPanneau& panneau(Panneau p) const { return panneaux_[p]; }
  // Adds the panel to the frame (once) or takes it out, keeping it.
  void MontrePanneau(Panneau p);
  void CachePanneau(Panneau p);

  // Every widget built since open, one line each in build order:
  // "tag kind descriptor place left top width height", the rectangle in frame
  // pixels; place is "main", a panel's name, or "menu" for a sub-menu that
  // lives in its parent's entries and "kept" for a bubble out of the frame.
  std::string ListeWidgets() const;
  static const char* NomPanneau(Panneau p);

  CChoix* menuOption() const { return menuOption_; }
  CChoix* menuGroupe() const { return menuGroupe_; }
  CChoix* menuSousGroupe() const { return menuSousGroupe_; }
  CChoix* menuPreset() const { return menuPreset_; }
  CChoix* menuSequencer() const { return menuSequencer_; }
  CChoix* menuLookForPatch() const { return menuLookForPatch_; }
  CChoix* menuPolyphonie() const { return menuPolyphonie_; }
  CPopUp* popUpValeur() const { return popUpValeur_; }
  CPopUp* popUpAlerte() const { return popUpAlerte_; }

  // Deferred menu rebuilds that the idle pass serves (set by open).
  int reconstruireMenuGroupe_ = 0;
  int reconstruireMenuSequencer_ = 0;
  int reconstruireMenuLookForPatch_ = 0;

 private:
  int TX(double v) const { return static_cast<int>(v * facteurTailleGUI_); }
  int TY(double v) const { return static_cast<int>(v * facteurTailleGUI_); }
  ui::CBitmap* bitmap(int numero, int frames = 1) const;

  void OpenComponents();
  void OpenWithLimited();
  void ConstructionBarreOutils();
  void ConstructionMenuOption(long x, long y, int tag, int descripteur);
  CChoix* ConstructionMenuTri(int x, int y, int tag);
  CChoix* InitChoixMidiCC(int x, int y, int tag, int descripteur, stPanneau& p);
  void CheckMenuOption() {}

  // Panels (Panneaux.cpp).
  stPanneau& NouveauPanneauCentre(Panneau p, int numero, int haut);
  stPanneau& NouveauPanneauDocke(Panneau p, int numero, int X, int Y);
  void ConstructionPanneaux();
  void ConstructionHelp();
  void ConstructionVoicesArpeggiator();
  void ConstructionAbout();
  void ConstructionChoixInitNouveauPreset();
  void ConstructionEditNom();
  void ConstructionEditRename();
  void ConstructionConfirmation(Panneau p, bool fixe);
  void ConstructionPbImport();
  void ConstructionMIDI2();
  void ConstructionSolo(Panneau p, int X);
  void ConstructionBalance();
  void ConstructionBang();
  void ConstructionProg();
  void ConstructionFaderSplit();
  void ConstructionPWM(Panneau p, int Y, int tag);
  void ConstructionKeyb();
  void ConstructionSeqZoom();
  void LiberePanneaux();

  CFonctionsVST* fonctions_;
  CInterfaceEffetVst* interfaceEffet_ = nullptr;
  CSyntheVornInterfaceGUI* interfaceGUI_ = nullptr;
  ui::CFrame* frame_ = nullptr;
  void* systemWindow_ = nullptr;
  int editeurOuvert_ = 0;
  int downsizeAtLaunch_ = 1;
  int largeurFenetre_ = 0, hauteurFenetre_ = 0;
  int mustUpdateComposants_ = 0;
  int choixTailleGUI_;
  double diviseurBitmap_ = 1.0;
  double facteurTailleGUI_ = 1.0;
  ui::CBitmap* bitmapFond_ = nullptr;
  ui::CViewContainer* containerFond_ = nullptr;
  ui::CViewContainer* containerToolbar_ = nullptr;
  int fondMontre_ = 0, toolbarMontre_ = 0;
  ui::CFontDesc* fontePetite_ = nullptr;
  ui::CFontDesc* fonteGrande_ = nullptr;
  CChoix* menuOption_ = nullptr;
  CChoix* menuGroupe_ = nullptr;
  CChoix* menuSousGroupe_ = nullptr;
  CChoix* menuPreset_ = nullptr;
  CChoix* menuSequencer_ = nullptr;
  CChoix* menuLookForPatch_ = nullptr;
  CChoix* menuPolyphonie_ = nullptr;
  CChoix* menuNombreVoix_ = nullptr;
  CComposant2D* padXY_ = nullptr;
  CAffichageCourbe* affichageCourbe_ = nullptr;
  CBoutonLineaire* faderZoom_ = nullptr;
  int fenetreOuverte_ = 0;
  int fenetrePresetOuverte_ = 0;
  CPopUp* popUpValeur_ = nullptr;
  CPopUp* popUpAlerte_ = nullptr;
  CPopUp* popUpCourant_ = nullptr;
  int popUpMontre_ = 0, alerteMontree_ = 0;
  int tagPopUp_ = -1;
  int compteurReconstruction_ = 0;
  int actionsNom_[13] = {};
  int origineMidiX_ = 0, origineMidiY_ = 0;
  stPanneau panneaux_[kNombrePanneaux];
  ui::CView* listePresetsClavier_ = nullptr;
};

}  // namespace tolv
