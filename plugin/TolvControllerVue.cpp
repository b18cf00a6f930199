// The edit controller's editor side: the view it creates, and the core's
// display operations that it passes on to the editor of the attached view.
#include <cstring>

#include "editor/SyntheVornEdit.h"
#include "gui/toolkit/Bitmap.h"
#include "platform/Bundle.h"
#include "plugin/TolvController.h"
#include "plugin/TolvEditorView.h"

namespace tolv::vst {

using namespace Steinberg;

IPlugView* PLUGIN_API TolvController::createView(FIDString nom) {
  if (!nom || std::strcmp(nom, Vst::ViewType::kEditor) != 0 || !coeur_) return nullptr;
  // Inside a bundle the bitmaps come with it; a test or tool sets its own folder.
  const std::string ressources = plateforme::CheminRessources();
  if (!ressources.empty()) ui::CBitmap::setResourceFolder(ressources + "/bitmaps");
  return new TolvEditorView(this);
}

void TolvController::editorAttached(Vst::EditorView* vue) { vue_ = static_cast<TolvEditorView*>(vue); }

void TolvController::editorRemoved(Vst::EditorView* vue) {
  if (vue_ == vue) vue_ = nullptr;
}

void TolvController::editorDestroyed(Vst::EditorView* vue) {
  if (vue_ == vue) vue_ = nullptr;
}

SyntheVornEdit* TolvController::EditeurOuvert() const { return vue_ ? vue_->Editeur() : nullptr; }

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

int TolvController::GetIndexVST(int x, int y) {
  SyntheVornEdit* e = EditeurOuvert();
  return e ? e->GetIndexVST(x, y) : -1;
}

int TolvController::MustUpdateComposants() {
  SyntheVornEdit* e = EditeurOuvert();
  return e ? e->MustUpdateComposants() : 0;
}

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

}  // namespace tolv::vst
