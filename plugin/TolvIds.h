#pragma once
// What the module tells a host about itself: the three class ids, the names,
// the version and the maker. The ids and the legacy VST 2 identity are stored
// by hosts in their projects: they never change from one release to the next.

#include "pluginterfaces/base/ftypes.h"
#include "pluginterfaces/base/funknown.h"

namespace tolv::vst {

// The audio processor, the edit controller and the compatibility class.
static const Steinberg::FUID TolvProcessorUID(0x13EA045B, 0x1D214223, 0x8C2558F6, 0xE3D65341);
static const Steinberg::FUID TolvControllerUID(0x37E3295D, 0x87CC4C7F, 0xB888B3A9, 0xEBBDCEFA);
static const Steinberg::FUID TolvCompatibilityUID(0x7D6BE897, 0x23364620, 0xAC2D8E7A, 0xB7D5CC8D);

// The VST 2 version of the instrument that this module replaces: its
// four-character code and its name (the legacy class id is built from both).
constexpr Steinberg::int32 kCodeVst2 = 0x56726E74;  // 'Vrnt'
constexpr const char* kNomVst2 = "Varnolt";

constexpr const char* kNomProcesseur = "Varnolt";
constexpr const char* kNomControleur = "VarnoltController";
constexpr const char* kNomCompatibilite = "Varnolt";
constexpr const char* kVersionClasses = "2.6.1.1";

constexpr const char* kVendeur = "VORN-lab";
constexpr const char* kUrlVendeur = "https://www.vorn-lab.example";
constexpr const char* kCourrielVendeur = "mailto:contact@vorn-lab.example";

}  // namespace tolv::vst
