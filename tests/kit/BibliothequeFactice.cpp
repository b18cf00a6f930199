/*
 * An in-memory preset library for tests. Charge builds a named tree of groups, subgroups and
 * presets and sets the current place; the query methods then answer counts and names from that
 * tree. The commands write their call as text in journal, and those that change the place or the
 * factory switch update it first and then call suivi if one is set. Genre 1 addresses the
 * programmes and genre 24 the patterns, a flat list of subgroups under one implied group; niveau 8
 * means the group level, other values the subgroup level.
 */
#include "tests/kit/BibliothequeFactice.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace tolv {

// An unknown name leaves an empty library. The journal, useFactory and videMoinsUn are not reset
// here, so a test that loads twice on one object carries them over.
void CFonctionsBibliotheque::Charge(const std::string& nom) {
  programmes.clear();
  motifs.clear();
  // The branches below override these zeros where needed; "sansgroupe" keeps them as its current
  // place.
  groupe = sousGroupe = preset = usine = 0;
  motifSousGroupe = motifPreset = motifUsine = 0;
  if (nom == "petite") {
    programmes = {
        {"Factory", {{"Bass", {"Deep Sub", "Acid Line"}}, {"Pads", {"Warm Pad", "Glass", "Choir"}}}},
        {"User", {{"Leads", {"Solo"}}}},
        {"Empty", {}}};
    motifs = {{"Arp", {"Up Down", "Broken"}}, {"Drums", {"Four"}}};
    // The current place is Factory, Pads, Glass: group 0, subgroup 1, preset 1. For the patterns
    // it is Drums, Four.
    groupe = 0;
    sousGroupe = 1;
    preset = 1;
    usine = 1;
    motifSousGroupe = 1;
    motifPreset = 0;
  } else if (nom == "sansgroupe") {
    // A library that answers 0 groups (not -1) while a current place exists.
    videMoinsUn = false;
    motifs = {};
  } else if (nom == "grande") {
    // Each level passes 300 entries in one spot only: 302 groups, 301 subgroups in group 0, 305
    // presets in its first subgroup. The rest hold one each, which keeps the whole at 906 presets.
    for (int g = 0; g < 302; ++g) {
      stGroupeFactice gr{"G" + std::to_string(g), {}};
      if (g == 0)
        for (int s = 0; s < 301; ++s) {
          stSousGroupeFactice s1{"S" + std::to_string(s), {}};
          if (s == 0)
            for (int p = 0; p < 305; ++p) s1.presets.push_back("P" + std::to_string(p));
          else
            s1.presets.push_back("Q");
          gr.sousGroupes.push_back(s1);
        }
      else
        gr.sousGroupes.push_back({"T", {"R"}});
      programmes.push_back(gr);
    }
  }
  // With no programmes the current place becomes -1, in line with the -1 that the counts then
  // answer.
  if (programmes.empty() && videMoinsUn) groupe = sousGroupe = preset = -1;
}

void CFonctionsBibliotheque::note(const char* format, ...) {
  char t[512];
  va_list a;
  va_start(a, format);
  // Bounded by the buffer: a longer text is cut to 511 characters.
  std::vsnprintf(t, sizeof t, format, a);
  va_end(a);
  journal.push_back(t);
}

// The bounds check shared by the lookups: an index out of range or another genre gives null. The
// pointer leads into the vectors, so it holds only until the next Charge. Note the order, subgroup
// before group; g is ignored for patterns.
const stSousGroupeFactice* CFonctionsBibliotheque::sg(int genre, int s, int g) const {
  if (genre == 24) return s >= 0 && s < static_cast<int>(motifs.size()) ? &motifs[s] : nullptr;
  if (genre != 1 || g < 0 || g >= static_cast<int>(programmes.size())) return nullptr;
  const auto& v = programmes[g].sousGroupes;
  return s >= 0 && s < static_cast<int>(v.size()) ? &v[s] : nullptr;
}

int CFonctionsBibliotheque::RetourneGroupeCourant(int genre, int niveau) {
  if (genre == 24) return niveau == 8 ? 0 : motifSousGroupe;
  if (genre != 1) return 0;
  return niveau == 8 ? groupe : sousGroupe;
}

// Counts groups at niveau 8, and the subgroups of g at other levels. With "petite", niveau 8 gives
// 3, and another level gives 2 for group 0 and 0 for group 2, which is empty.
int CFonctionsBibliotheque::RetourneNombreGroupe(int genre, int niveau, int g) {
  if (genre == 24) {
    if (motifs.empty()) return videMoinsUn ? -1 : 0;
    return niveau == 8 ? 1 : static_cast<int>(motifs.size());
  }
  if (genre != 1) return 0;
  if (programmes.empty()) return videMoinsUn ? -1 : 0;
  if (niveau == 8) return static_cast<int>(programmes.size());
  // A negative g means the current group. ChangeGroupePreset stores that unchecked, so the range
  // is still tested below.
  if (g < 0) g = groupe;
  return g >= 0 && g < static_cast<int>(programmes.size())
             ? static_cast<int>(programmes[g].sousGroupes.size())
             : 0;
}

// Unlike RetourneNombreGroupe, this counts subgroups at niveau 8, and a negative g gives 0 instead
// of standing for the current group.
int CFonctionsBibliotheque::RetourneNombreSousGroupe(int genre, int niveau, int g) {
  if (genre != 1) return 0;
  if (programmes.empty()) return videMoinsUn ? -1 : 0;
  if (niveau != 8) return 0;
  return g >= 0 && g < static_cast<int>(programmes.size())
             ? static_cast<int>(programmes[g].sousGroupes.size())
             : 0;
}

