// Field-by-field copy of a state block into the state record, with the range
// check of every field. The block is read by byte offsets, each number in the
// block's byte order (texts are never reversed), and only after its size was
// checked against its layout, so no read goes past the block.
//
// A value outside its range takes the nearest bound; NaN and infinities take
// the low bound. A repair that is counted lowers the error counter (which
// starts at 1), and a counter below 1 makes the load fall back to the factory
// state. A value the host reads is then brought into the host's range, without
// counting (state/BornesHote.h). Texts are cut to their field and cleaned to the allowed character
// set; they never make a load fail.
#include <cmath>
#include <cstring>

#include "core/SyntheVorn.h"
#include "core/state/BornesHote.h"

namespace tolv {

namespace {

constexpr float kPitchDefaut = 261.62f;

uint32_t Inverse(uint32_t v) { return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24); }
// A 4-byte value with its bytes in the other order.
template <typename T>
T OctetsInverses(T valeur) {
  static_assert(sizeof(T) == 4, "four bytes");
  uint32_t v;
  memcpy(&v, &valeur, 4);
  v = Inverse(v);
  memcpy(&valeur, &v, 4);
  return valeur;
}

// Byte offsets inside a program of the older layout (float index x 4).
constexpr int kAncienModifie = 3675;
constexpr int kAncienNumPresetSequenceur = 3680;
constexpr int kAncienSequenceurModifie = 3681;
constexpr int kAncienUsine = 984;  // byte offsets inside the older tag record
constexpr int kAncienNumero = 988;

// Range-checked stretches of program floats that both layouts hold at the same place.
struct Bornes {
  int debut, fin;
  float bas, haut;
  int compte;
};
constexpr Bornes kBornesGlobales[] = {
    {0, 0, -1, 2, 1},       {1709, 1709, -1, 2, 1},  {1710, 1725, 0, 130, 1}, {1726, 1729, -1, 2, 1},
    {1731, 1731, -1, 2, 1}, {1732, 1743, -1, 2, 0},  {1744, 1756, -1, 2, 1},  {1758, 1761, -1, 2, 1},
    {1763, 1766, -1, 2, 1}, {1767, 1774, 0, 130, 1}, {1775, 1775, 0, 128, 1}, {1776, 2292, -1, 2, 1},
    {2293, 2804, 0, 3, 1},  {2805, 3318, -1, 2, 1},  {3319, 3336, 0, 130, 1}, {3337, 3358, -1, 2, 1},
    {3360, 3368, -1, 2, 1},
};
// Stretches whose place differs in the older layout: current start, older start (-1: not held).
struct Deplace {
  int debut, fin, ancien;
  float bas, haut;
};
constexpr Deplace kDeplaces[] = {
    {3369, 3375, -1, -1, 2},  // reverb
    {3377, 3385, 3369, -1, 2},   {3388, 3389, 3380, -1, 2}, {3392, 3392, 3384, -1, 2},
    {3393, 3394, 3385, 0, 16},   {3395, 3399, -1, 0, 200},  {3400, 3400, -1, 0, 10},
    {3401, 3401, -1, -200, 200}, {3402, 3402, -1, 0, 100},
};
constexpr float kRoutesAnciennes[5] = {6, 2, 5, 4, 7};  // chorus, delay, phaser, equaliser, reverb

}  // namespace

float CSyntheVorn::EndianSwapFloat(float valeur) const {
  return inverseOctets_ ? OctetsInverses(valeur) : valeur;
}

int CSyntheVorn::EndianSwapInt(int valeur) const { return inverseOctets_ ? OctetsInverses(valeur) : valeur; }

float CSyntheVorn::LitFlottantBloc(const unsigned char* octets) const {
  float v;
  memcpy(&v, octets, 4);
  return EndianSwapFloat(v);
}

int CSyntheVorn::LitEntierBloc(const unsigned char* octets) const {
  int v;
  memcpy(&v, octets, 4);
  return EndianSwapInt(v);
}

float CSyntheVorn::CopieVerifFloat(float valeur, int* compteur, float bas, float haut, int compte) {
  float resultat = valeur;
  if (!std::isfinite(valeur) || valeur < bas)
    resultat = bas;
  else if (valeur > haut)
    resultat = haut;
  if (compte && !(resultat == valeur)) *compteur -= 1;
  return resultat;
}

