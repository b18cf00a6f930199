// The GUI dispatch and the editor's idle, seen through a recording editor:
// which widgets show what, which display operations follow, in which order.
#include <gtest/gtest.h>

#include "core/parameters/FormatC.h"
#include "tests/core/CoeurEditeurFixture.h"

namespace tolv::essai {
namespace {

using Dispatch = CoeurEditeurFixture;

TEST_F(Dispatch, ParametersShowTheStoredValueAndOtherTagsTheGivenOne) {
  Hote(10, 0.6f);
  gui.Vide();
  coeur->MajGUIParametre(10, 0.3f);
  EXPECT_FLOAT_EQ(gui.montre.at(10), coeur->getParameter(10));
  EXPECT_NE(gui.montre.at(10), 0.3f);
  coeur->MajGUIParametre(300, 0.3f);
  EXPECT_FLOAT_EQ(gui.montre.at(300), 0.3f);
  coeur->MajGUIParametre(44, 0.8f);  // the joystick moves the XY pad
  EXPECT_FLOAT_EQ(gui.montre.at(497), 0.8f);

  // Without a GUI side nothing is shown and nothing breaks.
  auto seul = CoeurDemarre(dossier.Utilisateur() + "b/", dossier.Usine(), false);
  seul->MajGUIParametre(10, 0.3f);
  seul->IdleFunction();
}

TEST_F(Dispatch, TheModifiedMarkIsShownOnceOnTheNameWidget) {
  P().modifie = 1;
  coeur->MajGUIParametre(300, 0.25f);
  EXPECT_EQ(gui.nbrMontre[453], 1);
  EXPECT_FLOAT_EQ(gui.montre.at(453), 0.25f);
  coeur->MajGUIParametre(300, 0.25f);
  EXPECT_EQ(gui.nbrMontre[453], 1);
  P().sequenceurModifie = 1;
  coeur->MajGUIParametre(300, 0.5f);
  EXPECT_EQ(gui.nbrMontre[451], 1);
  EXPECT_EQ(gui.Compte("CheckMenuSequencer"), 1);
}

TEST_F(Dispatch, SequencerZoomSetsOctaveSpanAndVariant) {
  struct Cas {
    float zoom;
    const char* etendue;
    const char* variante;
  } const cas[] = {
      {0.5f, "SelectZoomOctave(2,", "ChangementTypeComposant(173,2)"},
      {0.9f, "SelectZoomOctave(4,", "ChangementTypeComposant(173,0)"},
      {0.1f, "SelectZoomOctave(1,", "ChangementTypeComposant(173,1)"},
  };
  for (const Cas& k : cas) {
    SCOPED_TRACE(k.zoom);
    EcritFlottant(P(), 3317, k.zoom);
    EcritFlottant(P(), 1780, 0.0f);  // pitch view
    gui.Vide();
    coeur->MajGUIParametre(168, 0.0f);
    ASSERT_EQ(gui.Lignes("SelectZoomOctave").size(), 1u);
    EXPECT_EQ(gui.Lignes("SelectZoomOctave")[0].rfind(k.etendue, 0), 0u);
    EXPECT_TRUE(gui.Contient(k.variante));
    // Ten curves in their order, then five trigger rows, with the mirrored step count.
    const auto courbes = gui.Lignes("MiseAJourCourbeSequencer");
    ASSERT_EQ(courbes.size(), 10u);
    EXPECT_EQ(courbes[4], "MiseAJourCourbeSequencer(8," + std::to_string(coeur->NbrClockAffiche()) + ")");
    EXPECT_EQ(courbes[5].rfind("MiseAJourCourbeSequencer(1,", 0), 0u);
    EXPECT_EQ(gui.Compte("MiseAJourTriggSequencer"), 5);
  }
}

TEST_F(Dispatch, SequencerEditSelectorsToggleAndStayExclusive) {
  coeur->MajGUIParametre(521, 1.0f);
  EXPECT_EQ(coeur->SelectionEditionSequenceur(), 1);
  EXPECT_EQ(coeur->DeclenchementPiste(0), 1);
  EXPECT_FLOAT_EQ(gui.montre.at(521), 1.0f);
  coeur->MajGUIParametre(523, 1.0f);  // another one takes over
  EXPECT_EQ(coeur->SelectionEditionSequenceur(), 3);
  EXPECT_FLOAT_EQ(gui.montre.at(521), 0.0f);
  EXPECT_EQ(coeur->DeclenchementPiste(2), 1);
  EXPECT_EQ(coeur->DeclenchementPiste(0), 0);
  // The voice-group buttons' refresh keeps the edited track.
  gui.Vide();
  coeur->MajGUIParametre(102, 0.0f);
  EXPECT_TRUE(gui.Contient("SelectEditSequencer(2)"));
  EXPECT_FLOAT_EQ(gui.montre.at(523), 1.0f);
  coeur->MajGUIParametre(523, 1.0f);
  coeur->MajGUIParametre(521, 1.0f);
  gui.Vide();
  coeur->MajGUIParametre(521, 1.0f);  // twice: none selected
  EXPECT_EQ(coeur->SelectionEditionSequenceur(), 0);
  for (int t = 521; t <= 528; ++t) EXPECT_FLOAT_EQ(gui.montre.at(t), 0.0f) << t;
  EXPECT_TRUE(gui.Contient("SelectEditSequencer(-1)"));
}

TEST_F(Dispatch, PagesAndTabsFollowTheirParameters) {
  coeur->MajGUIParametre(399, 1.0f);
  EXPECT_FLOAT_EQ(gui.montre.at(399), 1.0f);
  EXPECT_FLOAT_EQ(gui.montre.at(400), 0.0f);
  EXPECT_TRUE(gui.Contient("UpdateMenuField(-1)"));

  coeur->MajGUIParametre(218, 0.5f);
  EXPECT_TRUE(gui.Contient("MiseAJourEffects(0.5)")) << ::testing::PrintToString(gui.journal);
  gui.Vide();
  gui.fenetreOuverte = 1;  // an open modal panel is not replaced
  coeur->MajGUIParametre(218, 0.25f);
  coeur->MajGUIParametre(167, 0.25f);
  EXPECT_EQ(gui.Compte("MiseAJourEffects"), 0);
  EXPECT_EQ(gui.Compte("MiseAJourKeyb"), 0);
  EXPECT_EQ(gui.montre.count(218), 0u);
}

// Every refresh of the layer block (a layer pasted or picked, the layer
// selection, the edited layer, the keyboard switch) shows the PWM strips as
// the shown layer's PULSE waves say, as a click on PULSE does.
TEST_F(Dispatch, EveryLayerRefreshShowsThePwmStripsAsPulseSays) {
  const int pulse1 = PlaceDe(56).position, pulse2 = PlaceDe(66).position;
  struct stRafraichissement {
    const char* nom;
    int index;  // -1: MajGUILayerCourant
  };
  const stRafraichissement rafraichissements[] = {
      {"layer paste", kIndexCopieLayer},
      {"layer selection", 539},
      {"all layers", 548},
      {"edited layer", 257},
      {"lower/upper", 149},
      {"edited layer push", -1},
  };
  for (const stRafraichissement& r : rafraichissements) {
    for (const bool on1 : {true, false}) {
      SCOPED_TRACE(std::string(r.nom) + (on1 ? ", PULSE 1 on" : ", PULSE 1 off"));
      Layer_1_0& l = P().layers[coeur->LayerCourant()];
      l.valeurs[pulse1] = on1 ? 0.75f : 0.25f;
      l.valeurs[pulse2] = on1 ? 0.25f : 0.75f;
      gui.Vide();
      if (r.index < 0)
        coeur->MajGUILayerCourant();
      else
        coeur->MajGUIParametre(r.index, coeur->getParameter(r.index));
      const auto pwm1 = gui.Lignes("MiseAjourModePWM(0,");
      const auto pwm2 = gui.Lignes("MiseAjourModePWM(1,");
      ASSERT_FALSE(pwm1.empty());
      ASSERT_FALSE(pwm2.empty());
      EXPECT_EQ(pwm1.back(), on1 ? "MiseAjourModePWM(0,1)" : "MiseAjourModePWM(0,0)");
      EXPECT_EQ(pwm2.back(), on1 ? "MiseAjourModePWM(1,0)" : "MiseAjourModePWM(1,1)");
    }
  }
}

TEST_F(Dispatch, AbButtonsShowTheCurrentProgram) {
  coeur->Zone().selecteurAB = 1.0f;
  coeur->MajGUIParametre(223, 1.0f);
  EXPECT_TRUE(gui.Contient("ChangementTypeComposant(395,1)"));
  EXPECT_FLOAT_EQ(gui.montre.at(480), 0.0f);
  EXPECT_FLOAT_EQ(gui.montre.at(481), 1.0f);
}

TEST_F(Dispatch, ReprogrammationPushesTheProgramParametersOnly) {
  coeur->ReprogrammationGUI();
  for (int i : {0, 31, 32, 51, 52, 100, 101, 127, 128, 133, 159, 160, 221})
    EXPECT_EQ(gui.montre.count(i), 1u) << i;
  for (int i : {222, 300, 593}) EXPECT_EQ(gui.montre.count(i), 0u) << i;
}

// Every full push (an editor opened or rebuilt at another size) shows the
// copy button's look and the A/B switches of the current program.
TEST_F(Dispatch, ReprogrammationShowsTheCopyButtonOfTheCurrentProgram) {
  for (const float ab : {1.0f, 0.0f}) {
    SCOPED_TRACE(ab);
    coeur->Zone().selecteurAB = ab;
    gui.Vide();
    coeur->ReprogrammationGUI();
    EXPECT_EQ(gui.Lignes("ChangementTypeComposant(395,"),
              std::vector<std::string>{ab > 0.5f ? "ChangementTypeComposant(395,1)"
                                                 : "ChangementTypeComposant(395,0)"});
    EXPECT_FLOAT_EQ(gui.montre.at(480), ab > 0.5f ? 0.0f : 1.0f);
    EXPECT_FLOAT_EQ(gui.montre.at(481), ab > 0.5f ? 1.0f : 0.0f);
  }
}

TEST_F(Dispatch, GetTypeComposantGraphiqueMarksOnlyAFactorySaveButton) {
  EXPECT_EQ(coeur->GetTypeComposantGraphique(396), 0);
  P().infoProgramme.usine = 1;
  EXPECT_EQ(coeur->GetTypeComposantGraphique(396), 1);
  EXPECT_EQ(coeur->GetTypeComposantGraphique(395), 0);
}

TEST_F(Dispatch, TheSelectedTracksCurvesAndTheLearnDisplayFollowTheirCommands) {
  coeur->SetSequenceurEcriture(1);
  Edite(103, 0.9f);  // track 2 selected for recording
  struct Cas {
    float vue;
    const char* courbe;
  } const cas[] = {{0.0f, "MiseAJourCourbeSequencer(2,"}, {1.0f, "MiseAJourCourbeSequencer(3,"}};
  for (const Cas& k : cas) {
    EcritFlottant(P(), 1780, k.vue);  // pitch or velocity view
    gui.Vide();
    Edite(518, 1.0f);
    const auto courbes = gui.Lignes("MiseAJourCourbeSequencer");
    ASSERT_FALSE(courbes.empty()) << k.vue;
    EXPECT_EQ(courbes[0].rfind(k.courbe, 0), 0u) << courbes[0];
    EXPECT_EQ(gui.Lignes("MiseAJourTriggSequencer")[0].rfind("MiseAJourTriggSequencer(1,", 0), 0u);
  }

  // Learn switched in the editor arms the host's learn for the waiting parameter.
  coeur->IndiqueBoutons(32 | 128, 40);
  gui.Vide();
  Edite(505, 1.0f);
  EXPECT_TRUE(gui.Contient("MidiLearnOnOff(1,40)"));
  EXPECT_FLOAT_EQ(gui.montre.at(505), 1.0f);
  Edite(505, 0.0f);
  EXPECT_TRUE(gui.Contient("MidiLearnOnOff(0,40)"));
  EXPECT_FLOAT_EQ(gui.montre.at(505), 0.0f);
}

// The host's learn fills its own table, the first row's map: the second and
// third rows' learn switches never arm or disarm it, and stay off.
TEST_F(Dispatch, OnlyTheFirstRowsLearnDrivesTheHostsLearn) {
  coeur->IndiqueBoutons(32 | 128, 40);
  Edite(505, 1.0f);
  for (const int rangee : {509, 513})
    for (const float valeur : {1.0f, 0.0f}) {
      SCOPED_TRACE(std::to_string(rangee) + " at " + std::to_string(valeur));
      gui.Vide();
      Edite(rangee, valeur);
      EXPECT_TRUE(gui.Lignes("MidiLearnOnOff").empty());
      EXPECT_EQ(coeur->getParameter(rangee), 0.0f);
      EXPECT_EQ(coeur->getParameter(505), 1.0f) << "the first row still waits";
    }
  gui.Vide();
  Edite(505, 0.0f);
  EXPECT_TRUE(gui.Contient("MidiLearnOnOff(0,40)"));
}

// ---- The idle ----

TEST_F(Dispatch, IdleShowsHostChangesOnceThroughTheDirtyMarks) {
  Hote(10, 0.2f);
  Hote(35, 0.7f);
  EXPECT_EQ(gui.montre.count(10), 0u);  // batched: nothing until the idle
  coeur->IdleFunction();
  EXPECT_FLOAT_EQ(gui.montre.at(10), coeur->getParameter(10));
  EXPECT_FLOAT_EQ(gui.montre.at(35), coeur->getParameter(35));
  EXPECT_EQ(coeur->Marque(10), 0);
  EXPECT_EQ(coeur->MarqueGlobale(), 0);
  gui.Vide();
  coeur->IdleFunction();
  EXPECT_EQ(gui.montre.count(10), 0u);

  // Pitch bend also moves the XY pad with the joystick's value.
  Hote(34, 0.6f);
  gui.Vide();
  coeur->IdleFunction();
  EXPECT_FLOAT_EQ(gui.montre.at(497), coeur->getParameter(44));
}

TEST_F(Dispatch, IdleEveryTickShowsLampsAndSequencerButtons) {
  coeur->IdleFunction();
  for (int t : {558, 550, 551, 102, 103, 104, 105}) EXPECT_EQ(gui.montre.count(t), 1u) << t;
  EXPECT_FLOAT_EQ(gui.montre.at(550), 0.0f);
  coeur->SetSEMTriggFromVST3(9, 1);  // voices 0-3 and 8-11 light 550
  coeur->IdleFunction();
  EXPECT_FLOAT_EQ(gui.montre.at(550), 1.0f);
  EXPECT_FLOAT_EQ(gui.montre.at(551), 0.0f);
  coeur->SetSEMTriggFromVST3(9, 0);
  coeur->SetSEMTriggFromVST3(12, 1);  // 4-7 and 12-15 light 551
  coeur->IdleFunction();
  EXPECT_FLOAT_EQ(gui.montre.at(550), 0.0f);
  EXPECT_FLOAT_EQ(gui.montre.at(551), 1.0f);

  // The playing step once the processor flagged a step change.
  EXPECT_EQ(gui.Compte("MiseAJourTimeSlotSequencer"), 0);
  coeur->SetPasSuivantFromVST3(1, 7);
  coeur->IdleFunction();
  EXPECT_TRUE(gui.Contient("MiseAJourTimeSlotSequencer(7)"));
}

TEST_F(Dispatch, IdleServesRequestsAndCountsTheEditDown) {
  coeur->controlBeginEditVST(10);
  coeur->controlEndEditVST(10);
  EXPECT_EQ(coeur->ProfondeurEdition(), 0);
  EXPECT_EQ(coeur->DecompteFinEdition(), 10);
  for (int k = 0; k < 4; ++k) coeur->IdleFunction();
  EXPECT_EQ(coeur->DecompteFinEdition(), 6);

  gui.reponseMustUpdate = 1;
  Edite(151, 1.0f);  // the modified command asks for a frame redraw
  gui.Vide();
  coeur->IdleFunction();
  EXPECT_EQ(gui.montre.count(221), 1u);  // the full push
  EXPECT_EQ(gui.Compte("setDurty"), 1);
  gui.reponseMustUpdate = 0;
  gui.Vide();
  coeur->IdleFunction();
  EXPECT_EQ(gui.Compte("setDurty"), 0);

  // A layer refresh asks for the whole display once.
  coeur->MajGUILayerCourant();
  gui.Vide();
  coeur->IdleFunction();
  coeur->IdleFunction();
  EXPECT_EQ(gui.Compte("ControllerUpdateDisplay"), 1);
}

TEST_F(Dispatch, JoystickSpringsBackHalfwayPerIdleThenDisarms) {
  gui.hote = coeur.get();  // the spring's edits come back through the host
  Hote(44, 1.0f);
  coeur->IndiqueBoutons(2, 497);  // grabbed ...
  EXPECT_EQ(coeur->RessortJoystick(), 1);
  coeur->IdleFunction();
  EXPECT_TRUE(gui.editions.empty());  // ... held: no spring
  coeur->IndiqueBoutons(0, 497);      // released
  std::vector<float> suite;
  for (int k = 0; k < 20 && coeur->RessortJoystick(); ++k) {
    gui.editions.clear();
    coeur->IdleFunction();
    for (auto& e : gui.editions) suite.push_back(e.second);
  }
  ASSERT_GE(suite.size(), 3u);
  EXPECT_FLOAT_EQ(suite[0], 0.75f);
  EXPECT_FLOAT_EQ(suite[1], 0.625f);
  EXPECT_FLOAT_EQ(suite.back(), 0.5f);  // snapped once within 0.0001
  EXPECT_LT(suite.size(), 16u);
  EXPECT_EQ(coeur->RessortJoystick(), 0);
  EXPECT_FLOAT_EQ(coeur->getParameter(44), 0.5f);
}

}  // namespace
}  // namespace tolv::essai
