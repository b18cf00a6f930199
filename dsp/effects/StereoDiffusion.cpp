// The stage's diffusion send: its settings and the per-frame send stage.
#include "dsp/effects/Stereo.h"

namespace tolv {
namespace {

// clang-format off
// Damping for every room type, and feedback by room type, read at 10 x.
constexpr float sTableAmortissementLarge[11] = {0, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.85f, 0.9f};
constexpr float sTableRetourSmall[11]  = {0, 0.05f, 0.1f, 0.15f, 0.2f, 0.25f, 0.3f, 0.35f, 0.4f, 0.45f, 0.5f};
constexpr float sTableRetourMedium[11] = {0, 0.01f, 0.05f, 0.07f, 0.1f, 0.15f, 0.17f, 0.2f, 0.25f, 0.3f, 0.4f};
constexpr float sTableRetourLarge[11]  = {0, 0.1f, 0.2f, 0.25f, 0.3f, 0.35f, 0.4f, 0.45f, 0.5f, 0.6f, 0.7f};
// clang-format on

float Lecture(const float* t, float v) {
  // From 1.0 up the last entry is returned, so below this line i is at most 9 and t[i + 1] stays
  // inside the 11 entries.
  if (v >= 1.0f) return t[10];
  // Written as a negated test so that NaN also gives 0 and never reaches the cast to int.
  if (!(v > 0.0f)) return 0.0f;
  // Linear interpolation: v = 0.25 gives i = 2 and f = 0.5, so the large-room feedback is halfway
  // between 0.2 and 0.25, 0.225.
  const int i = static_cast<int>(10.0f * v);
  const float f = 10.0f * v - static_cast<float>(i);
  return t[i + 1] * f + t[i] * (1.0f - f);
}

}  // namespace

void CStereo::SetDiffusion(float x, float y) {
  // The raw values are kept, not the table results, because SetTypeDiffusion must read them again
  // through another feedback table.
  valeursDiffusion_[0] = x;
  valeursDiffusion_[1] = y;
  const float* retour = typeDiffusion_ == CDiffusion::kMedium  ? sTableRetourMedium
                        : typeDiffusion_ == CDiffusion::kLarge ? sTableRetourLarge
                                                               : sTableRetourSmall;
  envoi_.SetCibles(Lecture(sTableAmortissementLarge, x), Lecture(retour, y));
}

void CStereo::SetTypeDiffusion(int type) {
  typeDiffusion_ = type;
  diffusion_.SetType(type);
  SetDiffusion(valeursDiffusion_[0], valeursDiffusion_[1]);
}

void CStereo::TraitementDiffusion(float* sendL, float* sendR, float* outL, float* outR, int n) {
  // A bypassed frame leaves the microphone sums untouched.
  if (bypass_) {
    diffusion_.ReStart();
    return;
  }
  envoi_.Traitement(diffusion_, sendL, sendR, outL, outR, n, niveauDiffusion_, 1.0f);
}

}  // namespace tolv
