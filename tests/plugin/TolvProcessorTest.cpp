// The audio processor driven through the test host as a DAW drives it: busses,
// set-up, host automation, state round trips and refusals, and the messages
// it takes from and gives to the controller.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <thread>

#include "host/DonneesTraitement.h"
#include "plugin/MessagesTolv.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "tests/plugin/InstanceVarnolt.h"

namespace tolv::vst::test {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

// A float of program A in the state record (program float F is state float 1 + F).
float FlottantA(const std::vector<uint8_t>& etat, int f) {
  float v = 0.0f;
  std::memcpy(&v, etat.data() + 4 * (1 + f), 4);
  return v;
}
void EcritFlottantA(std::vector<uint8_t>& etat, int f, float v) {
  std::memcpy(etat.data() + 4 * (1 + f), &v, 4);
}
// A float of the state record itself (float F of the record, after A and B).
float FlottantZone(const std::vector<uint8_t>& etat, int f) {
  float v = 0.0f;
  std::memcpy(&v, etat.data() + 4 * f, 4);
  return v;
}
constexpr int kCoupureLayer0 = 1 + 28;  // index 6, the filter cutoff of layer 0
constexpr int kPresetDown = 11507;      // index 127, the step to the next preset
constexpr int kFlottant200 = 3336;      // index 200, read-only for the host
constexpr int kPitchBend = 1730;        // index 34, the host's pitch bend

// Equal state records, or the first floats that differ.
::testing::AssertionResult MemeEtat(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a == b) return ::testing::AssertionSuccess();
  if (a.size() != b.size())
    return ::testing::AssertionFailure() << "sizes " << a.size() << " and " << b.size();
  auto echec = ::testing::AssertionFailure() << "state floats differ:";
  int n = 0;
  for (size_t k = 0; k + 4 <= a.size() && n < 8; k += 4)
    if (std::memcmp(a.data() + k, b.data() + k, 4) != 0) {
      float x, y;
      std::memcpy(&x, a.data() + k, 4);
      std::memcpy(&y, b.data() + k, 4);
      echec << " [" << k / 4 << "] " << x << " / " << y;
      ++n;
    }
  return echec;
}

// Renders n blocks of `taille` (the host's run loop moves on with them).
void Blocs(hote::CInstanceVst3& i, int n, int32 taille = 512) {
  for (int b = 0; b < n; ++b) ASSERT_EQ(i.Traite(taille), kResultOk);
}

// What the last block wrote into the host's output queues: id -> last value.
std::map<ParamID, double> Sortants(hote::CInstanceVst3& i) {
  std::map<ParamID, double> v;
  hote::CChangementsParametres& s = i.ParametresSortants();
  for (int32 k = 0; k < s.getParameterCount(); ++k) {
    IParamValueQueue* file = s.getParameterData(k);
    int32 decalage = -1;
    ParamValue valeur = -1.0;
    EXPECT_GT(file->getPointCount(), 0);
    if (file->getPoint(file->getPointCount() - 1, decalage, valeur) == kResultOk)
      v[file->getParameterId()] = valeur;
  }
  return v;
}

// As a host does with the output queues: its values, and the controller's, follow.
void VersControleur(hote::CInstanceVst3& i, const std::map<ParamID, double>& sortants) {
  for (const auto& [id, valeur] : sortants) i.Controleur()->setParamNormalized(id, valeur);
}

// A value the processor moves itself (here the joystick's vertical axis, which
// follows a host pitch bend as a MIDI pitch bend moves it) goes back to the
// host once, in the block that moved it, and the controller reads it as the
// host passes it on. The host's own values are never echoed, nor what it
// sends in the same block as the processor's move; blocks that move nothing
// (notes and all) write nothing.
TEST_F(Varnolt, ValuesTheProcessorMovesItselfGoBackInTheBlocksOutputQueues) {
  auto i = Instance(48000.0);
  constexpr ParamID kBend = 34, kJoystickVertical = 44;
  for (int b = 0; b < 6; ++b) {
    if (b == 1) i->Note(0, 60, 0.8f);
    if (b == 3) i->Parametre(6, 0, 0.25);  // the host's own: not told back
    ASSERT_EQ(i->Traite(512), kResultOk);
    EXPECT_TRUE(Sortants(*i).empty()) << "block " << b;
  }
  i->Parametre(kBend, 0, 0.75);
  ASSERT_EQ(i->Traite(256), kResultOk);
  const std::map<ParamID, double> bend = Sortants(*i);
  EXPECT_EQ(bend, (std::map<ParamID, double>{{kJoystickVertical, 0.75}}));
  VersControleur(*i, bend);
  EXPECT_DOUBLE_EQ(i->Controleur()->getParamNormalized(kJoystickVertical), 0.75);
  ASSERT_EQ(i->Traite(256), kResultOk);
  EXPECT_TRUE(Sortants(*i).empty());

  // The host moves the joystick itself in the bend's block: its value stands, untold.
  i->Parametre(kBend, 0, 0.25);
  i->Parametre(kJoystickVertical, 0, 0.5);
  ASSERT_EQ(i->Traite(256), kResultOk);
  EXPECT_TRUE(Sortants(*i).empty());
  // A flush call (no audio) renders nothing: its move is told by the next block that renders.
  i->Parametre(kBend, 0, 0.125);
  ASSERT_EQ(i->Vidange(), kResultOk);
  EXPECT_TRUE(Sortants(*i).empty());
  ASSERT_EQ(i->Traite(64), kResultOk);
  EXPECT_EQ(Sortants(*i), (std::map<ParamID, double>{{kJoystickVertical, 0.125}}));
}

