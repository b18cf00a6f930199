// Messages to the controller, as a processor (or a host handing every message
// to both sides) may send them: any id, kind and payload, several in a row.
// Whatever came in, every host value stays in [0, 1].
#include "fuzz/Harnais.h"
#include "plugin/MessagesTolv.h"

using namespace Steinberg;
using namespace tolv::vst;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* octets, size_t taille) {
  static const tolv::fuzz::stIdMessage kIds[] = {
      {kGuiClavierChanged, kTailleClavier},
      {kIsSeqTrackRecorded, 0},
      {kIsVoiceTrig, 0},
      {kSeqRunning, 0},
      {kMajSeqNbrClock, 0},
      {kMiseAjourGUISequenceurPitch, kTaillePistes},
      {kMiseAjourGUISequenceurVelo, kTaillePistes},
      {kMiseAjourGUISequenceurTrig, kTaillePistes},
      {kMiseAJourMurmel, 0},
      {kMajRoutage, 0},
      {kMajMenuRoutage, 0},
      {kMajClavier, 0},
      {kInvalidClavier, 0},
      {kCarteMidiLue, 0},
      {kTextMessage, 0},
      {kChunkPreset, kTailleProgramme},
      {kUpdateParameter, 0},
      {kBibliothequesLues, kTailleEmpreintes},
  };
  static tolv::fuzz::CInstance instance;
  instance->Messages().Vide();  // the test host records every message and edit
  instance->Gestionnaire().Vide();
  tolv::fuzz::CLecteur lecteur(octets, taille);
  for (int k = 0; k < 8 && lecteur.Reste(); ++k) {
    Vst::IMessage* m = tolv::fuzz::Message(lecteur, *instance, kIds, sizeof kIds / sizeof kIds[0]);
    instance->EnvoieAuControleur(m);
    m->release();
  }
  Vst::IEditController* c = instance->Controleur();
  for (int32 k = 0; k < c->getParameterCount(); ++k) {
    Vst::ParameterInfo info{};
    c->getParameterInfo(k, info);
    const double v = c->getParamNormalized(info.id);
    if (!(v >= 0.0 && v <= 1.0)) tolv::fuzz::Echec("a host value outside [0, 1]");
  }
  return 0;
}
