// Engine programming never allocates: every operator new of this test program is
// counted, and programming every parameter index (as host automation does on the
// audio thread), the tempo pass and whole-program reprogramming add none.
#include <gtest/gtest.h>

#include <atomic>

#include "tests/core/MoteurCoeurFixture.h"
#include "tests/kit/RemplaceNew.h"

namespace {
std::atomic<long> gAllocations{0};
}

void tolv::test::NoteNew() { gAllocations.fetch_add(1, std::memory_order_relaxed); }

namespace tolv {
namespace {

using AllocationProgrammation = MoteurCoeurFixture;

TEST_F(AllocationProgrammation, ProgrammingAllocatesNothing) {
  float l[44], r[44];
  const long avant = gAllocations.load();
  ASSERT_GT(avant, 0);  // the counter sees the set-up's allocations
  for (int passe = 0; passe < 2; ++passe) {
    coeur->SetOrigineGUI(passe);
    for (int i = -1; i <= 600; ++i) {
      Hote(i, coeur->getParameter(i));
      coeur->setParameter(i, coeur->getParameter(i));
      M().Replace(nullptr, nullptr, l, r, 44, 0, 2);
    }
  }
  coeur->SetOrigineGUI(0);
  M().TraitementTimeInfo(1, 90.0, 4, 4, 0, 0, 0, 44, 0);
  coeur->ReprogrammationTempo();
  coeur->SetChangementProgramme(1);
  coeur->ReprogrammationSynchrone();
  coeur->ProgramLayer();
  M().Replace(nullptr, nullptr, l, r, 44, 0, 2);
  EXPECT_EQ(gAllocations.load(), avant);
}

}  // namespace
}  // namespace tolv
