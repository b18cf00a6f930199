// Sorting and grouping: the sorted list is ordered by the group field, then
// the sub-group field, then the name (byte order, strcmp), and cut into runs
// of equal keys: groups, and sub-groups inside them. The first item always
// opens a group, whatever its key, so items with an empty key form a group of
// their own and every item of the list has a place. The value lists of the
// column filter are rebuilt at the same time.
//
// A library may hold 20,000 items, and all of this is rebuilt after each
// write: the sort compares small packed keys (the ranks of the records' key
// texts among their distinct values, and the names' first bytes) instead of
// the texts of 904-byte records, and moves each record once.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <string_view>
#include <unordered_map>

#include "presets/GestionPreset.h"

namespace tolv {

namespace {
constexpr int kCodesListes[] = {kChampBanque,  kChampAuteur, kChampProjet,
                                kChampFeeling, kChampGenre,  kChampType};

bool EnListe(int code) {
  return std::find(std::begin(kCodesListes), std::end(kCodesListes), code) != std::end(kCodesListes);
}

bool MemeCle(const char* a, const char* b) { return strcmp(a, b) == 0; }

const char* TexteCle(const InfoPreset& info, int code) {
  const char* texte = code == kChampTous ? nullptr : ChampInfo(info, code);
  return texte ? texte : "/";
}

// The texts of one sort key over the sorted list's records: each distinct
// text once, in strcmp order, and the rank of each record's text among them.
// A library of 20,000 items holds a few dozen banks or types: equal texts
// are found by hashing, and only the distinct ones are sorted by strcmp.
struct RangsTextes {
  std::vector<const char*> valeurs;  // point into the records
  std::vector<uint32_t> rangs;       // by record
};

RangsTextes Range(const std::vector<InfoPreset>& infos, int code) {
  RangsTextes r;  // its texts in meeting order first
  r.rangs.resize(infos.size());
  std::unordered_map<std::string_view, uint32_t> vus;  // text -> its number in meeting order
  for (size_t i = 0; i < infos.size(); ++i) {
    const char* texte = TexteCle(infos[i], code);
    const auto [it, nouveau] = vus.try_emplace(texte, static_cast<uint32_t>(r.valeurs.size()));
    if (nouveau) r.valeurs.push_back(texte);
    r.rangs[i] = it->second;
  }
  std::vector<uint32_t> ordre(r.valeurs.size());
  std::iota(ordre.begin(), ordre.end(), 0);
  std::sort(ordre.begin(), ordre.end(),
            [&](uint32_t a, uint32_t b) { return strcmp(r.valeurs[a], r.valeurs[b]) < 0; });
  std::vector<uint32_t> rangDe(ordre.size());
  std::vector<const char*> valeurs(ordre.size());
  for (size_t k = 0; k < ordre.size(); ++k) {
    rangDe[ordre[k]] = static_cast<uint32_t>(k);
    valeurs[k] = r.valeurs[ordre[k]];
  }
  r.valeurs.swap(valeurs);
  for (uint32_t& rang : r.rangs) rang = rangDe[rang];
  return r;
}

// What the sort compares of one record, packed so that a comparison rarely
// leaves this array for the 904-byte record: the ranks of its group and
// sub-group texts, then its name's first 16 bytes as two big-endian words
// (zero past its end), which order as strcmp orders those bytes; only names
// equal over all 16 compare the rest of their bytes.
struct CleTri {
  uint64_t groupes;  // group rank, then sub-group rank
  uint64_t nom[2];
  const char* suite;  // the name past its 16th byte; null when it ends before
  int indice;         // in the list before the sort
};

CleTri FaitCle(const InfoPreset& info, uint32_t groupe, uint32_t sousGroupe, int indice) {
  CleTri c{(static_cast<uint64_t>(groupe) << 32) | sousGroupe, {0, 0}, nullptr, indice};
  const size_t longueur = strnlen(info.nom, sizeof info.nom);
  for (size_t k = 0; k < 16; ++k) {
    const uint64_t octet = k < longueur ? static_cast<unsigned char>(info.nom[k]) : 0;
    c.nom[k / 8] = (c.nom[k / 8] << 8) | octet;
  }
  if (longueur >= 16) c.suite = info.nom + 16;
  return c;
}

// The group text, the sub-group text, then the name, each by strcmp.
bool Avant(const CleTri& a, const CleTri& b) {
  if (a.groupes != b.groupes) return a.groupes < b.groupes;
  if (a.nom[0] != b.nom[0]) return a.nom[0] < b.nom[0];
  if (a.nom[1] != b.nom[1]) return a.nom[1] < b.nom[1];
  return a.suite != nullptr && strcmp(a.suite, b.suite) < 0;
}
}  // namespace

const char* CGestionPreset::Cle(const InfoPreset& info, int code) const { return TexteCle(info, code); }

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
  const int n = static_cast<int>(tries_.size());
  // The six value lists, and the ranks of the two keys' texts (those of a
  // field the lists hold are theirs).
  RangsTextes champs[7];
  for (int code : kCodesListes) {
    champs[code] = Range(tries_, code);
    ListeChamp& liste = listes_[code];
    liste.valeurs.resize(champs[code].valeurs.size());
    for (size_t k = 0; k < liste.valeurs.size(); ++k)
      CopieChamp(liste.valeurs[k].texte, sizeof liste.valeurs[k].texte, champs[code].valeurs[k]);
    liste.actives.assign(liste.valeurs.size(), 0);
  }
  // Without grouping every record's key is the same text.
  auto rangs = [&](int code) {
    if (code == kChampTous) return std::vector<uint32_t>(tries_.size(), 0);
    return EnListe(code) ? champs[code].rangs : Range(tries_, code).rangs;
  };
  const std::vector<uint32_t> groupes = rangs(triGroupe_);
  const std::vector<uint32_t> sousGroupes = rangs(triSousGroupe_);
  std::vector<CleTri> cles;
  cles.reserve(tries_.size());
  for (int i = 0; i < n; ++i) cles.push_back(FaitCle(tries_[i], groupes[i], sousGroupes[i], i));
  // std::sort's result hangs on the answers of its comparisons only, and
  // the keys answer as strcmp over the texts would: items equal in all
  // three (std::sort keeps no order among them) come out as a sort
  // comparing the records' texts leaves them.
  std::sort(cles.begin(), cles.end(), Avant);

