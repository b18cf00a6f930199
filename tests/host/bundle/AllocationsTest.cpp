// Playing allocates nothing on the audio thread. This program replaces operator
// new and delete (all but the aligned forms, which nothing here uses) and
// exports them, so the module loaded with dlopen allocates through them too;
// the host marks its audio thread while process runs.
#include <gtest/gtest.h>

#include "host/AllocationsAudio.h"
#include "host/InstanceVst3.h"
#include "host/Rendu.h"
#include "tests/kit/RemplaceNew.h"

void tolv::test::NoteNew() { tolv::hote::NoteAllocation(); }

namespace tolv::hote {
namespace {

using namespace Steinberg;

TEST(Allocations, PlayingTheFixtureAllocatesNothingWhileBlocksRender) {
  CApplicationHote hote;
  CModuleVst3 module;
  ASSERT_TRUE(module.Charge(TOLV_BUNDLE_FIXTURE)) << module.Erreur();
  CInstanceVst3 instance(module, hote);
  ASSERT_TRUE(instance.Cree());
  ASSERT_EQ(instance.Prepare(48000.0, 512), kResultOk);
  const long avant = AllocationsEnTraitement();
  for (int bloc = 0; bloc < 200; ++bloc) {
    if (bloc % 10 == 0) instance.Note(bloc % 7, static_cast<int16>(48 + bloc / 10), 0.8f);
    if (bloc % 10 == 5) instance.Note(3, static_cast<int16>(48 + bloc / 10), 0.0f, false);
    if (bloc % 3 == 0) instance.Parametre(0, bloc % 512, (bloc % 11) / 10.0);
    ASSERT_EQ(instance.Traite(bloc % 2 ? 512 : 37), kResultOk);
  }
  ASSERT_EQ(instance.Vidange(), kResultOk);
  EXPECT_EQ(AllocationsEnTraitement(), avant);

  // The count sees the module's allocations: parameter 7 makes the fixture allocate once.
  instance.Parametre(7, 0, 1.0);
  ASSERT_EQ(instance.Traite(64), kResultOk);
  EXPECT_EQ(AllocationsEnTraitement(), avant + 1);
}

}  // namespace
}  // namespace tolv::hote
