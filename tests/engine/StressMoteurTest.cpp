// Long random play through the whole engine: notes, all-notes-off, pedal, play
// mode and unison changes, patch-bay connect/disconnect cycles and host blocks of
// every size. Afterwards no voice is left gated, the output falls silent and every
// reader count is back where it started.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "dsp/foundation/EtatProcessus.h"
#include "engine/AlgoSyntheVorn.h"
#include "host/signal/SignalKit.h"
#include "tools/ProgrammationDemo.h"

namespace tolv {
namespace {

struct Compteurs {
  int bend, moities, bruit, pression[CAlgoSyntheVorn::kVoix];
  bool operator==(const Compteurs& o) const {
    if (bend != o.bend || moities != o.moities || bruit != o.bruit) return false;
    for (int v = 0; v < CAlgoSyntheVorn::kVoix; ++v)
      if (pression[v] != o.pression[v]) return false;
    return true;
  }
};

Compteurs Lit(CAlgoSyntheVorn& m) {
  Compteurs c{
      m.Joystick().UtilisateursBend(), m.Joystick().UtilisateursMoities(), m.Bruit().UtilisateursTotal(), {}};
  for (int v = 0; v < CAlgoSyntheVorn::kVoix; ++v)
    c.pression[v] = m.Claviers().Sorties().utilisateursPression[v];
  return c;
}

TEST(StressMoteur, RandomPlayEndsReleasedSilentAndWithTheReadersItStartedWith) {
  // Patch-bay pairs (source, destination) cycled on and off: global LFO, joystick,
  // noise, pressure, velocity and a keyboard output into voice inputs.
  const int paires[][2] = {{185, 307}, {182, 307}, {183, 70}, {165, 114},
                           {98, 307},  {105, 307}, {86, 307}, {122, 307}};
  for (uint32_t graine = 1; graine <= 2; ++graine) {
    SCOPED_TRACE(graine);
    ReinitialiseEtatsProcessus();
    auto moteur = std::make_unique<CAlgoSyntheVorn>();
    moteur->Init(44100.0f);
    ProgrammationDemo(*moteur);
    LaisseReposer(*moteur);
    const Compteurs depart = Lit(*moteur);
    std::mt19937 alea(graine);
    auto tire = [&](int n) { return static_cast<int>(alea() % static_cast<uint32_t>(n)); };
    bool branche[8] = {};
    int selection[8] = {};
    int pedale = 0;
    std::vector<float> l(512), r(512);
    for (int i = 0; i < 1000; ++i) {
      const int x = tire(100);
      if (x < 40) {
        moteur->TraitementNoteMidi(36 + tire(36), 1, 1 + tire(127), tire(2));
      } else if (x < 78) {
        moteur->TraitementNoteMidi(36 + tire(36), 0, 0, tire(2));
      } else if (x < 82) {
        pedale = !pedale;
        moteur->KeybHold(pedale, 0);
      } else if (x < 84) {
        moteur->TraitementNoteMidi(-1, 0, 0, -1);
      } else if (x < 86) {
        moteur->SelectModeJeux(tire(8), 0, 1 + tire(4));
      } else if (x < 92) {
        // All voices or one, each voice wired to its own outputs; a pair goes off
        // with the selection it came on with.
        const int p = tire(8);
        if (!branche[p]) selection[p] = tire(2) == 0 ? -1 : tire(16);
        moteur->GestionConnection(branche[p] ? 0 : 1, paires[p][0], paires[p][1], 0.0f, 7000, selection[p],
                                  selection[p], 0, 0);
        branche[p] = !branche[p];
      } else if (x < 93) {
        moteur->SetProgClavier(0, tire(3) - 1, tire(48), 60 + tire(68));
      } else if (x < 94) {
        const int v = tire(16);
        moteur->SetAffectSEM(0, v, moteur->Claviers().IsAlreadyAffected(0, v) ? 0 : 1);
      }
      const int bloc = 1 + tire(128);
      for (int pos = 0; pos < bloc;)
        pos += moteur->Replace(nullptr, nullptr, l.data() + pos, r.data() + pos, bloc - pos, 0, 2);
      for (int k = 0; k < bloc; ++k) ASSERT_TRUE(std::isfinite(l[k]) && std::isfinite(r[k])) << i;
    }
    for (int p = 0; p < 8; ++p)
      if (branche[p])
        moteur->GestionConnection(0, paires[p][0], paires[p][1], 0.0f, 7000, selection[p], selection[p], 0,
                                  0);
    moteur->SetProgClavier(0, -1, 0, 127);  // omni first: the pedal's release must reach the keyboard
    moteur->KeybHold(0, 0);
    for (int k = 0; k < 128; ++k) {
      for (int canal = 0; canal < 2; ++canal) moteur->TraitementNoteMidi(k, 0, 0, canal);
      moteur->Replace(nullptr, nullptr, l.data(), r.data(), 44, 0, 2);  // the ring drains every frame
    }
    EXPECT_EQ(moteur->NotesRefusees(), 0);
    std::vector<float> fin(22050), finR(22050);
    for (size_t pos = 0; pos < fin.size();)
      pos += static_cast<size_t>(moteur->Replace(nullptr, nullptr, fin.data() + pos, finR.data() + pos,
                                                 static_cast<int>(std::min<size_t>(300, fin.size() - pos)), 0,
                                                 2));
    for (int v = 0; v < CAlgoSyntheVorn::kVoix; ++v) {
      EXPECT_EQ(moteur->IsSEMTrigg(v), 0) << "voice " << v;
      EXPECT_FALSE(moteur->Claviers().Clavier(0).VoixSonne(v)) << "voice " << v;
      EXPECT_EQ(moteur->Voix(v).Lfo(0).OnOff(), 0) << "voice " << v;  // LFO 1 had no reader to begin with
    }
    EXPECT_LT(kit::Db(kit::Crete(std::vector<float>(fin.end() - 4410, fin.end()))), -90.0);
    EXPECT_TRUE(Lit(*moteur) == depart);
    // Back in a polyphonic mode nothing holds a silent voice on: every voice stops.
    moteur->SelectModeJeux(0, 0, 1);
    for (int k = 0; k < 100; ++k) moteur->Replace(nullptr, nullptr, l.data(), r.data(), 44, 0, 2);
    for (int v = 0; v < CAlgoSyntheVorn::kVoix; ++v) EXPECT_EQ(moteur->Voix(v).Actif(), 0) << "voice " << v;
    moteur->Fin();
  }
}

}  // namespace
}  // namespace tolv