// A controller learnt in the processor's own controller map (the map file
// both cores read at start-up: foot controller CC4 on the filter cutoff)
// moves the cutoff on the audio thread; the block that moves it tells the
// host the value that sounds, which the controller then reads and the state
// saves, and the blocks after it tell nothing more.
TEST_F(Varnolt, ALearntControllerMovesTheCutoffAndTheHostHearsIt) {
  const std::filesystem::path dossier = DossierDonnees() + "/VORN-lab/Varnolt/User";
  std::filesystem::create_directories(dossier);
  const std::filesystem::path carte = dossier / "ControlMIDI2";
  std::ofstream(carte) << "!VERSION_PRESET#2.000000e+00#\nPARAM6#4#Filter Freq.#\n";
  {
    auto i = Instance(48000.0);
    constexpr ParamID kCoupure = 6, kPiedHote = 124;  // the host's foot controller (CC4)
    ASSERT_EQ(i->Traite(512), kResultOk);
    // The host's value becomes a controller value 0..127 (truncated), the cutoff that value / 127.
    struct Cas {
      double pied;
      float coupure;
    } const cas[] = {{1.0, 1.0f}, {0.0, 0.0f}, {0.5, 63.0f / 127.0f}};
    for (const Cas& c : cas) {
      SCOPED_TRACE(c.pied);
      i->Parametre(kPiedHote, 0, c.pied);
      ASSERT_EQ(i->Traite(512), kResultOk);
      const std::map<ParamID, double> s = Sortants(*i);
      EXPECT_EQ(s, (std::map<ParamID, double>{{kCoupure, c.coupure}}));
      VersControleur(*i, s);
      EXPECT_EQ(static_cast<float>(i->Controleur()->getParamNormalized(kCoupure)), c.coupure);
      EXPECT_EQ(FlottantA(i->EtatProcesseur(), kCoupureLayer0), c.coupure);
      for (int b = 0; b < 3; ++b) {
        ASSERT_EQ(i->Traite(512), kResultOk);
        EXPECT_TRUE(Sortants(*i).empty());
      }
    }
  }
  std::filesystem::remove(carte);
}

TEST_F(Varnolt, OutputBusFollowsMonoAndStereoRequestsOnly) {
  auto i = Instance(0);
  struct Cas {
    SpeakerArrangement demande;
    tresult resultat;
    const char* nom;
    int32 canaux;
  } const cas[] = {
      {SpeakerArr::kMono, kResultOk, "Mono Out", 1},
      {SpeakerArr::kStereo, kResultOk, "Stereo Out", 2},
      {SpeakerArr::k51, kResultFalse, "Stereo Out", 2},
      {SpeakerArr::kMono, kResultOk, "Mono Out", 1},
      {SpeakerArr::k51, kResultFalse, "Stereo Out", 2},  // refused, and back to stereo
      {0, kResultFalse, "Stereo Out", 2},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    EXPECT_EQ(i->ArrangementSortie(c.demande), c.resultat);
    const BusInfo bus = i->InfoBus(kAudio, kOutput, 0);
    EXPECT_EQ(hote::Utf8(bus.name), c.nom);
    EXPECT_EQ(bus.channelCount, c.canaux);
  }
  // An audio input is never accepted: nothing changes.
  ASSERT_EQ(i->ArrangementSortie(SpeakerArr::kMono), kResultOk);
  SpeakerArrangement entree = SpeakerArr::kStereo, sortie = SpeakerArr::kStereo;
  EXPECT_EQ(i->Processeur()->setBusArrangements(&entree, 1, &sortie, 1), kResultFalse);
  EXPECT_EQ(hote::Utf8(i->InfoBus(kAudio, kOutput, 0).name), "Mono Out");
  EXPECT_EQ(hote::Utf8(i->InfoBus(kEvent, kInput, 0).name), "Event In");
  EXPECT_EQ(i->InfoBus(kEvent, kInput, 0).channelCount, 1);
  EXPECT_EQ(i->InfoBus(kAudio, kInput, 0).channelCount, 0);  // no such bus

  EXPECT_EQ(i->Processeur()->canProcessSampleSize(kSample64), kResultFalse);
  ProcessSetup setup{kRealtime, kSample64, 512, 48000.0};
  EXPECT_EQ(i->Processeur()->setupProcessing(setup), kResultFalse);

  // The process context the processor reads.
  IProcessContextRequirements* exigences = nullptr;
  ASSERT_EQ(
      i->Composant()->queryInterface(IProcessContextRequirements::iid, reinterpret_cast<void**>(&exigences)),
      kResultOk);
  EXPECT_EQ(exigences->getProcessContextRequirements(),
            IProcessContextRequirements::kNeedTempo | IProcessContextRequirements::kNeedTimeSignature |
                IProcessContextRequirements::kNeedProjectTimeMusic |
                IProcessContextRequirements::kNeedTransportState);
  exigences->release();
}

TEST_F(Varnolt, HostAutomationReachesTheProgramExceptReadOnlyIds) {
  auto i = Instance();
  Blocs(*i, 8);
  const std::vector<uint8_t> avant = i->EtatProcesseur();
  ASSERT_EQ(avant.size(), 46128u);
  // Several points: only the last counts.
  i->Parametre(6, 0, 0.9);
  i->Parametre(6, 100, 0.2);
  i->Parametre(200, 0, 0.77);  // read-only for the host
  Blocs(*i, 1);
  const std::vector<uint8_t> apres = i->EtatProcesseur();
  EXPECT_EQ(FlottantA(apres, kCoupureLayer0), 0.2f);
  EXPECT_EQ(FlottantA(apres, kFlottant200), FlottantA(avant, kFlottant200));

  // A host's parameter flush (no audio) applies them too.
  i->Parametre(6, 0, 0.6);
  ASSERT_EQ(i->Vidange(), kResultOk);
  Blocs(*i, 1);
  EXPECT_EQ(FlottantA(i->EtatProcesseur(), kCoupureLayer0), 0.6f);
}

// Host values are normalised: values outside [0, 1] (huge, or too large for a
// float) are brought into it at the door, NaN is dropped, and the instrument
// keeps sounding finite samples.
TEST_F(Varnolt, HostValuesOutsideZeroToOneAreBroughtIntoItAtTheDoor) {
  auto i = Instance();
  i->Parametre(54, 0, 1.0);  // oscillator 1's saw
  Blocs(*i, 8);
  constexpr int kSpray = 1728, kMonoStereo = 3381, kSaw = 1 + 3;
  struct Cas {
    ParamID id;
    int flottant;
    double valeur;
    float attendu;
  } const cas[] = {{36, kSpray, 1e10, 1.0f},      {38, kMonoStereo, 1e300, 1.0f}, {36, kSpray, -1e300, 0.0f},
                   {38, kMonoStereo, -3.0, 0.0f}, {54, kSaw, std::nan(""), 1.0f}, {36, kSpray, 1e-300, 0.0f}};
  for (const Cas& k : cas) {
    SCOPED_TRACE(k.id);
    i->Parametre(k.id, 0, k.valeur);
    Blocs(*i, 1);
    EXPECT_EQ(FlottantA(i->EtatProcesseur(), k.flottant), k.attendu);
  }
  i->Parametre(36, 0, 1e10);
  i->Parametre(38, 0, 1e10);
  Blocs(*i, 1);
  ASSERT_TRUE(i->Note(0, 60, 1.0f));
  for (int b = 0; b < 40; ++b) {
    ASSERT_EQ(i->Traite(512), kResultOk);
    for (int c = 0; c < i->Canaux(); ++c)
      for (int k = 0; k < 512; ++k) ASSERT_TRUE(std::isfinite(i->Sortie(c)[k])) << b << " " << k;
  }
}