int CSyntheVorn::CopieVerifInt(int valeur, int* compteur, int bas, int haut, int compte) {
  int resultat = valeur;
  if (valeur < bas)
    resultat = bas;
  else if (haut > 0 && valeur > haut)
    resultat = haut;  // a high bound of 0 or less means none
  if (compte && resultat != valeur) *compteur -= 1;
  return resultat;
}

void CSyntheVorn::CopieVerifChaine(char* dst, const char* src, int*, unsigned largeur) {
  if (largeur == 0) return;
  size_t n = strnlen(src, largeur - 1);  // a text without its NUL is cut to the field
  memmove(dst, src, n);                  // the block may be the record itself
  dst[n] = '\0';
  VerifChainePreset(dst, largeur - 1);
}

void CSyntheVorn::CopieMemLayer(Layer_1_0* dst, const unsigned char* src, int* compteur, bool ancien) {
  float* d = dst->valeurs;
  for (int j = 0; j <= 166; ++j) {
    float bas = -1, haut = 2;
    if (j == 65) bas = 0, haut = 4;                                            // VOLUME_LAYER
    if ((j >= 115 && j <= 117) || (j >= 130 && j <= 134)) bas = 0, haut = 50;  // MURMEL and RHYTHM menus
    if (j >= 149 && (j - 149) % 3 == 0) bas = 0, haut = 10000;                 // modulation sources
    if (j >= 150 && (j - 150) % 3 == 0) bas = 0, haut = 100;                   // modulation destinations
    d[j] = CopieVerifFloat(LitFlottantBloc(src + 4 * j), compteur, bas, haut, 1);
  }
  // A layer always has a noise colour.
  if (d[77] < 0.5f && d[78] < 0.5f) d[77] = 1.0f;
  // The glide algorithm switch: kept as stored; older states had none and follow GLIDE_ON.
  int nonCompte = 0;
  if (ancien)
    d[167] = CopieVerifFloat(LitFlottantBloc(src + 4 * 72), &nonCompte, -1, 2, 0);
  else
    d[167] = CopieVerifFloat(LitFlottantBloc(src + 4 * 167), compteur, -1, 2, 1);
}

void CSyntheVorn::CopieInfo(InfoPreset* dst, const unsigned char* src, bool programme, int* compteur) {
  char* textes[7] = {dst->nom, dst->banque, dst->auteur, dst->projet, dst->genre, dst->type, dst->feeling};
  for (int i = 0; i < 7; ++i)
    CopieVerifChaine(textes[i], reinterpret_cast<const char*>(src + 64 * i), compteur, 64);
  dst->favori = CopieVerifInt(LitEntierBloc(src + offsetof(InfoPreset, favori)), compteur, 0, 1, 1);
  CopieVerifChaine(dst->dateCreation, reinterpret_cast<const char*>(src + offsetof(InfoPreset, dateCreation)),
                   compteur, sizeof dst->dateCreation);
  CopieVerifChaine(dst->dateModification,
                   reinterpret_cast<const char*>(src + offsetof(InfoPreset, dateModification)), compteur,
                   sizeof dst->dateModification);
  dst->usine =
      CopieVerifInt(LitEntierBloc(src + offsetof(InfoPreset, usine)), compteur, 0, programme ? 5 : 1, 1);
  int nonCompte = 0;
  dst->numero = CopieVerifInt(LitEntierBloc(src + offsetof(InfoPreset, numero)), &nonCompte, 0, 0, 0);
  dst->nbrSampleTotal = -1;
  dst->stereo = 1;
  dst->freqEch = -1;
  dst->pitch = kPitchDefaut;
  dst->identificateur =
      CopieVerifInt(LitEntierBloc(src + offsetof(InfoPreset, identificateur)), &nonCompte, -1, 0, 0);
  dst->optionFavoris =
      CopieVerifInt(LitEntierBloc(src + offsetof(InfoPreset, optionFavoris)), &nonCompte, -1, 0, 0);
  dst->optionNegatifs =
      CopieVerifInt(LitEntierBloc(src + offsetof(InfoPreset, optionNegatifs)), &nonCompte, -1, 0, 0);
  dst->optionUsineCachee =
      CopieVerifInt(LitEntierBloc(src + offsetof(InfoPreset, optionUsineCachee)), &nonCompte, -1, 0, 0);
}

