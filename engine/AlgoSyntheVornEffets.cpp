// The engine's setters of the master effects and of the stereo stage's room.
// The routing pass itself is CEffetsMaster (EffetsMaster.h).
#include "engine/AlgoSyntheVorn.h"

namespace tolv {
namespace {
constexpr float kPi = 3.14159265358979323846f;
}

void CAlgoSyntheVorn::SetFiltre(int bande, float frequence, float resonance, float gain, int on) {
  effets_.SetFiltre(bande, frequence, resonance, gain, on);
}

void CAlgoSyntheVorn::SetTempsDelai(float tempsG, float tempsD, float facteurG, float facteurD, float tempo,
                                    int synchro) {
  effets_.SetTempsDelai(tempsG, tempsD, facteurG, facteurD, tempo, synchro);
}

// The third value is not read: the early part enters the wet signal at 0.25 and
// the network at 0.75.
void CAlgoSyntheVorn::SetReverbeLevel(float retour, float amortissement, float inutilise, float dryWet,
                                      float passeHautHz) {
  effets_.SetReverbeLevel(retour, amortissement, inutilise, dryWet, passeHautHz);
}

int CAlgoSyntheVorn::VerifBouclageEffet(int phaser, int delai, int chorus, int egaliseur, int reverbe) const {
  return CEffetsMaster::VerifBouclageEffet(phaser, delai, chorus, egaliseur, reverbe);
}

int CAlgoSyntheVorn::VerifBouclagePhaser(int phaser, int delai, int chorus, int egaliseur,
                                         int reverbe) const {
  return CEffetsMaster::VerifBouclagePhaser(phaser, delai, chorus, egaliseur, reverbe);
}

void CAlgoSyntheVorn::SetSourceStereoSim(float x, float y, int voix) {
  if (VoixValide(voix)) stereo_.SetPositionSource(x, y, voix);
}

void CAlgoSyntheVorn::SetSourcePolaireStereoSim(int modePan, float balance, float rayon, float angle,
                                                int voix) {
  if (!VoixValide(voix)) return;
  stereo_.SetPanPot(modePan, balance, voix);
  stereo_.SetPositionSourcePolaire(rayon, angle, voix);
}

// An opening of 0..1 is the angle -pi..pi between the two microphone axes.
void CAlgoSyntheVorn::SetMicroStereoSim(float x1, float y1, float x2, float y2, float ouverture) {
  stereo_.SetPositionMicro(x1, y1, x2, y2, (2.0f * ouverture - 1.0f) * kPi);
}

void CAlgoSyntheVorn::SetRoomStereoSim(float vitesse, int salle, float offset) {
  stereo_.SetRoom(salle, vitesse, 0, offset, 1);
}

}  // namespace tolv