// Program, pattern, layer and track records from the controller get the checks
// of a state load before they reach the program: out-of-range and non-finite
// values come in as the loader brings them (into the host's range where a host
// parameter reads them: the spray is index 36, the cutoff index 6), and the
// instrument plays on.
TEST_F(Varnolt, ReceivedRecordsAreCheckedAsAStateLoadChecksThem) {
  auto i = Instance();
  i->Parametre(54, 0, 1.0);
  Blocs(*i, 8);
  const std::vector<uint8_t> etat = i->EtatProcesseur();
  constexpr int kNbrPas = 1775, kSpray = 1728, kCoupure = 1 + 28, kVolumeLayer1 = 1 + 199 + 65;
  std::vector<uint8_t> programme(etat.begin() + 4, etat.begin() + 4 + 22940);
  auto ecrit = [&](int f, float v) { std::memcpy(programme.data() + 4 * f, &v, 4); };
  ecrit(kNbrPas, 1e30f);
  ecrit(kSpray, std::nanf(""));
  ecrit(kCoupure, 1e20f);
  ecrit(kVolumeLayer1, -7.0f);
  ecrit(3359, std::nanf(""));  // a float no loader reads
  ASSERT_EQ(AuProcesseur(*i, kChunkPresetSequenceur, programme.data(), 22940), kResultOk);
  Blocs(*i, 2);
  std::vector<uint8_t> apres = i->EtatProcesseur();
  EXPECT_EQ(FlottantA(apres, kNbrPas), 128.0f);
  EXPECT_EQ(FlottantA(apres, kSpray), 0.0f);
  EXPECT_EQ(FlottantA(apres, kCoupure), 1.0f);
  EXPECT_EQ(FlottantA(apres, kVolumeLayer1), 0.0f);
  EXPECT_EQ(FlottantA(apres, 3359), 0.0f);
  // The step commands go on from a count the arrays hold.
  ASSERT_EQ(TexteAuProcesseur(*i, kUpdateParameter, "534#1.000000e+00"), kResultOk);
  Blocs(*i, 1);
  EXPECT_EQ(FlottantA(i->EtatProcesseur(), kNbrPas), 127.0f);  // one step more, at most 127

  // A whole program with a spray far out: it is swapped in checked.
  ecrit(kSpray, 1e20f);
  ASSERT_EQ(AuProcesseur(*i, kChunkPreset, programme.data(), 22940), kResultOk);
  Blocs(*i, 60);  // fade out, reprogramming at the housekeeping pass, fade in
  apres = i->EtatProcesseur();
  EXPECT_EQ(FlottantA(apres, kSpray), 1.0f);
  EXPECT_EQ(FlottantA(apres, kCoupure), 1.0f);

  // The tag records (after a save or a rename in the editor): texts cleaned to
  // the names' characters ('#' closes every value of the text files), flags
  // into their ranges, the sample fields as a save writes them.
  constexpr size_t kInfos = 4 + 4 * 3427;  // the program's own record, in program A of the state
  std::vector<uint8_t> infos(programme.begin() + (kInfos - 4),
                             programme.begin() + (kInfos - 4) + kTailleInfos);
  std::memcpy(infos.data(), "Ro#Test", 8);
  std::memcpy(infos.data() + 64 * 2, "Night\tWork", 11);  // the project
  const int32_t favori = 7, stereo = 0;
  std::memcpy(infos.data() + 448, &favori, 4);
  std::memcpy(infos.data() + 748, &stereo, 4);
  ASSERT_EQ(AuProcesseur(*i, kChunkInfoPreset, infos.data(), kTailleInfos), kResultOk);
  Blocs(*i, 1);
  apres = i->EtatProcesseur();
  ASSERT_LT(FlottantA(apres, 11470), 0.5f);  // program A is the current one
  EXPECT_STREQ(reinterpret_cast<const char*>(apres.data() + kInfos), "Ro Test");
  EXPECT_STREQ(reinterpret_cast<const char*>(apres.data() + kInfos + 128), "Night Work");
  int32_t lu = 0;
  std::memcpy(&lu, apres.data() + kInfos + 448, 4);
  EXPECT_TRUE(lu == 0 || lu == 1) << lu;
  std::memcpy(&lu, apres.data() + kInfos + 748, 4);
  EXPECT_EQ(lu, 1);

  // Tracks: each value within its track's range.
  std::vector<float> piste(512, 1e9f);
  piste[3] = -1e9f;
  piste[5] = std::nanf("");
  ASSERT_EQ(AuProcesseur(*i, kMiseAJourAlgoSequenceurVelo, piste.data(), 2048), kResultOk);
  Blocs(*i, 1);
  apres = i->EtatProcesseur();
  constexpr int kVelocites = 2293;
  EXPECT_EQ(FlottantA(apres, kVelocites), 3.0f);
  EXPECT_EQ(FlottantA(apres, kVelocites + 3), 0.0f);
  EXPECT_EQ(FlottantA(apres, kVelocites + 5), 0.0f);

  ASSERT_TRUE(i->Note(0, 60, 1.0f));
  for (int b = 0; b < 20; ++b) {
    ASSERT_EQ(i->Traite(512), kResultOk);
    for (int k = 0; k < 512; ++k) ASSERT_TRUE(std::isfinite(i->Sortie(0)[k]));
  }
}

// The state record without the tag records of both programs (name, bank,
// author... of the program, its pattern and its layers).
std::vector<uint8_t> SansEtiquettes(std::vector<uint8_t> etat) {
  for (int programme = 0; programme < 2; ++programme) {
    const size_t debut = 4 + 22940 * programme + 4 * 3427, fin = 4 + 22940 * programme + 4 * 5687;
    std::fill(etat.begin() + static_cast<long>(debut), etat.begin() + static_cast<long>(fin), 0);
  }
  return etat;
}

