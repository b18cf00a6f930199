/*
 * Answers the browser's library calls from a plain vector and journals requests such as loading,
 * renaming or tagging before acting on them. Filtering takes two steps:
 * RetourneNbrListePresetSelect rebuilds liste from the selection arrays, then the calls that take
 * a list index read through it. The count must therefore come first, and again after presets
 * change. Field values are known by their rank among the sorted distinct values of their field,
 * which is worked out afresh on each call.
 */
#pragma once
// A preset library held in memory behind the plug-in stand-in, for the
// browser's tests: presets with their tags, the filtered list the browser
// asks for, the current preset, the browser flags, and a journal of the
// library operations with their arguments.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "presets/InfoPreset.h"
#include "tests/kit/FonctionsVSTFactices.h"

namespace tolv {

// Field codes 0 bank, 1 author, 2 project, 4 feeling, 5 style, 6 type.
struct PresetMemoire {
  int numero;
  std::string nom;
  // Indexed by field code; Ajoute leaves entry 3 empty.
  std::string tags[7];
  int favori = 0;
};

class BibliothequeMemoire : public CFonctionsVSTFactices {
 public:
  std::vector<PresetMemoire> presets;  // in number order
  // These are positions, not numbers, so inserting or erasing a preset leaves them out of step
  // until the next count.
  std::vector<int> liste;              // positions in `presets` of the filtered list
  int courant = -1;                    // the current preset's number
  int appelsListe = 0;
  // The single buffer behind RetourneNomPresetListSelect: each call overwrites the previous
  // answer.
  InfoPreset info{};
  // Tag and favourite changes refused (another instance keeps the folder's
  // lock): asked for, journaled, nothing changed.
  bool refuseEcritures = false;

  void Ajoute(int numero, const std::string& nom, const std::string& banque, const std::string& type,
              const std::string& auteur = "Me") {
    PresetMemoire p{numero, nom, {}, 0};
    p.tags[0] = banque;
    p.tags[1] = auteur;
    p.tags[2] = "Proj";
    p.tags[4] = "Calm";
    p.tags[5] = "Pop";
    p.tags[6] = type;
    presets.push_back(p);
    // DuplicatePreset relies on this order to find the highest number at the back.
    std::sort(presets.begin(), presets.end(),
              [](const PresetMemoire& a, const PresetMemoire& b) { return a.numero < b.numero; });
  }
  // The set sorts and removes duplicates. A new value shifts the rank of those after it, so
  // selection arrays built earlier may then point at other values.
  std::vector<std::string> Valeurs(int champ) const {
    std::set<std::string> s;
    for (const PresetMemoire& p : presets) s.insert(p.tags[champ]);
    return {s.begin(), s.end()};
  }
  int IndexValeur(int champ, const std::string& v) const {
    const std::vector<std::string> t = Valeurs(champ);
    const auto i = std::find(t.begin(), t.end(), v);
    return i == t.end() ? -1 : static_cast<int>(i - t.begin());
  }
  // The pointer goes into the vector, so it must not be kept across an addition or removal.
  PresetMemoire* Numero(int n) {
    for (PresetMemoire& p : presets)
      if (p.numero == n) return &p;
    return nullptr;
  }

  int flags[3] = {1, 0, 0};    // 11 factory shown, 12 only favourites, 13 rejected hidden
  std::vector<int> actifs[7];  // by field code: what getListChampEnable answers (none when empty)

