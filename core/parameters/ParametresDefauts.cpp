// The default-value table (the shape of one program), the factory program built
// from it, the per-index defaults and the reset of the whole state record.
#include <cstddef>
#include <cstring>
#include <initializer_list>

#include "core/SyntheVorn.h"
#include "core/parameters/FormatC.h"
#include "core/parameters/ParametresIndex.h"

namespace tolv {

namespace {

// Keeps the default-value table defaut_ and moves values between it and the programs.
// InitValeurDefaut fills the table from constants; PresetDefaultZone then copies chosen ranges of
// it into a program, and MiseAJourTableValeurDefaut goes the other way, from the current program
// into the table. GetValeurDefaut and SetValeurDefaut reach a single index of the table through
// the same places as the live parameters. InitTotalePresetDefault runs the whole chain, and the
// table has to be filled before any program is built from it, since the copies read nothing else.
constexpr float kPitchDefaut = 261.62f;  // pitch of new tag records (middle C)

// Writes `valeur` into program floats debut..fin inclusive.
void Remplit(ParamProgramme_2_0& p, int debut, int fin, float valeur) {
  for (int f = debut; f <= fin; ++f) EcritFlottant(p, f, valeur);
}

// Copies program floats debut..fin inclusive from src.
void Copie(ParamProgramme_2_0& dst, const ParamProgramme_2_0& src, int debut, int fin) {
  // CopieFlottants takes a start and a count, so the inclusive range 1709..1726 becomes 18 floats
  // from 1709.
  CopieFlottants(dst, src, debut, fin - debut + 1);
}

// Copies keyboard slots debut..fin inclusive (never one of the text slots).
void CopieClavier(Clavier_2_0& dst, const Clavier_2_0& src, int debut, int fin) {
  for (int j = debut; j <= fin; ++j) EcritClavier(dst, j, LitClavier(src, j));
}

// The instance number is padded to six digits and followed by the letter: instance 12 of program A
// ends in 000012A. The name is built in a local buffer and then cut to the size of the program's
// field.
void NommeProgramme(ParamProgramme_2_0& p, int instance, char lettre) {
  char nom[64];
  FormatC(nom, sizeof nom, "%s%.6d%c", kNomProduit, instance, lettre);
  CopieChamp(p.nom, sizeof p.nom, nom);
}

}  // namespace

// Every float of layer k is cleared first, then three lists of positions raise some of them to
// 0.5, 1 or 0.1. No position stands in two lists, so the lists may run in any order, but the
// clearing has to come before them. A position added to a list must be below kNbrFlottantsLayer.
void CSyntheVorn::InitValeurDefautLayer(int k) {
  float* l = defaut_.layers[k].valeurs;
  for (int j = 0; j < kNbrFlottantsLayer; ++j) l[j] = 0.0f;
  // clang-format off
  static const int kMoitie[] = {0, 1, 11, 12, 13, 14, 24, 25, 28, 29, 30, 31, 64, 66, 67, 76,
                                80, 81, 84, 85, 94, 95, 98, 99, 108, 111, 112, 113, 120,
                                123, 124, 125, 126, 127, 151, 154, 157, 160, 163, 166};
  static const int kUn[] = {8, 21, 33, 44, 50, 56, 62, 65, 77};       // keyboard tracking, 24 dB, sustains, level, white noise
  static const int kDixieme[] = {43, 49, 55, 61, 45, 51, 57, 63};     // decays and releases
  // clang-format on
  for (int j : kMoitie) l[j] = 0.5f;
  for (int j : kUn) l[j] = 1.0f;
  for (int j : kDixieme) l[j] = 0.1f;
}

// Fills keyboard block k, 0 for LOWER and 1 for UPPER. The two blocks differ only in their voice
// flags: voice 5 has bit 4 set, so its flag is 0 in block 0 and 1 in block 1, and each voice
// belongs to exactly one keyboard.
void CSyntheVorn::InitValeurDefautKeyboard(int k) {
  Clavier_2_0& c = defaut_.claviers[k];
  for (int j = 0; j <= 20; ++j) EcritClavier(c, j, 0.0f);
  EcritClavier(c, kClavierNoteBasse, 10.0f);
  EcritClavier(c, kClavierNoteHaute, 127.0f);
  // Voices 0-3 and 8-11 play LOWER, 4-7 and 12-15 UPPER (flags in slots 5..20).
  for (int v = 0; v < 16; ++v) EcritClavier(c, kClavierVoix + v, ((v & 4) == 0) == (k == 0) ? 1.0f : 0.0f);
  // The order text takes 17 bytes with its terminator. Clearing all 20 first leaves the last 3 at
  // zero without counting on the copy to pad them.
  memset(c.ordreVoix, 0, 20);  // slots 21..25
  CopieChamp(c.ordreVoix, sizeof c.ordreVoix, "123456789abcdefg");
  for (int j = 37; j <= 47; ++j) EcritClavier(c, j, 0.0f);
  EcritClavier(c, kClavierArpGate, 1.0f);
  memset(c.sequenceAccords, 0, 8);  // slots 48, 49
  CopieChamp(c.sequenceAccords, sizeof c.sequenceAccords, "00c7");
  c.hold = 0.0f;
  c.pitchBendRange = 0.5f;
}

// Builds the whole table: both keyboards, the layers, then the program floats, which are cleared
// by ranges before the exceptions are written. The clearing ranges leave out 1727, 3359, 3376 and
// 3400..3402.
void CSyntheVorn::InitValeurDefaut() {
  ParamProgramme_2_0& t = defaut_;
  InitValeurDefautKeyboard(0);
  InitValeurDefautKeyboard(1);
  for (int k = 0; k < kNbrLayers; ++k) InitValeurDefautLayer(k);
  t.actifGeneral = 1.0f;
  Remplit(t, 1709, 1726, 0.0f);
  // This float lies in the range just cleared, so it must be written after it.
  EcritFlottant(t, 1726, 1.0f);  // VOLUME_GENERAL
  // Global tuning at its centre: the host's default for index 33 reads it.
  EcritFlottant(t, kPosGlobalTune, 0.5f);
  // These passes must run before the kValeurs loop, because the entries of that table lie inside
  // the ranges cleared here: 1728, for instance, is set to 0 and then to 0.5.
  Remplit(t, 1728, 3358, 0.0f);
  Remplit(t, 3360, 3375, 0.0f);
  Remplit(t, 3377, 3399, 0.0f);
  Remplit(t, 3403, 3426, 0.0f);
  memset(t.libre2, 0, sizeof t.libre2);  // 5703..5734
  // clang-format off
  struct Valeur { int debut, fin; float v; };
  // Each entry is an inclusive range and one value: {1733, 1741, 0.5f} sets nine floats. The
  // ranges do not overlap, so the order of the entries has no effect.
  static const Valeur kValeurs[] = {
      {1728, 1728, 0.5f}, {1730, 1730, 0.5f}, {1733, 1741, 0.5f}, {1746, 1746, 0.5f}, {1747, 1747, 1},
      {1750, 1754, 0.5f}, {1776, 1780, 1}, {3317, 3317, 1}, {3318, 3318, 0.5f},
      {3337, 3337, 0.5f}, {3340, 3342, 0.5f}, {3343, 3343, 1}, {3345, 3349, 0.5f}, {3353, 3358, 0.5f},
      {3363, 3368, 0.5f}, {3370, 3370, 0.33f}, {3371, 3371, 0.25f}, {3372, 3372, 0.2f}, {3375, 3375, 0.3f},
      {3380, 3380, 1}, {3382, 3382, 0.5f}, {3383, 3383, 1}, {3388, 3388, 0.5f}, {3389, 3389, 1},
      {3393, 3394, 7},
      {3395, 3395, 6}, {3396, 3396, 2}, {3397, 3397, 5}, {3398, 3398, 4}, {3399, 3399, 7},  // effect input routes
  };
  // clang-format on
  for (const Valeur& v : kValeurs) Remplit(t, v.debut, v.fin, v.v);
}

// A null layer or a k outside the table is ignored. MiseAJourTableValeurDefaut copies the same 168
// floats in the other direction; the two counts have to change together, or a layer value would be
// saved as a default and not brought back.
void CSyntheVorn::PresetDefaultLayer(Layer_1_0* layer, int k) {
  if (layer == nullptr || k < 0 || k >= kNbrLayers) return;
  memcpy(layer->valeurs, defaut_.layers[k].valeurs, 168 * sizeof(float));  // 168..198 are left as they are
}

// Resets a program from the table by ranges, so a float outside them keeps the program's own
// value. Among the program floats the ranges skip 1727, 1730, 3359, 3376, 3386, 3387 and 3391. The
// name is not touched either: callers write it themselves. A null program is ignored.
void CSyntheVorn::PresetDefaultZone(ParamProgramme_2_0* programme) {
  if (programme == nullptr) return;
  ParamProgramme_2_0& p = *programme;
  const ParamProgramme_2_0& t = defaut_;
  p.actifGeneral = t.actifGeneral;
  for (int k = 0; k < kNbrClaviers; ++k) {
    // Play mode and unison (slots 3, 4) stay those of the program.
    CopieClavier(p.claviers[k], t.claviers[k], 0, 2);
    CopieClavier(p.claviers[k], t.claviers[k], 5, 20);
    CopieClavier(p.claviers[k], t.claviers[k], 37, 47);
    CopieClavier(p.claviers[k], t.claviers[k], 56, 57);
    // The voice order and the chord sequence are texts stored in slots 21..25 and 48..49, which
    // the float ranges above leave out; they are copied as bounded text fields.
    CopieChamp(p.claviers[k].ordreVoix, sizeof p.claviers[k].ordreVoix, t.claviers[k].ordreVoix);
    CopieChamp(p.claviers[k].sequenceAccords, sizeof p.claviers[k].sequenceAccords,
               t.claviers[k].sequenceAccords);
  }
  Copie(p, t, 1709, 1726);
  Copie(p, t, 1728, 1729);
  Copie(p, t, 1731, 1743);
  // When SuitGui() is false, the program keeps its own 1744..1746.
  if (SuitGui()) Copie(p, t, 1744, 1746);
  Copie(p, t, 1747, 1780);
  Copie(p, t, kPosPistesHauteur, kPosFinPistes - 1);  // the three sequencer track blocks
  Copie(p, t, 3317, 3358);
  Copie(p, t, 3360, 3375);
  Copie(p, t, 3377, 3385);
  Copie(p, t, 3388, 3390);
  Copie(p, t, 3392, 3399);
  for (int k = 0; k < kNbrLayers; ++k) PresetDefaultLayer(&p.layers[k], k);
  // Written after the range copies, so the bend starts at 0.5 whatever the table holds. The change
  // flags below are cleared with the values, since the program now equals its defaults.
  EcritFlottant(p, kPosPitchBend, 0.5f);
  p.modifie = 0;
  p.modifieAffiche = 0;
  p.numPresetSequenceur = 0;
  p.sequenceurModifie = 0;
  p.sequenceurModifieAffiche = 0;
}

// The letter follows the A/B selector: below 0.5 the program is named as A, otherwise as B.
void CSyntheVorn::PresetDefault() {
  NommeProgramme(ProgrammeTravail(), numInstance_, ZoneTravail().selecteurAB < 0.5f ? 'A' : 'B');
  PresetDefaultZone(&ProgrammeTravail());
}

// Resets only the sequencer tracks of the current program; its other floats and its change flags
// stay. kPosFinPistes is one past the last track float, hence the -1.
void CSyntheVorn::DefaultSequencer() {
  Copie(ProgrammeCourant(), defaut_, kPosPistesHauteur, kPosFinPistes - 1);
}

// Makes the current program the new set of defaults, and writes the defaults file as well when
// ecriture is not zero. The ranges are not those of PresetDefaultZone: slots 3 and 4 of a keyboard
// are taken here although a reset does not give them back, and 1730, 1757 and 1762 are skipped.
void CSyntheVorn::MiseAJourTableValeurDefaut(int ecriture) {
  ParamProgramme_2_0& t = defaut_;
  const ParamProgramme_2_0& p = ProgrammeCourant();
  t.actifGeneral = p.actifGeneral;
  for (int k = 0; k < kNbrLayers; ++k) memcpy(t.layers[k].valeurs, p.layers[k].valeurs, 168 * sizeof(float));
  for (int k = 0; k < kNbrClaviers; ++k) {
    // Voice flags and voice order stay those of the table: they follow the keyboard layout, not a sound.
    CopieClavier(t.claviers[k], p.claviers[k], 0, 4);
    CopieClavier(t.claviers[k], p.claviers[k], 37, 47);
    CopieClavier(t.claviers[k], p.claviers[k], 56, 57);
    CopieChamp(t.claviers[k].sequenceAccords, sizeof t.claviers[k].sequenceAccords,
               p.claviers[k].sequenceAccords);
  }
  Copie(t, p, 1709, 1729);
  Copie(t, p, 1731, 1756);
  Copie(t, p, 1758, 1761);
  Copie(t, p, 1763, kPosFinPistes - 1);
  Copie(t, p, 3319, 3358);
  Copie(t, p, 3360, 3375);
  Copie(t, p, 3377, 3385);
  Copie(t, p, 3388, 3388);
  Copie(t, p, 3392, 3399);
  // These four come after the copies, which could otherwise turn the momentary bend, erase, write
  // or solo state of the program into a default.
  EcritFlottant(t, kPosPitchBend, 0.5f);
  EcritFlottant(t, kPosSeqEfface, 0.0f);
  EcritFlottant(t, kPosSeqEcriture, 0.0f);
  EcritFlottant(t, kPosSolo, 0.0f);
  if (ecriture) EcritureFichierDefaut();
}

namespace {

// Index whose default is 0 and that SetValeurDefaut leaves alone.
bool DefautNul(int i) {
  return i == 34 || (i >= 123 && i <= 127) || i == 132 || i == 164 || (i >= 220 && i <= 243) ||
         (i >= 326 && i <= 330) || i == 393 || i == 394 || i == 399 || i == 400 || (i >= 424 && i <= 448) ||
         i == 480 || i == 481 || (i >= 504 && i <= 513) || (i >= 539 && i <= 546) || i == 559 || i == 560;
}

// Glide and stereo-pan settings keep one default per keyboard group.
bool DefautParClavier(int i) { return i == 27 || i == 28 || (i >= 81 && i <= 86) || i == 337; }

// Keyboard parameters whose default is read but never stored.
bool DefautClavierFixe(int i) {
  return (i >= 133 && i <= 148) || i == 151 || (i >= 155 && i <= 157) || (i >= 245 && i <= 254);
}

}  // namespace

// The special indices are tested before the place table because their value is not found through
// it: 103 reads the second voice-select float, and 154 reads slot 2 of the current keyboard. An
// index out of range gives 0.
float CSyntheVorn::GetValeurDefaut(int index) {
  if (index < 0 || index >= kNbrIndexParametres || DefautNul(index)) return 0.0f;
  const ParamProgramme_2_0& t = defaut_;
  const Clavier_2_0& clavier = t.claviers[clavierCourant_];
  if (index >= 102 && index <= 105) return LitFlottant(t, kPosSequencerVoiceSelect + index - 102);
  if (index == 153 || index == 154) return LitClavier(clavier, index - 152);
  if (index == 254) return clavier.hold;
  if (index == 595) return t.layers[layerCourant_].valeurs[kLayerFiltreInverse];
  if (index >= 201 && index <= 216) return 0.0f;
  const PlaceParametre& place = PlaceDe(index);
  switch (place.genre) {
    case GenreParametre::LayerRelatif:
    case GenreParametre::LayerSelection:
    case GenreParametre::LayerLecture:
      // For glide and pan the keyboard number picks the layer entry, so layer 0 of the table holds
      // the LOWER default and layer 1 the UPPER one. The other layer parameters use the current
      // layer.
      return t.layers[DefautParClavier(index) ? clavierCourant_ : layerCourant_.load()]
          .valeurs[place.position];
    case GenreParametre::Clavier:
    case GenreParametre::ClavierLecture:
      return LitClavier(clavier, place.position);
    case GenreParametre::Programme:
    case GenreParametre::ProgrammeLecture:
      return LitFlottant(t, place.position);
    default:
      return 0.0f;  // indices that read back 0, or read outside the program
  }
}

void CSyntheVorn::SetValeurDefaut(int index, float valeur) {
  ParamProgramme_2_0& t = defaut_;
  Clavier_2_0& clavier = t.claviers[clavierCourant_];
  bool stocke = index >= 0 && index < kNbrIndexParametres && !DefautNul(index) && !DefautClavierFixe(index);
  if (stocke) {
    const PlaceParametre& place = PlaceDe(index);
    if (index >= 102 && index <= 105) {
      EcritFlottant(t, kPosSequencerVoiceSelect + index - 102, valeur);
    } else if (index == 153 || index == 154) {
      EcritClavier(clavier, index - 152, valeur);
    } else if (index == 595) {
      t.layers[layerCourant_].valeurs[kLayerFiltreInverse] = valeur;
    } else if (index >= 201 && index <= 216) {
      // 201..216 land on floats 1710..1725.
      EcritFlottant(t, 1509 + index, valeur);  // the layer mute and solo flags
    } else if (EstParametreLayer(place.genre)) {
      // EstParametreLayer also accepts the read-only layer kind, and the program branch below
      // accepts ProgrammeLecture: a parameter that cannot be stored in the live program can still
      // have a default. A read-only keyboard parameter is not stored.
      t.layers[DefautParClavier(index) ? clavierCourant_ : layerCourant_.load()].valeurs[place.position] =
          valeur;
    } else if (place.genre == GenreParametre::Clavier) {
      EcritClavier(clavier, place.position, valeur);
    } else if (place.genre == GenreParametre::Programme || place.genre == GenreParametre::ProgrammeLecture) {
      EcritFlottant(t, place.position, valeur);
    }
  }
  // The file is written on each call, also when the index stored nothing.
  EcritureFichierDefaut();
}

// Any programme other than 0 means the second program. Its own tag record gets one set of texts;
// the sequencer record and the layer records share another.
void CSyntheVorn::InitDefautInfo(int programme) {
  ParamProgramme_2_0& p = ZoneTravail().programmes[programme == 0 ? 0 : 1];
  InfoPreset& i = p.infoProgramme;
  for (char* champ : {i.nom, i.banque, i.auteur, i.projet, i.genre, i.type, i.feeling})
    CopieChamp(champ, 64, "default");
  CopieChamp(i.dateCreation, sizeof i.dateCreation, "default");
  CopieChamp(i.dateModification, sizeof i.dateModification, "default");
  i.commentaire[0] = '\0';
  i.favori = 0;
  i.usine = 0;
  i.numero = 0;
  i.nbrSampleTotal = -1;
  i.stereo = 1;
  i.freqEch = -1;
  i.pitch = kPitchDefaut;
  i.identificateur = -1;
  // Clears from optionFavoris to the end of the record in one go. This relies on the order of the
  // fields in InfoPreset: a field declared after optionFavoris is zeroed here, so one that needs
  // another default must be set after this line.
  memset(&i.optionFavoris, 0, sizeof(InfoPreset) - offsetof(InfoPreset, optionFavoris));

  InfoPreset* autres[1 + kNbrLayers] = {&p.infoSequenceur};
  for (int k = 0; k < kNbrLayers; ++k) autres[1 + k] = &p.infoLayers[k];
  for (InfoPreset* a : autres) {
    CopieChamp(a->nom, 64, "- Init -");
    CopieChamp(a->banque, 64, "Factory");
    CopieChamp(a->auteur, 64, "VORN-lab");
    for (char* champ : {a->projet, a->genre, a->type, a->feeling}) CopieChamp(champ, 64, "-Init-");
    CopieChamp(a->dateCreation, sizeof a->dateCreation, " 07/06/2008");
    CopieChamp(a->dateModification, sizeof a->dateModification, " 07/06/2008");
    a->favori = 0;
    a->usine = 0;
    a->numero = 0;
    a->nbrSampleTotal = -1;
    a->stereo = 1;
    a->freqEch = -1;
    a->pitch = kPitchDefaut;
    a->identificateur = 8571435;
    a->optionFavoris = a->optionNegatifs = a->optionUsineCachee = 0;
  }
  memset(p.infoSequenceur.reserve, 0, sizeof p.infoSequenceur.reserve);
}

// Rebuilds the state record. The order matters: the table comes first because both programs are
// copied from it. With complet, both programs also get a global tune of 0.5 and a transposition of
// 0.
void CSyntheVorn::InitTotalePresetDefault(int complet) {
  ZoneChunk_2_0& z = *zone_;
  z.version = 1.02f;
  // Slot n belongs to index 237 + n, so slot 3 is index 240, which LitSpecial also reads as a
  // constant 6.
  z.triGroupes[0] = 6.0f;
  z.triGroupes[1] = 3.0f;
  z.triGroupes[2] = 6.0f;
  z.triGroupes[3] = 6.0f;
  // Index 242 always reads 6, and every state load stores what it reads: the
  // record holds that from the start, so a saved state loads back byte for byte.
  z.triGroupes[5] = 6.0f;
  // The setting is held twice, in the zone and as the switch the code reads; both are reset
  // together, as Reglage does for a store.
  z.expressionAsAfter = 0.0f;
  expressionAsAfter_ = 0;
  z.surEchantillonnageFiltre = 0.0f;
  InitValeurDefaut();
  InitDefautInfo(0);
  InitDefautInfo(1);
  // B first, then A, so that A is the program selected afterwards.
  z.selecteurAB = 1.0f;
  NommeProgramme(z.programmes[1], numInstance_, 'B');
  PresetDefaultZone(&z.programmes[1]);
  z.selecteurAB = 0.0f;
  NommeProgramme(z.programmes[0], numInstance_, 'A');
  PresetDefaultZone(&z.programmes[0]);
  if (complet) {
    for (ParamProgramme_2_0& p : z.programmes) {
      EcritFlottant(p, kPosGlobalTune, 0.5f);
      EcritFlottant(p, kPosTranspose, 0.0f);
    }
    z.surEchantillonnageFiltre = 0.0f;
  }
  memset(z.reserve, 0, sizeof z.reserve);
}

}  // namespace tolv
