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

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "editor/SyntheVornInterface.h"
#include "editor/ViewPreset.h"
#include "gui/InterfaceEffetVst.h"
#include "gui/Palette.h"
#include "gui/toolkit/Control.h"
#include "gui/toolkit/Frame.h"

namespace tolv {

class CSyntheVornInterfaceGUI;
class CChoix;
class CPopUp;
class CComposant2D;
class CAffichageCourbe;
class CBoutonLineaire;
class CKick;
class CEditTexte;
class CAfficheTexte;
class CLigneMessage;
namespace ui {
class CNewFileSelector;
}

// A panel: its container (bitmap background), whether it is in the frame,
// and a second flag the dispatch uses.
struct stPanneau {
  ui::CViewContainer* container = nullptr;
  int montre = 0;
  int drapeau = 0;
  int gauche = 0, haut = 0;  // its place in the frame
};

class SyntheVornEdit : public ui::IControlListener, public CViewPresetCallback {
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
  // Tells the user that a write failed (an EchecEcriture code): the import
  // problem panel for an import, else the folder-error panel, with a line
  // naming what failed; or that a picked item is no longer there, in the
  // missing-item panel. 1 when shown (the editor is open), else 0.
  int OuvrirEchecEcriture(int quoi);
  // The line naming a failed write (EchecsEcriture.h); "" for no failure.
  static const char* TexteEchecEcriture(int quoi);
  // What the folder-error panel's second line advises, by the failure it
  // tells (kEchecAttente in it: another holder kept the folder's lock).
  static const char* TexteConseilDossier(int quoi);
  // What the import problem panel says of an import whose items could not
  // all be written because another holder kept the folder's lock.
  static const char* TexteImportAttente();
  // What the notice of a Save refused for a factory program says.
  static const char* TexteSauveUsine();
  // What the MIDI settings panel says when the second (tags 507-509) or third
  // (511-513) controller row is used: a VST 3 host never delivers what that
  // row listens to. "" for any other tag.
  static const char* TexteRangeeMidi(int tag);

  // The context help text of a tag, copied into dst (at most taille bytes,
  // always terminated when taille > 0); returns 1.
  int GetAideContext(char* dst, int taille, int tag) const;
  // The same text, without copying.
  const char* TexteAideContext(int tag) const;

  // ---- Text checks and file names (TextesEditeur.cpp) ----
  // A step sequence: numbers 0..16 separated by blanks, commas or minus
  // signs, one character per step in `out` ("0".."9", "a".."g"); `out` holds
  // maxSteps + 1 bytes. False for anything else or more than maxSteps steps.
  static bool checkSequenceARP(const char* texte, char* out, int maxSteps);
  // True when the plug-in's name check finds nothing to correct and the text
  // fits a 64-byte name field (63 characters).
  bool checkName(char* texte, int longueur);
  static bool checkReferenceA3(const char* texte, int longueur);
  static bool checkNumMIDI(const char* texte, int longueur);
  // Comment filter: "\\n" becomes a line feed; false for any other character
  // outside letters, digits, line feeds, blanks and !&()+,-./:;=?_.
  static bool checkNameCommentaires(char* texte, int longueur);
  // The last path component, at most taille - 1 characters.
  static void CheckNomFichier(const char* chemin, char* nom, size_t taille = 64);
  // The path without its final ".wav" and ".ezdn" endings; false (and an
  // empty result) for a path that does not fit the 1024-byte work buffer.
  static bool CheckNomPath(const char* chemin, char* out, size_t taille = 1024);

  // ---- File dialogs (DialoguesFichier.cpp) ----
  // What the editor does with the file the user chooses.
  enum ActionFichier {
    kFichierAucun,
    kExportBanque,
    kImportBanque,
    kExportPreset,
    kImportSequence,
    kImportLayer,
    kImportMidi,
    kExportMidi,
    kImportVue,       // the browser's Import: then its lists and tag fields follow
    kExportSelection  // the browser's export of its selection
  };
  // Starts a file dialog for `action` and returns at once; the answer is
  // served by the idle pass (ReponseDialogue). 0 when a dialog is already
  // open or none can be shown (the action is then dropped, as if cancelled).
  int OpenDialogBox(bool ouvrir, int genre, ActionFichier action);
  int dialogueOuvert() const { return dialogue_ != nullptr; }
  // The answer: 1 and the chosen path, or another value when cancelled.
  void ReponseDialogue(int resultat, const char* chemin);
  const char* nouveauNom() const { return nouveauNom_; }

