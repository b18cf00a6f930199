#pragma once
// A readable listing of the whole parameter space: for every index its long
// name, short name, unit and the value texts at a few fixed points. The listing
// tool writes it and a test compares it with the stored copy, so any change of
// a name, unit or text shows up as a one-line difference.

#include <string>

namespace tolv {

class CSyntheVorn;

// The listing for the core's present state (one line per index 0..598).
std::string ListeParametres(CSyntheVorn& coeur);

// The core state the stored listing is made from: factory programs, instance 42.
void PrepareCoeurListe(CSyntheVorn& coeur);

}  // namespace tolv