  // Each 904-byte record is moved once, in place, along the cycles of the
  // order (a second list of 20,000 records would be 18 MB to fault in).
  std::vector<int> depuis(tries_.size());  // entry i of the sorted list was entry depuis[i]
  for (int i = 0; i < n; ++i) depuis[i] = cles[i].indice;
  for (int i = 0; i < n; ++i) {
    if (depuis[i] == i) continue;
    const InfoPreset premier = tries_[i];
    int j = i;
    while (depuis[j] != i) {
      const int k = depuis[j];
      tries_[j] = tries_[k];
      depuis[j] = j;
      j = k;
    }
    tries_[j] = premier;
    depuis[j] = j;
  }

  nbrGroupe_ = MiseAJourListeGroupe();
}

int CGestionPreset::MiseAJourListeGroupe() {
  arbre_.clear();
  placesTries_.assign(tries_.size(), PlacePreset{-1, -1, -1});
  const int n = static_cast<int>(tries_.size());
  if (n == 0) return -1;
  // Groups and sub-groups come in key order: each node goes in at the end
  // of its map, without a search from the root.
  int groupe = 0;
  for (int debut = 0, fin = 0; debut < n; debut = fin, ++groupe) {
    const char* cle = Cle(tries_[debut], triGroupe_);
    for (fin = debut + 1; fin < n && MemeCle(Cle(tries_[fin], triGroupe_), cle); ++fin) {
    }
    Groupe2& g = arbre_.emplace_hint(arbre_.end(), groupe, Groupe2{})->second;
    CopieChamp(g.nom, sizeof g.nom, cle);
    g.sousGroupes = MiseAJourListeSousGroupe(debut, debut, fin);
    g.nbrSousGroupe = static_cast<int>(g.sousGroupes.size());
    g.nbrPreset = fin - debut;
    // The sub-groups cut the group's run of the list in their order.
    int indice = debut;
    for (const auto& [s, sousGroupe] : g.sousGroupes)
      for (int p = 0; p < sousGroupe.nbrPreset; ++p) placesTries_[indice++] = {s, groupe, p};
  }
  return groupe;
}

std::map<int, Groupe1> CGestionPreset::MiseAJourListeSousGroupe(int base, int premier, int dernier) {
  std::map<int, Groupe1> sousGroupes;
  int numero = 0;
  for (int debut = premier, fin = premier; debut < dernier; debut = fin, ++numero) {
    const char* cle = Cle(tries_[debut], triSousGroupe_);
    for (fin = debut + 1; fin < dernier && MemeCle(Cle(tries_[fin], triSousGroupe_), cle); ++fin) {
    }
    Groupe1& s = sousGroupes.emplace_hint(sousGroupes.end(), numero, Groupe1{})->second;
    CopieChamp(s.nom, sizeof s.nom, cle);
    s.nbrPreset = fin - debut;
    s.positions = MiseAJourListeSousGroupePreset(base + (debut - premier), debut, fin);
  }
  return sousGroupes;
}

std::vector<PositionPreset> CGestionPreset::MiseAJourListeSousGroupePreset(int base, int premier,
                                                                           int dernier) {
  std::vector<PositionPreset> positions(static_cast<size_t>(dernier - premier));
  for (int i = premier; i < dernier; ++i) {
    PositionPreset& p = positions[static_cast<size_t>(i - premier)];
    CopieChamp(p.nom, sizeof p.nom, tries_[i].nom);
    p.numero = tries_[i].numero;
    p.indice = base + (i - premier);
  }
  return positions;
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
