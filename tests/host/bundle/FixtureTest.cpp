// The platform layer and the test host, proved on the fixture instrument: the
// bundle is loaded with dlopen, its factory walked, processor and controller
// created and connected, and driven as a DAW drives them.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>

#include "host/InstanceVst3.h"
#include "host/ModuleVst3.h"
#include "host/Rendu.h"
#include "host/signal/SignalKit.h"
#include "platform/PluginCompatibility.h"
#include "public.sdk/source/common/memorystream.h"

namespace tolv::hote {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

const char* const kBundle = TOLV_BUNDLE_FIXTURE;

std::string Hex(const FUID& id) {
  char t[33];
  id.toString(t);
  return t;
}

class Fixture : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(module.Charge(kBundle)) << module.Erreur(); }

  // A created instance, prepared at `frequence`.
  std::unique_ptr<CInstanceVst3> Instance(double frequence = 44100.0) {
    auto i = std::make_unique<CInstanceVst3>(module, hote);
    EXPECT_TRUE(i->Cree()) << i->Erreur();
    EXPECT_EQ(i->Prepare(frequence), kResultOk);
    return i;
  }

  // `n` samples of channel 0, rendered in one block.
  static std::vector<float> Bloc(CInstanceVst3& i, int32 n) {
    EXPECT_EQ(i.Traite(n), kResultOk);
    return std::vector<float>(i.Sortie(0), i.Sortie(0) + n);
  }

  // The processor's "Etat" report.
  static std::string Etat(CInstanceVst3& i) {
    IMessage* m = i.NouveauMessage("Demande");
    EXPECT_EQ(i.EnvoieAuProcesseur(m), kResultOk);
    m->release();
    const auto messages = i.Messages().Copie();
    for (auto it = messages.rbegin(); it != messages.rend(); ++it)
      if (it->id == "Etat" && it->aBinaire) return reinterpret_cast<const char*>(it->binaire.data());
    return {};
  }

  // Level of the A4 that these tests play at 44.1 kHz, whatever its phase.
  static double Niveau(const std::vector<float>& x) { return kit::MagnitudeA(x, 440.0, 44100.0); }

  static int Champ(const std::string& etat, const std::string& nom) {
    const size_t p = etat.find(nom + "=");
    return p == std::string::npos ? -1 : std::atoi(etat.c_str() + p + nom.size() + 1);
  }

  CApplicationHote hote;
  CModuleVst3 module;
};

