// Random picks for the program library's "random" and "similar" commands.
// A draw is u = (r mod 32768) / 32768 for a fresh value r of the draw source
// (the C library's rand unless a test sets another). Both picks are uniform:
// the random pick over every item of the index, the similar pick over the
// items of one sub-group of group 0 (the sub-group named after the current
// type, or another one chosen evenly when the pick leaves it). Neither changes
// the library.

#include <cstring>
#include <iterator>

#include "presets/GestionPreset.h"

namespace tolv {

namespace {
// Index k (0 <= k < n) for a draw u in [0, 1).
int Rang(int n, float u) {
  int k = static_cast<int>(static_cast<float>(n) * u);
  return k < 0 ? 0 : (k >= n ? n - 1 : k);
}
}  // namespace

float CGestionPreset::Tirage() {
  const int r = tirage_();
  return static_cast<float>(((r % 32768) + 32768) % 32768) / 32768.0f;
}

int CGestionPreset::LoadPatchRandom() {
  Tirage();  // two draws, the second one used
  const float u = Tirage();
  if (index_.empty()) return -1;
  auto it = index_.begin();
  std::advance(it, Rang(static_cast<int>(index_.size()), u));
  return it->first;
}

int CGestionPreset::LoadPatchSmart() {
  auto groupe = arbre_.find(0);
  if (groupe == arbre_.end() || groupe->second.nbrSousGroupe == 0) return -1;
  const std::map<int, Groupe1>& sousGroupes = groupe->second.sousGroupes;
  const int n = static_cast<int>(sousGroupes.size());

  // The preferred sub-group is the one named after the current type.
  int c = 0;
  if (courant_ != nullptr) {
    for (const auto& [s, sg] : sousGroupes) {
      if (strcmp(sg.nom, courant_->type) == 0) {
        c = s;
        break;
      }
    }
  }
  const float u1 = Tirage();
  const float u2 = Tirage();
  const double u2d = u2;
  const int d = sousGroupes.at(c).nbrPreset;
  bool quitte;
  if (d >= 21) {
    quitte = u2d > 0.85;
  } else if (d >= 16) {
    quitte = u2d > 0.6;
  } else if (d >= 11) {
    quitte = u2 > 0.5f;
  } else {
    quitte = u2d <= 0.9;
  }
  if (quitte) {
    const float u3 = Tirage();
    // One of the other sub-groups, each as likely.
    if (n >= 2) {
      const int g = Rang(n - 1, u3);
      c = g >= c ? g + 1 : g;
    }
  }
  const Groupe1& choisi = sousGroupes.at(c);
  const int p = Rang(choisi.nbrPreset, u1);
  return p >= 0 && p < static_cast<int>(choisi.positions.size())
             ? choisi.positions[static_cast<size_t>(p)].numero
             : -1;
}

}  // namespace tolv
