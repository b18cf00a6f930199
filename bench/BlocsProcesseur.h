#pragma once
// What the processor benchmarks share: the process's resident memory, and one
// stereo output block of 32-bit samples wired into a ProcessData as a host
// hands it to process().

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "pluginterfaces/vst/ivstaudioprocessor.h"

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

}  // namespace tolv::bench
