// The edit controller: the host's parameter list, value texts both ways, its
// states, the processor's messages, and the MIDI mapping with learn.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "core/SyntheVorn.h"
#include "host/MessageHote.h"
#include "host/signal/SignalKit.h"
#include "plugin/MessagesTolv.h"
#include "plugin/ParametresHote.h"
#include "plugin/TolvController.h"
#include "plugin/TolvEditorView.h"
#include "pluginterfaces/base/ustring.h"
#include "pluginterfaces/vst/ivstmidicontrollers.h"
#include "presets/EchecsEcriture.h"
#include "public.sdk/source/common/memorystream.h"
#include "tests/plugin/InstanceVarnolt.h"

namespace tolv::vst::test {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

TEST_F(Varnolt, ControllerListsThe244HostParametersOfTheParameterModel) {
  auto i = Instance(0);
  const std::vector<hote::stParametre> liste = i->Parametres();
  ASSERT_EQ(liste.size(), 244u);
  // The same model, started the same way in this program; the module's own
  // description completes it where it names nothing (ParametresHoteTest.cpp
  // checks the defaults against the processor).
  CSyntheVorn coeur(0);
  coeur.ChoisitDossiers((DossierDonnees() + "/VORN-lab/Varnolt/User/").c_str(), "");
  ASSERT_TRUE(coeur.SyntheVornInitConst(nullptr, nullptr));
  for (int p = 0; p < 244; ++p) {
    const hote::stParametre& info = liste[static_cast<size_t>(p)];
    SCOPED_TRACE(p);
    EXPECT_EQ(info.id, static_cast<ParamID>(p));
    char texte[kTailleTexteCoeur] = {};
    TitreHote(coeur, p, texte, sizeof texte);
    EXPECT_EQ(info.titre, texte);
    if (coeur.ParamName(p, 0)[0] != '\0') {
      EXPECT_EQ(info.titre, coeur.ParamName(p, 0));
    }
    TitreCourtHote(coeur, p, texte, sizeof texte);
    EXPECT_EQ(info.titreCourt, texte);
    UnitesHote(coeur, p, texte, sizeof texte);
    EXPECT_EQ(info.unites, texte);
    EXPECT_EQ(info.pas, 0);
    EXPECT_EQ(info.unite, kRootUnitId);
    EXPECT_EQ(info.drapeaux, p < 128 ? ParameterInfo::kCanAutomate : ParameterInfo::kIsReadOnly);
  }
  // A few as the model names them.
  EXPECT_EQ(liste[0].titre, "Vco1 Coarse Tune");
  EXPECT_EQ(liste[0].unites, "st");
  EXPECT_EQ(liste[6].titre, "Filter Freq.");
  EXPECT_EQ(liste[6].unites, "Hz");
  EXPECT_EQ(liste[14].defaut, 1.0);
}

TEST_F(Varnolt, ValueTextsGoBothWaysThroughTheParameterCurves) {
  auto i = Instance(0);
  IEditController* c = i->Controleur();
  String128 texte{};
  ASSERT_EQ(c->getParamStringByValue(0, 0.5, texte), kResultOk);
  EXPECT_EQ(hote::Utf8(texte), "0.00");  // tune: 24v - 12 semitones
  ASSERT_EQ(c->getParamStringByValue(0, 0.0, texte), kResultOk);
  EXPECT_EQ(hote::Utf8(texte), "-12.00");
  EXPECT_EQ(c->getParamStringByValue(244, 0.5, texte), kResultFalse);

  struct Cas {
    ParamID id;
    const char16_t* texte;
    bool ok;
    double valeur;
  } const cas[] = {
      {0, u"0", true, 0.5}, {0, u"-12 st", true, 0.0}, {0, u"12", true, 1.0},   {0, u"douze", false, 0},
      {0, u"", false, 0},   {0, u"1\u00e9", false, 0}, {244, u"0.5", false, 0}, {600, u"1", false, 0},
  };
  for (const Cas& k : cas) {
    SCOPED_TRACE(k.id);
    String128 saisie{};
    std::memcpy(saisie, k.texte, 2 * std::char_traits<char16_t>::length(k.texte));
    ParamValue v = -1.0;
    ASSERT_EQ(c->getParamValueByString(k.id, saisie, v), k.ok ? kResultOk : kResultFalse);
    if (k.ok) {
      EXPECT_NEAR(v, k.valeur, 1e-6);
    }
  }
  // Each shown text of the cutoff reads back to its value.
  for (double x : {0.1, 0.37, 0.5, 0.83}) {
    ASSERT_EQ(c->getParamStringByValue(6, x, texte), kResultOk);
    ParamValue v = -1.0;
    ASSERT_EQ(c->getParamValueByString(6, texte, v), kResultOk) << hote::Utf8(texte);
    EXPECT_NEAR(v, x, 0.01) << hote::Utf8(texte);
  }
}

TEST_F(Varnolt, ControllerStateIs257BytesAndRefusedStreamsKeepIt) {
  auto i = Instance(0);
  tresult r = kResultFalse;
  const std::vector<uint8_t> vide = i->EtatControleur(&r);
  ASSERT_EQ(r, kResultOk);
  ASSERT_EQ(vide.size(), 257u);
  EXPECT_EQ(vide, std::vector<uint8_t>(257, 0));

  std::vector<uint8_t> etat(257, 0);
  etat[0] = 1;  // written big-endian: each code unit comes back swapped
  etat[1] = 0x00;
  etat[2] = 'Z';
  ASSERT_EQ(i->ChargeEtatControleur(etat), kResultOk);
  std::vector<uint8_t> attendu(257, 0);
  attendu[1] = 'Z';
  EXPECT_EQ(i->EtatControleur(), attendu);

  for (size_t n : {0u, 1u, 100u, 256u}) {
    EXPECT_EQ(i->ChargeEtatControleur(std::vector<uint8_t>(n, 7)), kResultFalse) << n;
    EXPECT_EQ(i->EtatControleur(), attendu) << n;
  }
}

TEST_F(Varnolt, ProcessorStateGivesTheHostEveryValue) {
  auto i = Instance(0);
  IEditController* c = i->Controleur();
  std::vector<uint8_t> etat = i->EtatProcesseur();
  ASSERT_EQ(etat.size(), 46128u);
  // Program A's layer 0 float 1 (index 0) and global float 1726 (index 32), and
  // a read-only value (index 128: layer float 149, a modulation source menu
  // entry of 0..31) changed in the record.
  auto ecrit = [&](int flottant, float v) { std::memcpy(etat.data() + 4 + 4 * flottant, &v, 4); };
  ecrit(1 + 1, 0.25f);
  ecrit(1726, 0.75f);
  ecrit(1 + 149, 3.0f);
  ASSERT_EQ(i->EtatVersControleur(etat), kResultOk);
  EXPECT_FLOAT_EQ(c->getParamNormalized(0), 0.25);
  EXPECT_FLOAT_EQ(c->getParamNormalized(32), 0.75);
  EXPECT_FLOAT_EQ(c->getParamNormalized(128), 3.0 / 31);

  // Refused streams change nothing.
  const std::vector<uint8_t> courts[] = {{}, std::vector<uint8_t>(46127, 0), {'V', 's', 't', 'W', 0, 0}};
  for (const auto& s : courts) {
    EXPECT_EQ(i->EtatVersControleur(s), kResultFalse) << s.size();
    EXPECT_FLOAT_EQ(c->getParamNormalized(0), 0.25);
  }
  EXPECT_EQ(c->setComponentState(nullptr), kResultFalse);
}

// The controller object itself (linked into this program), connected to a
// relay that records what it sends, with a handler that records its edits.
class Controleur : public ::testing::Test {
 protected:
  void SetUp() override {
    DossierDonnees();
    ASSERT_EQ(c->initialize(&hote), kResultOk);
    c->setComponentHandler(&gestionnaire);
    ASSERT_EQ(c->connect(&relais), kResultOk);
  }
  void TearDown() override {
    c->disconnect(&relais);
    c->setComponentHandler(nullptr);
    c->terminate();
    c->release();
  }
  std::vector<std::string> Textes(const std::string& id) const {
    std::vector<std::string> textes;
    for (const hote::stMessageVu& m : journal.Copie())
      if (m.id == id && m.aBinaire && !m.binaire.empty())
        textes.emplace_back(reinterpret_cast<const char*>(m.binaire.data()), m.binaire.size() - 1);
    return textes;
  }
  bool Redemarre() const {
    for (const hote::stEdition& e : gestionnaire.Editions())
      if (e.genre == hote::stEdition::kRedemarrage && (e.drapeaux & kMidiCCAssignmentChanged)) return true;
    return false;
  }
  tresult Notifie(const char* id, const void* donnees, uint32_t taille) {
    hote::CMessageHote* m = new hote::CMessageHote;
    m->setMessageID(id);
    m->getAttributes()->setBinary(id, donnees, taille);
    const tresult r = c->notify(m);
    m->release();
    return r;
  }
  tresult NotifieTexte(const char* id, const std::string& texte) {
    return Notifie(id, texte.c_str(), static_cast<uint32_t>(texte.size() + 1));
  }