TEST_F(Varnolt, StateRoundTripsByteForByteAndWrappedStatesLoad) {
  auto a = Instance();
  a->Parametre(6, 0, 0.31);
  Blocs(*a, 4);
  tresult r = kResultFalse;
  const std::vector<uint8_t> premier = a->EtatProcesseur(&r);
  ASSERT_EQ(r, kResultOk);
  ASSERT_EQ(premier.size(), 46128u);
  EXPECT_EQ(FlottantA(premier, kCoupureLayer0), 0.31f);

  // A load finds the program's sounds again in the user's libraries (and saves
  // there a pattern or layer they do not hold), so the tag records take the
  // numbers, identities and texts the libraries give them; everything else
  // comes back byte for byte.
  auto b = Instance();
  ASSERT_EQ(b->ChargeEtatProcesseur(premier), kResultOk);
  const std::vector<uint8_t> etat = b->EtatProcesseur();
  EXPECT_TRUE(MemeEtat(SansEtiquettes(etat), SansEtiquettes(premier)));
  auto c = Instance();
  ASSERT_EQ(c->ChargeEtatProcesseur(etat), kResultOk);
  EXPECT_TRUE(MemeEtat(SansEtiquettes(c->EtatProcesseur()), SansEtiquettes(etat)));

  // The VST 2 version's wrapped state: the record from offset 176, its size at 172.
  std::vector<uint8_t> enveloppe(176, 0);
  std::memcpy(enveloppe.data(), "VstW", 4);
  enveloppe[7] = 8;
  enveloppe[11] = 1;
  const uint32_t n = static_cast<uint32_t>(etat.size());
  for (int k = 0; k < 4; ++k) enveloppe[172 + k] = static_cast<uint8_t>(n >> (24 - 8 * k));
  enveloppe.insert(enveloppe.end(), etat.begin(), etat.end());
  ASSERT_EQ(a->ChargeEtatProcesseur(enveloppe), kResultOk);
  EXPECT_TRUE(MemeEtat(SansEtiquettes(a->EtatProcesseur()), SansEtiquettes(etat)));
  // The controller reads the same wrapped state.
  EXPECT_EQ(a->EtatVersControleur(enveloppe), kResultOk);
  EXPECT_FLOAT_EQ(a->Controleur()->getParamNormalized(6), 0.31);
}

// A state holding 1.96 for index 52 (a layer float, which the loader takes
// from -1 to 2) and -0.3 for index 6: the host reads 1 and 0, and so does the
// processor's own record, from which the engine plays; in every layer, since
// any of them can be the edited one. A subnormal for index 155 (a keyboard
// float) comes in as zero, in both keyboards.
TEST_F(Varnolt, AStateValueOutsideTheHostsRangeComesInAsTheHostReadsIt) {
  auto i = Instance();
  Blocs(*i, 8);
  std::vector<uint8_t> etat = i->EtatProcesseur();
  for (int layer = 0; layer < 8; ++layer) {
    EcritFlottantA(etat, 1 + 199 * layer, 1.96f);
    EcritFlottantA(etat, 1 + 199 * layer + 28, -0.3f);
  }
  constexpr int kModeClavier = 1593 + 4;  // index 155 in keyboard 0; keyboard 1 is 58 floats on
  for (int clavier = 0; clavier < 2; ++clavier)
    EcritFlottantA(etat, kModeClavier + 58 * clavier, std::numeric_limits<float>::min() / 10.0f);
  ASSERT_EQ(i->ChargeEtatProcesseur(etat), kResultOk);
  ASSERT_EQ(i->EtatVersControleur(etat), kResultOk);
  Blocs(*i, 60);  // the state is swapped in at the fade's silence
  const std::vector<uint8_t> apres = i->EtatProcesseur();
  for (int layer = 0; layer < 8; ++layer) {
    EXPECT_EQ(FlottantA(apres, 1 + 199 * layer), 1.0f) << layer;
    EXPECT_EQ(FlottantA(apres, 1 + 199 * layer + 28), 0.0f) << layer;
  }
  for (int clavier = 0; clavier < 2; ++clavier)
    EXPECT_EQ(std::fpclassify(FlottantA(apres, kModeClavier + 58 * clavier)), FP_ZERO) << clavier;
  EXPECT_EQ(i->Controleur()->getParamNormalized(52), 1.0);
  EXPECT_EQ(i->Controleur()->getParamNormalized(6), 0.0);
  EXPECT_EQ(i->Controleur()->getParamNormalized(155), 0.0);
}

TEST_F(Varnolt, RefusedStatesKeepTheCurrentState) {
  auto i = Instance();
  i->Parametre(6, 0, 0.42);
  Blocs(*i, 4);
  const std::vector<uint8_t> etat = i->EtatProcesseur();
  ASSERT_EQ(i->EtatVersControleur(etat), kResultOk);  // as the host tells the controller
  auto enveloppe = [&](uint32_t taille, size_t charge) {
    std::vector<uint8_t> s(176, 0);
    std::memcpy(s.data(), "VstW", 4);
    for (int k = 0; k < 4; ++k) s[172 + k] = static_cast<uint8_t>(taille >> (24 - 8 * k));
    s.insert(s.end(), etat.begin(), etat.begin() + static_cast<long>(charge));
    return s;
  };
  struct Cas {
    const char* nom;
    std::vector<uint8_t> octets;
  } const cas[] = {
      {"empty", {}},
      {"one byte short", std::vector<uint8_t>(etat.begin(), etat.end() - 1)},
      {"wrapped, size 0", enveloppe(0, 0)},
      {"wrapped, longer than the stream", enveloppe(46128, 46127)},
      {"wrapped, more than 1 MB", enveloppe((1u << 20) + 1, 46128)},
      {"wrapped, too short for any layout", enveloppe(1000, 1000)},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    EXPECT_EQ(i->ChargeEtatProcesseur(c.octets), kResultFalse);
    EXPECT_TRUE(MemeEtat(i->EtatProcesseur(), etat));
    EXPECT_EQ(i->EtatVersControleur(c.octets), kResultFalse);
    EXPECT_FLOAT_EQ(i->Controleur()->getParamNormalized(6), 0.42);
  }
  EXPECT_EQ(i->Composant()->setState(nullptr), kResultFalse);
  EXPECT_EQ(i->Composant()->getState(nullptr), kInvalidArgument);
}

