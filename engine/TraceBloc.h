#pragma once
// Where a block's time goes, step by step: a hook for benchmarks that hunt the
// slowest blocks. The rendering thread marks each step it enters; the time
// between two marks (time-stamp counter cycles, the cheapest clock there is)
// goes to the step entered at the first of them. The owner of the trace reads
// it between two blocks on the same thread.
//
// Off by default: the core and the engine hold a null pointer, and a mark costs
// one predictable branch. Nothing here allocates or locks.

#include <cstdint>
#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#else
#include <chrono>
#endif

namespace tolv {

enum EtapeBloc : int {
  kEtapeHote,             // the processor before the core: host values, events, transport
  kEtapeCommandes,        // the core's block start: commands, host values, time, immediate events
  kEtapeCopie,            // a state copy served to the main thread
  kEtapeEchange,          // a received program swapped in at a frame start
  kEtapeReprogrammation,  // the engine programmed again from a whole program
  kEtapeEvenements,       // queued events played, controller smoothing
  kEtapeRestart,          // the engine's signal state cleared
  kEtapeClaviers,         // notes to the keyboards, sequencer, joystick, noise, LFO, balance
  kEtapeVoix,             // the 16 voices
  kEtapeStereo,           // the stereo stage and the two mixes
  kEtapeEffets,           // the master effects
  kEtapeNettoyage,        // spare lines given back by restarts, cleared a stretch per frame
  kEtapeSortie,           // the output stage, its gain glide and the program-change fade
  kEtapePublie,           // what the main thread reads back, the block's end
  kNbrEtapesBloc
};

inline const char* NomEtapeBloc(int e) {
  static constexpr const char* kNoms[kNbrEtapesBloc] = {
      "host",      "commands", "copy",   "swap",    "reprogram", "events", "restart",
      "keyboards", "voices",   "stereo", "effects", "cleanup",   "output", "publish"};
  return e >= 0 && e < kNbrEtapesBloc ? kNoms[e] : "?";
}

// Inside a reprogramming, its own steps: each parameter index it programs
// (0 .. kNbrIndexTrace - 1) and the work around them (kSousLiberation on).
constexpr int kNbrIndexTrace = 600;
enum SousEtapeReprogrammation : int {
  kSousLiberation = kNbrIndexTrace,  // every voice handed back by its owner
  kSousNotesOff,                     // the notes ended before a swap
  kSousCopie,                        // the swapped record copied into place
  kSousReglages,                     // the settings kept outside the programs set again
  kSousFin,                          // the edit marks, the restart asked
  kNbrSousEtapes
};

inline const char* NomSousEtape(int s) {
  static constexpr const char* kNoms[kNbrSousEtapes - kNbrIndexTrace] = {"release", "notes-off", "copy",
                                                                         "settings", "end"};
  return s >= kNbrIndexTrace && s < kNbrSousEtapes ? kNoms[s - kNbrIndexTrace] : "?";
}

struct stTraceBloc {
  uint64_t cycles[kNbrEtapesBloc] = {};
  uint16_t entrees[kNbrEtapesBloc] = {};  // marks of each step in the block
  uint64_t dernier = 0;
  int courante = kEtapeHote;
  // The reprogramming's own steps, timed as the block's (Sous; -1 ends them).
  uint32_t cyclesSous[kNbrSousEtapes] = {};
  uint64_t dernierSous = 0;
  int sousCourante = -1;

  static uint64_t Maintenant() {
#if defined(__x86_64__) || defined(__i386__)
    return __rdtsc();
#else
    return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
#endif
  }
  void Debut() {
    for (int e = 0; e < kNbrEtapesBloc; ++e) cycles[e] = 0, entrees[e] = 0;
    courante = kEtapeHote;
    entrees[kEtapeHote] = 1;
    for (uint32_t& c : cyclesSous) c = 0;
    sousCourante = -1;
    dernier = Maintenant();
  }
  void Passe(int etape) {
    const uint64_t t = Maintenant();
    cycles[courante] += t - dernier;
    dernier = t;
    courante = etape;
    ++entrees[etape];
  }
  void Fin() {
    Sous(-1);
    Passe(kEtapeHote);
  }
  void Sous(int sous) {
    const uint64_t t = Maintenant();
    if (sousCourante >= 0) cyclesSous[sousCourante] += static_cast<uint32_t>(t - dernierSous);
    dernierSous = t;
    sousCourante = sous >= 0 && sous < kNbrSousEtapes ? sous : -1;
  }
};

}  // namespace tolv
