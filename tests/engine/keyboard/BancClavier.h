#pragma once
// Shared fixture of the keyboard tests: a manager on 16 stand-in voices that
// record the one call a keyboard makes on a voice.

#include <gtest/gtest.h>

#include <vector>

#include "dsp/foundation/EtatProcessus.h"
#include "engine/keyboard/GestionClaviers.h"

namespace tolv::test {

// Stand-in for the voice: only what the keyboards call.
struct CVoixDouble {
  int permanente = 0;
  int appels = 0;
  void ActivitePermanente(int on) {
    permanente = on;
    ++appels;
  }
};

class BancClavier : public ::testing::Test {
 public:
  void SetUp() override {
    ReinitialiseEtatsProcessus();
    Demarre(44100.0f);
  }

  void Demarre(float sampleRate) {
    g.Fin();
    for (CVoixDouble& v : voix) v = CVoixDouble{};
    g.Init(sampleRate, 44, LienVoix(voix));
    g.SetVersion(2);
    g.ProgrammationClavier(0, 0, 127, kOmni);
    g.ProgrammationClavier(1, 0, 0, kOmni);
  }

  // LOWER gets voices 0..n-1, in the given mode and unison.
  void Prepare(int n, int mode, int unisson = 1) {
    for (int v = 0; v < n; ++v) g.AffectationSEM(0, v);
    g.TypeClavier(0, mode, unisson);
  }

  void Note(int note, int on, int velocite = 100, int canal = kOmni) {
    g.TraitementNote(stNote{note, on, velocite, canal});
  }
  void Appuie(int note, int velocite = 100) { Note(note, 1, velocite); }
  void Relache(int note) { Note(note, 0, 0); }

  // One frame as the engine runs it, without the voices.
  void Trame() {
    g.LissageControles(0, 0);
    g.ReInitTrigg();
  }

  CClavier& K(int i = 0) { return g.Clavier(i); }
  float Lit(int type, int v) { return g.Sorties().Buffer(type, v)[0]; }
  float Gate(int v) { return Lit(kSortieGate, v); }
  float Trigger(int v) { return Lit(kSortieTrigger, v); }
  // The list positions of keyboard 0 whose voice sounds `cle`.
  std::vector<int> Positions(int cle) {
    std::vector<int> p;
    for (int i = 0; i < K().NombreSEM(); ++i)
      if (K().VoixSonne(K().VoixListe(i)) && K().CleVoix(K().VoixListe(i)) == cle) p.push_back(i);
    return p;
  }

  CVoixDouble voix[kVoix];
  CGestionClaviers g;
};

}  // namespace tolv::test
