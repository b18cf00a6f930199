// Playing the instrument allocates nothing on the audio thread: notes, host
// automation, the values the processor tells back in the host's output
// queues, editor messages turned into the core's commands, a program
// received from the controller and its fade. Nor does the audio thread open,
// read, look up or scan a file while the host and the editor load and save
// states and pick programs. This program replaces operator new and delete and
// the C library's file calls and exports them, so the module loaded with
// dlopen calls them too; the host marks its audio thread while process runs.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "core/state/ZoneChunk.h"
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

// States loaded into both sides and saved, programs from the controller,
// A/B, editor and host edits and preset steps, in 128-sample blocks: the
// swaps they hand to the audio thread read no file there. A state whose
// program is a user item the user folder lacks is filed by the controller,
// which sends the processor the item's new number while the state waits for
// its fade.
TEST_F(Varnolt, LoadsSavesAndProgramPicksOpenNoFileOnTheAudioThread) {
  // The count sees a file call made on a marked thread.
  hote::MarqueTraitement(true);
  FILE* f = std::fopen("/dev/null", "rb");
  hote::MarqueTraitement(false);
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  ASSERT_GE(hote::FichiersEnTraitement(hote::kOuvertureFichier), 1);

  auto i = Instance();
  for (int b = 0; b < 20; ++b) ASSERT_EQ(i->Traite(128), kResultOk);
  const std::vector<uint8_t> etat = i->EtatProcesseur();
  ASSERT_EQ(etat.size(), sizeof(ZoneChunk_2_0));
  auto manquant = [&](int n) {
    std::vector<uint8_t> e = etat;
    ZoneChunk_2_0 zone;
    std::memcpy(&zone, e.data(), sizeof zone);
    InfoPreset& info = zone.programmes[zone.selecteurAB < 0.5f ? 0 : 1].infoProgramme;
    CopieChamp(info.nom, sizeof info.nom, ("Not Filed " + std::to_string(n)).c_str());
    CopieChamp(info.banque, sizeof info.banque, "Travels");
    info.usine = 0;
    info.numero = 1700;
    info.identificateur = 7000 + n;
    std::memcpy(e.data(), &zone, sizeof zone);
    return e;
  };
  const long avant = hote::FichiersEnTraitement();
  for (int cycle = 0; cycle < 24; ++cycle) {
    switch (cycle % 6) {
      case 0:
      case 1: {
        const std::vector<uint8_t> e = cycle % 6 == 0 ? etat : manquant(cycle);
        ASSERT_EQ(i->ChargeEtatProcesseur(e), kResultOk);
        ASSERT_EQ(i->EtatVersControleur(e), kResultOk);
        break;
      }
      case 2:
        i->EtatProcesseur();
        i->EtatControleur();
        break;
      case 3:
        ASSERT_EQ(AuProcesseur(*i, kChunkPreset, etat.data() + 4, kTailleProgramme), kResultOk);
        break;
      case 4:
        ASSERT_EQ(TexteAuProcesseur(*i, kUpdateParameter, cycle % 12 < 6 ? "223#1.0" : "223#0.0"), kResultOk);
        ASSERT_EQ(TexteAuProcesseur(*i, kUpdateParameter, "300#0.3"), kResultOk);
        break;
      default:
        i->Parametre(127, 0, 1.0);  // preset down, pressed
        i->Parametre(6, 0, 0.4);
        break;
    }
    for (int b = 0; b < 120; ++b) ASSERT_EQ(i->Traite(128), kResultOk);
    ASSERT_EQ(hote::FichiersEnTraitement(), avant) << "cycle " << cycle;
  }
}

}  // namespace
}  // namespace tolv::vst::test