TEST_F(Varnolt, EditorMessagesChangeTheProcessorsProgramAndGarbageChangesNothing) {
  auto i = Instance();
  Blocs(*i, 8);
  const std::vector<uint8_t> avant = i->EtatProcesseur();

  // Malformed, out of range or wrong-size payloads: answered, and dropped.
  const std::vector<uint8_t> programme(avant.begin() + 4, avant.begin() + 4 + 22940);
  const std::vector<uint8_t> sansNul = {'3', '0', '0', '#', '1'};
  EXPECT_EQ(TexteAuProcesseur(*i, kUpdateParameter, "127#1.000000e+00"), kResultOk);
  for (const char* texte : {"594#1.0", "300#nan", "300#1.0#", "x#1.0", "300", ""})
    EXPECT_EQ(TexteAuProcesseur(*i, kUpdateParameter, texte), kResultOk) << texte;
  EXPECT_EQ(AuProcesseur(*i, kUpdateParameter, sansNul.data(), 5), kResultOk);
  EXPECT_EQ(EntierAuProcesseur(*i, kUpdateParameter, 300), kResultOk);
  EXPECT_EQ(AuProcesseur(*i, kChunkPreset, programme.data(), 22939), kResultOk);
  EXPECT_EQ(AuProcesseur(*i, kChunkPresetSequenceur, programme.data(), 100), kResultOk);
  EXPECT_EQ(AuProcesseur(*i, kChunkLayer, programme.data(), 795), kResultOk);
  EXPECT_EQ(AuProcesseur(*i, kChunkInfoPreset, programme.data(), kTailleInfos - 4), kResultOk);
  EXPECT_EQ(AuProcesseur(*i, kMiseAJourAlgoSequenceurPitch, programme.data(), 2047), kResultOk);
  EXPECT_EQ(AuProcesseur(*i, kChunkPreset, nullptr, 0), kResultOk);
  EXPECT_EQ(TexteAuProcesseur(*i, kMajCurrentVoiceSelect, "8#1#1#1#1#1#1#1#1#"), kResultOk);
  EXPECT_EQ(TexteAuProcesseur(*i, kTraitEvenement, "128#100#0#-1#0"), kResultOk);
  EXPECT_EQ(EntierAuProcesseur(*i, kReprogrammation, 2), kResultOk);
  EXPECT_EQ(TexteAuProcesseur(*i, kIdleIntMessage, "0"), kResultOk);
  EXPECT_EQ(TexteAuProcesseur(*i, "Inconnu", "1"), kResultOk);
  Blocs(*i, 2);
  EXPECT_TRUE(MemeEtat(i->EtatProcesseur(), avant));
  EXPECT_TRUE(Messages(*i, kMajClavier).empty());
  EXPECT_TRUE(Messages(*i, kGuiClavierChanged).empty());

  // A good one: index 300 (layer float 66) in every selected layer (the LOWER
  // keyboard's layers 0..3 after the start-up's reprogramming), at the next block.
  EXPECT_EQ(TexteAuProcesseur(*i, kUpdateParameter, "300#2.500000e-01"), kResultOk);
  Blocs(*i, 1);
  const std::vector<uint8_t> apres = i->EtatProcesseur();
  for (int layer = 0; layer < 8; ++layer)
    EXPECT_EQ(FlottantA(apres, 1 + 199 * layer + 66),
              layer < 4 ? 0.25f : FlottantA(avant, 1 + 199 * layer + 66))
        << layer;

  // Saving and random picks are the controller's alone: the processor keeps an
  // option's value but writes no file, and picks nothing.
  const std::string options = DossierDonnees() + "/VORN-lab/Varnolt/User/options";
  std::remove(options.c_str());
  EXPECT_EQ(TexteAuProcesseur(*i, kUpdateParameter, "224#1.000000e+00"), kResultOk);  // SUSTAIN_PEDAL option
  Blocs(*i, 1);
  const std::vector<uint8_t> avecOption = i->EtatProcesseur();
  float option = 0.0f;
  std::memcpy(&option, avecOption.data() + 4 * 11472, 4);
  EXPECT_EQ(option, 1.0f);
  EXPECT_NE(access(options.c_str(), F_OK), 0);
  for (const char* commande :
       {"391#7.500000e-01", "392#7.500000e-01", "396#2.500000e-01", "401#2.500000e-01"})
    EXPECT_EQ(TexteAuProcesseur(*i, kUpdateParameter, commande), kResultOk) << commande;
  Blocs(*i, 2);
  EXPECT_TRUE(MemeEtat(i->EtatProcesseur(), avecOption));

  // An editor keyboard event is answered with the key's new state.
  EXPECT_EQ(TexteAuProcesseur(*i, kTraitEvenement, "60#100#0#-1#0"), kResultOk);
  EXPECT_EQ(Textes(*i, kMajClavier), std::vector<std::string>{"60#1"});
  EXPECT_EQ(TexteAuProcesseur(*i, kTraitEvenement, "60#0#0#-1#0"), kResultOk);
  EXPECT_EQ(Textes(*i, kMajClavier).back(), "60#0");
}

TEST_F(Varnolt, ProgramFromTheControllerFadesInAndDropsAutomationMeanwhile) {
  auto i = Instance();
  Blocs(*i, 8);
  std::vector<uint8_t> etat = i->EtatProcesseur();
  for (int layer = 0; layer < 8; ++layer) EcritFlottantA(etat, 1 + 199 * layer + 28, 0.3f);
  ASSERT_EQ(AuProcesseur(*i, kChunkPreset, etat.data() + 4, kTailleProgramme), kResultOk);
  // While the program fades out (5,512 samples), waits for its reprogramming
  // (the timer's 10th tick at most, 30 ms) and fades in (5,512 samples), the
  // host's automation of the program is lost: 18 blocks stay well inside
  // that. The values the program does not carry (here the preset step's
  // button, pressed and released) are the host's all the same.
  for (int b = 0; b < 18; ++b) {
    i->Parametre(6, 0, 0.9);
    if (b == 2 || b == 5) i->Parametre(127, 0, b == 2 ? 0.75 : 0.25);
    Blocs(*i, 1);
    if (b == 2) {
      EXPECT_EQ(FlottantZone(i->EtatProcesseur(), kPresetDown), 0.75f);
    }
  }
  EXPECT_EQ(FlottantZone(i->EtatProcesseur(), kPresetDown), 0.25f);
  Blocs(*i, 40);  // the fade is over (2 x 5,512 samples and the timer's reprogramming)
  EXPECT_EQ(FlottantA(i->EtatProcesseur(), kCoupureLayer0), 0.3f);
  i->Parametre(6, 0, 0.9);
  Blocs(*i, 1);
  EXPECT_EQ(FlottantA(i->EtatProcesseur(), kCoupureLayer0), 0.9f);
}

