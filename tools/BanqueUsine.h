/*
 * Holds a constant table of sound programs, kBanque, in which a program is seven text tags and a
 * short list of parameter index and value pairs. A program's position in the table is its number,
 * so inserting or reordering entries renumbers those that follow. The indices come from the enum
 * below, the pairs fill a fixed array whose unfilled slots stay marked as empty, and a parameter
 * that a program does not list keeps the value of the default program. A local macro expands to
 * eight of those pairs, one for each waveform switch, and is undefined after the table so that it
 * does not leak into files that include this one. The table is built at compile time, and its
 * length is derived from it at the end.
 */
#pragma once
// The factory bank: the programs tolv_usine writes into the module's bundle,
// each as a few parameter settings over the default program and its tags.
// Program 0 ("Init Saw") is the one the instrument starts with.
//
// Values are the parameters' normalised 0..1 values; the settings are stored
// through the core's parameter model, into every layer (all are selected in a
// new core). Levels are set so that a held four-note chord peaks between -12
// and -1 dBFS at the default output level (tests/tools/BanqueUsineTest.cpp).

namespace tolv::usine {

// Parameter indices, by their display names.
enum Parametre : int {
  // The numbers are the link to the core's parameter model, so an enumerator can be moved but its
  // value cannot be changed alone. The gaps are indices that have no name here. The enum is
  // unscoped, which lets a name stand directly for the int index in a setting; an enum class would
  // need a cast in each pair.
  kVco1Accord = 0,           // "Vco1 Coarse Tune"
  // Matters to programs that switch on the first oscillator's pulse: Clav Funk sets 0.2 and Pulse
  // Sequence 0.3. Glass Pad and Poly Keys use the pulse too but list no width, so theirs follows
  // the default program.
  kVco1Largeur = 1,          // "Vco1 Pulse Width"
  // Few programs list this level, so changing it in the default program shifts the balance of the
  // two oscillators in most of the bank.
  kVco1Niveau = 2,           // "Vco1 Level"
  // Small differences count here. Warm Pad uses 0.503 and Slow Strings 0.497, and rounding to two
  // decimals would turn both into 0.50 and lose the difference between them.
  kVco2Accord = 3,           // "Vco2 Coarse Tune"
  kVco2Largeur = 4,          // "Vco2 Pulse Width"
  // Every program after Init Saw lists it. Where the second oscillator is not wanted, the level is
  // 0 and its four waveforms are off as well, as in Acid Line and Pulse Sequence.
  kVco2Niveau = 5,           // "Vco2 Level"
  // The one parameter, with the first saw switch, that Init Saw sets. All programs give it a
  // value, from 0.25 in Pluck Bass to 0.8 in Init Saw.
  kCoupure = 6,              // "Filter Freq."
  // Goes as high as 0.8 in Noise Sweep and 0.75 in Acid Line. Resonance can raise peaks around the
  // cutoff, so a change here calls for a new check of the program's level.
  kResonance = 7,            // "Filter Res."
  kSuiviClavier = 8,         // "Filter Key Amount"
  // Programs with an amount of 0.6 or more pair it with a cutoff of 0.35 or less, which leaves the
  // envelope room to open the filter: Pluck Bass has 0.8 over a cutoff of 0.25.
  kEnveloppeFiltre = 9,      // "Filter Adsr Amount"
  // Overdrive changes loudness as well as tone. Screamer, with 0.8 here, also has the lowest layer
  // level of the bank, 0.33.
  kSaturation = 10,          // "Filter OverDrive Level"
  kAmpAttaque = 12,          // "EV-Amp Attack"
  // Has something to do only while the sustain is below full. Sub Square, Warm Pad and Organ
  // Drawbar hold at 1.0 and so list no decay.
  kAmpDecroissance = 13,     // "EV-Amp Decay"
  // At 0 a held key fades to silence over the decay: Bell Tones has 0 here with a decay of 0.6. At
  // 1.0 the note stays at full level until the key is released.
  kAmpMaintien = 14,         // "EV-Amp Sustain"
  // Runs from 0.05 in Pulse Sequence to 0.5 in the slow pads. Longer releases let more notes
  // overlap, which adds to the level when chords follow each other.
  kAmpRelache = 15,          // "EV-Amp Release"
  kFltAttaque = 17,          // "EV-Flt Attack"
  kFltDecroissance = 18,     // "EV-Flt Decay"
  // At 0, as in Pluck Bass, the envelope's push on the filter is gone once the decay ends, so a
  // held note keeps only the plain cutoff.
  kFltMaintien = 19,         // "EV-Flt Sustain"
  kFltRelache = 20,          // "EV-Flt Release"
  // Noise is mixed in beside the oscillators. Dark Choir adds 0.1 under its waveforms, while Noise
  // Sweep sets 1.0 with both oscillator levels at 0 and is made of noise alone.
  kBruit = 21,               // "Noise Level"
  kLfo1Vitesse = 22,         // "LFO1 Rate"
  // A single depth stands beside however many LFO destinations a program switches on. Soft Lead
  // and Drifting Tape each send the LFO to both oscillators and list one value, 0.08 and 0.1.
  kLfo1ProfondeurA = 25,     // "LFO1 DepthA"
  // Listed together with the glide switch: Glide Bass pairs it with 0.3 and Whistle Lead with 0.2.
  kGlisseVitesse = 27,       // "Rate Glide/Portamento"
  kDerive = 31,              // "Drift"
  kSpray = 36,               // "Spray"
  // The waveform switches are independent, so one oscillator can have several on at once: Organ
  // Drawbar has triangle and square on the first, Screamer saw and square. The macro takes its
  // arguments in the order triangle, saw, square, pulse, for the first oscillator and then the
  // second, and a value in the wrong place still compiles.
  kVco1Triangle = 53,        // "Vco1 Triangle"
  kVco1Scie = 54,            // "Vco1 Saw"
  kVco1Carre = 55,           // "Vco1 Square"
  kVco1Impulsion = 56,       // "Vco1 Pulse"
  kVco2Triangle = 63,        // "Vco2 Triangle"
  kVco2Scie = 64,            // "Vco2 Saw"
  kVco2Carre = 65,           // "Vco2 Square"
  kVco2Impulsion = 66,       // "Vco2 Pulse"
  // Sync Lead switches this on and also moves the second oscillator to 0.7, since a synced
  // oscillator changes the timbre mainly when its own pitch is away from that of the oscillator it
  // follows.
  kSynchroVco2 = 72,         // "Synchro Vco2"
  // The filter modes are separate switches, and turning one on in a program's list does not turn
  // off another. Every program after Init Saw therefore sets this one explicitly, to 1 when it is
  // the mode and to 0 when it uses the 24 dB, band-pass or high-pass mode.
  kPasseBas12 = 73,          // "Filter LowPass 12db"
  kPasseBas24 = 74,          // "Filter LowPass 24db"
  kPasseBande12 = 76,        // "Filter BandPass 12db"
  kPasseHaut12 = 77,         // "Filter HighPass 12db"
  kBruitBlanc = 79,          // "White noise"
  kGlisseOn = 84,            // "Glide On/Off"
  // Breathing Pad lists this shape; a program that lists none moves with the LFO shape of the
  // default program.
  kLfo1Sinus = 87,           // "LFO1 Sine"
  kLfo1Triangle = 88,        // "LFO1 Triangle"
  // The destinations are switches of their own and do nothing to the depth, so a program usually
  // lists a rate and a depth beside them.
  kLfo1VersOsc1 = 95,        // "LFO1 To Osc1 Freq"
  kLfo1VersOsc2 = 96,        // "LFO1 To Osc2 Freq"
  kLfo1VersPwm1 = 97,        // "LFO1 To Osc1 PWM"
  kLfo1VersFiltre = 99,      // "LFO1 To Filter Freq"
  kLfo1VersVca = 100,        // "LFO1 To VCA"
  // The switch lies far from the chorus settings at 306 to 308. A mix without its switch would
  // leave the effect in the default program's state, so Warm Pad lists both, 1 and 0.5.
  kChorusOn = 110,           // "Chorus On/Off"
  kArpVitesse = 245,         // "Arpeggiator Rate"
  kArpGate = 247,            // "Arpeggiator Gate Time"
  kArpOn = 248,              // "Arpeggiator On/Off"
  // Direction is two switches rather than one choice: Arp Up has up 1 and down 0, Arp Cascade up 0
  // and down 1, and Arp Bounce both at 1. Pulse Sequence lists only up and takes down from the
  // default program.
  kArpMontee = 249,          // "Arpeggiator Up"
  kArpDescente = 250,        // "Arpeggiator Down"
  kArpOctave = 251,          // "Arpeggiator Octave"
  // Evens out loudness between programs, from 0.33 in Screamer to 0.75 in Gated Sequence. Adding a
  // waveform, resonance or overdrive to a program can move its peak, and this is the value to
  // adjust afterwards, without touching the balance inside the sound.
  kLayerNiveau = 299,        // "Layer Level"
  kDelaiGaucheTemps = 301,   // "Delay Left Time "
  kDelaiDroitTemps = 302,    // "Delay Right Time "
  // Left and right feedback are separate parameters. Soft Lead and Space Echo give both the same
  // value; listing one alone would leave the other side at the default program's.
  kDelaiGaucheRetour = 303,  // "Delay Left FeedBack Level "
  kDelaiDroitRetour = 304,   // "Delay Right FeedBackLevel "
  kDelaiMelange = 305,       // "Delay Dry/Wet Level "
  kChorusVitesse = 306,      // "Chorus Speed "
  kChorusQuantite = 307,     // "Chorus Amount Level "
  kChorusMelange = 308,      // "Chorus Dry/Wet Level "
  kPhaserVitesse = 310,      // "Phaser Speed"
  kPhaserQuantite = 311,     // "Phaser Amount"
  kPhaserMelange = 315,      // "Phaser Dry/Wet"
  kReverbTemps = 323,        // "Reverb Time"
  kReverbNiveau = 325,       // "Reverb Level"
  kDelaiOn = 365,            // "Delay On/Off "
  kPhaserOn = 366,           // "Phaser On/Off"
  kReverbOn = 372,           // "Reverb On/Off "
};

// One parameter and its value. The order of the two fields matters, as the table fills them by
// position; whole-number constants such as 1 and 0 are accepted for the float because they convert
// exactly.
struct Reglage {
  // Zero could not serve as the empty mark, since index 0 is a real parameter, the first
  // oscillator's tuning. Slots that a program leaves out take this default, so code that walks the
  // array has to skip or stop at -1 before using the index.
  int index = -1;  // -1: no setting
  float valeur = 0.0f;
};

// Has to cover the eight waveform settings plus the program's own. Chorus Wash and Noise Sweep are
// the longest, with 8 + 15 = 23, which leaves 9 slots free. One setting too many for the array is
// a compile error, not a silent loss.
constexpr int kReglagesMax = 32;

// An aggregate filled by position. The seven tags share one type, so two swapped strings compile
// and show up only as wrong labels; the order of the fields must match the order in the table. The
// strings are literals, which live as long as the program and are not to be freed.
struct ProgrammeUsine {
  const char* nom;
  // Groups the programs: "Factory" for most, then "Arps", "Sequences" and "FX".
  const char* banque;
  const char* auteur;
  const char* projet;
  const char* genre;  // the style column
  const char* type;
  const char* feeling;
  // Filled from the front, with the used settings together and the empty ones after them. The size
  // is the same for every program, so the table needs no separate count or memory of its own.
  Reglage reglages[kReglagesMax];
};

// The waveforms are switches: each program sets all eight.
// clang-format off
#define TOLV_ONDES(t1, s1, c1, p1, t2, s2, c2, p2)                                                   \
  {kVco1Triangle, t1}, {kVco1Scie, s1}, {kVco1Carre, c1}, {kVco1Impulsion, p1}, {kVco2Triangle, t2}, \
      {kVco2Scie, s2}, {kVco2Carre, c2}, {kVco2Impulsion, p2}
// clang-format on

// clang-format off
inline constexpr ProgrammeUsine kBanque[] = {
    {"Init Saw", "Factory", "VORN-lab", "Factory", "Init", "Init", "Init",
     {{kVco1Scie, 1.0f}, {kCoupure, 0.8f}}},
    {"Round Bass", "Factory", "VORN-lab", "Foundations", "Funk", "Bass", "Warm",
     {TOLV_ONDES(0, 1, 0, 0, 0, 0, 1, 0), {kVco2Niveau, 0.6f}, {kVco2Accord, 0.25f}, {kPasseBas24, 1},
      {kPasseBas12, 0}, {kCoupure, 0.35f}, {kResonance, 0.2f}, {kEnveloppeFiltre, 0.6f},
      {kFltDecroissance, 0.3f}, {kFltMaintien, 0.2f}, {kAmpAttaque, 0.0f}, {kAmpMaintien, 0.9f},
      {kAmpRelache, 0.15f}, {kLayerNiveau, 0.6f}}},
    {"Pluck Bass", "Factory", "VORN-lab", "Foundations", "House", "Bass", "Dark",
     {TOLV_ONDES(0, 1, 0, 0, 0, 1, 0, 0), {kVco2Niveau, 0.5f}, {kPasseBas24, 1}, {kPasseBas12, 0},
      {kCoupure, 0.25f}, {kResonance, 0.45f}, {kEnveloppeFiltre, 0.8f}, {kFltDecroissance, 0.2f},
      {kFltMaintien, 0.0f}, {kAmpDecroissance, 0.35f}, {kAmpMaintien, 0.4f}, {kAmpRelache, 0.1f}}},
    {"Sub Square", "Factory", "VORN-lab", "Foundations", "Techno", "Bass", "Deep",
     {TOLV_ONDES(0, 0, 1, 0, 1, 0, 0, 0), {kVco1Niveau, 1.0f}, {kVco2Niveau, 0.9f}, {kPasseBas24, 1},
      {kPasseBas12, 0}, {kCoupure, 0.4f}, {kResonance, 0.1f}, {kAmpMaintien, 1.0f}, {kAmpRelache, 0.12f},
      {kLayerNiveau, 0.41f}}},
    {"Acid Line", "Factory", "Studio North", "Night Drive", "Acid", "Bass", "Aggressive",
     {TOLV_ONDES(0, 1, 0, 0, 0, 0, 0, 0), {kVco2Niveau, 0.0f}, {kPasseBas24, 1}, {kPasseBas12, 0},
      {kCoupure, 0.3f}, {kResonance, 0.75f}, {kEnveloppeFiltre, 0.7f}, {kFltDecroissance, 0.25f},
      {kFltMaintien, 0.1f}, {kSaturation, 0.5f}, {kAmpMaintien, 0.8f}, {kAmpRelache, 0.1f}}},
    {"Glide Bass", "Factory", "Studio North", "Night Drive", "Electro", "Bass", "Warm",
     {TOLV_ONDES(0, 1, 0, 0, 0, 1, 0, 0), {kVco2Accord, 0.52f}, {kVco2Niveau, 0.7f}, {kPasseBas12, 1},
      {kPasseBas24, 0}, {kCoupure, 0.4f}, {kResonance, 0.3f}, {kGlisseOn, 1}, {kGlisseVitesse, 0.3f},
      {kAmpRelache, 0.15f}}},
    {"Sync Lead", "Factory", "VORN-lab", "Stage", "Rock", "Lead", "Aggressive",
     {TOLV_ONDES(0, 1, 0, 0, 0, 1, 0, 0), {kSynchroVco2, 1}, {kVco2Accord, 0.7f}, {kVco2Niveau, 0.8f},
      {kPasseBas24, 1}, {kPasseBas12, 0}, {kCoupure, 0.75f}, {kResonance, 0.2f}, {kAmpRelache, 0.25f},
      {kLayerNiveau, 0.38f}}},
    {"Soft Lead", "Factory", "VORN-lab", "Stage", "Pop", "Lead", "Bright",
     {TOLV_ONDES(1, 0, 0, 0, 0, 0, 1, 0), {kVco2Niveau, 0.4f}, {kPasseBas12, 1}, {kPasseBas24, 0},
      {kCoupure, 0.6f}, {kLfo1Vitesse, 0.45f}, {kLfo1VersOsc1, 1}, {kLfo1VersOsc2, 1},
      {kLfo1ProfondeurA, 0.08f}, {kAmpAttaque, 0.1f}, {kAmpRelache, 0.3f}, {kDelaiOn, 1},
      {kDelaiMelange, 0.25f}, {kDelaiGaucheRetour, 0.3f}, {kDelaiDroitRetour, 0.3f}}},
    {"Screamer", "Factory", "Tape Room", "Stage", "Rock", "Lead", "Aggressive",
     {TOLV_ONDES(0, 1, 1, 0, 0, 1, 0, 0), {kVco2Accord, 0.505f}, {kVco2Niveau, 0.8f}, {kPasseBas24, 1},
      {kPasseBas12, 0}, {kCoupure, 0.65f}, {kResonance, 0.5f}, {kSaturation, 0.8f}, {kAmpRelache, 0.2f},
      {kLayerNiveau, 0.33f}}},
    {"Whistle Lead", "Factory", "Tape Room", "Open Air", "Ambient", "Lead", "Bright",
     {TOLV_ONDES(1, 0, 0, 0, 1, 0, 0, 0), {kVco1Niveau, 1.0f}, {kVco2Accord, 0.75f}, {kVco2Niveau, 0.3f},
      {kPasseBas12, 1}, {kPasseBas24, 0}, {kCoupure, 0.6f}, {kResonance, 0.4f}, {kGlisseOn, 1},
      {kGlisseVitesse, 0.2f}, {kAmpAttaque, 0.15f}, {kAmpRelache, 0.35f}, {kReverbOn, 1},
      {kReverbNiveau, 0.3f}, {kLayerNiveau, 0.52f}}},
    {"Warm Pad", "Factory", "VORN-lab", "Open Air", "Ambient", "Pad", "Warm",
     {TOLV_ONDES(0, 1, 0, 0, 0, 1, 0, 0), {kVco2Accord, 0.503f}, {kVco2Niveau, 0.8f}, {kPasseBas12, 1},
      {kPasseBas24, 0}, {kCoupure, 0.45f}, {kAmpAttaque, 0.45f}, {kAmpMaintien, 1.0f}, {kAmpRelache, 0.45f},
      {kChorusOn, 1}, {kChorusMelange, 0.5f}, {kLayerNiveau, 0.45f}}},
    {"Glass Pad", "Factory", "Glasshouse", "Open Air", "Cinematic", "Pad", "Bright",
     {TOLV_ONDES(1, 0, 0, 1, 1, 0, 0, 0), {kVco2Accord, 0.75f}, {kVco2Niveau, 0.5f}, {kPasseHaut12, 1},
      {kPasseBas12, 0}, {kCoupure, 0.35f}, {kAmpAttaque, 0.4f}, {kAmpRelache, 0.5f}, {kReverbOn, 1},
      {kReverbNiveau, 0.35f}, {kLayerNiveau, 0.37f}}},
    {"Slow Strings", "Factory", "Glasshouse", "Film Cues", "Cinematic", "Pad", "Sad",
     {TOLV_ONDES(0, 1, 0, 0, 0, 1, 0, 0), {kVco2Accord, 0.497f}, {kVco2Niveau, 0.9f}, {kPasseBas24, 1},
      {kPasseBas12, 0}, {kCoupure, 0.5f}, {kLfo1Vitesse, 0.5f}, {kLfo1VersPwm1, 1}, {kAmpAttaque, 0.55f},
      {kAmpRelache, 0.5f}, {kChorusOn, 1}, {kChorusMelange, 0.6f}, {kLayerNiveau, 0.47f}}},
    {"Breathing Pad", "Factory", "Glasshouse", "Film Cues", "Ambient", "Pad", "Dreamy",
     {TOLV_ONDES(0, 0, 1, 0, 0, 1, 0, 0), {kVco2Niveau, 0.7f}, {kPasseBas12, 1}, {kPasseBas24, 0},
      {kCoupure, 0.4f}, {kLfo1Vitesse, 0.3f}, {kLfo1Sinus, 1}, {kLfo1VersFiltre, 1}, {kLfo1ProfondeurA, 0.4f},
      {kAmpAttaque, 0.5f}, {kAmpRelache, 0.5f}, {kPhaserOn, 1}, {kPhaserMelange, 0.5f},
      {kLayerNiveau, 0.45f}}},
    {"Dark Choir", "Factory", "Tape Room", "Film Cues", "Cinematic", "Pad", "Dark",
     {TOLV_ONDES(0, 1, 0, 0, 0, 0, 0, 1), {kVco2Niveau, 0.6f}, {kPasseBande12, 1}, {kPasseBas12, 0},
      {kCoupure, 0.45f}, {kResonance, 0.35f}, {kBruit, 0.1f}, {kAmpAttaque, 0.5f}, {kAmpRelache, 0.45f},
      {kReverbOn, 1}, {kReverbNiveau, 0.3f}, {kLayerNiveau, 0.68f}}},
    {"Brass Section", "Factory", "VORN-lab", "Stage", "Funk", "Brass", "Bright",
     {TOLV_ONDES(0, 1, 0, 0, 0, 1, 0, 0), {kVco2Accord, 0.503f}, {kVco2Niveau, 0.8f}, {kPasseBas24, 1},
      {kPasseBas12, 0}, {kCoupure, 0.35f}, {kEnveloppeFiltre, 0.6f}, {kFltAttaque, 0.25f},
      {kFltDecroissance, 0.35f}, {kFltMaintien, 0.5f}, {kAmpAttaque, 0.1f}, {kAmpRelache, 0.25f}}},
    {"Stab Brass", "Factory", "Studio North", "Night Drive", "House", "Brass", "Aggressive",
     {TOLV_ONDES(0, 1, 0, 0, 0, 1, 0, 0), {kVco2Accord, 0.51f}, {kVco2Niveau, 0.8f}, {kPasseBas24, 1},
      {kPasseBas12, 0}, {kCoupure, 0.3f}, {kEnveloppeFiltre, 0.8f}, {kFltDecroissance, 0.3f},
      {kFltMaintien, 0.2f}, {kAmpDecroissance, 0.4f}, {kAmpMaintien, 0.5f}, {kAmpRelache, 0.15f},
      {kLayerNiveau, 0.6f}}},
    {"Soft Horns", "Factory", "Tape Room", "Film Cues", "Soul", "Brass", "Warm",
     {TOLV_ONDES(0, 1, 0, 0, 0, 0, 1, 0), {kVco2Niveau, 0.5f}, {kPasseBas12, 1}, {kPasseBas24, 0},
      {kCoupure, 0.35f}, {kEnveloppeFiltre, 0.5f}, {kFltAttaque, 0.35f}, {kFltMaintien, 0.6f},
      {kAmpAttaque, 0.2f}, {kAmpRelache, 0.3f}, {kReverbOn, 1}, {kReverbNiveau, 0.2f}}},
    {"Poly Keys", "Factory", "VORN-lab", "Foundations", "Pop", "Keys", "Warm",
     {TOLV_ONDES(0, 0, 0, 1, 1, 0, 0, 0), {kVco2Niveau, 0.6f}, {kPasseBas12, 1}, {kPasseBas24, 0},
      {kCoupure, 0.5f}, {kEnveloppeFiltre, 0.4f}, {kFltDecroissance, 0.45f}, {kFltMaintien, 0.3f},
      {kAmpDecroissance, 0.5f}, {kAmpMaintien, 0.5f}, {kAmpRelache, 0.3f}, {kChorusOn, 1},
      {kChorusMelange, 0.4f}, {kLayerNiveau, 0.54f}}},
    {"Electric Piano", "Factory", "Glasshouse", "Late Sessions", "Soul", "Keys", "Calm",
     {TOLV_ONDES(1, 0, 0, 0, 1, 0, 0, 0), {kVco2Accord, 0.75f}, {kVco2Niveau, 0.25f}, {kPasseBas12, 1},
      {kPasseBas24, 0}, {kCoupure, 0.55f}, {kAmpDecroissance, 0.55f}, {kAmpMaintien, 0.3f},
      {kAmpRelache, 0.3f}, {kLfo1Vitesse, 0.5f}, {kLfo1VersVca, 1}, {kLfo1ProfondeurA, 0.2f}, {kPhaserOn, 1},
      {kPhaserMelange, 0.3f}}},
    {"Clav Funk", "Factory", "Studio North", "Late Sessions", "Funk", "Keys", "Bright",
     {TOLV_ONDES(0, 0, 0, 1, 0, 0, 0, 0), {kVco1Niveau, 1.0f}, {kVco2Niveau, 0.0f}, {kVco1Largeur, 0.2f},
      {kPasseBande12, 1}, {kPasseBas12, 0}, {kCoupure, 0.55f}, {kResonance, 0.5f}, {kEnveloppeFiltre, 0.5f},
      {kFltDecroissance, 0.2f}, {kFltMaintien, 0.0f}, {kAmpDecroissance, 0.3f}, {kAmpMaintien, 0.2f},
      {kAmpRelache, 0.1f}}},
    {"Organ Drawbar", "Factory", "Tape Room", "Late Sessions", "Jazz", "Keys", "Calm",
     {TOLV_ONDES(1, 0, 1, 0, 1, 0, 0, 0), {kVco2Accord, 0.75f}, {kVco2Niveau, 0.5f}, {kPasseBas12, 1},
      {kPasseBas24, 0}, {kCoupure, 0.7f}, {kAmpMaintien, 1.0f}, {kAmpRelache, 0.08f}, {kChorusOn, 1},
      {kChorusVitesse, 0.6f}, {kChorusMelange, 0.5f}, {kLayerNiveau, 0.43f}}},
    {"Bell Tones", "Factory", "Glasshouse", "Open Air", "Ambient", "Keys", "Dreamy",
     {TOLV_ONDES(1, 0, 0, 0, 1, 0, 0, 0), {kVco2Accord, 0.8f}, {kVco2Niveau, 0.6f}, {kPasseBas12, 1},
      {kPasseBas24, 0}, {kCoupure, 0.75f}, {kAmpDecroissance, 0.6f}, {kAmpMaintien, 0.0f},
      {kAmpRelache, 0.45f}, {kReverbOn, 1}, {kReverbNiveau, 0.3f}}},
    {"Arp Up", "Arps", "VORN-lab", "Night Drive", "Trance", "Arpeggio", "Bright",
     {TOLV_ONDES(0, 1, 0, 0, 0, 1, 0, 0), {kVco2Niveau, 0.6f}, {kPasseBas24, 1}, {kPasseBas12, 0},
      {kCoupure, 0.45f}, {kResonance, 0.3f}, {kEnveloppeFiltre, 0.5f}, {kFltDecroissance, 0.25f}, {kArpOn, 1},
      {kArpMontee, 1}, {kArpDescente, 0}, {kArpVitesse, 0.5f}, {kArpGate, 0.5f}, {kAmpRelache, 0.1f}}},
    {"Arp Bounce", "Arps", "Studio North", "Night Drive", "Electro", "Arpeggio", "Happy",
     {TOLV_ONDES(0, 0, 1, 0, 0, 0, 1, 0), {kVco2Accord, 0.75f}, {kVco2Niveau, 0.4f}, {kPasseBas12, 1},
      {kPasseBas24, 0}, {kCoupure, 0.55f}, {kArpOn, 1}, {kArpMontee, 1}, {kArpDescente, 1},
      {kArpOctave, 0.5f}, {kArpVitesse, 0.55f}, {kArpGate, 0.4f}, {kDelaiOn, 1}, {kDelaiMelange, 0.25f},
      {kAmpRelache, 0.1f}}},
    {"Arp Cascade", "Arps", "Glasshouse", "Open Air", "Ambient", "Arpeggio", "Dreamy",
     {TOLV_ONDES(1, 0, 0, 0, 0, 1, 0, 0), {kVco2Niveau, 0.4f}, {kPasseBas12, 1}, {kPasseBas24, 0},
      {kCoupure, 0.6f}, {kArpOn, 1}, {kArpMontee, 0}, {kArpDescente, 1}, {kArpVitesse, 0.45f},
      {kArpGate, 0.7f}, {kAmpRelache, 0.3f}, {kReverbOn, 1}, {kReverbNiveau, 0.35f}}},
    {"Pulse Sequence", "Sequences", "VORN-lab", "Night Drive", "Techno", "Sequence", "Dark",
     {TOLV_ONDES(0, 0, 0, 1, 0, 0, 0, 0), {kVco2Niveau, 0.0f}, {kVco1Largeur, 0.3f}, {kPasseBas24, 1},
      {kPasseBas12, 0}, {kCoupure, 0.35f}, {kResonance, 0.5f}, {kEnveloppeFiltre, 0.6f},
      {kFltDecroissance, 0.15f}, {kFltMaintien, 0.0f}, {kArpOn, 1}, {kArpMontee, 1}, {kArpVitesse, 0.65f},
      {kArpGate, 0.3f}, {kAmpRelache, 0.05f}}},
    {"Gated Sequence", "Sequences", "Tape Room", "Night Drive", "Trance", "Sequence", "Aggressive",
     {TOLV_ONDES(0, 1, 0, 0, 0, 1, 0, 0), {kVco2Accord, 0.505f}, {kVco2Niveau, 0.8f}, {kPasseBas24, 1},
      {kPasseBas12, 0}, {kCoupure, 0.5f}, {kArpOn, 1}, {kArpMontee, 1}, {kArpDescente, 0}, {kArpOctave, 0.5f},
      {kArpVitesse, 0.7f}, {kArpGate, 0.25f}, {kAmpRelache, 0.1f}, {kLayerNiveau, 0.75f}}},
    {"Stepping Filter", "Sequences", "Studio North", "Late Sessions", "Electro", "Sequence", "Happy",
     {TOLV_ONDES(0, 1, 0, 0, 0, 0, 1, 0), {kVco2Niveau, 0.5f}, {kPasseBas24, 1}, {kPasseBas12, 0},
      {kCoupure, 0.35f}, {kResonance, 0.55f}, {kLfo1Vitesse, 0.6f}, {kLfo1VersFiltre, 1},
      {kLfo1ProfondeurA, 0.5f}, {kAmpRelache, 0.1f}, {kDelaiOn, 1}, {kDelaiMelange, 0.2f}}},
    {"Space Echo", "FX", "Tape Room", "Film Cues", "Dub", "Effects", "Dreamy",
     {TOLV_ONDES(0, 0, 1, 0, 1, 0, 0, 0), {kVco2Niveau, 0.4f}, {kPasseBas12, 1}, {kPasseBas24, 0},
      {kCoupure, 0.5f}, {kAmpDecroissance, 0.4f}, {kAmpMaintien, 0.3f}, {kAmpRelache, 0.2f}, {kDelaiOn, 1},
      {kDelaiMelange, 0.45f}, {kDelaiGaucheRetour, 0.5f}, {kDelaiDroitRetour, 0.5f}, {kReverbOn, 1},
      {kReverbNiveau, 0.25f}}},
    {"Jet Phaser", "FX", "Glasshouse", "Film Cues", "Cinematic", "Effects", "Strange",
     {TOLV_ONDES(0, 1, 0, 0, 0, 1, 0, 0), {kVco2Accord, 0.51f}, {kVco2Niveau, 0.8f}, {kPasseBas12, 1},
      {kPasseBas24, 0}, {kCoupure, 0.65f}, {kAmpAttaque, 0.2f}, {kAmpRelache, 0.3f}, {kPhaserOn, 1},
      {kPhaserVitesse, 0.4f}, {kPhaserQuantite, 0.8f}, {kPhaserMelange, 0.7f}, {kLayerNiveau, 0.43f}}},
    {"Noise Sweep", "FX", "Studio North", "Film Cues", "Cinematic", "Effects", "Strange",
     {TOLV_ONDES(0, 0, 0, 0, 0, 0, 0, 0), {kVco1Niveau, 0.0f}, {kVco2Niveau, 0.0f}, {kBruit, 1.0f},
      {kBruitBlanc, 1}, {kPasseBande12, 1}, {kPasseBas12, 0}, {kCoupure, 0.45f}, {kResonance, 0.8f},
      {kLfo1Vitesse, 0.3f}, {kLfo1VersFiltre, 1}, {kLfo1ProfondeurA, 0.6f}, {kAmpAttaque, 0.3f},
      {kAmpRelache, 0.4f}, {kReverbOn, 1}, {kReverbNiveau, 0.3f}}},
    {"Chorus Wash", "FX", "VORN-lab", "Open Air", "Ambient", "Effects", "Calm",
     {TOLV_ONDES(1, 1, 0, 0, 0, 1, 0, 0), {kVco2Accord, 0.497f}, {kVco2Niveau, 0.7f}, {kPasseBas12, 1},
      {kPasseBas24, 0}, {kCoupure, 0.55f}, {kAmpAttaque, 0.35f}, {kAmpRelache, 0.45f}, {kChorusOn, 1},
      {kChorusQuantite, 0.8f}, {kChorusMelange, 0.7f}, {kDelaiOn, 1}, {kDelaiMelange, 0.3f}, {kReverbOn, 1},
      {kReverbNiveau, 0.35f}, {kLayerNiveau, 0.48f}}},
    {"Drifting Tape", "FX", "Tape Room", "Late Sessions", "Lo-Fi", "Effects", "Sad",
     {TOLV_ONDES(1, 0, 0, 0, 0, 1, 0, 0), {kVco2Niveau, 0.5f}, {kDerive, 0.7f}, {kSpray, 0.4f},
      {kPasseBas12, 1}, {kPasseBas24, 0}, {kCoupure, 0.4f}, {kLfo1Vitesse, 0.2f}, {kLfo1VersOsc1, 1},
      {kLfo1VersOsc2, 1}, {kLfo1ProfondeurA, 0.1f}, {kAmpAttaque, 0.2f}, {kAmpRelache, 0.35f}, {kDelaiOn, 1},
      {kDelaiMelange, 0.3f}}},
};
// clang-format on

#undef TOLV_ONDES

// The table's size in bytes divided by that of one entry, so adding a program updates the count by
// itself: 34 entries give 34, with valid program numbers 0 to 33. This works because kBanque is
// still an array here; on a pointer to its first entry the division would give a wrong result.
constexpr int kNbrProgrammes = static_cast<int>(sizeof kBanque / sizeof kBanque[0]);

}  // namespace tolv::usine
