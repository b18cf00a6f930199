#pragma once
// A core in its factory state (instance 42) with its three preset libraries
// over a fresh temporary folder (never the user's own), scanned, and file
// helpers to look at what the commands left on disk.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/SyntheVorn.h"
#include "host/signal/SignalKit.h"
#include "presets/GestionPreset.h"

namespace tolv {

class BibliothequesFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string modele = (std::filesystem::temp_directory_path() / "tolv-bibliotheques-XXXXXX").string();
    ASSERT_NE(mkdtemp(modele.data()), nullptr);
    racine = modele + "/";
    CreeDossiers(racine);
    coeur = NouveauCoeur(racine);
  }
  void TearDown() override {
    coeur.reset();
    std::error_code ec;
    std::filesystem::remove_all(racine, ec);
  }

  static void CreeDossiers(const std::string& dossier) {
    for (const char* d : {"Factory/Sequencer", "Factory/Layer", "User/Sequencer", "User/Layer"})
      std::filesystem::create_directories(dossier + d);
  }

  // A core whose libraries use the folders under `dossier` (Factory/, User/ and
  // their Sequencer/ and Layer/ sub-folders), scanned.
  static std::unique_ptr<CSyntheVorn> NouveauCoeur(const std::string& dossier) {
    auto c = std::make_unique<CSyntheVorn>();
    c->ChangeNumInstance(42);
    c->InitTotalePresetDefault(1);
    c->SetGuiFollowPreset(1);
    c->CreationBibliotheques();
    static const int kGenres[3] = {1, 24, 41};
    static const char* const kSous[3] = {"", "Sequencer/", "Layer/"};
    for (int k = 0; k < 3; ++k)
      c->Bibliotheque(kGenres[k])
          ->SetPtInstall((dossier + "Factory/" + kSous[k]).c_str(), (dossier + "User/" + kSous[k]).c_str());
    c->InitImageDisquePresets();
    return c;
  }

  // The folder of a library kind: "User/", "User/Sequencer/" or "User/Layer/".
  std::string Utilisateur(int genre) const {
    return racine + (genre == 24 ? "User/Sequencer/" : genre == 41 ? "User/Layer/" : "User/");
  }
  std::string Fichier(int genre, int numero, const char* extension, const std::string& dossier = "") const {
    char nom[32];
    snprintf(nom, sizeof nom, "preset%.4d%s", numero, extension);
    const std::string sous = genre == 24 ? "User/Sequencer/" : genre == 41 ? "User/Layer/" : "User/";
    return (dossier.empty() ? racine : dossier) + sous + nom;
  }
  static void Ecrit(const std::string& chemin, const std::string& contenu) {
    std::ofstream(chemin, std::ios::binary) << contenu;
  }
  static bool Existe(const std::string& chemin) { return std::filesystem::exists(chemin); }
  // The file names of a folder, sorted.
  static std::vector<std::string> Fichiers(const std::string& dossier) {
    std::vector<std::string> noms;
    for (const auto& e : std::filesystem::directory_iterator(dossier))
      if (e.is_regular_file()) noms.push_back(e.path().filename().string());
    std::sort(noms.begin(), noms.end());
    return noms;
  }

  // The grouping tree of a library as the browser reads it through the core:
  // "[group] count", "  [sub-group] count", "    name #number".
  std::string Arbre(int genre) {
    std::ostringstream s;
    const int groupes = coeur->RetourneNombreGroupe(genre, kNiveauGroupe, 0);
    for (int g = 0; g < groupes; ++g) {
      char sousGroupe[64], groupe[64], nom[64];
      coeur->RetourneNomGroupe(genre, sousGroupe, groupe, 0, g);
      s << "[" << groupe << "] " << coeur->RetourneNombrePreset(genre, kNiveauGroupe, 0, g) << "\n";
      for (int sg = 0; sg < coeur->RetourneNombreSousGroupe(genre, kNiveauGroupe, g); ++sg) {
        coeur->RetourneNomGroupe(genre, sousGroupe, groupe, sg, g);
        const int n = coeur->RetourneNombrePreset(genre, kNiveauSousGroupe, sg, g);
        s << "  [" << sousGroupe << "] " << n << "\n";
        for (int p = 0; p < n; ++p) {
          coeur->RetourneNomPreset(genre, sousGroupe, groupe, nom, sg, g, p);
          s << "    " << nom << " #" << coeur->Bibliotheque(genre)->SelectionPreset(sg, g, p) << "\n";
        }
      }
    }
    return s.str();
  }

  // Saves the current program, pattern or layer as a new item named `nom`, with
  // every tag given; its number.
  int Sauve(int genre, const char* nom, const char* banque = "Bank") {
    coeur->ChangeNomPreset(genre, nom);
    coeur->ChangeNomBanque(genre, banque);
    coeur->ChangeNomAuteur(genre, "Author");
    coeur->ChangeNomProjet(genre, "Project");
    coeur->ChangeNomGenre(genre, "Style");
    coeur->ChangeNomType(genre, "Type");
    coeur->ChangeNomFeeling(genre, "Feeling");
    EXPECT_EQ(coeur->NouveauPreset(genre, 0), CGestionPreset::kSauveOk) << nom;
    const ParamProgramme_2_0& p = coeur->ProgrammeCourant();
    return genre == 1    ? p.infoProgramme.numero
           : genre == 24 ? p.infoSequenceur.numero
                         : p.infoLayers[coeur->LayerCourant()].numero;
  }

  ParamProgramme_2_0& P() { return coeur->ProgrammeCourant(); }

  std::string racine;
  std::unique_ptr<CSyntheVorn> coeur;
};

}  // namespace tolv
