// The controller's core with an editor attached, end to end through the test
// host: the processor's status reports fill the core's mirror, a layer
// loaded in the controller's core reaches the processor's engine and is
// heard, a program saved under a new name in the editor is saved so by
// the host and comes back so in a new instance, a controller learnt
// through the host's MIDI learn moves its parameter in a new instance too,
// the preset step buttons leave the host and the processor at one value, and
// items saved in one instance reach the menus and browser of the others.
//
// The module here is made of the classes linked into this test (the same code
// as the bundle), so the test can reach the controller's core directly.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/SyntheVorn.h"
#include "core/parameters/ParametresIndex.h"
#include "editor/SyntheVornEdit.h"
#include "editor/ViewPreset.h"
#include "gui/toolkit/Bitmap.h"
#include "gui/toolkit/Geometrie.h"
#include "host/CadreVue.h"
#include "host/InstanceVst3.h"
#include "host/ModuleVst3.h"
#include "host/signal/SignalKit.h"
#include "plugin/MessagesTolv.h"
#include "plugin/TolvController.h"
#include "plugin/TolvEditorView.h"
#include "plugin/TolvIds.h"
#include "plugin/TolvProcessor.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "presets/EchecsEcriture.h"
#include "presets/GestionPreset.h"
#include "tests/core/CoeurDemarreFixture.h"
#include "tests/editor/BibliothequeLongue.h"
#include "tests/kit/FenetreParent.h"
#include "tests/kit/XvfbPrive.h"
#include "tests/plugin/InstanceVarnolt.h"
#include "tests/plugin/ModuleLie.h"

namespace tolv::vst::test {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

constexpr ParamID kSawOsc1 = 54;
constexpr int kCoupure = 6;

class EditeurCoeur : public ::testing::Test {
 protected:
  void SetUp() override {
    (void)DossierDonnees();  // the temporary user folder of the test program
    ASSERT_TRUE(ChargeModuleLie(module)) << module.Erreur();
    i = std::make_unique<hote::CInstanceVst3>(module, hote);
    ASSERT_TRUE(i->Cree()) << i->Erreur();
    ASSERT_EQ(i->Prepare(44100.0), kResultOk);
    controleur = static_cast<TolvController*>(i->Controleur());
    coeur = controleur->Coeur();
    vue = new EditorView(controleur);
  }
  void TearDown() override {
    controleur->editorRemoved(vue);
    vue->release();
    i.reset();
  }
  std::vector<float> Rend(int n) {
    std::vector<float> x;
    while (static_cast<int>(x.size()) < n) {
      const int32 m = std::min<int32>(512, n - static_cast<int32>(x.size()));
      EXPECT_EQ(i->Traite(m), kResultOk);
      x.insert(x.end(), i->Sortie(0), i->Sortie(0) + m);
    }
    return x;
  }
  tresult AuControleur(const char* id, const std::string& texte) {
    IMessage* m = i->NouveauMessage(id);
    m->getAttributes()->setBinary(id, texte.c_str(), static_cast<uint32>(texte.size() + 1));
    const tresult r = i->EnvoieAuControleur(m);
    m->release();
    return r;
  }
  // A program from the controller taken by the processor: the fade out, the
  // timer's reprogramming and the fade in.
  void Attend() {
    for (int k = 0; k < 60; ++k) {
      Rend(512);
      i->Hote().Boucle().Avance(3);
    }
  }
  // The controller's core's program library over a folder of its own (5
  // factory and 20 user programs), grouped by bank; each program file holds
  // the split point as the factory's do, 0.5, between the processor's steps
  // of it (n / 49).
  CGestionPreset& Bibliotheque(const essai::DossierTemp& dossier) {
    EXPECT_TRUE(EcritBibliothequeLongue(dossier.Racine(), 5, 20));
    for (const auto& f : std::filesystem::recursive_directory_iterator(dossier.Racine())) {
      if (f.path().extension() != ".prt") continue;
      std::ifstream lu(f.path());
      std::stringstream texte;
      texte << lu.rdbuf();
      lu.close();
      std::string t = texte.str();
      const size_t debut = t.find("!MODE_SPLIT_POINT#");
      EXPECT_NE(debut, std::string::npos) << f.path();
      if (debut == std::string::npos) continue;
      t.replace(debut, t.find('\n', debut) - debut, "!MODE_SPLIT_POINT#2#5.000000e-01#");
      std::ofstream(f.path()) << t;
    }
    CGestionPreset& b = *coeur->Bibliotheque(1);
    b.SetPtInstall(dossier.Usine().c_str(), dossier.Utilisateur().c_str());
    b.ChangementTriGroupe(kNiveauGroupe, 0);  // the sort menu's "Bank Name"
    b.InitImageDisquePresets();
    return b;
  }
  // The host parameters that the host's value (the controller's) and the
  // processor's state, read back as a reopened project reads it, give
  // differently, "id:host/state" each.
  std::string Ecarts() {
    const std::vector<uint8_t> etat = i->EtatProcesseur();
    hote::CInstanceVst3 j(module, hote);
    if (!j.Cree() || j.Prepare(44100.0) != kResultOk || j.ChargeEtatProcesseur(etat) != kResultOk ||
        j.EtatVersControleur(etat) != kResultOk)
      return "no state";
    std::string ecarts;
    for (ParamID id = 0; id < 128; ++id) {
      const double a = controleur->getParamNormalized(id), b = j.Controleur()->getParamNormalized(id);
      if (std::fabs(a - b) > 1e-6)
        ecarts += std::to_string(id) + ":" + std::to_string(a) + "/" + std::to_string(b) + " ";
    }
    return ecarts;
  }

  // The level of the first difference against the level: how bright a note is.
  static double Brillance(const std::vector<float>& x) {
    std::vector<float> d(x.size() - 1);
    for (size_t n = 1; n < x.size(); ++n) d[n - 1] = x[n] - x[n - 1];
    return kit::Db(kit::Rms(d)) - kit::Db(kit::Rms(x));
  }
  // A held note after its attack: brightness.
  double Note() {
    EXPECT_TRUE(i->Note(0, 60, 1.0f));
    const std::vector<float> x = Rend(22050);
    EXPECT_TRUE(i->Note(0, 60, 0.0f, false));
    Rend(44100);
    return Brillance(std::vector<float>(x.begin() + 8820, x.end()));
  }

