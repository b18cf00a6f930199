/*
 * Takes the plug-in's place so that widget code can run and be checked alone. A test fills the
 * public fields, lets a widget read them back through the overridden getters, then looks in the
 * journal for the calls the widget made in return. Inline overrides that have no stored state
 * behind them log their bare name and, where a result is due, answer 0 or a null pointer, so an
 * unexpected call leaves a trace without doing any work. The listener class plays the same part
 * for what a control reports outward; its journal is separate, so the order between the two is not
 * recorded.
 */
#pragma once
// A stand-in for the plug-in side of the widget layer: parameter values and
// defaults in memory, value texts "%.2f", and a journal of the calls the
// widgets make ("IndiqueBoutons(2,5)", "setParameterAutomated(45,0.500)",
// "TraitEvenement(60,60,-1,-1,2)"), so tests can check what reached the plug-in.

#include <string>
#include <vector>

#include "gui/InterfaceEffetVst.h"
#include "gui/toolkit/Control.h"

namespace tolv {

class CFonctionsVSTFactices : public CFonctionsVST {
 public:
  // Indexed by parameter tag. getParameter and GetValeurDefaut mask the index with 1023, so 1024
  // reads entry 0 and -1 reads entry 1023 instead of leaving the array. Code that touches the
  // arrays directly gets no such wrap and must stay below 1024.
  float valeurs[1024] = {};
  float defauts[1024] = {};
  int schemaRaccourcis = 0;
  // Set this before the wheel event under test; at 0.01 a hundred steps add up to 1.
  float pasMolette = 0.01f;
  int typeComposant = 0;
  int retourNote = 1;
  std::string texteValeur;  // when set, every ParamToValue answers it
  // Entries mix two forms, with arguments and bare names, which matters for prefix searches:
  // "setParameter" also finds "setParameterAutomated(45,0.500)", while "setParameter(" does not. A
  // bare "RetourneNomPreset" likewise finds "RetourneNomPresetListSelect".
  std::vector<std::string> journal;
  // The calls whose names start with `prefixe`, in order.
  std::vector<std::string> appels(const std::string& prefixe) const;

