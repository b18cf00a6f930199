// File dialogs. A dialog never blocks the host: it is shown on the editor's
// frame and returns at once; the host's run loop delivers its events like
// any other, and the editor's idle pass (the view's run-loop timer) serves
// the answer through ReponseDialogue. One dialog at a time.

#include <strings.h>

#include <cstring>

#include "editor/SyntheVornEdit.h"
#include "gui/toolkit/FileSelector.h"

namespace tolv {

using namespace ui;

namespace {
const char* const kTitreDialogue = "Choose a Vorn-lab Bank File";
const char* const kExtension = ".ekvo";

bool finitPar(const char* t, const char* fin) {
  size_t n = std::strlen(t), f = std::strlen(fin);
  return n >= f && strcasecmp(t + n - f, fin) == 0;
}
}  // namespace

int SyntheVornEdit::OpenDialogBox(bool ouvrir, int, ActionFichier action) {
  if (!frame_ || !editeurOuvert_ || dialogue_) return 0;
  FermeSaisies();                   // a path typed there is no name
  interfaceEffet_->GetPtInstall();  // the installation folder is not offered
  CNewFileSelector* s = CNewFileSelector::create(
      frame_, ouvrir ? CNewFileSelector::kSelectFile : CNewFileSelector::kSelectSaveFile);
  if (!s) return 0;
  s->setTitle(kTitreDialogue);
  dialogue_ = s;
  actionDialogue_ = action;
  dialogueOuvrir_ = ouvrir ? 1 : 0;
  s->lance();
  return 1;
}

void SyntheVornEdit::ReponseDialogue(int resultat, const char* chemin) {
  ActionFichier action = actionDialogue_;
  actionDialogue_ = kFichierAucun;
  if (resultat == 1 && chemin) {
    // The extension goes on a saved preset or bank file that lacks it; a
    // path that would not fit the buffer is refused as a cancelled dialog.
    bool ajoute = !dialogueOuvrir_ &&
                  (action == kExportBanque || action == kExportPreset || action == kExportSelection) &&
                  !finitPar(chemin, kExtension);
    size_t n = std::strlen(chemin), total = n + (ajoute ? std::strlen(kExtension) : 0);
    if (n == 0 || total >= sizeof nouveauNom_) {
      resultat = -1;
    } else {
      std::memcpy(nouveauNom_, chemin, n + 1);
      if (ajoute) std::strcat(nouveauNom_, kExtension);
    }
  } else {
    resultat = -1;
  }
  CSyntheVornInterface* ie = interfaceEffet_;
  bool choisi = resultat == 1;
  switch (action) {
    case kExportBanque:
    case kExportPreset:
      if (choisi) {
        CheckNomFichier(nouveauNom_, nouveauNom2_, 64);
        if (action == kExportBanque)
          ie->ExportBanque(nouveauNom_, nouveauNom2_);
        else
          ie->ExportPreset(nouveauNom_, nouveauNom2_);
      }
      if (frame_) frame_->setDirty();
      CheckMenuGroupe2();
      break;
    case kImportBanque:
      if (choisi) {
        ie->ImportBanque(nouveauNom_);
        SuitBibliothequeVue(1);
      } else {
        CheckMenuGroupe2();
      }
      if (frame_) frame_->setDirty();
      break;
    case kImportSequence:
    case kImportLayer:
      if (choisi) {
        int r = action == kImportSequence ? ie->ImportSequencer(nouveauNom_) : ie->ImportLayer(nouveauNom_);
        SuitBibliothequeVue(action == kImportSequence ? 24 : 41);
        // The library answers 0 for a complete import, a reason otherwise.
        if (r != 0) MontreModal(kPbImport);
      } else if (action == kImportSequence) {
        CheckMenuSequencer();
      }
      break;
    case kImportVue:
      ReponseImportVue(choisi);
      break;
    case kExportSelection:
      if (choisi && viewPreset_) {
        CheckNomFichier(nouveauNom_, nouveauNom2_, 64);
        viewPreset_->ExportSelectedPreset(nouveauNom_, nouveauNom2_);
      }
      break;
    case kImportMidi:
      if (choisi) ie->ImportMidiCC(nouveauNom_);
      break;
    case kExportMidi:
      if (choisi) ie->ExportMidiCC(nouveauNom_);
      break;
    default:
      break;
  }
}
}  // namespace tolv
