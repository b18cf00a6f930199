#pragma once
// What the processor benchmarks share: the process's resident memory, one
// stereo output block of 32-bit samples wired into a ProcessData as a host
// hands it to process(), and the block of a host that plays notes.

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "host/DonneesTraitement.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstevents.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"

namespace tolv::bench {

// Resident memory of this process in MiB (VmRSS of /proc/self/status).
inline double ResidentMio() {
  std::ifstream f("/proc/self/status");
  std::string ligne;
  while (std::getline(f, ligne))
    if (ligne.rfind("VmRSS:", 0) == 0) return std::atof(ligne.c_str() + 6) / 1024.0;  // kB
  return 0.0;
}

// A stereo block of n samples: d points at the two channels; parameter changes,
// events and the transport stay for the caller to set.
struct stBlocStereo {
  std::vector<float> gauche, droite;
  float* canaux[2];
  Steinberg::Vst::AudioBusBuffers sortie{};
  Steinberg::Vst::ProcessData d{};

  explicit stBlocStereo(Steinberg::int32 n) : gauche(static_cast<size_t>(n)), droite(static_cast<size_t>(n)) {
    canaux[0] = gauche.data();
    canaux[1] = droite.data();
    sortie.numChannels = 2;
    sortie.channelBuffers32 = canaux;
    d.processMode = Steinberg::Vst::kRealtime;
    d.symbolicSampleSize = Steinberg::Vst::kSample32;
    d.numSamples = n;
    d.numOutputs = 1;
    d.outputs = &sortie;
  }
  stBlocStereo(const stBlocStereo&) = delete;
  stBlocStereo& operator=(const stBlocStereo&) = delete;
};

// The block of a host that plays, for the stress benchmarks: the stereo
// output, the block's parameter changes and events, and a running transport
// at 120 BPM in 4/4.
struct stBlocHote {
  static constexpr int kCycle = 700;  // blocks: about two seconds of 128 samples
  static constexpr int kRelache = 650;

  stBlocStereo bloc;
  hote::CChangementsParametres parametres;
  hote::CListeEvenements evenements;
  Steinberg::Vst::ProcessContext contexte{};

  stBlocHote(Steinberg::int32 n, double frequence) : bloc(n) {
    using Steinberg::Vst::ProcessContext;
    contexte.sampleRate = frequence;
    contexte.tempo = 120.0;
    contexte.timeSigNumerator = contexte.timeSigDenominator = 4;
    contexte.state = ProcessContext::kPlaying | ProcessContext::kTempoValid | ProcessContext::kTimeSigValid;
    bloc.d.inputParameterChanges = &parametres;
    bloc.d.inputEvents = &evenements;
    bloc.d.processContext = &contexte;
  }

  // Starts block b: both lists emptied, sixteen notes pressed at the first
  // block of each cycle and released kRelache blocks later, the transport at
  // block b. Answers b's place in its cycle.
  int Commence(long b) {
    using Steinberg::Vst::Event;
    parametres.Vide();
    evenements.Vide();
    const int cycle = static_cast<int>(b % kCycle);
    for (int k = 0; k < 16 && (cycle == 0 || cycle == kRelache); ++k) {
      Event e{};
      e.sampleOffset = (k * 7) % bloc.d.numSamples;
      const auto hauteur = static_cast<Steinberg::int16>(40 + 3 * k);
      if (cycle == 0) {
        e.type = Event::kNoteOnEvent;
        e.noteOn.pitch = hauteur;
        e.noteOn.velocity = 0.8f;
      } else {
        e.type = Event::kNoteOffEvent;
        e.noteOff.pitch = hauteur;
      }
      evenements.addEvent(e);
    }
    contexte.projectTimeSamples = b * bloc.d.numSamples;
    return cycle;
  }
};

}  // namespace tolv::bench