TEST_F(Fixture, FactoryListsThreeClassesWithTheirInformation) {
  const PFactoryInfo& f = module.InfoFabrique();
  EXPECT_STREQ(f.vendor, "Tolv tests");
  EXPECT_EQ(f.flags, PFactoryInfo::kUnicode);
  ASSERT_EQ(module.Classes().size(), 3u);
  struct Attendu {
    const char *categorie, *nom, *sousCategories;
    uint32 drapeaux;
  } const attendus[] = {{"Audio Module Class", "Tolv Fixture", "Instrument", 1},
                        {"Component Controller Class", "Tolv FixtureController", "", 0},
                        {"Plugin Compatibility Class", "Tolv Fixture", "Instrument", 0}};
  for (size_t i = 0; i < 3; ++i) {
    const stClasse& c = module.Classes()[i];
    SCOPED_TRACE(c.nom);
    EXPECT_EQ(c.categorie, attendus[i].categorie);
    EXPECT_EQ(c.nom, attendus[i].nom);
    EXPECT_EQ(c.sousCategories, attendus[i].sousCategories);
    EXPECT_EQ(c.drapeaux, attendus[i].drapeaux);
    EXPECT_EQ(c.cardinalite, PClassInfo::kManyInstances);
    EXPECT_EQ(c.version, "1.0.0.0");
    EXPECT_EQ(c.versionSdk, kVstVersionString);
  }

  // Unicode class information says the same.
  IPluginFactory3* f3 = nullptr;
  ASSERT_EQ(module.Fabrique()->queryInterface(IPluginFactory3::iid, reinterpret_cast<void**>(&f3)),
            kResultOk);
  PClassInfoW w;
  ASSERT_EQ(f3->getClassInfoUnicode(1, &w), kResultOk);
  EXPECT_EQ(Utf8(w.name), "Tolv FixtureController");
  EXPECT_NE(f3->getClassInfoUnicode(3, &w), kResultOk);
  f3->release();

  // The factory is one object: a second GetPluginFactory returns it again.
  auto get = reinterpret_cast<IPluginFactory* (*)()>(dlsym(module.Poignee(), "GetPluginFactory"));
  IPluginFactory* encore = get();
  EXPECT_EQ(encore, module.Fabrique());
  encore->release();

  // The processor names the controller class; the compatibility text names the processor.
  IComponent* composant = module.Cree<IComponent>(module.Classes()[0].id);
  ASSERT_NE(composant, nullptr);
  TUID cid;
  ASSERT_EQ(composant->getControllerClassId(cid), kResultOk);
  EXPECT_EQ(FUID::fromTUID(cid), module.Classes()[1].id);
  composant->release();
  EXPECT_EQ(module.Cree<IComponent>(FUID(1, 2, 3, 4)), nullptr);
  EXPECT_EQ(module.Cree<IEditController>(module.Classes()[0].id), nullptr);  // not its interface

  auto* compat = module.Cree<IPluginCompatibility>(module.Classes()[2].id);
  ASSERT_NE(compat, nullptr);
  MemoryStream flux;
  ASSERT_EQ(compat->getCompatibilityJSON(&flux), kResultOk);
  const std::string texte(flux.getData(), static_cast<size_t>(flux.getSize()));
  EXPECT_EQ(texte, "[{\"New\":\"" + Hex(module.Classes()[0].id) +
                       "\",\"Old\":[\"56535454667853746F6C762066697874\"]}]");  // "VST", 'TfxS', "tolv fixt"
  EXPECT_EQ(texte.size(), 87u);
  compat->release();
}