  hote::CApplicationHote hote;
  hote::CGestionnaireComposant gestionnaire;
  hote::CJournalMessages journal;
  hote::CConnexionRelais relais{journal, false};
  TolvController* c = new TolvController;
};

TEST_F(Controleur, EditsAbove127GoToTheProcessorAndBelowToTheHost) {
  ASSERT_EQ(c->performEdit(200, 0.25), kResultOk);
  EXPECT_EQ(Textes(kUpdateParameter), std::vector<std::string>{"200#2.500000e-01"});
  EXPECT_EQ(c->Coeur()->getParameter(200), 0.25f);
  EXPECT_TRUE(gestionnaire.Editions().empty());  // the host hears nothing of it

  ASSERT_EQ(c->performEdit(10, 0.3), kResultOk);
  auto editions = gestionnaire.Editions();
  ASSERT_EQ(editions.size(), 1u);
  EXPECT_EQ(editions[0].genre, hote::stEdition::kValeur);
  EXPECT_EQ(editions[0].id, 10u);

  // What the core edits through its GUI side: a whole gesture for the host's
  // parameters, a message for the others.
  gestionnaire.Vide();
  c->setParameter(45, 0.75f);
  editions = gestionnaire.Editions();
  ASSERT_EQ(editions.size(), 3u);
  EXPECT_EQ(editions[0].genre, hote::stEdition::kDebut);
  EXPECT_EQ(editions[1].genre, hote::stEdition::kValeur);
  EXPECT_DOUBLE_EQ(editions[1].valeur, 0.75);
  EXPECT_EQ(editions[2].genre, hote::stEdition::kFin);
  EXPECT_DOUBLE_EQ(c->getParamNormalized(45), 0.75);
  c->setParameter(300, 1.0f);
  EXPECT_EQ(Textes(kUpdateParameter).back(), "300#1.000000e+00");

  // The host's own values of the read-only parameters are never changed by it.
  const double avant = c->getParamNormalized(130);
  EXPECT_EQ(c->setParamNormalized(130, 0.9), kResultOk);
  EXPECT_EQ(c->getParamNormalized(130), avant);
}

// Each value the host sets on the controller also goes to the processor, as
// "ValeurHote", brought into 0..1 and written so that it reads back as the
// float the controller's core holds; the read-only parameters never go. What
// this side sets itself (the core's edits through its GUI side, the editor's,
// the values of a state) does not: the host carries the edits it hears, and
// the processor has the state.
TEST_F(Controleur, TheHostsOwnValuesGoToTheProcessorAndNoOtherValue) {
  ASSERT_EQ(c->setParamNormalized(6, 0.1), kResultOk);
  ASSERT_EQ(c->setParamNormalized(34, 1.0), kResultOk);
  ASSERT_EQ(c->setParamNormalized(123, 2.5), kResultOk);
  ASSERT_EQ(c->setParamNormalized(0, 0.123456789), kResultOk);
  ASSERT_EQ(c->setParamNormalized(130, 0.9), kResultOk);  // read-only for the host
  const std::vector<std::string> textes = Textes(kValeurHote);
  EXPECT_EQ(textes, (std::vector<std::string>{"6#1.000000015e-01", "34#1.000000000e+00",
                                              "123#1.000000000e+00", "0#1.234567910e-01"}));
  for (const std::string& t : textes) {
    SCOPED_TRACE(t);
    int index = -1;
    float valeur = -1.0f;
    ASSERT_TRUE(LitValeurHote(t.c_str(), index, valeur));
    EXPECT_EQ(valeur, c->Coeur()->getParameter(index));
  }

  journal.Vide();
  c->setParameter(45, 0.75f);
  auto* v = static_cast<TolvEditorView*>(c->createView(ViewType::kEditor));
  ASSERT_NE(v, nullptr);
  v->setParameterAutomated(12, 0.25f);
  v->release();
  std::string etat(46128, '\0');
  c->Coeur()->setParameter(6, 0.7f);
  ASSERT_EQ(c->Coeur()->CopieEtat(etat.data(), 46128), 46128);
  MemoryStream flux(etat.data(), static_cast<TSize>(etat.size()));
  ASSERT_EQ(c->setComponentState(&flux), kResultOk);
  EXPECT_EQ(journal.Compte(kValeurHote), 0);
  EXPECT_EQ(c->getParamNormalized(12), 0.25);  // the edits were made all the same
  EXPECT_EQ(c->getParamNormalized(45), 0.75);
}

TEST_F(Controleur, MidiMappingAnswersBus0Channel1FromTheControllerTable) {
  struct Cas {
    int32 bus;
    int16 canal;
    CtrlNumber controleur;
    tresult resultat;
    ParamID id;
  } const cas[] = {
      {0, 0, 1, kResultTrue, 35},
      {0, 0, 4, kResultTrue, 124},
      {0, 0, 64, kResultTrue, 123},
      {0, 0, kAfterTouch, kResultTrue, 125},
      {0, 0, kPitchBend, kResultTrue, 34},
      {0, 0, 2, kResultFalse, kNoParamId},
      {0, 1, 1, kResultFalse, kNoParamId},
      {1, 0, 1, kResultFalse, kNoParamId},
      {0, 0, 130, kResultFalse, kNoParamId},
      {0, 0, -1, kResultFalse, kNoParamId},
  };
  for (const Cas& k : cas) {
    SCOPED_TRACE(k.controleur);
    ParamID id = 7;
    EXPECT_EQ(c->getMidiControllerAssignment(k.bus, k.canal, k.controleur, id), k.resultat);
    EXPECT_EQ(id, k.id);
  }

  c->MiseAJourMidiCCMapping(64, -1);  // the fixed five are moved, never cleared
  EXPECT_EQ(c->Assignation(64), 123);
  c->MiseAJourMidiCCMapping(64, 40);
  EXPECT_EQ(c->Assignation(64), 40);
  c->MiseAJourMidiCCMapping(7, 12);
  EXPECT_EQ(c->Assignation(7), 12);
  c->MiseAJourMidiCCMapping(7, -1);
  EXPECT_EQ(c->Assignation(7), -1);
  c->MiseAJourMidiCCMapping(130, 12);  // no such controller
  c->MiseAJourMidiCCMapping(-1, 12);
  for (int cc = 0; cc < TolvController::kNbrControleurs; ++cc)
    if (cc != 1 && cc != 4 && cc != 64 && cc != kAfterTouch && cc != kPitchBend) {
      EXPECT_EQ(c->Assignation(cc), -1) << cc;
    }
}

TEST_F(Controleur, MidiLearnAssignsTheLiveControllerToTheWaitingParameter) {
  EXPECT_EQ(c->onLiveMIDIControllerInput(0, 0, 7), kResultFalse);  // not armed
  c->MiseAJourMidiCCMapping(3, 40);
  c->MidiLearnOnOff(1, 40);
  EXPECT_EQ(c->onLiveMIDIControllerInput(0, 1, 7), kResultFalse);    // other channel
  EXPECT_EQ(c->onLiveMIDIControllerInput(0, 0, 130), kResultFalse);  // not in the table
  EXPECT_FALSE(Redemarre());
  EXPECT_EQ(c->onLiveMIDIControllerInput(0, 0, 7), kResultOk);
  EXPECT_EQ(c->Assignation(7), 40);
  EXPECT_EQ(c->Assignation(3), -1);  // 40 left every other controller
  EXPECT_TRUE(Redemarre());
  EXPECT_EQ(c->onLiveMIDIControllerInput(0, 0, 8), kResultFalse);  // learn is over

  // A controller that already drives the target leaves learn armed.
  c->MidiLearnOnOff(1, 40);
  EXPECT_EQ(c->onLiveMIDIControllerInput(0, 0, 7), kResultOk);
  EXPECT_EQ(c->onLiveMIDIControllerInput(0, 0, 9), kResultOk);
  EXPECT_EQ(c->Assignation(9), 40);
  EXPECT_EQ(c->Assignation(7), -1);
  c->MidiLearnOnOff(0, 40);
  EXPECT_EQ(c->onLiveMIDIControllerInput(0, 0, 10), kResultFalse);
}

// A host that turns a live controller into a parameter value without taking
// it into its own saved value: the value it then hands the controller comes
// back to it once as a whole edit. Host values without a live controller
// before them (automation), controllers on other channels, unassigned ones and
// read-only targets stay the host's own.
TEST_F(Controleur, AValueALiveControllerBroughtGoesBackToTheHostAsAnEdit) {
  using E = hote::stEdition;
  c->MiseAJourMidiCCMapping(7, 6);    // CC7 on the filter cutoff
  c->MiseAJourMidiCCMapping(9, 200);  // a read-only target: no host value to follow
  gestionnaire.Vide();
  EXPECT_EQ(c->onLiveMIDIControllerInput(0, 0, 7), kResultFalse);  // not learning: no assignment
  EXPECT_EQ(c->onLiveMIDIControllerInput(0, 1, 7), kResultFalse);
  EXPECT_EQ(c->onLiveMIDIControllerInput(0, 0, 9), kResultFalse);
  EXPECT_EQ(c->onLiveMIDIControllerInput(0, 0, 2), kResultFalse);
  EXPECT_TRUE(gestionnaire.Editions().empty());
  ASSERT_EQ(c->setParamNormalized(6, 0.25), kResultOk);
  ASSERT_EQ(c->setParamNormalized(6, 0.5), kResultOk);  // automation after it: the host's own
  ASSERT_EQ(c->setParamNormalized(2, 0.5), kResultOk);
  const std::vector<E> editions = gestionnaire.Editions();
  ASSERT_EQ(editions.size(), 3u);
  EXPECT_EQ(editions[0].genre, E::kDebut);
  EXPECT_EQ(editions[1].genre, E::kValeur);
  EXPECT_EQ(editions[1].id, 6u);
  EXPECT_EQ(editions[1].valeur, 0.25);
  EXPECT_EQ(editions[2].genre, E::kFin);
  EXPECT_EQ(c->getParamNormalized(6), 0.5);
  EXPECT_EQ(c->Assignation(7), 6);  // the mapping stays
}

// A host that makes the learn calls on its audio thread (Ardour 7): the
// table changes at once, so that the host's next question, for the learning
// message itself, names the learnt parameter, whose value then comes back to
// the host as an edit; the core's map (and with it the map file), the editor
// and the host's restart wait for the main thread, which the host's next value
// brings.
TEST_F(Controleur, ALearnOnTheHostsAudioThreadIsServedOnTheMainThread) {
  using E = hote::stEdition;
  const std::filesystem::path carte = DossierDonnees() + "/VORN-lab/Varnolt/User/ControlMIDI2";
  const auto Carte = [&] {
    std::stringstream t;
    t << std::ifstream(carte).rdbuf();
    return t.str();
  };
  c->MidiLearnOnOff(1, 7);  // as the panel's LEARN does for the resonance
  gestionnaire.Vide();
  ParamID id = kNoParamId;
  std::thread([&] {
    EXPECT_EQ(c->onLiveMIDIControllerInput(0, 0, 74), kResultOk);
    EXPECT_EQ(c->getMidiControllerAssignment(0, 0, 74, id), kResultTrue);
  }).join();
  EXPECT_EQ(id, 7u);
  EXPECT_EQ(c->Coeur()->GetControlMidi(7, -1), -1);  // the main thread's part waits
  EXPECT_TRUE(gestionnaire.Editions().empty());
  EXPECT_EQ(Carte().find("PARAM7#74#"), std::string::npos);

  ASSERT_EQ(c->setParamNormalized(7, 90.0 / 127), kResultOk);  // the value the host gave the processor
  EXPECT_EQ(c->Coeur()->GetControlMidi(7, -1), 74);
  EXPECT_NE(Carte().find("PARAM7#74#"), std::string::npos);  // saved at once
  const std::vector<E> editions = gestionnaire.Editions();
  ASSERT_EQ(editions.size(), 4u);
  EXPECT_EQ(editions[0].genre, E::kRedemarrage);
  EXPECT_EQ(editions[0].drapeaux, kMidiCCAssignmentChanged);
  EXPECT_EQ(editions[1].genre, E::kDebut);
  EXPECT_EQ(editions[2].genre, E::kValeur);
  EXPECT_EQ(editions[2].id, 7u);
  EXPECT_EQ(editions[2].valeur, 90.0 / 127);
  EXPECT_EQ(editions[3].genre, E::kFin);
  EXPECT_EQ(c->onLiveMIDIControllerInput(0, 0, 75), kResultFalse);  // learn is over

  // A learn the main thread has not served yet when the panel arms the next
  // one is served first: both controllers are in the map.
  c->MidiLearnOnOff(1, 8);
  std::thread([&] { EXPECT_EQ(c->onLiveMIDIControllerInput(0, 0, 76), kResultOk); }).join();
  c->MidiLearnOnOff(1, 9);
  std::thread([&] { EXPECT_EQ(c->onLiveMIDIControllerInput(0, 0, 77), kResultOk); }).join();
  EXPECT_EQ(c->Coeur()->GetControlMidi(8, -1), 76);
  EXPECT_EQ(c->Coeur()->GetControlMidi(9, -1), -1);
  MemoryStream flux;
  ASSERT_EQ(c->getState(&flux), kResultOk);  // the host saves: what waits is served first
  EXPECT_EQ(c->Coeur()->GetControlMidi(9, -1), 77);
  for (int cc : {74, 76, 77}) c->Coeur()->LiberationControlMidi(cc, -1);
}

// A learn whose map file could not be written (its place taken, as a
// read-only folder would) is written by the controller once it can: a timer
// on the host's run loop tries it again every second or so while it waits,
// the failure is told once, and the timer leaves the loop at the first batch
// end after the write landed.
TEST_F(Controleur, ALearnThatCouldNotBeWrittenLandsOnTheRunLoopsTimer) {
  const std::filesystem::path carte = DossierDonnees() + "/VORN-lab/Varnolt/User/ControlMIDI2";
  const auto Ecrit = [&] { return kit::LireFichier(carte.string()).find("PARAM7#71#") != std::string::npos; };
  std::filesystem::remove_all(carte);
  std::filesystem::create_directory(carte);
  ASSERT_EQ(hote.Boucle().NombreMinuteries(), 0);
  c->MidiLearnOnOff(1, 7);
  ASSERT_EQ(c->onLiveMIDIControllerInput(0, 0, 71), kResultOk);  // served at once on the main thread
  EXPECT_EQ(c->Coeur()->GetControlMidi(7, -1), 71);
  EXPECT_EQ(c->Coeur()->CarteMidiModifiee(), 1);
  EXPECT_EQ(c->Coeur()->PrendEchecEcriture(), kEchecCarteMidi);
  EXPECT_EQ(hote.Boucle().NombreMinuteries(), 1);
  const auto Seconde = [&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(CSyntheVorn::kDelaiEssaiCarteMs + 50));
    hote.Boucle().Avance(CSyntheVorn::kDelaiEssaiCarteMs);
  };
  Seconde();  // tried again: still no file to write
  EXPECT_EQ(c->Coeur()->CarteMidiModifiee(), 1);
  EXPECT_EQ(c->Coeur()->PrendEchecEcriture(), kEchecAucun);  // told once

