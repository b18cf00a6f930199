#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "dsp/effects/Diffusion.h"
#include "host/signal/SignalKit.h"

namespace tolv {
namespace {

struct Reponse {
  std::vector<float> l, r;
};

// The owners' per-sample order; an impulse of `amplitude` at sample 0 on both
// channels, then `x` (a constant, usually 0).
Reponse Rend(CDiffusion& d, int n, float amplitude = 1.0f) {
  Reponse out;
  for (int i = 0; i < n; ++i) {
    const float x = i == 0 ? amplitude : 0.0f;
    d.EntreeFifo0(x);
    out.l.push_back(d.SortieDiffusion0());
    d.EntreeFifo1(x);
    out.r.push_back(d.SortieDiffusion1());
  }
  return out;
}

std::unique_ptr<CDiffusion> Reseau(float rate) {
  auto d = std::make_unique<CDiffusion>();
  d->Init(rate, 44);
  return d;
}

// The Test room: every network one 100 ms tap of gain 0.5, nothing coupled.
TEST(Diffusion, TestRoomGivesOnePointFiveTimesTheInputAHundredMillisecondsLater) {
  struct Cas {
    float rate;
    int delai;
  };
  for (const Cas& c : {Cas{44100.0f, 4410}, Cas{48000.0f, 4800}}) {
    auto d = Reseau(c.rate);
    EXPECT_EQ(d->Type(), CDiffusion::kLarge);
    d->SetType(CDiffusion::kTest);
    const Reponse r = Rend(*d, 2 * c.delai);
    for (const std::vector<float>* canal : {&r.l, &r.r}) {
      EXPECT_EQ((*canal)[static_cast<size_t>(c.delai)], 1.5f);
      double ailleurs = 0.0;
      for (size_t i = 0; i < canal->size(); ++i)
        if (i != static_cast<size_t>(c.delai)) ailleurs += std::fabs((*canal)[i]);
      EXPECT_EQ(ailleurs, 0.0);
    }
    d->Fin();
  }
}

// Test leaves the bypass flags as they are: after Small, network C stays off;
// Medium or Large switch it on again.
TEST(Diffusion, TestRoomKeepsTheNetworksSwitchedOffBySmall) {
  struct Cas {
    int avant;
    float attendu;
  };
  for (const Cas& c :
       {Cas{CDiffusion::kLarge, 1.5f}, Cas{CDiffusion::kSmall, 1.0f}, Cas{CDiffusion::kMedium, 1.5f}}) {
    auto d = Reseau(44100.0f);
    d->SetType(c.avant);
    d->SetType(CDiffusion::kTest);
    EXPECT_EQ(Rend(*d, 4411).l[4410], c.attendu);
    d->Fin();
  }
  auto d = Reseau(44100.0f);
  d->SetType(CDiffusion::kSmall);
  EXPECT_EQ(d->Reseau(2).ByPass(), 1);
  d->SetType(CDiffusion::kLarge);
  EXPECT_EQ(d->Reseau(2).ByPass(), 0);
  d->Fin();
}

TEST(Diffusion, SettingTheCurrentTypeAgainChangesNothing) {
  auto a = Reseau(44100.0f);
  auto b = Reseau(44100.0f);
  for (auto* d : {a.get(), b.get()}) d->SetRetour(0.6f, 0.5f);
  const Reponse debutA = Rend(*a, 3000);
  const Reponse debutB = Rend(*b, 3000);
  b->SetType(CDiffusion::kLarge);  // the type it already has: no set-up, no clearing
  const Reponse suiteA = Rend(*a, 20000, 0.0f);
  const Reponse suiteB = Rend(*b, 20000, 0.0f);
  EXPECT_EQ(debutA.l, debutB.l);
  EXPECT_EQ(suiteA.l, suiteB.l);
  EXPECT_EQ(suiteA.r, suiteB.r);
  a->Fin();
  b->Fin();
}

// A type outside 0..3 keeps the set-up and couples nothing: the response is the
// room's response without feedback.
TEST(Diffusion, UnknownTypeCouplesNothing) {
  auto sansRetour = Reseau(44100.0f);
  sansRetour->SetRetour(0.5f, 0.0f);
  auto inconnu = Reseau(44100.0f);
  inconnu->SetRetour(0.5f, 0.7f);
  inconnu->SetType(7);
  EXPECT_EQ(inconnu->Type(), 7);
  const Reponse a = Rend(*sansRetour, 30000);
  const Reponse b = Rend(*inconnu, 30000);
  EXPECT_EQ(a.l, b.l);
  EXPECT_EQ(a.r, b.r);
  sansRetour->Fin();
  inconnu->Fin();
}

// Every room, at the strongest feedback its owners give it (the top of its
// feedback table) and the lightest damping, rings and then dies away.
TEST(Diffusion, EveryRoomDecays) {
  struct Cas {
    int type;
    float retour;
  };
  for (const Cas& c :
       {Cas{CDiffusion::kMedium, 0.4f}, Cas{CDiffusion::kLarge, 0.7f}, Cas{CDiffusion::kSmall, 0.5f}}) {
    SCOPED_TRACE(c.type);
    auto d = Reseau(44100.0f);
    d->SetType(c.type);
    d->SetRetour(0.3f, c.retour);
    const Reponse r = Rend(*d, 44100 * 8);
    const size_t s = 44100;
    const double debut = kit::Rms(r.l.data() + s / 10, s);
    const double fin = kit::Rms(r.l.data() + 7 * s, s);
    EXPECT_GT(debut, 1e-3);
    EXPECT_LT(fin, debut * 0.1);
    d->Fin();
  }
}

// A restart leaves every line at +0, whether it swaps in a clean spare, clears
// a line in place while the spare is being cleaned, or finds lines that only
// ever took +0; and the network then renders the same either way.
TEST(Diffusion, ARestartLeavesEveryLineAtPlusZero) {
  struct Cas {
    float amplitude;    // of the impulse before the restart (0: the lines stay empty)
    bool restartAvant;  // a restart just before: the spares are not clean yet
  };
  auto LignesNulles = [](const CDiffusion& d) {
    for (int k = 0; k < CDiffusion::kReseaux; ++k)
      for (int c = 0; c < 2; ++c) {
        const CDiffusionSimple& r = d.Reseau(k);
        for (int i = 0; i < r.Longueur(); ++i)
          if (r.Ligne(c)[i] != 0.0 || std::signbit(r.Ligne(c)[i])) return false;
      }
    return true;
  };
  for (const Cas& c : {Cas{1.0f, false}, Cas{1.0f, true}, Cas{0.0f, false}, Cas{0.0f, true}}) {
    auto d = Reseau(44100.0f);
    auto propre = Reseau(44100.0f);  // the same history, its spares cleaned before the restart
    for (CDiffusion* r : {d.get(), propre.get()}) {
      r->SetRetour(0.3f, 0.7f);
      if (c.restartAvant) {
        Rend(*r, 3000, 0.5f);
        r->ReStart();
      }
      Rend(*r, 3000, c.amplitude);
    }
    EXPECT_GT(propre->NettoieReserves(size_t{1} << 30), 0u);
    d->ReStart();
    propre->ReStart();
    EXPECT_TRUE(LignesNulles(*d)) << c.amplitude << " " << c.restartAvant;
    EXPECT_TRUE(LignesNulles(*propre)) << c.amplitude << " " << c.restartAvant;
    const Reponse a = Rend(*d, 6000), b = Rend(*propre, 6000);
    EXPECT_EQ(a.l, b.l) << c.amplitude << " " << c.restartAvant;
    EXPECT_EQ(a.r, b.r) << c.amplitude << " " << c.restartAvant;
    EXPECT_NE(a.l[5000], 0.0f);
  }
}

}  // namespace
}  // namespace tolv
