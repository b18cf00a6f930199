#pragma once
// What the module declares to the host for each of its 244 parameters: title,
// short title, units, default, and value texts both ways, all in the
// normalised form in which the host reads a value.
//
// The core's parameter model names most parameters and shows their values.
// The read-only indices that it leaves unnamed (keyboard, voice-assignment,
// sequencer-display and option values) and the few values that it shows as an
// empty text take their host description from a table of this module
// (TableParametresHote.cpp), built from what the model stores under each
// index. The core's own names, units and defaults are not changed.
//
// The host reads every value in [0, 1]: the model's value where the model
// stores a normalised value; a whole number (play mode, key, voice, count) as
// its place between the smallest and the largest value it takes.
//
// Threads: main thread (the controller), like the core texts it reads.

#include <cstddef>

namespace tolv {
class CSyntheVorn;
}

namespace tolv::vst {

enum class eGenreHote : unsigned char {
  Modele,        // the model's own value texts
  Valeur,        // a normalised value shown as a number
  Pourcent,      // a normalised value in per cent
  Interrupteur,  // "Off" below 0.5, "On" from 0.5
  Entier,        // a whole number, shown as such
  Note,          // a key number, shown by its note name
  Partage,       // the split point: a step n of 49 that starts the UPPER keyboard at key 36 + n
  Noms,          // a whole number shown by its name
  Source,        // a modulation source menu entry
  Destination,   // a modulation destination menu entry
};

struct stParametreHote {
  int index;
  const char* titre;   // null: the model's long name
  const char* court;   // null: the model's short name
  const char* unites;  // null: the model's unit
  eGenreHote genre;
  int minimum, maximum;     // the whole numbers the model stores (both 0: a normalised value)
  const char* const* noms;  // Noms: one name per whole number from minimum to maximum
};

// The module's row for an index; null when the model describes it alone.
const stParametreHote* DescriptionHote(int index);

void TitreHote(CSyntheVorn& coeur, int index, char* texte, size_t taille);
void TitreCourtHote(CSyntheVorn& coeur, int index, char* texte, size_t taille);
void UnitesHote(CSyntheVorn& coeur, int index, char* texte, size_t taille);

// A value of the model to the host's [0, 1], and back.
double NormaliseHote(int index, float valeur);
float ValeurModeleHote(int index, double normalise);

// The host value of an edit the editor makes: the value the model keeps of
// it. The split point is kept as its step (n / 49, computed as the model
// computes it), so a drag tells the host the step the processor plays; any
// other value goes to the host as the editor sends it (a switch's position
// value among them).
double ValeurEditionHote(int index, float valeur);

// The text of a host value; never empty.
void TexteHote(CSyntheVorn& coeur, int index, double normalise, char* texte, size_t taille);
// A typed text back to a host value: false when the text says nothing this
// parameter can take.
bool LitTexteHote(CSyntheVorn& coeur, int index, const char* texte, double* normalise);

}  // namespace tolv::vst
