/*
 * Checks when the host loop calls its timers and descriptor handlers, how many references it holds
 * on them, and what it answers when memory runs out. A test registers a Gestionnaire, moves the
 * simulated clock with Avance, or waits in real time with Pompe, then compares the shared journal
 * with the expected order. Handlers are declared before the loop so that they outlive it, since
 * the loop releases them as it is destroyed.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "host/BoucleHote.h"
#include "tests/kit/EchecNew.h"

namespace tolv::hote {
namespace {

using namespace Steinberg;

// A handler that notes its calls in a shared log and counts its references.
struct Gestionnaire : public Linux::ITimerHandler, public Linux::IEventHandler {
  Gestionnaire(std::string n, std::vector<std::string>& j) : nom(std::move(n)), journal(j) {}
  void PLUGIN_API onTimer() override {
    // The loop's clock is cut to whole milliseconds, so "a@3" gives the time during the call, not
    // the end of the Avance that led to it.
    journal.push_back(nom + "@" + std::to_string(static_cast<int>(boucle ? boucle->Maintenant() : 0)));
    if (action) action();
  }
  void PLUGIN_API onFDIsSet(Linux::FileDescriptor fd) override {
    char c;
    // Taking the byte out empties the pipe again; left there, the descriptor would stay readable
    // and the handler would be due at the next turn.
    if (read(fd, &c, 1) == 1) journal.push_back(nom + ":" + c);
  }
  tresult PLUGIN_API queryInterface(const TUID, void** obj) override {
    *obj = nullptr;
    return kNoInterface;
  }
  uint32 PLUGIN_API addRef() override { return ++references; }
  // Only counts and deletes nothing: the handlers are locals of the tests, which read the count
  // afterwards.
  uint32 PLUGIN_API release() override { return --references; }

  std::string nom;
  std::vector<std::string>& journal;
  CBoucleHote* boucle = nullptr;
  std::function<void()> action;
  // Starts at 1 for the test's own hold, so 2 means one registration held by the loop and 1 means
  // none.
  uint32 references = 1;
};

TEST(BoucleHote, TimersFireInTimeOrderAsTheClockAdvances) {
  std::vector<std::string> journal;
  Gestionnaire a("a", journal), b("b", journal);
  {
    CBoucleHote boucle;
    a.boucle = b.boucle = &boucle;
    ASSERT_EQ(boucle.registerTimer(&a, 3), kResultOk);
    ASSERT_EQ(boucle.registerTimer(&b, 10), kResultOk);
    EXPECT_EQ(a.references, 2u);
    boucle.Avance(2.5);
    EXPECT_TRUE(journal.empty());
    boucle.Avance(10.0);  // to 12.5 ms
    // The clock goes from 2.5 to 12.5 in one call, yet each timer sees its own due time: b's 10
    // falls between a's 9 and 12.
    EXPECT_EQ(journal, (std::vector<std::string>{"a@3", "a@6", "a@9", "b@10", "a@12"}));
    EXPECT_EQ(boucle.TicsServis(), 5u);
    EXPECT_EQ(boucle.Maintenant(), 12.5);
    EXPECT_EQ(boucle.registerTimer(&a, 0), kInvalidArgument);
    EXPECT_EQ(boucle.registerTimer(nullptr, 5), kInvalidArgument);
  }
  EXPECT_EQ(a.references, 1u);  // the loop gave back what it held
  EXPECT_EQ(b.references, 1u);
}

TEST(BoucleHote, CallbacksMayUnregisterAndRegister) {
  std::vector<std::string> journal;
  Gestionnaire a("a", journal), b("b", journal);
  CBoucleHote boucle;
  a.boucle = b.boucle = &boucle;
  a.action = [&] {
    // The timer being served removes itself, so the loop must bear its list changing during a
    // callback.
    boucle.unregisterTimer(&a);
    boucle.registerTimer(&b, 4);  // counts from the time it is registered
  };
  boucle.registerTimer(&a, 5);
  boucle.Avance(20.0);
  // Registered at 5 with a period of 4, b is due at 9, 13 and 17; the next, 21, lies past the 20
  // reached.
  EXPECT_EQ(journal, (std::vector<std::string>{"a@5", "b@9", "b@13", "b@17"}));
  EXPECT_EQ(boucle.NombreMinuteries(), 1);
  // Already removed by its own callback, a is unknown to the loop by now.
  EXPECT_EQ(boucle.unregisterTimer(&a), kInvalidArgument);
  EXPECT_EQ(boucle.unregisterTimer(&b), kResultOk);
  EXPECT_EQ(a.references, 1u);
  EXPECT_EQ(b.references, 1u);
}

TEST(BoucleHote, HandlersAreCalledWhenTheirDescriptorIsReadable) {
  std::vector<std::string> journal;
  Gestionnaire g("g", journal);
  int tube[2];
  ASSERT_EQ(pipe(tube), 0);
  CBoucleHote boucle;
  ASSERT_EQ(boucle.registerEventHandler(&g, tube[0]), kResultOk);
  EXPECT_EQ(boucle.registerEventHandler(&g, -1), kInvalidArgument);
  boucle.Avance(1.0);
  EXPECT_TRUE(journal.empty());
  ASSERT_EQ(write(tube[1], "x", 1), 1);
  boucle.Avance(1.0);
  EXPECT_EQ(journal, std::vector<std::string>{"g:x"});
  ASSERT_EQ(write(tube[1], "y", 1), 1);
  boucle.Pompe(20);  // real time: served as soon as it is readable
  EXPECT_EQ(journal, (std::vector<std::string>{"g:x", "g:y"}));
  EXPECT_EQ(boucle.unregisterEventHandler(&g), kResultOk);
  EXPECT_EQ(boucle.NombreGestionnaires(), 0);
  ASSERT_EQ(write(tube[1], "z", 1), 1);
  boucle.Avance(1.0);
  // The "z" stays unread in the pipe, as no handler is registered to take it.
  EXPECT_EQ(journal.size(), 2u);
  EXPECT_EQ(g.references, 1u);
  close(tube[0]);
  close(tube[1]);
}

// A plug-in unregisters as it is destroyed, where nothing may fail: that
// allocates nothing. A registration that finds no memory answers
// kOutOfMemory, and the loop then holds no reference to the handler.
TEST(BoucleHote, UnregisteringAllocatesNothingAndARegistrationWithoutMemoryAnswers) {
  using tolv::test::echecNew;
  std::vector<std::string> journal;
  journal.reserve(16);
  Gestionnaire a("a", journal), b("b", journal);
  CBoucleHote boucle;
  // Three registrations each, to show that one unregister call drops them all: a goes from 4
  // references to 1, b from 5 to 2. The loop is not advanced here, so descriptor 0 is never read.
  for (int k = 0; k < 3; ++k) {
    ASSERT_EQ(boucle.registerTimer(&a, 10 + k), kResultOk);
    ASSERT_EQ(boucle.registerEventHandler(&b, 0), kResultOk);
  }
  ASSERT_EQ(boucle.registerTimer(&b, 5), kResultOk);
  echecNew = {};
  echecNew.arme = true;  // counted, none refused
  EXPECT_EQ(boucle.unregisterTimer(&a), kResultOk);
  EXPECT_EQ(boucle.unregisterEventHandler(&b), kResultOk);
  // Disarmed before the checks, so that allocations made by the test framework are not counted.
  echecNew.arme = false;
  EXPECT_EQ(echecNew.comptees, 0);
  EXPECT_EQ(a.references, 1u);
  EXPECT_EQ(b.references, 2u);  // its timer stays
  EXPECT_EQ(boucle.NombreMinuteries(), 1);
  EXPECT_EQ(boucle.NombreGestionnaires(), 0);

  // Registrations with their first allocation refused (the loops' lists are
  // empty of them, so that each one allocates).
  ASSERT_EQ(boucle.unregisterTimer(&b), kResultOk);
  CBoucleHote vide;
  for (const auto& enregistre : std::vector<std::function<tresult()>>{
           [&] { return vide.registerTimer(&a, 10); }, [&] { return vide.registerEventHandler(&a, 0); }}) {
    echecNew = {};
    echecNew.avantEchec = 1;
    echecNew.arme = true;
    tresult r = kResultOk;
    try {
      r = enregistre();
    } catch (...) {
      ADD_FAILURE() << "an exception left the registration";
    }
    echecNew.arme = false;
    EXPECT_TRUE(echecNew.refusee);
    EXPECT_EQ(r, kOutOfMemory);
    // Back at the test's own hold, even if the loop had taken a reference before the allocation
    // failed.
    EXPECT_EQ(a.references, 1u);
  }
  EXPECT_EQ(vide.NombreMinuteries(), 0);
  EXPECT_EQ(vide.NombreGestionnaires(), 0);
  // The failure settings are shared state, so they are reset for whatever runs next.
  echecNew = {};
}

}  // namespace
}  // namespace tolv::hote