// Every change the processor has received is in the state it gives right
// after: a value of each kind sent with a host's flush call (no audio) or with
// a rendered block, and a program from the controller still fading out. The
// state is the same as once blocks have run, and a fresh instance loads it
// back unchanged.
TEST_F(Varnolt, StateTakenRightAfterAnEditHoldsTheEdit) {
  struct Cas {
    const char* genre;
    ParamID id;
    double valeur;
  };
  const Cas cas[] = {{"knob", 39, 0.37}, {"switch", 118, 1.0}, {"choice", 52, 0.7},
                     {"layer", 6, 0.21}, {"effect", 110, 1.0}, {"master volume", 32, 0.43}};
  // Takes the state at once, checks that it changed and that nothing arrives
  // later, and loads it into a fresh instance.
  auto verifie = [&](hote::CInstanceVst3& i, const std::vector<uint8_t>& avant) {
    const std::vector<uint8_t> etat = i.EtatProcesseur();
    EXPECT_FALSE(SansEtiquettes(etat) == SansEtiquettes(avant)) << "the edit is missing";
    Blocs(i, 40);  // a program's fade is over by then
    EXPECT_TRUE(MemeEtat(SansEtiquettes(i.EtatProcesseur()), SansEtiquettes(etat)));
    auto frais = Instance();
    ASSERT_EQ(frais->ChargeEtatProcesseur(etat), kResultOk);
    EXPECT_TRUE(MemeEtat(SansEtiquettes(frais->EtatProcesseur()), SansEtiquettes(etat)));
  };
  for (const Cas& c : cas) {
    for (bool vidange : {true, false}) {
      SCOPED_TRACE(testing::Message() << c.genre << (vidange ? " by a flush call" : " by a block"));
      auto i = Instance();
      Blocs(*i, 8);
      const std::vector<uint8_t> avant = i->EtatProcesseur();
      i->Parametre(c.id, 0, c.valeur);
      if (vidange)
        ASSERT_EQ(i->Vidange(), kResultOk);
      else
        Blocs(*i, 1);
      verifie(*i, avant);
    }
  }
  SCOPED_TRACE("program from the controller");
  auto i = Instance();
  Blocs(*i, 8);
  const std::vector<uint8_t> avant = i->EtatProcesseur();
  std::vector<uint8_t> programme = avant;
  for (int layer = 0; layer < 8; ++layer) EcritFlottantA(programme, 1 + 199 * layer + 28, 0.3f);
  ASSERT_EQ(AuProcesseur(*i, kChunkPreset, programme.data() + 4, kTailleProgramme), kResultOk);
  verifie(*i, avant);
}

// With no block rendering (before the first one, once the host has stopped
// processing, or once the blocks stopped without a word) a loaded state is the
// state read back at once, and still the one read back after a while of the
// host's run loop: the load is finished before the answer (two sequencer track
// groups at 0 are stored as 0.125 by the load's reprogramming).
TEST_F(Varnolt, StatesLoadedWhileNoBlockRendersReadBackAtOnceAsLoaded) {
  auto modele = Instance();
  Blocs(*modele, 8);
  std::vector<uint8_t> etat = modele->EtatProcesseur();
  EcritFlottantA(etat, kCoupureLayer0, 0.27f);
  EcritFlottantA(etat, 1764, 0.0f);
  EcritFlottantA(etat, 1765, 0.0f);
  struct Cas {
    const char* nom;
    int blocs;
    bool arrete;  // setProcessing(false), setActive(false)
  } const cas[] = {
      {"before any block", 0, false},
      {"after the host stopped processing", 8, true},
      {"after the blocks stopped without a word", 8, false},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    auto i = Instance();
    Blocs(*i, c.blocs);
    if (c.arrete) i->Arrete();
    ASSERT_EQ(i->ChargeEtatProcesseur(etat), kResultOk);
    const std::vector<uint8_t> tout = i->EtatProcesseur();
    EXPECT_EQ(FlottantA(tout, kCoupureLayer0), 0.27f);
    EXPECT_EQ(FlottantA(tout, 1764), 0.125f);
    hote.Boucle().Avance(1000);
    EXPECT_TRUE(MemeEtat(i->EtatProcesseur(), tout));
  }
}

// A value the host sets on the controller while no block renders (before the
// first one, once the host has stopped processing, once the blocks stopped
// without a word) is in the state the processor gives right after, as the
// very float the controller holds: a host may set values and save before any
// block has carried them (Ardour does). A fresh instance loading that state
// holds them and shows them to its host; the host's pitch bend moves the
// joystick with it, as in a block (a load centres the bend itself, and the
// joystick bends the note), and the sustain pedal is the state record's own
// value. The read-only parameters stay the processor's. While
// blocks render the controller's value is left to them: a late echo of an
// older value changes nothing.
TEST_F(Varnolt, AValueTheHostSetsOnTheControllerWhileNoBlockRendersIsInTheState) {
  struct Valeur {
    ParamID id;
    double valeur;
  } const valeurs[] = {{6, 0.123456789}, {34, 1.0}, {123, 1.0}, {32, 0.43}};
  struct Cas {
    const char* nom;
    int blocs;
    bool arrete;  // setProcessing(false), setActive(false)
    int attenteMs;
  } const cas[] = {
      {"before any block", 0, false, 0},
      {"after the host stopped processing", 8, true, 0},
      {"after the blocks stopped without a word", 8, false, 200},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    auto i = Instance();
    Blocs(*i, c.blocs);
    if (c.arrete) i->Arrete();
    hote.Boucle().Avance(c.attenteMs);
    const float lectureSeule = FlottantA(i->EtatProcesseur(), kFlottant200);
    for (const Valeur& v : valeurs) ASSERT_EQ(i->Controleur()->setParamNormalized(v.id, v.valeur), kResultOk);
    ASSERT_EQ(i->Controleur()->setParamNormalized(200, 0.9), kResultOk);
    const std::vector<uint8_t> etat = i->EtatProcesseur();
    EXPECT_EQ(FlottantA(etat, kCoupureLayer0), static_cast<float>(0.123456789));
    EXPECT_EQ(FlottantA(etat, kPitchBend), 1.0f);
    EXPECT_EQ(FlottantA(etat, kFlottant200), lectureSeule);
    auto b = Instance();
    ASSERT_EQ(b->ChargeEtatProcesseur(etat), kResultOk);
    ASSERT_EQ(b->EtatVersControleur(b->EtatProcesseur()), kResultOk);
    for (const Valeur& v : valeurs) {
      if (v.id == 34) continue;
      EXPECT_NEAR(b->Controleur()->getParamNormalized(v.id), v.valeur, 1e-7) << v.id;
    }
    EXPECT_EQ(b->Controleur()->getParamNormalized(44), 1.0);  // the joystick follows the bend
  }
  SCOPED_TRACE("while blocks render");
  auto i = Instance();
  Blocs(*i, 8);
  i->Parametre(6, 0, 0.9);
  Blocs(*i, 1);
  ASSERT_EQ(i->Controleur()->setParamNormalized(6, 0.2), kResultOk);
  Blocs(*i, 1);
  EXPECT_EQ(FlottantA(i->EtatProcesseur(), kCoupureLayer0), 0.9f);
}