  std::filesystem::remove(carte);  // the folder takes the file again
  Seconde();
  EXPECT_TRUE(Ecrit());
  EXPECT_EQ(c->Coeur()->CarteMidiModifiee(), 0);
  EXPECT_EQ(c->Coeur()->PrendEchecEcriture(), kEchecAucun);
  EXPECT_EQ(hote.Boucle().NombreMinuteries(), 1);                    // its tick does not take it off the loop
  ASSERT_EQ(NotifieTexte(kCarteMidiLue, kCarteMidiLue), kResultOk);  // a message: a batch end
  EXPECT_EQ(hote.Boucle().NombreMinuteries(), 0);
  c->Coeur()->LiberationControlMidi(71, -1);
}

// A state's values reach the host exactly as the controller's core holds
// them. The state the processor-state fuzz harness stopped on holds subnormal
// floats (index 155 among them), which the core kept while the host's value
// stayed 0: the core takes them as zero. A value a step of the float away from
// the host's (0.5 and the float after it) is told too.
TEST_F(Controleur, AStateGivesTheHostTheCoresValuesExactly) {
  std::string etat =
      kit::LireFichier(TOLV_SOURCE_DIR "/fuzz/entrees/etat_processeur/parametre-155-sous-normal");
  ASSERT_EQ(etat.size(), 46128u);
  auto charge = [&] {
    MemoryStream flux(etat.data(), static_cast<TSize>(etat.size()));
    ASSERT_EQ(c->setComponentState(&flux), kResultOk);
    for (int i = 0; i < kNbrParametresVst; ++i) {
      const float v = c->Coeur()->getParameter(i);
      EXPECT_NE(std::fpclassify(v), FP_SUBNORMAL) << i;
      EXPECT_EQ(c->getParamNormalized(static_cast<ParamID>(i)), NormaliseHote(i, v)) << i;
    }
  };
  charge();
  EXPECT_EQ(c->Coeur()->getParameter(155), 0.0f);

  // The controller's own state with its cutoff (index 6) at 0.5, then at the
  // float after 0.5, in every layer of both programs.
  etat.assign(46128, '\0');
  ASSERT_EQ(c->Coeur()->CopieEtat(etat.data(), 46128), 46128);
  auto coupures = [&](float v) {
    for (size_t programme : {size_t{4}, size_t{4} + sizeof(ParamProgramme_2_0)})
      for (int k = 0; k < kNbrLayers; ++k)
        std::memcpy(etat.data() + programme + 4 * (1 + 199 * k + PlaceDe(6).position), &v, 4);
  };
  const float suivant = std::nextafter(0.5f, 1.0f);
  coupures(0.5f);
  charge();
  ASSERT_EQ(c->getParamNormalized(6), 0.5);
  coupures(suivant);
  charge();
  EXPECT_EQ(c->getParamNormalized(6), static_cast<double>(suivant));
}

