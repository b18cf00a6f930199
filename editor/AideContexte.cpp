// The context help texts: an English explanation per control tag. A "*"
// separates the lines of a text. Tags 165, 166 and 217 have a shorter text
// for the 75 % size.

#include <cstring>

#include "editor/SyntheVornEdit.h"

namespace tolv {

namespace {

// Maps a control's tag to its help string and copies that string into a buffer the caller
// supplies. TexteAideContext tries the few tags whose text depends on the window size, then the
// single-tag table, then the range table, and falls back on the text below, so a lookup ends with
// a string for whatever tag comes in. GetAideContext runs that lookup and cuts the result to fit.
// The strings and tables are constants; the one piece of editor state read is choixTailleGUI_, at
// each call, so no setup call has to come first.
const char kDefaut[] =
    "Move the mouse over a part you need to be explained (especially related to the layers management, but "
    "not "
    "every parts are provided)";
// Adjacent literals are joined with nothing between them, so each piece carries its own space at
// the join, as in "modulated " followed by "(click ". The "*" stays in the returned string;
// splitting the lines is left to whoever displays it.
const char kOsc1[] =
    "OSC1: SAW, SQUARE/PULSE, TRIANGLE or SINE can be added.*SAW and TRIANGLE waveforms can be modulated "
    "(click "
    "on the label)";
// Shared by tags 2, 5, 32 and 299, which are not consecutive, so each has its own one-tag row in
// kPlages.
const char kNiveau[] =
    "The Sound level can be adjusted either from Oscillators, Layer or Global volume*The Oscillator level "
    "would "
    "affect the Filter internal drive. The Layer level would affect the Chorus internal drive";
const char kOsc2[] =
    "OSC2: SAW, SQUARE/PULSE, TRIANGLE or SINE can be added.*SAW and TRIANGLE waveforms can be modulated "
    "(click "
    "on the label)*The Keyboard follower can also be disabled";
const char kDelai[] = "Set the delay before the attack. It can be synced to the Tempo";
const char kGlide[] =
    "Glide independant for each layer. Applied independantly to OSC1, OSC2 or Filter, as Glide or Portamento";
const char kBender[] =
    "BENDER : The joystick's Horizontal movement can be linked to the ModWheel, either for the oscillator or "
    "for "
    "the Filter. The Monophonic LFO can be applied to the LOWER,*UPPER or both keyboards";
const char kSync[] =
    "OSC2 is hard-synced by OSC1: each OSC1 cycle restarts OSC2.*Together with the OSC1 cross pulse-width "
    "modulation it gives the well-known sync lead sound";
const char kSequenceur[] =
    "SEQUENCER: Enable the track to be played. When a track has been recorded, this button is surrounded by "
    "a "
    "red line.*The voice playing the track can be selected by the Menu. Each track has his own gate setting";
const char kVoix[] =
    "Set the number of voices of the selected keyboard.*Useful for limiting the polyphony, hence the CPU, "
    "when "
    "using polyphonic unison.*For a sequence playing the lower layer while the upper is used for the lead, "
    "set "
    "the value to 0. ";
// Drops the advice about setting the value to 0 and both "*" breaks of kVoix. A change to the
// advice on polyphony has to be made in both texts.
const char kVoixCourt[] =
    "Set the number of voices of the selected keyboard. Useful for limiting the polyphony, hence the CPU, "
    "when "
    "using polyphonic unison.";
const char kMode[] =
    "EASY: Two keyboards, LOWER and UPPER,respectively playing Layer A or H, with Single, SPLIT and DOUBLE "
    "Mode. "
    "Sequencer tracks are assigned to the lower Layer*Layer: 8 Layers assigned independently to two "
    "keyboards or "
    "Sequencer track (open the ADV panel for this setting)";
// Keeps the two modes of kMode but leaves out the sequencer tracks and the pointer to the ADV
// panel.
const char kModeCourt[] =
    "EASY: Two keyboards LOWER and UPPER, respectively playing Layer A or H, with Single, SPLIT and DOUBLE "
    "Mode.*LAYER: 8 Layers, independently assigned to two keyboards";
const char kArp[] =
    "Each keyboard has its own Arpeggiator, fully independent. Clicking on ARPPEGIATOR opens an advanced ARP "
    "panel*where you can set the chord used by the Polyphonic ARP, as weel as the voice order";
const char kLayer[] =
    "Selects the Layer to be displayed and edited. Use CTRL (CMD) or SHIFT for multi-editing. In that case "
    "they "
    "are all modified with the same values";
const char kMurmel[] =
    "MURMEL is a modulator producing chaotic variations with different type, from fully random to more "
    "continuous and smoothed values";
const char kRhythm[] =
    "RHYTHM is a Rhythmical modulator producing a pulse every 3rd, 6th,8th or 16th step of a cycle.";
const char kRoutage[] =
    "FX routing: This menu selects from which part the effect is taking its input. It can be the output mix "
    "of "
    "the layer driven by lower keyboard (and Sequencer), by the upper keyboard, by both of them, or any of "
    "the "
    "other effects.";
const char kDelaiTempo[] =
    "This switch allows the ADSR Delay to be set by multiple or submultiples of the Tempo";

// Single tags.
struct stTexte {
  int tag;
  // Must not be null: GetAideContext passes it straight to strlen.
  const char* texte;
};
// Searched before kPlages, so a row here hides a range holding the same tag; with two rows for one
// tag, the first wins. At present no tag is in both tables.
const stTexte kTextes[] = {
    {31, "For the current layer, increases the internal analog micro variation"},
    {37,
     "In EASY Mode, sets the balance between the LOWER and the UPPER keyboard in case of DOUBLE or SPLIT"},
    {38,
     "In EASY Mode, sets the balance between the Mono (Layer at the centre) and the STEREO Mode "
     "(alternatively "
     "one left, one right)"},
    {72, kSync},
    {118,
     "SPLIT Mode: When selected, the LOWER keyboard is played on the lower part of the Midi keyboard, The "
     "UPPER "
     "keyboard is played on the upper Midi Keyboard."},
    {119, "DOUBLE Mode: When selected, both keyboards, LOWER and UPPER*are played on the whole Midi range"},
    {120, "In SPLIT Mode, moving the Split fader would change the split point of the Midi keyboard"},
    {158, "Set the chord used by the polyphonic mode"},
    {159, "Set the voice order: in which order the voices are selected"},
    {220,
     "The parameters of the edited Layers are changed relative of their previous values, keeping the "
     "differences between layers"},
    {258,
     "Two keyboards are provided, each one having low and high limited notes (the settings are in the "
     "Advanced "
     "Keyboard Panel)*This is very useful for splitting a Midi controller or playing a sound while the "
     "sequencer is playing other voices "},
    {298,
     "BALANCE: Left-Right for the current layer. Either using a simple Pan, or using the Stereo Algorithm"},
    {300, "Tune the current layer. Allows tuning between layers, useful for Unison presets"},
    {331,
     "Update all Layers set with the current EASY mode settings*Useful for working on the layers after "
     "creating "
     "a sound in the EASY Mode"},
    {332,
     "Update the keyboard settings with the current EASY Mode setting:s*Useful for working on layers after "
     "creating a sound in EASY Mode"},
    {547,
     "All the Layers not previously edited are in Edit Mode. These edited Layers are modified with the same "
     "parameter values"},
    {548, "All the Layers are in Edit Mode: They are modified with the same parameter values"},
    {549,
     "In this panel, you can set the chord used by the Polyphoinc ARP, as well as the voice order and other "
     "ARP "
     "settings"},
};

// Ranges of tags sharing a text (bounds included).
struct stPlage {
  // Both ends belong to the range, so a lone tag is written with debut equal to fin, as in {2, 2}.
  int debut, fin;
  const char* texte;
};
const stPlage kPlages[] = {
    {0, 1, kOsc1},
    {52, 59, kOsc1},
    {2, 2, kNiveau},
    {5, 5, kNiveau},
    {32, 32, kNiveau},
    {299, 299, kNiveau},
    {3, 4, kOsc2},
    {62, 69, kOsc2},
    {11, 11, kDelai},
    {16, 16, kDelai},
    {260, 260, kDelai},
    {265, 265, kDelai},
    {27, 28, kGlide},
    {81, 86, kGlide},
    {44, 51, kBender},
    {114, 116, kBender},
    {102, 105, kSequenceur},
    {245, 253, kArp},
    {257, 257, kLayer},
    {539, 546, kLayer},
    {277, 283, kMurmel},
    {284, 293, kRhythm},
    {326, 330, kRoutage},
    {333, 336, kDelaiTempo},
    {60, 61, "OSC1 cross modulation: the OSC1 pulse width and Level can be modulated by OSC2 at audio rate"},
    {70, 71, "OSC2 cross modulation: the OSC1 pulse width and Level can be modulated by OSC1 at audio rate"},
    {149, 150,
     "Select the LOWER or UPPER Keyboard respectively playing Layer A*and Layer H. They can be used in "
     "SINGLE or "
     "DOUBLE Mode or with a SPLIT Midi range"},
};

}  // namespace

// Returns a pointer to constant storage that stays valid for the whole run; the caller neither
// frees nor modifies it.
const char* SyntheVornEdit::TexteAideContext(int tag) const {
  bool court = choixTailleGUI_ == 2;
  // These tags are settled before the tables because a table row holds one fixed text and cannot
  // depend on the window size. A row added for 165, 166 or 217 would never be reached.
  if (tag == 165 || tag == 166) return court ? kVoixCourt : kVoix;
  if (tag == 217) return court ? kModeCourt : kMode;
  for (const stTexte& t : kTextes)
    if (t.tag == tag) return t.texte;
  // Tag 57, for example, matches no row of kTextes, then falls within 52..59 and gives kOsc1.
  for (const stPlage& p : kPlages)
    if (tag >= p.debut && tag <= p.fin) return p.texte;
  // Tag 6 or a negative tag ends here, so the result is never null.
  return kDefaut;
}

// Writes at most taille bytes to dst, the closing zero included.
int SyntheVornEdit::GetAideContext(char* dst, int taille, int tag) const {
  // Rejecting a size below 1 also keeps taille - 1 from going negative, which would turn into a
  // huge size_t in the cut below.
  if (!dst || taille <= 0) return 1;
  const char* t = TexteAideContext(tag);
  size_t n = std::strlen(t);
  // One byte is kept for the closing zero: with taille = 8, a longer text is cut to 7 characters
  // and the zero goes in dst[7]. With taille = 1 the result is an empty string.
  if (n > static_cast<size_t>(taille - 1)) n = static_cast<size_t>(taille - 1);
  std::memcpy(dst, t, n);
  dst[n] = '\0';
  // The same 1 is returned for a full text, a cut one and a rejected buffer, so the result does
  // not tell the caller which happened.
  return 1;
}

}  // namespace tolv