  // A string literal, so the pointer stays valid for the whole run and the caller must not free
  // it.
  const char* ParamToUnit(int) override { return "%"; }
  const char* ParamName(int index, int) override;
  const char* ParamToValue(int index) override;
  int GetTypeRaccourcis() override { return schemaRaccourcis; }
  // Reads of values and defaults leave no journal entry, so repeated redraws do not bury the calls
  // a test is looking for.
  float GetValeurDefaut(int index) override { return defauts[index & 1023]; }
  void SetValeurDefaut(int index, float v) override;
  float RetourneIncrementMolette() override { return pasMolette; }
  void IndiqueBoutons(int boutons, int tag) override;
  float getParameter(int index) override { return valeurs[index & 1023]; }
  void setParameter(int index, float v) override;
  void setParameterAutomated(int index, float v) override;
  void controlBeginEditVST(int index) override;
  void controlEndEditVST(int index) override;
  // The tag is ignored: one setting applies to all controls, so a test that needs two kinds has to
  // change typeComposant between them.
  int GetTypeComposantGraphique(int) override { return typeComposant; }
  int TraitEvenement(int a, int b, int c, int d, int e) override;
  void SetMatriceFloatFromGUI(int index, float* v, int n) override;
  // Together with getIndexMidifiable this is an identity mapping, so going from index to position
  // and back returns the same number, and no parameter is reported under another index.
  int TestParametreMidifiable(int index) override { return index; }
  int getIndexMidifiable(int position) override { return position; }
  // Gives the two directions different counts, 1 for d = 0 and 2 for d = 1, so a widget that mixes
  // them up gets a visibly different result.
  int GetNbrVoiesEntreeSortie(int d) override { return d + 1; }
  void SetProgramEnCours(int) override { journal.push_back("SetProgramEnCours"); }
  int RetourneModeDualKnob() override {
    journal.push_back("RetourneModeDualKnob");
    return 0;
  }
  // Unlike its neighbours, this logs the call and still answers from a field, so a test can choose
  // the index as well as see that it was asked for.
  int RetourneIndexEnCours() override {
    journal.push_back("RetourneIndexEnCours");
    return indexEnCours;
  }
  int indexEnCours = 0;  // the plug-in's edited index
  float GetEtatLed(int) override {
    journal.push_back("GetEtatLed");
    return 0;
  }
  void SetEtatLed(int, float) override { journal.push_back("SetEtatLed"); }
  void MiseAJourTableValeurDefaut(int) override { journal.push_back("MiseAJourTableValeurDefaut"); }
  // Leaves the caller's array as it was, so a widget shows whatever it put there beforehand.
  // CInterfaceMatriceFactice overrides the method of this name on the interface side, which is
  // where tests supply array contents.
  void GetMatriceFloat(int, float*, int) override { journal.push_back("GetMatriceFloat"); }
  void SetMatriceElementFromGUI(int, float, int, int, int) override {
    journal.push_back("SetMatriceElementFromGUI");
  }
  void IdleFunction() override { journal.push_back("IdleFunction"); }
  int RetourneUseFactory(int, int) override {
    journal.push_back("RetourneUseFactory");
    return 0;
  }
  void ChangementUsine(int, int) override { journal.push_back("ChangementUsine"); }
  int RetourneTriCourant(int, int) override {
    journal.push_back("RetourneTriCourant");
    return 0;
  }
  int RetourneGroupeCourant(int, int) override {
    journal.push_back("RetourneGroupeCourant");
    return 0;
  }
  int RetourneUsineCourant(int) override {
    journal.push_back("RetourneUsineCourant");
    return 0;
  }
  int RetournePresetCourant(int) override {
    journal.push_back("RetournePresetCourant");
    return 0;
  }
  // The counts here and in the next two overrides are 0, so a browser widget sees an empty bank
  // and has no preset to ask for.
  int RetourneNombreGroupe(int, int, int) override {
    journal.push_back("RetourneNombreGroupe");
    return 0;
  }
  int RetourneNombreSousGroupe(int, int, int) override {
    journal.push_back("RetourneNombreSousGroupe");
    return 0;
  }
  int RetourneNombrePreset(int, int, int, int) override {
    journal.push_back("RetourneNombrePreset");
    return 0;
  }
  // The text buffers are not written, not even with a terminator; a caller that prints them must
  // have initialised them first.
  void RetourneNomPreset(int, char*, char*, char*, int, int, int) override {
    journal.push_back("RetourneNomPreset");
  }
  void RetourneNomGroupe(int, char*, char*, int, int) override { journal.push_back("RetourneNomGroupe"); }
  // Null stands for no selected preset, so the caller has to test the result before using it.
  InfoPreset* RetourneNomPresetListSelect(int, int) override {
    journal.push_back("RetourneNomPresetListSelect");
    return nullptr;
  }
  int RetourneNumPresetListSelect(int, int) override {
    journal.push_back("RetourneNumPresetListSelect");
    return 0;
  }
  // Returns null and leaves the int pointers' targets untouched, so the caller's own initial
  // values remain in force.
  int* getListChampEnable(int, int, int*, int*, int*, int*, int*, int*) override {
    journal.push_back("getListChampEnable");
    return nullptr;
  }
  void EffaceChamp(int, int, int*, int*, int*, int*, int*, int*, char*, int) override {
    journal.push_back("EffaceChamp");
  }
  void ChangeNomChamp(int, char*, char*, char*, char*, char*, char*, char*, int, int) override {
    journal.push_back("ChangeNomChamp");
  }
  void RenameChamp(int, int, int*, int*, int*, int*, int*, int*, char*, char*, int) override {
    journal.push_back("RenameChamp");
  }
  int RetourneIndexChampCourant(int, int, int) override {
    journal.push_back("RetourneIndexChampCourant");
    return 0;
  }
  // The selection count is 0 and the output pointers are ignored; code must rely on the count, not
  // on what those targets hold.
  int RetourneNbrListePresetSelect(int, int*, int*, int*, int*, int*, int*) override {
    journal.push_back("RetourneNbrListePresetSelect");
    return 0;
  }
  void ExportSelectedItem(int, char*, char*, int, int*, int*, int*, int*, int*, int*, int*, int) override {
    journal.push_back("ExportSelectedItem");
  }
  int DuplicatePreset(int, int) override {
    journal.push_back("DuplicatePreset");
    return 0;
  }
  void PlaySample(int) override { journal.push_back("PlaySample"); }
  int RetourneNbrListeChamp(int, int) override {
    journal.push_back("RetourneNbrListeChamp");
    return 0;
  }
  void RetourneNomListeChamp(int, int, char*, int) override { journal.push_back("RetourneNomListeChamp"); }
  void NouveauPreset(int, int) override { journal.push_back("NouveauPreset"); }
  void EffacePreset(int, int, int, int) override { journal.push_back("EffacePreset"); }
  void EffaceBanque(int, int) override { journal.push_back("EffaceBanque"); }
  void ChangeAllNomGroupe(int, char*) override { journal.push_back("ChangeAllNomGroupe"); }
  void ChangeNomPreset(int, char*) override { journal.push_back("ChangeNomPreset"); }
  void LecturePresetMaj(int, int) override { journal.push_back("LecturePresetMaj"); }
  int ChangePreset(int) override {
    journal.push_back("ChangePreset");
    return 0;
  }
  int ChangeGroupePreset(int, int, int) override {
    journal.push_back("ChangeGroupePreset");
    return 0;
  }
  void ImportBanque(char*) override { journal.push_back("ImportBanque"); }
  void ExportBanque(char*, char*) override { journal.push_back("ExportBanque"); }
  void ExportPreset(char*, char*) override { journal.push_back("ExportPreset"); }
  void InitImageDisqueRecherchePreset() override { journal.push_back("InitImageDisqueRecherchePreset"); }
  void ChangeNomBanque(int, char*) override { journal.push_back("ChangeNomBanque"); }
  void ChangeNomAuteur(int, char*) override { journal.push_back("ChangeNomAuteur"); }
  void ChangeNomProjet(int, char*) override { journal.push_back("ChangeNomProjet"); }
  void ChangeNomGenre(int, char*) override { journal.push_back("ChangeNomGenre"); }
  void ChangeNomType(int, char*) override { journal.push_back("ChangeNomType"); }
  void ChangeNomFeeling(int, char*) override { journal.push_back("ChangeNomFeeling"); }
  int GetControlMidi(int, int) override {
    journal.push_back("GetControlMidi");
    return 0;
  }
  void SetControlMidi(int, int, int) override { journal.push_back("SetControlMidi"); }
  void ApprentissageControlMIDI(int, int) override { journal.push_back("ApprentissageControlMIDI"); }
  void setMIDI_Index(int) override { journal.push_back("setMIDI_Index"); }
  void ArretApprentissageControlMIDI() override { journal.push_back("ArretApprentissageControlMIDI"); }

 private:
  char tampon[64];
};

// Records what a control reports to its listener: "valueChanged(tag,0.750)",
// "begin(tag)", "end(tag)".
class CEcouteurTest : public ui::IControlListener {
 public:
  std::vector<std::string> journal;
  // Keeps the full float next to the journal's text, which is cut to three decimals; compare here
  // when a difference smaller than 0.001 matters.
  std::vector<float> valeurs;  // every reported value, in order
  void valueChanged(ui::CControl* c) override;
  void controlBeginEdit(ui::CControl* c) override;
  void controlEndEdit(ui::CControl* c) override;
};

}  // namespace tolv
