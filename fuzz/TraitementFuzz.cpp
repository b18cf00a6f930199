// process() as any host may call it: blocks of any size (0: the host's
// parameter flush), events of every kind with raw fields (keys, channels,
// velocities and offsets as they come, NaN included), parameter queues for any
// id with any value at any offset, and a transport with any tempo and
// signature, or none. Every rendered sample must be finite, then and in the
// blocks after them.
#include "fuzz/Harnais.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

Event EvenementLu(tolv::fuzz::CLecteur& l) {
  Event e{};
  e.busIndex = l.Octet() % 2;
  e.sampleOffset = l.Lit<int32>();
  e.ppqPosition = l.Lit<double>();
  e.flags = l.Lit<uint16>();
  static const uint16 kGenres[] = {Event::kNoteOnEvent,
                                   Event::kNoteOffEvent,
                                   Event::kDataEvent,
                                   Event::kPolyPressureEvent,
                                   Event::kNoteExpressionValueEvent,
                                   Event::kLegacyMIDICCOutEvent};
  e.type = kGenres[l.Octet() % (sizeof kGenres / sizeof kGenres[0])];
  switch (e.type) {
    case Event::kNoteOnEvent:
      e.noteOn.channel = l.Lit<int16>();
      e.noteOn.pitch = l.Lit<int16>();
      e.noteOn.tuning = l.Lit<float>();
      e.noteOn.velocity = l.Lit<float>();
      e.noteOn.length = l.Lit<int32>();
      e.noteOn.noteId = l.Lit<int32>();
      break;
    case Event::kNoteOffEvent:
      e.noteOff.channel = l.Lit<int16>();
      e.noteOff.pitch = l.Lit<int16>();
      e.noteOff.velocity = l.Lit<float>();
      e.noteOff.noteId = l.Lit<int32>();
      e.noteOff.tuning = l.Lit<float>();
      break;
    case Event::kPolyPressureEvent:
      e.polyPressure.channel = l.Lit<int16>();
      e.polyPressure.pitch = l.Lit<int16>();
      e.polyPressure.pressure = l.Lit<float>();
      e.polyPressure.noteId = l.Lit<int32>();
      break;
    case Event::kNoteExpressionValueEvent:
      e.noteExpressionValue.typeId = l.Lit<uint32>();
      e.noteExpressionValue.noteId = l.Lit<int32>();
      e.noteExpressionValue.value = l.Lit<double>();
      break;
    case Event::kLegacyMIDICCOutEvent:
      e.midiCCOut.controlNumber = l.Octet();
      e.midiCCOut.channel = l.Lit<int8>();
      e.midiCCOut.value = l.Lit<int8>();
      e.midiCCOut.value2 = l.Lit<int8>();
      break;
    default:  // a data event without data
      break;
  }
  return e;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* octets, size_t taille) {
  static tolv::fuzz::CInstance instance;
  instance.Reinitialise();
  tolv::fuzz::CLecteur l(octets, taille);
  for (int bloc = 0; bloc < 16 && l.Reste(); ++bloc) {
    const uint16 code = l.Lit<uint16>();
    const int32 n = code == 0 ? 0 : 1 + code % tolv::fuzz::CInstance::kBlocMax;
    const int evenements = l.Octet() % 32;
    for (int k = 0; k < evenements; ++k) instance->Evenement(EvenementLu(l));
    const int parametres = l.Octet() % 16;
    for (int k = 0; k < parametres; ++k) {
      const ParamID id = l.Lit<uint16>();
      const int points = 1 + l.Octet() % 4;
      for (int p = 0; p < points; ++p) {
        const int32 decalage = l.Lit<int32>();
        instance->Parametre(id, decalage, l.Lit<double>());
      }
    }
    const uint8 transport = l.Octet();
    tolv::hote::stTransport& t = instance->Transport();
    t.contexte = !(transport & 1);
    t.joue = transport & 2;
    if (transport & 4) {
      t.tempo = l.Lit<double>();
      t.numerateur = l.Lit<int32>();
      t.denominateur = l.Lit<int32>();
    }
    if (n == 0) {
      instance->Vidange();
      continue;
    }
    if (instance->Traite(n) != kResultOk) tolv::fuzz::Echec("a block was refused");
    if (!tolv::fuzz::SortieFinie(*instance, n)) tolv::fuzz::Echec("the output is not finite");
  }
  instance.Joue(1024);  // what the blocks left behind, heard with the next notes
  return 0;
}
