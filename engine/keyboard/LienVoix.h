#pragma once
// How the keyboards reach the voices.
//
// A keyboard plays a voice only through the manager's per-voice output records
// (gate, trigger, velocity, pitches, pressure: SortiesVoix.h), which the voice
// reads every frame; nothing on the rendering path calls the voice. The single
// call a keyboard makes on a voice is ActivitePermanente (on), when a change of
// assignment mode or unison count makes a voice monophonic (it must keep running
// while silent) or polyphonic again, and when a voice leaves a monophonic list.
// That call goes through a plain function pointer bound at Init to the voice
// type, so the keyboards need neither the voice's header nor virtual functions:
// any type with a member
// `void ActivitePermanente(int)` plugs in with LienVoix(voices, secondVoices).

namespace tolv {

struct stLienVoix {
  void* voix = nullptr;   // array of 16 voices, or null
  void* voix2 = nullptr;  // optional second array treated like the first, or null
  void (*activitePermanente)(void* tableau, int voix, int on) = nullptr;

  // Permanent activity on or off for voice v of both arrays.
  void ActivitePermanente(int v, int on) const {
    if (!activitePermanente) return;
    if (voix) activitePermanente(voix, v, on);
    if (voix2) activitePermanente(voix2, v, on);
  }
};

template <class TVoix>
stLienVoix LienVoix(TVoix* voix, TVoix* voix2 = nullptr) {
  stLienVoix lien;
  lien.voix = voix;
  lien.voix2 = voix2;
  lien.activitePermanente = [](void* tableau, int v, int on) {
    static_cast<TVoix*>(tableau)[v].ActivitePermanente(on);
  };
  return lien;
}

}  // namespace tolv
