/*
 * Keeps arrays per tag in a map that tests can fill or read directly, and logs writes in the
 * shared journal.
 */
#include "tests/kit/InterfaceMatriceFactice.h"

#include <cstdio>

namespace tolv {

void CInterfaceMatriceFactice::GetMatriceFloat(int index, float* valeurs, int nombre) {
  ++lectures;
  auto it = matrices.find(index);
  if (it == matrices.end()) return;
  // Slots beyond the stored length keep the caller's contents: with 3 stored and 8 asked, slots 3
  // to 7 are untouched.
  for (int i = 0; i < nombre && i < static_cast<int>(it->second.size()); ++i) valeurs[i] = it->second[i];
}

void CInterfaceMatriceFactice::SetMatriceFloat(int index, float* valeurs, int nombre) {
  // Replaces the old array entirely; a negative count stores an empty one.
  matrices[index].assign(valeurs, valeurs + (nombre > 0 ? nombre : 0));
  char t[64];
  std::snprintf(t, sizeof t, "SetMatriceFloat(%d,%d)", index, nombre);
  factices_->journal.push_back(t);
}

void CInterfaceMatriceFactice::SetMatriceElement(int index, float valeur, int element, int ligne,
                                                 int colonne) {
  std::vector<float>& m = matrices[index];
  if (element >= 0) {
    // Grows with zeros, so writing element 5 first gives six entries.
    if (static_cast<int>(m.size()) <= element) m.resize(element + 1);
    m[element] = valeur;
  }
  char t[96];
  std::snprintf(t, sizeof t, "SetMatriceElement(%d,%.3f,%d,%d,%d)", index, valeur, element, ligne, colonne);
  factices_->journal.push_back(t);
}

}  // namespace tolv
