#include "plugin/TolvEditorView.h"

#include <atomic>
#include <cstring>

#include "core/SyntheVorn.h"
#include "editor/SyntheVornEdit.h"
#include "platform/RelaisCompte.h"
#include "platform/SansException.h"
#include "plugin/MessagesTolv.h"
#include "plugin/ParametresHote.h"
#include "plugin/TolvController.h"

namespace tolv::vst {

using namespace Steinberg;
using namespace Steinberg::Vst;

// What the host's run loop holds: reference counted on its own, so that a
// host keeping it a little longer than the view (or addRef-ing it) never
// reaches a dead view; the view unregisters it in removed and cuts the link.
class TolvEditorView::CRelais : public plateforme::CRelaisCompte<Linux::ITimerHandler, Linux::IEventHandler> {
 public:
  explicit CRelais(TolvEditorView* vue) : vue_(vue) {}
  void Oublie() { vue_ = nullptr; }

  // Nothing thrown (no memory) goes back into the host's run loop: the tick
  // or the event is dropped, the next one tries again.
  void PLUGIN_API onTimer() override {
    if (vue_) plateforme::ProtegeSansReponse([this] { vue_->Tic(); });
  }
  void PLUGIN_API onFDIsSet(Linux::FileDescriptor) override {
    if (vue_) plateforme::ProtegeSansReponse([this] { vue_->Evenements(); });
  }
  tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override {
    QUERY_INTERFACE(iid, obj, FUnknown::iid, Linux::ITimerHandler)
    QUERY_INTERFACE(iid, obj, Linux::ITimerHandler::iid, Linux::ITimerHandler)
    QUERY_INTERFACE(iid, obj, Linux::IEventHandler::iid, Linux::IEventHandler)
    *obj = nullptr;
    return kNoInterface;
  }