TEST_F(Fixture, ModuleEntryAndExitAreCounted) {
  // A second handle keeps the .so loaded after the host lets go of it.
  void* poignee = dlopen(module.CheminBinaire().c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(poignee, nullptr);
  auto entree = reinterpret_cast<bool (*)(void*)>(dlsym(poignee, "ModuleEntry"));
  auto sortie = reinterpret_cast<bool (*)()>(dlsym(poignee, "ModuleExit"));
  auto compteurs = reinterpret_cast<void (*)(int*, int*)>(dlsym(poignee, "TolvFixtureCompteurs"));
  ASSERT_TRUE(entree && sortie && compteurs);
  // Counted from here: the .so may stay loaded between tests (the sanitizer
  // runtime keeps it), so earlier tests may have entered it before.
  int inits0 = 0, fins0 = 0, inits = 0, fins = 0;
  compteurs(&inits0, &fins0);
  EXPECT_EQ(inits0, fins0 + 1);  // entered by the host

  EXPECT_TRUE(entree(poignee));  // a nested entry and its exit change nothing
  EXPECT_TRUE(sortie());
  module.Decharge();  // the host's exit is the last one
  compteurs(&inits, &fins);
  EXPECT_EQ(inits, inits0);
  EXPECT_EQ(fins, fins0 + 1);
  EXPECT_FALSE(sortie());        // an exit without entry
  EXPECT_TRUE(entree(poignee));  // a new first entry initialises again
  EXPECT_TRUE(sortie());
  compteurs(&inits, &fins);
  EXPECT_EQ(inits, inits0 + 1);
  EXPECT_EQ(fins, fins0 + 2);
  dlclose(poignee);
}

TEST_F(Fixture, ANoteStartsAtItsOffsetAndSoundsAtItsPitch) {
  for (double frequence : {44100.0, 48000.0, 96000.0}) {
    SCOPED_TRACE(frequence);
    auto i = Instance(frequence);
    ASSERT_TRUE(i->Note(100, 60, 1.0f));
    const std::vector<float> bloc = Bloc(*i, 512);
    for (int k = 0; k <= 100; ++k) ASSERT_EQ(bloc[k], 0.0f) << k;  // sin(0) at sample 100
    EXPECT_GT(bloc[101], 0.0f);

    stRendu rendu;
    ASSERT_TRUE(RendNotes(*i, {stNote{60, 0.0, 1.0, 127}}, 1.0, 512, rendu));
    std::vector<float> tenue(rendu.gauche.begin() + 1000, rendu.gauche.end() - 1000);
    EXPECT_NEAR(kit::FrequenceParPassagesParZero(tenue, frequence), 261.63, 0.05);
    EXPECT_EQ(rendu.gauche, rendu.droite);
  }
}

TEST_F(Fixture, BlockSizesFromOneTo4096RenderTheSameNotes) {
  const std::vector<stNote> notes = {{60, 0.01, 0.05, 100}, {67, 0.03, 0.04, 60}, {72, 0.09, 0.02, 127}};
  std::vector<float> reference;
  for (int bloc : {4096, 1, 7, 64, 441, 1000}) {
    SCOPED_TRACE(bloc);
    auto i = Instance(48000.0);
    stRendu rendu;
    ASSERT_TRUE(RendNotes(*i, notes, 0.125, bloc, rendu));
    if (reference.empty()) {
      reference = rendu.gauche;
      EXPECT_GT(kit::Crete(reference), 0.2);  // gain 0.5 x half scale x velocity
    } else {
      EXPECT_EQ(rendu.gauche, reference);
    }
  }
}

TEST_F(Fixture, TheLastPointOfAParameterQueueSetsTheGain) {
  auto i = Instance();
  i->Note(0, 69, 1.0f);
  const double plein = Niveau(Bloc(*i, 4096));  // default gain 0.5
  i->Parametre(0, 0, 0.9);
  i->Parametre(0, 300, 0.125);  // the last point wins
  i->Parametre(128, 0, 1.0);    // read-only: ignored
  EXPECT_NEAR(Niveau(Bloc(*i, 4096)) / plein, 0.25, 1e-4);
  i->Parametre(0, 0, 1.0);
  ASSERT_EQ(i->Vidange(), kResultOk);  // a flush applies changes too
  EXPECT_NEAR(Niveau(Bloc(*i, 4096)) / plein, 2.0, 1e-4);
}

TEST_F(Fixture, ControllerEditsAreReportedAndReachTheProcessor) {
  auto i = Instance();
  i->Note(0, 69, 1.0f);
  const double avant = Niveau(Bloc(*i, 4096));
  i->Gestionnaire().Vide();
  IMessage* m = i->NouveauMessage("Edite");
  m->getAttributes()->setInt("Edite", 250);
  ASSERT_EQ(i->EnvoieAuControleur(m), kResultOk);
  m->release();
  const auto editions = i->Gestionnaire().Editions();
  ASSERT_EQ(editions.size(), 3u);
  EXPECT_EQ(editions[0].genre, stEdition::kDebut);
  EXPECT_EQ(editions[1].genre, stEdition::kValeur);
  EXPECT_DOUBLE_EQ(editions[1].valeur, 0.25);
  EXPECT_EQ(editions[2].genre, stEdition::kFin);
  EXPECT_NEAR(Niveau(Bloc(*i, 4096)) / avant, 0.5, 1e-4);
}

TEST_F(Fixture, ControllerListsItsParameters) {
  auto i = Instance();
  const auto p = i->Parametres();
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].id, 0u);
  EXPECT_EQ(p[0].titre, "Gain");
  EXPECT_EQ(p[0].unites, "%");
  EXPECT_EQ(p[0].drapeaux, ParameterInfo::kCanAutomate);
  EXPECT_DOUBLE_EQ(p[0].defaut, 0.5);
  EXPECT_EQ(p[1].id, 128u);
  EXPECT_EQ(p[1].titre, "Level");
  EXPECT_EQ(p[1].drapeaux, ParameterInfo::kIsReadOnly);
}

