#pragma once
// A started controller-side core (no engine) whose GUI side is a recording
// editor, over temporary folders; edits made as the editor makes them.

#include <gtest/gtest.h>

#include <memory>

#include "core/SyntheVorn.h"
#include "tests/core/CoeurDemarreFixture.h"
#include "tests/core/EditeurEnregistreur.h"

namespace tolv::essai {

class CoeurEditeurFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    coeur = std::make_unique<CSyntheVorn>(0);
    coeur->ChoisitDossiers(dossier.Utilisateur().c_str(), dossier.Usine().c_str());
    ASSERT_TRUE(coeur->SyntheVornInitConst(&gui, nullptr));
    gui.Vide();
  }
  void TearDown() override { coeur.reset(); }

  // An edit from the editor, bracketed as the editor view brackets it.
  void Edite(int index, float valeur) {
    coeur->SetProgramEnCours(0);
    coeur->setParameter(index, valeur);
    coeur->SetChangementProgramme(1);
    coeur->SetOrigineGUI(0);
  }
  // A host edit (automation): only marked for the next idle.
  void Hote(int index, float valeur) {
    coeur->SetChangementProgramme(0);
    coeur->setParameter(index, valeur);
  }
  // A kick button: press then release.
  void Pousse(int index) {
    Edite(index, 0.75f);
    Edite(index, 0.25f);
  }
  ParamProgramme_2_0& P() { return coeur->ProgrammeCourant(); }

  DossierTemp dossier;
  CEditeurEnregistreur gui;
  std::unique_ptr<CSyntheVorn> coeur;
};

}  // namespace tolv::essai
