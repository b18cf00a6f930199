// The engine against its reference mode (each voice whole in turn, its filter
// alone, every skipped step done): the demo phrase and a stress patch render
// the same samples, bit for bit, on every instruction set of the filter lanes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "dsp/filters/Cem3320.h"
#include "dsp/foundation/EtatProcessus.h"
#include "engine/AlgoSyntheVorn.h"
#include "engine/keyboard/Arpegiateur.h"
#include "host/signal/SignalKit.h"
#include "tools/ProgrammationDemo.h"

namespace tolv {
namespace {

struct Note {
  double debut, duree;
  int cle, velocite;
};

// Patch ids of the voice used by the stress patch.
constexpr int kOsc2 = 6, kEnv3Bipolaire = 72, kEnv4 = 74, kLfo1 = 122, kMurmelX = 137;
constexpr int kCoupure = 307, kResonance = 308, kDrive = 309;

// The filter of every voice modulated every sample: oscillator 2 and MURMEL into
// the cutoff, envelope 3 into the resonance, envelope 4 into the drive, the five
// models over the voices with both drive positions, and a high resonance.
void ProgrammeStress(CAlgoSyntheVorn& m) {
  for (int v = 0; v < CAlgoSyntheVorn::kVoix; ++v) {
    m.SetFiltreDynamique(v, CFiltreDynamique::kModeleLP24 + v % 5, 700.0f + 150.0f * v, 3.2f + 0.05f * v,
                         0.3f, 0.5f, 0.6f, (v / 5) % 2);
    m.SetOscillateurLevel(v, 1, 0.7f);
    m.SetEnveloppeAttaque(v, 2, 40.0f + 10.0f * v);
    m.SetEnveloppeDecay(v, 2, 300.0f);
    m.SetEnveloppeSustain(v, 2, 0.2f);
    m.SetEnveloppeAttaque(v, 3, 5.0f);
    m.SetEnveloppeDecay(v, 3, 150.0f);
  }
  const struct {
    int source, destination;
    float amount;
  } liens[] = {{kOsc2, kCoupure, 24.0f},
               {kMurmelX, kCoupure, 6.0f},
               {kLfo1, kCoupure, 12.0f},
               {kEnv3Bipolaire, kResonance, 0.3f},
               {kEnv4, kDrive, 0.5f}};
  for (const auto& l : liens) {
    m.GestionConnection(1, l.source, l.destination, 0.0f, 7000, -1, -1, 0, 0);
    m.GestionConnection(2, l.source, l.destination, l.amount, 7000, -1, -1, 0, 0);
  }
}

// Fingerprints of the demo phrase and of the stress patch's renders, taken
// with Debian 12's C library (its maths functions build the shared tables and
// a few of the filter's ratios, so they take part in the bits). The demo
// phrase runs through the master effects: a change meant to alter what they
// render takes a new fingerprint.
constexpr uint64_t kEmpreinteDemo = 0x23838661b40cc37bull;
constexpr uint64_t kEmpreinteStress = 0xb193b0dab4d44e7aull;

// Index of the first sample that differs in its bits, or -1.
long PremiereDifference(const std::vector<float>& a, const std::vector<float>& b) {
  for (size_t i = 0; i < a.size(); ++i)
    if (std::memcmp(&a[i], &b[i], sizeof(float)) != 0) return static_cast<long>(i);
  return a.size() == b.size() ? -1 : static_cast<long>(a.size());
}

// Plays the notes in host blocks of 128 and 0.4 s more; returns left and right.
std::vector<float> Joue(CAlgoSyntheVorn& m, const std::vector<Note>& notes) {
  struct Evenement {
    long echantillon;
    int cle, on, velocite;
  };
  std::vector<Evenement> ev;
  double fin = 0.0;
  for (const Note& n : notes) {
    ev.push_back({static_cast<long>(n.debut * 44100.0), n.cle, 1, n.velocite});
    ev.push_back({static_cast<long>((n.debut + n.duree) * 44100.0), n.cle, 0, 0});
    fin = std::max(fin, n.debut + n.duree);
  }
  // Note-offs before note-ons of the same sample. (A plain sort on a full key:
  // this test binary replaces operator new, not the no-throw form a stable sort uses.)
  std::sort(ev.begin(), ev.end(), [](const Evenement& a, const Evenement& b) {
    if (a.echantillon != b.echantillon) return a.echantillon < b.echantillon;
    if (a.on != b.on) return a.on < b.on;
    return a.cle < b.cle;
  });
  const long total = static_cast<long>((fin + 0.4) * 44100.0);
  std::vector<float> lr(2 * static_cast<size_t>(total));
  float* l = lr.data();
  float* r = l + total;
  size_t e = 0;
  for (long pos = 0; pos < total;) {
    const long finBloc = std::min(total, pos + 128);
    while (pos < finBloc) {
      for (; e < ev.size() && ev[e].echantillon <= pos; ++e)
        m.TraitementNoteMidi(ev[e].cle, ev[e].on, ev[e].velocite, 0);
      const int n = static_cast<int>(std::min<long>(finBloc - pos, m.RetourneLongueurTrame()));
      pos += m.Replace(nullptr, nullptr, l + pos, r + pos, n, 0, 2);
    }
  }
  return lr;
}

// FNV-1a over the bits of every sample.
uint64_t Empreinte(const std::vector<float>& rendu) {
  uint64_t h = 1469598103934665603ull;
  for (float x : rendu) {
    uint32_t b;
    std::memcpy(&b, &x, sizeof b);
    h = (h ^ b) * 1099511628211ull;
  }
  return h;
}

// Runs `scenario` on a fresh engine (process state reset first) in the
// reference mode, then again with the filter lanes; expects the same bits.
// The scenario programs the engine and returns what it rendered; so does
// this, the reference's render.
template <class Scenario>
std::vector<float> CompareAuReference(Scenario scenario) {
  std::vector<float> rendus[2];
  for (int k = 0; k < 2; ++k) {
    ReinitialiseEtatsProcessus();
    auto m = std::make_unique<CAlgoSyntheVorn>();
    m->Init(44100.0f);
    m->SetReference(k == 0 ? 1 : 0);
    stProgrammeDemo p;
    p.gain = 0.25f;
    ProgrammationDemo(*m, p);
    rendus[k] = scenario(*m);
    EXPECT_EQ(m->ConnexionsCroisees(), 0);
    m->Fin();
  }
  EXPECT_GT(kit::Rms(rendus[0]), 1e-3);
  EXPECT_EQ(PremiereDifference(rendus[0], rendus[1]), -1);
  return rendus[0];
}

std::vector<EJeuSimd> JeuxMachine() {
  std::vector<EJeuSimd> jeux;
  for (EJeuSimd j : {EJeuSimd::kPlain, EJeuSimd::kAvx2, EJeuSimd::kAvx512})
    if (JeuSimdDisponible(j)) jeux.push_back(j);
  return jeux;
}

// The render tool's demo phrase, an arpeggio and a chord, with the effects on.
std::vector<Note> NotesDemo() {
  std::vector<Note> notes;
  const int arpege[] = {48, 55, 60, 64, 67, 72};
  for (int k = 0; k < 6; ++k) notes.push_back(Note{0.2 * k, 0.35, arpege[k], 100});
  for (int cle : {53, 57, 60, 65}) notes.push_back(Note{1.4, 1.2, cle, 90});
  return notes;
}

std::vector<float> JoueDemo(CAlgoSyntheVorn& m) {
  EffetsDemo(m);
  LaisseReposer(m, 0.1);
  return Joue(m, NotesDemo());
}

// Sixteen overlapping notes: every voice plays, starts and stops at its own
// time, once per factor; each factor runs on another of the machine's
// instruction sets or in the SSE2 lanes of a processor without AVX2.
std::vector<float> JoueStress(CAlgoSyntheVorn& m) {
  std::vector<Note> notes;
  for (int k = 0; k < 16; ++k) notes.push_back(Note{0.01 * k, 0.12 + 0.02 * (k % 5), 36 + 3 * k, 40 + 5 * k});
  const std::vector<EJeuSimd> jeux = JeuxMachine();
  ProgrammeStress(m);
  LaisseReposer(m, 0.1);
  std::vector<float> tout;
  for (int surEch = 1; surEch <= 4; ++surEch) {
    const size_t voie = (surEch - 1) % (jeux.size() + 1);
    if (voie == jeux.size())
      m.SetJeuSimdMeilleur(EJeuSimd::kPlain);
    else
      m.SetJeuSimd(jeux[voie]);
    m.SetFiltreSurEch(surEch);
    const std::vector<float> r = Joue(m, notes);
    EXPECT_GT(kit::Rms(r), 1e-3) << "factor " << (1 << surEch);
    tout.insert(tout.end(), r.begin(), r.end());
  }
  return tout;
}

TEST(ReferenceMoteur, DemoPhraseIsTheReferencesBitForBit) {
  const std::vector<float> rendu = CompareAuReference([](CAlgoSyntheVorn& m) {
    EXPECT_EQ(m.JeuSimd(), JeuSimdMachine());
    return JoueDemo(m);
  });
  // Work saved on the voices' path never changes what is heard: the render's
  // bits are those the engine gave when this fingerprint was taken.
  EXPECT_EQ(Empreinte(rendu), kEmpreinteDemo);
}

// An engine whose effect lines wait for the rate (as the processor's core
// starts) renders silence until they are allocated, then the demo phrase with
// the bits of an engine whose lines came at 44.1 kHz and were sized again for
// the rate, at each rate a host may set.
TEST(ReferenceMoteur, LinesAllocatedOnceForTheRateSetRenderTheSameBits) {
  for (float rate : {44100.0f, 48000.0f, 96000.0f}) {
    std::vector<float> rendus[2];
    for (int differe = 0; differe < 2; ++differe) {
      ReinitialiseEtatsProcessus();
      auto m = std::make_unique<CAlgoSyntheVorn>();
      m->Init(44100.0f, differe == 0);
      m->ChgtFreq(rate);
      stProgrammeDemo p;
      p.gain = 0.25f;
      ProgrammationDemo(*m, p);
      if (differe) {
        EXPECT_EQ(m->LignesPretes(), 0);
        float l[44], r[44];
        for (float& x : l) x = 1.0f;
        for (float& x : r) x = 1.0f;
        EXPECT_EQ(m->Replace(nullptr, nullptr, l, r, 44, 0, 2), 44);
        EXPECT_EQ(kit::Rms(l, 44) + kit::Rms(r, 44), 0.0);
        m->AllocationFifo();
      }
      EXPECT_EQ(m->LignesPretes(), 1);
      rendus[differe] = JoueDemo(*m);
      m->Fin();
    }
    EXPECT_GT(kit::Rms(rendus[0]), 1e-3) << rate;
    EXPECT_EQ(PremiereDifference(rendus[0], rendus[1]), -1) << rate;
  }
}

TEST(ReferenceMoteur, StressPatchAtEveryOversamplingFactorIsTheReferencesBitForBit) {
  const std::vector<float> rendu = CompareAuReference(JoueStress);
  EXPECT_EQ(Empreinte(rendu), kEmpreinteStress);
}

// Largest difference between two renders, in dB of full scale.
double EcartMaxDb(const std::vector<float>& a, const std::vector<float>& b) {
  EXPECT_EQ(a.size(), b.size());
  double ecart = 0.0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    ecart = std::max(ecart, std::fabs(static_cast<double>(a[i]) - static_cast<double>(b[i])));
  return ecart > 0.0 ? 20.0 * std::log10(ecart) : -400.0;
}

TEST(ReferenceMoteur, RegroupedFilterLoopStaysWithinMinus120DbOfTheLoopAsFirstWritten) {
  // The loop as first written, alone, renders the fingerprints above; the
  // regrouped loop, alone and in the lanes of every instruction set (the
  // stress patch goes through each of them), differs from it by less than
  // -120 dBFS at every sample. (Today it renders the same bits: its roundings
  // stay below the output's single precision.)
  const struct {
    const char* nom;
    std::vector<float> (*scenario)(CAlgoSyntheVorn&);
    uint64_t empreinte;
  } cas[] = {{"demo phrase", JoueDemo, kEmpreinteDemo}, {"stress patch", JoueStress, kEmpreinteStress}};
  for (const auto& c : cas) {
    std::vector<float> rendus[3];
    for (int k = 0; k < 3; ++k) {
      ReinitialiseEtatsProcessus();
      ChoisitBoucleHistorique(k == 0);
      auto m = std::make_unique<CAlgoSyntheVorn>();
      m->Init(44100.0f);
      m->SetReference(k < 2 ? 1 : 0);
      stProgrammeDemo p;
      p.gain = 0.25f;
      ProgrammationDemo(*m, p);
      rendus[k] = c.scenario(*m);
      m->Fin();
    }
    ChoisitBoucleHistorique(false);
    EXPECT_EQ(Empreinte(rendus[0]), c.empreinte) << c.nom;
    for (int k = 1; k < 3; ++k) {
      const double db = EcartMaxDb(rendus[0], rendus[k]);
      EXPECT_LT(db, -120.0) << c.nom << (k == 1 ? " alone" : " in lanes");
    }
  }
}

TEST(ReferenceMoteur, EffectsSkippingSilenceAreTheReferencesBitForBit) {
  // The demo phrase, 36 s of silence (every effect's tail ends: the delay's and
  // the reverb's feedback are lowered so that they die within it) and the
  // phrase again: the effects skip the silence and come back as the reference
  // does.
  std::vector<Note> notes;
  const int arpege[] = {48, 55, 60, 64, 67, 72};
  for (double debut : {0.0, 37.0})
    for (int k = 0; k < 6; ++k) notes.push_back(Note{debut + 0.2 * k, 0.35, arpege[k], 100});
  uint32_t silences[2][4] = {};
  int rendu = 0;
  CompareAuReference([&notes, &silences, &rendu](CAlgoSyntheVorn& m) {
    EffetsDemo(m);
    m.SetLevelDelai(0.1f, 0.1f);
    m.SetReverbeLevel(0.0f, 0.5f, 0.0f, 0.25f, 80.0f);
    LaisseReposer(m, 0.1);
    std::vector<float> r = Joue(m, notes);
    CEffetsMaster& e = m.Effets();
    const uint32_t n[4] = {e.Phaser().TramesSilencieuses(), e.Delai().TramesSilencieuses(),
                           e.Chorus().TramesSilencieuses(), e.Reverbe().TramesSilencieuses()};
    std::copy(n, n + 4, silences[rendu++ % 2]);
    return r;
  });
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(silences[0][k], 0u) << k;     // the reference computes every sample
    EXPECT_GT(silences[1][k], 1000u) << k;  // each effect skipped some 1 s at least
  }
}

// Voices left at rest are woken without a note, between frames: by play modes
// whose voices run while silent (the keyboards reach the voices themselves), a
// voice leaving and re-joining the keyboard, free-running looped envelopes and
// a patch change.
TEST(ReferenceMoteur, VoicesWokenAtRestByProgrammingAreTheReferencesBitForBit) {
  CompareAuReference([](CAlgoSyntheVorn& m) {
    LaisseReposer(m, 0.1);
    std::vector<float> tout = Joue(m, {Note{0.0, 0.2, 60, 100}});
    auto ajoute = [&tout](const std::vector<float>& r) { tout.insert(tout.end(), r.begin(), r.end()); };
    for (int mode : {1, 2, 3, 4, 5, 0}) {
      m.SelectModeJeux(mode, 0, 2);
      ajoute(Joue(m, {Note{0.1, 0.1, 48 + mode, 90}}));
    }
    m.SelectModeJeux(1, 0, 3);
    ajoute(Joue(m, {}));
    m.SetAffectSEM(0, 1, 0);
    ajoute(Joue(m, {}));
    m.SetAffectSEM(0, 1, 1);
    m.SelectModeJeux(0, 0, 1);
    ajoute(Joue(m, {Note{0.0, 0.1, 67, 80}}));
    for (int v = 0; v < 16; v += 5) m.SetEnveloppeType(v, 0, 0, 0, 0, 1, 1);
    ajoute(Joue(m, {}));
    // A resting voice's LFO taken by its own cutoff runs from then on.
    for (int v = 0; v < 16; ++v) m.GestionConnection(1, kLfo1, kCoupure, 0.3f, 7000, v, v, 0, 0);
    ajoute(Joue(m, {Note{0.3, 0.2, 62, 100}, Note{0.3, 0.2, 69, 100}}));
    return tout;
  });
}

// Keyboards left at rest (no voice sounding or gliding, the arpeggiator off, no
// controller read) skip their pass; they are woken between frames by a note, the
// hold pedal, controllers that gain readers, pressure on a held note, a glide
// still moving after its note, the arpeggiator and the sequencer's steps driving it.
TEST(ReferenceMoteur, KeyboardsWokenAtRestAreTheReferencesBitForBit) {
  constexpr int kMoletteBas = 86, kBendBas = 88, kPression = 98;
  int reposes = 0;
  CompareAuReference([&reposes](CAlgoSyntheVorn& m) {
    LaisseReposer(m, 0.1);
    std::vector<float> tout = Joue(m, {Note{0.0, 0.1, 60, 100}});
    auto ajoute = [&tout, &m, &reposes](const std::vector<float>& r) {
      tout.insert(tout.end(), r.begin(), r.end());
      reposes += m.Claviers().AuRepos(0) && m.Claviers().AuRepos(1);
    };
    ajoute(Joue(m, {}));
    m.SetFootSwitch(1, -1, -1);
    ajoute(Joue(m, {Note{0.0, 0.05, 64, 90}}));
    m.SetFootSwitch(0, -1, -1);
    ajoute(Joue(m, {}));
    // Controllers moved without readers, then read by every cutoff.
    m.SetMolette(0.8f, 0);
    m.SetPitchBend(0.3f, 0);
    ajoute(Joue(m, {}));
    for (int source : {kMoletteBas, kBendBas}) {
      m.GestionConnection(1, source, kCoupure, 0.0f, 7000, -1, -1, 0, 0);
      m.GestionConnection(2, source, kCoupure, 12.0f, 7000, -1, -1, 0, 0);
    }
    ajoute(Joue(m, {Note{0.0, 0.1, 55, 100}}));
    m.SetMolette(0.1f, 0);
    m.SetPitchBend(-0.5f, 0);
    ajoute(Joue(m, {}));
    for (int source : {kMoletteBas, kBendBas})
      m.GestionConnection(0, source, kCoupure, 0.0f, 7000, -1, -1, 0, 0);
    ajoute(Joue(m, {}));
    // Pressure on a held note, smoothed over the frames that follow.
    m.GestionConnection(1, kPression, kCoupure, 0.0f, 7000, -1, -1, 0, 0);
    m.GestionConnection(2, kPression, kCoupure, 24.0f, 7000, -1, -1, 0, 0);
    m.TraitementNoteMidi(57, 1, 100, 0);
    ajoute(Joue(m, {}));
    m.SetAfterTouch(0.9f, -1, 0);
    ajoute(Joue(m, {}));
    m.TraitementNoteMidi(57, 0, 0, 0);
    ajoute(Joue(m, {}));
    // A slow glide whose notes end long before it arrives.
    m.SetPortamentoOn(-1, 0, 1);
    m.SetTempsGlide(-1, 0, 600.0f, 0.0f);
    ajoute(Joue(m, {Note{0.0, 0.04, 40, 100}, Note{0.05, 0.04, 76, 100}}));
    ajoute(Joue(m, {Note{0.3, 0.04, 50, 100}}));
    m.SetPortamentoOn(-1, 0, 0);
    ajoute(Joue(m, {}));
    // The arpeggiator on its own clock, switched off while keys are held.
    m.SetArpeggiator(0, 1, 0, kArpMonte, 1, 0, kArpLibre);
    m.SetArpeggiatorRate(0, 12.0f, 0.0, 120.0f, 0, 0.0f, 0.5f);
    ajoute(Joue(m, {Note{0.05, 0.3, 48, 100}, Note{0.05, 0.3, 55, 100}, Note{0.05, 0.3, 60, 100}}));
    m.SetArpeggiator(0, 1, 0, kArpMonte, 1, 0, kArpLibre);
    ajoute(Joue(m, {Note{0.0, 0.2, 62, 100}}));
    m.SetArpeggiator(0, 0, 0, kArpMonte, 1, 0, kArpLibre);
    ajoute(Joue(m, {}));
    // The arpeggiator on the sequencer's steps.
    m.SetArpeggiator(0, 1, 0, kArpMonte, 1, 0, kArpLibre);
    m.SetSeqClock(0.0f, 0, 1, 0.25, 120.0f);
    m.SetSeqClockOn(1);
    m.SetSeqTriggPlay(1);
    ajoute(Joue(m, {Note{0.1, 0.5, 50, 100}, Note{0.1, 0.5, 57, 100}}));
    m.SetSeqTriggPlay(0);
    m.SetArpeggiator(0, 0, 0, kArpMonte, 1, 0, kArpLibre);
    ajoute(Joue(m, {Note{0.1, 0.1, 65, 100}}));
    return tout;
  });
  EXPECT_GE(reposes, 5);  // the fast run left its keyboards at rest after most steps
}

// A connection from one voice's output to another voice's input switches the
// frame pass to whole voices; removing it switches back.
TEST(ReferenceMoteur, CrossVoiceConnectionsAreCounted) {
  ReinitialiseEtatsProcessus();
  auto m = std::make_unique<CAlgoSyntheVorn>();
  m->Init(44100.0f);
  EXPECT_EQ(m->ConnexionsCroisees(), 0);
  m->GestionConnection(1, kLfo1, kCoupure, 0.0f, 7000, 3, 5, 0, 0);  // voice 3's LFO into voice 5
  EXPECT_EQ(m->ConnexionsCroisees(), 1);
  m->GestionConnection(1, kLfo1, kResonance, 0.0f, 7000, 5, 5, 0, 0);  // a voice's own: not counted
  EXPECT_EQ(m->ConnexionsCroisees(), 1);
  m->GestionConnection(0, kLfo1, kCoupure, 0.0f, 7000, 3, 5, 0, 0);
  EXPECT_EQ(m->ConnexionsCroisees(), 0);
  m->Fin();
}

}  // namespace
}  // namespace tolv