TEST_F(Fixture, StateRoundTripsByteForByteAndSoundsTheSame) {
  auto a = Instance();
  a->Parametre(0, 0, 0.3);
  a->Traite(16);
  tresult r = kResultFalse;
  const std::vector<uint8_t> etat = a->EtatProcesseur(&r);
  ASSERT_EQ(r, kResultOk);
  float g = 0.3f;
  uint8_t attendu[12] = {'T', 'F', 'I', 'X', 1, 0, 0, 0};
  std::memcpy(attendu + 8, &g, 4);  // little-endian on this platform
  EXPECT_EQ(etat, std::vector<uint8_t>(attendu, attendu + 12));

  auto b = Instance();
  ASSERT_EQ(b->ChargeEtatProcesseur(etat), kResultOk);
  ASSERT_EQ(b->EtatVersControleur(etat), kResultOk);
  EXPECT_EQ(b->EtatProcesseur(), etat);
  EXPECT_NEAR(b->Controleur()->getParamNormalized(0), 0.3, 1e-7);
  a->Note(0, 64, 0.8f);
  b->Note(0, 64, 0.8f);
  EXPECT_EQ(Bloc(*a, 2048), Bloc(*b, 2048));

  // Refused states leave the state as it was.
  std::vector<uint8_t> plusLong = etat, autreVersion = etat, autreMagie = etat;
  plusLong.push_back(0);
  autreVersion[4] = 2;
  autreMagie[0] = 'X';
  for (const auto& refuse : {std::vector<uint8_t>{}, std::vector<uint8_t>(etat.begin(), etat.end() - 1),
                             plusLong, autreVersion, autreMagie}) {
    EXPECT_EQ(b->ChargeEtatProcesseur(refuse), kResultFalse);
    EXPECT_EQ(b->EtatProcesseur(), etat);
  }
}

TEST_F(Fixture, MessagesFlowOnlyOnceConnected) {
  auto i = Instance();
  // "Bonjour" from initialize reached nobody; the one sent once connected did.
  auto messages = i->Messages().Copie();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].id, "Bonjour");
  EXPECT_TRUE(messages[0].versControleur);
  EXPECT_EQ(messages[0].entier, 1);
  EXPECT_EQ(messages[0].resultat, kResultOk);

  IMessage* m = i->NouveauMessage("Ping");
  m->getAttributes()->setInt("Ping", 41);
  EXPECT_EQ(i->EnvoieAuProcesseur(m), kResultOk);
  m->release();
  messages = i->Messages().Copie();
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[1].id, "Ping");
  EXPECT_FALSE(messages[1].versControleur);
  EXPECT_EQ(messages[2].id, "Pong");  // the reply, noted after what caused it
  EXPECT_TRUE(messages[2].versControleur);
  EXPECT_EQ(messages[2].entier, 42);
}

TEST_F(Fixture, AHostThatHandsMessagesToBothSidesCausesNoDeadlock) {
  // The reply sent from the processor's notify comes back into that notify,
  // on the same thread, while it holds its lock.
  CInstanceVst3 i(module, hote);
  ASSERT_TRUE(i.Cree(nullptr, eConnexion::kDiffusion));
  IMessage* m = i.NouveauMessage("Ping");
  m->getAttributes()->setInt("Ping", 1);
  EXPECT_EQ(i.EnvoieAuProcesseur(m), kResultOk);
  m->release();
  const auto messages = i.Messages().Copie();
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0].id, "Bonjour");
  EXPECT_EQ(messages[1].id, "Ping");
  EXPECT_EQ(messages[2].id, "Pong");
  EXPECT_TRUE(messages[2].diffuse);
  EXPECT_EQ(messages[2].entier, 2);
}

