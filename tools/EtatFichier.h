#pragma once
// The instrument's processor state in a file, as tolv_hote's params and
// program read it: the state as the processor's getState wrote it, or the
// "Comp" chunk of a VST 3 preset file holding it (as DAWs keep a plug-in's
// state in their projects). One reader and one judgement for both commands:
//
// - the file is read up to kOctetsFichierEtatMax bytes (a state, its VST 2
//   header and a preset file's other chunks fit many times over), so that a
//   device or a huge file is refused without being read to its end;
// - the bytes are a state by what the state itself lets a reader check: the
//   record (version 1.02 up to 2, 46,128 bytes) or, behind the VST 2
//   compatibility header ("VstW", the size that follows it big-endian at byte
//   172), the record as the VST 2 version stored it, of this layout or of the
//   older one (version 1.00 up to 1.02, 29,824 bytes); its numbers in either
//   byte order, its size that of its layout, and its texts (the tags, names
//   and keyboard texts of programs A and B) printable ASCII, each ended by a
//   NUL within its field, as the instrument writes them.
// Anything else is "not a processor state". The processor's own setState
// takes what a host gives it by the format's rules, which this does not change.

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/state/ZoneChunk.h"
#include "plugin/EtatHote.h"
#include "tools/LigneCommande.h"

