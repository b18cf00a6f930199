#pragma once
// A core in its factory state linked to a real engine at 44.1 kHz, the whole
// program programmed in as after a program change; with accessors to the
// engine state the programming leaves behind.

#include <memory>

#include "dsp/foundation/EtatProcessus.h"
#include "engine/AlgoSyntheVorn.h"
#include "tests/core/CoeurFixture.h"

namespace tolv {

class MoteurCoeurFixture : public CoeurFixture {
 protected:
  void SetUp() override {
    ReinitialiseEtatsProcessus();
    CoeurFixture::SetUp();
    moteur = std::make_unique<CAlgoSyntheVorn>();
    moteur->Init(44100.0f);
    coeur->SetMoteur(moteur.get());
    ChangementProgramme();
  }
  void TearDown() override {
    coeur->SetMoteur(nullptr);
    moteur->Fin();
  }

  // The whole current program into the engine, as after a program swap.
  void ChangementProgramme() {
    coeur->SetChangementProgramme(1);
    coeur->ReprogrammationSynchrone();
  }
  // A host edit in the processor: the store, then the programming (no editor, no relative edit).
  void Hote(int index, float v) {
    coeur->MemorisationParametre(index, v);
    coeur->ProgLibrairieParametre(index);
  }
  void Selection(std::initializer_list<int> layers) {
    for (int k = 0; k < kNbrLayers; ++k) coeur->SelectionneLayer(k, 0);
    for (int k : layers) coeur->SelectionneLayer(k, 1);
  }
  CAlgoSyntheVorn& M() { return *moteur; }
  CSem& V(int v) { return moteur->Voix(v); }
  // Voices the engine's keyboard k plays.
  std::vector<int> VoixClavier(int k) {
    std::vector<int> v;
    for (int i = 0; i < CAlgoSyntheVorn::kVoix; ++i)
      if (moteur->Claviers().IsAlreadyAffected(k, i)) v.push_back(i);
    return v;
  }

  std::unique_ptr<CAlgoSyntheVorn> moteur;
};

}  // namespace tolv