// A write refused because another instance kept the library's folder
// locked past the wait reaches the controller with that said (kEchecAttente
// beside the failure), and the core keeps it whole for the editor; the flag
// alone, or beside no failure, is no failure.
TEST_F(Controleur, AWriteFailureCarriesAnotherInstancesHoldThroughTheMessage) {
  const struct {
    int quoi;
    tresult resultat;
  } cas[] = {
      {kEchecFavori | kEchecAttente, kResultOk},
      {kEchecSauvePreset | kEchecAttente, kResultOk},
      {(kEchecImport + CGestionPreset::kImportEcriture) | kEchecAttente, kResultOk},
      {kEchecCarteMidi | kEchecAttente, kResultOk},
      {kEchecAttente, kResultFalse},
      {99 | kEchecAttente, kResultFalse},
  };
  for (const auto& k : cas) {
    SCOPED_TRACE(k.quoi);
    c->Coeur()->PrendEchecEcriture();
    EXPECT_EQ(NotifieTexte(kEchecEcriture, std::to_string(k.quoi)), k.resultat);
    EXPECT_EQ(c->Coeur()->EchecEcritureEnAttente(), k.resultat == kResultOk ? k.quoi : kEchecAucun);
  }
}

TEST_F(Controleur, ProcessorMessagesAreCheckedAndRoutingIsKept) {
  struct Cas {
    const char* id;
    std::string texte;
    tresult resultat;
  } const cas[] = {
      {kSeqRunning, "1", kResultOk},
      {kSeqRunning, "2", kResultFalse},
      {kMajSeqNbrClock, "16", kResultOk},
      {kMajSeqNbrClock, "1", kResultFalse},
      {kMajSeqNbrClock, "16#", kResultFalse},
      {kIsSeqTrackRecorded, "1#0#0#1#", kResultOk},
      {kIsSeqTrackRecorded, "1#0#0#", kResultFalse},
      {kIsVoiceTrig, "0#5#0#0#0#0#0#0#0#0#0#0#0#0#0#0#0#1#", kResultOk},
      {kIsVoiceTrig, "0#5#0#0#0#0#0#0#0#0#0#0#0#0#0#0#0#", kResultFalse},
      {kIsVoiceTrig, "0#128#0#0#0#0#0#0#0#0#0#0#0#0#0#0#0#1#", kResultFalse},
      {kMiseAJourMurmel, "2.500000e-01#-5.000000e-01", kResultOk},
      {kMiseAJourMurmel, "2.5e-01", kResultFalse},
      {kMajClavier, "60#1", kResultOk},
      {kMajClavier, "60#2", kResultFalse},
      {kInvalidClavier, "InvalidClavier", kResultOk},
      {kInvalidClavier, "Invalid", kResultFalse},
      {kCarteMidiLue, "CarteMidiLue", kResultOk},  // the map file read again: nothing changed on disk here
      {kCarteMidiLue, "Carte", kResultFalse},
      {kBibliothequesLues, "BibliothequesLues", kResultFalse},  // a record, not a text
      {kEchecEcriture, "0", kResultFalse},                      // no failure
      {kEchecEcriture, "99", kResultFalse},                     // no such failure
      {kEchecEcriture, "10#", kResultFalse},
      {kEchecEcriture, "10", kResultOk},  // the MIDI map: kept for the next editor
      {kTextMessage, "TolvVST3::setActive (true)", kResultFalse},
      {kUpdateParameter, "300#1.000000e+00", kResultFalse},  // the controller's own message, handed back
      {"Inconnu", "1", kResultFalse},
  };
  for (const Cas& k : cas) {
    SCOPED_TRACE(std::string(k.id) + " " + k.texte);
    EXPECT_EQ(NotifieTexte(k.id, k.texte), k.resultat);
  }
  EXPECT_EQ(c->notify(nullptr), kInvalidArgument);
  EXPECT_EQ(c->Coeur()->EchecEcritureEnAttente(), kEchecCarteMidi);

  // Records must have their exact size.
  std::vector<uint8_t> bloc(kTaillePistes + 4, 0);
  EXPECT_EQ(Notifie(kMiseAjourGUISequenceurPitch, bloc.data(), kTaillePistes), kResultOk);
  EXPECT_EQ(Notifie(kMiseAjourGUISequenceurPitch, bloc.data(), kTaillePistes + 4), kResultFalse);
  EXPECT_EQ(Notifie(kGuiClavierChanged, bloc.data(), kTailleClavier), kResultOk);
  EXPECT_EQ(Notifie(kGuiClavierChanged, bloc.data(), 508), kResultFalse);  // 127 keys: too short
  EXPECT_EQ(Notifie(kBibliothequesLues, bloc.data(), kTailleEmpreintes), kResultOk);
  EXPECT_EQ(Notifie(kBibliothequesLues, bloc.data(), kTailleEmpreintes - 8), kResultFalse);

  // The routes the processor reports (reverb, phaser, chorus, delay,
  // equaliser) land in the controller's program, shown by indices 326..330.
  CSyntheVorn& coeur = *c->Coeur();
  ASSERT_EQ(NotifieTexte(kMajRoutage, "1#2#3#4#5#"), kResultOk);
  EXPECT_EQ(coeur.getParameter(326), 1.0f);  // reverb
  EXPECT_EQ(coeur.getParameter(330), 2.0f);  // phaser
  EXPECT_EQ(coeur.getParameter(328), 3.0f);  // chorus
  EXPECT_EQ(coeur.getParameter(327), 4.0f);  // delay
  EXPECT_EQ(coeur.getParameter(329), 5.0f);  // equaliser
  for (const char* mauvais : {"1#2#3#4#9#", "1#2#3#4#", "1#2#3#4#5", "a#2#3#4#5#"}) {
    EXPECT_EQ(NotifieTexte(kMajRoutage, mauvais), kResultFalse) << mauvais;
    EXPECT_EQ(coeur.getParameter(326), 1.0f);
  }
  std::string menus;
  for (int k = 1; k <= 25; ++k) menus += std::to_string(k) + "#";
  ASSERT_EQ(NotifieTexte(kMajMenuRoutage, menus), kResultOk);
  EXPECT_EQ(coeur.MenuRoutage(0, 0), 13);
  EXPECT_EQ(coeur.MenuRoutage(2, 1), 1);
  EXPECT_EQ(coeur.MenuRoutage(4, 3), 23);
  EXPECT_EQ(NotifieTexte(kMajMenuRoutage, menus.substr(0, menus.size() - 3)), kResultFalse);
}

TEST_F(Controleur, ALayerSwapReachesTheProcessorOnlyWithALayerNumber) {
  const struct {
    double valeur;
    bool envoye;
  } cas[] = {{3.0, true}, {7.0, true}, {8.0, false}, {-1.0, false}, {100.0, false}};
  for (const auto& k : cas) {
    const size_t avant = Textes(kUpdateParameter).size();
    ASSERT_EQ(c->performEdit(531, k.valeur), kResultOk);
    EXPECT_EQ(Textes(kUpdateParameter).size(), avant + (k.envoye ? 1 : 0)) << k.valeur;
  }
}

}  // namespace
}  // namespace tolv::vst::test