  int RetourneUseFactory(int, int code) override { return code >= 11 && code <= 13 ? flags[code - 11] : 0; }
  void ChangementUsine(int, int code) override {
    journal.push_back("ChangementUsine(" + std::to_string(code) + ")");
    // Toggles the flag: code 12 flips flags[1] between 0 and 1.
    if (code >= 11 && code <= 13) flags[code - 11] ^= 1;
  }
  void LecturePresetMaj(int, int numero) override {
    journal.push_back("LecturePresetMaj(" + std::to_string(numero) + ")");
    courant = numero;
  }
  // The caller gets the test's own array, not a copy.
  int* getListChampEnable(int, int champ, int*, int*, int*, int*, int*, int*) override {
    return champ >= 0 && champ < 7 && !actifs[champ].empty() ? actifs[champ].data() : nullptr;
  }
  void EffaceChamp(int, int champ, int*, int*, int*, int*, int*, int*, char* texte, int numero) override {
    journal.push_back("EffaceChamp(" + std::to_string(champ) + "," + texte + "," + std::to_string(numero) +
                      ")");
    // Only code 9 deletes, and only numbers from 1000 up; other requests are just journaled.
    if (champ == 9)
      presets.erase(
          std::remove_if(presets.begin(), presets.end(),
                         [&](const PresetMemoire& p) { return p.numero == numero && numero >= 1000; }),
          presets.end());
  }
  void RenameChamp(int, int champ, int*, int*, int*, int*, int*, int*, char* ancien, char* nouveau,
                   int numero) override {
    journal.push_back("RenameChamp(" + std::to_string(champ) + "," + ancien + "," + nouveau + "," +
                      std::to_string(numero) + ")");
    // The old name must match as well as the number, otherwise the preset keeps its name.
    if (PresetMemoire* p = Numero(numero); p != nullptr && champ == 9 && p->nom == ancien) p->nom = nouveau;
  }
  void ExportSelectedItem(int, char* chemin, char* nom, int champ, int*, int*, int*, int*, int*, int*,
                          int* numeros, int nombre) override {
    std::string t =
        "ExportSelectedItem(" + std::string(chemin) + "," + nom + "," + std::to_string(champ) + ",";
    for (int i = 0; i < nombre; ++i) t += (i ? " " : "") + std::to_string(numeros[i]);
    journal.push_back(t + ")");
  }
  int RetourneNbrListeChamp(int, int champ) override { return static_cast<int>(Valeurs(champ).size()); }
  void RetourneNomListeChamp(int, int champ, char* texte, int i) override {
    // The caller's buffer must hold 128 characters; an index outside the list throws through at().
    std::snprintf(texte, 128, "%s", Valeurs(champ).at(static_cast<size_t>(i)).c_str());
  }
  int RetourneNbrListePresetSelect(int, int* banque, int* auteur, int* type, int* style, int* feeling,
                                   int* projet) override {
    ++appelsListe;
    const std::pair<int, int*> filtres[] = {{0, banque}, {1, auteur},  {6, type},
                                            {5, style},  {4, feeling}, {2, projet}};
    liste.clear();
    for (size_t i = 0; i < presets.size(); ++i) {
      bool passe = true;
      // A preset must pass all six filters. In each array, entry 0 selects everything and entry v
      // + 1 selects the value of rank v. With banks Basses, Leads and Pads, the array {0, 0, 1, 0}
      // keeps only Leads, whose rank is 1. The rank cannot be -1 here, since the tag comes from a
      // listed preset.
      for (auto [champ, s] : filtres)
        passe = passe && (s[0] != 0 || s[IndexValeur(champ, presets[i].tags[champ]) + 1] != 0);
      if (passe) liste.push_back(static_cast<int>(i));
    }
    return static_cast<int>(liste.size());
  }
  InfoPreset* RetourneNomPresetListSelect(int, int i) override {
    std::memset(&info, 0, sizeof info);
    const PresetMemoire& p = presets[static_cast<size_t>(liste.at(static_cast<size_t>(i)))];
    std::snprintf(info.nom, sizeof info.nom, "%s", p.nom.c_str());
    info.numero = p.numero;
    info.favori = p.favori;
    return &info;
  }
  int RetourneNumPresetListSelect(int, int i) override {
    return presets[static_cast<size_t>(liste.at(static_cast<size_t>(i)))].numero;
  }
  // Code 9 asks for a place in the filtered list, 10 for the favourite mark, and 0 to 6 for the
  // rank of the preset's tag. A negative number means the current preset, and -1 comes back when
  // nothing matches.
  int RetourneIndexChampCourant(int, int code, int numero) override {
    if (code == 9) {
      // The place in the filtered list of that number, or of the current preset.
      const int cherche = numero < 0 ? courant : numero;
      for (size_t k = 0; k < liste.size(); ++k)
        if (presets[static_cast<size_t>(liste[k])].numero == cherche) return static_cast<int>(k);
      return -1;
    }
    const PresetMemoire* p = Numero(numero < 0 ? courant : numero);
    if (p == nullptr) return -1;
    return code == 10 ? p->favori : IndexValeur(code, p->tags[code]);
  }
  void ChangeNomChamp(int, char* banque, char* auteur, char* type, char* style, char* feeling, char* projet,
                      char* nom, int favori, int numero) override {
    journal.push_back("ChangeNomChamp(" + std::to_string(numero) + ")");
    PresetMemoire* p = Numero(numero);
    if (p == nullptr || refuseEcritures) return;
    // A null bank marks a favourite-only change. Otherwise favori is ignored, and a null or empty
    // text leaves its field as it was.
    if (banque == nullptr) {
      p->favori = favori;
      return;
    }
    const std::pair<int, char*> textes[] = {{0, banque}, {1, auteur},  {6, type},
                                            {5, style},  {4, feeling}, {2, projet}};
    for (auto [champ, t] : textes)
      if (t != nullptr && t[0] != 0) p->tags[champ] = t;
    if (nom != nullptr && nom[0] != 0) p->nom = nom;
  }
  int DuplicatePreset(int, int numero) override {
    // Copied by value because push_back may move the vector's storage. The number must exist, as
    // the pointer is used unchecked.
    PresetMemoire copie = *Numero(numero);
    // Copies always land in the user range and after the last preset, which keeps the order: a
    // last number of 7 gives 1000, and 1004 gives 1005.
    copie.numero = std::max(1000, presets.back().numero + 1);
    presets.push_back(copie);
    return copie.numero;
  }
};

}  // namespace tolv