  // ---- Control dispatch (Dispatch.cpp) ----
  void FermetureDialogueOuverts();
  int editionEnCours() const { return editionEnCours_; }
  const char* sequenceArpeggio() const { return sequenceArpeggio_; }
  const char* ordreVoix() const { return ordreVoix_; }
  int indexMidiEdite() const { return indexMidiEdite_; }

  // ---- Preset menus and check marks (MenusPresets.cpp) ----
  void ConstructionMenuGroupe2();
  void ConstructionMenuGroupe1();
  void ConstructionMenuPresets();
  void ConstructionMenuPresetsSequencer();
  void ConstructionMenuLookForPatch();
  void RemoveAllMenuGroupe2();
  void RemoveAllMenuLookFor();
  void CheckMenuGroupe2();
  void CheckMenuSequencer();
  void CheckMenuOption();
  void MiseAjourMenuPreset(int drapeau);
  void MiseAjourMenuPresetSequencer(int drapeau);
  void MiseAJourMenuLookForPatch();
  // The preset menus, the option menu and their sub-menus as text: one line
  // per entry, indented by level, with its index, title, check mark, enabled
  // state and the tag of the sub-menu it opens.
  // With a tag, that menu alone.
  std::string DumpMenus(int seul = -1) const;
  // A level of a preset menu lists at most this many entries; a longer one
  // ends with "more ..." that opens the browser.
  static constexpr int kMaxEntreesListe = 300;
  // The step of the preset menus' sub-menu tags (one level of N entries), and
  // the record key above which the pattern menu's sub-menus are kept.
  static constexpr int64_t kPasTagsMenus = 594;
  static constexpr int64_t kCleSequencer = int64_t(1) << 32;

  // ---- Preset browser panel and information panel (PanneauPresets.cpp) ----
  // Opens the browser (or switches its library): 1 programs, 24 sequencer
  // patterns, 571 and 572 layers (edited layer A resp. H), 41..48 layers
  // without changing the edited layer; any other type does nothing.
  void OpenViewPreset(int genre);
  // The library of kind `genre` changed: a shown browser rebuilds its lists.
  void MiseAjourTableViewPreset(int genre);
  // The current preset changed: the information menus, the name field and
  // a browser showing programs follow it.
  void MiseAJourInfoPresets();
  CViewPreset* viewPreset() const { return viewPreset_; }

