// The core's links to the parts not connected yet: engine programming, editor
// refresh and commands, the preset libraries' core commands. Each hook answers
// as "not connected": no programming, no editor, no library (tag texts read
// "-", as for a library without a current item).
#include <cstring>

#include "core/FormatC.h"
#include "core/MiseAJourGraphisme.h"
#include "core/SyntheVorn.h"

namespace tolv {

// Commands run by editor edits (preset steps, layer copies, A/B, zoom...).
void CSyntheVorn::ActionParticuliereGUIParametre(int, float) {}

// Immediate editor refresh of an index changed in the editor.
void CSyntheVorn::MajGUIParametre(int, float) {}

// Tells the GUI side (and through it the processor) the layer selection and the current layer.
void CSyntheVorn::MessageMiseAjourCurrentVoiceEdit() {
  if (gui_ != nullptr) gui_->MessageMiseAjourCurrentVoiceEdit(selectionLayers_, layerCourant_);
}

// Layer library follows the current layer.
void CSyntheVorn::ChangeChunkLayer(int) { PointeBibliotheques(); }
void CSyntheVorn::MiseAJourAffichePresetLayer(int) {}

void CSyntheVorn::ChangementTriGroupe(int, int, int) {}
void CSyntheVorn::setListeChamp(int, int, int) {}
int CSyntheVorn::RetourneIndexListeChamp(int, int, const char*) { return 0; }

void CSyntheVorn::AfficheApprentissage(int, int) {}

// Sends the selected sequencer track's curves to the editor.
void CSyntheVorn::EnvoieCourbesSequenceur(int) {}

// The program library re-finds its current item after a state load.
void CSyntheVorn::MajNomChunk() {}
void CSyntheVorn::RechercheNumeroEnCours() {}
void CSyntheVorn::MiseAJourIndexCourant(int) {}
// Loads a program-library preset into programs A and B.
void CSyntheVorn::LecturePreset(int) {}

// The tag records the libraries edit live in the current program.
void CSyntheVorn::PointeBibliotheques() {
  ParamProgramme_2_0& p = ProgrammeCourant();
  infoBibliotheques_[0] = &p.infoProgramme;
  infoBibliotheques_[1] = &p.infoSequenceur;
  infoBibliotheques_[2] = &p.infoLayers[layerCourant_];
}

void CSyntheVorn::RetourneNomCourant(int, int, char* texte) { FormatC(texte, 64, "-"); }
const char* CSyntheVorn::RetourneNomChampCourant(int) { return nullptr; }
const char* CSyntheVorn::RetourneNomGroupe(int, int) { return nullptr; }
void CSyntheVorn::RetourneNomPresetNavigation(char* texte) { texte[0] = '\0'; }
void CSyntheVorn::RetourneInfoFichierCourant(int, char* texte) { FormatC(texte, 64, "-"); }

}  // namespace tolv
