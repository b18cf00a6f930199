#pragma once
// 2^(j / 128), j = 0 .. 127, to about 106 bits: kExp2Haut[j] + kExp2Bas[j]. The
// voice filter's lane kernels build exact semitone ratios from it.

namespace tolv {

extern const double kExp2Haut[128];
extern const double kExp2Bas[128];

}  // namespace tolv
