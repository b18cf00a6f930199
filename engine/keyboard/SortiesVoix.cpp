/*
 * Allocates the sample buffers behind the voice records, runs the pressure glide on them and frees
 * them again. Init has to run before LissePression or EstLibre, which both go straight to the
 * buffers it allocates.
 */
#include "engine/keyboard/SortiesVoix.h"

#include "engine/keyboard/Note.h"

namespace tolv {

void stSortiesVoix::Init(int longueur) {
  longueurTrame = longueur;
  for (int type = 0; type < kTypesSortieVoix; ++type) {
    // Pitches are bipolar, pressure, the reserved record and velocity unipolar;
    // trigger and gate carry no polarity.
    const int32_t polarite = type >= kSortiePitchOsc1  ? kBipolaire
                             : type <= kSortieVelocite ? kUnipolaire
                                                       : 0;
    for (int v = 0; v < kVoix; ++v) {
      AlloueBuffer(buffer[type][v], longueur);
      RemplitEchange(record[type][v], buffer[type][v], kRythmeTrame, polarite);
    }
  }
  for (int v = 0; v < kVoix; ++v) {
    pressionCible[v] = pressionCourante[v] = 0.0f;
    utilisateursPression[v] = pressionEcrite[v] = 0;
    monoChangeNote[v] = kAucuneCle;
    nouvelleNote[v] = kAucuneCle;
  }
}

// The glide resumes from the last frame's final value, so a changed target gives no jump: from 0
// toward 1 with coef 0.5, the samples are 0.5, 0.75, 0.875.
void stSortiesVoix::LissePression(int v, float plage, float coef, int n) {
  float* b = buffer[kSortiePression][v];
  if (utilisateursPression[v] > 0) {
    float& courant = pressionCourante[v];
    const float cible = pressionCible[v] * plage;
    for (int i = 0; i < n; ++i) {
      courant -= (courant - cible) * coef;
      b[i] = courant;
    }
    pressionEcrite[v] = 1;
  } else if (pressionEcrite[v]) {
    pressionEcrite[v] = 0;
    // The state goes back to 0 with the buffer, so a later reader does not start from an old
    // pressure.
    pressionCible[v] = pressionCourante[v] = 0.0f;
    Efface(b, n);
  }
}

void stSortiesVoix::Fin() {
  for (int type = 0; type < kTypesSortieVoix; ++type)
    for (int v = 0; v < kVoix; ++v) {
      LibereBuffer(buffer[type][v]);
      record[type][v].buffer = nullptr;
    }
}

}  // namespace tolv