// Before any block, the later of a host value set on the controller and a
// state load wins, as the host made them: a state loaded after the value
// replaces it, a value set after the state lands on it; the blocks that come
// next keep what won.
TEST_F(Varnolt, BeforeAnyBlockTheLaterOfAHostValueAndAStateLoadWins) {
  auto modele = Instance();
  Blocs(*modele, 8);
  std::vector<uint8_t> etat = modele->EtatProcesseur();
  for (int layer = 0; layer < 8; ++layer) EcritFlottantA(etat, 1 + 199 * layer + 28, 0.27f);
  struct Cas {
    const char* nom;
    bool valeurAvant;
    float attendu;
  } const cas[] = {{"the value, then the state", true, 0.27f}, {"the state, then the value", false, 0.1f}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    auto i = Instance();
    auto valeur = [&] { ASSERT_EQ(i->Controleur()->setParamNormalized(6, 0.1), kResultOk); };
    if (c.valeurAvant) valeur();
    ASSERT_EQ(i->ChargeEtatProcesseur(etat), kResultOk);
    ASSERT_EQ(i->EtatVersControleur(etat), kResultOk);
    if (!c.valeurAvant) valeur();
    EXPECT_EQ(FlottantA(i->EtatProcesseur(), kCoupureLayer0), c.attendu);
    Blocs(*i, 8);
    EXPECT_EQ(FlottantA(i->EtatProcesseur(), kCoupureLayer0), c.attendu);
  }
}

// A value the host sets on the controller while a program received from the
// controller still waits for its fade (no block has rendered yet) lands on
// that program: the state given next holds the program with the value, and so
// does the state once blocks have run.
TEST_F(Varnolt, AHostValueSetWhileAProgramSwapWaitsLandsOnTheProgram) {
  auto modele = Instance();
  modele->Parametre(32, 0, 0.61);  // the program's own master volume
  Blocs(*modele, 8);
  std::vector<uint8_t> programme = modele->EtatProcesseur();
  for (int layer = 0; layer < 8; ++layer) EcritFlottantA(programme, 1 + 199 * layer + 28, 0.3f);
  auto i = Instance();
  ASSERT_EQ(AuProcesseur(*i, kChunkPreset, programme.data() + 4, kTailleProgramme), kResultOk);
  ASSERT_EQ(i->Controleur()->setParamNormalized(6, 0.1), kResultOk);
  auto verifie = [&](const std::vector<uint8_t>& etat) {
    EXPECT_EQ(FlottantA(etat, kCoupureLayer0), 0.1f);
    auto b = Instance();
    ASSERT_EQ(b->ChargeEtatProcesseur(etat), kResultOk);
    ASSERT_EQ(b->EtatVersControleur(etat), kResultOk);
    EXPECT_NEAR(b->Controleur()->getParamNormalized(32), 0.61, 1e-7);
  };
  verifie(i->EtatProcesseur());
  Blocs(*i, 40);  // a fade would be over by then
  verifie(i->EtatProcesseur());
}

TEST_F(Varnolt, StatusReportsStartWithTheEditorsFirstIdleMessage) {
  auto i = Instance();
  Blocs(*i, 4);
  const char* const statut[] = {kIsSeqTrackRecorded, kIsVoiceTrig, kSeqRunning, kMiseAJourMurmel};
  for (const char* id : statut) EXPECT_TRUE(Messages(*i, id).empty()) << id;

  // The activation text goes to the controller, which has no use for it.
  const std::vector<hote::stMessageVu> textes = Messages(*i, kTextMessage);
  ASSERT_FALSE(textes.empty());
  EXPECT_EQ(textes.back().texte, "TolvVST3::setActive (true)");
  EXPECT_EQ(textes.back().resultat, kResultFalse);

  ASSERT_EQ(EntierAuProcesseur(*i, kIdleIntMessage, 0), kResultOk);
  i->Hote().Boucle().Avance(30);  // ten ticks
  for (const char* id : statut) {
    const std::vector<hote::stMessageVu> vus = Messages(*i, id);
    EXPECT_EQ(vus.size(), 10u) << id;
    for (const hote::stMessageVu& m : vus)
      EXPECT_EQ(m.resultat, kResultOk) << id;  // the controller takes them
  }
  EXPECT_EQ(Textes(*i, kIsSeqTrackRecorded).back(), "0#0#0#0#");
  EXPECT_EQ(Textes(*i, kIsVoiceTrig).back(), "0#0#0#0#0#0#0#0#0#0#0#0#0#0#0#0#0#0#");  // nothing sounds
  EXPECT_EQ(Textes(*i, kSeqRunning).back(), "0");
  EXPECT_TRUE(Messages(*i, kMajSeqNbrClock).empty());  // not in record mode

  // Value 1: one full keyboard report at the next tick, whether a key changed or not.
  const size_t avant = Messages(*i, kGuiClavierChanged).size();
  ASSERT_EQ(EntierAuProcesseur(*i, kIdleIntMessage, 1), kResultOk);
  i->Hote().Boucle().Avance(3);
  i->Hote().Boucle().Avance(30);
  const std::vector<hote::stMessageVu> claviers = Messages(*i, kGuiClavierChanged);
  ASSERT_EQ(claviers.size(), avant + 1);
  EXPECT_EQ(claviers.back().binaire, std::vector<uint8_t>(512, 0));  // 128 keys, none down
  EXPECT_EQ(claviers.back().resultat, kResultOk);

  // The reports never stop once started.
  i->Arrete();
  const size_t n = Messages(*i, kIsVoiceTrig).size();
  i->Hote().Boucle().Avance(9);
  EXPECT_EQ(Messages(*i, kIsVoiceTrig).size(), n + 3);
}

TEST_F(Varnolt, AHostThatHandsEveryMessageToBothSidesAndHasNoRunLoopIsServed) {
  hote.OffreBoucle(false);  // the ticks run on the module's own thread
  auto i = Instance(44100.0, hote::eConnexion::kDiffusion);
  Blocs(*i, 4);
  ASSERT_EQ(EntierAuProcesseur(*i, kIdleIntMessage, 0), kResultOk);
  // The status goes out from the idle message itself, on the host's thread.
  const size_t n = Messages(*i, kIsVoiceTrig).size();
  EXPECT_GE(n, 1u);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(Messages(*i, kIsVoiceTrig).size(), n);  // the module's thread sends nothing
  ASSERT_EQ(EntierAuProcesseur(*i, kIdleIntMessage, 0), kResultOk);
  EXPECT_GT(Messages(*i, kIsVoiceTrig).size(), n);

  // An editor keyboard event comes back to both sides; each ignores what is not its own.
  ASSERT_EQ(TexteAuProcesseur(*i, kTraitEvenement, "64#90#0#-1#0"), kResultOk);
  EXPECT_EQ(Textes(*i, kMajClavier).back(), "64#1");
  Blocs(*i, 2);
  EXPECT_EQ(i->EtatProcesseur().size(), 46128u);
}

}  // namespace
}  // namespace tolv::vst::test