namespace tolv::outils {

constexpr size_t kOctetsFichierEtatMax = 65536;

struct stEtatFichier {
  std::vector<uint8_t> octets;  // what the processor's setState is given
  size_t zone = 0;              // where the record starts in `octets` (after a VST 2 header)
  bool ancien = false;          // the older layout
  bool inverse = false;         // numbers in the other byte order
};

namespace etat_fichier {

// The VST 2 header as the processor reads it (plugin/EtatHote.h); the size follows it at its last 4 bytes.
constexpr size_t kEnteteVst2 = vst::kDebutEtatEnveloppe;

inline uint64_t PetitBoutiste(const uint8_t* o, int n) {
  uint64_t v = 0;
  for (int k = n - 1; k >= 0; --k) v = (v << 8) | o[k];
  return v;
}

inline uint32_t GrosBoutiste(const uint8_t* o) {
  return static_cast<uint32_t>(o[0]) << 24 | static_cast<uint32_t>(o[1]) << 16 |
         static_cast<uint32_t>(o[2]) << 8 | o[3];
}

inline float Flottant(const uint8_t* o, bool inverse) {
  uint8_t b[4] = {o[0], o[1], o[2], o[3]};
  if (inverse) std::swap(b[0], b[3]), std::swap(b[1], b[2]);
  float x;
  std::memcpy(&x, b, 4);
  return x;
}

// The "Comp" chunk of a VST 3 preset file ("VST3", version, class id, the
// chunk list's offset at byte 40, and at that offset "List", a count and per
// chunk its id, offset and size, little-endian): "" with `etat` set, or why not.
inline std::string ChunkComposant(const std::vector<uint8_t>& o, std::vector<uint8_t>& etat) {
  const uint64_t liste = PetitBoutiste(&o[40], 8);
  if (liste > o.size() || o.size() - liste < 8 || std::memcmp(&o[liste], "List", 4) != 0)
    return "a VST 3 preset file without its chunk list";
  const uint64_t nombre = PetitBoutiste(&o[liste + 4], 4);
  for (uint64_t k = 0; k < nombre; ++k) {
    const uint64_t e = liste + 8 + 20 * k;
    if (e + 20 > o.size()) return "a VST 3 preset file cut short";
    if (std::memcmp(&o[e], "Comp", 4) != 0) continue;
    const uint64_t debut = PetitBoutiste(&o[e + 4], 8), taille = PetitBoutiste(&o[e + 12], 8);
    if (debut > o.size() || taille > o.size() - debut) return "a VST 3 preset file cut short";
    etat.assign(o.begin() + static_cast<std::ptrdiff_t>(debut),
                o.begin() + static_cast<std::ptrdiff_t>(debut + taille));
    return "";
  }
  return "a VST 3 preset file holding no processor state";
}

// True when each field of `largeur` bytes at `debut` is printable ASCII ended by a NUL.
inline bool Textes(const uint8_t* debut, size_t largeur, int nombre) {
  for (int f = 0; f < nombre; ++f) {
    const uint8_t* c = debut + largeur * static_cast<size_t>(f);
    size_t i = 0;
    while (i < largeur && c[i] >= 0x20 && c[i] < 0x7F) ++i;
    if (i == largeur || c[i] != 0) return false;
  }
  return true;
}

// The texts of a program at `p` (its first byte in the record).
inline bool TextesProgramme(const uint8_t* p, bool ancien) {
  for (int k = 0; k < kNbrClaviers; ++k) {
    const size_t clavier = 4 * static_cast<size_t>(kPosClaviers + kNbrFlottantsClavier * k);
    if (!Textes(p + clavier + offsetof(Clavier_2_0, ordreVoix), sizeof Clavier_2_0::ordreVoix, 1) ||
        !Textes(p + clavier + offsetof(Clavier_2_0, sequenceAccords), sizeof Clavier_2_0::sequenceAccords, 1))
      return false;
  }
  // The tag records: the program's alone in the older layout, all ten in this one.
  const int infos = ancien ? 1 : kNbrInfosProgramme;
  const size_t premiere =
      ancien ? 4 * static_cast<size_t>(kPosAncienInfoProgramme) : offsetof(ParamProgramme_2_0, infoProgramme);
  for (int i = 0; i < infos; ++i) {
    const uint8_t* info = p + premiere + sizeof(InfoPreset) * static_cast<size_t>(i);
    if (!Textes(info, sizeof InfoPreset::nom, 7) ||
        !Textes(info + offsetof(InfoPreset, dateCreation), sizeof InfoPreset::dateCreation, 2))
      return false;
  }
  const size_t nom = ancien ? 4 * static_cast<size_t>(kPosAncienNom) : offsetof(ParamProgramme_2_0, nom);
  return Textes(p + nom, sizeof ParamProgramme_2_0::nom, 1);
}

// The first byte of program `n` (0 A, 1 B) in the record.
inline size_t DebutProgramme(const stEtatFichier& e, int n) {
  const size_t taille =
      e.ancien ? 4 * static_cast<size_t>(kNbrFlottantsProgrammeAncien) : sizeof(ParamProgramme_2_0);
  return e.zone + 4 + taille * static_cast<size_t>(n);
}

// "" when `e.octets` hold a state (and `e` then says where and how), or why not.
inline std::string Juge(stEtatFichier& e) {
  const std::vector<uint8_t>& o = e.octets;
  e.zone = 0;
  if (o.size() >= 4 && std::memcmp(o.data(), "VstW", 4) == 0) {
    if (o.size() < kEnteteVst2) return "a VST 2 header cut short";
    const uint32_t n = GrosBoutiste(&o[kEnteteVst2 - 4]);
    if (n != o.size() - kEnteteVst2)
      return "its VST 2 header announces " + std::to_string(n) + " bytes where " +
             std::to_string(o.size() - kEnteteVst2) + " follow";
    e.zone = kEnteteVst2;
  }
  const size_t taille = o.size() - e.zone;
  if (taille == 0) return "it is empty";
  // The version decides the layout as the instrument's load does: 1.00 up to
  // 1.02 the older one, 1.02 up to 2 this one, in this byte order or the other.
  bool version = false;
  for (bool inverse : {false, true}) {
    if (taille < 4 || version) break;
    const float v = static_cast<float>(static_cast<double>(Flottant(&o[e.zone], inverse)) + 1e-6);
    if (v >= 1.0f && v < 2.0f) {
      version = true;
      e.inverse = inverse;
      e.ancien = v < 1.02f;
    }
  }
  if (!version) return "it starts with no version 1.00 up to 2";
  const size_t attendue = e.ancien ? kTailleZoneAncienne : sizeof(ZoneChunk_2_0);
  if (e.zone == 0 && e.ancien) return "its version 1.00 up to 1.02 comes only behind a VST 2 header";
  if (taille != attendue)
    return std::to_string(taille) + " bytes where a state of its version has " + std::to_string(attendue);
  for (int p = 0; p < 2; ++p)
    if (!TextesProgramme(&o[DebutProgramme(e, p)], e.ancien)) return "its names and tags are not text";
  return "";
}

}  // namespace etat_fichier

// Reads and judges the state in the file at `chemin`: -1 to go on, with `etat`
// set, otherwise the code the tool ends with (the file named with the reason).
inline int LitFichierEtat(const CLigneCommande& ligne, const std::string& chemin, stEtatFichier& etat) {
  constexpr const char* kAttendu =
      "a readable file holding a processor state, or a VST 3 preset file holding one";
  auto refus = [&](const std::string& raison) {
    return ligne.Refuse("state", chemin, std::string(kAttendu) + " (" + raison + ")");
  };
  FILE* f = std::fopen(chemin.c_str(), "rb");
  if (f == nullptr) return refus(std::strerror(errno));
  std::vector<uint8_t> octets(kOctetsFichierEtatMax + 1);
  const size_t lus = std::fread(octets.data(), 1, octets.size(), f);
  const int erreur = std::ferror(f) ? errno : 0;
  std::fclose(f);
  if (erreur != 0) return refus(std::strerror(erreur));
  if (lus > kOctetsFichierEtatMax)
    return refus("not a processor state: it goes on past " + std::to_string(kOctetsFichierEtatMax) +
                 " bytes");
  octets.resize(lus);
  if (octets.size() >= 48 && std::memcmp(octets.data(), "VST3", 4) == 0) {
    const std::string raison = etat_fichier::ChunkComposant(octets, etat.octets);
    if (!raison.empty()) return refus("not a processor state: " + raison);
  } else {
    etat.octets = std::move(octets);
  }
  const std::string raison = etat_fichier::Juge(etat);
  if (!raison.empty()) return refus("not a processor state: " + raison);
  return -1;
}

// The seven tag texts (name, bank, author, project, style, type, feeling) of
// the program a state plays (A or B by its selector), each NUL-terminated.
inline std::vector<const char*> TagsProgrammeJoue(const stEtatFichier& e) {
  const size_t selecteur =
      e.zone + (e.ancien ? kOctetAncienSelecteurAB : offsetof(ZoneChunk_2_0, selecteurAB));
  // As the instrument's load reads it: a value that is not a number selects A.
  const float ab = etat_fichier::Flottant(&e.octets[selecteur], e.inverse);
  const int programme = std::isfinite(ab) && ab >= 0.5f ? 1 : 0;
  const size_t info = etat_fichier::DebutProgramme(e, programme) +
                      (e.ancien ? 4 * static_cast<size_t>(kPosAncienInfoProgramme)
                                : offsetof(ParamProgramme_2_0, infoProgramme));
  const size_t champs[7] = {offsetof(InfoPreset, nom),    offsetof(InfoPreset, banque),
                            offsetof(InfoPreset, auteur), offsetof(InfoPreset, projet),
                            offsetof(InfoPreset, genre),  offsetof(InfoPreset, type),
                            offsetof(InfoPreset, feeling)};
  std::vector<const char*> textes;
  for (size_t c : champs) textes.push_back(reinterpret_cast<const char*>(&e.octets[info + c]));
  return textes;
}

}  // namespace tolv::outils