 private:
  ~CRelais() override = default;
  TolvEditorView* vue_;
};

TolvEditorView::TolvEditorView(TolvController* controleur) : EditorView(controleur), controleur_(controleur) {
  CSyntheVorn* coeur = Coeur();
  editeur_ = std::make_unique<SyntheVornEdit>(this, coeur ? coeur->TailleGui() : 0);
  if (coeur) editeur_->SetDownsizeAtLaunch(coeur->getParameter(227) < 0.5f ? 1 : 0);
  SuitEditeur();
}

void TolvEditorView::SuitEditeur() {
  const ui::CRect r = editeur_->getTailleImage();
  largeur_ = static_cast<int>(r.getWidth());
  hauteur_ = static_cast<int>(r.getHeight());
  rect = ViewRect(0, 0, largeur_, hauteur_);
}

TolvEditorView::~TolvEditorView() {
  Ferme();
  editeur_.reset();
}

CSyntheVorn* TolvEditorView::Coeur() const { return controleur_ ? controleur_->Coeur() : nullptr; }

tresult PLUGIN_API TolvEditorView::queryInterface(const TUID iid, void** obj) {
  QUERY_INTERFACE(iid, obj, IParameterFinder::iid, IParameterFinder)
  return EditorView::queryInterface(iid, obj);
}

tresult PLUGIN_API TolvEditorView::isPlatformTypeSupported(FIDString type) {
  return type && std::strcmp(type, kPlatformTypeX11EmbedWindowID) == 0 ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API TolvEditorView::attached(void* parent, FIDString type) {
  return plateforme::Protege([&]() -> tresult { return Attache(parent, type); });
}

tresult TolvEditorView::Attache(void* parent, FIDString type) {
  if (frame_ || !editeur_ || parent == nullptr || isPlatformTypeSupported(type) != kResultTrue)
    return kResultFalse;
  // Events and the idle come from the host's run loop; without one nothing
  // would ever draw, so the view refuses.
  Linux::IRunLoop* boucle = nullptr;
  if (!plugFrame ||
      plugFrame->queryInterface(Linux::IRunLoop::iid, reinterpret_cast<void**>(&boucle)) != kResultOk ||
      !boucle)
    return kResultFalse;
  // From here Ferme gives back whatever is set up, also when memory runs out
  // on the way (the view is then as before the call, and can be attached again).
  boucle_ = boucle;
  try {
    struct stCadre {  // the frame until it is the view's: forgotten when its opening fails or throws
      ui::CFrame* f;
      ~stCadre() {
        if (f) f->forget();
      }
    } cadre{new ui::CFrame(editeur_->getTailleImage())};
    const auto fenetreParent = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(parent));
    if (!cadre.f->open(fenetreParent)) {  // no display, or the parent is gone
      Ferme();
      return kResultFalse;
    }
    frame_ = cadre.f;
    cadre.f = nullptr;
    relais_ = new CRelais(this);
    if (boucle->registerTimer(relais_, kPeriodeIdleMs) != kResultOk) {
      Ferme();
      return kResultFalse;
    }
    boucle->registerEventHandler(relais_, frame_->getFileDescriptor());
    frame_->setKeyboardHook(this);
    editeur_->open(parent, frame_);
    dernierTic_ = ui::CTimer::HorlogeMs();  // the timer's first period starts now
  } catch (...) {
    Ferme();
    throw;
  }
  ouvert_ = 1;
  EditorView::attached(parent, type);  // tells the controller (editorAttached)
  return kResultTrue;
}

tresult PLUGIN_API TolvEditorView::removed() {
  if (!frame_) return kResultFalse;
  return plateforme::Protege([&]() -> tresult {
    Ferme();
    return EditorView::removed();  // tells the controller (editorRemoved)
  });
}

void TolvEditorView::Ferme() {
  if (boucle_) {
    boucle_->unregisterTimer(relais_);
    boucle_->unregisterEventHandler(relais_);
    boucle_->release();
    boucle_ = nullptr;
  }
  if (relais_) {
    relais_->Oublie();
    relais_->release();
    relais_ = nullptr;
  }
  if (frame_) {
    if (editeur_) editeur_->close();
    frame_->setKeyboardHook(nullptr);
    frame_->close();
    frame_->forget();
    frame_ = nullptr;
    // A size the host refused is the editor's size now: the next attach has it.
    if (editeur_) SuitEditeur();
  }
  geste_ = -1;
}

namespace {
// Counts a depth for its scope, also when an exception leaves it.
struct stProfondeur {
  int& profondeur;
  explicit stProfondeur(int& p) : profondeur(p) { ++profondeur; }
  ~stProfondeur() { --profondeur; }
};
}  // namespace

void TolvEditorView::Evenements() {
  if (!frame_) return;
  {
    stProfondeur dispatch(profondeurEvenements_);
    TolvController::CLot lot(controleur_);  // a click or a key: one batch
    frame_->onFileDescriptorReady();
  }
  // The timer starved by events: its tick now, once kTicsManquesMax periods
  // have passed since the last tick ended; never inside a tick or an outer dispatch.
  if (frame_ && !dansTic_ && profondeurEvenements_ == 0 &&
      ui::CTimer::HorlogeMs() - dernierTic_ > static_cast<uint64_t>(kTicsManquesMax * kPeriodeIdleMs))
    Tic();
}

void TolvEditorView::Tic() {
  if (!frame_ || dansTic_) return;
  struct stEnCours {  // also when an exception leaves the tick
    TolvEditorView& v;
    explicit stEnCours(TolvEditorView& vue) : v(vue) { v.dansTic_ = true; }
    ~stEnCours() {
      v.dansTic_ = false;
      v.dernierTic_ = ui::CTimer::HorlogeMs();
    }
  } enCours(*this);
  TolvController::CLot lot(controleur_);
  // The idle's changes first, so that this tick's repaint shows them.
  if (editeur_) editeur_->idle();
  frame_->onTimer();  // events already read, toolkit timers, repaint
  // A size picked in the option menu, outside every control callback: the
  // rebuild replaces the menu that asked for it.
  if (editeur_ && editeur_->ServiceTaille() && frame_) frame_->onTimer();
}

tresult PLUGIN_API TolvEditorView::checkSizeConstraint(ViewRect* r) {
  if (!r) return kInvalidArgument;
  r->right = r->left + largeur_;
  r->bottom = r->top + hauteur_;
  return kResultTrue;
}

tresult PLUGIN_API TolvEditorView::onSize(ViewRect* r) {
  if (!r || r->getWidth() != largeur_ || r->getHeight() != hauteur_) return kResultFalse;
  rect = *r;
  return kResultTrue;
}

tresult PLUGIN_API TolvEditorView::findParameter(int32, int32, ParamID&) { return kResultFalse; }

namespace {

// A key as a host passes it to a view. The host's virtual key codes (1 back
// .. 22 delete) and modifier bits (shift 1, alternate 2, command 4, control
// 8) are numbered as ours.
ui::VstKeyCode VersToucheVst(char16 touche, int16 code, int16 modificateurs) {
  ui::VstKeyCode k;
  if (code >= ui::VKEY_BACK && code <= ui::VKEY_DELETE) k.virt = static_cast<uint8_t>(code);
  if (touche >= 0x20 && touche < 0x7f) k.character = touche;
  k.modifier = static_cast<uint8_t>(modificateurs & 0x0f);
  return k;
}

}  // namespace

tresult PLUGIN_API TolvEditorView::onKeyDown(char16 touche, int16 code, int16 modificateurs) {
  return plateforme::Protege([&]() -> tresult {
    if (!frame_) return kResultFalse;
    TolvController::CLot lot(controleur_);
    ui::VstKeyCode k = VersToucheVst(touche, code, modificateurs);
    return frame_->onKeyDown(k) == 1 ? kResultTrue : kResultFalse;
  });
}

tresult PLUGIN_API TolvEditorView::onKeyUp(char16 touche, int16 code, int16 modificateurs) {
  return plateforme::Protege([&]() -> tresult {
    if (!frame_) return kResultFalse;
    TolvController::CLot lot(controleur_);
    ui::VstKeyCode k = VersToucheVst(touche, code, modificateurs);
    return frame_->onKeyUp(k) == 1 ? kResultTrue : kResultFalse;
  });
}

ui::int32 TolvEditorView::onKeyboardEvent(ui::VstKeyCode& touche, bool enfoncee, ui::CFrame*) {
  if (!enfoncee || !editeur_) return 0;
  return editeur_->onKeyDown(touche) ? 1 : 0;
}

// ---- Editing ----

void TolvEditorView::setParameter(int index, float valeur) {
  tagEdite_ = index;
  setParameterAutomated(index, valeur);
}

void TolvEditorView::setParameterAutomated(int index, float valeur) {
  tagEdite_ = index;
  CSyntheVorn* coeur = Coeur();
  if (!controleur_ || !coeur || index < 0) return;
  TolvController::CLot lot(controleur_);  // a command changes more than its own value
  // The core receives the value back through the controller: as an edit of
  // the editor's, not as a program change.
  coeur->SetChangementProgramme(0);
  coeur->SetOrigineGUI(1);
  const auto id = static_cast<ParamID>(index);
  if (index <= 127) {
    // The host holds what the processor keeps of the edit (the split point's step).
    const double hote = ValeurEditionHote(index, valeur);
    controleur_->ValeurEdition(id, hote);
    // A host records an edit only inside a gesture: one that came without
    // its own (a click, a key, a menu pick) gets a whole one.
    const bool seul = geste_ != index;
    if (seul) controleur_->beginEdit(id);
    controleur_->performEdit(id, hote);
    if (seul) controleur_->endEdit(id);
  } else {
    controleur_->performEdit(id, valeur);  // to the processor as "UpdateParameter"
  }
  coeur->SetChangementProgramme(1);
  coeur->SetOrigineGUI(0);
}

void TolvEditorView::controlBeginEditVST(int index) {
  tagEdite_ = index;
  if (CSyntheVorn* c = Coeur()) c->controlBeginEditVST(index);
  if (index >= 0 && index <= 127 && controleur_) {
    if (geste_ >= 0 && geste_ != index) controleur_->endEdit(static_cast<ParamID>(geste_));
    if (geste_ != index) controleur_->beginEdit(static_cast<ParamID>(index));
    geste_ = index;
  }
}

void TolvEditorView::controlEndEditVST(int index) {
  tagEdite_ = -1;
  if (CSyntheVorn* c = Coeur()) c->controlEndEditVST(index);
  if (index >= 0 && index <= 127 && controleur_ && geste_ == index) {
    controleur_->endEdit(static_cast<ParamID>(index));
    geste_ = -1;
  }
}

void TolvEditorView::IdleFunction() {
  TolvController::CLot lot(controleur_);
  // The processor hears 0 at every idle while an editor is open, and 1 once
  // right after, at the first idle after each open.
  if (controleur_) {
    EnvoieEntier(*controleur_, kIdleIntMessage, 0);
    if (ouvert_) {
      ouvert_ = 0;
      EnvoieEntier(*controleur_, kIdleIntMessage, 1);
    }
  }
  if (CSyntheVorn* c = Coeur()) c->IdleFunction();  // pushes what changed to the widgets
}

int TolvEditorView::sizeWindow(int largeur, int hauteur) {
  if (largeur == largeur_ && hauteur == hauteur_) return 1;
  // The new size holds while the host asks: checkSizeConstraint and onSize
  // answer it during resizeView.
  const int largeur0 = largeur_, hauteur0 = hauteur_;
  const ViewRect rect0 = rect;
  largeur_ = largeur;
  hauteur_ = hauteur;
  ViewRect demande(0, 0, largeur, hauteur);
  if (!plugFrame || plugFrame->resizeView(this, &demande) != kResultTrue) {
    largeur_ = largeur0;
    hauteur_ = hauteur0;
    rect = rect0;
    return 0;
  }
  rect = ViewRect(rect.left, rect.top, rect.left + largeur, rect.top + hauteur);
  if (frame_) frame_->setSize(largeur, hauteur);
  return 1;
}

// The wheel-step option (parameter 226) as the core holds it.
float TolvEditorView::RetourneIncrementMolette() {
  CSyntheVorn* c = Coeur();
  const float v = c ? c->getParameter(226) : 0.5f;
  if (v == 0.f) return 0.01f;
  return v == 1.f ? 0.05f : 0.1f;
}

// 1 when the event went on to the processor (a key played with the right
// button alone then stays latched).
int TolvEditorView::TraitEvenement(int note, int velocite, int canal, int pedale, int drapeaux) {
  return controleur_ && controleur_->EnvoieEvenement(note, velocite, canal, pedale, drapeaux) ? 1 : 0;
}

void TolvEditorView::MiseAJourClavier(int tag, int note, int on) {
  if (editeur_) editeur_->MiseAJourClavier(tag, note, on);
}

void TolvEditorView::InvalidClavier() {
  if (editeur_) editeur_->InvalidClavier();
}

void TolvEditorView::MiseAJourClavierTotal(const int32* drapeaux, int nombre) {
  if (!editeur_ || !drapeaux) return;
  for (int note = 0; note < nombre; ++note)
    editeur_->MiseAJourClavier(kTagClavier, note, drapeaux[note] != 0);
  editeur_->InvalidClavier();
}

// ---- Forwards to the controller's core ----

#define COEUR_OU(defaut)    \
  CSyntheVorn* c = Coeur(); \
  if (!c) return defaut

// The same for what may change the core's values or the current program's names and
// tags: one batch, at whose end the host and the processor hear of them.
#define COEUR_LOT(defaut)   \
  CSyntheVorn* c = Coeur(); \
  if (!c) return defaut;    \
  TolvController::CLot lot(controleur_)

const char* TolvEditorView::ParamToUnit(int index) {
  COEUR_OU("");
  return c->ParamToUnit(index);
}
const char* TolvEditorView::ParamName(int index, int n) {
  COEUR_OU("");
  return c->ParamName(index, n);
}
const char* TolvEditorView::ParamToValue(int index) {
  COEUR_OU("");
  return c->ParamToValue(index);
}
float TolvEditorView::getParameter(int index) {
  COEUR_OU(0.f);
  return c->getParameter(index);
}
float TolvEditorView::GetValeurDefaut(int index) {
  COEUR_OU(0.f);
  return c->GetValeurDefaut(index);
}
void TolvEditorView::SetValeurDefaut(int index, float valeur) {
  COEUR_LOT();
  c->SetValeurDefaut(index, valeur);
}
void TolvEditorView::MiseAJourTableValeurDefaut(int drapeau) {
  COEUR_LOT();
  c->MiseAJourTableValeurDefaut(drapeau);
}
int TolvEditorView::RetourneUseFactory(int genre, int option) {
  COEUR_OU(0);
  return c->RetourneUseFactory(genre, option);
}
void TolvEditorView::ChangementUsine(int genre, int option) {
  COEUR_LOT();
  c->ChangementUsine(genre, option);
}
int TolvEditorView::RetourneTriCourant(int genre, int niveau) {
  COEUR_OU(0);
  return c->RetourneTriCourant(genre, niveau);
}
int TolvEditorView::RetourneGroupeCourant(int genre, int niveau) {
  COEUR_OU(0);
  return c->RetourneGroupeCourant(genre, niveau);
}
int TolvEditorView::RetourneUsineCourant(int genre) {
  COEUR_OU(0);
  return c->RetourneUsineCourant(genre);
}
int TolvEditorView::RetournePresetCourant(int genre) {
  COEUR_OU(0);
  return c->RetournePresetCourant(genre);
}
int TolvEditorView::RetourneNombreGroupe(int genre, int niveau, int groupe) {
  COEUR_OU(0);
  return c->RetourneNombreGroupe(genre, niveau, groupe);
}
int TolvEditorView::RetourneNombreSousGroupe(int genre, int niveau, int groupe) {
  COEUR_OU(0);
  return c->RetourneNombreSousGroupe(genre, niveau, groupe);
}
int TolvEditorView::RetourneNombrePreset(int genre, int niveau, int sousGroupe, int groupe) {
  COEUR_OU(0);
  return c->RetourneNombrePreset(genre, niveau, sousGroupe, groupe);
}
void TolvEditorView::RetourneNomPreset(int genre, char* sg, char* g, char* p, int s, int gr, int pos) {
  COEUR_OU();
  c->RetourneNomPreset(genre, sg, g, p, s, gr, pos);
}
void TolvEditorView::RetourneNomGroupe(int genre, char* sg, char* g, int s, int gr) {
  COEUR_OU();
  c->RetourneNomGroupe(genre, sg, g, s, gr);
}
InfoPreset* TolvEditorView::RetourneNomPresetListSelect(int genre, int i) {
  COEUR_OU(nullptr);
  return const_cast<InfoPreset*>(c->RetourneNomPresetListSelect(genre, i));
}
int TolvEditorView::RetourneNumPresetListSelect(int genre, int i) {
  COEUR_OU(-1);
  return c->RetourneNumPresetListSelect(genre, i);
}
int* TolvEditorView::getListChampEnable(int genre, int champ, int* b, int* a, int* t, int* s, int* f,
                                        int* p) {
  COEUR_OU(nullptr);
  return c->getListChampEnable(genre, champ, b, a, t, s, f, p);
}
void TolvEditorView::EffaceChamp(int genre, int code, int* b, int* a, int* t, int* s, int* f, int* p,
                                 char* texte, int numero) {
  COEUR_LOT();
  c->EffaceChamp(genre, code, b, a, t, s, f, p, texte, numero);
}
void TolvEditorView::ChangeNomChamp(int genre, char* b, char* a, char* t, char* s, char* f, char* p,
                                    char* nom, int favori, int numero) {
  COEUR_LOT();
  c->ChangeNomChamp(genre, b, a, t, s, f, p, nom, favori, numero);
}
void TolvEditorView::RenameChamp(int genre, int code, int* b, int* a, int* t, int* s, int* f, int* p,
                                 char* ancien, char* nouveau, int numero) {
  COEUR_LOT();
  c->RenameChamp(genre, code, b, a, t, s, f, p, ancien, nouveau, numero);
}
int TolvEditorView::RetourneIndexChampCourant(int genre, int code, int numero) {
  COEUR_OU(0);
  return c->RetourneIndexChampCourant(genre, code, numero);
}
int TolvEditorView::RetourneNbrListePresetSelect(int genre, int* b, int* a, int* t, int* s, int* f, int* p) {
  COEUR_OU(0);
  return c->RetourneNbrListePresetSelect(genre, b, a, t, s, f, p);
}
void TolvEditorView::ExportSelectedItem(int genre, char* chemin, char* banque, int code, int* b, int* a,
                                        int* t, int* s, int* f, int* p, int* numeros, int nombre) {
  COEUR_OU();
  c->ExportSelectedItem(genre, chemin, banque, code, b, a, t, s, f, p, numeros, nombre);
}
int TolvEditorView::DuplicatePreset(int genre, int numero) {
  COEUR_LOT(0);
  return c->DuplicatePreset(genre, numero);
}
int TolvEditorView::RetourneNbrListeChamp(int genre, int champ) {
  COEUR_OU(0);
  return c->RetourneNbrListeChamp(genre, champ);
}
void TolvEditorView::RetourneNomListeChamp(int genre, int champ, char* texte, int index) {
  COEUR_OU();
  c->RetourneNomListeChamp(genre, champ, texte, index);
}
void TolvEditorView::NouveauPreset(int genre, int garderIdent) {
  COEUR_LOT();
  c->NouveauPreset(genre, garderIdent);
}
void TolvEditorView::EffacePreset(int genre, int sousGroupe, int groupe, int position) {
  COEUR_LOT();
  c->EffacePreset(genre, sousGroupe, groupe, position);
}
void TolvEditorView::EffaceBanque(int niveau, int index) {
  COEUR_LOT();
  c->EffaceBanque(niveau, index);
}
void TolvEditorView::ChangeAllNomGroupe(int niveau, char* texte) {
  COEUR_LOT();
  c->ChangeAllNomGroupe(niveau, texte);
}
void TolvEditorView::ChangeNomPreset(int genre, char* texte) {
  COEUR_LOT();
  c->ChangeNomPreset(genre, texte);
}
void TolvEditorView::LecturePresetMaj(int genre, int numero) {
  COEUR_LOT();
  c->LecturePresetMaj(genre, numero);
}
int TolvEditorView::ChangePreset(int position) {
  COEUR_LOT(0);
  return c->ChangePreset(position);
}
int TolvEditorView::ChangeGroupePreset(int sousGroupe, int groupe, int position) {
  COEUR_LOT(0);
  return c->ChangeGroupePreset(sousGroupe, groupe, position);
}
void TolvEditorView::ImportBanque(char* chemin) {
  COEUR_LOT();
  c->ImportBanque(chemin);
}
void TolvEditorView::ExportBanque(char* chemin, char* banque) {
  COEUR_OU();
  c->ExportBanque(chemin, banque);
}
void TolvEditorView::ExportPreset(char* chemin, char* banque) {
  COEUR_OU();
  c->ExportPreset(chemin, banque);
}
void TolvEditorView::InitImageDisqueRecherchePreset() {
  COEUR_OU();
  c->InitImageDisqueRecherchePreset();
}
void TolvEditorView::ChangeNomBanque(int genre, char* texte) {
  COEUR_LOT();
  c->ChangeNomBanque(genre, texte);
}
void TolvEditorView::ChangeNomAuteur(int genre, char* texte) {
  COEUR_LOT();
  c->ChangeNomAuteur(genre, texte);
}
void TolvEditorView::ChangeNomProjet(int genre, char* texte) {
  COEUR_LOT();
  c->ChangeNomProjet(genre, texte);
}
void TolvEditorView::ChangeNomGenre(int genre, char* texte) {
  COEUR_LOT();
  c->ChangeNomGenre(genre, texte);
}
void TolvEditorView::ChangeNomType(int genre, char* texte) {
  COEUR_LOT();
  c->ChangeNomType(genre, texte);
}
void TolvEditorView::ChangeNomFeeling(int genre, char* texte) {
  COEUR_LOT();
  c->ChangeNomFeeling(genre, texte);
}
int TolvEditorView::TestParametreMidifiable(int index) { return CSyntheVorn::TestParametreMidifiable(index); }
int TolvEditorView::GetControlMidi(int slot, int carte) {
  COEUR_OU(-1);
  return c->GetControlMidi(slot, carte);
}
void TolvEditorView::SetControlMidi(int slot, int controleur, int carte) {
  COEUR_LOT();
  c->SetControlMidi(slot, controleur, carte);
}
void TolvEditorView::ApprentissageControlMIDI(int slot, int carte) {
  COEUR_LOT();
  c->ApprentissageControlMIDI(slot, carte);
}
void TolvEditorView::setMIDI_Index(int position) {
  COEUR_LOT();
  c->setMIDI_Index(position);
}
void TolvEditorView::ArretApprentissageControlMIDI() {
  COEUR_LOT();
  c->ArretApprentissageControlMIDI();
}
int TolvEditorView::getIndexMidifiable(int position) { return CSyntheVorn::getIndexMidifiable(position); }
void TolvEditorView::ImportMidiCC(char* chemin) {
  COEUR_LOT();
  c->ImportMidiCC(chemin);
}
void TolvEditorView::ExportMidiCC(char* chemin) {
  COEUR_OU();
  c->ExportMidiCC(chemin);
}
int TolvEditorView::ChangeGroupePresetSequencer(int sousGroupe, int groupe, int position) {
  COEUR_LOT(0);
  c->ChangeGroupePresetSequencer(sousGroupe, groupe, position);
  return c->RetourneNombrePreset(24, 1, sousGroupe, groupe);
}
int TolvEditorView::ImportSequencer(char* chemin) {
  COEUR_LOT(-1);
  return c->ImportSequencer(chemin);
}
int TolvEditorView::ChangeGroupePresetLayer(int sousGroupe, int groupe, int position) {
  COEUR_LOT(0);
  c->ChangeGroupePresetLayer(sousGroupe, groupe, position);
  return c->RetourneNombrePreset(41, 1, sousGroupe, groupe);
}
int TolvEditorView::ImportLayer(char* chemin) {
  COEUR_LOT(-1);
  return c->ImportLayer(chemin);
}
int TolvEditorView::VerifChainePreset(char* texte, unsigned longueur) {
  COEUR_OU(0);
  return c->VerifChainePreset(texte, longueur);
}
int TolvEditorView::CopyPatchPreset(int sousGroupe, int groupe, int position, int partie) {
  COEUR_LOT(0);
  c->CopyPatchPreset(sousGroupe, groupe, position, partie);
  return 1;
}
const char* TolvEditorView::GetPtInstall() {
  COEUR_OU("");
  return c->GetPtInstall();
}
const char* TolvEditorView::RetourneNomPresetEdite(int genre) {
  COEUR_OU("");
  return c->RetourneNomPresetEdite(genre);
}
const char* TolvEditorView::RetourneNomChampSauve(int genre, int code) {
  COEUR_OU("");
  return c->RetourneNomChampSauve(genre, code);
}
int TolvEditorView::RetourneNombreEffacables(int niveau, int index) {
  COEUR_OU(0);
  return c->NombreEffacables(niveau, index);
}
// A preset found changed has the libraries read their folders again, which may
// give the current program's record another place: one batch.
int TolvEditorView::VerifieElement(int genre, int numero, int identificateur) {
  COEUR_LOT(1);
  return c->VerifieElement(genre, numero, identificateur);
}

int TolvEditorView::GetTypeRaccourcis() {
  COEUR_OU(0);
  return c->GetTypeRaccourcis();
}
void TolvEditorView::IndiqueBoutons(int boutons, int tag) {
  COEUR_LOT();
  c->IndiqueBoutons(boutons, tag);
}
void TolvEditorView::SetProgramEnCours(int valeur) {
  COEUR_LOT();
  c->SetProgramEnCours(valeur);
}
int TolvEditorView::RetourneModeDualKnob() {
  COEUR_OU(0);
  return c->RetourneModeDualKnob();
}
int TolvEditorView::RetourneIndexEnCours() {
  COEUR_OU(-1);
  return c->RetourneIndexEnCours();
}
float TolvEditorView::GetEtatLed(int index) {
  COEUR_OU(0.f);
  return c->GetEtatLed(index);
}
void TolvEditorView::SetEtatLed(int index, float valeur) {
  COEUR_OU();
  c->SetEtatLed(index, valeur);
}
int TolvEditorView::GetNbrVoiesEntreeSortie(int drapeau) {
  COEUR_OU(0);
  return c->GetNbrVoiesEntreeSortie(drapeau);
}
int TolvEditorView::GetTypeComposantGraphique(int tag) {
  COEUR_OU(0);
  return c->GetTypeComposantGraphique(tag);
}
int TolvEditorView::RetournememoInterdite() {
  COEUR_OU(0);
  return c->RetournememoInterdite();
}

#undef COEUR_LOT
#undef COEUR_OU

}  // namespace tolv::vst
