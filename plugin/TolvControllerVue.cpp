// The edit controller's editor side: the view it creates, and the core's
// display operations that it passes on to the editor of the attached view.
#include <cstring>

#include "core/SyntheVorn.h"
#include "editor/SyntheVornEdit.h"
#include "gui/toolkit/Bitmap.h"
#include "platform/Bundle.h"
#include "plugin/TolvController.h"
#include "plugin/TolvEditorView.h"

namespace tolv::vst {

using namespace Steinberg;

// Making a view doesn't attach it: vue_ is left as it was here and takes its value in
// editorAttached. Until then the display calls below don't reach the new view's editor.
IPlugView* PLUGIN_API TolvController::createView(FIDString nom) {
  return plateforme::Protege(static_cast<IPlugView*>(nullptr), [&]() -> IPlugView* {
    // The null test comes first because strcmp needs a real string. Any view name other than the
    // SDK's editor type gets no view, and neither does a controller without its core.
    if (!nom || std::strcmp(nom, Vst::ViewType::kEditor) != 0 || !coeur_) return nullptr;
    // Inside a bundle the bitmaps come with it; a test or tool sets its own folder.
    const std::string ressources = plateforme::CheminRessources();
    // Set before the view is built, so that bitmaps it loads are looked up in the right place. An
    // empty path skips the call and leaves the folder set earlier in force.
    if (!ressources.empty()) ui::CBitmap::setResourceFolder(ressources + "/bitmaps");
    // The reference goes to the caller, which releases the view; the controller keeps no pointer
    // to it here.
    return new TolvEditorView(this);
  });
}

// Clears vue_ under the same condition as editorRemoved, so either call may come first. If another
// view has been attached meanwhile, the end of the old one leaves it in place.
void TolvController::editorDestroyed(Vst::EditorView* vue) {
  if (vue_ == vue) vue_ = nullptr;
}

// The cast gives null both when no view is attached and when the attached one is of another class,
// so callers need a single test. Message() uses it for the keyboard reports, but its mirror calls
// to the core need just a non-null vue_.
TolvEditorView* TolvController::VueEditeur() const { return dynamic_cast<TolvEditorView*>(vue_); }

// A view of another kind (a host's or a test's own) has no editor to update.
SyntheVornEdit* TolvController::EditeurOuvert() const {
  // Two steps can fail: there may be no view of the right class, or the view may have no editor at
  // the moment. Both give null.
  TolvEditorView* vue = VueEditeur();
  return vue ? vue->Editeur() : nullptr;
}

// Like the other display calls here, it looks the editor up afresh each time and keeps no pointer
// between calls. Without an editor the update is dropped, not queued; editorAttached makes up for
// it by having the core refresh the GUI.
void TolvController::MiseAjourComposantGraphique(int tag, float valeur) {
  if (SyntheVornEdit* e = EditeurOuvert()) e->MiseAjourComposantGraphique(tag, valeur);
}

void TolvController::ChangementTypeComposant(int tag, int variante) {
  if (SyntheVornEdit* e = EditeurOuvert()) e->ChangementTypeComposant(tag, variante);
}

void TolvController::AddRemoveComposant(int tag, int montre) {
  if (SyntheVornEdit* e = EditeurOuvert()) e->AddRemoveComposant(tag, montre);
}

void TolvController::MiseAJourClavier(int tag, int note, int on) {
  if (SyntheVornEdit* e = EditeurOuvert()) e->MiseAJourClavier(tag, note, on);
}

void TolvController::setDurty() {
  if (SyntheVornEdit* e = EditeurOuvert()) e->setDurty();
}

// Without an editor the answer is -1, not 0, because 0 is an index setParameter accepts, while it
// ignores negative ones.
int TolvController::GetIndexVST(int x, int y) {
  SyntheVornEdit* e = EditeurOuvert();
  return e ? e->GetIndexVST(x, y) : -1;
}

int TolvController::MustUpdateComposants() {
  SyntheVornEdit* e = EditeurOuvert();
  return e ? e->MustUpdateComposants() : 0;
}

// No editor counts as no open window, so the core gets 0.
int TolvController::IsFenetreOuverte() {
  SyntheVornEdit* e = EditeurOuvert();
  return e ? e->IsFenetreOuverte() : 0;
}

int TolvController::IsFenetrePresetOuverte() {
  SyntheVornEdit* e = EditeurOuvert();
  return e ? e->IsFenetrePresetOuverte() : 0;
}

void TolvController::OuvrirErreurFolder() {
  if (SyntheVornEdit* e = EditeurOuvert()) e->OuvrirErreurFolder();
}

// Without an editor nothing is shown and the result is 0.
int TolvController::OuvrirEchecEcriture(int quoi) {
  SyntheVornEdit* e = EditeurOuvert();
  return e ? e->OuvrirEchecEcriture(quoi) : 0;
}

void TolvController::AfficheAlerte(int on) {
  if (SyntheVornEdit* e = EditeurOuvert()) e->AfficheAlerte(on);
}

void TolvController::OpenCloseFenetreMIDI(int ouvert, int index) {
  if (SyntheVornEdit* e = EditeurOuvert()) e->OpenCloseFenetreMIDI(ouvert, index);
}

void TolvController::MiseAJourKeyb(float valeur, int n) {
  if (SyntheVornEdit* e = EditeurOuvert()) e->MiseAJourKeyb(valeur, n);
}

void TolvController::MiseAjourPositionSolo(int drapeau) {
  if (SyntheVornEdit* e = EditeurOuvert()) e->MiseAjourPositionSolo(drapeau);
}

void TolvController::MiseAjourProgBack(int drapeau) {
  if (SyntheVornEdit* e = EditeurOuvert()) e->MiseAjourProgBack(drapeau);
}

void TolvController::MiseAjourModeSplitDouble(int mode, int lower) {
  if (SyntheVornEdit* e = EditeurOuvert()) e->MiseAjourModeSplitDouble(mode, lower);
}

void TolvController::MiseAjourModePWM(int oscillateur, int on) {
  if (SyntheVornEdit* e = EditeurOuvert()) e->MiseAjourModePWM(oscillateur, on);
}

void TolvController::MiseAjourMenuPolyUpperLower(int clavier, int nombre) {
  if (SyntheVornEdit* e = EditeurOuvert()) e->MiseAjourMenuPolyUpperLower(clavier, nombre);
}

void TolvController::MiseAJourCourbeSequencer(int courbe, float* valeurs, int pas) {
  if (SyntheVornEdit* e = EditeurOuvert()) e->MiseAJourCourbeSequencer(courbe, valeurs, pas);
}

void TolvController::MiseAJourTriggSequencer(int rangee, float* valeurs, int pas) {
  if (SyntheVornEdit* e = EditeurOuvert()) e->MiseAJourTriggSequencer(rangee, valeurs, pas);
}

void TolvController::MiseAJourTimeSlotSequencer(int pas) {
  if (SyntheVornEdit* e = EditeurOuvert()) e->MiseAJourTimeSlotSequencer(pas);
}

// Here the array is for the editor to fill. Without an editor it isn't touched, so the caller's
// own contents remain and no result reports it.
void TolvController::LectureCourbeSequencer(int courbe, float* valeurs, int pas) {
  if (SyntheVornEdit* e = EditeurOuvert()) e->LectureCourbeSequencer(courbe, valeurs, pas);
}

void TolvController::LectureTriggSequencer(int rangee, float* valeurs, int pas) {
  if (SyntheVornEdit* e = EditeurOuvert()) e->LectureTriggSequencer(rangee, valeurs, pas);
}

void TolvController::SelectCourbe(int piste, int on) {
  if (SyntheVornEdit* e = EditeurOuvert()) e->SelectCourbe(piste, on);
}

void TolvController::SelectVelocite(int v) {
  if (SyntheVornEdit* e = EditeurOuvert()) e->SelectVelocite(v);
}

void TolvController::SelectZoomOctave(int etendue, float decalage) {
  if (SyntheVornEdit* e = EditeurOuvert()) e->SelectZoomOctave(etendue, decalage);
}

void TolvController::SelectEditSequencer(int piste) {
  if (SyntheVornEdit* e = EditeurOuvert()) e->SelectEditSequencer(piste);
}

void TolvController::CheckMenuGroupe2() {
  if (SyntheVornEdit* e = EditeurOuvert()) e->CheckMenuGroupe2();
}

void TolvController::UpdateMenuField(int genre) {
  if (SyntheVornEdit* e = EditeurOuvert()) e->UpdateMenuField(genre);
}

void TolvController::MiseAJourInfoPresets() {
  if (SyntheVornEdit* e = EditeurOuvert()) e->MiseAJourInfoPresets();
}

void TolvController::MiseAjourTableViewPreset(int genre) {
  if (SyntheVornEdit* e = EditeurOuvert()) e->MiseAjourTableViewPreset(genre);
}

void TolvController::CheckMenuSequencer() {
  if (SyntheVornEdit* e = EditeurOuvert()) e->CheckMenuSequencer();
}

void TolvController::MiseAjourMenuPreset(int drapeau) {
  if (SyntheVornEdit* e = EditeurOuvert()) e->MiseAjourMenuPreset(drapeau);
}

void TolvController::MiseAjourMenuPresetSequencer(int drapeau) {
  if (SyntheVornEdit* e = EditeurOuvert()) e->MiseAjourMenuPresetSequencer(drapeau);
}

void TolvController::MiseAJourMenuLookForPatch() {
  if (SyntheVornEdit* e = EditeurOuvert()) e->MiseAJourMenuLookForPatch();
}

void TolvController::SetPositionPopUp(int tag, int avecNom, int n) {
  if (SyntheVornEdit* e = EditeurOuvert()) e->SetPositionPopUp(tag, avecNom, n);
}

// The two arguments change places on the way to the editor, which takes the step first. Keep the
// swap: C++ converts between int and float silently, so with porte 0.5 and pas 3 the wrong order
// could pass step 0 and 3.0 instead.
void TolvController::MiseAJourTempsStep(float porte, int pas) {
  if (SyntheVornEdit* e = EditeurOuvert()) e->MiseAJourTempsStep(pas, porte);
}

// The editor serves just as a condition here; the count comes from the core. With no editor open
// the answer is 0, even if the core's sequence has steps.
int TolvController::LectureNbrStepSequenceur() { return EditeurOuvert() && coeur_ ? coeur_->NbrPas() : 0; }

}  // namespace tolv::vst