TEST_F(Fixture, TimerRunsOnTheHostRunLoopWhenOffered) {
  auto i = Instance();
  EXPECT_EQ(hote.Boucle().NombreMinuteries(), 1);
  const int avant = Champ(Etat(*i), "tics");
  for (int k = 0; k < 10; ++k) i->Traite(441);  // 100 ms of audio: the loop fires the 3 ms timer 33 times
  const std::string etat = Etat(*i);
  EXPECT_EQ(Champ(etat, "tics") - avant, 33);
  EXPECT_EQ(Champ(etat, "boucle"), 1);
  EXPECT_EQ(Champ(etat, "audio"), 0);
  i->Termine();
  EXPECT_EQ(hote.Boucle().NombreMinuteries(), 0);
}

TEST_F(Fixture, TimerRunsOnAModuleThreadWithoutRunLoop) {
  hote.OffreBoucle(false);
  auto i = Instance();
  EXPECT_EQ(hote.Boucle().NombreMinuteries(), 0);
  i->Note(0, 60, 1.0f);
  std::string etat;
  for (int essai = 0; essai < 400 && Champ(etat, "tics") < 10; ++essai) {
    i->Traite(64);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    etat = Etat(*i);
  }
  EXPECT_GE(Champ(etat, "tics"), 10);
  EXPECT_EQ(Champ(etat, "boucle"), 0);
  EXPECT_EQ(Champ(etat, "audio"), 0);
}

TEST_F(Fixture, ProcessRunsOnTheAudioThreadAndTheBundleKnowsItsPath) {
  auto i = Instance();
  i->Traite(32);
  EXPECT_NE(i->FilDernierTraitement(), FilCourant());
  char absolu[PATH_MAX];
  ASSERT_NE(realpath(kBundle, absolu), nullptr);
  const std::string etat = Etat(*i);
  EXPECT_EQ(etat.substr(etat.find("bundle=") + 7), absolu);
}

TEST_F(Fixture, BusArrangementsAndSampleSizes) {
  auto i = std::make_unique<CInstanceVst3>(module, hote);
  ASSERT_TRUE(i->Cree());
  const BusInfo sortie = i->InfoBus(kAudio, kOutput, 0);
  EXPECT_EQ(Utf8(sortie.name), "Stereo Out");
  EXPECT_EQ(sortie.channelCount, 2);
  const BusInfo entree = i->InfoBus(kEvent, kInput, 0);
  EXPECT_EQ(Utf8(entree.name), "Event In");
  EXPECT_EQ(entree.channelCount, 1);

  SpeakerArrangement deux[2] = {SpeakerArr::kStereo, SpeakerArr::kStereo};
  EXPECT_EQ(i->Processeur()->setBusArrangements(nullptr, 0, deux, 2), kResultFalse);
  EXPECT_EQ(i->Processeur()->canProcessSampleSize(kSample64), kResultFalse);
  ProcessSetup double64{kRealtime, kSample64, 512, 44100.0};
  EXPECT_EQ(i->Processeur()->setupProcessing(double64), kResultFalse);

  ASSERT_EQ(i->ArrangementSortie(SpeakerArr::kMono), kResultOk);
  ASSERT_EQ(i->Prepare(44100.0, 256), kResultOk);
  EXPECT_EQ(i->Canaux(), 1);
  i->Note(0, 60, 1.0f);
  EXPECT_GT(kit::Crete(Bloc(*i, 256)), 0.1);
  EXPECT_EQ(i->Traite(257), kInvalidArgument);  // more than the announced block

  // A render of the mono output is stereo, the output on both sides.
  stRendu rendu;
  ASSERT_TRUE(RendNotes(*i, {stNote{60, 0.0, 0.05, 127}}, 0.1, 256, rendu));
  ASSERT_EQ(rendu.gauche.size(), 4410u);
  EXPECT_GT(kit::Crete(rendu.gauche), 0.1);
  EXPECT_EQ(rendu.droite, rendu.gauche);
}

}  // namespace
}  // namespace tolv::hote