  // ---- Browser tag fields, name entry and save buttons (ChampsPresets.cpp) ----
  // Refills the browser's tag menus (when a rebuild cleared them), its name
  // field and its save buttons from the browser's list and mode; a kind
  // other than the browser's (and not negative) does nothing.
  void UpdateMenuField(int genre);
  void MiseAJourBoutonSave(int saveAs, int multiple, int save, int modeSave);
  void ModifMenuInfo(CChoix* menu, int champ, const char* texte);
  void ModifMenuMultiple(CChoix* menu);
  void AjoutNew(CChoix* menu, const char* texte);
  // The five save buttons, in build order, with their descriptor and tag.
  static constexpr int kNbrBoutonsSave = 5;
  static constexpr int kDescripteursSave[kNbrBoutonsSave] = {23, 11, 27, 26, 25};
  static constexpr int kTagsSave[kNbrBoutonsSave] = {407, 406, 407, 406, 406};
  // Which save buttons a mode and a selection show: bit i for button i.
  // modeSave: 1 save mode, 0 browse mode; selection: -1 none, 1 one preset,
  // 2 several; usine: the current (save mode) or selected preset is a
  // factory one.
  static int BoutonsSaveVisibles(int modeSave, int selection, int usine);
  int boutonSaveMontre(int i) const { return i >= 0 && i < kNbrBoutonsSave ? boutonSaveMontre_[i] : 0; }
  // The tag fields in the order of the browser's saves: bank, author, type,
  // style, feeling, project (and the name, 6, for champEdite).
  enum Champ { kBanque, kAuteur, kType, kStyle, kFeeling, kProjet, kNom, kNbrChamps = 6 };
  static constexpr int kCodesChamp[kNbrChamps] = {0, 1, 6, 5, 4, 2};  // the library's field codes
  static constexpr int kTagsChampVue[kNbrChamps] = {431, 432, 434, 433, 435, 436};
  static constexpr int kTagsChampInfo[kNbrChamps] = {424, 425, 427, 426, 428, 429};
  CChoix* menuChampVue(int champ) const {
    return champ >= 0 && champ < kNbrChamps ? menuChampVue_[champ] : nullptr;
  }
  CChoix* menuChamp(int champ) const {
    return champ >= 0 && champ < kNbrChamps ? menuChamp_[champ] : nullptr;
  }
  CEditTexte* champNomVue() const { return champNomVue_; }
  const char* champEdite(int champ) const { return champ >= 0 && champ <= kNom ? champEdite_[champ] : ""; }
  int favoriEdite() const { return favoriEdite_; }
  int menusChampAJour() const { return menusChampAJour_; }
  // The name entry's pending actions, each carried out by the next accepted
  // text of tag 423 in this order.
  enum ActionNom {
    kNomNouveauPreset,
    kNomValeur,  // + field: a new tag value (browser in save mode or information panel)
    kNomTexte = kNomValeur + kNbrChamps,  // + field: a tag text (browser in browse mode)
    kNomRenommeSousGroupe = kNomTexte + kNbrChamps,
    kNomRenommeGroupe,
    kNbrActionsNom
  };
  int actionNomEnAttente(int a) const;
  int typePresetEdition() const { return typePresetEdition_; }
  // Why a name or tag text is refused, and what the name entries say of it
  // (two lines: the entries are narrow); kNomAccepte for a text that can be taken.
  enum RefusNom { kNomAccepte, kNomVide, kNomLong, kNomCaracteres, kNomUsine };
  static const char* TexteNomRefuse(RefusNom r);
  // What the browser's message line says of a refused name.
  static std::string TexteNomRefuseVue(RefusNom r);

  // ---- CViewPresetCallback: the browser's export ----
  // Starts the save dialog for the browser's export and answers
  // kDialogueEnCours: the chosen file reaches the browser's
  // ExportSelectedPreset from the idle pass.
  int OpenDialogBox(char* chemin, bool ouvrir, int, int type) override;
  void CheckNomFichier(char* chemin, char* nom) override { CheckNomFichier(chemin, nom, 64); }

  // ---- Display updates (MisesAJour.cpp) ----
  void MiseAJourKeyb(float valeur, int);
  void SelectionAffichageKeyb(float valeur, int);
  void OpenCloseFenetreMIDI(int ouvre, int index);
  void MiseAjourPositionSolo(int drapeau);
  void MiseAjourProgBack(int drapeau);
  void MiseAjourModeSplitDouble(int mode, int solo);
  void MiseAjourModePWM(int lequel, int etat);
  void MiseAjourMenuPolyUpperLower(int clavier, int mode);
  void AfficheAlerte(int drapeau);
  void MiseAJourCourbeSequencer(int courbe, float* valeurs, int nombre);
  void MiseAJourTimeSlotSequencer(int pas);
  void MiseAJourTriggSequencer(int courbe, float* valeurs, int nombre);
  void LectureCourbeSequencer(int courbe, float* valeurs, int nombre);
  void LectureTriggSequencer(int courbe, float* valeurs, int nombre);
  void MiseAJourTempsStep(int pas, float temps);
  void SelectCourbe(int a, int b);
  void SelectVelocite(int v);
  void SelectZoomOctave(int a, float b);
  void SelectEditSequencer(int e);
  void InvalidClavier() {}
  void MiseAJourEffects(float) {}
  void MiseAJourKeybGuit(float) {}
  void MiseAJourLFO(float) {}
  void MiseAJourEnv(float) {}
  void MiseAjourComposant2D(int, int) {}
  void MiseAjourPoint2D(int, int, int, int) {}
  void OuvrirPannelAideContext(float);
  int alerteMontree() const { return alerteMontree_; }

