// Messages to the processor, as a controller (or a host handing every message
// to both sides) may send them: any id, kind and payload, several in a row,
// then blocks with a chord held, housekeeping ticks among them. Whatever came
// in, the samples stay finite and the state the processor writes loads again.
#include "fuzz/Harnais.h"
#include "plugin/MessagesTolv.h"

using namespace Steinberg;
using namespace tolv::vst;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* octets, size_t taille) {
  static const tolv::fuzz::stIdMessage kIds[] = {
      {kIdleIntMessage, 0},
      {kUpdateParameter, 0},
      {kChunkPreset, kTailleProgramme},
      {kChunkLayer, kTailleLayer},
      {kChunkPresetSequenceur, kTailleProgramme},
      {kMiseAJourAlgoSequenceurPitch, kTaillePistes},
      {kMiseAJourAlgoSequenceurVelo, kTaillePistes},
      {kMiseAJourAlgoSequenceurTrig, kTaillePistes},
      {kMajCurrentVoiceSelect, 0},
      {kTraitEvenement, 0},
      {kReprogrammation, 0},
      {kTextMessage, 0},
      {kGuiClavierChanged, kTailleClavier},
      {kChunkInfoPreset, kTailleInfos},
  };
  static tolv::fuzz::CInstance instance;
  instance.Reinitialise();
  tolv::fuzz::CLecteur lecteur(octets, taille);
  for (int k = 0; k < 8 && lecteur.Reste(); ++k) {
    Vst::IMessage* m = tolv::fuzz::Message(lecteur, *instance, kIds, sizeof kIds / sizeof kIds[0]);
    instance->EnvoieAuProcesseur(m);
    m->release();
    if (lecteur.Octet() & 1) instance.Joue(256);
  }
  instance.Joue(2048);
  if (instance->ChargeEtatProcesseur(instance->EtatProcesseur()) != kResultOk)
    tolv::fuzz::Echec("a written state is refused");
  return 0;
}