  hote::CApplicationHote hote;
  hote::CModuleVst3 module;
  std::unique_ptr<hote::CInstanceVst3> i;
  TolvController* controleur = nullptr;
  CSyntheVorn* coeur = nullptr;
  EditorView* vue = nullptr;
};

TEST_F(EditeurCoeur, StatusReportsFillTheMirrorOnlyWhileAnEditorIsAttached) {
  // The processor's own reports: a sounding note lights its voice's gate.
  ASSERT_TRUE(i->Parametre(kSawOsc1, 0, 1.0));
  Rend(44 * 512);
  IMessage* idle = i->NouveauMessage(kIdleIntMessage);
  idle->getAttributes()->setInt(kIdleIntMessage, 0);
  ASSERT_EQ(i->EnvoieAuProcesseur(idle), kResultOk);
  idle->release();
  ASSERT_TRUE(i->Note(0, 60, 1.0f));
  Rend(4410);
  i->Hote().Boucle().Avance(9);
  int allumees = 0;
  for (int v = 0; v < 16; ++v) allumees += coeur->VoixDeclenchee(v);
  EXPECT_EQ(allumees, 0);  // no editor yet: checked and dropped

  controleur->editorAttached(vue);
  i->Hote().Boucle().Avance(9);
  for (int v = 0; v < 16; ++v) allumees += coeur->VoixDeclenchee(v);
  EXPECT_GE(allumees, 1);

  // Each receiver, with a report as the processor sends it and one out of range.
  struct Cas {
    const char* id;
    std::string texte;
    tresult resultat;
  } const cas[] = {
      {kSeqRunning, "1", kResultOk},
      {kMajSeqNbrClock, "24", kResultOk},
      {kIsSeqTrackRecorded, "0#1#0#0#", kResultOk},
      {kIsVoiceTrig, "1#9#0#0#0#0#0#0#0#0#0#0#0#0#0#0#0#1#", kResultOk},
      {kMiseAJourMurmel, "2.500000e-01#-7.500000e-01", kResultOk},
      {kMajSeqNbrClock, "300", kResultFalse},
      {kIsVoiceTrig, "1#200#0#0#0#0#0#0#0#0#0#0#0#0#0#0#0#1#", kResultFalse},
      {kMiseAJourMurmel, "nan#0", kResultFalse},
  };
  for (const Cas& k : cas) EXPECT_EQ(AuControleur(k.id, k.texte), k.resultat) << k.id << " " << k.texte;
  EXPECT_EQ(coeur->SequenceurEnMarche(), 1);
  EXPECT_EQ(coeur->NbrClockAffiche(), 24);
  EXPECT_EQ(coeur->PisteEnregistree(1), 1);
  EXPECT_EQ(coeur->PasCourantAffiche(), 9);
  EXPECT_EQ(coeur->PasChangeAffiche(), 1);
  EXPECT_EQ(coeur->VoixDeclenchee(15), 1);
  EXPECT_EQ(coeur->VoixDeclenchee(0), 0);
  EXPECT_FLOAT_EQ(coeur->getParameter(559), 0.25f);
  EXPECT_FLOAT_EQ(coeur->getParameter(560), -0.75f);

  std::vector<float> piste(kNbrPasSequenceur * kNbrPistesSequenceur, 0.25f);
  IMessage* m = i->NouveauMessage(kMiseAjourGUISequenceurTrig);
  m->getAttributes()->setBinary(kMiseAjourGUISequenceurTrig, piste.data(), kTaillePistes);
  EXPECT_EQ(i->EnvoieAuControleur(m), kResultOk);
  m->release();
  EXPECT_FLOAT_EQ(LitFlottant(coeur->ProgrammeCourant(), kPosPistesTrigger + 300), 0.25f);
  EXPECT_EQ(coeur->Marque(168), 1);

  // The routing comes back from the processor after an editor edit, with or without a view.
  controleur->editorRemoved(vue);
  EcritFlottant(coeur->ProgrammeCourant(), 3395, -1.0f);
  ASSERT_EQ(controleur->performEdit(328, 2.0), kResultOk);  // the chorus input
  Rend(512);  // the processor stores it at its next block and reports at its next tick
  i->Hote().Boucle().Avance(9);
  const std::vector<uint8_t> etat = i->EtatProcesseur();
  ZoneChunk_2_0 zone;
  ASSERT_GE(etat.size(), sizeof zone);
  std::memcpy(&zone, etat.data() + (etat.size() - sizeof zone), sizeof zone);
  const float route = LitFlottant(zone.programmes[zone.selecteurAB < 0.5f ? 0 : 1], 3395);
  EXPECT_FLOAT_EQ(LitFlottant(coeur->ProgrammeCourant(), 3395), route);  // what the processor holds
  EXPECT_EQ(coeur->Marque(328), 1);
}

TEST_F(EditeurCoeur, ALayerLoadedInTheControllerIsHeardFromTheProcessor) {
  ASSERT_TRUE(i->Parametre(kSawOsc1, 0, 1.0));
  Rend(44 * 512);
  i->Hote().Boucle().Avance(30);
  const double clair = Note();

  // A dark copy of the edited layer saved as a layer item, the program left as it was.
  ParamProgramme_2_0& p = coeur->ProgrammeCourant();
  const int layer = coeur->LayerCourant();
  const int position = PlaceDe(kCoupure).position;
  const Layer_1_0 original = p.layers[layer];
  p.layers[layer].valeurs[position] = 0.05f;
  coeur->ChangeNomPreset(41, "Dark");
  ASSERT_EQ(coeur->NouveauPreset(41, 0), CGestionPreset::kSauveOk);
  p.layers[layer] = original;
  EXPECT_NEAR(Note(), clair, 0.5);  // nothing reached the processor yet

  CGestionPreset& b = *coeur->Bibliotheque(41);
  coeur->ChangeGroupePresetLayer(b.RetourneGroupeCourant(kNiveauSousGroupe), 0, b.RetournePresetCourant());
  EXPECT_FLOAT_EQ(p.layers[layer].valeurs[position], 0.05f);  // pasted into the controller's program
  i->Hote().Boucle().Avance(30);
  const double sombre = Note();
  EXPECT_LT(sombre, clair - 6.0) << "clair " << clair << " sombre " << sombre;

  // The processor's program holds the pasted layer (its saved state says so).
  const std::vector<uint8_t> etat = i->EtatProcesseur();
  ASSERT_GE(etat.size(), sizeof(ZoneChunk_2_0));
  ZoneChunk_2_0 zone;
  std::memcpy(&zone, etat.data() + (etat.size() - sizeof(ZoneChunk_2_0)), sizeof zone);
  const ParamProgramme_2_0& q = zone.programmes[zone.selecteurAB < 0.5f ? 0 : 1];
  EXPECT_FLOAT_EQ(q.layers[layer].valeurs[position], 0.05f);
}

// Save as in the editor, as the browser's name entry does it (the name, then
// the tags, then the new preset), through the editor view's function table:
// the state the processor gives the host holds the new name and tags, the
// sound goes on (no program is sent again), a later Save's tags follow, and a
// new instance loading that state shows the new program in its toolbar and
// its tag fields.
TEST_F(EditeurCoeur, ANameSavedInTheEditorIsInTheHostsStateAndComesBackWithIt) {
  ui::CBitmap::setResourceFolder(TOLV_BITMAPS_VARNOLT);
  auto* editeur = new TolvEditorView(controleur);
  Rend(4096);
  i->Messages().Vide();
  // The toolbar's preset menu (385) shows the library's current item; the
  // information texts its tags (418 author, 419 style).
  auto courant = [](CSyntheVorn* c) {
    char sousGroupe[64] = {}, groupe[64] = {}, nom[64] = {};
    c->RetourneNomPreset(1, sousGroupe, groupe, nom, c->RetourneGroupeCourant(1, 7),
                         c->RetourneGroupeCourant(1, 8), c->RetournePresetCourant(1));
    return std::string(nom);
  };
  auto face = [](CSyntheVorn* c, int tag) { return std::string(c->ParamToValue(tag)); };
  ASSERT_NE(courant(coeur), "Ro Test");
  char nom[] = "Ro Test", auteur[] = "Night Owl", style[] = "Drone";
  editeur->ChangeNomPreset(1, nom);
  editeur->ChangeNomAuteur(1, auteur);
  editeur->ChangeNomGenre(1, style);
  editeur->NouveauPreset(1, 0);
  const InfoPreset sauve = coeur->ProgrammeCourant().infoProgramme;
  ASSERT_GE(sauve.numero, 1000);  // a user item
  auto envois = [&](const char* id) {
    int n = 0;
    for (const hote::stMessageVu& m : i->Messages().Copie()) n += m.id == id;
    return n;
  };
  EXPECT_EQ(envois(kChunkPreset), 0);  // no fade: the sound goes on
  EXPECT_GE(envois(kChunkInfoPreset), 1);
  Rend(512);

  const std::vector<uint8_t> etat = i->EtatProcesseur();
  ZoneChunk_2_0 zone;
  ASSERT_EQ(etat.size(), sizeof zone);
  std::memcpy(&zone, etat.data(), sizeof zone);
  const InfoPreset& info = zone.programmes[zone.selecteurAB < 0.5f ? 0 : 1].infoProgramme;
  EXPECT_STREQ(info.nom, "Ro Test");
  EXPECT_STREQ(info.auteur, "Night Owl");
  EXPECT_STREQ(info.genre, "Drone");
  EXPECT_EQ(info.identificateur, sauve.identificateur);
  EXPECT_EQ(info.numero, sauve.numero);

  // A tag typed later and the browser's Save (396 pressed and released) over
  // the user item: the next state has it too.
  char projet[] = "Live Set";
  editeur->ChangeNomProjet(1, projet);
  editeur->setParameterAutomated(396, 1.f);
  editeur->setParameterAutomated(396, 0.f);
  ASSERT_STREQ(coeur->ProgrammeCourant().infoProgramme.projet, "Live Set");
  Rend(512);
  std::memcpy(&zone, i->EtatProcesseur().data(), sizeof zone);
  EXPECT_STREQ(zone.programmes[zone.selecteurAB < 0.5f ? 0 : 1].infoProgramme.projet, "Live Set");
  editeur->release();

  // The session reopened: a new instance gets the saved state.
  hote::CInstanceVst3 j(module, hote);
  ASSERT_TRUE(j.Cree()) << j.Erreur();
  ASSERT_EQ(j.Prepare(44100.0), kResultOk);
  ASSERT_EQ(j.ChargeEtatProcesseur(etat), kResultOk);
  ASSERT_EQ(j.EtatVersControleur(etat), kResultOk);
  CSyntheVorn* autre = static_cast<TolvController*>(j.Controleur())->Coeur();
  EXPECT_EQ(courant(autre), "Ro Test");
  EXPECT_EQ(face(autre, 418), "Night Owl");
  EXPECT_EQ(face(autre, 419), "Drone");
  EXPECT_EQ(autre->ProgrammeCourant().infoProgramme.numero, sauve.numero);
}

// MIDI learn as a DAW makes it: the test host passes live controller
// messages on as Ardour 7 does, on the audio thread, the controller hearing of
// the live input before the mapping names the parameter. The learning
// message's own value and the later ones reach the processor and come back
// to the host as edits, so that the value the host saves is the value heard,
// and the map is on disk at once. The project reopened (a new instance given
// both states, the mapping asked again, at each message or as a table once the
// project is loaded) moves the resonance with the learnt controller from its
// first block.
TEST_F(EditeurCoeur, ALearntControllerMovesItsParameterAfterTheProjectIsReopened) {
  constexpr ParamID kRes = 7;
  constexpr int16 kCc = 74;
  const std::filesystem::path carte = DossierDonnees() + "/VORN-lab/Varnolt/User/ControlMIDI2";
  const auto Carte = [&] {
    std::stringstream t;
    t << std::ifstream(carte).rdbuf();
    return t.str();
  };
  // Host edits of one parameter, as (kind, value) in order.
  const auto Editions = [](hote::CInstanceVst3& instance, ParamID id) {
    std::vector<std::pair<int, double>> v;
    for (const hote::stEdition& e : instance.Gestionnaire().Editions())
      if (e.genre != hote::stEdition::kRedemarrage && e.id == id) v.emplace_back(e.genre, e.valeur);
    return v;
  };
  Rend(512);
  ASSERT_EQ(Carte().find("PARAM7#74#"), std::string::npos);

  // As the MIDI panel arms it: Control and Super on the resonance knob, then LEARN.
  coeur->IndiqueBoutons(ui::kControl | ui::kApple, kRes);
  coeur->setParameter(505, 1.0f);
  i->Gestionnaire().Vide();
  ASSERT_TRUE(i->ControleurMidi(0, kCc, 90));
  Rend(512);
  EXPECT_EQ(i->ParametresControleurs(), std::vector<ParamID>{kRes});
  using E = hote::stEdition;
  EXPECT_EQ(Editions(*i, kRes), (std::vector<std::pair<int, double>>{
                                    {E::kDebut, 0.0}, {E::kValeur, 90.0 / 127}, {E::kFin, 0.0}}));
  EXPECT_EQ(coeur->GetControlMidi(kRes, -1), kCc);
  EXPECT_NE(Carte().find("PARAM7#74#"), std::string::npos);  // on disk before any quit
  i->Gestionnaire().Vide();
  ASSERT_TRUE(i->ControleurMidi(0, kCc, 30));
  Rend(512);
  EXPECT_EQ(Editions(*i, kRes), (std::vector<std::pair<int, double>>{
                                    {E::kDebut, 0.0}, {E::kValeur, 30.0 / 127}, {E::kFin, 0.0}}));
  const std::vector<uint8_t> etatProcesseur = i->EtatProcesseur();
  const std::vector<uint8_t> etatControleur = i->EtatControleur();

  for (hote::eCorrespondanceMidi mode :
       {hote::eCorrespondanceMidi::kAChaqueMessage, hote::eCorrespondanceMidi::kTable}) {
    SCOPED_TRACE(mode == hote::eCorrespondanceMidi::kTable ? "a table" : "at each message");
    hote::CInstanceVst3 j(module, hote);
    ASSERT_TRUE(j.Cree()) << j.Erreur();
    ASSERT_EQ(j.Prepare(44100.0), kResultOk);
    ASSERT_EQ(j.ChargeEtatProcesseur(etatProcesseur), kResultOk);
    ASSERT_EQ(j.EtatVersControleur(etatProcesseur), kResultOk);
    ASSERT_EQ(j.ChargeEtatControleur(etatControleur), kResultOk);
    j.CorrespondanceMidi(mode);
    EXPECT_FLOAT_EQ(static_cast<float>(j.Controleur()->getParamNormalized(kRes)),
                    30.0f / 127);  // the saved value
    ASSERT_TRUE(j.ControleurMidi(0, kCc, 100));
    ASSERT_EQ(j.Traite(512), kResultOk);
    EXPECT_EQ(j.ParametresControleurs(), std::vector<ParamID>{kRes});
    EXPECT_EQ(Editions(j, kRes), (std::vector<std::pair<int, double>>{
                                     {E::kDebut, 0.0}, {E::kValeur, 100.0 / 127}, {E::kFin, 0.0}}));
    // The processor plays it: the state it gives now holds it.
    ASSERT_EQ(j.Traite(512), kResultOk);
    ASSERT_EQ(j.EtatVersControleur(j.EtatProcesseur()), kResultOk);
    EXPECT_FLOAT_EQ(static_cast<float>(j.Controleur()->getParamNormalized(kRes)), 100.0f / 127);
  }
  coeur->LiberationControlMidi(kCc, -1);  // the next tests start from an empty map
}

// Every instance of a project shares the MIDI map file. A controller learnt
// through the host in one instance is on disk at once, reaches the other
// running instance through its housekeeping, and is kept whatever order the
// host closes them in: an instance that changed nothing writes nothing.
TEST_F(EditeurCoeur, ALearnInOneInstanceSurvivesEveryCloseOrderAndReachesTheOthers) {
  constexpr ParamID kRes = 7;
  constexpr int16 kCc = 70;
  const auto Nouvelle = [&] {
    auto n = std::make_unique<hote::CInstanceVst3>(module, hote);
    EXPECT_TRUE(n->Cree()) << n->Erreur();
    EXPECT_EQ(n->Prepare(44100.0), kResultOk);
    return n;
  };
  const auto CoeurDe = [](hote::CInstanceVst3& x) {
    return static_cast<TolvController*>(x.Controleur())->Coeur();
  };
  for (bool bDAbord : {true, false}) {
    SCOPED_TRACE(bDAbord ? "B closed first" : "A closed first");
    auto a = Nouvelle();
    auto b = Nouvelle();
    // B learns CC70 on the resonance as the MIDI panel arms it.
    CSyntheVorn* cb = CoeurDe(*b);
    cb->IndiqueBoutons(ui::kControl | ui::kApple, kRes);
    cb->setParameter(505, 1.0f);
    ASSERT_TRUE(b->ControleurMidi(0, kCc, 90));
    ASSERT_EQ(b->Traite(512), kResultOk);
    ASSERT_EQ(cb->GetControlMidi(kRes, -1), kCc);
    EXPECT_EQ(CoeurDe(*a)->GetControlMidi(kRes, -1), -1);
    // A's housekeeping reads the changed file within its next pass (3 s), and
    // A's controller, whose mapping the host asks, takes it in.
    for (int t = 0; t < 1100; ++t) hote.Boucle().Avance(3);
    EXPECT_EQ(CoeurDe(*a)->GetControlMidi(kRes, -1), kCc);
    ASSERT_TRUE(a->ControleurMidi(0, kCc, 100));
    ASSERT_EQ(a->Traite(512), kResultOk);
    EXPECT_EQ(a->ParametresControleurs(), std::vector<ParamID>{kRes});
    (bDAbord ? b : a).reset();  // the other one closes last
    a.reset();
    b.reset();
    auto suivante = Nouvelle();
    EXPECT_EQ(CoeurDe(*suivante)->GetControlMidi(kRes, -1), kCc);
    CoeurDe(*suivante)->LiberationControlMidi(kCc, -1);  // the next round starts from an empty map
  }
}

// A learn followed by a change in the MIDI panel, then seconds of blocks with
// the housekeeping running: the processor's side never writes its own map
// over the learn, so the file and a new instance have both.
TEST_F(EditeurCoeur, ALearnStaysInTheMapFileThroughAPanelChangeAndSecondsOfBlocks) {
  constexpr ParamID kRes = 7;
  constexpr int16 kCc = 70;
  const std::filesystem::path carte = DossierDonnees() + "/VORN-lab/Varnolt/User/ControlMIDI2";
  auto* v = static_cast<TolvEditorView*>(controleur->createView(ViewType::kEditor));
  coeur->IndiqueBoutons(ui::kControl | ui::kApple, kRes);
  coeur->setParameter(505, 1.0f);
  ASSERT_TRUE(i->ControleurMidi(0, kCc, 90));
  Rend(512);
  ASSERT_EQ(coeur->GetControlMidi(kRes, -1), kCc);
  v->setParameterAutomated(507, 3.0f);  // the channel of the first keyboard's map
  ASSERT_EQ(coeur->GetChannellMidi(0), 3);
  for (int k = 0; k < 430; ++k) {  // 5 s of blocks, the run loop ticking beside them
    Rend(512);
    i->Hote().Boucle().Avance(11.6);
  }
  const std::string texte = kit::LireFichier(carte.string());
  EXPECT_NE(texte.find("PARAM7#70#"), std::string::npos);
  EXPECT_NE(texte.find("CHANNEL#1#3#"), std::string::npos);
  {
    hote::CInstanceVst3 j(module, hote);
    ASSERT_TRUE(j.Cree()) << j.Erreur();
    CSyntheVorn* autre = static_cast<TolvController*>(j.Controleur())->Coeur();
    EXPECT_EQ(autre->GetControlMidi(kRes, -1), kCc);
    EXPECT_EQ(autre->GetChannellMidi(0), 3);
  }
  v->release();
  coeur->DeAllocationControlMIDI();  // the next tests start from an empty map
}

// The preset steps pressed in the editor (as its push buttons send them:
// pressed, then released) load the previous or next program, which the
// processor takes with a fade; the host hears the buttons as edits, and the
// value it keeps for each is the one the processor holds.
TEST_F(EditeurCoeur, PresetStepButtonsEndWhereTheProcessorIs) {
  auto* v = static_cast<TolvEditorView*>(controleur->createView(ViewType::kEditor));
  essai::DossierTemp dossier;
  CGestionPreset& b = Bibliotheque(dossier);
  v->ChangeGroupePreset(0, 0, 0);
  Attend();
  ASSERT_GE(b.RetourneNombrePresetCourant(), 3);
  struct stPas {
    ParamID id;
    int position;  // the program it loads
    bool unBloc;   // pressed and released before the next block, as a host may deliver a click
  };
  const int dernier = b.RetourneNombrePresetCourant() - 1;
  for (const stPas& p : {stPas{127, 1, false}, stPas{126, 0, false}, stPas{126, dernier, false},
                         stPas{127, 0, true}, stPas{126, dernier, true}}) {
    SCOPED_TRACE(testing::Message() << p.id << (p.unBloc ? " in one block" : ""));
    v->setParameterAutomated(static_cast<int>(p.id), 0.75f);
    if (!p.unBloc) Rend(512);
    v->setParameterAutomated(static_cast<int>(p.id), 0.25f);
    Attend();
    EXPECT_EQ(b.RetournePresetCourant(), p.position);
    const std::vector<uint8_t> etat = i->EtatProcesseur();
    ASSERT_GE(etat.size(), sizeof(ZoneChunk_2_0));
    ZoneChunk_2_0 zone;
    std::memcpy(&zone, etat.data() + (etat.size() - sizeof(ZoneChunk_2_0)), sizeof zone);
    EXPECT_DOUBLE_EQ(controleur->getParamNormalized(p.id), 0.25);
    for (int k = 0; k < 2; ++k)
      EXPECT_DOUBLE_EQ(zone.valeursPerformance[3 + k],
                       controleur->getParamNormalized(static_cast<ParamID>(126 + k)))
          << 126 + k;
  }
  v->release();

  // The project reopened: the state read back gives the host the values it saved.
  const std::vector<uint8_t> etat = i->EtatProcesseur();
  hote::CInstanceVst3 j(module, hote);
  ASSERT_TRUE(j.Cree()) << j.Erreur();
  ASSERT_EQ(j.Prepare(44100.0), kResultOk);
  ASSERT_EQ(j.ChargeEtatProcesseur(etat), kResultOk);
  ASSERT_EQ(j.EtatVersControleur(etat), kResultOk);
  for (ParamID id : {126, 127}) {
    EXPECT_DOUBLE_EQ(j.Controleur()->getParamNormalized(id), controleur->getParamNormalized(id)) << id;
    EXPECT_DOUBLE_EQ(j.Controleur()->getParamNormalized(id), 0.25) << id;
  }
}

// A drag of the split fader, as the fader reports it to the editor view: each
// value the host hears is the step the processor keeps of it (n / 49, rounded
// as the processor rounds it, halfway values included), and once the drag
// ends every value the host holds is the processor's.
TEST_F(EditeurCoeur, ASplitDragTellsTheHostTheStepTheProcessorKeeps) {
  constexpr ParamID kPartage = 120;
  auto* v = static_cast<TolvEditorView*>(controleur->createView(ViewType::kEditor));
  // The processor's split point, in the state it hands the host.
  auto partageProcesseur = [&] {
    ZoneChunk_2_0 zone;
    std::memcpy(&zone, i->EtatProcesseur().data(), sizeof zone);
    return LitFlottant(zone.programmes[zone.selecteurAB < 0.5f ? 0 : 1], kPosModeSplitPoint);
  };
  const struct {
    float fader;
    int pas;
  } cas[] = {{0.69419670f, 34}, {0.28941f, 14},   {0.0f, 0},         {1.0f, 49}, {0.004f, 0},
             {0.996f, 49},      {34.5f / 49, 35}, {14.49f / 49, 14}, {0.51f, 25}};
  i->Gestionnaire().Vide();
  v->controlBeginEditVST(static_cast<int>(kPartage));
  for (const auto& k : cas) {
    SCOPED_TRACE(k.fader);
    v->setParameterAutomated(static_cast<int>(kPartage), k.fader);
    Rend(512);
    const float tenu = partageProcesseur();
    EXPECT_EQ(tenu, static_cast<float>(k.pas) / 49.0f);
    double entendu = -1.0;
    for (const hote::stEdition& e : i->Gestionnaire().Editions())
      if (e.id == kPartage && e.genre == hote::stEdition::kValeur) entendu = e.valeur;
    EXPECT_EQ(entendu, static_cast<double>(tenu));
    EXPECT_EQ(controleur->getParamNormalized(kPartage), static_cast<double>(tenu));
  }
  v->controlEndEditVST(static_cast<int>(kPartage));
  Attend();
  EXPECT_EQ(controleur->getParamNormalized(kPartage), static_cast<double>(partageProcesseur()));
  EXPECT_EQ(Ecarts(), "");
  v->release();
}

// A group deleted in the editor: the library moves to its first program, which
// reaches the processor as every program load does, so that every value the
// host holds is the processor's, the split point included: the processor holds
// its own step of the file's 0.5 (25/49) and tells the host. A factory group
// deletes and loads nothing.
TEST_F(EditeurCoeur, AfterAGroupDeleteTheHostHoldsTheProcessorsValues) {
  auto* v = static_cast<TolvEditorView*>(controleur->createView(ViewType::kEditor));
  essai::DossierTemp dossier;
  CGestionPreset& b = Bibliotheque(dossier);
  const struct {
    const char* banque;
    bool efface;
  } cas[] = {{"Factory", false}, {"Pads", true}, {"Leads", true}};
  for (const auto& k : cas) {
    SCOPED_TRACE(k.banque);
    const int g = GroupeNomme(b, k.banque);
    ASSERT_GE(g, 0);
    v->ChangeGroupePreset(0, g, 0);
    Attend();
    // An edit of the program in place, heard by both sides.
    v->setParameterAutomated(kCoupure, 0.9f);
    Attend();
    const int avant = coeur->ProgrammeCourant().infoProgramme.numero;
    const int total = b.RetourneNombrePresetTotal();
    v->EffaceBanque(8, g);
    Attend();
    EXPECT_EQ(b.RetourneNombrePresetTotal() < total, k.efface);
    if (k.efface) {
      EXPECT_EQ(coeur->ProgrammeCourant().infoProgramme.numero, b.SelectionPreset(0, 0, 0));
      EXPECT_NE(controleur->getParamNormalized(kCoupure), 0.9f);
    } else {
      EXPECT_EQ(coeur->ProgrammeCourant().infoProgramme.numero, avant);
      EXPECT_DOUBLE_EQ(controleur->getParamNormalized(kCoupure), 0.9f);
    }
    // The processor's step of the file's split point, as after any load.
    EXPECT_NEAR(controleur->getParamNormalized(120), 25.0 / 49, 1e-7);
    EXPECT_EQ(Ecarts(), "");
  }
  v->release();
}

// A layer or a pattern deleted in the editor: its library moves to its first
// item, which reaches the processor as a pick does (a layer pasted into the
// selected layers, a pattern into the sequencer), so the processor plays what
// the editor shows; the edited layer is never written over behind the
// processor's back.
TEST_F(EditeurCoeur, AfterALayerOrPatternDeleteTheProcessorPlaysWhatTheEditorShows) {
  auto* v = static_cast<TolvEditorView*>(controleur->createView(ViewType::kEditor));
  essai::DossierTemp dossier;
  for (const char* d : {"Factory/Sequencer", "Factory/Layer", "User/Sequencer", "User/Layer"})
    std::filesystem::create_directories(dossier.Racine() + d);
  const struct {
    int genre;
    const char* sous;
    int index;         // what tells the items apart: the cutoff, or the pattern's step count
    float valeurs[3];  // the first item's, the second's, the edit's
  } cas[] = {{41, "Layer/", kCoupure, {0.2f, 0.8f, 0.5f}}, {24, "Sequencer/", 415, {16.0f, 32.0f, 24.0f}}};
  for (const auto& k : cas) {
    SCOPED_TRACE(k.genre);
    CGestionPreset& b = *coeur->Bibliotheque(k.genre);
    b.SetPtInstall((dossier.Usine() + k.sous).c_str(), (dossier.Utilisateur() + k.sous).c_str());
    b.InitImageDisquePresets();
    const char* const noms[2] = {"Alpha", "Beta"};
    for (int n = 0; n < 2; ++n) {
      v->setParameterAutomated(k.index, k.valeurs[n]);
      Attend();
      coeur->ChangeNomPreset(k.genre, noms[n]);
      ASSERT_EQ(coeur->NouveauPreset(k.genre, 0), CGestionPreset::kSauveOk);
    }
    v->setParameterAutomated(k.index, k.valeurs[2]);
    Attend();
    const auto Valeurs = [&](const ParamProgramme_2_0& p) {
      return LitFlottant(p, k.genre == 41 ? 1 + 28 : kPosSeqNbrClock);  // layer 0's cutoff, the step count
    };
    ASSERT_EQ(Valeurs(coeur->ProgrammeCourant()), k.valeurs[2]);
    // Beta goes; the library moves to Alpha.
    ASSERT_EQ(b.RetourneNombrePreset(kNiveauSousGroupe, 0, 0), 2);
    ASSERT_EQ(coeur->EffacePreset(k.genre, 0, 0, 1), 0);
    Attend();
    ASSERT_EQ(b.RetourneNombrePreset(kNiveauSousGroupe, 0, 0), 1);
    ZoneChunk_2_0 zone;
    std::memcpy(&zone, i->EtatProcesseur().data(), sizeof zone);
    const ParamProgramme_2_0& q = zone.programmes[zone.selecteurAB < 0.5f ? 0 : 1];
    EXPECT_EQ(Valeurs(coeur->ProgrammeCourant()), k.valeurs[0]);
    EXPECT_EQ(Valeurs(q), Valeurs(coeur->ProgrammeCourant()));
    EXPECT_EQ(Ecarts(), "");
  }
  v->release();
}

// An item deleted in one instance and picked in another before that one read
// the folders again, and one whose files were removed outside the instrument:
// the instance that picks it loads nothing. Its processor plays on what it
// played (no program, pattern or layer is sent to it, and the state the host
// saves holds the same values: no blank program with the cutoff at 0.5 and
// the saw off), its controller holds the host's values and names what plays,
// the item leaves its lists at once, and its editor is to say that the item
// is no longer there. Programs, patterns and layers.
TEST_F(EditeurCoeur, AnItemDeletedInOneInstanceAndPickedInAnotherLoadsNothingThere) {
  hote::CInstanceVst3 j(module, hote);
  ASSERT_TRUE(j.Cree()) << j.Erreur();
  ASSERT_EQ(j.Prepare(44100.0), kResultOk);
  auto* autre = static_cast<TolvController*>(j.Controleur());
  CSyntheVorn* b = autre->Coeur();
  auto* vb = static_cast<TolvEditorView*>(autre->createView(ViewType::kEditor));
  const auto RendB = [&](int blocs) {
    for (int k = 0; k < blocs; ++k) {
      EXPECT_EQ(j.Traite(512), kResultOk);
      j.Hote().Boucle().Avance(3);
    }
  };
  // The processor's current program, as the host saves it.
  const auto Processeur = [&] {
    ZoneChunk_2_0 zone;
    const std::vector<uint8_t> etat = j.EtatProcesseur();
    EXPECT_GE(etat.size(), sizeof zone);
    std::memcpy(&zone, etat.data() + (etat.size() - sizeof zone), sizeof zone);
    return zone.programmes[zone.selecteurAB < 0.5f ? 0 : 1];
  };
  // Two items of each kind saved in this instance ("Lost" ones first), then
  // B plays a program of its own, its values set by the host.
  const struct {
    int genre;
    const char* perdu;
    const char* garde;
  } genres[] = {
      {24, "Lost Pattern", "Kept Pattern"}, {41, "Lost Layer", "Kept Layer"}, {1, "Lost One", "Kept One"}};
  for (const auto& g : genres)
    for (const char* nom : {g.perdu, g.garde}) {
      coeur->ChangeNomPreset(g.genre, nom);
      ASSERT_EQ(coeur->NouveauPreset(g.genre, 0), CGestionPreset::kSauveOk) << nom;
    }
  for (int t = 0; t < 1100; ++t) hote.Boucle().Avance(3);  // B reads the notice of those saves
  for (const auto& [id, v] : {std::pair<ParamID, double>{kCoupure, 0.31}, {kSawOsc1, 1.0}}) {
    ASSERT_EQ(autre->beginEdit(id), kResultOk);
    ASSERT_EQ(autre->setParamNormalized(id, v), kResultOk);
    ASSERT_EQ(autre->performEdit(id, v), kResultOk);
    ASSERT_EQ(autre->endEdit(id), kResultOk);
    ASSERT_TRUE(j.Parametre(id, 0, v));
  }
  RendB(60);
  const auto Numero = [](CSyntheVorn* c, int genre, const char* nom) {
    CGestionPreset& l = *c->Bibliotheque(genre);
    const int n = l.RetourneNbrListePresetSelect(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    for (int k = 0; k < n; ++k)
      if (std::strcmp(l.RetourneNomPresetListSelect(k)->nom, nom) == 0)
        return l.RetourneNumPresetListSelect(k);
    return -1;
  };
  const auto Place = [](CSyntheVorn* c, int genre, int numero, int place[3]) {
    CGestionPreset& l = *c->Bibliotheque(genre);
    for (int g = 0; g < std::max(1, l.RetourneNombreGroupe(8, 0)); ++g)
      for (int s = 0; s < l.RetourneNombreSousGroupe(8, g); ++s)
        for (int p = 0; p < l.RetourneNombrePreset(7, s, g); ++p)
          if (l.SelectionPreset(s, g, p) == numero) {
            place[0] = s, place[1] = g, place[2] = p;
            return true;
          }
    return false;
  };
  const struct {
    const char* nom;
    bool efface;  // deleted in A (a tombstone), else both files removed outside the instrument
  } pertes[] = {{"deleted in the other instance", true}, {"files removed outside", false}};
  for (const auto& g : genres) {
    for (const auto& perte : pertes) {
      SCOPED_TRACE(std::string(g.perdu) + ", " + perte.nom);
      const char* nom = perte.efface ? g.perdu : g.garde;
      const int numero = Numero(b, g.genre, nom);
      ASSERT_GE(numero, 1000) << "B lists it";
      int place[3];
      ASSERT_TRUE(Place(b, g.genre, numero, place));
      if (perte.efface) {
        int ici[3];
        ASSERT_TRUE(Place(coeur, g.genre, numero, ici));
        ASSERT_EQ(coeur->EffacePreset(g.genre, ici[0], ici[1], ici[2]), 0);
      } else {
        char fichier[32];
        const std::string dossier = std::string(b->DossierUtilisateur()) + (g.genre == 24   ? "Sequencer/"
                                                                            : g.genre == 41 ? "Layer/"
                                                                                            : "");
        for (const char* extension : {".inf", ".prt"}) {
          std::snprintf(fichier, sizeof fichier, "preset%.4d%s", numero, extension);
          ASSERT_TRUE(std::filesystem::remove(dossier + fichier)) << dossier + fichier;
        }
      }
      const ParamProgramme_2_0 joue = Processeur();
      const ParamProgramme_2_0 controleurAvant = b->ProgrammeCourant();
      const double coupure = autre->getParamNormalized(kCoupure), saw = autre->getParamNormalized(kSawOsc1);
      ASSERT_NE(coupure, 0.5);
      ASSERT_EQ(saw, 1.0);
      j.Messages().Vide();

      // Picked in B as its editor picks: the preset menu, the pattern menu, the browser's layer.
      if (g.genre == 1) vb->ChangeGroupePreset(place[0], place[1], place[2]);
      if (g.genre == 24) vb->ChangeGroupePresetSequencer(place[0], 0, place[2]);
      if (g.genre == 41) vb->LecturePresetMaj(41, numero);
      RendB(60);

      int envois = 0;
      for (const hote::stMessageVu& m : j.Messages().Copie())
        envois += m.id == kChunkPreset || m.id == kChunkLayer || m.id == kChunkPresetSequenceur;
      EXPECT_EQ(envois, 0);
      const ParamProgramme_2_0 apres = Processeur();
      EXPECT_EQ(std::memcmp(apres.layers, joue.layers, sizeof joue.layers), 0);
      for (int f = 1651; f < 3427; ++f)  // keyboards, global and sequencer values
        EXPECT_EQ(LitFlottant(apres, f), LitFlottant(joue, f)) << "float " << f;
      EXPECT_STREQ(apres.infoProgramme.nom, joue.infoProgramme.nom);
      EXPECT_STREQ(apres.infoSequenceur.nom, joue.infoSequenceur.nom);
      EXPECT_EQ(autre->getParamNormalized(kCoupure), coupure);
      EXPECT_EQ(autre->getParamNormalized(kSawOsc1), saw);
      EXPECT_EQ(
          std::memcmp(b->ProgrammeCourant().layers, controleurAvant.layers, sizeof controleurAvant.layers),
          0);
      EXPECT_STREQ(b->ProgrammeCourant().infoProgramme.nom, controleurAvant.infoProgramme.nom);
      EXPECT_STREQ(b->ProgrammeCourant().infoSequenceur.nom, controleurAvant.infoSequenceur.nom);
      EXPECT_EQ(Numero(b, g.genre, nom), -1) << "B still lists it";
      EXPECT_EQ(b->PrendEchecEcriture(), ElementAbsent(g.genre));
    }
  }
  vb->release();
}

// A program, a pattern and a layer saved in one instance's editor reach the
// other instances within a housekeeping pass (3 s): their controllers' cores,
// which their editors show, list them, an editor open meanwhile rebuilds its
// menus, one opened later has them at once, and each keeps its own program
// checked, though the new one sorts before it.
TEST_F(EditeurCoeur, ItemsSavedInOneInstanceReachTheOtherInstancesEditors) {
  if (tolv::test::XvfbPrive().empty()) GTEST_SKIP() << "Xvfb is not installed (tools/setup.sh installs it)";
  setenv("DISPLAY", tolv::test::XvfbPrive().c_str(), 1);
  xcb_connection_t* x = xcb_connect(tolv::test::XvfbPrive().c_str(), nullptr);
  ui::CBitmap::setResourceFolder(TOLV_BITMAPS_VARNOLT);
  hote::CCadreVue cadre{&hote.Boucle()};
  const auto Nouvelle = [&] {
    auto n = std::make_unique<hote::CInstanceVst3>(module, hote);
    EXPECT_TRUE(n->Cree()) << n->Erreur();
    EXPECT_EQ(n->Prepare(44100.0), kResultOk);
    return n;
  };
  const auto CoeurDe = [](hote::CInstanceVst3& n) {
    return static_cast<TolvController*>(n.Controleur())->Coeur();
  };
  const auto Ouvre = [&](hote::CInstanceVst3& n) {
    auto* v = static_cast<TolvEditorView*>(n.Controleur()->createView(ViewType::kEditor));
    v->setFrame(&cadre);
    const uint32_t parent = tolv::test::FenetreParent(x);
    EXPECT_EQ(
        v->attached(reinterpret_cast<void*>(static_cast<uintptr_t>(parent)), kPlatformTypeX11EmbedWindowID),
        kResultTrue);
    for (int t = 0; t < 4; ++t) hote.Boucle().Avance(TolvEditorView::kPeriodeIdleMs);
    return v;
  };
  const auto Ferme = [](TolvEditorView* v) {
    v->removed();
    v->setFrame(nullptr);
    v->release();
  };
  const auto Liste = [](CSyntheVorn* c, int genre, const char* nom) {
    CGestionPreset& b = *c->Bibliotheque(genre);
    const int n = b.RetourneNbrListePresetSelect(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    for (int k = 0; k < n; ++k)
      if (std::strcmp(b.RetourneNomPresetListSelect(k)->nom, nom) == 0) return true;
    return false;
  };
  const auto Courant = [](CSyntheVorn* c) {
    char sousGroupe[64] = {}, groupe[64] = {}, nom[64] = {};
    c->RetourneNomPreset(1, sousGroupe, groupe, nom, c->RetourneGroupeCourant(1, 7),
                         c->RetourneGroupeCourant(1, 8), c->RetournePresetCourant(1));
    return std::string(nom);
  };
  // The entry of the program menu (385) that carries the check mark.
  const auto Coche = [](SyntheVornEdit* e) {
    std::istringstream menu(e->DumpMenus(385));
    for (std::string ligne; std::getline(menu, ligne);)
      if (ligne.find("[x]") != std::string::npos) return ligne;
    return std::string();
  };

  auto ouverte = Nouvelle();  // its editor stays open
  auto fermee = Nouvelle();   // its editor opens afterwards
  for (auto* n : {ouverte.get(), fermee.get()}) {
    CSyntheVorn* c = CoeurDe(*n);
    c->ChangeNomPreset(1, "Mine Now");
    ASSERT_EQ(c->NouveauPreset(1, 0), CGestionPreset::kSauveOk);
  }
  TolvEditorView* v = Ouvre(*ouverte);
  SyntheVornEdit* e = v->Editeur();
  ASSERT_NE(e, nullptr);
  for (int t = 0; t < 1100; ++t) hote.Boucle().Avance(3);  // the notices of those saves come and go
  ASSERT_EQ(Courant(CoeurDe(*ouverte)), "Mine Now");
  ASSERT_NE(Coche(e).find(" Mine Now\""), std::string::npos) << e->DumpMenus(385);
  ASSERT_EQ(e->DumpMenus().find(" Lost One\""), std::string::npos);
  // The browser open on the layer library (the layer menu's " View Preset" of layer 1).
  e->OpenViewPreset(41);
  ASSERT_NE(e->viewPreset(), nullptr);
  const auto Navigateur = [&](const char* nom) {
    const CListesPreset& l = e->viewPreset()->Listes();
    for (int k = 0; k < l.NbrPreset(); ++k)
      if (std::strcmp(l.Preset(k)->nom, nom) == 0) return true;
    return false;
  };
  ASSERT_EQ(e->viewPreset()->typePreset(), 41);
  ASSERT_FALSE(Navigateur("Lost Layer"));

  // Saved in the first instance's editor, in the same bank as the others' programs.
  const struct {
    int genre;
    const char* nom;
  } sauves[] = {{1, "Lost One"}, {24, "Lost Pattern"}, {41, "Lost Layer"}};
  for (const auto& s : sauves) {
    coeur->ChangeNomPreset(s.genre, s.nom);
    ASSERT_EQ(coeur->NouveauPreset(s.genre, 0), CGestionPreset::kSauveOk) << s.nom;
  }
  for (int t = 0; t < 1100; ++t) hote.Boucle().Avance(3);
  for (auto* n : {ouverte.get(), fermee.get()}) {
    SCOPED_TRACE(n == ouverte.get() ? "editor open" : "editor closed");
    for (const auto& s : sauves) EXPECT_TRUE(Liste(CoeurDe(*n), s.genre, s.nom)) << s.nom;
    EXPECT_EQ(Courant(CoeurDe(*n)), "Mine Now");
    EXPECT_STREQ(CoeurDe(*n)->ProgrammeCourant().infoProgramme.nom, "Mine Now");
  }
  EXPECT_NE(e->DumpMenus(383).find(" Lost One\""), std::string::npos) << e->DumpMenus(383);
  EXPECT_NE(e->DumpMenus(386).find(" Lost Pattern\""), std::string::npos) << e->DumpMenus(386);
  EXPECT_TRUE(Navigateur("Lost Layer"));
  // Listed before it in its sub-group's menu, the check mark stays on it.
  EXPECT_LT(e->DumpMenus(385).find(" Lost One\""), e->DumpMenus(385).find(" Mine Now\""))
      << e->DumpMenus(385);
  EXPECT_NE(Coche(e).find(" Mine Now\""), std::string::npos) << e->DumpMenus(385);
  Ferme(v);

  v = Ouvre(*fermee);
  e = v->Editeur();
  ASSERT_NE(e, nullptr);
  EXPECT_NE(e->DumpMenus(383).find(" Lost One\""), std::string::npos) << e->DumpMenus(383);
  EXPECT_NE(e->DumpMenus(386).find(" Lost Pattern\""), std::string::npos) << e->DumpMenus(386);
  EXPECT_NE(Coche(e).find(" Mine Now\""), std::string::npos) << e->DumpMenus(385);
  Ferme(v);
  ouverte.reset();
  fermee.reset();
  xcb_disconnect(x);
}

// Deletes and favourites made in one instance reach the other instances as
// saves do, within a housekeeping pass (3 s): a program, a pattern and a
// layer deleted in the first instance leave the second's processor, its
// controller's lists, its open editor's menus and browser; the program the
// second plays, though deleted, plays on in both its cores, named as it is,
// with no entry ticked for it. A favourite set in each instance, the second
// before it heard of the first's, is in the favourites file and in both
// instances' lists, its browser showing both stars.
TEST_F(EditeurCoeur, DeletesAndFavouritesInOneInstanceReachTheOtherInstancesEditors) {
  if (tolv::test::XvfbPrive().empty()) GTEST_SKIP() << "Xvfb is not installed (tools/setup.sh installs it)";
  setenv("DISPLAY", tolv::test::XvfbPrive().c_str(), 1);
  xcb_connection_t* x = xcb_connect(tolv::test::XvfbPrive().c_str(), nullptr);
  ui::CBitmap::setResourceFolder(TOLV_BITMAPS_VARNOLT);
  hote::CCadreVue cadre{&hote.Boucle()};
  auto autre = std::make_unique<hote::CInstanceVst3>(module, hote);
  ASSERT_TRUE(autre->Cree()) << autre->Erreur();
  ASSERT_EQ(autre->Prepare(44100.0), kResultOk);
  auto* controleurAutre = static_cast<TolvController*>(autre->Controleur());
  CSyntheVorn* c = controleurAutre->Coeur();
  CSyntheVorn* processeur = dynamic_cast<TolvVST3&>(*autre->Composant()).Coeur();
  const auto Numero = [](CSyntheVorn* k, int genre, const char* nom) {
    CGestionPreset& b = *k->Bibliotheque(genre);
    const int n = b.RetourneNbrListePresetSelect(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    for (int j = 0; j < n; ++j)
      if (std::strcmp(b.RetourneNomPresetListSelect(j)->nom, nom) == 0)
        return b.RetourneNumPresetListSelect(j);
    return -1;
  };
  // Both instances' blocks and the host's run loop, for about `ms` milliseconds.
  const auto Joue = [&](int ms) {
    for (int t = 0; t < ms / 3; ++t) {
      if (t % 4 == 0) {
        EXPECT_EQ(i->Traite(128), kResultOk);
        EXPECT_EQ(autre->Traite(128), kResultOk);
      }
      hote.Boucle().Avance(3);
    }
  };
  c->ChangeNomPreset(1, "Mine Now");
  ASSERT_EQ(c->NouveauPreset(1, 0), CGestionPreset::kSauveOk);
  auto* v = static_cast<TolvEditorView*>(controleurAutre->createView(ViewType::kEditor));
  v->setFrame(&cadre);
  ASSERT_EQ(v->attached(reinterpret_cast<void*>(static_cast<uintptr_t>(tolv::test::FenetreParent(x))),
                        kPlatformTypeX11EmbedWindowID),
            kResultTrue);
  SyntheVornEdit* e = v->Editeur();
  ASSERT_NE(e, nullptr);
  e->OpenViewPreset(41);  // the browser open on the layers
  ASSERT_NE(e->viewPreset(), nullptr);
  const auto Navigateur = [&](const char* nom) {
    const CListesPreset& l = e->viewPreset()->Listes();
    for (int k = 0; k < l.NbrPreset(); ++k)
      if (std::strcmp(l.Preset(k)->nom, nom) == 0) return l.Preset(k)->favori;
    return -9;  // not listed
  };

  // Saved in the first instance.
  const struct {
    int genre;
    const char* perdu;
    const char* menu;  // where the second's editor lists it
  } genres[] = {{1, "Doomed One", "383"}, {24, "Doomed Pattern", "386"}, {41, "Doomed Layer", nullptr}};
  for (const auto& g : genres) {
    for (const char* nom : {g.perdu, "Starred A", "Starred B"}) {
      coeur->ChangeNomPreset(g.genre, nom);
      ASSERT_EQ(coeur->NouveauPreset(g.genre, 0), CGestionPreset::kSauveOk) << nom;
    }
  }
  Joue(3300);
  for (const auto& g : genres) {
    for (CSyntheVorn* k : {c, processeur}) ASSERT_GE(Numero(k, g.genre, g.perdu), 0) << g.perdu;
    if (g.menu != nullptr) {
      ASSERT_NE(e->DumpMenus(std::atoi(g.menu)).find(std::string(" ") + g.perdu + "\""), std::string::npos);
    }
  }
  ASSERT_EQ(Navigateur("Doomed Layer"), 0);
  // The second instance plays "Doomed One", picked in its editor.
  {
    CGestionPreset& b = *c->Bibliotheque(1);
    b.MiseAJourIndexCourant(Numero(c, 1, "Doomed One"));
    v->ChangeGroupePreset(b.RetourneGroupeCourant(kNiveauSousGroupe), b.RetourneGroupeCourant(kNiveauGroupe),
                          b.RetournePresetCourant());
  }
  for (int k = 0; k < 60; ++k) {  // the fade out, the timer's reprogramming and the fade in
    ASSERT_EQ(autre->Traite(512), kResultOk);
    hote.Boucle().Avance(3);
  }
  ASSERT_STREQ(processeur->ProgrammeCourant().infoProgramme.nom, "Doomed One");
  const float coupure = processeur->getParameter(kCoupure);

  // Deleted in the first instance's editor.
  for (const auto& g : genres) {
    CGestionPreset& b = *coeur->Bibliotheque(g.genre);
    b.MiseAJourIndexCourant(Numero(coeur, g.genre, g.perdu));
    ASSERT_EQ(coeur->EffacePreset(g.genre, b.RetourneGroupeCourant(kNiveauSousGroupe),
                                  b.RetourneGroupeCourant(kNiveauGroupe), b.RetournePresetCourant()),
              0)
        << g.perdu;
  }
  Joue(3300);
  for (const auto& g : genres) {
    SCOPED_TRACE(g.perdu);
    for (CSyntheVorn* k : {c, processeur}) EXPECT_EQ(Numero(k, g.genre, g.perdu), -1);
    if (g.menu != nullptr) {
      EXPECT_EQ(e->DumpMenus(std::atoi(g.menu)).find(std::string(" ") + g.perdu + "\""), std::string::npos)
          << e->DumpMenus(std::atoi(g.menu));
    }
  }
  EXPECT_EQ(Navigateur("Doomed Layer"), -9);
  for (CSyntheVorn* k : {c, processeur}) EXPECT_STREQ(k->ProgrammeCourant().infoProgramme.nom, "Doomed One");
  EXPECT_EQ(processeur->getParameter(kCoupure), coupure);
  EXPECT_EQ(e->DumpMenus(385).find("[x]"), std::string::npos) << e->DumpMenus(385);
  EXPECT_NE(e->DumpMenus(385).find("\"Delete Preset : Doomed One\" (off)"), std::string::npos)
      << e->DumpMenus(385);

  // A favourite in each instance, the second's set before it heard of the first's.
  for (const auto& g : genres) {
    ASSERT_EQ(coeur->ChangeNomChamp(g.genre, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 1,
                                    Numero(coeur, g.genre, "Starred A")),
              0);
    ASSERT_EQ(c->ChangeNomChamp(g.genre, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 1,
                                Numero(c, g.genre, "Starred B")),
              0);
  }
  Joue(3300);
  for (const auto& g : genres) {
    SCOPED_TRACE(g.genre);
    const std::string fichier = DossierDonnees() + "/VORN-lab/Varnolt/User/" +
                                (g.genre == 24   ? "Sequencer/"
                                 : g.genre == 41 ? "Layer/"
                                                 : "") +
                                "Favorite";
    const std::string lignes = kit::LireFichier(fichier);
    for (const char* nom : {"Starred A", "Starred B"}) {
      EXPECT_NE(lignes.find("!NUM#" + std::to_string(Numero(c, g.genre, nom)) + "#"), std::string::npos)
          << nom << "\n"
          << lignes;
      for (CSyntheVorn* k : {coeur, c, processeur})
        EXPECT_EQ(k->Bibliotheque(g.genre)->RetourneIndexChampCourant(kChampFavori, Numero(k, g.genre, nom)),
                  1)
            << nom;
    }
  }
  EXPECT_EQ(Navigateur("Starred A"), 1);
  EXPECT_EQ(Navigateur("Starred B"), 1);

  v->removed();
  v->setFrame(nullptr);
  v->release();
  autre.reset();
  xcb_disconnect(x);
}

}  // namespace
}  // namespace tolv::vst::test
