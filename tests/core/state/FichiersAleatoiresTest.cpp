// Generated and mutated parameter files and state blocks through the readers,
// the writers and the state load. Run under the sanitizers, any read or write
// past a buffer fails the suite; here every text must stay terminated within
// its field and every load must end in a usable record.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "tests/core/FluxMemoire.h"

namespace tolv {
namespace {

// Bounded by the field's size, since strlen on a text with no terminator would itself read past
// the field.
bool TermineDans(const char* texte, size_t taille) { return memchr(texte, '\0', taille) != nullptr; }

// Returns nothing because the ASSERT macros leave a function with a bare return. They end only
// this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the test as well.
void VerifieTextes(const ZoneChunk_2_0& z) {
  for (const ParamProgramme_2_0& p : z.programmes) {
    for (const Clavier_2_0& c : p.claviers) {
      ASSERT_TRUE(TermineDans(c.ordreVoix, sizeof c.ordreVoix));
      ASSERT_TRUE(TermineDans(c.sequenceAccords, sizeof c.sequenceAccords));
    }
    ASSERT_TRUE(TermineDans(p.nom, sizeof p.nom));
    // Two fixed records, then the layers from index 2: the ten slots fit exactly eight layers.
    // With fewer, the loop below would meet null pointers; with more, the fill would overrun the
    // array.
    const InfoPreset* infos[10] = {&p.infoProgramme, &p.infoSequenceur};
    for (int k = 0; k < kNbrLayers; ++k) infos[2 + k] = &p.infoLayers[k];
    for (const InfoPreset* i : infos)
      for (const char* t : {i->nom, i->banque, i->auteur, i->projet, i->genre, i->type, i->feeling})
        ASSERT_TRUE(TermineDans(t, 64));
  }
}

// All draws come from one seeded generator, so a failing round can be run again by its number.
// Adding or reordering a draw changes every case after it.
class Aleatoire {
 public:
  explicit Aleatoire(uint32_t graine) : gen_(graine) {}
  // Both bounds are included and bas must not exceed haut: Entier(0, 3) == 0 is true one time in
  // four.
  int Entier(int bas, int haut) { return std::uniform_int_distribution<int>(bas, haut)(gen_); }
  // Out of ten draws, about one is NaN, one is infinity or -1e30, one is a whole number from -200
  // to 300, and seven lie around the 0 to 1 range.
  float Flottant() {
    switch (Entier(0, 9)) {
      case 0:
        return std::numeric_limits<float>::quiet_NaN();
      case 1:
        return Entier(0, 1) ? std::numeric_limits<float>::infinity() : -1e30f;
      case 2:
        return static_cast<float>(Entier(-200, 300));
      default:
        return std::uniform_real_distribution<float>(-1.5f, 2.5f)(gen_);
    }
  }
  // Lengths are drawn up to 20 past the field so that full fields are common: with 64 bytes, n
  // runs from 0 to 84 and the 22 values from 63 up all give 63 characters and a final terminator.
  // Bytes behind a shorter text keep their old content.
  void Texte(char* t, size_t taille) {
    size_t n = static_cast<size_t>(Entier(0, static_cast<int>(taille) + 20));
    for (size_t i = 0; i < n && i + 1 < taille; ++i) t[i] = static_cast<char>(Entier(1, 255));
    t[std::min(n, taille - 1)] = '\0';
  }
  // A few random edits: flipped and inserted bytes (separators among them), cuts and repeats.
  void Mute(std::string& s) {
    static const char kSpeciaux[] = {'#', '!', '\r', '\n', '\0', '-', '.', 'e', '9', ' '};
    int n = Entier(0, 12);
    // An emptied text ends the edits, as there is no position left to draw.
    for (int i = 0; i < n && !s.empty(); ++i) {
      // Below the size, so insert, erase and substr never throw; counts that run past the end are
      // cut short by the string itself.
      size_t p = static_cast<size_t>(Entier(0, static_cast<int>(s.size()) - 1));
      switch (Entier(0, 5)) {
        case 0:
          s[p] = static_cast<char>(Entier(0, 255));
          break;
        case 1:
          s.insert(p, 1, kSpeciaux[Entier(0, 9)]);
          break;
        case 2:
          s.erase(p, static_cast<size_t>(Entier(1, 40)));
          break;
        case 3:
          s.insert(p, std::string(static_cast<size_t>(Entier(1, 400)), static_cast<char>(Entier(32, 126))));
          break;
        case 4:
          s.resize(p);
          break;
        case 5:
          // substr returns a copy, so the string can grow while its own bytes are inserted.
          s.insert(p, s.substr(p, static_cast<size_t>(Entier(1, 300))));
          break;
      }
    }
  }
  std::mt19937& Generateur() { return gen_; }

