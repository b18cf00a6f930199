#pragma once
// State of one channel of the dual oscillator (see Oscillateur.h).

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "dsp/foundation/Echange.h"

namespace tolv {

namespace osc {

enum Fifo : int { kFifoScie = 0, kFifoPulse = 1, kFifoCarre = 2, kFifoTri = 3 };

inline double Arrondi(double v) { return std::floor(v + 0.5); }

// A position in table steps, kept within three samples either way.
inline int PositionBornee(double pas, int P) {
  if (!std::isfinite(pas)) return 0;
  return static_cast<int>(std::min(3.0 * P, std::max(-3.0 * P, pas)));
}

// The same, but a position beyond three samples (or not finite: a zero division
// upstream) is taken as the sample itself.
inline int PositionOuZero(double pas, int P) {
  if (!std::isfinite(pas) || pas < -3.0 * P || pas > 3.0 * P) return 0;
  return static_cast<int>(pas);
}

}  // namespace osc

struct stCanalOscillateur {
  static constexpr int kFifo = 256;
  static constexpr int kSorties = 7;  // kinds 0, 1, 2, 3, 4, 10, 5

  // Settings.
  float frequence = 1.0f;
  float largeurCible = 0.1f;
  int switch1 = 0, switch2 = 1, mode = 0, synchro = 0;
  float ondeCible[5] = {}, ondeCourante[5] = {};
  float niveauCible[kSorties] = {}, niveauCourant[kSorties] = {};
  int formePrincipale = 1;  // 0 triangle, 1 saw, 2 fixed square

  // Modulation.
  stListeEntrees<15> pitch, width, anneau;
  stEchangeAudio* sourceSynchro = nullptr;
  float* pitchEch = nullptr;   // per-sample pitch of the frame, semitones
  float* anneauEch = nullptr;  // ring-modulation input of the frame
  float pitchLisse = 0.0f, widthLisse = 0.0f, maxPitch = 0.0f, croisement = 0.0f;
  float pitchTotal = 0.0f;
  int pitchAudio = 0, anneauPresent = 0;

  // Pitch and width control.
  float freqUsage = 1.0f, freqLissee = 1.0f, derive = 0.0f;
  double f = 1.0;  // clamped frequency in use
  float largeurLissee = 0.1f, largeurTotale = 0.1f;
  double centre = 0.5, centreUsage = 0.5, aleat = 0.5;
  int synchroUsage = 0, switch2Usage = 1, largeurChangee = 1, relance = 1, depart = 1;
  double largeurUsage = 0.1;

  // Automaton (phases in cycles; positions and periods in table steps).
  double phi = 0.0, T = 1.0, invT = 1.0, D = 0.0;
  int etat = 4, etatPrecedent = 2, suivant[5] = {2, 2, 4, 0, 0};
  int paireScie[5] = {}, paireTri[5] = {};  // segment pair used in each state
  double B[5] = {};
  double scieO[3] = {}, scieP[3] = {}, triO[3] = {}, triP[3] = {};
  double largeurAvant = 0.1, centreAvant = 0.5;
  int pulseHaut = 0, interpole = 0;
  double niveauPulse = 0.0, niveauCarre = 0.0, phaseFront = 0.5, phaseInterpole = 0.0;
  double positionSynchro = -1.0;  // OSC1's period end in this sample, steps before it

  // FIFOs and their indices.
  double fifo[4][kFifo] = {};  // saw, pulse, fixed square, triangle
  int ecriture = 0, lecture = 0;

  // Deferred corrections of the saw, fixed-square and triangle FIFOs while no
  // output reads their wave (see COscillateur::Differe): a ring of corrections
  // in the order they were made, per FIFO whether its corrections wait there,
  // since when, and the cells after the write position it held then.
  struct stCorrectionDifferee {
    uint32_t temps;    // sample count of the cell written when it was made
    int16_t position;  // table steps before that cell
    uint8_t genre;     // COscillateur::GenreDiffere
    double h;
  };
  static constexpr int kJournal = 256;
  static constexpr int kMarge = 64;  // at least the samples a correction reaches after its instant
  stCorrectionDifferee journal[kJournal];
  int journalDebut = 0, journalNombre = 0;
  uint32_t journalEcrits = 0;  // corrections noted since the restart
  uint32_t marques[2] = {};    // journalEcrits at the last two frame starts
  int differe[4] = {};
  uint32_t debutDiffere[4] = {};
  double avantDiffere[4][kMarge] = {};
  uint32_t temps = 0;    // a sample count whose cell (temps modulo kFifo) is at or before ecriture
  int reposDiffere = 0;  // frames left before deferring again after the ring overflowed

  // Outputs.
  stEchangeAudio sorties[kSorties];
  float* buffers[kSorties] = {};
  int32_t* evenements = nullptr;
  int utilisateurs[kSorties] = {};
  float* mix = nullptr;

  // Flags.
  int actif = 0, premiereTrame = 1, queue = 0, synchroRendue = 0;
  int requis[5] = {};         // per wave: rendered this frame
  int switchesSegments = -1;  // switch1 + 2 switch2 when the segments were last set
  double xMix[2] = {}, yNotch[2] = {}, yBande[2] = {}, xAnneau[2] = {}, yBas[2] = {};  // ring filter states
  double rapportPitch = 1.0;  // the frequency ratio of pitch offset pitchRapport (semitones)
  float pitchRapport = 0.0f;
};

}  // namespace tolv