// One program. `src` is the program's first byte in the block; the older
// layout differs from float 3369 on and in its tag records.
void CSyntheVorn::CopieProgramme(ParamProgramme_2_0* dst, const unsigned char* src, bool ancien,
                                 int* compteur) {
  ParamProgramme_2_0& p = *dst;
  int nonCompte = 0;
  auto lit = [&](int position) { return LitFlottantBloc(src + 4 * position); };

  for (int k = 0; k < kNbrLayers; ++k)
    CopieMemLayer(&p.layers[k], src + 4 * (kPosLayers + 199 * k), compteur, ancien);
  for (int k = 0; k < kNbrClaviers; ++k) {
    Clavier_2_0& c = p.claviers[k];
    const int base = kPosClaviers + kNbrFlottantsClavier * k;
    struct Champ {
      int debut, fin;
      float bas, haut;
      int compte;
    };
    static const Champ kChamps[] = {{0, 2, 0, 130, 1},  {3, 4, 0, 30, 1},  {5, 20, -1, 2, 1},
                                    {37, 45, -1, 2, 1}, {46, 46, 0, 5, 1}, {47, 47, 0, 10, 1},
                                    {56, 56, -1, 2, 0}, {57, 57, 0, 10, 1}};
    for (const Champ& ch : kChamps)
      for (int j = ch.debut; j <= ch.fin; ++j)
        EcritClavier(
            c, j,
            CopieVerifFloat(lit(base + j), ch.compte ? compteur : &nonCompte, ch.bas, ch.haut, ch.compte));
    CopieVerifChaine(c.ordreVoix, reinterpret_cast<const char*>(src + 4 * (base + 21)), compteur,
                     sizeof c.ordreVoix);
    CopieVerifChaine(c.sequenceAccords, reinterpret_cast<const char*>(src + 4 * (base + 48)), compteur,
                     sizeof c.sequenceAccords);
  }
  for (const Bornes& b : kBornesGlobales)
    for (int f = b.debut; f <= b.fin; ++f)
      EcritFlottant(p, f, CopieVerifFloat(lit(f), b.compte ? compteur : &nonCompte, b.bas, b.haut, b.compte));
  // Performance and transient state starts afresh: bend centred, no delete, no write mode, no solo.
  EcritFlottant(p, kPosPitchBend, 0.5f);
  EcritFlottant(p, kPosSeqEfface, 0.0f);
  EcritFlottant(p, kPosSeqEcriture, 0.0f);
  for (const Deplace& d : kDeplaces)
    for (int f = d.debut; f <= d.fin; ++f) {
      float v;
      if (!ancien)
        v = CopieVerifFloat(lit(f), compteur, d.bas, d.haut, 1);
      else if (d.ancien >= 0)
        v = CopieVerifFloat(lit(d.ancien + f - d.debut), compteur, d.bas, d.haut, 1);
      else
        v = (f >= kPosRoutesEffets && f < kPosRoutesEffets + 5) ? kRoutesAnciennes[f - kPosRoutesEffets]
                                                                : 0.0f;
      EcritFlottant(p, f, v);
    }
  EcritFlottant(p, kPosSolo, 0.0f);

  const int nom = ancien ? kPosAncienNom : 5687;
  const int modifie = ancien ? kAncienModifie : 5695;
  const int numPreset = ancien ? kAncienNumPresetSequenceur : 5700;
  const int seqModifie = ancien ? kAncienSequenceurModifie : 5701;
  CopieVerifChaine(p.nom, reinterpret_cast<const char*>(src + 4 * nom), compteur, sizeof p.nom);
  p.modifie = CopieVerifInt(LitEntierBloc(src + 4 * modifie), compteur, 0, 1, 1);
  p.modifieAffiche = CopieVerifInt(LitEntierBloc(src + 4 * (modifie + 1)), compteur, 0, 1, 1);
  p.numPresetSequenceur = CopieVerifInt(LitEntierBloc(src + 4 * numPreset), &nonCompte, 0, 0, 0);
  p.sequenceurModifie = CopieVerifInt(LitEntierBloc(src + 4 * seqModifie), &nonCompte, 0, 1, 0);
  p.sequenceurModifieAffiche = CopieVerifInt(LitEntierBloc(src + 4 * (seqModifie + 1)), &nonCompte, 0, 1, 0);
  BorneProgrammeHote(p);

  if (!ancien) {
    CopieInfo(&p.infoProgramme, src + offsetof(ParamProgramme_2_0, infoProgramme), true, compteur);
    CopieInfo(&p.infoSequenceur, src + offsetof(ParamProgramme_2_0, infoSequenceur), false, compteur);
    for (int k = 0; k < kNbrLayers; ++k)
      CopieInfo(&p.infoLayers[k], src + offsetof(ParamProgramme_2_0, infoLayers) + sizeof(InfoPreset) * k,
                false, compteur);
    return;
  }
  // Older tag records: the program's texts, dates, factory flag and number;
  // the pattern's and layers' records keep their texts and factory flag.
  const unsigned char* info = src + 4 * kPosAncienInfoProgramme;
  InfoPreset& ip = p.infoProgramme;
  char* textes[7] = {ip.nom, ip.banque, ip.auteur, ip.projet, ip.genre, ip.type, ip.feeling};
  for (int i = 0; i < 7; ++i)
    CopieVerifChaine(textes[i], reinterpret_cast<const char*>(info + 64 * i), compteur, 64);
  CopieVerifChaine(ip.dateCreation, reinterpret_cast<const char*>(info + offsetof(InfoPreset, dateCreation)),
                   compteur, sizeof ip.dateCreation);
  CopieVerifChaine(ip.dateModification,
                   reinterpret_cast<const char*>(info + offsetof(InfoPreset, dateModification)), compteur,
                   sizeof ip.dateModification);
  ip.usine = CopieVerifInt(LitEntierBloc(info + kAncienUsine), compteur, 0, 5, 1);
  ip.numero = CopieVerifInt(LitEntierBloc(info + kAncienNumero), &nonCompte, 0, 0, 0);
  InfoPreset* tous[2 + kNbrLayers] = {&ip, &p.infoSequenceur};
  for (int k = 0; k < kNbrLayers; ++k) tous[2 + k] = &p.infoLayers[k];
  for (InfoPreset* i : tous) {
    i->favori = 0;
    i->identificateur = -1;
    i->optionFavoris = i->optionNegatifs = i->optionUsineCachee = 0;
    i->nbrSampleTotal = -1;
    i->stereo = 1;
    i->freqEch = -1;
    i->pitch = kPitchDefaut;
    if (i != &ip) i->numero = 0;
  }
  p.infoSequenceur.numero = p.numPresetSequenceur;
}