 private:
  std::mt19937 gen_;
};

// Changes only part of the current program, so odd values pile up from call to call until the
// caller resets it.
void Remplit(CSyntheVorn& c, Aleatoire& a) {
  ParamProgramme_2_0& p = c.ProgrammeCourant();
  for (int f = 0; f < kNbrFlottantsProgramme; ++f)
    if (a.Entier(0, 3) == 0) EcritFlottant(p, f, a.Flottant());
  for (Clavier_2_0& k : p.claviers) {
    a.Texte(k.ordreVoix, sizeof k.ordreVoix);
    a.Texte(k.sequenceAccords, sizeof k.sequenceAccords);
  }
  a.Texte(p.infoSequenceur.nom, 64);
  a.Texte(p.infoSequenceur.dateCreation, 16);
  a.Texte(p.infoLayers[a.Entier(0, 7)].banque, 64);
  a.Texte(p.nom, sizeof p.nom);
  // Picks the layer being edited: k / 7 stands for layer k, so 3 / 7 gives layer 3.
  c.MemorisationParametre(257, static_cast<float>(a.Entier(0, 7)) / 7.0f);
}

// The target is not reset between files, so each one is read over what the earlier ones left.
TEST(FichiersAleatoires, ReadersAndWritersHoldUp) {
  Aleatoire a(20240423);
  CSyntheVorn source;
  CSyntheVorn cible;
  source.InitTotalePresetDefault(1);
  cible.InitTotalePresetDefault(1);
  static const int kGenres[3] = {1, 24, 41};
  for (int i = 0; i < 2000; ++i) {
    if (i % 50 == 0) source.InitTotalePresetDefault(1);
    Remplit(source, a);
    int genre = kGenres[i % 10 == 0 ? 0 : a.Entier(1, 2)];
    std::string texte = EcritFichier(source, genre);
    // One file in four skips the edits, so the writer's own output for odd values is read back
    // too.
    if (a.Entier(0, 3) != 0) a.Mute(texte);
    cible.SetGuiFollowPreset(a.Entier(0, 1));
    // Extraction is on in one round of five, and the layer number also goes outside 0 to 7.
    cible.SetExtractionLayer(a.Entier(0, 4) == 0, a.Entier(-1, 9));
    // The kind is drawn apart from the one written, so about two reads in three get a text of
    // another kind.
    LitFichier(cible, kGenres[a.Entier(0, 2)], texte);
    // Switched off again so that the random files below are not read with the last round's
    // extraction.
    cible.SetExtractionLayer(0, -1);
    ASSERT_NO_FATAL_FAILURE(VerifieTextes(cible.Zone())) << "file " << i;
    ASSERT_GE(cible.NbrPas(), 1);
    ASSERT_LE(cible.NbrPas(), 128);
  }
  // Files of random keys, numbers and separators.
  static const char* const kMots[] = {"SEQUENCEUR",
                                      "POLYPHONIE",
                                      "INFORMATION_LAYER",
                                      "INFORMATION_SEQUENCER",
                                      "PRESET",
                                      "BANQUE",
                                      "IDENTIFICATEUR",
                                      "VOICES_ORDER_TAB",
                                      "ARP_CHORD_SEQUENCE",
                                      "NUM_PRESET_SEQUENCER",
                                      "DRIFT",
                                      "MODE_SPLIT_POINT",
                                      "SEQUENCEUR7",
                                      "-3",
                                      "200",
                                      "1e38",
                                      "nan",
                                      "#",
                                      "!",
                                      "\n",
                                      "\r"};
  for (int i = 0; i < 1000; ++i) {
    std::string texte;
    int n = a.Entier(0, 300);
    for (int j = 0; j < n; ++j) {
      // The bound is the last index of kMots and must follow any change to that list.
      texte += kMots[a.Entier(0, 20)];
      // One word in three gets no separator and runs into the next, as in "PRESET200".
      texte += a.Entier(0, 2) ? "#" : "";
    }
    LitFichier(cible, kGenres[a.Entier(0, 2)], texte);
    ASSERT_NO_FATAL_FAILURE(VerifieTextes(cible.Zone())) << "random file " << i;
  }
}

TEST(FichiersAleatoires, StateLoadsHoldUp) {
  Aleatoire a(7);
  CSyntheVorn source;
  source.InitTotalePresetDefault(1);
  void* donnees = nullptr;
  int taille = source.getChunk(&donnees, false);
  // getChunk hands out the record itself, not a copy; this one stays intact as the start of later
  // rounds.
  const std::string valide(static_cast<const char*>(donnees), static_cast<size_t>(taille));
  // A block of the 1.0 size, all zeros but for the version float in its first four bytes.
  std::string ancien(CSyntheVorn::kTailleZoneChunk_1_0, '\0');
  float version = 1.0f;
  memcpy(&ancien[0], &version, 4);
  CSyntheVorn cible;
  cible.InitTotalePresetDefault(1);
  for (int i = 0; i < 2000; ++i) {
    std::string bloc = a.Entier(0, 3) == 0 ? ancien : valide;
    int n = a.Entier(0, 30);
    for (int j = 0; j < n; ++j)
      bloc[static_cast<size_t>(a.Entier(0, static_cast<int>(bloc.size()) - 1))] =
          static_cast<char>(a.Entier(0, 255));
    // Must come before the cut, which can leave fewer than four bytes. On a little-endian machine
    // 1.0f turns from 00 00 80 3F into 3F 80 00 00.
    if (a.Entier(0, 2) == 0) std::reverse(bloc.begin(), bloc.begin() + 4);  // the other byte order's version
    if (a.Entier(0, 4) == 0) bloc.resize(static_cast<size_t>(a.Entier(0, static_cast<int>(bloc.size()))));
    // A string can keep spare capacity after a cut, which would hide an overrun from the
    // sanitizers; this allocation follows the block's current size.
    std::unique_ptr<char[]> copie(new char[bloc.size() + 1]);
    memcpy(copie.get(), bloc.data(), bloc.size());
    int r = cible.setChunk(copie.get(), static_cast<int>(bloc.size()), false);
    // A damaged block may be taken or refused; the checks below hold for the record in both cases.
    ASSERT_TRUE(r == 0 || r == 1);
    ASSERT_EQ(cible.Zone().version, 1.02f);
    ASSERT_NO_FATAL_FAILURE(VerifieTextes(cible.Zone())) << "block " << i;
  }
}

}  // namespace
}  // namespace tolv
