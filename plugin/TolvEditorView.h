#pragma once
// The editor view the host embeds in its window (IPlugView on X11).
//
// It joins three sides: towards the host a plug-in view (attach to a parent
// window, size, a 50 ms timer, edit gestures of host parameters); towards the
// editor SyntheVornEdit, which it creates with itself and owns, the function
// table through which every widget reaches the plug-in; towards the
// controller and its core, to which almost every table call goes.
//
// Life: createView builds the view and the editor (sizes are known before
// attached). attached opens our X window in the host's parent and builds the
// editor on it; it needs the host's run loop (asked from the IPlugFrame) and
// an X display, and refuses cleanly (kResultFalse, nothing left behind)
// without either. The run loop then pumps the window: a descriptor handler
// for X events and a 50 ms timer (events already queued, toolkit timers,
// repaint, the editor's idle). A host may serve our X descriptor before its
// timers and leave the timer unserved while events keep arriving (Ardour
// does): once kTicsManquesMax periods have passed since the last tick ended,
// the descriptor handler runs a tick itself, after its events, so the editor stays alive
// (dialogs close, other instances' library changes are followed). A tick
// never runs inside another (a host loop turned inside one), and the
// handler's own never inside an event dispatch of ours. removed unregisters
// both, closes the editor and the window; the view can be attached again. No
// thread of its own.
//
// Keys: Ardour and others do not pass keys to a view; they reach our window
// only while it holds the X focus (a text field or the browser's list has
// the frame's focus: a click in it, a file dialog open), and a key nothing
// uses goes back to the host's window, once
// (gui/toolkit/FenetreX11.h). A host that
// does pass keys calls onKeyDown, which answers kResultFalse for a key the
// editor does not use (Space above all), so the host's own shortcuts work.
//
// Threads: everything runs on the host's main (GUI) thread.

#include <cstdint>
#include <memory>

#include "gui/InterfaceEffetVst.h"
#include "gui/toolkit/Frame.h"
#include "pluginterfaces/vst/ivstplugview.h"
#include "public.sdk/source/vst/vsteditcontroller.h"

namespace tolv {
class CSyntheVorn;
class SyntheVornEdit;
}  // namespace tolv

