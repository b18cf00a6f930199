// Settings files and folders: a fresh user folder, the "options" file written
// and read record by record, "InitSettings" into the default table, the write
// test, and folders that cannot be used.
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "host/signal/SignalKit.h"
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
