// A lack of memory never crosses into the host: a host drives the module's
// processor and controller through their whole life (the factory's creation,
// initialize, set-up, activation, a block, messages, states, the housekeeping
// on the host's run loop, the editor view's creation, terminate and release)
// while the allocation of one rank fails (tests/kit/EchecNew.h), swept over
// the ranks the sequence makes. No exception may leave a call, the call that
// ran out answers an error (or, for a housekeeping pass, drops the pass), and
// the instance ends cleanly. The operators come from AllocationsTest.cpp.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "host/CadreVue.h"
#include "host/DonneesTraitement.h"
#include "platform/PluginCompatibility.h"
#include "plugin/MessagesTolv.h"
#include "plugin/TolvIds.h"
#include "public.sdk/source/common/memorystream.h"
#include "tests/kit/EchecNew.h"
#include "tests/kit/FenetreParent.h"
#include "tests/kit/XvfbPrive.h"
#include "tests/plugin/InstanceVarnolt.h"

namespace tolv::vst::test {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using tolv::test::echecNew;

class Memoire : public Varnolt {
 protected:
  // One call of the host into the module, with this thread's allocations
  // counted (and the one named refused). False when it answered an error.
  template <typename F>
  bool Appel(const char* nom, F&& appel) {
    const bool avant = echecNew.refusee;
    const long debut = echecNew.comptees;
    bool ok = false;
    echecNew.arme = true;
    try {
      ok = appel();
    } catch (...) {
      echecNew.arme = false;
      ADD_FAILURE() << "an exception left " << nom << " (allocation " << rang_ << ")";
      return false;
    }
    echecNew.arme = false;
    if (rang_ == 0 && echecNew.comptees > debut) plages_.push_back({nom, debut, echecNew.comptees});
    if (!avant && echecNew.refusee) {
      appelRefuse_ = nom;
      reponseRefus_ = ok;
    } else if (avant && !ok) {
      ++echecsApres_;
    }
    return ok;
  }

  IMessage* Message(const char* id, int64 valeur) {
    IMessage* m = nullptr;
    TUID iid;
    IMessage::iid.toTUID(iid);
    hote.createInstance(iid, iid, reinterpret_cast<void**>(&m));
    m->setMessageID(id);
    m->getAttributes()->setInt(id, valeur);
    return m;
  }

  // The processor's life as a host makes it, each call made even after an
  // earlier one failed, as a careless host would.
  void Processeur() {
    IComponent* composant = nullptr;
    if (!Appel("createInstance (processor)",
               [&] { return (composant = module.Cree<IComponent>(TolvProcessorUID)) != nullptr; }))
      return;
    Appel("initialize (processor)", [&] { return composant->initialize(&hote) == kResultOk; });
    IAudioProcessor* processeur = nullptr;
    IConnectionPoint* point = nullptr;
    ASSERT_EQ(composant->queryInterface(IAudioProcessor::iid, reinterpret_cast<void**>(&processeur)),
              kResultOk);
    ASSERT_EQ(composant->queryInterface(IConnectionPoint::iid, reinterpret_cast<void**>(&point)), kResultOk);
    SpeakerArrangement stereo = SpeakerArr::kStereo;
    Appel("setBusArrangements",
          [&] { return processeur->setBusArrangements(nullptr, 0, &stereo, 1) == kResultOk; });
    ProcessSetup setup{kRealtime, kSample32, 256, 48000.0};
    Appel("setupProcessing", [&] { return processeur->setupProcessing(setup) == kResultOk; });
    Appel("setActive (true)", [&] { return composant->setActive(true) == kResultOk; });
    Appel("setProcessing (true)", [&] { return processeur->setProcessing(true) == kResultOk; });
    // A block with a note: whatever came before, it reads no missing buffer.
    std::vector<float> gauche(256, 1.0f), droite(256, 1.0f);
    float* canaux[2] = {gauche.data(), droite.data()};
    AudioBusBuffers bus{};
    bus.numChannels = 2;
    bus.channelBuffers32 = canaux;
    hote::CListeEvenements evenements;
    Event e{};
    e.type = Event::kNoteOnEvent;
    e.noteOn = NoteOnEvent{0, 60, 0.0f, 0.8f, 0, -1};
    evenements.addEvent(e);
    ProcessData donnees;
    donnees.numSamples = 256;
    donnees.numOutputs = 1;
    donnees.outputs = &bus;
    donnees.inputEvents = &evenements;
    Appel("process", [&] {
      processeur->process(donnees);
      return true;  // a block that cannot render is silent (checked below)
    });
    // The blocks stop before the state calls, which then wait for none.
    Appel("setProcessing (false)", [&] { return processeur->setProcessing(false) == kResultOk; });
    IMessage* idle = Message(kIdleIntMessage, 0);
    Appel("notify (processor)", [&] { return point->notify(idle) == kResultOk; });
    idle->release();
    MemoryStream etat;
    if (Appel("getState (processor)", [&] { return composant->getState(&etat) == kResultOk; })) {
      etat.seek(0, IBStream::kIBSeekSet, nullptr);
      Appel("setState (processor)", [&] { return composant->setState(&etat) == kResultOk; });
    }
    Appel("housekeeping", [&] {
      hote.Boucle().Avance(40.0);
      return true;
    });
    for (float v : gauche)
      if (!std::isfinite(v)) {
        ADD_FAILURE() << "a block wrote " << v << " (allocation " << rang_ << ")";
        break;
      }
    Appel("setActive (false)", [&] { return composant->setActive(false) == kResultOk; });
    processeur->release();
    point->release();
    Appel("terminate (processor)", [&] { return composant->terminate() == kResultOk; });
    Appel("release (processor)", [&] {
      composant->release();
      return true;
    });
  }

