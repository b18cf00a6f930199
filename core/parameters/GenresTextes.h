#pragma once
// Which text rule an index follows. The value texts and the reading of typed
// values share these groups, so a typed value is read back with the curve its
// text was written with.

#include <initializer_list>

#include "core/state/ZoneChunk.h"

namespace tolv {

// Layer floats of the tempo-sync switches of the envelopes (333..336) and the LFO-type modulators (93, 344,
// 356, 363).
inline constexpr int kSyncEnveloppe[4] = {kLayerEnveloppes + kEnvSync,
                                          kLayerEnveloppes + kNbrFlottantsEnveloppe + kEnvSync,
                                          kLayerEnveloppes + 2 * kNbrFlottantsEnveloppe + kEnvSync,
                                          kLayerEnveloppes + 3 * kNbrFlottantsEnveloppe + kEnvSync};
inline constexpr int kSyncModulateur[4] = {kLayerLfo1 + kLfoSync, kLayerLfo2 + kLfoSync, kLayerMurmelSync,
                                           kLayerRythmSync};

inline bool Dans(int index, std::initializer_list<int> liste) {
  for (int i : liste)
    if (i == index) return true;
  return false;
}
inline bool Entre(int index, int bas, int haut) { return index >= bas && index <= haut; }

inline bool EstPourcent(int i) {
  return Dans(i, {1, 2, 4, 5, 14, 19, 21, 25, 26, 31, 32, 50, 263, 268, 270, 272, 275, 276, 282, 299}) ||
         Entre(i, 34, 36) || Entre(i, 40, 48) || Entre(i, 303, 305) || Entre(i, 307, 309) ||
         Entre(i, 311, 313) || i == 315 || Entre(i, 323, 325);
}
inline bool EstBipolaire(int i) {
  return Entre(i, 28, 30) || i == 280 || i == 281 || Entre(i, 287, 291) || Entre(i, 294, 297);
}
inline bool EstOnOff(int i) {
  return Entre(i, 53, 61) || Entre(i, 63, 77) || Entre(i, 81, 101) || Entre(i, 106, 113) ||
         Entre(i, 115, 119) || i == 121 || Entre(i, 248, 255) || i == 333 || i == 334 || Entre(i, 338, 351) ||
         i == 355 || i == 356 || Entre(i, 362, 366) || Entre(i, 369, 371) || i == 411 || i == 412 ||
         Entre(i, 596, 598);
}
inline bool EstTune(int i) { return i == 0 || i == 3 || i == 33 || i == 300; }
inline bool EstDelaiEnveloppe(int i) { return i == 11 || i == 16 || i == 260 || i == 265; }
inline bool EstTempsDecay(int i) {
  return Dans(i, {12, 13, 17, 18, 261, 262, 266, 267}) || Dans(i, {24, 274, 279, 286});
}
inline bool EstTempsRelease(int i) { return Dans(i, {15, 20, 264, 269}); }
inline bool EstTempsDelai(int i) { return Dans(i, {23, 273, 278, 285}); }
inline bool EstTauxModulateur(int i) { return Dans(i, {22, 271, 277, 284}); }
inline int RangModulateur(int i) { return i == 22 ? 0 : (i == 271 ? 1 : (i == 277 ? 2 : 3)); }
inline int RangEnveloppe(int i) { return i == 11 ? 0 : (i == 16 ? 1 : (i == 260 ? 2 : 3)); }

}  // namespace tolv
