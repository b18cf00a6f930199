// The host description of the parameters the model leaves unnamed or shows
// with an empty text: one row per index, by what the model stores there
// (the current keyboard is the one being edited, the current layer the one
// being edited).
#include "plugin/ParametresHote.h"

namespace tolv::vst {

namespace {

using G = eGenreHote;

// These lists hold the texts of the rows of genre Noms in kTable, and the value picks its text by
// position. A bare array of pointers carries no length, so the row's own bounds have to match it:
// there are eight texts here, and row 151 gives 0 to 7. Inserting or reordering an entry changes
// the text of each value after it. Positions 1 and 2 read almost alike but are two separate
// values, so neither can be dropped as a duplicate.
const char* const kModesJeu[] = {"Polyphonic, reset mode",   "Polyphonic, circular mode",
                                 "Polyphonic Circular",      "Polyphonic Last assign",
                                 "Polyphonic Random assign", "Monophonic Low priority",
                                 "Monophonic High priority", "Monophonic Last priority"};
// Position 0 means all channels, which puts each numbered channel at the position of the same
// number: value 10 reads "10", with no offset to apply. Row 152 (the keyboard) and rows 195 to 200
// (the note routers) share this list with bounds 0 to 16, so a changed text shows in all seven.
const char* const kCanaux[] = {"All", "1",  "2",  "3",  "4",  "5",  "6",  "7", "8",
                               "9",   "10", "11", "12", "13", "14", "15", "16"};
// The numbers sit at the same positions as in kCanaux; only the text for 0 differs, since here 0
// means that no voice is assigned. Rows 175 to 194 share it, two rows for each sequencer track and
// each note router. Keep the two lists separate, or an unassigned voice would read "All".
const char* const kVoixAucune[] = {"None", "1",  "2",  "3",  "4",  "5",  "6",  "7", "8",
                                   "9",    "10", "11", "12", "13", "14", "15", "16"};
// There is no "1" in this list, so from position 1 on the text is one more than the value: 1 reads
// "2" and 5, the upper bound in row 155, reads "6". A stored value is therefore not the voice
// count itself.
const char* const kUnisson[] = {"Off", "2", "3", "4", "5", "6"};
// Used by row 223 alone, with bounds 0 and 1.
const char* const kProgrammes[] = {"A", "B"};
// The order is not ascending: 0 reads "x3", 1 reads "x4" and 2 reads "x2". Sorting the texts would
// relabel the values without changing what they select. Row 243, the last of the table, uses the
// list with bounds 0 to 2.
const char* const kSurEchantillonnage[] = {"x3", "x4", "x2"};
// The value counts from 0 and the text from 1: in row 225, value 0 reads "1" and value 4 reads
// "5".
const char* const kTaillesEditeur[] = {"1", "2", "3", "4", "5"};

// clang-format off
const stParametreHote kTable[] = {
    // Values the model shows with an empty text at some values.
    {40, nullptr, nullptr, "%", G::Modele, 0, 0, nullptr},
    {41, nullptr, nullptr, "%", G::Modele, 0, 0, nullptr},
    {42, nullptr, nullptr, "%", G::Modele, 0, 0, nullptr},
    {43, nullptr, nullptr, "%", G::Modele, 0, 0, nullptr},
    {44, nullptr, nullptr, "%", G::Modele, 0, 0, nullptr},
    {45, nullptr, nullptr, "%", G::Modele, 0, 0, nullptr},
    {120, nullptr, nullptr, nullptr, G::Partage, 0, 0, nullptr},
    {122, "Spare Program Value", "Spare", nullptr, G::Valeur, 0, 0, nullptr},
    {123, nullptr, nullptr, "%", G::Pourcent, 0, 0, nullptr},
    {124, nullptr, nullptr, "%", G::Pourcent, 0, 0, nullptr},
    {125, nullptr, nullptr, "%", G::Pourcent, 0, 0, nullptr},
    {126, nullptr, nullptr, nullptr, G::Interrupteur, 0, 0, nullptr},
    {127, nullptr, nullptr, nullptr, G::Interrupteur, 0, 0, nullptr},
    // The edited layer's two fixed modulation slots.
    {128, "Mod 1 Source", "Mod1 Src", nullptr, G::Source, 0, 31, nullptr},
    {129, "Mod 1 Destination", "Mod1 Dst", nullptr, G::Destination, 0, 51, nullptr},
    {130, "Mod 2 Source", "Mod2 Src", nullptr, G::Source, 0, 31, nullptr},
    {131, "Mod 2 Destination", "Mod2 Dst", nullptr, G::Destination, 0, 51, nullptr},
    {132, "Portamento Algorithm", "PortAlgo", nullptr, G::Interrupteur, 0, 0, nullptr},
    // Voices of the edited keyboard.
    {133, "Voice 1 On Keyboard", "Voice 1", nullptr, G::Interrupteur, 0, 0, nullptr},
    {134, "Voice 2 On Keyboard", "Voice 2", nullptr, G::Interrupteur, 0, 0, nullptr},
    {135, "Voice 3 On Keyboard", "Voice 3", nullptr, G::Interrupteur, 0, 0, nullptr},
    {136, "Voice 4 On Keyboard", "Voice 4", nullptr, G::Interrupteur, 0, 0, nullptr},
    {137, "Voice 5 On Keyboard", "Voice 5", nullptr, G::Interrupteur, 0, 0, nullptr},
    {138, "Voice 6 On Keyboard", "Voice 6", nullptr, G::Interrupteur, 0, 0, nullptr},
    {139, "Voice 7 On Keyboard", "Voice 7", nullptr, G::Interrupteur, 0, 0, nullptr},
    {140, "Voice 8 On Keyboard", "Voice 8", nullptr, G::Interrupteur, 0, 0, nullptr},
    {141, "Voice 9 On Keyboard", "Voice 9", nullptr, G::Interrupteur, 0, 0, nullptr},
    {142, "Voice 10 On Keyboard", "Voice 10", nullptr, G::Interrupteur, 0, 0, nullptr},
    {143, "Voice 11 On Keyboard", "Voice 11", nullptr, G::Interrupteur, 0, 0, nullptr},
    {144, "Voice 12 On Keyboard", "Voice 12", nullptr, G::Interrupteur, 0, 0, nullptr},
    {145, "Voice 13 On Keyboard", "Voice 13", nullptr, G::Interrupteur, 0, 0, nullptr},
    {146, "Voice 14 On Keyboard", "Voice 14", nullptr, G::Interrupteur, 0, 0, nullptr},
    {147, "Voice 15 On Keyboard", "Voice 15", nullptr, G::Interrupteur, 0, 0, nullptr},
    {148, "Voice 16 On Keyboard", "Voice 16", nullptr, G::Interrupteur, 0, 0, nullptr},
    // The edited keyboard.
    {151, "Keyboard Play Mode", "PlayMode", nullptr, G::Noms, 0, 7, kModesJeu},
    {152, "Keyboard MIDI Channel", "KbChan", nullptr, G::Noms, 0, 16, kCanaux},
    {153, "Upper Keyboard Low Key", "UpLowKey", nullptr, G::Note, 0, 127, nullptr},
    {154, "Keyboard High Key (not shown)", "Reserved", nullptr, G::Note, 0, 127, nullptr},
    {155, "Keyboard Unison Voices", "Unison", nullptr, G::Noms, 0, 5, kUnisson},
    {156, "Arpeggiator Octave Count", "ArpOcts", nullptr, G::Entier, 0, 4, nullptr},
    {157, "Arpeggiator Play Type", "ArpType", nullptr, G::Entier, 0, 3, nullptr},
    {158, "Arpeggiator Chord Sequence", "ArpChord", nullptr, G::Modele, 0, 0, nullptr},
    {159, "Keyboard Voice Order", "VoiceOrd", nullptr, G::Modele, 0, 0, nullptr},
    {160, "Reserved 160", "Rsrv160", nullptr, G::Valeur, 0, 0, nullptr},
    {161, "Reserved 161", "Rsrv161", nullptr, G::Valeur, 0, 0, nullptr},
    {162, "Reserved 162", "Rsrv162", nullptr, G::Valeur, 0, 0, nullptr},
    {163, "Reserved 163", "Rsrv163", nullptr, G::Valeur, 0, 0, nullptr},
    {164, "Sequencer Step Count Refresh", "SeqCount", nullptr, G::Valeur, 0, 0, nullptr},
    // Two-layer mode.
    {165, "Upper Voices (Two-Layer Mode)", "UpVoices", nullptr, G::Entier, 0, 16, nullptr},
    {166, "Lower Voices (Two-Layer Mode)", "LoVoices", nullptr, G::Entier, 0, 16, nullptr},
    // Sequencer display.
    {167, "Sequencer Keyboard", "SeqKeyb", nullptr, G::Valeur, 0, 0, nullptr},
    {168, "Sequencer Track 1 Shown", "SeqShow1", nullptr, G::Interrupteur, 0, 0, nullptr},
    {169, "Sequencer Track 2 Shown", "SeqShow2", nullptr, G::Interrupteur, 0, 0, nullptr},
    {170, "Sequencer Track 3 Shown", "SeqShow3", nullptr, G::Interrupteur, 0, 0, nullptr},
    {171, "Sequencer Track 4 Shown", "SeqShow4", nullptr, G::Interrupteur, 0, 0, nullptr},
    {172, "Sequencer Velocity Shown", "SeqVeloV", nullptr, G::Interrupteur, 0, 0, nullptr},
    {173, "Sequencer Zoom Offset", "SeqZmOff", nullptr, G::Valeur, 0, 0, nullptr},
    {174, "Sequencer Zoom", "SeqZoom", nullptr, G::Valeur, 0, 0, nullptr},
    // Voices of the sequencer tracks and of the note router (0: none, else voice number).
    {175, "Sequencer Track 1 Voice A", "Sq1VoiA", nullptr, G::Noms, 0, 16, kVoixAucune},
    {176, "Sequencer Track 1 Voice B", "Sq1VoiB", nullptr, G::Noms, 0, 16, kVoixAucune},
    {177, "Sequencer Track 2 Voice A", "Sq2VoiA", nullptr, G::Noms, 0, 16, kVoixAucune},
    {178, "Sequencer Track 2 Voice B", "Sq2VoiB", nullptr, G::Noms, 0, 16, kVoixAucune},
    {179, "Sequencer Track 3 Voice A", "Sq3VoiA", nullptr, G::Noms, 0, 16, kVoixAucune},
    {180, "Sequencer Track 3 Voice B", "Sq3VoiB", nullptr, G::Noms, 0, 16, kVoixAucune},
    {181, "Sequencer Track 4 Voice A", "Sq4VoiA", nullptr, G::Noms, 0, 16, kVoixAucune},
    {182, "Sequencer Track 4 Voice B", "Sq4VoiB", nullptr, G::Noms, 0, 16, kVoixAucune},
    {183, "Note Router 1 Voice A", "Rt1VoiA", nullptr, G::Noms, 0, 16, kVoixAucune},
    {184, "Note Router 1 Voice B", "Rt1VoiB", nullptr, G::Noms, 0, 16, kVoixAucune},
    {185, "Note Router 2 Voice A", "Rt2VoiA", nullptr, G::Noms, 0, 16, kVoixAucune},
    {186, "Note Router 2 Voice B", "Rt2VoiB", nullptr, G::Noms, 0, 16, kVoixAucune},
    {187, "Note Router 3 Voice A", "Rt3VoiA", nullptr, G::Noms, 0, 16, kVoixAucune},
    {188, "Note Router 3 Voice B", "Rt3VoiB", nullptr, G::Noms, 0, 16, kVoixAucune},
    {189, "Note Router 4 Voice A", "Rt4VoiA", nullptr, G::Noms, 0, 16, kVoixAucune},
    {190, "Note Router 4 Voice B", "Rt4VoiB", nullptr, G::Noms, 0, 16, kVoixAucune},
    {191, "Note Router 5 Voice A", "Rt5VoiA", nullptr, G::Noms, 0, 16, kVoixAucune},
    {192, "Note Router 5 Voice B", "Rt5VoiB", nullptr, G::Noms, 0, 16, kVoixAucune},
    {193, "Note Router 6 Voice A", "Rt6VoiA", nullptr, G::Noms, 0, 16, kVoixAucune},
    {194, "Note Router 6 Voice B", "Rt6VoiB", nullptr, G::Noms, 0, 16, kVoixAucune},
    {195, "Note Router 1 MIDI Channel", "Rt1Chan", nullptr, G::Noms, 0, 16, kCanaux},
    {196, "Note Router 2 MIDI Channel", "Rt2Chan", nullptr, G::Noms, 0, 16, kCanaux},
    {197, "Note Router 3 MIDI Channel", "Rt3Chan", nullptr, G::Noms, 0, 16, kCanaux},
    {198, "Note Router 4 MIDI Channel", "Rt4Chan", nullptr, G::Noms, 0, 16, kCanaux},
    {199, "Note Router 5 MIDI Channel", "Rt5Chan", nullptr, G::Noms, 0, 16, kCanaux},
    {200, "Note Router 6 MIDI Channel", "Rt6Chan", nullptr, G::Noms, 0, 16, kCanaux},
    // Layer mute and solo.
    {201, "Layer A Mute", "MuteA", nullptr, G::Interrupteur, 0, 0, nullptr},
    {202, "Layer B Mute", "MuteB", nullptr, G::Interrupteur, 0, 0, nullptr},
    {203, "Layer C Mute", "MuteC", nullptr, G::Interrupteur, 0, 0, nullptr},
    {204, "Layer D Mute", "MuteD", nullptr, G::Interrupteur, 0, 0, nullptr},
    {205, "Layer E Mute", "MuteE", nullptr, G::Interrupteur, 0, 0, nullptr},
    {206, "Layer F Mute", "MuteF", nullptr, G::Interrupteur, 0, 0, nullptr},
    {207, "Layer G Mute", "MuteG", nullptr, G::Interrupteur, 0, 0, nullptr},
    {208, "Layer H Mute", "MuteH", nullptr, G::Interrupteur, 0, 0, nullptr},
    {209, "Layer A Solo", "SoloA", nullptr, G::Interrupteur, 0, 0, nullptr},
    {210, "Layer B Solo", "SoloB", nullptr, G::Interrupteur, 0, 0, nullptr},
    {211, "Layer C Solo", "SoloC", nullptr, G::Interrupteur, 0, 0, nullptr},
    {212, "Layer D Solo", "SoloD", nullptr, G::Interrupteur, 0, 0, nullptr},
    {213, "Layer E Solo", "SoloE", nullptr, G::Interrupteur, 0, 0, nullptr},
    {214, "Layer F Solo", "SoloF", nullptr, G::Interrupteur, 0, 0, nullptr},
    {215, "Layer G Solo", "SoloG", nullptr, G::Interrupteur, 0, 0, nullptr},
    {216, "Layer H Solo", "SoloH", nullptr, G::Interrupteur, 0, 0, nullptr},
    // Program-wide settings.
    {217, "Two-Layer Mode", "TwoLayer", nullptr, G::Interrupteur, 0, 0, nullptr},
    {218, "Effect Page Shown", "FxPage", nullptr, G::Valeur, 0, 0, nullptr},
    {219, "LFO Page Shown", "LfoPage", nullptr, G::Valeur, 0, 0, nullptr},
    {220, "Layer Link", "LayrLink", nullptr, G::Interrupteur, 0, 0, nullptr},
    {221, "Reference Pitch", "RefPitch", "Hz", G::Modele, -50, 50, nullptr},
    {222, "Keyboard Display Refresh", "KbRefrsh", nullptr, G::Valeur, 0, 0, nullptr},
    {223, "Program A/B", "ProgAB", nullptr, G::Noms, 0, 1, kProgrammes},
    // Options of the instrument (common to programs A and B).
    {224, "Sustain Pedal Inverted", "SusInv", nullptr, G::Interrupteur, 0, 0, nullptr},
    {225, "Editor Size", "EditSize", nullptr, G::Noms, 0, 4, kTaillesEditeur},
    {226, "Mouse Wheel Fine Steps", "WheelInc", nullptr, G::Interrupteur, 0, 0, nullptr},
    {227, "Keep Editor Size At Start", "KeepSize", nullptr, G::Interrupteur, 0, 0, nullptr},
    {228, "Expression As Aftertouch", "ExpAsAft", nullptr, G::Interrupteur, 0, 0, nullptr},
    {229, "Reserved 229", "Rsrv229", nullptr, G::Valeur, 0, 0, nullptr},
    {230, "Editor Follows Preset", "GuiFollw", nullptr, G::Interrupteur, 0, 0, nullptr},
    {231, "Output Level Follows Preset", "LvlFollw", nullptr, G::Interrupteur, 0, 0, nullptr},
    {232, "Value Pop-ups", "PopUps", nullptr, G::Interrupteur, 0, 0, nullptr},
    {233, "Switch Pop-ups", "PopSwtch", nullptr, G::Interrupteur, 0, 0, nullptr},
    {234, "Name Pop-ups", "PopNames", nullptr, G::Interrupteur, 0, 0, nullptr},
    {235, "Rates In BPM", "RateBpm", nullptr, G::Interrupteur, 0, 0, nullptr},
    {236, "Reserved 236", "Rsrv236", nullptr, G::Valeur, 0, 0, nullptr},
    {237, "Program Browser Grouping 1", "PrgGrp1", nullptr, G::Entier, 0, 10, nullptr},
    {238, "Program Browser Grouping 2", "PrgGrp2", nullptr, G::Entier, 0, 10, nullptr},
    {239, "Pattern Browser Grouping 1", "PatGrp1", nullptr, G::Entier, 0, 10, nullptr},
    {240, "Pattern Browser Grouping 2", "PatGrp2", nullptr, G::Entier, 0, 10, nullptr},
    {241, "Layer Browser Grouping 1", "LayGrp1", nullptr, G::Entier, 0, 10, nullptr},
    {242, "Layer Browser Grouping 2", "LayGrp2", nullptr, G::Entier, 0, 10, nullptr},
    {243, "Filter Oversampling", "FiltOver", nullptr, G::Noms, 0, 2, kSurEchantillonnage},
};
// clang-format on

}  // namespace

// Gives the row of kTable for a parameter index, or null when the table has none, which is an
// ordinary answer: the rows leave gaps, such as 46 to 119, 121, 149 and 150, so a caller has to
// test the result. The search relies on strictly ascending indices. A row added out of order could
// be missed although it is in the table, and could hide its neighbours too. The row count comes
// from the array's size, so a row inserted at its place needs no other change here.
const stParametreHote* DescriptionHote(int index) {
  // The rows are in index order: a binary search.
  int bas = 0, haut = static_cast<int>(sizeof kTable / sizeof kTable[0]) - 1;
  // Both bounds belong to the range still to be searched, so the test needs the equal case: index
  // 151 is found only once bas and haut are both 34. The bounds are signed because haut can drop
  // below zero: for an index under 40 the last probe is row 0, haut becomes -1 and the loop ends.
  // An unsigned bound would wrap round to a huge value instead.
  while (bas <= haut) {
    // The division rounds down, so milieu stays between bas and haut. With the 127 rows of the
    // table, the first probe is position 63, which holds index 180, and seven probes at most
    // settle a search.
    const int milieu = (bas + haut) / 2;
    // The caller gets the address of the row itself, not a copy. The table is static, so the
    // pointer stays valid and is not to be freed. A row that is found may still hold null texts:
    // row 40 has only its unit, and row 120 has no title, short title or unit.
    if (kTable[milieu].index == index) return &kTable[milieu];
    // The probed row is left out of the half that is kept, by the +1 or the -1. Without that, a
    // range of one row that does not match would be probed again without end.
    if (kTable[milieu].index < index)
      bas = milieu + 1;
    else
      haut = milieu - 1;
  }
  // Reached when the bounds have crossed. For index 121 the probes meet 180, 146, 130, 122, 43, 45
  // and 120; the last one moves bas to 7 while haut is 6, the place between rows 120 and 122 where
  // 121 would stand.
  return nullptr;
}

}  // namespace tolv::vst
