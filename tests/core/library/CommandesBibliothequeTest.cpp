#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "presets/EchecsEcriture.h"
#include "tests/core/BibliothequesFixture.h"
#include "tests/kit/EnfantBorne.h"
#include "tests/kit/Personne.h"

namespace tolv {
namespace {

class EditionBibliotheque : public BibliothequesFixture {
 protected:
  void SetUp() override {
    BibliothequesFixture::SetUp();
    coeur->ChangementTriGroupe(1, kNiveauGroupe, 0);  // groups by bank
    for (auto& s : tous) s.assign(16, 0), s[0] = 1;   // every column on "All"
  }
  bool Contient(int numero, const std::string& ligne) const {
    return kit::LireFichier(Fichier(1, numero, ".inf")).find(ligne + "\n") != std::string::npos;
  }
  bool Tombe(int numero) const {
    return kit::LireFichier(Fichier(1, numero, ".inf")) == "!removed#" && !Existe(Fichier(1, numero, ".prt"));
  }
  std::vector<int> tous[6];
};

TEST_F(EditionBibliotheque, RenameRetagFavouriteDuplicateAndDeleteOnDiskAndInTheTree) {
  const int alpha = Sauve(1, "Alpha", "B1");
  const int beta = Sauve(1, "Beta", "B1");
  EXPECT_EQ(Arbre(1), "[B1] 2\n  [All] 2\n    Alpha #1001\n    Beta #1002\n");

  // One item's name.
  EXPECT_EQ(coeur->RenameChamp(1, kChampNom, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "Alpha",
                               "Gamma", alpha),
            0);
  EXPECT_TRUE(Contient(alpha, "!NOM_PRESET#Gamma#"));
  // A tag value across the items that pass the columns.
  EXPECT_EQ(coeur->RenameChamp(1, kChampBanque, tous[0].data(), tous[1].data(), tous[2].data(),
                               tous[3].data(), tous[4].data(), tous[5].data(), "B1", "B2", -1),
            0);
  EXPECT_TRUE(Contient(alpha, "!NOM_BANQUE#B2#") && Contient(beta, "!NOM_BANQUE#B2#"));
  // Tags of one item: only the texts given.
  EXPECT_EQ(coeur->ChangeNomChamp(1, "B2", "", "Pad", "", "", "", "", 0, beta), 0);
  EXPECT_TRUE(Contient(beta, "!NOM_TYPE#Pad#") && Contient(beta, "!NOM_AUTEUR#Author#"));
  EXPECT_EQ(Arbre(1), "[B2] 2\n  [All] 2\n    Beta #1002\n    Gamma #1001\n");

  // A favourite value (no bank text) lives in the favourites file.
  EXPECT_EQ(coeur->ChangeNomChamp(1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 3, alpha),
            0);
  EXPECT_EQ(coeur->RetourneIndexChampCourant(1, kChampFavori, alpha), 3);
  const int identifiant = coeur->Bibliotheque(1)->RetourneIdentificateurParNum(alpha);
  EXPECT_NE(kit::LireFichier(Utilisateur(1) + "Favorite")
                .find("!NUM#1001#" + std::to_string(identifiant) + "#3#\n"),
            std::string::npos);

  // A copy: same parameters, its own name and identifier.
  const int copie = coeur->DuplicatePreset(1, beta);
  EXPECT_EQ(copie, 1003);
  EXPECT_EQ(kit::LireFichier(Fichier(1, copie, ".prt")), kit::LireFichier(Fichier(1, beta, ".prt")));
  EXPECT_TRUE(Contient(copie, "!NOM_PRESET#Beta copy#"));
  EXPECT_NE(coeur->Bibliotheque(1)->RetourneIdentificateurParNum(copie),
            coeur->Bibliotheque(1)->RetourneIdentificateurParNum(beta));
  EXPECT_EQ(coeur->DuplicatePreset(7, beta), -1);
  EXPECT_EQ(Arbre(1), "[B2] 3\n  [All] 3\n    Beta #1002\n    Beta copy #1003\n    Gamma #1001\n");

  // Deleting at a place and by number leaves the exact tombstone.
  EXPECT_EQ(coeur->EffacePreset(1, 0, 0, 1), 0);
  EXPECT_TRUE(Tombe(copie));
  EXPECT_EQ(coeur->EffaceChamp(1, kChampNom, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "", alpha),
            0);
  EXPECT_TRUE(Tombe(alpha));
  EXPECT_EQ(Arbre(1), "[B2] 1\n  [All] 1\n    Beta #1002\n");

  // The current item's group takes a new name.
  ASSERT_EQ(coeur->LecturePreset(beta), 0);
  EXPECT_EQ(coeur->ChangeAllNomGroupe(kNiveauGroupe, "B3"), 0);
  EXPECT_TRUE(Contient(beta, "!NOM_BANQUE#B3#"));
  EXPECT_EQ(Arbre(1), "[B3] 1\n  [All] 1\n    Beta #1002\n");
  // A whole bank.
  EXPECT_EQ(coeur->EffaceBanque(kNiveauGroupe, 0), 0);
  EXPECT_TRUE(Tombe(beta));
  EXPECT_EQ(Arbre(1), "");
}

TEST_F(EditionBibliotheque, PatternAndLayerTagsGoToTheirOwnFolders) {
  const int sequence = Sauve(24, "Groove", "Seq Bank");
  const int layer = Sauve(41, "Pad Layer", "Layer Bank");
  EXPECT_EQ(coeur->RenameChamp(24, kChampNom, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "Groove",
                               "Shuffle", sequence),
            0);
  EXPECT_NE(kit::LireFichier(Fichier(24, sequence, ".inf")).find("!NOM_PRESET#Shuffle#\n"),
            std::string::npos);
  EXPECT_EQ(coeur->EffacePreset(41, 0, 0, 0), 0);
  EXPECT_EQ(kit::LireFichier(Fichier(41, layer, ".inf")), "!removed#");
  // No program's file: only the turnstile of its folder's lock (VerrouDossier.h)
  // and the writers' register (EcritureSure.h).
  EXPECT_EQ(Fichiers(Utilisateur(1)), (std::vector<std::string>{".Writers", "LockQueue"}));
}

TEST_F(EditionBibliotheque, SaveThatCannotWriteReportsFailureAndLeavesNoFile) {
  const int numero = Sauve(1, "Kept");
  const InfoPreset avant = P().infoProgramme;
  // The user folder gives way to a plain file: nothing can be created in it.
  std::filesystem::remove_all(racine + "User");
  Ecrit(racine + "User", "not a folder");
  coeur->ChangeNomPreset(1, "New");
  EXPECT_EQ(coeur->NouveauPreset(1, 0), CGestionPreset::kSauveEchec);
  EXPECT_EQ(coeur->EcriturePreset(0, 1), CGestionPreset::kSauveEchec);
  EXPECT_EQ(kit::LireFichier(racine + "User"), "not a folder");
  EXPECT_EQ(Fichiers(racine), std::vector<std::string>{"User"});
  EXPECT_EQ(P().infoProgramme.numero, numero);
  EXPECT_EQ(P().infoProgramme.identificateur, avant.identificateur);
  EXPECT_STREQ(P().infoProgramme.nom, "Kept");
}

// The copy of a listed item whose files went since writes nothing and says
// that the item is no longer there; the lists follow the disk.
TEST_F(EditionBibliotheque, DuplicateOfAnItemWhoseFilesAreGoneWritesNothing) {
  const int numero = Sauve(1, "Gone");
  for (const char* extension : {".prt", ".inf"}) {
    const std::string parametres = kit::LireFichier(Fichier(1, numero, extension));
    std::filesystem::remove(Fichier(1, numero, extension));
    const auto fichiers = Fichiers(Utilisateur(1));
    EXPECT_EQ(coeur->DuplicatePreset(1, numero), CGestionPreset::kCopieChange) << extension;
    EXPECT_EQ(Fichiers(Utilisateur(1)), fichiers);
    EXPECT_EQ(coeur->EchecEcritureEnAttente(), ElementAbsent(1));
    EXPECT_EQ(coeur->Bibliotheque(1)->RetourneIdentificateurParNum(numero), -1);
    Ecrit(Fichier(1, numero, extension), parametres);
    coeur->InitImageDisquePresets();
  }
}

TEST_F(EditionBibliotheque, UnknownKindCallsNoLibrary) {
  Sauve(1, "One");
  char texte[64] = "x";
  EXPECT_EQ(coeur->RetourneNombrePreset(7, kNiveauGroupe, 0, 0), 0);
  EXPECT_EQ(coeur->RetourneNombreGroupe(7, kNiveauGroupe, 0), 0);
  EXPECT_EQ(coeur->RetourneNomPresetListSelect(7, 0), nullptr);
  EXPECT_EQ(coeur->getListChampEnable(7, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), nullptr);
  coeur->RetourneNomListeChamp(7, 0, texte, 0);
  EXPECT_STREQ(texte, "x");
  EXPECT_EQ(coeur->EffacePreset(7, 0, 0, 0), 1);
  EXPECT_EQ(coeur->NouveauPreset(7, 0), CGestionPreset::kSauveEchec);
  // The turnstile of the folder's lock the save took stays (VerrouDossier.h),
  // and the writers' register (EcritureSure.h).
  EXPECT_EQ(Fichiers(Utilisateur(1)),
            (std::vector<std::string>{".Writers", "LockQueue", "Modif", "preset1001.inf", "preset1001.prt"}));
}

// Two instances' controllers on one folder. A saved "Victim" and "Other" in
// the bank "Pads"; B deletes Victim and saves "Beta From B", which takes its
// number, before A has read B's notices. A's commands aimed at Victim, from
// the browser (its tags, its name, a delete by number) and from the toolbar
// (a delete at its place, a delete of its group, a rename of its group),
// leave Beta From B's files as they are; A's library follows the disk, and
// A's editor is told the item is no longer there. Programs, patterns and
// layers for the browser's commands.
TEST_F(EditionBibliotheque, CommandsAimedAtAnItemAnotherInstanceReplacedLeaveTheNewItemAlone) {
  const auto Sauve = [](CSyntheVorn& c, int genre, const char* nom) {
    c.ChangeNomPreset(genre, nom);
    c.ChangeNomBanque(genre, "Pads");
    EXPECT_EQ(c.NouveauPreset(genre, 0), CGestionPreset::kSauveOk) << nom;
  };
  const struct {
    const char* quoi;
    int genre;
    bool autreEcrit;  // the command writes Other too
    std::function<int(CSyntheVorn&, int genre, int numero)> ecrit;
  } cas[] = {
      {"its tags", 1, false,
       [](CSyntheVorn& c, int g, int n) {
         return c.ChangeNomChamp(g, "A Bank", "", "", "", "", "", "Typed For A", 0, n);
       }},
      {"its pattern's tags", 24, false,
       [](CSyntheVorn& c, int g, int n) {
         return c.ChangeNomChamp(g, "A Bank", "", "", "", "", "", "Typed For A", 0, n);
       }},
      {"its layer's tags", 41, false,
       [](CSyntheVorn& c, int g, int n) {
         return c.ChangeNomChamp(g, "A Bank", "", "", "", "", "", "Typed For A", 0, n);
       }},
      {"its name", 1, false,
       [](CSyntheVorn& c, int g, int n) {
         return c.RenameChamp(g, kChampNom, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "Victim",
                              "Renamed By A", n);
       }},
      {"a delete by its number", 1, false,
       [](CSyntheVorn& c, int g, int n) {
         return c.EffaceChamp(g, kChampNom, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "", n);
       }},
      {"a delete of its layer by number", 41, false,
       [](CSyntheVorn& c, int g, int n) {
         return c.EffaceChamp(g, kChampNom, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "", n);
       }},
      {"the toolbar's delete at its place", 1, false,
       [](CSyntheVorn& c, int g, int n) {
         const CGestionPreset& b = *c.Bibliotheque(g);
         for (int p = 0; p < b.RetourneNombrePreset(kNiveauSousGroupe, 0, 0); ++p)
           if (b.SelectionPreset(0, 0, p) == n) return c.EffacePreset(g, 0, 0, p);
         return -1;
       }},
      {"the toolbar's delete of its group", 1, true,
       [](CSyntheVorn& c, int, int) { return c.EffaceBanque(kNiveauGroupe, 0); }},
      {"the toolbar's rename of its group", 1, true,
       [](CSyntheVorn& c, int, int) { return c.ChangeAllNomGroupe(kNiveauGroupe, "Pads Renamed"); }},
  };
  int k = 0;
  for (const auto& c : cas) {
    SCOPED_TRACE(c.quoi);
    const std::string dossier = racine + "two" + std::to_string(k++) + "/";
    CreeDossiers(dossier);
    auto a = NouveauCoeur(dossier);
    auto b = NouveauCoeur(dossier);
    a->ChangementTriGroupe(c.genre, kNiveauGroupe, 0);  // groups by bank: "Pads" alone
    Sauve(*a, c.genre, "Other");
    Sauve(*a, c.genre, "Victim");
    const int victime = 1002;
    ASSERT_STREQ(a->Bibliotheque(c.genre)->RetourneNomChampPreset(kChampNom, victime), "Victim");
    b->InitImageDisquePresets();
    ASSERT_EQ(
        b->EffaceChamp(c.genre, kChampNom, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "", victime),
        0);
    Sauve(*b, c.genre, "Beta From B");
    const int beta = b->Bibliotheque(c.genre)->RetourneIdentificateurParNum(victime);
    ASSERT_NE(beta, a->Bibliotheque(c.genre)->RetourneIdentificateurParNum(victime));
    const auto Item = [&](int n) {
      return kit::LireFichier(Fichier(c.genre, n, ".inf", dossier)) + "|" +
             kit::LireFichier(Fichier(c.genre, n, ".prt", dossier));
    };
    const std::string nouveau = Item(victime), autre = Item(1001);
    ASSERT_NE(nouveau.find("!NOM_PRESET#Beta From B#"), std::string::npos);

    EXPECT_EQ(c.ecrit(*a, c.genre, victime), CGestionPreset::kElementChange);
    EXPECT_EQ(Item(victime), nouveau);
    EXPECT_EQ(Item(1001) != autre, c.autreEcrit);
    EXPECT_EQ(a->EchecEcritureEnAttente(), ElementAbsent(c.genre));
    EXPECT_EQ(a->Bibliotheque(c.genre)->RetourneIdentificateurParNum(victime), beta);
  }
}

// Two instances' controllers on one folder: A plays "Victim" when B deletes
// it and saves "Beta From B", which takes its number, before A has read B's
// notices. After A's rename of Victim's bank, rename of its group, or delete
// of it from the toolbar (each refused for Victim), A still plays Victim
// under its own name with no item current: the toolbar and its menu name
// Victim, its delete deletes nothing, and its save makes a new program;
// Beta From B stays as B saved it.
TEST_F(EditionBibliotheque, ARefusedWriteNeverMakesAnotherInstancesNewProgramTheCurrentOne) {
  const struct {
    const char* quoi;
    std::function<int(CSyntheVorn&)> ecrit;
  } cas[] = {
      {"a rename of its bank",
       [this](CSyntheVorn& c) {
         return c.RenameChamp(1, kChampBanque, tous[0].data(), tous[1].data(), tous[2].data(), tous[3].data(),
                              tous[4].data(), tous[5].data(), "Pads", "Pads Renamed", -1);
       }},
      {"a rename of its group",
       [](CSyntheVorn& c) { return c.ChangeAllNomGroupe(kNiveauGroupe, "Pads Renamed"); }},
      {"the toolbar's delete",
       [](CSyntheVorn& c) {
         return c.EffacePreset(1, c.RetourneGroupeCourant(1, kNiveauSousGroupe),
                               c.RetourneGroupeCourant(1, kNiveauGroupe), c.RetournePresetCourant(1));
       }},
  };
  int k = 0;
  for (const auto& c : cas) {
    SCOPED_TRACE(c.quoi);
    const std::string dossier = racine + "current" + std::to_string(k++) + "/";
    CreeDossiers(dossier);
    auto a = NouveauCoeur(dossier);
    auto b = NouveauCoeur(dossier);
    a->ChangementTriGroupe(1, kNiveauGroupe, 0);  // groups by bank
    for (const char* nom : {"Other", "Victim"}) {
      a->ChangeNomPreset(1, nom);
      a->ChangeNomBanque(1, "Pads");
      ASSERT_EQ(a->NouveauPreset(1, 0), CGestionPreset::kSauveOk);
    }
    const InfoPreset& joue = a->ProgrammeCourant().infoProgramme;
    ASSERT_EQ(joue.numero, 1002);
    const int victime = joue.identificateur;
    b->InitImageDisquePresets();
    ASSERT_EQ(b->EffaceChamp(1, kChampNom, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "", 1002),
              0);
    b->ChangeNomPreset(1, "Beta From B");
    ASSERT_EQ(b->NouveauPreset(1, 0), CGestionPreset::kSauveOk);
    ASSERT_EQ(b->ProgrammeCourant().infoProgramme.numero, 1002);
    const auto Item = [&](int n) {
      return kit::LireFichier(Fichier(1, n, ".inf", dossier)) + "|" +
             kit::LireFichier(Fichier(1, n, ".prt", dossier));
    };
    const std::string beta = Item(1002);

    EXPECT_EQ(c.ecrit(*a), CGestionPreset::kElementChange);
    EXPECT_EQ(Item(1002), beta);
    EXPECT_STREQ(joue.nom, "Victim");
    EXPECT_EQ(joue.identificateur, victime);
    EXPECT_EQ(a->RetournePresetCourant(1), -1);
    EXPECT_STREQ(a->RetourneNomPresetEdite(1), "Victim");
    EXPECT_EQ(a->EffacePreset(1, a->RetourneGroupeCourant(1, kNiveauSousGroupe),
                              a->RetourneGroupeCourant(1, kNiveauGroupe), a->RetournePresetCourant(1)),
              1);
    EXPECT_EQ(Item(1002), beta);
    EXPECT_EQ(a->EcriturePreset(0, 1), CGestionPreset::kSauveOk);
    EXPECT_EQ(Item(1002), beta);
    EXPECT_EQ(joue.numero, 1003);
    EXPECT_NE(kit::LireFichier(Fichier(1, 1003, ".inf", dossier)).find("!NOM_PRESET#Victim#\n"),
              std::string::npos);
  }
}

// On a user folder that cannot be opened (mode 0333: writable, not readable;
// met as the user nobody), every write the editor asks for is refused as
// when another keeps the folder's lock, and the editor is told the folder's
// fault, not a write of its own that failed: a save, a save as new, a copy,
// a tag edit, a favourite, a rename, a group's rename, a delete, an export
// and an import, each from a core of its own. The folder stays as it was.
TEST_F(EditionBibliotheque, AWriteOnAUserFolderThatCannotBeOpenedIsToldAsTheFoldersFault) {
  const int numero = Sauve(1, "Kept");
  ASSERT_EQ(coeur->LecturePreset(numero), 0);
  const std::string dehors = racine + "Out/";
  std::filesystem::create_directory(dehors);
  // An exchange file of a program the library does not hold: its import writes.
  ASSERT_EQ(coeur->ExportBanque((dehors + "in.ekvo").c_str(), "Shared"), 0);
  std::string echange = kit::LireFichier(dehors + "in.ekvo");
  const std::string ligne = "!IDENTIFICATEUR#" + std::to_string(P().infoProgramme.identificateur) + "#";
  ASSERT_NE(echange.find(ligne), std::string::npos);
  Ecrit(dehors + "in.ekvo", echange.replace(echange.find(ligne), ligne.size(), "!IDENTIFICATEUR#7777#"));
  ASSERT_EQ(chmod(dehors.c_str(), 0777), 0);
  ASSERT_EQ(chmod(racine.c_str(), 0755), 0);
  const auto Disque = [&] {
    std::map<std::string, std::string> m;
    for (const std::string& d : {Utilisateur(1), dehors})
      for (const std::string& f : Fichiers(d)) m[d + f] = kit::LireFichier(d + f);
    return m;
  };
  const auto avant = Disque();
  const struct {
    const char* quoi;
    std::function<void(CSyntheVorn&)> ecrit;
  } cas[] = {
      {"a save", [](CSyntheVorn& c) { c.EcriturePreset(0, 1); }},
      {"a save as new", [](CSyntheVorn& c) { c.NouveauPreset(1, 0); }},
      {"a copy", [=](CSyntheVorn& c) { c.DuplicatePreset(1, numero); }},
      {"a tag edit", [=](CSyntheVorn& c) { c.ChangeNomChamp(1, "B2", "", "", "", "", "", "", 0, numero); }},
      {"a favourite",
       [=](CSyntheVorn& c) {
         c.ChangeNomChamp(1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 3, numero);
       }},
      {"a rename",
       [=](CSyntheVorn& c) {
         c.RenameChamp(1, kChampNom, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "Kept", "Other",
                       numero);
       }},
      {"a group's rename", [](CSyntheVorn& c) { c.ChangeAllNomGroupe(kNiveauGroupe, "B3"); }},
      {"a delete",
       [=](CSyntheVorn& c) {
         c.EffaceChamp(1, kChampNom, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "", numero);
       }},
      {"an export", [&](CSyntheVorn& c) { c.ExportBanque((dehors + "out.ekvo").c_str(), "Shared"); }},
      {"an import", [&](CSyntheVorn& c) { c.ImportBanque((dehors + "in.ekvo").c_str()); }},
  };
  ASSERT_EQ(chmod(Utilisateur(1).c_str(), 0333), 0);
  std::vector<std::function<int()>> travaux;
  for (const auto& c : cas) {
    travaux.push_back([&] {
      if (!test::DevientPersonne()) return 100;
      std::unique_ptr<CSyntheVorn> autre = NouveauCoeur(racine);
      autre->LecturePreset(numero);
      c.ecrit(*autre);
      return autre->PrendEchecEcriture();
    });
  }
  const std::vector<int> statuts = test::DansDesEnfants(60, travaux);
  chmod(Utilisateur(1).c_str(), 0755);
  for (size_t i = 0; i < std::size(cas); ++i) EXPECT_EQ(statuts[i], kEchecDossierIllisible) << cas[i].quoi;
  const auto apres = Disque();
  for (const auto& [chemin, contenu] : apres)
    EXPECT_TRUE(avant.count(chemin) != 0 && avant.at(chemin) == contenu) << chemin << " written";
  EXPECT_EQ(apres.size(), avant.size());
}

// Two and four instances (their controllers' cores) on one user folder save
// new programs, patterns and layers at the same moment, each in its own
// thread: every save is told saved, no folder error is told, and every item
// is on disk at a number of its own with its own name and values.
TEST_F(EditionBibliotheque, CoresSavingNewItemsAtOnceEachSaveAtANumberOfItsOwn) {
  constexpr int kSauves = 4;  // per core and library
  // The value each save carries, and the parameter that carries it.
  const auto Valeur = [](int k, int i) { return static_cast<float>(k * 16 + i + 1) / 64.0f; };
  const auto Nom = [](int genre, int k, int i) {
    return "Twin " + std::to_string(genre) + " " + std::to_string(k) + " " + std::to_string(i);
  };
  struct Genre {
    int genre;
    int index;          // the parameter whose value each save carries
    const char* ligne;  // its line in the item's parameter file, "%e" of the value
  };
  const Genre genres[] = {{1, 6, "!FREQUENCE_FILTRE#0#%e#"},
                          {24, 39, "!SEQUENCER_FREQ#39#%e#"},
                          {41, 6, "!FREQUENCE_FILTRE#0#%e#"}};
  for (int nombre : {2, 4}) {
    SCOPED_TRACE(std::to_string(nombre) + " cores");
    const std::string dossier = racine + "together" + std::to_string(nombre) + "/";
    CreeDossiers(dossier);
    std::vector<std::unique_ptr<CSyntheVorn>> coeurs;
    for (int k = 0; k < nombre; ++k) coeurs.push_back(NouveauCoeur(dossier));
    std::atomic<bool> depart{false};
    std::vector<int> refus(static_cast<size_t>(nombre), 0);
    std::vector<std::thread> fils;
    for (int k = 0; k < nombre; ++k)
      fils.emplace_back([&, k] {
        CSyntheVorn& c = *coeurs[static_cast<size_t>(k)];
        while (!depart.load()) std::this_thread::yield();
        for (int i = 0; i < kSauves; ++i)
          for (const Genre& g : genres) {
            c.setParameter(g.index, Valeur(k, i));
            c.ChangeNomPreset(g.genre, Nom(g.genre, k, i).c_str());
            if (c.NouveauPreset(g.genre, 0) != CGestionPreset::kSauveOk) ++refus[static_cast<size_t>(k)];
          }
      });
    depart = true;
    for (std::thread& f : fils) f.join();

    for (int k = 0; k < nombre; ++k) {
      EXPECT_EQ(refus[static_cast<size_t>(k)], 0) << "core " << k;
      EXPECT_EQ(coeurs[static_cast<size_t>(k)]->EchecEcritureEnAttente(), kEchecAucun) << "core " << k;
    }
    for (const Genre& g : genres) {
      SCOPED_TRACE(g.genre);
      // Every item on disk, by name: its parameter file.
      std::map<std::string, std::string> items;
      int nombreItems = 0;
      for (const std::string& nom : Fichiers(dossier + Utilisateur(g.genre).substr(racine.size()))) {
        if (nom.size() != 14 || nom.compare(10, 4, ".inf") != 0) continue;
        ++nombreItems;
        const int numero = std::stoi(nom.substr(6, 4));
        const std::string tag = kit::LireFichier(Fichier(g.genre, numero, ".inf", dossier));
        const size_t debut = tag.find("!NOM_PRESET#") + 12;
        items[tag.substr(debut, tag.find('#', debut) - debut)] =
            kit::LireFichier(Fichier(g.genre, numero, ".prt", dossier));
      }
      EXPECT_EQ(nombreItems, nombre * kSauves);
      for (int k = 0; k < nombre; ++k)
        for (int i = 0; i < kSauves; ++i) {
          char ligne[64];
          std::snprintf(ligne, sizeof ligne, g.ligne, static_cast<double>(Valeur(k, i)));
          const auto item = items.find(Nom(g.genre, k, i));
          ASSERT_NE(item, items.end()) << Nom(g.genre, k, i);
          EXPECT_NE(item->second.find(std::string(ligne) + "\n"), std::string::npos) << Nom(g.genre, k, i);
        }
    }
  }
}

}  // namespace
}  // namespace tolv