  // ---- Idle pass and value bubble (Idle.cpp) ----
  void SetPositionPopUp(int tag, int avecNom, int = 0);
  static int IsIndexPopup(int tag) { return tag >= 0 && (tag < 52 || tag == 399 || tag == 400); }
  int popUpAffiche() const { return popUpMontre_; }
  int tagPopUp() const { return tagPopUp_; }
  int compteurReconstruction() const { return compteurReconstruction_; }
  int menuSequencerSurvole() const { return menuSequencerSurvole_; }
  int menuMidiSurvole() const { return menuMidiSurvole_; }

  ui::CRect getTailleImage() const;
  ui::CRect getRect() const { return ui::CRect(0, 0, largeurFenetre_, hauteurFenetre_); }
  void* getWindowsPtr() const { return systemWindow_; }
  void SetDownsizeAtLaunch(int d) { downsizeAtLaunch_ = d; }
  int downsizeAtLaunch() const { return downsizeAtLaunch_; }

  // ---- Size changes (SyntheVornEdit.cpp) ----
  // The window of GUI size `index`: the stored background bitmap 9999
  // divided by the size's divisor, truncated, plus the toolbar strip.
  static ui::CRect TailleImage(int index);
  // The option menu's size and downsize picks only record a request (its
  // control must outlive the rebuild); the owner serves it from its timer,
  // outside every control callback, with ServiceTaille. The request asks the
  // host for the new window size (sizeWindow of the function table); granted,
  // the whole content is rebuilt on the same frame at the new size; refused,
  // the editor stays usable at its present size, shows the relaunch panel
  // (with its Close button) and takes the new size at its next opening
  // (close). The downsize option rebuilds at the present size. Returns 1
  // when the content was rebuilt.
  int ServiceTaille();
  int tailleDemandee() const { return tailleDemandee_; }
  int tailleEnAttente() const { return tailleEnAttente_; }

  int tailleGUI() const { return choixTailleGUI_; }
  double diviseurBitmap() const { return diviseurBitmap_; }
  double facteurTailleGUI() const { return facteurTailleGUI_; }
  int estOuvert() const { return editeurOuvert_; }
  ui::CFrame* getFrame() const { return frame_; }
  CSyntheVornInterfaceGUI* getFabrique() const { return interfaceGUI_; }
  CSyntheVornInterface* getInterfaceEffet() const { return interfaceEffet_; }
  ui::CFontDesc* fontePetite() const { return fontePetite_; }
  ui::CFontDesc* fonteGrande() const { return fonteGrande_; }

  // The panels, in the order open builds them.
  enum Panneau {
    kErreurFolder,
    kClavier,
    kSeqZoom,
    kInfoPr,
    kVoicesArp,
    kSaisieInformation,
    kViewPreset,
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
    kSauveUsine,
    kElementAbsent,
    kNombrePanneaux
  };
  const stPanneau& panneau(Panneau p) const { return panneaux_[p]; }
  // Dialog panels: centred panels and the browser. While one is shown the
  // editor is modal and a veil lies over the window below them.
  static bool EstDialogue(Panneau p);
  // Whether any dialog panel is shown.
  bool DialogueMontre() const;
  int voileMontre() const { return voileMontre_; }
  // The message line the folder-error, import problem, factory-save,
  // missing-item, MIDI settings, name entry, rename entry or browser panel
  // shows ("" for another panel).
  const char* TexteMessagePanneau(Panneau p) const;
  // The folder-error panel's second line, what to check or do.
  const char* TexteConseilPanneauDossier() const;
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
  // The position, in the list of MIDI-assignable parameters, of entry
  // `entree` of the controller sub-menu `tag` (579..584); -1 for none.
  static int PositionMidiCC(int tag, int entree);
  // The controller menu's face names the parameter whose assignment the MIDI
  // settings panel shows ("Assigned to"), or none for -1 or a parameter
  // its lists do not hold.
  void MontreParametreMidi(int index);
  // Fills the look-for-patch menu from the library (it is empty).
  void ConstruitMenuLookForPatch();
  // fenetreOuverte follows the dialog panels actually shown; a PWM panel
  // request held while one was open is applied when the last one closes.
  void MajFenetreOuverte();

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
  void ConstructionRelaunch();
  void ConstructionErreurFolder();
  void ConstructionSauveUsine();
  void ConstructionElementAbsent();
  CLigneMessage* NouvelleLigneMessage(stPanneau& p, double y, palette::NiveauTexte niveau);
  CLigneMessage* NouvelleLigneSaisie(stPanneau& p);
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
  CSyntheVornInterface* interfaceEffet_ = nullptr;
  CSyntheVornInterfaceGUI* interfaceGUI_ = nullptr;
  ui::CFrame* frame_ = nullptr;
  void* systemWindow_ = nullptr;
  int editeurOuvert_ = 0;
  int downsizeAtLaunch_ = 1;
  int largeurFenetre_ = 0, hauteurFenetre_ = 0;
  int mustUpdateComposants_ = 0;
  int choixTailleGUI_;
  int tailleDemandee_ = -1;         // a size picked, waiting for ServiceTaille
  int reconstructionDemandee_ = 0;  // the downsize option changed
  int tailleEnAttente_ = -1;        // refused by the host: taken at the next opening
  // Sets the size index, divisor, factor and window size of GUI size `index`.
  void Dimensionne(int index);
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
  CChoix* menuMidi_ = nullptr;  // the MIDI settings panel's controller menu (503)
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

