#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "host/ObjetsHote.h"
#include "platform/MinuterieEntretien.h"

namespace tolv::plateforme {
namespace {

struct Compteur {
  CMinuterieEntretien* minuterie = nullptr;
  std::atomic<int> tics{0}, verrouLibre{0};
  std::atomic<std::thread::id> fil{};
  static void Tic(void* d) {
    auto* c = static_cast<Compteur*>(d);
    // The tick runs with the lock held: nobody can take it meanwhile.
    std::thread essai([c] {
      if (c->minuterie->Verrou().try_lock()) {
        c->verrouLibre.fetch_add(1);
        c->minuterie->Verrou().unlock();
      }
    });
    essai.join();
    c->fil.store(std::this_thread::get_id());
    c->tics.fetch_add(1);
  }
};

// Waits (at most two seconds) until the thread has ticked `n` times.
bool Attend(const Compteur& c, int n) {
  for (int i = 0; i < 400 && c.tics.load() < n; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return c.tics.load() >= n;
}

TEST(MinuterieEntretien, TicksOnItsOwnThreadWithoutRunLoop) {
  CMinuterieEntretien m;
  Compteur c;
  c.minuterie = &m;
  m.Demarre(1, Compteur::Tic, &c);
  EXPECT_TRUE(m.Active());
  EXPECT_FALSE(m.SurBoucleHote());
  ASSERT_TRUE(Attend(c, 3));
  EXPECT_NE(c.fil.load(), std::this_thread::get_id());
  EXPECT_EQ(c.verrouLibre.load(), 0);

  hote::CApplicationHote sansBoucle(false);
  EXPECT_FALSE(m.UtiliseContexte(&sansBoucle));  // stays on its thread
  const int avant = c.tics.load();
  ASSERT_TRUE(Attend(c, avant + 2));

  m.Arrete();
  const int arretes = c.tics.load();
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(c.tics.load(), arretes);  // no tick once stopped
  EXPECT_FALSE(m.Active());
}

TEST(MinuterieEntretien, MovesToTheHostRunLoopAndBack) {
  hote::CApplicationHote hote(true);
  CMinuterieEntretien m;
  Compteur c;
  c.minuterie = &m;
  m.Demarre(3, Compteur::Tic, &c);
  ASSERT_TRUE(Attend(c, 1));

  ASSERT_TRUE(m.UtiliseContexte(&hote));
  EXPECT_TRUE(m.SurBoucleHote());
  EXPECT_EQ(hote.Boucle().NombreMinuteries(), 1);
  const int entree = c.tics.load();  // a first tick comes at once on the loop
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(c.tics.load(), entree);  // the thread has stopped: only the loop ticks now
  hote.Boucle().Avance(30.0);
  EXPECT_EQ(c.tics.load(), entree + 10);
  EXPECT_EQ(c.fil.load(), std::this_thread::get_id());  // on the thread that pumps the loop
  EXPECT_EQ(c.verrouLibre.load(), 0);
  EXPECT_TRUE(m.UtiliseContexte(&hote));  // the same loop again: nothing changes
  EXPECT_EQ(hote.Boucle().NombreMinuteries(), 1);

  EXPECT_FALSE(m.UtiliseContexte(nullptr));  // the context goes: back to the thread
  EXPECT_FALSE(m.SurBoucleHote());
  EXPECT_EQ(hote.Boucle().NombreMinuteries(), 0);
  const int retour = c.tics.load();
  ASSERT_TRUE(Attend(c, retour + 2));
  EXPECT_NE(c.fil.load(), std::this_thread::get_id());
}

// Started with a context that offers a run loop, it ticks there from the first
// tick on: no tick in real time on a thread of its own, only the loop's clock.
TEST(MinuterieEntretien, StartsOnTheRunLoopOfTheContextItIsGiven) {
  hote::CApplicationHote hote(true);
  CMinuterieEntretien m;
  Compteur c;
  c.minuterie = &m;
  m.Demarre(3, Compteur::Tic, &c, &hote);
  EXPECT_TRUE(m.SurBoucleHote());
  EXPECT_EQ(hote.Boucle().NombreMinuteries(), 1);
  EXPECT_EQ(c.tics.load(), 1);  // at once, on the starting thread
  EXPECT_EQ(c.fil.load(), std::this_thread::get_id());
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(c.tics.load(), 1);
  hote.Boucle().Avance(30.0);
  EXPECT_EQ(c.tics.load(), 11);
  EXPECT_EQ(c.fil.load(), std::this_thread::get_id());

  // A context without a run loop: the module's thread.
  hote::CApplicationHote sansBoucle(false);
  m.Demarre(3, Compteur::Tic, &c, &sansBoucle);
  EXPECT_FALSE(m.SurBoucleHote());
  EXPECT_EQ(hote.Boucle().NombreMinuteries(), 0);
  ASSERT_TRUE(Attend(c, 13));
  EXPECT_NE(c.fil.load(), std::this_thread::get_id());
}

TEST(MinuterieEntretien, StoppingOnTheLoopUnregisters) {
  hote::CApplicationHote hote(true);
  Compteur c;
  {
    CMinuterieEntretien m;
    c.minuterie = &m;
    m.Demarre(3, Compteur::Tic, &c);
    ASSERT_TRUE(m.UtiliseContexte(&hote));
  }  // destroyed on the loop
  EXPECT_EQ(hote.Boucle().NombreMinuteries(), 0);
  const int fin = c.tics.load();
  hote.Boucle().Avance(30.0);
  EXPECT_EQ(c.tics.load(), fin);
}

}  // namespace
}  // namespace tolv::plateforme
