/*
 * Keeps a smoothed stereo balance per voice and reports it to the stereo stage as a pan setting
 * and a position. SetPanSynthese stores a target and a mode, the voice's modulation list scales
 * that target while it sounds, and TraitementBalance moves the smoothed value and calls Place when
 * something is to change. Init comes first, then PlaceDepart, because the pass does not report
 * voices whose values already agree.
 */
#include "engine/BalanceVoix.h"

#include <cmath>

#include "dsp/effects/Stereo.h"

namespace tolv {
namespace {
constexpr float kPi = 3.14159265358979323846f;
// Balance 0 lies to the left (x < 0, the first microphone's side), 1 to the
// right, as in the plain pan mode.
inline float Angle(float b) { return (0.85f - 0.7f * b) * kPi; }
}  // namespace

void CBalanceVoix::Init(stEchangeAudio* silence) {
  for (int v = 0; v < kVoix; ++v) {
    cible_[v] = lissee_[v] = 0.5f;
    mode_[v] = modeApplique_[v] = 0;
    listes_[v].Vide(silence);
  }
  poses_ = 0;
}

void CBalanceVoix::ChgtFreq(float sampleRate, int longueurTrame) {
  // Share of the remaining distance covered in one frame: 48 samples at 48 kHz give 1 - exp(-1),
  // about 0.63.
  coef_ = static_cast<float>(1.0 - std::exp(-static_cast<double>(longueurTrame) / (sampleRate / 1000.0)));
}

void CBalanceVoix::PlaceDepart(CStereo& stereo) {
  for (int v = 0; v < kVoix; ++v) Place(stereo, 0, 0.5f, v);
}

void CBalanceVoix::Place(CStereo& stereo, int mode, float balance, int voix) {
  stereo.SetPanPot(mode, balance, voix);
  stereo.SetPositionSourcePolaire(0.5f, Angle(balance), voix);
}

void CBalanceVoix::SetPanSynthese(int modePan, float balance, int voix) {
  if (voix < 0 || voix >= kVoix) return;
  mode_[voix] = modePan;
  cible_[voix] = balance;
  // Makes the next pass run even if every voice is silent.
  poses_ = 0;
}

// Sum of amount x source; a 0..1 source (option 1 = 1) counts as -1..1.
float CBalanceVoix::Modulation(int voix) const {
  const stListeEntrees<kSlots>& l = listes_[voix];
  float m = 0.0f;
  for (int j = 0; j < l.nombre; ++j) {
    float s = l.slot[j].source->Premier();
    // With option 1 set, a source at 0.75 counts as 0.5, and an amount of 0.4 then adds 0.2.
    if (l.slot[j].opt1 == 1) s = 2.0f * s - 1.0f;
    m += l.slot[j].amountCible * s;
  }
  return m;
}

void CBalanceVoix::TraitementBalance(CStereo& stereo, const int32_t* sonne) {
  int32_t une = 0;
  for (int v = 0; v < kVoix; ++v) une |= sonne[v];
  // Silent voices already on their targets: the pass would change nothing.
  if (!une && poses_) return;
  for (int v = 0; v < kVoix; ++v) {
    const float t = cible_[v];
    float& s = lissee_[v];
    if (sonne[v]) {
      const float m = Modulation(v);
      float p = t;
      if (m != 0.0f) {
        // Modulation scales the target, so a target of 0 stays at 0; with m = 0.5, a target of 0.8
        // gives 1.2 and is held at 1.
        p = (1.0f + m) * t;
        p = p < 0.0f ? 0.0f : (p > 1.0f ? 1.0f : p);
      }
      const float d = p - s;
      // Within 0.01 the glide ends on the exact value, which lets later frames skip the stage
      // calls while nothing moves; a pending pan mode is taken over here.
      if (std::fabs(d) < 0.01f) {
        if (s == p && mode_[v] == modeApplique_[v]) continue;
        modeApplique_[v] = mode_[v];
        Place(stereo, mode_[v], p, v);
        s = p;
      } else {
        s += d * coef_;
        Place(stereo, modeApplique_[v], s, v);
      }
    } else if (mode_[v] != modeApplique_[v] || s != t) {
      s = t;
      modeApplique_[v] = mode_[v];
      Place(stereo, mode_[v], s, v);
    }
  }
  // The pass leaves silent voices with s = t in their mode, unless t is NaN.
  if (!une) {
    poses_ = 1;
    for (int v = 0; v < kVoix; ++v) poses_ &= lissee_[v] == cible_[v] && mode_[v] == modeApplique_[v];
  }
}

int CBalanceVoix::Connection(int voix, stEchangeAudio* source, int cle, int opt1, int opt2) {
  if (voix < 0 || voix >= kVoix || !source) return 0;
  return listes_[voix].Connection(source, cle, opt1, opt2);
}

void CBalanceVoix::InitAmount(int voix, int cle, float amount) {
  if (voix >= 0 && voix < kVoix) listes_[voix].InitAmount(cle, amount);
}

void CBalanceVoix::Deconnection(int voix, int cle) {
  if (voix >= 0 && voix < kVoix) listes_[voix].Deconnection(cle);
}

}  // namespace tolv