namespace tolv::vst::test {
namespace {

// What the public validator asks of the processor, through the test host:
// busses and their activation, latency, state transitions in the orders a host
// may use, terminate and initialize again, and process calls without buffers,
// with a bus of no channel, without parameter changes and of every block
// size. Each call is answered, and every block that renders has finite
// samples (and zeros wherever it reports silence).
TEST_F(Varnolt, TheProcessorAnswersTheCallsOfTheValidator) {
  auto i = Instance(0);
  IComponent* c = i->Composant();
  IAudioProcessor* p = i->Processeur();
  EXPECT_EQ(p->getLatencySamples(), 45u);  // the engine's fixed delay, one frame and a sample (TolvSonTest)
  struct Bus {
    MediaType type;
    BusDirection direction;
    int32 nombre;
  } const bus[] = {{kAudio, kInput, 0}, {kAudio, kOutput, 1}, {kEvent, kInput, 1}, {kEvent, kOutput, 0}};
  for (const Bus& b : bus) {
    SCOPED_TRACE(b.type * 2 + b.direction);
    EXPECT_EQ(c->getBusCount(b.type, b.direction), b.nombre);
    for (int32 k = 0; k <= b.nombre; ++k)
      for (TBool etat : {0, 1})
        EXPECT_EQ(c->activateBus(b.type, b.direction, k, etat) == kResultOk, k < b.nombre) << k;
  }
  RoutingInfo entree{kEvent, 0, -1}, sortie{};
  EXPECT_NE(c->getRoutingInfo(entree, sortie), kResultOk);  // nothing routes an input to an output

  // State transitions, repeated and doubled, and a terminate/initialize cycle.
  ProcessSetup setup{kRealtime, kSample32, 512, 48000.0};
  for (int tour = 0; tour < 2; ++tour) {
    EXPECT_EQ(p->setupProcessing(setup), kResultOk);
    EXPECT_EQ(c->setActive(true), kResultOk);
    EXPECT_EQ(c->setActive(true), kResultOk);
    EXPECT_EQ(p->setProcessing(true), kResultOk);
    EXPECT_EQ(p->setProcessing(false), kResultOk);
    EXPECT_EQ(c->setActive(false), kResultOk);
    EXPECT_EQ(c->setActive(false), kResultOk);
  }
  const std::vector<uint8_t> etat = i->EtatProcesseur();
  EXPECT_EQ(c->terminate(), kResultOk);
  ASSERT_EQ(c->initialize(&hote), kResultOk);
  ASSERT_EQ(i->ChargeEtatProcesseur(etat), kResultOk);
  ASSERT_EQ(i->Prepare(48000.0, 512), kResultOk);
  Blocs(*i, 10);  // past the start-up's programming

  // Process calls made directly, as the validator makes them.
  std::vector<float> gauche(512), droite(512);
  float* canaux[2] = {gauche.data(), droite.data()};
  hote::CChangementsParametres changements, sortants;
  hote::CListeEvenements evenements;
  struct Appel {
    const char* nom;
    int32 echantillons, sorties, canaux;
    bool changements, note;
  } const appels[] = {
      {"flush: no bus, no sample", 0, 0, 0, true, false},
      {"flush: a bus of no channel", 0, 1, 0, true, false},
      {"flush without parameter change", 0, 0, 0, false, false},
      {"samples on a bus of no channel", 64, 1, 0, true, false},
      {"a chord", 512, 1, 2, true, true},
      {"1 sample", 1, 1, 2, true, false},
      {"7 samples", 7, 1, 2, false, false},
      {"mono buffers on the stereo bus", 100, 1, 1, true, false},
      {"511 samples", 511, 1, 2, true, false},
  };
  for (const Appel& a : appels) {
    SCOPED_TRACE(a.nom);
    std::fill(gauche.begin(), gauche.end(), 7.0f);
    std::fill(droite.begin(), droite.end(), 7.0f);
    changements.Vide();
    evenements.Vide();
    changements.Ajoute(6, 0, 0.7);
    if (a.note) {
      for (int16 cle : {60, 64, 67}) {
        Event e{};
        e.type = Event::kNoteOnEvent;
        e.noteOn.pitch = cle;
        e.noteOn.velocity = 0.8f;
        e.noteOn.noteId = -1;
        evenements.addEvent(e);
      }
    }
    AudioBusBuffers sortie{};
    sortie.numChannels = a.canaux;
    sortie.channelBuffers32 = a.canaux > 0 ? canaux : nullptr;
    ProcessData d;
    d.processMode = kRealtime;
    d.symbolicSampleSize = kSample32;
    d.numSamples = a.echantillons;
    d.numOutputs = a.sorties;
    d.outputs = a.sorties > 0 ? &sortie : nullptr;
    d.inputParameterChanges = a.changements ? &changements : nullptr;
    d.outputParameterChanges = &sortants;
    d.inputEvents = &evenements;
    ASSERT_EQ(p->process(d), kResultOk);
    for (int32 k = 0; k < a.canaux; ++k)
      for (int32 s = 0; s < a.echantillons; ++s) {
        ASSERT_TRUE(std::isfinite(canaux[k][s])) << k << " " << s;
        ASSERT_LT(std::fabs(canaux[k][s]), 4.0f) << k << " " << s;  // written, not left as it was
        if (sortie.silenceFlags & (uint64(1) << k)) {
          ASSERT_EQ(canaux[k][s], 0.0f);
        }
      }
    if (a.canaux == 0) {
      EXPECT_EQ(gauche[0], 7.0f);  // nothing written where no channel was given
    }
  }
  // The chord still sounds in the blocks after them.
  ASSERT_EQ(i->Traite(512), kResultOk);
  float crete = 0.0f;
  for (int32 s = 0; s < 512; ++s) crete = std::max(crete, std::fabs(i->Sortie(0)[s]));
  EXPECT_GT(crete, 0.01f);
}

}  // namespace
}  // namespace tolv::vst::test