int CFonctionsBibliotheque::RetourneNombrePreset(int genre, int, int s, int g) {
  const stSousGroupeFactice* x = sg(genre, s, g);
  return x ? static_cast<int>(x->presets.size()) : 0;
}

void CFonctionsBibliotheque::RetourneNomGroupe(int genre, char* nomSg, char* nomG, int s, int g) {
  // Only the texts of an existing place are written.
  if (genre == 24) {
    if (const stSousGroupeFactice* x = sg(24, s, 0)) {
      // The callers' buffers must hold 64 bytes; longer names are cut to 63 characters.
      std::snprintf(nomSg, 64, "%s", x->nom.c_str());
      std::snprintf(nomG, 64, "%s", "Patterns");
    }
    return;
  }
  if (genre != 1 || g < 0 || g >= static_cast<int>(programmes.size())) return;
  // Written before the subgroup is looked up, so a valid group with a wrong subgroup yields the
  // group name and leaves nomSg as it was.
  std::snprintf(nomG, 64, "%s", programmes[g].nom.c_str());
  if (const stSousGroupeFactice* x = sg(1, s, g)) std::snprintf(nomSg, 64, "%s", x->nom.c_str());
}

void CFonctionsBibliotheque::RetourneNomPreset(int genre, char* nomSg, char* nomG, char* nomP, int s, int g,
                                               int p) {
  // A place that exists in part gets part of the texts; nomP stays untouched when p is out of
  // range.
  RetourneNomGroupe(genre, nomSg, nomG, s, g);
  const stSousGroupeFactice* x = sg(genre, s, genre == 24 ? 0 : g);
  if (x && p >= 0 && p < static_cast<int>(x->presets.size()))
    std::snprintf(nomP, 64, "%s", x->presets[p].c_str());
}

void CFonctionsBibliotheque::ChangementUsine(int genre, int option) {
  note("ChangementUsine(%d,%d)", genre, option);
  // Toggles whatever the option, and does so before suivi, which therefore sees the new state.
  useFactory = !useFactory;
  if (suivi) suivi(genre, 1);
}

// Records the call without touching the tree, so later counts still include the preset.
// EffaceBanque does the same.
void CFonctionsBibliotheque::EffacePreset(int genre, int s, int g, int p) {
  note("EffacePreset(%d,%d,%d,%d)", genre, s, g, p);
}
int CFonctionsBibliotheque::RetourneNombreEffacables(int niveau, int index) {
  // At niveau 8 index is a group and all its presets count; otherwise it is a subgroup of the
  // current group. With "petite", group 0 gives 2 + 3 = 5, and subgroup 1 gives 3.
  const int g = niveau == 8 ? index : groupe;
  if (g < 0 || g >= static_cast<int>(programmes.size())) return 0;
  int n = 0;
  for (size_t s = 0; s < programmes[g].sousGroupes.size(); ++s)
    if (niveau == 8 || static_cast<int>(s) == index)
      n += static_cast<int>(programmes[g].sousGroupes[s].presets.size());
  return n;
}

void CFonctionsBibliotheque::EffaceBanque(int niveau, int index) {
  note("EffaceBanque(%d,%d)", niveau, index);
}
int CFonctionsBibliotheque::ChangePreset(int p) {
  note("ChangePreset(%d)", p);
  // Stored without a range check, and before suivi so that the callback reads the new place.
  preset = p;
  if (suivi) suivi(1, 0);
  return 0;
}
int CFonctionsBibliotheque::ChangeGroupePreset(int s, int g, int p) {
  note("ChangeGroupePreset(%d,%d,%d)", s, g, p);
  groupe = g;
  sousGroupe = s;
  preset = p;
  // Passes 1 where ChangePreset passes 0, so the callback can tell a change of whole place from a
  // change of preset alone.
  if (suivi) suivi(1, 1);
  return 0;
}
void CFonctionsBibliotheque::ImportBanque(char* c) { note("ImportBanque(%s)", c); }
void CFonctionsBibliotheque::ExportBanque(char* c, char* n) { note("ExportBanque(%s,%s)", c, n); }
void CFonctionsBibliotheque::ExportPreset(char* c, char* n) { note("ExportPreset(%s,%s)", c, n); }
int CFonctionsBibliotheque::CopyPatchPreset(int s, int g, int p, int partie) {
  note("CopyPatchPreset(%d,%d,%d,%d)", s, g, p, partie);
  return 0;
}
int CFonctionsBibliotheque::ChangeGroupePresetSequencer(int s, int g, int p) {
  note("ChangeGroupePresetSequencer(%d,%d,%d)", s, g, p);
  // Moves the pattern place alone; the programme's group, subgroup and preset stay.
  motifSousGroupe = s;
  motifPreset = p;
  if (suivi) suivi(24, 0);
  return 0;
}
int CFonctionsBibliotheque::ImportSequencer(char* c) {
  note("ImportSequencer(%s)", c);
  // The path is not opened: a test chooses the outcome by setting resultatImport beforehand.
  return resultatImport;
}
void CFonctionsBibliotheque::ImportMidiCC(char* c) { note("ImportMidiCC(%s)", c); }
void CFonctionsBibliotheque::ExportMidiCC(char* c) { note("ExportMidiCC(%s)", c); }
void CFonctionsBibliotheque::setMIDI_Index(int position) { note("setMIDI_Index(%d)", position); }
void CFonctionsBibliotheque::SetProgramEnCours(int v) { note("SetProgramEnCours(%d)", v); }
void CFonctionsBibliotheque::MiseAJourTableValeurDefaut(int d) { note("MiseAJourTableValeurDefaut(%d)", d); }

}  // namespace tolv