  void Controleur() {
    IEditController* controleur = nullptr;
    if (!Appel("createInstance (controller)",
               [&] { return (controleur = module.Cree<IEditController>(TolvControllerUID)) != nullptr; }))
      return;
    Appel("initialize (controller)", [&] { return controleur->initialize(&hote) == kResultOk; });
    MemoryStream flux(etatProcesseur_.data(), static_cast<TSize>(etatProcesseur_.size()));
    Appel("setComponentState", [&] { return controleur->setComponentState(&flux) == kResultOk; });
    String128 texte{};
    Appel("getParamStringByValue",
          [&] { return controleur->getParamStringByValue(6, 0.5, texte) == kResultOk; });
    Appel("setParamNormalized", [&] { return controleur->setParamNormalized(6, 0.25) == kResultOk; });
    IPlugView* vue = nullptr;
    Appel("createView", [&] { return (vue = controleur->createView(ViewType::kEditor)) != nullptr; });
    if (vue) Appel("release (view)", [&] { return vue->release() == 0; });
    MemoryStream etat;
    Appel("getState (controller)", [&] { return controleur->getState(&etat) == kResultOk; });
    Appel("terminate (controller)", [&] { return controleur->terminate() == kResultOk; });
    Appel("release (controller)", [&] {
      controleur->release();
      return true;
    });
  }

  void Compatibilite() {
    IPluginCompatibility* compatibilite = nullptr;
    if (!Appel("createInstance (compatibility)", [&] {
          return (compatibilite = module.Cree<IPluginCompatibility>(TolvCompatibilityUID)) != nullptr;
        }))
      return;
    MemoryStream texte;
    Appel("getCompatibilityJSON", [&] { return compatibilite->getCompatibilityJSON(&texte) == kResultOk; });
    compatibilite->release();
  }

  // An editor opened in `parent` and closed as a host does, with a few idle
  // passes; true when it opened and closed.
  bool Editeur(IEditController* controleur, uint32_t parent) {
    IPlugView* vue = nullptr;
    if (!Appel("createView", [&] { return (vue = controleur->createView(ViewType::kEditor)) != nullptr; }))
      return false;
    bool ouvert = false;
    hote::CCadreVue cadre(&hote.Boucle());
    vue->setFrame(&cadre);
    void* fenetre = reinterpret_cast<void*>(static_cast<uintptr_t>(parent));
    if (Appel("attached",
              [&] { return vue->attached(fenetre, kPlatformTypeX11EmbedWindowID) == kResultTrue; })) {
      Appel("idle", [&] {
        hote.Boucle().Avance(200.0);
        return true;
      });
      ouvert = Appel("removed", [&] { return vue->removed() == kResultOk; });
    }
    vue->setFrame(nullptr);
    Appel("release (view)", [&] { return vue->release() == 0; });
    return ouvert;
  }

