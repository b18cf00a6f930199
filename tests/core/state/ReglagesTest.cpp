// Settings files and folders: a fresh user folder, the "options" file written
// and read record by record, "InitSettings" into the default table, the write
// test, and folders that cannot be used.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "host/signal/SignalKit.h"
#include "presets/EchecsEcriture.h"
#include "presets/EcritureSure.h"
#include "presets/OuvertureFichier.h"
#include "presets/VerrouDossier.h"
#include "tests/core/CoeurDemarreFixture.h"

namespace tolv::essai {
namespace {

bool Existe(const std::string& chemin) {
  struct stat s {};
  return stat(chemin.c_str(), &s) == 0;
}

TEST(Reglages, FreshUserFolderGetsItsFoldersTheWriteTestAndTheDefaults) {
  DossierTemp d;
  auto c = CoeurDemarre(d.Utilisateur(), d.Usine(), false);
  EXPECT_TRUE(Existe(d.Utilisateur() + "Sequencer"));
  EXPECT_TRUE(Existe(d.Utilisateur() + "Layer"));
  EXPECT_EQ(kit::LireFichier(d.Utilisateur() + "testFolder"),
            "!VERSION_PRESET#1.020000e+00#\n!VERSION_PRESET#1.020000e+00#\n");
  EXPECT_EQ(c->ErreurDossier(), 0);
  EXPECT_FALSE(Existe(d.Utilisateur() + "options"));
  EXPECT_FALSE(Existe(d.Utilisateur() + "InitSettings"));
  EXPECT_STREQ(c->GetPtInstall(), d.Usine().c_str());
  EXPECT_EQ(std::string(c->GetPathManuel()), d.Racine() + "Varnolt_user_manual.pdf");
  // The options before any file: the data model's defaults.
  const ZoneChunk_2_0& z = c->Zone();
  const float attendu[] = {0, 1, 1, 1, 0, 1, 1, 0, 0, 0, 2, 0};
  const float lu[] = {
      z.sustainPedalOption,      z.popUpActive,     z.popUpSwitchActive,       z.nomPopUpActive,
      z.disableDownsizeAtLaunch, z.guiFollowPreset, z.outputLevelFollowPreset, z.freqAsBpm,
      z.expressionAsAfter,       z.incrWheel,       z.choixTailleGui,          z.rafraichissementVumetre};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(lu[i], attendu[i]) << i;
}

TEST(Reglages, OptionsFileIsWrittenAsTheTableSaysAndReadsBack) {
  DossierTemp d;
  auto c = CoeurDemarre(d.Utilisateur(), "", false);
  ZoneChunk_2_0& z = c->Zone();
  z.sustainPedalOption = 1.0f;
  z.popUpActive = 0.0f;
  z.popUpSwitchActive = 0.0f;
  z.nomPopUpActive = 0.0f;
  z.disableDownsizeAtLaunch = 1.0f;
  z.guiFollowPreset = 0.0f;
  z.outputLevelFollowPreset = 0.0f;
  z.freqAsBpm = 1.0f;
  z.expressionAsAfter = 0.75f;
  z.incrWheel = 1.0f;
  z.choixTailleGui = 4.0f;
  z.rafraichissementVumetre = 0.5f;
  ASSERT_EQ(c->EcritureOptions(), 1);
  EXPECT_EQ(kit::LireFichier(d.Utilisateur() + "options"),
            "!SUSTAIN_PEDAL#1#\n!POP_UP_ACTIVE#0#\n!POP_UP_SWITCH_ACTIVE#0#\n!NOM_POP_UP_ACTIVE#0#\n"
            "!DISABLE_DOWNSIZEATLAUNCH#1#\n!GUI_FOLLOW_PRESET#0#\n!OUTPUT_LEVEL_FOLLOW_PRESET#0#\n"
            "!FREQ_AS_BPM#1#\n!EXPRESSION_AS_AFTER#7.500000e-01#\n!INCR_WHEEL#1.000000e+00#\n"
            "!CHOIX_TAILLE_GUI#4#\n!RAFRAICHISSEMENT_VUMETRE#5.000000e-01#\n!SAVE_IN_PROJECT#0#\n");

  auto autre = CoeurDemarre(d.Utilisateur(), "", false);
  const ZoneChunk_2_0& y = autre->Zone();
  EXPECT_EQ(y.sustainPedalOption, 1.0f);
  EXPECT_EQ(y.popUpActive, 0.0f);
  EXPECT_EQ(y.disableDownsizeAtLaunch, 1.0f);
  EXPECT_EQ(y.freqAsBpm, 1.0f);
  EXPECT_EQ(y.incrWheel, 1.0f);
  EXPECT_EQ(y.choixTailleGui, 4.0f);
  EXPECT_EQ(y.rafraichissementVumetre, 0.5f);
  EXPECT_EQ(autre->TailleGui(), 4);
  // The factory reset of the start-up sets EXPRESSION_AS_AFTER back to 0.
  EXPECT_EQ(y.expressionAsAfter, 0.0f);
}

// Each size of the option menu, picked in the editor (parameter 225), is
// written to the options file and is the size of the next instance's editor.
TEST(Reglages, EveryGuiSizeRoundTripsThroughTheOptionsFile) {
  for (int taille = 0; taille < CSyntheVorn::kNbrTaillesGui; ++taille) {
    SCOPED_TRACE(taille);
    DossierTemp d;
    auto c = CoeurDemarre(d.Utilisateur(), "", false);
    c->SetProgramEnCours(0);
    c->SetOrigineGUI(1);
    c->setParameter(225, static_cast<float>(taille));
    EXPECT_EQ(c->TailleGui(), taille);
    EXPECT_NE(kit::LireFichier(d.Utilisateur() + "options")
                  .find("!CHOIX_TAILLE_GUI#" + std::to_string(taille) + "#\n"),
              std::string::npos);
    auto suivant = CoeurDemarre(d.Utilisateur(), "", false);
    EXPECT_EQ(suivant->TailleGui(), taille);
    EXPECT_EQ(suivant->Zone().choixTailleGui, static_cast<float>(taille));
    EXPECT_EQ(suivant->getParameter(225), static_cast<float>(taille));
  }
}

TEST(Reglages, OptionsReaderTakesKeysInAnyOrderAndNothingElse) {
  struct Cas {
    const char* texte;
    float freqAsBpm, incrWheel, choixTaille;
  };
  const Cas cas[] = {
      {"!INCR_WHEEL#5.0e-02#\n!JUNK#9#\n!FREQ_AS_BPM#1#\n", 1.0f, 0.05f, 2.0f},
      {"!freq_as_bpm#1#\n!FREQ_AS_BPM #1#\n!CHOIX_TAILLE_GUI#1#\n", 0.0f, 0.0f, 1.0f},  // 84 % is kept
      {"!CHOIX_TAILLE_GUI#3#!INCR_WHEEL#", 0.0f, 0.0f, 3.0f},
      {"!CHOIX_TAILLE_GUI#5#\n", 0.0f, 0.0f, 2.0f},  // no such size: the default stays
      {"!CHOIX_TAILLE_GUI#-1#\n", 0.0f, 0.0f, 2.0f},
      {"garbage#!FREQ_AS_BPM#1#", 1.0f, 0.0f, 2.0f},
  };
  for (const Cas& k : cas) {
    DossierTemp d;
    std::filesystem::create_directories(d.Utilisateur());
    std::ofstream(d.Utilisateur() + "options") << k.texte;
    auto c = CoeurDemarre(d.Utilisateur(), "", false);
    EXPECT_EQ(c->Zone().freqAsBpm, k.freqAsBpm) << k.texte;
    EXPECT_EQ(c->Zone().incrWheel, k.incrWheel) << k.texte;
    EXPECT_EQ(c->Zone().choixTailleGui, k.choixTaille) << k.texte;
  }
}

TEST(Reglages, DefaultSettingsFileRoundTripsAndSetsProgramA) {
  DossierTemp d;
  auto c = CoeurDemarre(d.Utilisateur(), "", false);
  ParamProgramme_2_0& defaut = c->TableDefaut();
  defaut.layers[2].valeurs[10] = 0.25f;
  EcritFlottant(defaut, 1750, 0.75f);
  c->SetValeurDefaut(0, 0.5f);  // any default change writes the file
  const std::string texte = kit::LireFichier(d.Utilisateur() + "InitSettings");
  EXPECT_EQ(texte.rfind("!VERSION_PRESET#1.020000e+00#\n!VERSION_PRESET#1.020000e+00#\n", 0), 0u);

  auto autre = CoeurDemarre(d.Utilisateur(), "", false);
  const ParamProgramme_2_0& relu = autre->TableDefaut();
  EXPECT_EQ(relu.layers[2].valeurs[10], 0.25f);
  EXPECT_EQ(LitFlottant(relu, 1750), 0.75f);
  // Program A takes the defaults and is marked modified; then the start-up
  // loads item 0, which this library lacks: both programs are the default
  // program, the modified mark cleared by that load.
  EXPECT_EQ(autre->Zone().programmes[0].layers[2].valeurs[10], 0.25f);
  EXPECT_EQ(autre->Zone().programmes[1].layers[2].valeurs[10], 0.25f);
  EXPECT_EQ(autre->Zone().programmes[0].modifie, 0);
}

// The reader takes any finite number: a default that a host parameter reads
// is brought into that parameter's range, so that a reset to the defaults
// sends the host only values it can take; a default no host parameter reads
// keeps the value the file gives.
TEST(Reglages, DefaultsTheHostReadsComeInTheirRange) {
  DossierTemp d;
  CoeurDemarre(d.Utilisateur(), "", false);  // makes the user folder
  {
    std::ofstream f(d.Utilisateur() + "InitSettings", std::ios::binary);
    f << "!VERSION_PRESET#1.020000e+00#\n!COARSE_TUNE_OSCILLATEUR1#0#5.0#\n"
         "!COARSE_TUNE_OSCILLATEUR1#1#1.5e7#\n!MIDI_CHANNEL#1#40#\n!NBR_UNISSON#0#-3#\n"
         "!SEQUENCER_VOICE_SELECT1#0#5#\n!VOLUME_LAYER#2#3.5#\n!SOURCE3_MODULATION#0#500#\n";
  }
  auto c = CoeurDemarre(d.Utilisateur(), "", false);
  const ParamProgramme_2_0& t = c->TableDefaut();
  struct Cas {
    const char* nom;
    float lu, attendu;
  } const cas[] = {
      {"coarse tune, layer A", t.layers[0].valeurs[1], 1.0f},
      {"coarse tune, layer B", t.layers[1].valeurs[1], 1.0f},
      {"UPPER MIDI channel", LitClavier(t.claviers[1], 0), 16.0f},
      {"LOWER unison", LitClavier(t.claviers[0], 4), 0.0f},
      {"track 1 group", LitFlottant(t, 1763), 1.0f},
      {"layer C volume (no host parameter)", t.layers[2].valeurs[65], 3.5f},
      {"slot 3 source (no host parameter)", t.layers[0].valeurs[155], 500.0f},
  };
  for (const Cas& k : cas) EXPECT_EQ(k.lu, k.attendu) << k.nom;
  EXPECT_EQ(c->GetValeurDefaut(0), 1.0f);

  // Every default at 5 in the file: every host parameter's default is in its
  // range, whichever layer is being edited.
  ParamProgramme_2_0& cinq = c->TableDefaut();
  for (Layer_1_0& l : cinq.layers)
    for (int j = 0; j <= 167; ++j) l.valeurs[j] = 5.0f;
  for (Clavier_2_0& k : cinq.claviers)
    for (int j : {0, 1, 2, 3, 4, 37, 41, 45, 46, 47, 56, 57}) EcritClavier(k, j, 5.0f);
  for (int f = 1709; f < 3403; ++f) EcritFlottant(cinq, f, 5.0f);
  c->SetValeurDefaut(0, 5.0f);  // writes the file
  auto relu = CoeurDemarre(d.Utilisateur(), "", false);
  std::string hors;
  for (int k = 0; k < kNbrLayers; ++k) {
    relu->MemorisationParametre(257, k / 7.0f);
    for (int i = 0; i < kNbrParametresVst; ++i) {
      const float v = relu->GetValeurDefaut(i);
      const stPlageHote plage = PlageHote(i);
      if (!(v >= plage.bas && v <= plage.haut) && hors.size() < 200)
        hors += " " + std::to_string(i) + ":" + std::to_string(v);
    }
  }
  EXPECT_EQ(hors, "") << "index:default out of the host's range";
  EXPECT_EQ(relu->TableDefaut().layers[3].valeurs[65], 5.0f);  // no host parameter reads it
}

// What is at one name, as lstat sees it, with a regular file's size.
std::string Entree(const std::string& chemin) {
  namespace fs = std::filesystem;
  const fs::file_status s = fs::symlink_status(chemin);
  if (fs::is_symlink(s)) return "link " + fs::read_symlink(chemin).string();
  if (fs::is_regular_file(s)) return "file " + std::to_string(fs::file_size(chemin));
  return std::to_string(static_cast<int>(s.type()));
}

// "options" and "InitSettings" that are there but cannot be read are the
// musician's: a setting changed then is not written over them, holds in
// memory, and is told once as not saved. One that is a link to a regular file
// stays a link when written.
TEST(Reglages, ASettingsFileThatCannotBeReadIsNeverWrittenOverAndALinkStaysALink) {
  namespace fs = std::filesystem;
  struct Fichier {
    const char* nom;
    uintmax_t borne;
    int echec;
    void (*change)(CSyntheVorn&);
    bool (*tient)(CSyntheVorn&);  // the change holds in memory
  };
  const Fichier fichiers[] = {
      {"options", uintmax_t{1} << 20, kEchecOptions,
       [](CSyntheVorn& c) {
         c.Zone().freqAsBpm = 1.0f;
         c.EcritureOptions();
       },
       [](CSyntheVorn& c) { return c.Zone().freqAsBpm == 1.0f; }},
      {"InitSettings", uintmax_t{16} << 20, kEchecReglagesDefaut,
       [](CSyntheVorn& c) { c.SetValeurDefaut(0, 0.5f); },
       [](CSyntheVorn& c) { return c.GetValeurDefaut(0) == 0.5f; }},
  };
  using Pose = void (*)(const std::string& chemin, uintmax_t borne);
  const std::pair<const char*, Pose> genres[] = {
      {"FIFO", [](const std::string& c, uintmax_t) { mkfifo(c.c_str(), 0644); }},
      {"link to /dev/zero", [](const std::string& c, uintmax_t) { fs::create_symlink("/dev/zero", c); }},
      {"folder", [](const std::string& c, uintmax_t) { fs::create_directory(c); }},
      {"dangling link", [](const std::string& c, uintmax_t) { fs::create_symlink("gone", c); }},
      {"link loop", [](const std::string& c, uintmax_t) { fs::create_symlink(c, c); }},
      {"over its bound",
       [](const std::string& c, uintmax_t borne) {
         std::ofstream(c) << "!VERSION_PRESET#1.02#\n";
         fs::resize_file(c, borne + 1);
       }},
  };
  for (const Fichier& f : fichiers) {
    for (const auto& [genre, pose] : genres) {
      SCOPED_TRACE(std::string(f.nom) + ", " + genre);
      DossierTemp d;
      fs::create_directories(d.Utilisateur());
      const std::string chemin = d.Utilisateur() + f.nom;
      pose(chemin, f.borne);
      const std::string avant = Entree(chemin);
      auto c = CoeurDemarre(d.Utilisateur(), "", false);
      EXPECT_EQ(c->PrendEchecEcriture(), kEchecAucun);
      f.change(*c);
      EXPECT_EQ(c->PrendEchecEcriture(), f.echec);  // told
      f.change(*c);
      EXPECT_EQ(c->PrendEchecEcriture(), kEchecAucun);  // once
      EXPECT_TRUE(f.tient(*c));
      c.reset();
      EXPECT_EQ(Entree(chemin), avant);
      EXPECT_FALSE(Existe(chemin + ".tmp"));
    }
    // A link to a regular file in another folder: written through.
    SCOPED_TRACE(f.nom);
    DossierTemp d;
    fs::create_directories(d.Utilisateur());
    fs::create_directories(d.Racine() + "synced");
    const std::string cible = d.Racine() + "synced/" + f.nom;
    const std::string chemin = d.Utilisateur() + f.nom;
    std::ofstream(cible) << "";
    fs::create_symlink(cible, chemin);
    auto c = CoeurDemarre(d.Utilisateur(), "", false);
    f.change(*c);
    EXPECT_EQ(c->PrendEchecEcriture(), kEchecAucun);
    EXPECT_EQ(Entree(chemin), "link " + cible);
    EXPECT_GT(fs::file_size(cible), 0u);
  }
}

// The folder another instance locks while a test's settings file is written.
std::string dossierAutreInstance;

// Makes a temporary file as a write does, then lets another instance take
// the user folder's lock, as a save or a scan of the library may do at any
// moment: its holder removes every temporary file there that no living
// writer owns.
FILE* OuvrePuisUnAutreVerrouille(const char* chemin) {
  FILE* f = OuvreEcritureNeuve(chemin);
  { const CVerrouDossier verrou(dossierAutreInstance.c_str()); }
  return f;
}

// "options" and "InitSettings" are written by any instance without the user
// folder's lock, under a temporary name of the writer's own: another instance
// that takes the lock in the middle of the write leaves that file alone, and
// the setting is saved.
TEST(Reglages, AnotherInstanceTakingTheFoldersLockMidWriteLeavesTheSettingsWrite) {
  struct Cas {
    const char* nom;
    void (*change)(CSyntheVorn&);
    bool (*tient)(CSyntheVorn&);  // read back by a new instance
  } const cas[] = {
      {"options",
       [](CSyntheVorn& c) {
         c.Zone().freqAsBpm = 1.0f;
         EXPECT_EQ(c.EcritureOptions(), 1);
       },
       [](CSyntheVorn& c) { return c.Zone().freqAsBpm == 1.0f; }},
      {"InitSettings", [](CSyntheVorn& c) { c.SetValeurDefaut(0, 0.5f); },
       [](CSyntheVorn& c) { return c.GetValeurDefaut(0) == 0.5f; }},
  };
  for (const Cas& k : cas) {
    SCOPED_TRACE(k.nom);
    DossierTemp d;
    auto c = CoeurDemarre(d.Utilisateur(), "", false);
    dossierAutreInstance = d.Utilisateur();
    FixeOuvreurEcriture(OuvrePuisUnAutreVerrouille);
    k.change(*c);
    FixeOuvreurEcriture(nullptr);
    EXPECT_EQ(c->PrendEchecEcriture(), kEchecAucun);
    auto relu = CoeurDemarre(d.Utilisateur(), "", false);
    EXPECT_TRUE(k.tient(*relu));
  }
}

TEST(Reglages, UnusableFoldersSetTheErrorFlagAndSkipTheFiles) {
  // No home folder at all.
  auto sans = CoeurDemarre("", "", false);
  EXPECT_EQ(sans->ErreurDossier(), 1);
  EXPECT_EQ(sans->EcritureOptions(), 0);
  EXPECT_EQ(sans->LectureFichierDefaut(), 0);
  EXPECT_EQ(sans->EcritureFichierMIDI(nullptr), 0);

  // A user folder past 200 characters: no write test, no default settings.
  DossierTemp d;
  std::string long_ = d.Racine();
  while (long_.size() < 205) long_ += "dossier-long/";
  auto c = CoeurDemarre(long_, "", false);
  EXPECT_FALSE(Existe(long_ + "testFolder"));
  EXPECT_EQ(c->ErreurDossier(), 0);
  EXPECT_EQ(c->LectureFichierDefaut(), 0);
  EXPECT_EQ(c->EcritureOptions(), 1);  // the options file has no such limit

  // A folder too long for the path fields is refused, not cut.
  const std::string immense(5000, 'x');
  auto i = CoeurDemarre("/" + immense, "", false);
  EXPECT_EQ(i->ErreurDossier(), 1);
  EXPECT_STREQ(i->DossierUtilisateur(), "");

  // A user folder where a file stands: the write test fails.
  DossierTemp f;
  std::ofstream(f.Racine() + "fichier") << "x";
  auto b = CoeurDemarre(f.Racine() + "fichier/User/", "", false);
  EXPECT_EQ(b->ErreurDossier(), 1);
  EXPECT_EQ(b->EcritureOptions(), 0);
}

}  // namespace
}  // namespace tolv::essai
