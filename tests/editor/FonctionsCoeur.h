#pragma once
// The editor's function table over a real core, for end-to-end tests: the
// parameters, texts and preset libraries are the core's; what the editor
// asks of the plug-in is also logged as the recording stand-in logs it.

#include "core/SyntheVorn.h"
#include "tests/kit/FonctionsVSTFactices.h"

namespace tolv {

class CFonctionsCoeur : public CFonctionsVSTFactices {
 public:
  explicit CFonctionsCoeur(CSyntheVorn* coeur) : coeur_(coeur) {}
  const char* ParamName(int index, int n) override { return coeur_->ParamName(index, n); }
  const char* ParamToValue(int index) override { return coeur_->ParamToValue(index); }
  const char* ParamToUnit(int index) override { return coeur_->ParamToUnit(index); }
  float getParameter(int index) override { return coeur_->getParameter(index); }
  void setParameter(int index, float v) override {
    CFonctionsVSTFactices::setParameter(index, v);
    coeur_->setParameter(index, v);
  }
  void setParameterAutomated(int index, float v) override {
    CFonctionsVSTFactices::setParameterAutomated(index, v);
    coeur_->setParameter(index, v);
  }
  void SetProgramEnCours(int v) override { coeur_->SetProgramEnCours(v); }
  void IdleFunction() override { coeur_->IdleFunction(); }
  int RetourneIndexEnCours() override { return coeur_->RetourneIndexEnCours(); }
  int RetourneUseFactory(int g, int o) override { return coeur_->RetourneUseFactory(g, o); }
  void ChangementUsine(int g, int o) override { coeur_->ChangementUsine(g, o); }
  int RetourneTriCourant(int g, int n) override { return coeur_->RetourneTriCourant(g, n); }
  int RetourneGroupeCourant(int g, int n) override { return coeur_->RetourneGroupeCourant(g, n); }
  int RetourneUsineCourant(int g) override { return coeur_->RetourneUsineCourant(g); }
  int RetournePresetCourant(int g) override { return coeur_->RetournePresetCourant(g); }
  int RetourneNombreGroupe(int g, int n, int x) override { return coeur_->RetourneNombreGroupe(g, n, x); }
  int RetourneNombreSousGroupe(int g, int n, int x) override {
    return coeur_->RetourneNombreSousGroupe(g, n, x);
  }
  int RetourneNombrePreset(int g, int n, int s, int x) override {
    return coeur_->RetourneNombrePreset(g, n, s, x);
  }
  void RetourneNomPreset(int g, char* a, char* b, char* c, int s, int x, int p) override {
    coeur_->RetourneNomPreset(g, a, b, c, s, x, p);
  }
  void RetourneNomGroupe(int g, char* a, char* b, int s, int x) override {
    coeur_->RetourneNomGroupe(g, a, b, s, x);
  }
  int RetourneNbrListeChamp(int, int) override { return 0; }
  void RetourneNomListeChamp(int, int, char*, int) override {}
  int ChangePreset(int p) override {
    journal.push_back("ChangePreset(" + std::to_string(p) + ")");
    return coeur_->ChangePreset(p);
  }
  int ChangeGroupePreset(int s, int g, int p) override {
    journal.push_back("ChangeGroupePreset");
    return coeur_->ChangeGroupePreset(s, g, p);
  }

 private:
  CSyntheVorn* coeur_;
};

}  // namespace tolv
