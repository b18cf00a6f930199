// The plain-language description of a program: a summary line (tags, voice
// mode, layer mode) and one line per layer naming the modulation in use.
#include <cstring>

#include "core/SyntheVorn.h"
#include "core/parameters/FormatC.h"

namespace tolv {

namespace {

// Layer floats of the six free modulation slots: source, destination, amount.
constexpr int kSlots[6][3] = {{149, 150, 151}, {152, 153, 154}, {155, 156, 157},
                              {158, 159, 160}, {161, 162, 163}, {164, 165, 166}};
// Fixed slots: depth and destination value (MURMEL A and B, RHYTHM Octo..Stutter).
// Octo has no destination of its own and shows MURMEL B's.
constexpr int kSlotsFixes[7][2] = {{111, 115}, {112, 116}, {123, 116}, {124, 131},
                                   {125, 132}, {126, 133}, {127, 134}};
constexpr float kZeroBipolaire = 0.5f;  // an amount of exactly 0.5 means the slot is unused

// Capacity assumed by each append to a list, so callers of the Check methods must pass at least
// this many bytes.
constexpr int kTailleListe = 512;

}  // namespace

// Appends the name of source code v to the terminated text in liste; a code without an entry, such
// as 5, appends nothing. Codes are compared exactly. From 23 to 27 the truncation test lets only
// whole values through, so 24 gives RhythmLFO and 24.5 gives nothing.
void CSyntheVorn::CheckSourceModulation(char* liste, float v) {
  const char* nom = nullptr;
  if (v == 1)
    nom = ", ADSR1";
  else if (v == 2)
    nom = ", ADSR2";
  else if (v == 3)
    nom = ", LFO1";
  else if (v == 4)
    nom = ", LFO2";
  else if (v == 6)
    nom = ", NOISE";
  else if (v == 13)
    nom = ", ADSR3";
  else if (v == 14)
    nom = ", ADSR4";
  else if (v == 15)
    nom = ", MURMEL X";
  else if (v == 16)
    nom = ", MURMEL Y";
  else if (v >= 23 && v <= 27 && v == static_cast<float>(static_cast<int>(v)))
    nom = ", RhythmLFO";
  else if (v == 28)
    nom = ", OSC1";
  else if (v == 29)
    nom = ", OSC2";
  if (nom != nullptr) AjouteTexte(liste, kTailleListe, nom);
}

// Stops at the first match in the table. Codes can share a name (17 and 18 both give Pitch), and
// one missing from the table, such as 13, leaves the list as it was.
void CSyntheVorn::CheckDestinationModulation(char* liste, float v) {
  struct Nom {
    float v;
    const char* nom;
  };
  static const Nom kNoms[] = {
      {1, ", Env1Att"},   {2, ", Env1Decay"},  {3, ", Env1Sust"},   {4, ", Env1Rel"},  {5, ", Env2Att"},
      {6, ", Env2Decay"}, {7, ", Env2Sust"},   {8, ", Env2Rel"},    {9, ", VCA"},      {10, ", FiltFreq"},
      {11, ", FiltRes"},  {12, ", FiltDrv"},   {14, ", VCO1Lvl"},   {16, ", VCO2Lvl"}, {17, ", Pitch"},
      {18, ", Pitch"},    {19, ", Noise"},     {20, ", LFO1Freq"},  {21, ", LFO1Lvl"}, {23, ", LFO2Freq"},
      {24, ", LFO2Lvl"},  {26, ", DelayTime"}, {27, ", DelayTime"}, {28, ", Chorus"},  {29, ", Phaser"},
      {30, ", Glide"},    {31, ", VCO1freq"},  {32, ", VCO2freq"},  {33, ", Balance"}, {36, ", Murmelfreq"},
      {37, ", DelayMix"}, {39, ", Env1Lvl"},   {40, ", Env2Lvl"},
  };
  for (const Nom& n : kNoms)
    if (v == n.v) {
      AjouteTexte(liste, kTailleListe, n.nom);
      return;
    }
}

// Slots count from 1 but kSlots from 0: slot 2 tests the amount in float 154 and, unless it is
// 0.5, names the source held in float 152.
void CSyntheVorn::CheckSource(int layer, const ParamProgramme_2_0* programme, char* liste, int slot) {
  if (slot < 1 || slot > 6 || layer < 0 || layer >= kNbrLayers) return;
  const float* l = programme->layers[layer].valeurs;
  if (l[kSlots[slot - 1][2]] != kZeroBipolaire) CheckSourceModulation(liste, l[kSlots[slot - 1][0]]);
}

// Slots 1 to 6 are the free ones and 7 to 13 continue into kSlotsFixes, so slot 10 uses row 3:
// depth in float 124, value in float 131.
void CSyntheVorn::CheckDestination(int layer, const ParamProgramme_2_0* programme, char* liste, int slot) {
  if (slot < 1 || slot > 13 || layer < 0 || layer >= kNbrLayers) return;
  const float* l = programme->layers[layer].valeurs;
  if (slot <= 6) {
    if (l[kSlots[slot - 1][2]] != kZeroBipolaire) CheckDestinationModulation(liste, l[kSlots[slot - 1][1]]);
  } else if (l[kSlotsFixes[slot - 7][0]] != kZeroBipolaire) {
    CheckSourceModulation(liste, l[kSlotsFixes[slot - 7][1]]);
  }
}

// Appends names in slot order; a genre other than 1 or 2 adds nothing. Repeats are not merged: two
// slots fed by LFO1 give ", LFO1, LFO1".
void CSyntheVorn::CommentaireLigneSourceDest(int layer, const ParamProgramme_2_0* programme, char* liste,
                                             int genre) {
  if (genre == 1) {
    for (int s = 1; s <= 6; ++s) CheckSource(layer, programme, liste, s);
  } else if (genre == 2) {
    for (int s = 1; s <= 13; ++s) CheckDestination(layer, programme, liste, s);
  }
}

// Appends to ligne, which must already be terminated. For layer 0 with only ", Pitch" as
// destination, the result is "LAYER A Modulation To: Pitch".
void CSyntheVorn::MajLigneCommentaire(int layer, char* ligne, const char* sources, const char* destinations) {
  // "LAYER A" and its terminator fill these eight bytes exactly.
  char etiquette[8];
  FormatC(etiquette, sizeof etiquette, "LAYER %c", 'A' + layer);
  // Lists start with ", ": the comma is dropped, the blank after it stays.
  if (sources[0] != '\0')
    AjouteFormatC(ligne, kTailleLigneCommentaire, "%s Modulation: %s To: %s", etiquette, sources + 1,
                  destinations[0] != '\0' ? destinations + 1 : "");
  else if (destinations[0] != '\0')
    AjouteFormatC(ligne, kTailleLigneCommentaire, "%s Modulation To:%s", etiquette, destinations + 1);
  else
    AjouteFormatC(ligne, kTailleLigneCommentaire, "%s: No Modulation", etiquette);
}

void CSyntheVorn::CreationCommentaireLigne(const ParamProgramme_2_0* programme) {
  if (programme == nullptr) return;
  char* resume = lignesCommentaire_[0];
  resume[0] = '\0';
  static const int kTags[3] = {kChampType, kChampGenre, kChampFeeling};
  static const char* const kApres[3] = {" for ", " with ", " feeling"};
  // Each tag is followed by its own connecting words, so the summary opens as "X for Y with Z
  // feeling", where X, Y and Z are the three tag texts.
  for (int t = 0; t < 3; ++t) {
    RetourneNomCourant(1, kTags[t], texte_);
    texte_[127] = '\0';
    AjouteTexte(resume, kTailleLigneCommentaire, texte_);
    AjouteTexte(resume, kTailleLigneCommentaire, kApres[t]);
  }
  AjouteTexte(resume, kTailleLigneCommentaire, ". Instrument ");

  const Clavier_2_0& clavier = programme->claviers[clavierCourant_];
  float mode = LitClavier(clavier, kClavierMode);
  float unisson = LitClavier(clavier, kClavierUnisson);
  static const char* const kModes[8] = {"Polyphonic, reset mode",   "Polyphonic, circular mode",
                                        "Polyphonic Circular",      "Polyphonic Last assign",
                                        "Polyphonic Random assign", "Monophonic Low priority",
                                        "Monophonic High priority", "Monophonic Last priority"};
  for (int m = 0; m < 8; ++m) {
    // A mode that is not exactly a whole number from 0 to 7 matches no pass, and the summary then
    // shows neither mode nor unison.
    if (mode != static_cast<float>(m)) continue;
    AjouteTexte(resume, kTailleLigneCommentaire, kModes[m]);
    if (unisson > 0) {
      AjouteTexte(resume, kTailleLigneCommentaire, m <= 4 ? " and " : " with ");
      // The count shown is one more than the stored value: 3 gives "4 Unison", and from 5 upwards
      // the text stays "6".
      int u = EntierSature(unisson);
      AjouteTexte(resume, kTailleLigneCommentaire,
                  u == 1   ? "2"
                  : u == 2 ? "3"
                  : u == 3 ? "4"
                  : u == 4 ? "5"
                           : "6");
      AjouteTexte(resume, kTailleLigneCommentaire, " Unison");
    }
  }
  AjouteTexte(resume, kTailleLigneCommentaire,
              LitFlottant(*programme, kPosSelectLegacyLayer) > 0.5f ? ". EASY Mode (2 layers)"
                                                                    : ". LAYER Mode (8 layers)");

  for (int l = 0; l < kNbrLayers; ++l) {
    char* ligne = lignesCommentaire_[1 + l];
    // MajLigneCommentaire appends, so without this the previous description would stay in front of
    // the new one.
    ligne[0] = '\0';
    char sources[kTailleListe] = "";
    char destinations[kTailleListe] = "";
    CommentaireLigneSourceDest(l, programme, sources, 1);
    CommentaireLigneSourceDest(l, programme, destinations, 2);
    MajLigneCommentaire(l, ligne, sources, destinations);
  }
}

// Splits the text over at most five lines and ignores what follows the fifth. A stretch too long
// for one line is not cut off: its remainder starts the next line.
void CSyntheVorn::CopieCommentaireLigne(const char* texte) {
  if (texte == nullptr) return;
  const char* p = texte;
  for (int l = 0; l < 5; ++l) {
    char* ligne = lignesCommentaire_[l];
    int n = 0;
    while (n < kTailleLigneCommentaire - 1 && p[n] != '\0' && p[n] != '\r' && p[n] != '\n') ++n;
    memcpy(ligne, p, static_cast<size_t>(n));
    ligne[n] = '\0';
    if (p[n] == '\0') {
      // The text ends here: the next line is cleared and the ones after it are kept.
      if (l + 1 < kNbrLignesCommentaire) lignesCommentaire_[l + 1][0] = '\0';
      return;
    }
    p += n;
    // One or two break characters in a row end a single line, so CR LF counts once. When the line
    // was merely full, there is no break to skip and no character is lost.
    if (*p == '\r' || *p == '\n') {
      ++p;
      if (*p == '\r' || *p == '\n') ++p;
    }
  }
}

}  // namespace tolv