  // The sequence with the allocation of rank `rang` refused (0: none).
  void Sequence(long rang) {
    Arme(rang);
    Processeur();
    Controleur();
    Compatibilite();
  }
  void Arme(long rang) {
    rang_ = rang;
    appelRefuse_.clear();
    echecsApres_ = 0;
    echecNew = {};
    echecNew.avantEchec = rang;
  }
  // The ranks to refuse: in each call that allocates, its first allocations,
  // then a few spread over the rest.
  std::vector<long> Rangs() const {
    std::vector<long> rangs;
    for (const stPlage& p : plages_) {
      for (long r = p.debut + 1; r <= p.fin && r <= p.debut + 4; ++r) rangs.push_back(r);
      for (int k = 1; k <= 4 && p.fin - p.debut > 4; ++k)
        rangs.push_back(p.debut + 4 + (p.fin - p.debut - 4) * k / 4);
    }
    std::sort(rangs.begin(), rangs.end());
    rangs.erase(std::unique(rangs.begin(), rangs.end()), rangs.end());
    return rangs;
  }

  // The allocations each call makes, ranks (debut, fin], from a run without refusal.
  struct stPlage {
    std::string appel;
    long debut, fin;
  };
  std::vector<stPlage> plages_;
  std::vector<uint8_t> etatProcesseur_;
  long rang_ = 0;
  std::string appelRefuse_;
  bool reponseRefus_ = false;
  int echecsApres_ = 0;  // calls that answered an error after the refused one
};

TEST_F(Memoire, NoExceptionLeavesTheModuleWhateverAllocationFails) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator is not the test's replaced operator new";
#endif
  {
    auto i = Instance(48000.0);
    etatProcesseur_ = i->EtatProcesseur();
  }
  Sequence(0);
  ASSERT_FALSE(plages_.empty());
  const std::vector<long> rangs = Rangs();
  std::map<std::string, int> refus, erreurs;
  size_t sautes = 0;
  for (long rang : rangs) {
    Sequence(rang);
    if (!echecNew.refusee) {  // a call allocated less this time (a file already written)
      ++sautes;
      continue;
    }
    ASSERT_FALSE(appelRefuse_.empty()) << rang;
    ++refus[appelRefuse_];
    if (!reponseRefus_) ++erreurs[appelRefuse_];
    // A failure the call did not answer was dropped: nothing after it failed.
    else
      EXPECT_EQ(echecsApres_, 0) << appelRefuse_ << " answered kResultOk with allocation " << rang
                                 << " refused, and a later call failed";
  }
  EXPECT_LT(sautes, rangs.size() / 10);
  // Every call that allocates met a refusal, and those that make an instance answer it.
  for (const stPlage& p : plages_) EXPECT_GT(refus[p.appel], 0) << p.appel;
  for (const char* appel : {"createInstance (processor)", "initialize (processor)", "initialize (controller)",
                            "setState (processor)", "setComponentState", "createView"})
    EXPECT_GT(erreurs[appel], 0) << appel;
  // The module still works afterwards.
  Sequence(0);
  EXPECT_FALSE(echecNew.refusee);
}

}  // namespace
}  // namespace tolv::vst::test

namespace tolv::vst::test {
namespace {

// The editor view the same way: its creation, attach, idle passes and close.
TEST_F(Memoire, AnEditorThatRunsOutOfMemoryAnswersAndCloses) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator is not the test's replaced operator new";
#endif
  if (tolv::test::XvfbPrive().empty()) GTEST_SKIP() << "no Xvfb";
  setenv("DISPLAY", tolv::test::XvfbPrive().c_str(), 1);
  xcb_connection_t* x = xcb_connect(tolv::test::XvfbPrive().c_str(), nullptr);
  const uint32_t parent = tolv::test::FenetreParent(x);

