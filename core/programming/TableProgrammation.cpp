// Which programming case each parameter index runs, laid out group by group.
#include <array>

#include "core/programming/ProgrammationInterne.h"

namespace tolv {
namespace prog {

namespace {

struct Plage {
  Groupe groupe;
  int8_t unite;
  int16_t debut, fin;  // indices, inclusive
};

// clang-format off
constexpr Plage kPlages[] = {
    // Layer sound: coarse and layer tunes, oscillators 1 and 2, filter, envelopes 1 to 4, noise.
    {Groupe::Tune, 0, 0, 0}, {Groupe::Tune, 0, 3, 3}, {Groupe::Tune, 0, 300, 300},
    {Groupe::Oscillateur, 0, 1, 2}, {Groupe::Oscillateur, 0, 52, 61},
    {Groupe::Oscillateur, 1, 4, 5}, {Groupe::Oscillateur, 1, 62, 72},
    {Groupe::Filtre, 0, 6, 10}, {Groupe::Filtre, 0, 73, 78},
    {Groupe::Enveloppe, 0, 11, 15}, {Groupe::Enveloppe, 0, 333, 333},
    {Groupe::Enveloppe, 1, 16, 20}, {Groupe::Enveloppe, 1, 334, 334},
    {Groupe::Enveloppe, 2, 260, 264}, {Groupe::Enveloppe, 2, 335, 335},
    {Groupe::Enveloppe, 3, 265, 269}, {Groupe::Enveloppe, 3, 336, 336},
    {Groupe::Bruit, 0, 21, 21}, {Groupe::Bruit, 0, 79, 80},
    // LFOs 1 and 2 (rate, delay, fade, waves, sync, reset; then their two depths).
    {Groupe::Lfo, 0, 22, 24}, {Groupe::Lfo, 0, 87, 94}, {Groupe::ProfondeursLfo, 0, 25, 26},
    {Groupe::Lfo, 1, 271, 271}, {Groupe::Lfo, 1, 273, 274}, {Groupe::Lfo, 1, 338, 345},
    {Groupe::ProfondeursLfo, 1, 275, 276},
    // Glide, drift, level and pan (unit 1: the level alone), MURMEL, RHYTHM.
    {Groupe::Glide, 0, 27, 28}, {Groupe::Glide, 0, 81, 86}, {Groupe::Glide, 0, 132, 132},
    {Groupe::Drift, 0, 31, 31},
    {Groupe::NiveauPan, 0, 298, 298}, {Groupe::NiveauPan, 1, 299, 299},
    {Groupe::NiveauPan, 0, 337, 337},
    {Groupe::Murmel, 0, 277, 279}, {Groupe::Murmel, 0, 282, 283}, {Groupe::Murmel, 0, 354, 356},
    {Groupe::Rythm, 0, 284, 286}, {Groupe::Rythm, 0, 292, 293}, {Groupe::Rythm, 0, 362, 363},

    // Modulation routing: LFO routes, free slots 1 to 6 (menus, then amounts),
    // MURMEL A, B and RHYTHM octo..stutter (destinations, then depths).
    {Groupe::RoutesLfo, 0, 95, 100}, {Groupe::RoutesLfo, 0, 346, 351},
    {Groupe::Slot, 0, 128, 129}, {Groupe::Slot, 1, 130, 131}, {Groupe::Slot, 2, 375, 376},
    {Groupe::Slot, 3, 377, 378}, {Groupe::Slot, 4, 379, 380}, {Groupe::Slot, 5, 381, 382},
    {Groupe::AmountSlot, 0, 29, 29}, {Groupe::AmountSlot, 1, 30, 30}, {Groupe::AmountSlot, 2, 294, 294},
    {Groupe::AmountSlot, 3, 295, 295}, {Groupe::AmountSlot, 4, 296, 296}, {Groupe::AmountSlot, 5, 297, 297},
    {Groupe::DestModulateur, 0, 352, 352}, {Groupe::DestModulateur, 1, 353, 353},
    {Groupe::DestModulateur, 2, 357, 357}, {Groupe::DestModulateur, 3, 358, 358},
    {Groupe::DestModulateur, 4, 359, 359}, {Groupe::DestModulateur, 5, 360, 360},
    {Groupe::DestModulateur, 6, 361, 361},
    {Groupe::ProfondeurModulateur, 0, 280, 280}, {Groupe::ProfondeurModulateur, 1, 281, 281},
    {Groupe::ProfondeurModulateur, 2, 287, 287}, {Groupe::ProfondeurModulateur, 3, 288, 288},
    {Groupe::ProfondeurModulateur, 4, 289, 289}, {Groupe::ProfondeurModulateur, 5, 290, 290},
    {Groupe::ProfondeurModulateur, 6, 291, 291},

    // Output, tuning, performance controls, global LFO and its depths.
    {Groupe::Volume, 0, 32, 32}, {Groupe::TuneGlobal, 0, 33, 33}, {Groupe::TuneGlobal, 0, 221, 221},
    {Groupe::PitchBend, 0, 34, 34}, {Groupe::Molette, 0, 35, 35}, {Groupe::Spray, 0, 36, 36},
    {Groupe::Joystick, 0, 44, 45}, {Groupe::ActifGeneral, 0, 117, 117}, {Groupe::Pedale, 0, 123, 125},
    {Groupe::SurEch, 0, 243, 243}, {Groupe::Lfo3, 0, 46, 47},
    {Groupe::ProfondeursJoystick, 0, 48, 51}, {Groupe::ProfondeursJoystick, 0, 114, 116},
    // Keyboards: voices, play mode and unison, arpeggiator, texts.
    {Groupe::VoixClavier, 0, 133, 148}, {Groupe::ModeClavier, 0, 151, 151}, {Groupe::ModeClavier, 0, 155, 155},
    {Groupe::Arpeggiateur, 0, 156, 157}, {Groupe::Arpeggiateur, 0, 248, 252},
    {Groupe::AccordArp, 0, 158, 158}, {Groupe::OrdreVoix, 0, 159, 159},
    {Groupe::RateArp, 0, 245, 247}, {Groupe::RateArp, 0, 253, 253},
    // Master effects and their input routes.
    {Groupe::Delai, 0, 301, 305}, {Groupe::Delai, 0, 364, 365},
    {Groupe::Phaser, 0, 310, 315}, {Groupe::Phaser, 0, 366, 366},
    {Groupe::Egaliseur, 0, 316, 321}, {Groupe::Egaliseur, 0, 370, 371}, {Groupe::EqOn, 0, 369, 369},
    {Groupe::PreDelai, 0, 322, 322}, {Groupe::Reverbe, 0, 323, 325}, {Groupe::Reverbe, 0, 374, 374},
    {Groupe::ReverbOn, 0, 372, 372}, {Groupe::ReverbType, 0, 373, 373},
    {Groupe::Route, 0, 326, 330},

    // Sequencer settings, selection and commands; voices on tracks and on the router.
    {Groupe::SeqClock, 0, 39, 39}, {Groupe::SeqClock, 0, 101, 101}, {Groupe::SeqGates, 0, 40, 43},
    {Groupe::SeqSelection, 0, 102, 106}, {Groupe::SeqSelection, 0, 412, 412},
    {Groupe::SeqTrigged, 0, 107, 107}, {Groupe::SeqTuned, 0, 108, 109},
    {Groupe::SeqData, 0, 164, 164}, {Groupe::SeqPiste, 0, 518, 518},
    {Groupe::SeqCancel, 0, 410, 410}, {Groupe::SeqEfface, 0, 411, 411}, {Groupe::SeqPasSuivant, 0, 413, 413},
    {Groupe::SeqDecal, 0, 532, 533}, {Groupe::SeqNbrPas, 0, 534, 535},
    {Groupe::SeqTranspose, 0, 536, 536}, {Groupe::SeqDecalSelect, 0, 537, 537},
    {Groupe::ConnexionSeq, 0, 175, 182}, {Groupe::ConnexionRouteur, 0, 183, 200},
};
// clang-format on

constexpr std::array<stCasProgrammation, kNbrIndexProgrammes> Construit() {
  std::array<stCasProgrammation, kNbrIndexProgrammes> t{};
  for (const Plage& p : kPlages)
    for (int i = p.debut; i <= p.fin; ++i) {
      if (t[static_cast<size_t>(i)].groupe != Groupe::Aucun) throw "an index is listed twice";
      t[static_cast<size_t>(i)] = {p.groupe, p.unite};
    }
  return t;
}

constexpr std::array<stCasProgrammation, kNbrIndexProgrammes> kTable = Construit();
constexpr stCasProgrammation kAucun{Groupe::Aucun, 0};

}  // namespace

const stCasProgrammation& CasProgrammation(int index) {
  if (index < 0 || index >= kNbrIndexProgrammes) return kAucun;
  return kTable[static_cast<size_t>(index)];
}

}  // namespace prog
}  // namespace tolv
