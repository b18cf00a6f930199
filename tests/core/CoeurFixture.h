#pragma once
// A core in its factory state (instance 42), with short accessors to the
// floats of the current program.

#include <gtest/gtest.h>

#include <memory>

#include "core/SyntheVorn.h"

namespace tolv {

class CoeurFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    coeur = std::make_unique<CSyntheVorn>();
    coeur->ChangeNumInstance(42);
    coeur->InitTotalePresetDefault(1);
  }

  ParamProgramme_2_0& P() { return coeur->ProgrammeCourant(); }
  float& L(int layer, int j) { return P().layers[layer].valeurs[j]; }
  float F(int position) { return LitFlottant(P(), position); }
  float K(int clavier, int j) { return LitClavier(P().claviers[clavier], j); }
  // An editor edit: GUI origin raised around the call, as the editor view does.
  void Editeur(int index, float v) {
    coeur->SetOrigineGUI(1);
    coeur->setParameter(index, v);
    coeur->SetOrigineGUI(0);
  }
  // Selects exactly one layer for editing and makes it current.
  void SeulLayer(int k) { coeur->MemorisationParametre(257, k / 7.0f); }

  std::unique_ptr<CSyntheVorn> coeur;
};

}  // namespace tolv
