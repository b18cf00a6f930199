#pragma once
// The colours the further widgets draw with, in one place so that a shared
// palette can take them over. The widget-specific tables (the timeline's
// sixteen roles, the step grid's cell states) stay beside their widgets.

#include "gui/toolkit/Geometrie.h"

namespace tolv {
namespace couleurs_extra {

constexpr ui::CColor kRouge{255, 0, 0, 255};  // out-of-range marks of the older keyboard
constexpr ui::CColor kVert{0, 255, 0, 255};   // compressor operating points
constexpr ui::CColor kNoir{0, 0, 0, 255};     // compressor curves, selection dashes
constexpr ui::CColor kBlanc{255, 255, 255, 255};
constexpr ui::CColor kTexteMenu{198, 241, 255, 255};  // help panel text
constexpr ui::CColor kGrisVoile{255, 255, 255, 20};   // greyed and zero box of the percentage field
constexpr ui::CColor kFrequence{255, 39, 255, 255};   // fixed graduations of the spectrum display
constexpr ui::CColor kGraduation{170, 255, 0, 255};   // further graduations of the spectrum display
// Continuous bar meter: scale 0 below and above its mark, scale 1.
constexpr ui::CColor kBarreBasse{0, 132, 57, 255};
constexpr ui::CColor kBarreHaute{228, 60, 34, 255};
constexpr ui::CColor kBarreEchelle1{240, 63, 205, 255};

}  // namespace couleurs_extra
}  // namespace tolv