namespace tolv::vst {

class TolvController;

class TolvEditorView : public Steinberg::Vst::EditorView,
                       public Steinberg::Vst::IParameterFinder,
                       public ui::IKeyboardHook,
                       public CFonctionsVST {
 public:
  static constexpr int kPeriodeIdleMs = 50;
  // Timer periods without a tick after which the descriptor handler ticks.
  static constexpr int kTicsManquesMax = 4;

  explicit TolvEditorView(TolvController* controleur);
  ~TolvEditorView() override;

  // ---- IPlugView ----
  Steinberg::tresult PLUGIN_API isPlatformTypeSupported(Steinberg::FIDString type) override;
  Steinberg::tresult PLUGIN_API attached(void* parent, Steinberg::FIDString type) override;
  Steinberg::tresult PLUGIN_API removed() override;
  Steinberg::tresult PLUGIN_API onKeyDown(Steinberg::char16 touche, Steinberg::int16 code,
                                          Steinberg::int16 modificateurs) override;
  Steinberg::tresult PLUGIN_API onKeyUp(Steinberg::char16 touche, Steinberg::int16 code,
                                        Steinberg::int16 modificateurs) override;
  // Sizes: the host never resizes the view on its own (canResize refuses,
  // checkSizeConstraint gives any rectangle the editor's size, onSize takes
  // only that size); the editor changes it when the musician picks another
  // GUI size, through sizeWindow and the plug frame's resizeView.
  Steinberg::tresult PLUGIN_API canResize() override { return Steinberg::kResultFalse; }
  // Any rectangle becomes the editor's size at its top-left corner.
  Steinberg::tresult PLUGIN_API checkSizeConstraint(Steinberg::ViewRect* rect) override;
  // kResultTrue for the editor's size (the view takes the rectangle), kResultFalse for any other.
  Steinberg::tresult PLUGIN_API onSize(Steinberg::ViewRect* rect) override;
  // ---- IParameterFinder: no parameter under the mouse for the host ----
  Steinberg::tresult PLUGIN_API findParameter(Steinberg::int32 x, Steinberg::int32 y,
                                              Steinberg::Vst::ParamID& id) override;

  // ---- Keyboard hook of our frame: the editor's keys, before the focus view ----
  ui::int32 onKeyboardEvent(ui::VstKeyCode& touche, bool enfoncee, ui::CFrame* frame) override;

  SyntheVornEdit* Editeur() const { return editeur_.get(); }
  ui::CFrame* Frame() const { return frame_; }
  int Largeur() const { return largeur_; }
  int Hauteur() const { return hauteur_; }
  int TagEdite() const { return tagEdite_; }
  // One timer tick as the host's run loop gives it (tests call it directly);
  // nothing inside a tick already running.
  void Tic();

  // ---- The processor's keyboard reports, passed on by the controller ----
  void MiseAJourClavier(int tag, int note, int on);
  void InvalidClavier();
  // Key n of the keyboard lit when drapeaux[n] is not 0, for n below `nombre`.
  void MiseAJourClavierTotal(const Steinberg::int32* drapeaux, int nombre);

  // ---- The function table (CFonctionsVST), mostly forwarded to the controller's core ----
  const char* ParamToUnit(int index) override;
  const char* ParamName(int index, int n) override;
  const char* ParamToValue(int index) override;
  int GetTypeRaccourcis() override;
  float GetValeurDefaut(int index) override;
  void SetValeurDefaut(int index, float valeur) override;
  float RetourneIncrementMolette() override;
  void IndiqueBoutons(int boutons, int tag) override;
  float getParameter(int index) override;
  void setParameter(int index, float valeur) override;
  void setParameterAutomated(int index, float valeur) override;
  void controlBeginEditVST(int index) override;
  void controlEndEditVST(int index) override;
  void SetProgramEnCours(int valeur) override;
  int RetourneModeDualKnob() override;
  int RetourneIndexEnCours() override;
  float GetEtatLed(int index) override;
  void SetEtatLed(int index, float valeur) override;
  int GetNbrVoiesEntreeSortie(int drapeau) override;
  int TraitEvenement(int note, int velocite, int canal, int pedale, int drapeaux) override;
  void MiseAJourTableValeurDefaut(int drapeau) override;
  int GetTypeComposantGraphique(int tag) override;
  void SetMatriceFloatFromGUI(int, float*, int) override {}
  void GetMatriceFloat(int, float*, int) override {}
  void SetMatriceElementFromGUI(int, float, int, int, int) override {}
  void IdleFunction() override;
  int RetourneUseFactory(int genre, int option) override;
  void ChangementUsine(int genre, int option) override;
  int RetourneTriCourant(int genre, int niveau) override;
  int RetourneGroupeCourant(int genre, int niveau) override;
  int RetourneUsineCourant(int genre) override;
  int RetournePresetCourant(int genre) override;
  int RetourneNombreGroupe(int genre, int niveau, int groupe) override;
  int RetourneNombreSousGroupe(int genre, int niveau, int groupe) override;
  int RetourneNombrePreset(int genre, int niveau, int sousGroupe, int groupe) override;
  void RetourneNomPreset(int genre, char* sousGroupe, char* groupe, char* preset, int s, int g,
                         int p) override;
  void RetourneNomGroupe(int genre, char* sousGroupe, char* groupe, int s, int g) override;
  InfoPreset* RetourneNomPresetListSelect(int genre, int i) override;
  int RetourneNumPresetListSelect(int genre, int i) override;
  int* getListChampEnable(int genre, int champ, int* b, int* a, int* t, int* s, int* f, int* p) override;
  void EffaceChamp(int genre, int code, int* b, int* a, int* t, int* s, int* f, int* p, char* texte,
                   int numero) override;
  void ChangeNomChamp(int genre, char* b, char* a, char* t, char* s, char* f, char* p, char* nom, int favori,
                      int numero) override;
  void RenameChamp(int genre, int code, int* b, int* a, int* t, int* s, int* f, int* p, char* ancien,
                   char* nouveau, int numero) override;
  int RetourneIndexChampCourant(int genre, int code, int numero) override;
  int RetourneNbrListePresetSelect(int genre, int* b, int* a, int* t, int* s, int* f, int* p) override;
  void ExportSelectedItem(int genre, char* chemin, char* banque, int code, int* b, int* a, int* t, int* s,
                          int* f, int* p, int* numeros, int nombre) override;
  int DuplicatePreset(int genre, int numero) override;
  void PlaySample(int) override {}
  int RetourneNbrListeChamp(int genre, int champ) override;
  void RetourneNomListeChamp(int genre, int champ, char* texte, int index) override;
  void NouveauPreset(int genre, int garderIdent) override;
  void EffacePreset(int genre, int sousGroupe, int groupe, int position) override;
  void EffaceBanque(int niveau, int index) override;
  void ChangeAllNomGroupe(int niveau, char* texte) override;
  void ChangeNomPreset(int genre, char* texte) override;
  void LecturePresetMaj(int genre, int numero) override;
  int ChangePreset(int position) override;
  int ChangeGroupePreset(int sousGroupe, int groupe, int position) override;
  void ImportBanque(char* chemin) override;
  void ExportBanque(char* chemin, char* banque) override;
  void ExportPreset(char* chemin, char* banque) override;
  void InitImageDisqueRecherchePreset() override;
  void ChangeNomBanque(int genre, char* texte) override;
  void ChangeNomAuteur(int genre, char* texte) override;
  void ChangeNomProjet(int genre, char* texte) override;
  void ChangeNomGenre(int genre, char* texte) override;
  void ChangeNomType(int genre, char* texte) override;
  void ChangeNomFeeling(int genre, char* texte) override;
  int TestParametreMidifiable(int index) override;
  int GetControlMidi(int slot, int carte) override;
  void SetControlMidi(int slot, int controleur, int carte) override;
  void ApprentissageControlMIDI(int slot, int carte) override;
  void setMIDI_Index(int position) override;
  void ArretApprentissageControlMIDI() override;
  int getIndexMidifiable(int position) override;
  int VerifChainePreset(char* texte, unsigned longueur) override;
  int CopyPatchPreset(int sousGroupe, int groupe, int position, int partie) override;
  int ChangeGroupePresetSequencer(int sousGroupe, int groupe, int position) override;
  int ChangeGroupePresetLayer(int sousGroupe, int groupe, int position) override;
  int ImportSequencer(char* chemin) override;
  int ImportLayer(char* chemin) override;
  const char* GetPtInstall() override;
  const char* RetourneNomPresetEdite(int genre) override;
  const char* RetourneNomChampSauve(int genre, int code) override;
  int RetourneNombreEffacables(int niveau, int index) override;
  int VerifieElement(int genre, int numero, int identificateur) override;
  void ImportMidiCC(char* chemin) override;
  void ExportMidiCC(char* chemin) override;
  int RetournememoInterdite() override;
  // The editor asks for another window size: the view takes it and asks the
  // host (resizeView). 1 when the host granted it (our window follows), 0
  // when it refused or has no plug frame (the view keeps its size).
  int sizeWindow(int largeur, int hauteur) override;

  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
  Steinberg::uint32 PLUGIN_API addRef() override { return EditorView::addRef(); }
  Steinberg::uint32 PLUGIN_API release() override { return EditorView::release(); }

 private:
  class CRelais;  // the timer and descriptor handler the host's run loop holds

  CSyntheVorn* Coeur() const;
  void Ferme();
  Steinberg::tresult Attache(void* parent, Steinberg::FIDString type);  // attached's body
  void SuitEditeur();                                                   // the view's size := the editor's
  void Evenements();  // the descriptor handler: the events read, then the tick the timer missed

  TolvController* controleur_;  // counted by the SDK base
  std::unique_ptr<SyntheVornEdit> editeur_;
  ui::CFrame* frame_ = nullptr;
  Steinberg::Linux::IRunLoop* boucle_ = nullptr;
  CRelais* relais_ = nullptr;
  int largeur_ = 0, hauteur_ = 0;
  int tagEdite_ = -1;
  int ouvert_ = 0;                // 1 from attached until the next idle told the processor
  int geste_ = -1;                // host parameter between controlBeginEditVST and controlEndEditVST
  uint64_t dernierTic_ = 0;       // when the last tick ended (monotonic ms)
  bool dansTic_ = false;          // a tick is running
  int profondeurEvenements_ = 0;  // event dispatches of ours running (a host loop nests them)
};

}  // namespace tolv::vst
