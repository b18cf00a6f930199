// Writes that fail are told to the user and change nothing on disk. The
// editor runs over a real core and library (BancNavigateur); the file layer's
// opener stands for a user folder made read-only after start (every file
// refused) and for a full disk (files are created, but no byte goes in). For
// each write path the editor shows the folder-error or import problem panel
// with the line naming what failed, and every file under the library's
// folders and beside the export files is byte for byte what it was.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "editor/SyntheVornEdit.h"
#include "gui/AfficheTexte.h"
#include "gui/Kick.h"
#include "gui/toolkit/Bitmap.h"
#include "presets/EchecsEcriture.h"
#include "presets/EcritureSure.h"
#include "presets/GestionPreset.h"
#include "presets/VerrouDossier.h"
#include "tests/core/CoeurDemarreFixture.h"
#include "tests/editor/BancEditeur.h"
#include "tests/editor/BancNavigateur.h"
#include "tests/editor/BibliothequeLongue.h"
#include "tests/kit/EnfantBorne.h"
#include "tests/kit/Personne.h"

namespace tolv {
namespace {

using namespace ui;
using A = SyntheVornEdit;

// A folder made read-only: no file can be created.
FILE* Refuse(const char*) {
  errno = EROFS;
  return nullptr;
}

// A full disk: the file is created, every write fails.
ssize_t EcritPlein(void*, const char*, size_t) {
  errno = ENOSPC;
  return -1;
}
int FermePlein(void* c) { return close(static_cast<int>(reinterpret_cast<intptr_t>(c))); }
FILE* OuvrePlein(const char* chemin) {
  const int fd = open(chemin, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return nullptr;
  cookie_io_functions_t f = {nullptr, EcritPlein, nullptr, FermePlein};
  FILE* flux = fopencookie(reinterpret_cast<void*>(static_cast<intptr_t>(fd)), "w", f);
  if (flux == nullptr) close(fd);
  return flux;
}

class EchecsEcriture : public ::testing::Test {
 protected:
  void SetUp() override {
    CBitmap::setResourceFolder(DossierBitmapsUnis());
    ASSERT_TRUE(EcritBibliothequeLongue(dossier.Racine(), 6, 30));
    b = std::make_unique<BancNavigateur>(dossier.Racine(), 4);
    e = b->edit.get();
    autres = dossier.Racine() + "Elsewhere/";
    std::filesystem::create_directories(autres);
  }
  void TearDown() override {
    FixeOuvreurEcriture(nullptr);
    b.reset();
  }
  void Ecrit(const std::string& chemin, const std::string& texte) {
    std::ofstream f(chemin, std::ios::binary);
    f << texte;
  }
  // An exchange file of one program to import, beside the library; its path.
  std::string EcritImport() {
    const std::string import = autres + "in.ekvo";
    Ecrit(import,
          "!TYPE_PRESET#GLOBAL#\n!TYPE_EXPORT#Varnolt#\n!VERSION#2.61#\n!DEBUT_INFORMATION_PRESET#\n"
          "!NOM_PRESET#Brought#\n!NOM_BANQUE#Far#\n!IDENTIFICATEUR#987654#\n!FIN_INFORMATION_PRESET#\n"
          "!DEBUT_PRESET#\n!VERSION_PRESET#1.020000e+00#\n!FIN_PRESET#\n");
    return import;
  }
  // A write the musician asks for, the panel that tells it refused and its line.
  struct Cas {
    const char* nom;
    std::function<void()> action;
    A::Panneau panneau;
    const char* texte;
  };
  // Runs `k` with writes opened by `ouvreur` (nullptr: the disk's): its panel
  // shows its line, and for the folder error the advice `conseil`; the folders
  // hold what they held; the panel's close button takes it away, then the
  // browser closes.
  void EssaieRefus(const Cas& k, OuvreurEcriture ouvreur, const char* conseil) {
    const auto avant = essai::Contenu(dossier.Racine());
    FixeOuvreurEcriture(ouvreur);
    k.action();
    FixeOuvreurEcriture(nullptr);
    EXPECT_EQ(e->panneau(k.panneau).montre, 1);
    EXPECT_STREQ(e->TexteMessagePanneau(k.panneau), k.texte);
    if (k.panneau == A::kErreurFolder) {
      EXPECT_STREQ(e->TexteConseilPanneauDossier(), conseil);
    }
    EXPECT_EQ(e->IsFenetreOuverte(), 1);
    EXPECT_EQ(essai::Contenu(dossier.Racine()), avant);
    Pousse(k.panneau, 471);
    EXPECT_EQ(e->panneau(k.panneau).montre, 0);
    Pousse(A::kViewPreset, 409);  // the browser closes
  }
  // The push button under a panel with that tag.
  void Pousse(A::Panneau p, int tag) { b->Pousse(BancNavigateur::Trouve<CKick>(b->Panneau(p), tag)); }
  // The browser on a library, in save mode or browse mode.
  void Navigateur(int genre, bool save) {
    e->OpenViewPreset(genre);
    b->fonctions.setParameterAutomated(399, save ? 1.f : 0.f);
    e->UpdateMenuField(-1);
  }

  essai::DossierTemp dossier;
  std::unique_ptr<BancNavigateur> b;
  SyntheVornEdit* e = nullptr;
  std::string autres;
};

TEST_F(EchecsEcriture, EveryWritePathTellsTheUserAndLeavesTheDiskAsItWas) {
  CSyntheVorn& c = b->coeur;
  CFonctionsCoeur& ie = b->fonctions;
  // Files beside which exports land: one already there must survive a failed export.
  const std::string banque = autres + "bank.ekvo", carte = autres + "map.eqrm";
  Ecrit(banque, "an earlier export");
  Ecrit(carte, "an earlier map");
  const std::string import = EcritImport();
  char cheminBanque[256], cheminImport[256], nom[] = "Renamed", bank[] = "Bank";
  std::snprintf(cheminBanque, sizeof cheminBanque, "%s", banque.c_str());
  std::snprintf(cheminImport, sizeof cheminImport, "%s", import.c_str());
  c.LecturePresetMaj(1, 1003);  // a user program: Save writes over its preset
  const int favori = c.RetourneIndexChampCourant(1, 10, 1003);

  const Cas cas[] = {
      {"save over the preset (browser, save mode)",
       [&] {
         Navigateur(1, true);
         Pousse(A::kViewPreset, 406);
       },
       A::kErreurFolder, "The preset could not be saved."},
      {"save as new (browser, save mode)",
       [&] {
         Navigateur(1, true);
         Pousse(A::kViewPreset, 407);
       },
       A::kErreurFolder, "The preset could not be saved."},
      {"pattern save as new", [&] { ie.NouveauPreset(24, 0); }, A::kErreurFolder,
       "The sequence could not be saved."},
      {"layer save", [&] { c.EcriturePreset(0, 41); }, A::kErreurFolder, "The layer could not be saved."},
      {"copy as a new preset (browse mode save as)", [&] { ie.DuplicatePreset(1, 1004); }, A::kErreurFolder,
       "The preset could not be saved."},
      {"tags of one preset", [&] { ie.ChangeNomChamp(1, bank, bank, bank, bank, bank, bank, nom, 0, 1004); },
       A::kErreurFolder, "The name or tags could not be changed."},
      {"rename a preset",
       [&] {
         char ancien[64] = {};
         std::snprintf(ancien, sizeof ancien, "%s", c.Bibliotheque(1)->RetourneNomChampPreset(9, 1005));
         ie.RenameChamp(1, 9, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, ancien, nom, 1005);
       },
       A::kErreurFolder, "The name or tags could not be changed."},
      {"rename a group", [&] { ie.ChangeAllNomGroupe(8, nom); }, A::kErreurFolder,
       "The name or tags could not be changed."},
      {"favourite",
       [&] {
         ie.ChangeNomChamp(1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                           favori == 1 ? 0 : 1, 1003);
       },
       A::kErreurFolder, "The favourite could not be saved."},
      {"delete one preset",
       [&] { ie.EffaceChamp(1, 9, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 1006); },
       A::kErreurFolder, "The selection could not be deleted."},
      {"delete a bank's presets",
       [&] {
         char leads[] = "Leads";
         ie.EffaceChamp(1, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, leads, -1);
       },
       A::kErreurFolder, "The selection could not be deleted."},
      {"export", [&] { c.ExportBanque(cheminBanque, bank); }, A::kErreurFolder,
       "The export file could not be written."},
      {"import", [&] { ie.ImportBanque(cheminImport); }, A::kPbImport,
       "Some items could not be written to the user folder."},
      {"MIDI map export", [&] { c.ExportMidiCC(carte.c_str()); }, A::kErreurFolder,
       "The MIDI map file could not be written."},
      // A MIDI map import that finds no map changes nothing, whatever the disk.
      {"MIDI map import of a folder", [&] { c.ImportMidiCC(autres.c_str()); }, A::kPbImport,
       "The MIDI map file could not be read: the MIDI map is unchanged."},
      {"MIDI map import of another file", [&] { c.ImportMidiCC(carte.c_str()); }, A::kPbImport,
       "The file is not a MIDI map file: the MIDI map is unchanged."},
      {"options", [&] { ie.setParameterAutomated(232, c.getParameter(232) > 0.5f ? 0.f : 1.f); },
       A::kErreurFolder, "The options could not be saved."},
      {"default settings", [&] { c.SetValeurDefaut(6, 0.25f); }, A::kErreurFolder,
       "The default settings could not be saved."},
  };
  const struct {
    const char* nom;
    OuvreurEcriture ouvreur;
  } pannes[] = {{"read-only folder", Refuse}, {"full disk", OuvrePlein}};

  for (const auto& panne : pannes) {
    for (const Cas& k : cas) {
      SCOPED_TRACE(std::string(panne.nom) + ": " + k.nom);
      // The disk or the folder is at fault: what to check.
      EssaieRefus(k, panne.ouvreur, "Check that the folder can be written and that the disk is not full.");
    }
  }
  // The library still says what the disk says.
  EXPECT_EQ(c.RetourneIndexChampCourant(1, 10, 1003), favori);
  EXPECT_STREQ(c.Bibliotheque(1)->RetourneNomChampPreset(0, 1004), "Motion");
}

// The toolbar's Save with a factory program loaded writes nothing (the
// factory bank is not overwritten) and says so in a panel of its own; with a
// user program it writes over it and shows nothing.
TEST_F(EchecsEcriture, SaveOfAFactoryProgramIsToldAndWritesNothing) {
  CSyntheVorn& c = b->coeur;
  CKick* save = BancNavigateur::Trouve<CKick>(b->frame, 396);
  ASSERT_NE(save, nullptr);
  c.LecturePresetMaj(1, 2);
  ASSERT_EQ(c.RetourneUsineCourant(1), 1);
  const auto avant = essai::Contenu(dossier.Racine());
  b->Pousse(save);
  EXPECT_EQ(e->panneau(A::kSauveUsine).montre, 1);
  EXPECT_STREQ(e->TexteMessagePanneau(A::kSauveUsine), "Factory presets are not overwritten.");
  EXPECT_EQ(e->IsFenetreOuverte(), 1);
  EXPECT_EQ(e->panneau(A::kErreurFolder).montre, 0);
  EXPECT_EQ(essai::Contenu(dossier.Racine()), avant);
  Pousse(A::kSauveUsine, 471);
  EXPECT_EQ(e->panneau(A::kSauveUsine).montre, 0);
  EXPECT_EQ(e->IsFenetreOuverte(), 0);
  EXPECT_EQ(e->voileMontre(), 0);

  c.LecturePresetMaj(1, 1003);
  const auto utilisateur = essai::Contenu(dossier.Racine());
  b->Pousse(save);
  EXPECT_EQ(e->panneau(A::kSauveUsine).montre, 0);
  EXPECT_EQ(e->IsFenetreOuverte(), 0);
  EXPECT_NE(essai::Contenu(dossier.Racine()), utilisateur);
}

// A Save as that fails keeps the name typed for it: the browser's name field
// shows it again, also when Save as is opened afresh, and the next Save as
// writes the new preset under it.
TEST_F(EchecsEcriture, AFailedSaveAsKeepsTheTypedName) {
  CSyntheVorn& c = b->coeur;
  c.LecturePresetMaj(1, 2);
  Navigateur(1, true);
  ASSERT_STREQ(e->champNomVue()->getText(), "Factory Tone 002");
  e->champNomVue()->setText("Ro Test");
  e->valueChanged(e->champNomVue());
  const auto avant = essai::Contenu(dossier.Racine());
  FixeOuvreurEcriture(Refuse);
  Pousse(A::kViewPreset, 407);
  FixeOuvreurEcriture(nullptr);
  ASSERT_EQ(e->panneau(A::kErreurFolder).montre, 1);
  EXPECT_STREQ(e->TexteMessagePanneau(A::kErreurFolder), "The preset could not be saved.");
  EXPECT_EQ(essai::Contenu(dossier.Racine()), avant);
  Pousse(A::kErreurFolder, 471);
  e->idle();
  EXPECT_STREQ(e->champNomVue()->getText(), "Ro Test");
  Pousse(A::kViewPreset, 409);  // closed, and Save as opened again
  Navigateur(1, true);
  EXPECT_STREQ(e->champNomVue()->getText(), "Ro Test");

  Pousse(A::kViewPreset, 407);
  EXPECT_EQ(e->panneau(A::kErreurFolder).montre, 0);
  EXPECT_EQ(c.RetourneUsineCourant(1), 0);
  int ecrits = 0;
  for (const auto& [chemin, texte] : essai::Contenu(dossier.Racine()))
    if (!avant.count(chemin) && texte.find("!NOM_PRESET#Ro Test#") != std::string::npos) ++ecrits;
  EXPECT_EQ(ecrits, 1);
  EXPECT_STREQ(e->champNomVue()->getText(), "Ro Test");
  // Another program loaded: its own name again.
  c.LecturePresetMaj(1, 3);
  e->UpdateMenuField(-1);
  EXPECT_STREQ(e->champNomVue()->getText(), "Factory Tone 003");
}

// A name typed for a Save as, and not saved yet, stays when another instance
// changes the user folder meanwhile (its save reaches this one's libraries,
// which read the folder again): the name field shows it and Save as writes
// the program under it. The other tags typed stay too; those not typed follow
// the disk.
TEST_F(EchecsEcriture, ANameTypedForSaveAsStaysWhenAnotherInstanceChangesTheFolder) {
  CSyntheVorn& c = b->coeur;
  c.LecturePresetMaj(1, 1003);
  Navigateur(1, true);
  const std::string avantNom = e->champNomVue()->getText();
  e->champNomVue()->setText("Twin");
  e->valueChanged(e->champNomVue());
  c.ChangeNomType(1, "Typed Type");

  // Another instance on the same folder: it saves a program of its own and
  // gives the current item's author a new text.
  CGuiVersEditeur sansEditeur;
  CSyntheVorn autre(0);
  autre.ChoisitDossiers((dossier.Racine() + "User/").c_str(), (dossier.Racine() + "Factory/").c_str());
  autre.SyntheVornInitConst(&sansEditeur, nullptr);
  autre.ChangeNomPreset(1, "Other");
  ASSERT_EQ(autre.NouveauPreset(1, 0), CGestionPreset::kSauveOk);
  char nouveau[] = "New Author";
  ASSERT_EQ(autre.ChangeNomChamp(1, nouveau, nouveau, nouveau, nouveau, nouveau, nouveau, nullptr, 0, 1003),
            0);
  const uint64_t autreDisque[3] = {0, 0, 0};
  ASSERT_TRUE(c.SuitBibliothequesDisque(autreDisque));
  e->idle();
  e->UpdateMenuField(-1);

  EXPECT_STREQ(e->champNomVue()->getText(), "Twin");
  EXPECT_STREQ(c.Bibliotheque(1)->RetourneNomChampCourant(kChampType), "Typed Type");
  EXPECT_STREQ(c.Bibliotheque(1)->RetourneNomChampCourant(kChampAuteur), "New Author");
  Pousse(A::kViewPreset, 407);
  EXPECT_EQ(e->panneau(A::kErreurFolder).montre, 0);
  const int numero = c.ProgrammeCourant().infoProgramme.numero;
  EXPECT_STREQ(c.Bibliotheque(1)->RetourneNomChampPreset(kChampNom, numero), "Twin");
  EXPECT_STREQ(c.Bibliotheque(1)->RetourneNomChampPreset(kChampType, numero), "Typed Type");
  EXPECT_STRNE(avantNom.c_str(), "Twin");
}

// The user folder's lock kept by another program past the wait (a stopped
// host, a musician's own flock) refuses a Save as, told as a folder error
// that says another instance is writing the library, and writes nothing;
// once the lock is free the same Save as is done.
TEST_F(EchecsEcriture, ASaveAsWhileAnotherKeepsTheFoldersLockIsToldAsAFolderError) {
  const test::CDelaiMax delai(60);  // a wait without end fails instead of holding up the run
  CSyntheVorn& c = b->coeur;
  c.LecturePresetMaj(1, 1003);
  Navigateur(1, true);
  e->champNomVue()->setText("Twin");
  e->valueChanged(e->champNomVue());
  const auto avant = essai::Contenu(dossier.Racine());
  const std::string utilisateur = dossier.Racine() + "User/";
  const int autre = open(utilisateur.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(autre, 0);
  ASSERT_EQ(flock(autre, LOCK_EX), 0);
  const auto debut = std::chrono::steady_clock::now();
  Pousse(A::kViewPreset, 407);
  const double attente = std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
  close(autre);
  EXPECT_LT(attente, CVerrouDossier::kAttenteMaxMs / 1000.0 + 1.0);
  ASSERT_EQ(e->panneau(A::kErreurFolder).montre, 1);
  EXPECT_STREQ(e->TexteMessagePanneau(A::kErreurFolder), "The preset could not be saved.");
  EXPECT_STREQ(e->TexteConseilPanneauDossier(),
               "Another instance is writing the library. Try again in a moment.");
  EXPECT_EQ(essai::Contenu(dossier.Racine()), avant);
  Pousse(A::kErreurFolder, 471);
  e->idle();
  EXPECT_STREQ(e->champNomVue()->getText(), "Twin");

  Pousse(A::kViewPreset, 407);
  EXPECT_EQ(e->panneau(A::kErreurFolder).montre, 0);
  EXPECT_STREQ(
      c.Bibliotheque(1)->RetourneNomChampPreset(kChampNom, c.ProgrammeCourant().infoProgramme.numero),
      "Twin");
}

// Every write the musician asks for while another program keeps the user
// folder's lock past the wait is refused and says so: what could not be
// written, and that another instance is writing the library (an import, in
// its own panel); nothing is written. Once the panel is closed, the next
// failure of the disk gives the disk's advice again.
TEST_F(EchecsEcriture, EveryWriteRefusedWhileAnotherKeepsTheLockSaysAnotherInstanceIsWriting) {
  const test::CDelaiMax delai(120);  // a wait without end fails instead of holding up the run
  CSyntheVorn& c = b->coeur;
  CFonctionsCoeur& ie = b->fonctions;
  const std::string import = EcritImport();
  char cheminBanque[256], cheminImport[256], nom[] = "Renamed", bank[] = "Bank";
  std::snprintf(cheminBanque, sizeof cheminBanque, "%s", (autres + "bank.ekvo").c_str());
  std::snprintf(cheminImport, sizeof cheminImport, "%s", import.c_str());
  c.LecturePresetMaj(1, 1003);
  const int favori = c.RetourneIndexChampCourant(1, 10, 1003);
  const Cas cas[] = {
      {"save as new (browser, save mode)",
       [&] {
         Navigateur(1, true);
         Pousse(A::kViewPreset, 407);
       },
       A::kErreurFolder, "The preset could not be saved."},
      {"favourite",
       [&] {
         ie.ChangeNomChamp(1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                           favori == 1 ? 0 : 1, 1003);
       },
       A::kErreurFolder, "The favourite could not be saved."},
      {"tags of one preset", [&] { ie.ChangeNomChamp(1, bank, bank, bank, bank, bank, bank, nom, 0, 1004); },
       A::kErreurFolder, "The name or tags could not be changed."},
      {"export", [&] { c.ExportBanque(cheminBanque, bank); }, A::kErreurFolder,
       "The export file could not be written."},
      {"import", [&] { ie.ImportBanque(cheminImport); }, A::kPbImport,
       "Another instance is writing the library: try the import again in a moment."},
  };
  const std::string utilisateur = dossier.Racine() + "User/";
  const int autre = open(utilisateur.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(autre, 0);
  ASSERT_EQ(flock(autre, LOCK_EX), 0);
  for (const Cas& k : cas) {
    SCOPED_TRACE(k.nom);
    EssaieRefus(k, nullptr, "Another instance is writing the library. Try again in a moment.");
  }
  close(autre);
  EXPECT_EQ(c.RetourneIndexChampCourant(1, 10, 1003), favori);
  // A failure of the disk now: the disk's advice again.
  FixeOuvreurEcriture(Refuse);
  ie.ChangeNomChamp(1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, favori == 1 ? 0 : 1,
                    1003);
  FixeOuvreurEcriture(nullptr);
  ASSERT_EQ(e->panneau(A::kErreurFolder).montre, 1);
  EXPECT_STREQ(e->TexteMessagePanneau(A::kErreurFolder), "The favourite could not be saved.");
  EXPECT_STREQ(e->TexteConseilPanneauDossier(),
               "Check that the folder can be written and that the disk is not full.");
}

// A user folder that cannot be opened (mode 0333: writable, not readable;
// met as the user nobody) gives no lock: a Save as is refused as when
// another keeps the lock, and the folder-error panel names the folder, not
// a save that failed of itself; nothing is written.
TEST_F(EchecsEcriture, ASaveAsOnAUserFolderThatCannotBeOpenedNamesTheFolder) {
  CSyntheVorn& c = b->coeur;
  c.LecturePresetMaj(1, 1003);
  Navigateur(1, true);
  e->champNomVue()->setText("Twin");
  e->valueChanged(e->champNomVue());
  const auto avant = essai::Contenu(dossier.Racine());
  const std::string utilisateur = dossier.Racine() + "User/";
  ASSERT_EQ(chmod(dossier.Racine().c_str(), 0755), 0);
  ASSERT_EQ(chmod(utilisateur.c_str(), 0333), 0);
  const int r = test::DansUnEnfant(20.0, [&] {
    if (!test::DevientPersonne()) return 1;
    Pousse(A::kViewPreset, 407);
    if (e->panneau(A::kErreurFolder).montre != 1) return 2;
    if (std::string(e->TexteConseilPanneauDossier()) !=
        "Check that the folder can be written and that the disk is not full.")
      return 4;
    return std::string(e->TexteMessagePanneau(A::kErreurFolder)) ==
                   "The user folder cannot be opened: nothing was written."
               ? 0
               : 3;
  });
  chmod(utilisateur.c_str(), 0755);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(essai::Contenu(dossier.Racine()), avant);
}

// A failure with no editor open waits for the next editor's idle pass; the
// write test's notice names its cause, closes, and stays closed.
TEST_F(EchecsEcriture, FailuresWaitForAnEditorAndTheStartNoticeStaysClosed) {
  e->OuvrirErreurFolder();
  EXPECT_EQ(e->panneau(A::kErreurFolder).montre, 1);
  EXPECT_STREQ(e->TexteMessagePanneau(A::kErreurFolder),
               "The user folder cannot be written: nothing can be saved.");
  Pousse(A::kErreurFolder, 471);
  e->OuvrirErreurFolder();
  EXPECT_EQ(e->panneau(A::kErreurFolder).montre, 0);

  b->gui.edit = nullptr;  // no editor to tell
  FixeOuvreurEcriture(Refuse);
  b->coeur.NouveauPreset(1, 0);
  FixeOuvreurEcriture(nullptr);
  EXPECT_EQ(e->panneau(A::kErreurFolder).montre, 0);
  EXPECT_EQ(b->coeur.EchecEcritureEnAttente(), kEchecSauvePreset);
  b->gui.edit = e;
  e->idle();
  EXPECT_EQ(e->panneau(A::kErreurFolder).montre, 1);
  EXPECT_STREQ(e->TexteMessagePanneau(A::kErreurFolder), "The preset could not be saved.");
  EXPECT_EQ(b->coeur.EchecEcritureEnAttente(), kEchecAucun);
}

TEST_F(EchecsEcriture, ClosingAnotherFailureLeavesTheStartNoticeToCome) {
  ASSERT_EQ(e->OuvrirEchecEcriture(kEchecSauvePreset), 1);
  Pousse(A::kErreurFolder, 471);
  EXPECT_EQ(e->panneau(A::kErreurFolder).montre, 0);
  e->OuvrirErreurFolder();
  EXPECT_EQ(e->panneau(A::kErreurFolder).montre, 1);
  EXPECT_STREQ(e->TexteMessagePanneau(A::kErreurFolder),
               "The user folder cannot be written: nothing can be saved.");
  Pousse(A::kErreurFolder, 471);
  e->OuvrirErreurFolder();
  EXPECT_EQ(e->panneau(A::kErreurFolder).montre, 0);
}

}  // namespace
}  // namespace tolv
