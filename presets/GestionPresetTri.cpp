// Sorting and grouping: the sorted list is ordered by the group field, then
// the sub-group field, then the name (byte order, strcmp), and cut into runs
// of equal keys: groups, and sub-groups inside them. The first item always
// opens a group, whatever its key, so items with an empty key form a group of
// their own and every item of the list has a place. The value lists of the
// column filter are rebuilt at the same time.

#include <algorithm>
#include <cstring>
#include <numeric>

#include "presets/GestionPreset.h"

namespace tolv {

namespace {
constexpr int kCodesListes[] = {kChampBanque,  kChampAuteur, kChampProjet,
                                kChampFeeling, kChampGenre,  kChampType};

bool MemeCle(const char* a, const char* b) { return strcmp(a, b) == 0; }
}  // namespace

const char* CGestionPreset::Cle(const InfoPreset& info, int code) const {
  const char* texte = code == kChampTous ? nullptr : ChampInfo(info, code);
  return texte ? texte : "/";
}

void CGestionPreset::TriListePresets() {
  if (tries_.empty()) {
    ViderListes();
    if (courant_ != nullptr) {
      courant_->usine = 0;
      courant_->numero = -1;
      courant_->favori = 0;
      for (int code :
           {kChampNom, kChampBanque, kChampAuteur, kChampProjet, kChampGenre, kChampType, kChampFeeling}) {
        CopieChamp(ChampInfo(*courant_, code), 64, "-");
      }
      CopieChamp(courant_->dateCreation, sizeof courant_->dateCreation, "-");
      CopieChamp(courant_->dateModification, sizeof courant_->dateModification, "-");
      CopieChamp(courant_->commentaire, sizeof courant_->commentaire, "-");
    }
    return;
  }
  // Sort an order of indices, then move each 904-byte record once.
  std::vector<int> ordre(tries_.size());
  std::iota(ordre.begin(), ordre.end(), 0);
  std::sort(ordre.begin(), ordre.end(), [this](int a, int b) {
    const InfoPreset& x = tries_[a];
    const InfoPreset& y = tries_[b];
    int c = strcmp(Cle(x, triGroupe_), Cle(y, triGroupe_));
    if (c == 0) c = strcmp(Cle(x, triSousGroupe_), Cle(y, triSousGroupe_));
    if (c == 0) c = strcmp(x.nom, y.nom);
    return c < 0;
  });
  std::vector<InfoPreset> trie;
  trie.reserve(tries_.size());
  for (int i : ordre) trie.push_back(tries_[i]);
  tries_.swap(trie);

  nbrGroupe_ = MiseAJourListeGroupe();
  MiseAJourListesChamps();
}

int CGestionPreset::MiseAJourListeGroupe() {
  arbre_.clear();
  placesTries_.assign(tries_.size(), PlacePreset{-1, -1, -1});
  const int n = static_cast<int>(tries_.size());
  if (n == 0) return -1;
  int groupe = -1;
  int debut = 0;
  auto ferme = [&](int fin) {
    Groupe2& g = arbre_[groupe];
    CopieChamp(g.nom, sizeof g.nom, Cle(tries_[debut], triGroupe_));
    g.sousGroupes = MiseAJourListeSousGroupe(debut, debut, fin);
    g.nbrSousGroupe = static_cast<int>(g.sousGroupes.size());
    g.nbrPreset = 0;
    for (const auto& [s, sousGroupe] : g.sousGroupes) {
      g.nbrPreset += sousGroupe.nbrPreset;
      for (const auto& [p, position] : sousGroupe.positions) placesTries_[position.indice] = {s, groupe, p};
    }
  };
  for (int i = 0; i < n; ++i) {
    if (i == 0 || !MemeCle(Cle(tries_[i], triGroupe_), Cle(tries_[i - 1], triGroupe_))) {
      if (groupe >= 0) ferme(i);
      ++groupe;
      debut = i;
    }
  }
  ferme(n);
  return groupe + 1;
}

std::map<int, Groupe1> CGestionPreset::MiseAJourListeSousGroupe(int base, int premier, int dernier) {
  std::map<int, Groupe1> sousGroupes;
  int numero = -1;
  int debut = premier;
  auto ferme = [&](int fin) {
    Groupe1& s = sousGroupes[numero];
    CopieChamp(s.nom, sizeof s.nom, Cle(tries_[debut], triSousGroupe_));
    s.nbrPreset = fin - debut;
    s.positions = MiseAJourListeSousGroupePreset(base + (debut - premier), debut, fin);
  };
  for (int i = premier; i < dernier; ++i) {
    if (i == premier || !MemeCle(Cle(tries_[i], triSousGroupe_), Cle(tries_[i - 1], triSousGroupe_))) {
      if (numero >= 0) ferme(i);
      ++numero;
      debut = i;
    }
  }
  if (numero >= 0) ferme(dernier);
  return sousGroupes;
}

std::map<int, PositionPreset> CGestionPreset::MiseAJourListeSousGroupePreset(int base, int premier,
                                                                             int dernier) {
  std::map<int, PositionPreset> positions;
  for (int i = premier; i < dernier; ++i) {
    PositionPreset& p = positions[i - premier];
    CopieChamp(p.nom, sizeof p.nom, tries_[i].nom);
    p.numero = tries_[i].numero;
    p.indice = base + (i - premier);
  }
  return positions;
}

void CGestionPreset::MiseAJourListesChamps() {
  for (int code : kCodesListes) {
    ListeChamp& liste = listes_[code];
    liste.valeurs.clear();
    liste.valeurs.reserve(tries_.size());
    for (const InfoPreset& info : tries_) {
      ChampElement e;
      CopieChamp(e.texte, sizeof e.texte, ChampInfo(info, code));
      liste.valeurs.push_back(e);
    }
    auto avant = [](const ChampElement& a, const ChampElement& b) { return strcmp(a.texte, b.texte) < 0; };
    auto egal = [](const ChampElement& a, const ChampElement& b) { return strcmp(a.texte, b.texte) == 0; };
    std::sort(liste.valeurs.begin(), liste.valeurs.end(), avant);
    liste.valeurs.erase(std::unique(liste.valeurs.begin(), liste.valeurs.end(), egal), liste.valeurs.end());
    liste.actives.assign(liste.valeurs.size(), 0);
  }
}

int CGestionPreset::RangValeur(int code, const char* texte) const {
  if (code < 0 || code > kChampType || code == kChampTous || texte == nullptr) return -1;
  const std::vector<ChampElement>& v = listes_[code].valeurs;
  auto it = std::lower_bound(v.begin(), v.end(), texte,
                             [](const ChampElement& e, const char* t) { return strcmp(e.texte, t) < 0; });
  if (it == v.end() || strcmp(it->texte, texte) != 0) return -1;
  return static_cast<int>(it - v.begin());
}

}  // namespace tolv
