// Playing the instrument allocates nothing on the audio thread: notes, host
// automation, the values the processor tells back in the host's output
// queues, editor messages turned into the core's commands, a program
// received from the controller and its fade. This program replaces operator new
// and delete and exports them, so the module loaded with dlopen allocates
// through them too; the host marks its audio thread while process runs.
#include <gtest/gtest.h>

#include "host/AllocationsAudio.h"
#include "plugin/MessagesTolv.h"
#include "tests/kit/RemplaceFichiers.h"
#include "tests/kit/RemplaceNew.h"
#include "tests/plugin/InstanceVarnolt.h"

void tolv::test::NoteNew() { tolv::hote::NoteAllocation(); }

namespace tolv::vst::test {
namespace {

using namespace Steinberg;

TEST_F(Varnolt, PlayingAllocatesNothingWhileBlocksRender) {
  auto i = Instance(48000.0);
  ASSERT_EQ(EntierAuProcesseur(*i, kIdleIntMessage, 0), kResultOk);
  const std::vector<uint8_t> etat = i->EtatProcesseur();
  const long avant = hote::AllocationsEnTraitement();
  for (int bloc = 0; bloc < 120; ++bloc) {
    if (bloc % 10 == 0) i->Note(bloc % 7, static_cast<int16>(48 + bloc / 10), 0.8f);
    if (bloc % 10 == 5) i->Note(3, static_cast<int16>(48 + bloc / 10), 0.0f, false);
    if (bloc % 3 == 0) i->Parametre(6, bloc % 512, (bloc % 11) / 10.0);
    if (bloc % 4 == 0) i->Parametre(35, 0, (bloc % 5) / 4.0);
    if (bloc % 5 == 0)
      i->Parametre(34, 0, (bloc % 9) / 8.0);  // the joystick follows: told in the output queues
    if (bloc % 9 == 0) TexteAuProcesseur(*i, kUpdateParameter, "300#" + std::to_string((bloc % 7) / 7.0));
    if (bloc % 13 == 0) TexteAuProcesseur(*i, kTraitEvenement, "67#100#0#-1#0");
    if (bloc == 40) AuProcesseur(*i, kChunkPreset, etat.data() + 4, kTailleProgramme);
    if (bloc == 60) AuProcesseur(*i, kChunkLayer, etat.data() + 4, kTailleLayer);
    ASSERT_EQ(i->Traite(bloc % 2 ? 512 : 37), kResultOk);
  }
  ASSERT_EQ(i->Vidange(), kResultOk);
  EXPECT_EQ(hote::AllocationsEnTraitement(), avant);
}

}  // namespace
}  // namespace tolv::vst::test