void CSyntheVorn::CopieMem1N_1N(ZoneChunk_2_0* dst, const unsigned char* src, int programme, int* compteur) {
  size_t base = programme == 0 ? offsetof(ZoneChunk_2_0, programmes)
                               : offsetof(ZoneChunk_2_0, programmes) + sizeof(ParamProgramme_2_0);
  CopieProgramme(&dst->programmes[programme == 0 ? 0 : 1], src + base, false, compteur);
}

void CSyntheVorn::CopieMem1_1N(ZoneChunk_2_0* dst, const unsigned char* src, int programme, int* compteur) {
  constexpr size_t kTailleAncienProgramme = kNbrFlottantsProgrammeAncien * 4;
  CopieProgramme(&dst->programmes[programme == 0 ? 0 : 1],
                 src + 4 + kTailleAncienProgramme * (programme == 0 ? 0 : 1), true, compteur);
}

int CSyntheVorn::Copie1N_1N(ZoneChunk_2_0* dst, const unsigned char* src) {
  int compteur = 1;
  ZoneChunk_2_0& z = *dst;
  auto lit = [&](size_t offset) { return LitFlottantBloc(src + offset); };
  const size_t tri = offsetof(ZoneChunk_2_0, triGroupes);
  z.triGroupes[0] = CopieVerifFloat(lit(tri), &compteur, 0, 100, 1);
  z.triGroupes[1] = CopieVerifFloat(lit(tri + 4), &compteur, 0, 100, 1);
  z.selecteurAB = CopieVerifFloat(lit(offsetof(ZoneChunk_2_0, selecteurAB)), &compteur, -1, 2, 1);
  for (int i = 2; i < 6; ++i) z.triGroupes[i] = CopieVerifFloat(lit(tri + 4 * i), &compteur, 0, 100, 1);
  z.surEchantillonnageFiltre =
      CopieVerifFloat(lit(offsetof(ZoneChunk_2_0, surEchantillonnageFiltre)), &compteur, 0, 100, 1);
  // The pedals, aftertouch and preset steps as the host last set them: the
  // host saves its own values of them beside the state, and reads them back
  // from the instance that loads it.
  const size_t performance = offsetof(ZoneChunk_2_0, valeursPerformance);
  for (int i = 0; i < 5; ++i)
    z.valeursPerformance[i] = CopieVerifFloat(lit(performance + 4 * i), &compteur, 0, 1, 0);
  CopieMem1N_1N(dst, src, 0, &compteur);
  CopieMem1N_1N(dst, src, 1, &compteur);
  memmove(z.texte, src + offsetof(ZoneChunk_2_0, texte), sizeof z.texte);
  z.texte[sizeof z.texte - 1] = '\0';
  BorneZoneHote(z);
  return compteur;
}

