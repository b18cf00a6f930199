// The instrument's sound through the test host: when a note starts and at what
// pitch, automation heard, and a saved state that sounds as it did.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "host/signal/SignalKit.h"
#include "plugin/MessagesTolv.h"
#include "tests/plugin/InstanceVarnolt.h"

namespace tolv::vst::test {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

constexpr ParamID kSawOsc1 = 54;  // oscillator 1's saw, whatever program the instance starts with
constexpr ParamID kCoupure = 6;
constexpr ParamID kNiveauGeneral = 32;
constexpr int kTrame = 44;  // the engine's frame

class Son : public Varnolt {
 protected:
  // n samples of channel 0, in blocks of 512.
  static std::vector<float> Rend(hote::CInstanceVst3& i, int n) {
    std::vector<float> x;
    while (static_cast<int>(x.size()) < n) {
      const int32 m = std::min<int32>(512, n - static_cast<int32>(x.size()));
      EXPECT_EQ(i.Traite(m), kResultOk);
      x.insert(x.end(), i.Sortie(0), i.Sortie(0) + m);
    }
    return x;
  }
  // n samples of channel 0, in blocks of 128.
  static std::vector<float> Rend128(hote::CInstanceVst3& i, int n) {
    std::vector<float> x;
    while (static_cast<int>(x.size()) < n) {
      const int32 m = std::min<int32>(128, n - static_cast<int32>(x.size()));
      EXPECT_EQ(i.Traite(m), kResultOk);
      x.insert(x.end(), i.Sortie(0), i.Sortie(0) + m);
    }
    return x;
  }
  // An instance playing oscillator 1's saw, past its start-up (its engine is
  // programmed at the first housekeeping pass), the next block starting on an
  // engine frame.
  std::unique_ptr<hote::CInstanceVst3> Instrument(double frequence) {
    auto i = Instance(frequence);
    i->Parametre(kSawOsc1, 0, 1.0);
    Rend(*i, kTrame * 512);
    return i;
  }
  // The first sample of a block with a note (key 60) at `decalage` that is not silent.
  static int Debut(hote::CInstanceVst3& i, int32 decalage) {
    EXPECT_TRUE(i.Note(decalage, 60, 1.0f));
    const std::vector<float> bloc = Rend(i, 512);
    for (int k = 0; k < 512; ++k)
      if (bloc[static_cast<size_t>(k)] != 0.0f) return k;
    return -1;
  }
  // The processor's state once a saw on oscillator 1 has rendered a block.
  std::vector<uint8_t> EtatApresScie() {
    auto i = Instance(48000.0);
    i->Parametre(kSawOsc1, 0, 1.0);
    Rend(*i, 512);
    return i->EtatProcesseur();
  }
  // A phrase of notes played into a fresh first instance at 48 kHz in blocks
  // of `bloc`, started as `depart` says; `avant(instance, debut)` runs before each block.
  std::vector<float> Phrase(int32 bloc, int total,
                            const std::function<void(hote::CInstanceVst3&, int)>& avant,
                            const stDepartHote& depart = kDepartsHote[0]);
  // Renders the phrase with `change` made inside it at every block size: the
  // renders agree bit for bit, the first leaves the unchanged phrase `sans` at
  // sample `changement`, and after the silence the new sound is darker.
  void MemeRenduAChaqueBloc(int total, int changement, const std::vector<float>& sans,
                            const std::function<void(hote::CInstanceVst3&, int)>& change);
  // Brightness: the level of the first difference (a gentle high-pass) against the level.
  static double Brillance(const std::vector<float>& x) {
    std::vector<float> d(x.size() - 1);
    for (size_t n = 1; n < x.size(); ++n) d[n - 1] = x[n] - x[n - 1];
    return kit::Db(kit::Rms(d)) - kit::Db(kit::Rms(x));
  }
};

TEST_F(Son, ANoteAtOffset100StartsAtItsFrameAndSoundsAtMiddleC) {
  for (double frequence : {44100.0, 48000.0, 96000.0}) {
    SCOPED_TRACE(frequence);
    // Events play at the first engine frame that starts at or after their
    // offset; the engine's own delay is what a note at offset 0 shows.
    const int zero = Debut(*Instrument(frequence), 0);
    ASSERT_GE(zero, 0);
    auto i = Instrument(frequence);
    EXPECT_EQ(Debut(*i, 100), zero + 3 * kTrame);  // the frame at 132

    const std::vector<float> x = Rend(*i, static_cast<int>(1.2 * frequence));
    const std::vector<float> tenue(x.begin() + static_cast<long>(0.2 * frequence), x.end());
    // Within 2 Hz: the factory program lets each voice drift a little.
    EXPECT_NEAR(kit::FrequenceParPassagesParZero(tenue, frequence), 261.63, 2.0);
  }
}

TEST_F(Son, ANewInstanceStartsOnTheFactoryBanksFirstProgram) {
  auto i = Instance(48000.0);
  Rend(*i, 9600);
  const std::vector<uint8_t> etat = i->EtatProcesseur();
  const char* nom = reinterpret_cast<const char*>(etat.data() + 4 + 4 * 3427);  // program A's tag record
  EXPECT_STREQ(nom, "Init Saw");
  ASSERT_TRUE(i->Note(0, 72, 0.8f));
  const std::vector<float> x = Rend(*i, 24000);
  EXPECT_GT(kit::Db(kit::Rms(x)), -30.0);
}

TEST_F(Son, CutoffAutomationIsHeard) {
  auto i = Instrument(48000.0);
  i->Parametre(kCoupure, 0, 0.9);
  ASSERT_TRUE(i->Note(0, 57, 1.0f));
  const std::vector<float> ouvert = Rend(*i, 24000);
  i->Parametre(kCoupure, 0, 0.4);
  const std::vector<float> ferme = Rend(*i, 24000);
  const std::vector<float> a(ouvert.begin() + 12000, ouvert.end()), b(ferme.begin() + 12000, ferme.end());
  EXPECT_LT(Brillance(b), Brillance(a) - 8.0);
  EXPECT_LT(kit::Db(kit::Rms(b)), kit::Db(kit::Rms(a)) - 3.0);
}

TEST_F(Son, ASavedStateSoundsTheSameInAFreshInstance) {
  auto a = Instrument(48000.0);
  a->Parametre(kNiveauGeneral, 0, 0.5);
  a->Parametre(kCoupure, 0, 0.6);
  Rend(*a, 4800);
  const std::vector<uint8_t> etat = a->EtatProcesseur();
  auto b = Instance(48000.0);
  ASSERT_EQ(b->ChargeEtatProcesseur(etat), kResultOk);
  auto c = Instrument(48000.0);  // the same wave, the rest as it starts
  Rend(*b, kTrame * 512);
  // Level, brightness and pitch; the voices' analogue spread is drawn afresh
  // for every instance, so the samples themselves differ a little.
  struct Mesure {
    double niveau, brillance, hauteur;
  } m[3];
  int k = 0;
  for (hote::CInstanceVst3* i : {a.get(), b.get(), c.get()}) {
    EXPECT_TRUE(i->Note(0, 64, 0.8f));
    const std::vector<float> x = Rend(*i, 48000);
    const std::vector<float> t(x.begin() + 9600, x.end());
    m[k++] = {kit::Db(kit::Rms(t)), Brillance(t), kit::FrequenceParPassagesParZero(t, 48000.0)};
  }
  EXPECT_NEAR(m[1].niveau, m[0].niveau, 0.3);
  EXPECT_NEAR(m[1].brillance, m[0].brillance, 1.0);
  EXPECT_NEAR(m[1].hauteur, m[0].hauteur, 2.0);
  // Without the state it sounds otherwise.
  EXPECT_GT(std::fabs(m[2].niveau - m[0].niveau), 3.0);
}

// Renders in a child process, so that every render starts from the same
// process state: each is the first instance of its process, its random
// sources where they always start.
std::vector<float> RenduFrais(const std::function<std::vector<float>()>& rendu) {
  int tube[2];
  if (pipe(tube) != 0) return {};
  const pid_t fils = fork();
  if (fils == 0) {
    close(tube[0]);
    const std::vector<float> x = rendu();
    const char* o = reinterpret_cast<const char*>(x.data());
    for (size_t reste = x.size() * sizeof(float); reste > 0;) {
      const ssize_t k = write(tube[1], o, reste);
      if (k <= 0) break;
      o += k, reste -= static_cast<size_t>(k);
    }
    _exit(0);
  }
  close(tube[1]);
  std::vector<char> octets;
  char tampon[65536];
  for (ssize_t k; (k = read(tube[0], tampon, sizeof tampon)) > 0;)
    octets.insert(octets.end(), tampon, tampon + k);
  close(tube[0]);
  int statut = 0;
  waitpid(fils, &statut, 0);
  std::vector<float> x(octets.size() / sizeof(float));
  std::memcpy(x.data(), octets.data(), x.size() * sizeof(float));
  return x;
}

std::vector<float> Son::Phrase(int32 bloc, int total,
                               const std::function<void(hote::CInstanceVst3&, int)>& avant,
                               const stDepartHote& depart) {
  struct Note {
    int temps;
    int16 cle;
    bool enfoncee;
  };
  static constexpr Note kPhrase[] = {
      {3000, 60, true},   {3001, 64, true},   {5517, 67, true},   {8000, 60, false},
      {9100, 72, true},   {9143, 64, false},  {12345, 67, false}, {12400, 48, true},
      {15000, 72, false}, {17777, 48, false}, {18000, 55, true},  {21000, 55, false},
      {23001, 62, true},  {24500, 65, true},  {27000, 62, false}, {28999, 65, false}};
  return RenduFrais([&] {
    auto i = Instance(depart, 48000.0);
    i->Parametre(kSawOsc1, 0, 1.0);
    std::vector<float> y;
    while (static_cast<int>(y.size()) < total) {
      const int debut = static_cast<int>(y.size());
      const int32 n = std::min<int32>(bloc, total - debut);
      avant(*i, debut);
      for (const Note& note : kPhrase)
        if (note.temps >= debut && note.temps < debut + n)
          i->Note(note.temps - debut, note.cle, 0.8f, note.enfoncee);
      if (i->Traite(n) != kResultOk) break;
      y.insert(y.end(), i->Sortie(0), i->Sortie(0) + n);
    }
    return y;
  });
}

// The first sample where x differs from the reference (x's size when none does).
size_t PremiereDifference(const std::vector<float>& x, const std::vector<float>& reference) {
  size_t k = 0;
  while (k < x.size() && k < reference.size() && x[k] == reference[k]) ++k;
  return k;
}

void Son::MemeRenduAChaqueBloc(int total, int changement, const std::vector<float>& sans,
                               const std::function<void(hote::CInstanceVst3&, int)>& change) {
  std::vector<float> reference;
  for (int32 bloc : {128, 32, 64, 256, 512, 1024}) {
    SCOPED_TRACE(bloc);
    const std::vector<float> x = Phrase(bloc, total, change);
    ASSERT_EQ(x.size(), static_cast<size_t>(total));
    if (reference.empty()) {
      reference = x;
      EXPECT_EQ(PremiereDifference(x, sans), static_cast<size_t>(changement));
      const std::vector<float> avant(sans.begin() + 24000, sans.end()), apres(x.begin() + 24000, x.end());
      EXPECT_GT(kit::Crete(apres), 0.01);
      EXPECT_LT(Brillance(apres), Brillance(avant) - 3.0);
      continue;
    }
    EXPECT_EQ(PremiereDifference(x, reference), x.size()) << "first differing sample";
  }
}

// A phrase of notes played into a fresh instance comes out the same, sample for
// sample, whatever block size the host renders it with: every event reaches
// the engine at the frame start its time gives, counted from activation. How
// long the host takes to initialize the instance changes nothing either: the
// housekeeping, whose first 10-tick pass reprograms the engine, starts with
// initialize. (Without a run loop the ticks run in real time: left out.)
TEST_F(Son, APhraseRendersTheSameAtEveryBlockSize) {
  constexpr int kTotal = 26000;
  std::vector<float> reference;
  for (const stDepartHote& depart : kDepartsHote) {
    if (!depart.boucle) continue;
    SCOPED_TRACE(depart.nom);
    for (int32 bloc : {128, 32, 64, 256, 512, 1024}) {
      SCOPED_TRACE(bloc);
      const std::vector<float> x = Phrase(
          bloc, kTotal, [](hote::CInstanceVst3&, int) {}, depart);
      ASSERT_EQ(x.size(), static_cast<size_t>(kTotal));
      if (reference.empty()) {
        reference = x;
        EXPECT_GT(kit::Crete(x), 0.01);
        continue;
      }
      EXPECT_EQ(PremiereDifference(x, reference), x.size()) << "first differing sample";
    }
  }
}

// A program received from the controller inside the phrase (at a sample where
// every block size has a block start): the fade-out, the silent gap and the
// swap at the first frame start of the silence all follow from the sample
// count, so the phrase still renders the same at every block size; the new
// program (a closed filter) sounds after the gap.
TEST_F(Son, AProgramChangeInsideAPhraseRendersTheSameAtEveryBlockSize) {
  constexpr int kTotal = 30000, kChangement = 10240;  // 10 x 1024
  std::vector<uint8_t> etat = EtatApresScie();
  ASSERT_GE(etat.size(), 4u + kTailleProgramme);
  for (int layer = 0; layer < 8; ++layer) {  // every layer's cutoff down
    const float coupure = 0.45f;
    std::memcpy(etat.data() + 4 * (1 + 1 + 199 * layer + 28), &coupure, 4);
  }
  auto change = [&](hote::CInstanceVst3& i, int debut) {
    if (debut == kChangement) AuProcesseur(i, kChunkPreset, etat.data() + 4, kTailleProgramme);
  };
  // The old program until the change, then the fade-out (6,000 samples), a
  // silence and the new program, darker than the old one.
  MemeRenduAChaqueBloc(kTotal, kChangement, Phrase(1024, kTotal, [](hote::CInstanceVst3&, int) {}), change);
}

// A state loaded by the host inside the phrase, at a sample where every block
// size has a block start: it is read off the audio thread into a swap slot and
// handed over with its fade, and the block that reaches the silence swaps it
// in at a frame start, so the phrase renders the same at every block size. A
// state taken right after the load is the loaded state.
TEST_F(Son, AStateLoadInsideAPhraseRendersTheSameAtEveryBlockSize) {
  constexpr int kTotal = 30000, kChangement = 10240;  // 10 x 1024
  std::vector<uint8_t> etat = EtatApresScie();
  for (int programme = 0; programme < 2; ++programme)
    for (int layer = 0; layer < 8; ++layer) {  // every layer's cutoff down, in both programs
      const float coupure = 0.45f;
      std::memcpy(etat.data() + 4 + 22940 * programme + 4 * (1 + 199 * layer + 28), &coupure, 4);
    }
  // The old sound until the load, then the fade-out, a silence and the darker state.
  MemeRenduAChaqueBloc(kTotal, kChangement, Phrase(1024, kTotal, [](hote::CInstanceVst3&, int) {}),
                       [&](hote::CInstanceVst3& i, int debut) {
                         if (debut == kChangement) i.ChargeEtatProcesseur(etat);
                       });
}

// States loaded while blocks render: a state taken right after a load is the
// loaded state, before any block has swapped it in; loads in quick
// succession, with or without blocks between them, end in the last one.
TEST_F(Son, StatesLoadedWhileBlocksRenderAreTheStateRightAfterAndTheLastOneWins) {
  std::vector<uint8_t> etats[3];
  {
    auto i = Instance(48000.0);
    Rend(*i, 512);
    etats[0] = i->EtatProcesseur();
  }
  for (int k = 0; k < 3; ++k) {  // program A's layer 0 cutoff: 0.2, 0.4, 0.6
    etats[k] = etats[0];
    const float v = 0.2f + 0.2f * static_cast<float>(k);
    std::memcpy(etats[k].data() + 4 + 4 * (1 + 28), &v, 4);
  }
  // The libraries give a loaded program's tag records their numbers and
  // identities: states are compared without them.
  auto sansEtiquettes = [](std::vector<uint8_t> e) {
    for (int programme = 0; programme < 2; ++programme) {
      const size_t debut = 4 + 22940 * programme + 4 * 3427, fin = 4 + 22940 * programme + 4 * 5687;
      std::fill(e.begin() + static_cast<long>(debut), e.begin() + static_cast<long>(fin), 0);
    }
    return e;
  };
  auto i = Instance(48000.0);
  Rend(*i, 4800);
  ASSERT_EQ(i->ChargeEtatProcesseur(etats[1]), kResultOk);
  const std::vector<uint8_t> charge = i->EtatProcesseur();
  EXPECT_TRUE(sansEtiquettes(charge) == sansEtiquettes(etats[1]));
  Rend(*i, 512);  // fading out
  EXPECT_TRUE(i->EtatProcesseur() == charge);
  Rend(*i, 24000);  // swapped in, faded in
  EXPECT_TRUE(i->EtatProcesseur() == charge);

  struct Cas {
    const char* nom;
    int blocsEntre;  // blocks of 128 between two loads
  } const cas[] = {{"back to back", 0}, {"one block apart", 1}, {"ten blocks apart", 10}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    for (int k : {0, 2, 1, 0, 2}) {
      ASSERT_EQ(i->ChargeEtatProcesseur(etats[k]), kResultOk);
      EXPECT_TRUE(sansEtiquettes(i->EtatProcesseur()) == sansEtiquettes(etats[k])) << k;
      Rend128(*i, 128 * c.blocsEntre);
    }
    Rend(*i, 24000);
    EXPECT_TRUE(sansEtiquettes(i->EtatProcesseur()) == sansEtiquettes(etats[2]));
  }
}

// A note starts after the reported latency plus the wait for the next engine
// frame (0 to 43 samples), wherever it falls in a block.
TEST_F(Son, OnsetsAreTheLatencyPlusTheWaitForTheNextFrame) {
  struct Cas {
    double frequence;
    int32 decalage;
  };
  const Cas cas[] = {{48000.0, 0},  {48000.0, 1},   {48000.0, 20},  {48000.0, 43}, {48000.0, 44},
                     {48000.0, 45}, {48000.0, 100}, {48000.0, 127}, {44100.0, 20}, {96000.0, 100}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(::testing::Message() << c.frequence << " Hz, offset " << c.decalage);
    const int32 decalage = c.decalage;
    auto i = Instance(c.frequence);
    i->Parametre(kSawOsc1, 0, 1.0);
    const int avant = 100 * 128;  // past the start-up; 12,800 is no multiple of the frame
    std::vector<float> x = Rend128(*i, avant);
    ASSERT_TRUE(i->Note(decalage, 60, 1.0f));
    x = Rend128(*i, 2048);
    int debut = -1;
    for (int k = 0; k < 2048 && debut < 0; ++k)
      if (x[static_cast<size_t>(k)] != 0.0f) debut = k;
    const int temps = avant + decalage;
    const int attente = (kTrame - temps % kTrame) % kTrame;
    const int latence = static_cast<int>(i->Processeur()->getLatencySamples());
    EXPECT_EQ(latence, kTrame + 1);
    EXPECT_EQ(debut - decalage, latence + attente);
  }
}

// As in a DAW that sets values and saves its project before it has played
// anything (Ardour): a value the host sets on the controller before any
// block is in the state, and the instance made again from that state plays
// it. The cutoff at 0.1 takes A3 down by some 60 dB (as the Ardour rig's
// render with the same value); the pitch bend full up plays A4 seven
// semitones higher.
TEST_F(Son, AValueTheHostSetsBeforeAnyBlockIsHeardOnceTheStateIsLoaded) {
  auto joue = [&](ParamID id, double valeur, int16 cle) {
    auto a = Instance(48000.0);
    if (id != kNoParamId) {
      EXPECT_EQ(a->Controleur()->setParamNormalized(id, valeur), kResultOk);
    }
    auto b = Instance(48000.0);
    EXPECT_EQ(b->ChargeEtatProcesseur(a->EtatProcesseur()), kResultOk);
    EXPECT_TRUE(b->Note(0, cle, 0.8f));
    Rend(*b, 24000);
    return Rend(*b, 24000);
  };
  const std::vector<float> ouvert = joue(kNoParamId, 0.0, 57), ferme = joue(kCoupure, 0.1, 57);
  EXPECT_GT(kit::Db(kit::Crete(ouvert)), -30.0);
  EXPECT_LT(kit::Db(kit::Crete(ferme)), kit::Db(kit::Crete(ouvert)) - 40.0);
  const double repos = kit::FrequenceParPassagesParZero(joue(kNoParamId, 0.0, 69), 48000.0);
  EXPECT_NEAR(repos, 440.0, 3.0);
  EXPECT_NEAR(kit::FrequenceParPassagesParZero(joue(34, 1.0, 69), 48000.0), repos * std::pow(2.0, 7.0 / 12.0),
              4.0);
}

// The host's pitch bend (parameter 34, where the controller maps MIDI pitch
// bend) bends the held note by the program's bend range (7 semitones at the
// starting program's 0.5), both ways, and back; the joystick's vertical axis
// does the same.
TEST_F(Son, HostPitchBendMovesTheHeldNoteByTheBendRange) {
  constexpr ParamID kPitchBend = 34, kJoystickVertical = 44;
  auto i = Instrument(48000.0);
  ASSERT_TRUE(i->Note(0, 69, 0.8f));
  auto hauteur = [&](ParamID id, double v) {
    i->Parametre(id, 0, v);
    Rend(*i, 4800);  // the stick glides to its new place
    return kit::FrequenceParPassagesParZero(Rend(*i, 24000), 48000.0);
  };
  const double repos = hauteur(kPitchBend, 0.5);
  EXPECT_NEAR(repos, 440.0, 3.0);
  struct Cas {
    ParamID id;
    double valeur, demitons;
  } const cas[] = {{kPitchBend, 1.0, 7.0}, {kPitchBend, 0.0, -7.0},       {kPitchBend, 0.75, 3.5},
                   {kPitchBend, 0.5, 0.0}, {kJoystickVertical, 1.0, 7.0}, {kJoystickVertical, 0.5, 0.0}};
  for (const Cas& k : cas) {
    SCOPED_TRACE(::testing::Message() << k.id << " at " << k.valeur);
    EXPECT_NEAR(hauteur(k.id, k.valeur), repos * std::pow(2.0, k.demitons / 12.0), 4.0);
  }
  // A bend that a block has carried is in the state, and a fresh instance
  // loading it plays the note bent.
  i->Parametre(kPitchBend, 0, 1.0);
  Rend(*i, 4800);
  auto b = Instance(48000.0);
  ASSERT_EQ(b->ChargeEtatProcesseur(i->EtatProcesseur()), kResultOk);
  ASSERT_TRUE(b->Note(0, 69, 0.8f));
  Rend(*b, 24000);
  EXPECT_NEAR(kit::FrequenceParPassagesParZero(Rend(*b, 24000), 48000.0), repos * std::pow(2.0, 7.0 / 12.0),
              4.0);
}

}  // namespace
}  // namespace tolv::vst::test
