#pragma once
// The messages between the audio processor and the edit controller, which
// share no memory. A message is an IMessage whose attribute list holds one
// attribute under the message's own id: an integer, a raw record (32-bit floats
// or ints in host order) or a text with its NUL. Text payloads are fields in
// "C" conventions ("%d", "%e"), each closed by '#' unless the format says the
// last one is not.
//
// Everything a receiver takes in is checked here: a record must have its exact
// size, a text must be one NUL-terminated text of at most kTailleTexteMax bytes
// whose fields parse whole and hold the counts and ranges of their format. A
// message that fails is dropped by its receiver, which changes nothing. Some
// hosts hand a message to both components and keep untyped attribute lists
// (an integer read from a binary block answers garbage, a block read from an
// integer answers 0 bytes): the checks hold against those too.
//
// Main thread only (sending allocates host objects).

#include <cstddef>
#include <cstdint>

#include "core/state/ZoneChunk.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "public.sdk/source/vst/vstcomponentbase.h"

namespace tolv::vst {

// ---- Processor to controller ----
constexpr const char* kGuiClavierChanged = "GuiClavierChanged";    // record: 128 ints, key n sounds (0/1)
constexpr const char* kIsSeqTrackRecorded = "IsSeqTrackRecorded";  // text: 4 x "%d#" (0/1)
constexpr const char* kIsVoiceTrig = "IsVoiceTrig";        // text: step changed, step, 16 gates, each "%d#"
constexpr const char* kSeqRunning = "SeqRunning";          // text "%d" (0/1)
constexpr const char* kMajSeqNbrClock = "MajSeqNbrClock";  // text "%d": step count 2..128
constexpr const char* kMiseAjourGUISequenceurPitch = "MiseAjourGUISequenceurPitch";  // record: 512 floats
constexpr const char* kMiseAjourGUISequenceurVelo = "MiseAjourGUISequenceurVelo";
constexpr const char* kMiseAjourGUISequenceurTrig = "MiseAjourGUISequenceurTrig";
constexpr const char* kMiseAJourMurmel = "MiseAJourMurmel";  // text "%e#%e"
constexpr const char* kMajRoutage = "MajRoutage";            // text: 5 x "%d#"
constexpr const char* kMajMenuRoutage = "MajMenuRoutage";    // text: 25 x "%d#"
constexpr const char* kMajClavier = "MajClavier";            // text "%d#%d": note, on (0/1)
constexpr const char* kInvalidClavier = "InvalidClavier";    // text "InvalidClavier"
constexpr const char* kEchecEcriture = "EchecEcriture";  // text "%d": a write that failed (EchecsEcriture.h)
constexpr const char* kCarteMidiLue = "CarteMidiLue";    // text "CarteMidiLue": the map file changed on disk
// record: 3 uint64, the digests of the program, pattern and layer libraries
// once another instance's change notice made the processor read the folders again
constexpr const char* kBibliothequesLues = "BibliothequesLues";

// ---- Controller to processor ----
constexpr const char* kIdleIntMessage = "IdleIntMessage";    // integer 0 or 1
constexpr const char* kUpdateParameter = "UpdateParameter";  // text "%d#%e": index 128..593, value
constexpr const char* kChunkPreset = "ChunkPreset";          // record: one program
constexpr const char* kChunkLayer = "ChunkLayer";            // record: one layer
constexpr const char* kChunkPresetSequenceur = "ChunkPresetSequenceur";  // record: one program
constexpr const char* kChunkInfoPreset = "ChunkInfoPreset";  // record: the current program's tag records
constexpr const char* kMiseAJourAlgoSequenceurPitch = "MiseAJourAlgoSequenceurPitch";  // record: 512 floats
constexpr const char* kMiseAJourAlgoSequenceurVelo = "MiseAJourAlgoSequenceurVelo";
constexpr const char* kMiseAJourAlgoSequenceurTrig = "MiseAJourAlgoSequenceurTrig";
constexpr const char* kMajCurrentVoiceSelect = "MajCurrentVoiceSelect";  // text: layer, 8 flags, each "%d#"
constexpr const char* kTraitEvenement = "TraitEvenement";                // text "%d#%d#%d#%d#%d"
constexpr const char* kReprogrammation = "Reprogrammation";              // integer 3
// text "%d#%.9e": index 0..127 and the normalised value the host set on the
// controller (setParamNormalized), written so that it reads back as the same float
constexpr const char* kValeurHote = "ValeurHote";

// The SDK's own text message (attribute "Text"), sent by the processor's setActive.
constexpr const char* kTextMessage = "TextMessage";

// The editor's keyboard, whose keys "MajClavier" and "GuiClavierChanged" light.
constexpr int kTagClavier = 483;

// ---- Payload sizes ----
constexpr uint32_t kTailleClavier = 128 * 4;
constexpr uint32_t kTailleProgramme = sizeof(ParamProgramme_2_0);
constexpr uint32_t kTailleLayer = sizeof(Layer_1_0);
constexpr uint32_t kTailleInfos = kNbrInfosProgramme * sizeof(InfoPreset);
constexpr uint32_t kTaillePistes = kNbrPasSequenceur * kNbrPistesSequenceur * 4;
constexpr uint32_t kTailleEmpreintes = 3 * 8;
constexpr uint32_t kTailleTexteMax = 512;  // the longest text (25 fields) is well under this
constexpr int kIndexMinUpdate = 128, kIndexMaxUpdate = 593;

// ---- Sending: false when no message could be made or the peer refused it ----
bool EnvoieEntier(const Steinberg::Vst::ComponentBase& c, const char* id, int64_t valeur);
bool EnvoieBloc(const Steinberg::Vst::ComponentBase& c, const char* id, const void* donnees, uint32_t taille);
bool EnvoieTexte(const Steinberg::Vst::ComponentBase& c, const char* id, const char* texte);
// Integers as "%d" fields, each closed by '#' except the last when `dieseFinal` is false.
bool EnvoieEntiers(const Steinberg::Vst::ComponentBase& c, const char* id, const int* valeurs, int n,
                   bool dieseFinal);

// ---- Receiving ----
// The id when it is a known text of at most 64 bytes, else null.
const char* IdMessage(Steinberg::Vst::IMessage* message);
bool LitEntier(Steinberg::Vst::IMessage* message, const char* id, int64_t& valeur);
// The record under `id` when it has exactly `taille` bytes, else null.
const void* LitBloc(Steinberg::Vst::IMessage* message, const char* id, uint32_t taille);
// The text under `id` when the block is one NUL-terminated text (no inner NUL,
// at most kTailleTexteMax bytes), else null.
const char* LitTexte(Steinberg::Vst::IMessage* message, const char* id);

// ---- Text fields ----
// Reads exactly n "%d" fields, each closed by '#' (the last one too when
// `dieseFinal`), the text ending right after them. A field is an optional '-'
// and decimal digits that fit an int, nothing else.
bool LitEntiers(const char* texte, int* valeurs, int n, bool dieseFinal);
// "%d#%e": a whole-number field and a finite float field, nothing after.
bool LitIndexValeur(const char* texte, int& index, float& valeur);
// "%e#%e": two finite floats, nothing after.
bool LitDeuxReels(const char* texte, float& a, float& b);
// Writes n "%d" fields; the length written.
int EcritEntiers(char* texte, size_t taille, const int* valeurs, int n, bool dieseFinal);

// ---- Checked message contents ----
// "UpdateParameter": index 128..593 and a finite value; the value of an index
// whose store turns it into a whole number is clamped into that index's range.
bool LitUpdateParameter(const char* texte, int& index, float& valeur);
struct stEvenementEditeur {
  int note, velocite, canal, pedale, drapeaux;
};
// "TraitEvenement": note -1..127, velocity 0..127, channel -1..15, pedal -1..1.
// The on-screen keyboard plays on channel -1, heard by both keyboards whatever
// channel they listen to.
bool LitTraitEvenement(const char* texte, stEvenementEditeur& e);
// "MajCurrentVoiceSelect": edited layer 0..7, then eight selection flags 0/1.
bool LitSelectionLayers(const char* texte, int& layer, int selection[kNbrLayers]);
// "MajSeqNbrClock": a step count 2..128.
bool LitNbrPas(const char* texte, int& pas);

// "ValeurHote": index 0..127 and a finite value, brought into 0..1.
bool LitValeurHote(const char* texte, int& index, float& valeur);

// The clamp of "UpdateParameter" values (exposed for the tests).
float BorneValeurEditeur(int index, float valeur);

// What the processor does with an editor edit. Commands that write files or
// pick at random run in the controller's core alone (the processor gets their
// result as a program or layer); the options they save are stored all the same.
enum class eEditionProcesseur {
  kEdition,      // stored and run as an editor edit
  kValeurSeule,  // stored and programmed, its command left to the controller (the options, 224..235)
  kIgnoree       // the controller's alone: random picks 391, 392; saves 396, 401, 404, 405
};
eEditionProcesseur EditionProcesseur(int index);

}  // namespace tolv::vst