  // Dispatch (Dispatch.cpp). The pending actions name what the next
  // confirmation (477) or name entry (423) carries out.
  void ValueChangedTag(ui::CControl* control, int tag, float v);
  void PickMenu(ui::CControl* control, int tag, float v);
  void PickMenuPrincipal(int tag, int entree);
  void PickOption(int tag, int entree);
  void TexteSaisi(ui::CControl* control, int tag);
  void Confirmation();
  void Fermeture468();
  void RafraichitMidi(bool d506AvantLesAutres);
  void MontreModal(Panneau p);
  void CacheModal(Panneau p);
  void ToggleOption(int index);
  // Browser and information panel (PanneauPresets.cpp, ChampsPresets.cpp).
  void ConstructionSaisieInformation();
  void ConstructionPresetViewLimited();
  void FermeViewPreset();
  void RemplitMenuChamp(CChoix* menu, int genre, int champ);
  void MontreBoutonSave(int i, int montre);
  // The name and rename entries have one target at a time: opening one for
  // an action (ActionNom) drops whatever else was pending, closes the other
  // entry and the other dialog panels (a delete confirmation with its delete),
  // and starts with `texte` in its field.
  // An entry's pending action lives exactly as long as its panel is shown.
  void OuvreSaisie(Panneau p, int action, const char* texte = "");
  void OublieActionsNom();
  // Closes the name and rename entries (their pending actions with them)
  // and the browser's tag menus show again what they stood for.
  void FermeSaisies();
  bool SaisieMontree() const { return panneaux_[kEditNom].montre || panneaux_[kEditRename].montre; }
  void ValueChangedPreset(ui::CControl* control, int tag, float v);
  void ChoixMenuChamp(int tag, int entree);
  // The library's tag lists by field (kBanque ..): value `rang`'s text, the
  // rank of a text (-1 when the list does not hold it), whether a tag menu
  // lists the values as the library does now, and a value given as typed.
  void ValeurListeChamp(int genre, int champ, int rang, char (&texte)[64]);
  int RangListeChamp(int genre, int champ, const char* texte);
  bool MenuChampSuitListe(CChoix* m, int genre, int champ);
  void DonneValeurChamp(int genre, int champ, const char* texte);
  void SaisieNom(ui::CControl* control);
  // Carries out the entry's pending action with the text of its field, or
  // says on the entry why the text cannot be taken (the entry stays open).
  void ValideSaisie(CEditTexte* champ);
  RefusNom VerifieNom(const char* texte);
  // The face of a browser tag menu and of the name field: what the next
  // Save writes (in browse mode the texts chosen and not saved yet).
  void MontreMenuChampVue(int champ);
  const char* TexteChampNomVue();
  void DitVue(const std::string& texte);
  // A change this editor made to library `genre` through the toolbar's menus
  // and entries (a delete, a group rename, an import, a save): the open
  // browser showing that library rebuilds its lists at once, each highlight
  // kept by its text, and its tag fields follow.
  void SuitBibliothequeVue(int genre);
  // The group and sub-group menus name the current group and sub-group again
  // (a command entry picked in them showed its own title).
  void FacesMenusGroupe();
  // A save of the browser done: its line goes, unless the press on that save
  // is the one that ended the name field's edit with a refused name (the
  // line says why the name shown was saved) or a panel tells a failed write.
  void ApresSauveVue();
  void ReponseImportVue(bool choisi);
  int ModeSave();
  CViewPreset* viewPreset_ = nullptr;
  CChoix* menuChamp_[kNbrChamps] = {};         // the information panel's (424..429)
  CChoix* menuChampVue_[kNbrChamps] = {};      // the browser's (431..436)
  CEditTexte* champNomVue_ = nullptr;          // 430
  CEditTexte* champSaisieNom_ = nullptr;       // 423 of the name entry
  CEditTexte* champSaisieRenomme_ = nullptr;   // 423 of the rename entry
  CKick* okSaisieNom_ = nullptr;               // 477 of the name entry
  CKick* okSaisieRenomme_ = nullptr;           // 477 of the rename entry
  CLigneMessage* messageSaisieNom_ = nullptr;  // why the entry's text is not taken
  CLigneMessage* messageSaisieRenomme_ = nullptr;
  CLigneMessage* messageVue_ = nullptr;  // the browser's: a refused name
  // The name field's last refusal came from a press elsewhere (not Return),
  // at that place of the frame: a save pressed there keeps the line.
  int refusVueParClic_ = 0;
  ui::CPoint pointRefusVue_;
  // The lines naming what failed, in the folder-error and import problem panels.
  CLigneMessage* messageDossier_ = nullptr;
  CLigneMessage* conseilDossier_ = nullptr;  // the folder-error panel's advice, by the cause
  CLigneMessage* messageImport_ = nullptr;
  CLigneMessage* messageUsine_ = nullptr;
  CLigneMessage* messageAbsent_ = nullptr;  // which kind of item is no longer there
  CLigneMessage* messageMidi_ = nullptr;    // under the MIDI settings panel's rows
  // The user closed the folder-error panel of the write test: it stays closed.
  int erreurDossierFermee_ = 0;
  // The failure the folder-error panel names (an EchecEcriture code).
  int echecDossier_ = 0;
  CKick* boutonsSave_[kNbrBoutonsSave] = {};
  int boutonSaveMontre_[kNbrBoutonsSave] = {};
  char champEdite_[kNom + 1][64] = {};
  int favoriEdite_ = 0;
  int menusChampAJour_ = 0;
  int genreDialogue_ = 1;  // the library an Import of the browser reads into
  int editionEnCours_ = 0;
  char sequenceArpeggio_[33] = {};
  char ordreVoix_[65] = {};
  int indexMidiEdite_ = 0;
  int typePresetEdition_ = 1;
  int nouveauPreset_ = 0;
  int nouveauChamp_[kNbrChamps] = {};  // bank, author, type, style, feeling, project values
  int texteChamp_[kNbrChamps] = {};    // the same fields as texts (browser in browse mode)
  int renameGroupe_ = 0, renameSousGroupe_ = 0;
  int effacePreset_[3] = {};  // kinds 1, 24, 41
  int effaceGroupe_ = 0, effaceSousGroupe_ = 0, effaceToutesSequences_ = 0;
  int choixNouveauPreset2_ = 0;
  int pwmEnAttente_[2] = {-1, -1};  // PWM panel requests made while a dialog was open
  int profondeurPasse_ = 0;         // an idle pass in progress (no re-entry)
  // The last entered text or chosen path, and that path's last component.
  char nouveauNom_[256] = {};
  char nouveauNom2_[256] = {};
  ui::CNewFileSelector* dialogue_ = nullptr;
  ActionFichier actionDialogue_ = kFichierAucun;
  int dialogueOuvrir_ = 1;