  IEditController* controleur = module.Cree<IEditController>(TolvControllerUID);
  ASSERT_NE(controleur, nullptr);
  ASSERT_EQ(controleur->initialize(&hote), kResultOk);
  Arme(0);
  ASSERT_TRUE(Editeur(controleur, parent));
  const std::vector<long> rangs = Rangs();
  std::map<std::string, int> erreurs;
  for (long rang : rangs) {
    Arme(rang);
    Editeur(controleur, parent);
    if (!echecNew.refusee) continue;
    if (!reponseRefus_)
      ++erreurs[appelRefuse_];
    else
      EXPECT_EQ(echecsApres_, 0) << appelRefuse_ << " answered kResultOk with allocation " << rang
                                 << " refused, and a later call failed";
  }
  EXPECT_GT(erreurs["createView"], 0);
  EXPECT_GT(erreurs["attached"], 0);
  // An editor still opens and closes afterwards.
  Arme(0);
  EXPECT_TRUE(Editeur(controleur, parent));
  EXPECT_EQ(hote.Boucle().NombreMinuteries(), 0);
  controleur->terminate();
  controleur->release();
  xcb_disconnect(x);
}

}  // namespace
}  // namespace tolv::vst::test

namespace tolv::vst::test {
namespace {

// The engine's delay lines come from mapped memory, which the refused
// allocations above do not reach: here the address space is held just above
// what the program uses while the rate goes from 48 kHz to 96 kHz, whose
// longer lines do not fit. The set-up answers kOutOfMemory; the processor then
// refuses to start, renders silence if the host runs blocks anyway, and plays
// again once a set-up succeeds.
TEST_F(Varnolt, ASetUpThatRunsOutOfMemoryLeavesBlocksSilentUntilTheNextOne) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's shadow memory does not fit under a small address-space limit";
#endif
  auto i = Instance(48000.0);
  i->Arrete();
  IAudioProcessor* processeur = i->Processeur();
  long pages = 0;
  std::ifstream("/proc/self/statm") >> pages;
  ASSERT_GT(pages, 0);
  rlimit avant{};
  ASSERT_EQ(getrlimit(RLIMIT_AS, &avant), 0);
  rlimit limite = avant;
  limite.rlim_cur = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (1u << 20);
  ASSERT_EQ(setrlimit(RLIMIT_AS, &limite), 0);
  ProcessSetup setup{kRealtime, kSample32, 512, 96000.0};
  const tresult r = processeur->setupProcessing(setup);
  setrlimit(RLIMIT_AS, &avant);
  ASSERT_EQ(r, kOutOfMemory);

  EXPECT_EQ(i->Composant()->setActive(true), kResultFalse);
  std::vector<float> gauche(512, 1.0f), droite(512, 1.0f);
  float* canaux[2] = {gauche.data(), droite.data()};
  AudioBusBuffers bus{};
  bus.numChannels = 2;
  bus.channelBuffers32 = canaux;
  ProcessData donnees;
  donnees.numSamples = 512;
  donnees.numOutputs = 1;
  donnees.outputs = &bus;
  EXPECT_EQ(processeur->process(donnees), kResultFalse);
  EXPECT_EQ(bus.silenceFlags, 3u);
  for (float v : gauche) ASSERT_EQ(v, 0.0f);
  for (float v : droite) ASSERT_EQ(v, 0.0f);
  EXPECT_EQ(i->EtatProcesseur().size(), static_cast<size_t>(46128));

  ASSERT_EQ(i->Prepare(96000.0, 512), kResultOk);
  i->Note(0, 60, 0.9f);
  float crete = 0.0f;
  for (int bloc = 0; bloc < 40; ++bloc) {
    ASSERT_EQ(i->Traite(512), kResultOk);
    for (int k = 0; k < 512; ++k) crete = std::max(crete, std::fabs(i->Sortie(0)[k]));
  }
  EXPECT_GT(crete, 0.01f);
}

}  // namespace
}  // namespace tolv::vst::test