int CSyntheVorn::Copie1_1N(ZoneChunk_2_0* dst, const unsigned char* src) {
  int compteur = 1;
  ZoneChunk_2_0& z = *dst;
  z.triGroupes[0] = CopieVerifFloat(LitFlottantBloc(src + 29764), &compteur, 0, 100, 1);
  z.triGroupes[1] = CopieVerifFloat(LitFlottantBloc(src + 29768), &compteur, 0, 100, 1);
  z.selecteurAB = CopieVerifFloat(LitFlottantBloc(src + kOctetAncienSelecteurAB), &compteur, -1, 2, 1);
  for (int i = 2; i < 6; ++i) z.triGroupes[i] = 6.0f;
  z.surEchantillonnageFiltre = 0.0f;
  CopieMem1_1N(dst, src, 0, &compteur);
  CopieMem1_1N(dst, src, 1, &compteur);
  memmove(z.texte, src + 29784, sizeof z.texte);
  z.texte[sizeof z.texte - 1] = '\0';
  // Older states stored the UPPER/LOWER display choice in the opposite sense.
  for (ParamProgramme_2_0& p : z.programmes)
    EcritFlottant(p, kPosSelectUpperLower, 1.0f - LitFlottant(p, kPosSelectUpperLower));
  BorneZoneHote(z);
  return compteur;
}

// ---- Records received from the other side ----
// The controller's program, layer and track records pass the checks of a state
// load before anything uses them: every field the loader reads gets its range,
// its text length and its character set; a float the loader does not read is
// passed on as sent unless it is not a finite number.

namespace {
template <size_t N>
void Finis(float (&valeurs)[N]) {
  for (float& v : valeurs)
    if (!std::isfinite(v)) v = 0.0f;
}
}  // namespace

void CSyntheVorn::VerifieProgrammeRecu(ParamProgramme_2_0* dst, const ParamProgramme_2_0* src) {
  if (dst == nullptr || src == nullptr || dst == src) return;
  memcpy(dst, src, sizeof *dst);
  unsigned char* octets = reinterpret_cast<unsigned char*>(dst);
  for (size_t i = 0; i + sizeof(float) <= sizeof *dst; i += sizeof(float)) {
    float v;
    memcpy(&v, octets + i, sizeof v);
    if (!std::isfinite(v)) memset(octets + i, 0, sizeof v);  // texts are copied again below
  }
  const int inverse = inverseOctets_;
  inverseOctets_ = 0;  // a record in this process's byte order
  int compteur = 1;
  CopieProgramme(dst, reinterpret_cast<const unsigned char*>(src), false, &compteur);
  inverseOctets_ = inverse;
}

void CSyntheVorn::VerifieLayerRecu(Layer_1_0* dst, const Layer_1_0* src) {
  if (dst == nullptr || src == nullptr || dst == src) return;
  memcpy(dst, src, sizeof *dst);
  Finis(dst->valeurs);
  const int inverse = inverseOctets_;
  inverseOctets_ = 0;
  int compteur = 1;
  CopieMemLayer(dst, reinterpret_cast<const unsigned char*>(src), &compteur, false);
  BorneLayerHote(*dst);
  inverseOctets_ = inverse;
}

void CSyntheVorn::VerifieInfosRecues(InfoPreset* dst, const InfoPreset* src) {
  if (dst == nullptr || src == nullptr || dst == src) return;
  memcpy(dst, src, kNbrInfosProgramme * sizeof(InfoPreset));
  const int inverse = inverseOctets_;
  inverseOctets_ = 0;
  int compteur = 1;
  for (int k = 0; k < kNbrInfosProgramme; ++k)
    CopieInfo(&dst[k], reinterpret_cast<const unsigned char*>(&src[k]), k == 0, &compteur);
  inverseOctets_ = inverse;
}

void CSyntheVorn::VerifiePisteRecue(int genre, const float* src, float* dst) {
  if (src == nullptr || dst == nullptr) return;
  // The loader's ranges of the pitch, velocity and trigger tracks.
  const float haut = genre == 1 ? 3.0f : 2.0f, bas = genre == 1 ? 0.0f : -1.0f;
  int compteur = 1;
  for (int i = 0; i < kNbrPasSequenceur * kNbrPistesSequenceur; ++i)
    dst[i] = CopieVerifFloat(src[i], &compteur, bas, haut, 0);
}

}  // namespace tolv