  // Preset menus (MenusPresets.cpp). Every rebuild records what each entry
  // of a top-level menu does and, for every sub-menu, which group, sub-group
  // and preset its entries stand for; a pick decodes through these records
  // only, so a tag or entry that was not built does nothing.
  enum ActionMenu : uint8_t {
    kEntreeAucune,
    kEntreeListe,
    kEntreeRenomme,
    kEntreeEfface,
    kEntreeExporte,
    kEntreeImporte,
    kEntreeTri,
    kEntreeUsineSeule,
    kEntreeSauve,
    kEntreeSauveSous,
    kEntreeVoir,
    kEntreePlus
  };
  static constexpr int kMaxEntreesMenu = kMaxEntreesListe + 16;
  struct stCarteMenu {
    ActionMenu actions[kMaxEntreesMenu] = {};
    int nombre = 0;
    int nombreListe = 0;  // list entries at the head
    void vide() { nombre = nombreListe = 0; }
    void ajoute(ActionMenu a) {
      if (nombre < kMaxEntreesMenu) actions[nombre++] = a;
    }
    ActionMenu action(int i) const { return i >= 0 && i < nombre ? actions[i] : kEntreeAucune; }
    int cherche(ActionMenu a) const {
      for (int i = 0; i < nombre; ++i)
        if (actions[i] == a) return i;
      return -1;
    }
  };
  // A built sub-menu whose entries can be picked: the menu, the group,
  // sub-group and preset it stands for, how many list entries it holds and
  // the index of its "more ..." entry (-1 without one).
  struct stSousMenu {
    CChoix* menu = nullptr;
    int groupe = -1, sousGroupe = -1, preset = -1;
    int nombre = 0;
    int plus = -1;
  };
  CChoix* NouveauSousMenu(int64_t tag);
  void EnregistreSousMenu(int64_t tag, const stSousMenu& s);
  const stSousMenu* SousMenu(int64_t tag, const ui::CControl* control) const;
  void OublieSousMenus(int64_t premier, int64_t dernier);
  // Builds sub-group s of group g's preset sub-menu (tag), fills it from the
  // library bank, registers it under cle and appends it, titled, to parent.
  // Returns it (held by parent), nullptr when it could not be built.
  CChoix* ConstructionSousMenuPresets(CChoix* parent, int banque, int64_t tag, int64_t cle, int g, int s);
  void ConstructionMenusChamps();
  void ChoixMenuPlus();
  stCarteMenu carteGroupe_, carteSousGroupe_, cartePreset_, carteSequencer_;
  // Keyed by tag; a group's sub-menu and its first sub-group's (and in 390 a
  // sub-group's and its first preset's) share a tag, told apart by the menu.
  std::unordered_multimap<int64_t, stSousMenu> sousMenus_;
  CChoix* sousMenusSequencer_[kMaxEntreesListe] = {};
  int nombreSousMenusSequencer_ = 0;
  CChoix* menuTriGroupe_ = nullptr;
  CChoix* menuTriSousGroupe_ = nullptr;
  CChoix* menuTriSequencer_ = nullptr;
  int nombreGroupes_ = 0, nombreSousGroupes_ = 0, nombrePresets_ = 0;

  // Idle pass and bubble (Idle.cpp).
  void RegleSurvol(int t, int avecNom);
  int compteurSurvol_ = 0;
  // Where the pointer was when an edit ended: the bubble that went with the
  // edit comes back only for a hover, once the pointer has moved from there.
  int survolSuspendu_ = 0;
  ui::CPoint pointFinEdition_;
  // The browser's date fields (461 modification, 462 creation): they show the
  // preset its other fields show.
  CAfficheTexte* dateVue_[2] = {nullptr, nullptr};
  ui::CView* voile_ = nullptr;
  int voileMontre_ = 0;
  int tagEdition_ = -1;  // the control between controlBeginEdit and controlEndEdit
  int popUpX_ = 0, popUpY_ = 0;
  int origineVueX_ = 0, origineVueY_ = 0;
  int menuSequencerSurvole_ = 0, menuMidiSurvole_ = 0;
  int origineMidiX_ = 0, origineMidiY_ = 0;
  stPanneau panneaux_[kNombrePanneaux];
  ui::CView* listePresetsClavier_ = nullptr;
};

}  // namespace tolv
