#pragma once
// A plug-in stand-in with a small preset library in memory: groups of
// sub-groups of presets (programs, kind 1) and sub-groups of sequencer
// patterns (kind 24, one group). Library queries answer from it and log
// nothing; every command the editor gives the plug-in is logged with its
// arguments ("ChangeGroupePreset(1,0,2)"), so a test can compare the log of
// a scripted session with a stored one.

#include <functional>
#include <string>
#include <vector>

#include "tests/kit/FonctionsVSTFactices.h"

namespace tolv {

struct stSousGroupeFactice {
  std::string nom;
  std::vector<std::string> presets;
};
struct stGroupeFactice {
  std::string nom;
  std::vector<stSousGroupeFactice> sousGroupes;
};

class CFonctionsBibliotheque : public CFonctionsVSTFactices {
 public:
  // "petite": three groups (the last without sub-groups), three sub-groups,
  // six presets, two pattern sub-groups; "vide": no preset at all;
  // "sansgroupe": a library that answers 0 groups (not -1);
  // "grande": more groups, sub-groups and presets than a menu level lists.
  void Charge(const std::string& nom);

  std::vector<stGroupeFactice> programmes;
  std::vector<stSousGroupeFactice> motifs;
  int groupe = 0, sousGroupe = 0, preset = 0, usine = 0;
  int motifSousGroupe = 0, motifPreset = 0, motifUsine = 0;
  int tri8 = 0, tri7 = 1, useFactory = 1;
  int indexEnCours = -1;
  int resultatImport = 0;  // the library's answer to a complete import
  // Counts the library answers when it holds no preset (-1), as the core does.
  bool videMoinsUn = true;
  // How the plug-in side asks the editor to follow a library change, as the
  // core does: 1 rebuild the preset menus (after a change of the list), 0
  // re-mark them (after a change of the current preset).
  std::function<void(int genre, int drapeau)> suivi;

  void IdleFunction() override {}
  int RetourneIndexEnCours() override { return indexEnCours; }
  int RetourneUseFactory(int genre, int) override { return genre == 1 ? useFactory : 1; }
  void ChangementUsine(int genre, int option) override;
  int RetourneTriCourant(int genre, int niveau) override {
    return genre == 1 ? (niveau == 8 ? tri8 : tri7) : 0;
  }
  int RetourneGroupeCourant(int genre, int niveau) override;
  int RetourneUsineCourant(int genre) override { return genre == 1 ? usine : (genre == 24 ? motifUsine : 0); }
  int RetournePresetCourant(int genre) override {
    return genre == 1 ? preset : (genre == 24 ? motifPreset : 0);
  }
  int RetourneNombreGroupe(int genre, int niveau, int g) override;
  int RetourneNombreSousGroupe(int genre, int niveau, int g) override;
  int RetourneNombrePreset(int genre, int niveau, int s, int g) override;
  void RetourneNomPreset(int genre, char* sg, char* g, char* p, int s, int gi, int pi) override;
  void RetourneNomGroupe(int genre, char* sg, char* g, int s, int gi) override;
  int RetourneNbrListeChamp(int, int) override { return 0; }
  void RetourneNomListeChamp(int, int, char*, int) override {}
  // The browser's lists: no tag values and no preset passing its filters.
  int RetourneIndexChampCourant(int, int, int) override { return -1; }
  int RetourneNbrListePresetSelect(int, int*, int*, int*, int*, int*, int*) override { return 0; }
  InfoPreset* RetourneNomPresetListSelect(int, int) override { return nullptr; }
  int RetourneNumPresetListSelect(int, int) override { return -1; }
  int* getListChampEnable(int, int, int*, int*, int*, int*, int*, int*) override { return nullptr; }
  void EffacePreset(int genre, int s, int g, int p) override;
  void EffaceBanque(int niveau, int index) override;
  // Every preset here is the user's: a group or sub-group holding any can be deleted.
  int RetourneNombreEffacables(int niveau, int index) override;
  int ChangePreset(int p) override;
  int ChangeGroupePreset(int s, int g, int p) override;
  void ImportBanque(char* chemin) override;
  void ExportBanque(char* chemin, char* nom) override;
  void ExportPreset(char* chemin, char* nom) override;
  int CopyPatchPreset(int s, int g, int p, int partie) override;
  int ChangeGroupePresetSequencer(int s, int g, int p) override;
  int ImportSequencer(char* chemin) override;
  void ImportMidiCC(char* chemin) override;
  void ExportMidiCC(char* chemin) override;
  const char* GetPtInstall() override { return "/install"; }
  void setMIDI_Index(int position) override;
  void SetProgramEnCours(int v) override;
  void MiseAJourTableValeurDefaut(int d) override;

 private:
  void note(const char* format, ...);
  const stSousGroupeFactice* sg(int genre, int s, int g) const;
};

}  // namespace tolv
