// Typed values: a text the user types for a parameter, read back into a
// normalised value through the inverse of the curve its value text uses.
#include <strings.h>

#include <cstring>

#include "core/SyntheVorn.h"
#include "core/parameters/Courbes.h"
#include "core/parameters/FormatC.h"
#include "core/parameters/GenresTextes.h"

namespace tolv {

namespace {

// Reads a typed text back into a normalised value. TexteVersParam splits it into a number and a
// unit, converts times to milliseconds and rates to hertz, then walks through tests on the index;
// the first one that accepts both index and unit gives the result. A missing unit is accepted
// wherever a unit is expected, and an unknown one refuses the text. Parameters that follow a clock
// are refused while their sync switch is on, since their value is then not a time or a rate.
enum class Unite { Aucune, Ms, S, Hz, Bpm, Pourcent, Demiton, Decibel, Inconnue };

// The unit after the number (blanks around it are allowed).
Unite LitUnite(const char* p) {
  while (*p == ' ') ++p;
  // Trailing blanks are dropped by shortening n, as the text itself cannot be changed.
  size_t n = strlen(p);
  while (n > 0 && p[n - 1] == ' ') --n;
  struct Nom {
    const char* texte;
    Unite unite;
  };
  static const Nom kNoms[] = {{"", Unite::Aucune},    {"ms", Unite::Ms},     {"s", Unite::S},
                              {"hz", Unite::Hz},      {"bpm", Unite::Bpm},   {"%", Unite::Pourcent},
                              {"st", Unite::Demiton}, {"db", Unite::Decibel}};
  // The lengths are compared first: without that, a typed "m" would match "ms" over its single
  // character.
  for (const Nom& u : kNoms)
    if (strlen(u.texte) == n && strncasecmp(p, u.texte, n) == 0) return u.unite;
  return Unite::Inconnue;
}

bool Accepte(Unite u, std::initializer_list<Unite> permises) {
  if (u == Unite::Aucune) return true;
  for (Unite p : permises)
    if (p == u) return true;
  return false;
}

float Borne01(double x) { return x < 0.0 ? 0.0f : (x > 1.0 ? 1.0f : static_cast<float>(x)); }

}  // namespace

// Returns false without touching *valeur when the text cannot be used. A bare number is read in
// the unit the parameter is shown in.
bool CSyntheVorn::TexteVersParam(int index, const char* texte, float* valeur) {
  if (texte == nullptr || valeur == nullptr) return false;
  const ParamProgramme_2_0& p = ProgrammeCourant();
  const Layer_1_0& layer = p.layers[layerCourant_];

  // Only the words are handled here; any other text for a switch goes on to the number tests.
  if (EstOnOff(index)) {
    const char* t = texte;
    while (*t == ' ') ++t;
    if (strcasecmp(t, "on") == 0) return *valeur = 1.0f, true;
    if (strcasecmp(t, "off") == 0) return *valeur = 0.0f, true;
  }

  const char* fin = nullptr;
  double x = LectureDoubleC(texte, &fin);
  if (fin == texte || !(x == x)) return false;  // no number, or NaN
  Unite u = LitUnite(fin);
  if (u == Unite::Inconnue) return false;
  const double ms = (u == Unite::S) ? x * 1000.0 : x;
  // With freqAsBpm_ on, a bare 120 means 120 BPM, that is 2 Hz; "120 hz" stays 120.
  const double hz = (u == Unite::Bpm || (u == Unite::Aucune && freqAsBpm_)) ? x / 60.0 : x;
  const float fms = static_cast<float>(ms), fhz = static_cast<float>(hz);
  const bool temps = Accepte(u, {Unite::Ms, Unite::S});
  const bool frequence = Accepte(u, {Unite::Hz, Unite::Bpm});

  // Maps -12..12 semitones to 0..1: 3 gives 15 / 24 = 0.625, and 20 is limited to 1.
  if (EstTune(index) && Accepte(u, {Unite::Demiton})) return *valeur = Borne01((x + 12.0) / 24.0), true;
  if (EstPourcent(index) && Accepte(u, {Unite::Pourcent})) return *valeur = Borne01(x / 100.0), true;
  if ((EstBipolaire(index) || index == 8 || index == 9) && Accepte(u, {Unite::Pourcent}))
    return *valeur = Borne01((x + 100.0) / 200.0), true;
  // RangEnveloppe finds which envelope the index belongs to, and so which sync switch of the layer
  // decides.
  if (EstDelaiEnveloppe(index) && temps && layer.valeurs[kSyncEnveloppe[RangEnveloppe(index)]] <= 0.5f)
    return *valeur = TempsDelayLFOVersParam(fms), true;
  if (EstTempsDecay(index) && temps) return *valeur = TempsDecayVersParam(fms), true;
  if (EstTempsRelease(index) && temps) return *valeur = TempsReleaseVersParam(fms), true;
  if (EstTempsDelai(index) && temps) return *valeur = TempsDelayLFOVersParam(fms), true;
  if ((index == 27 || index == 283) && temps) return *valeur = TempsGlideVersParam(fms), true;
  if ((index == 301 || index == 302) && temps && LitFlottant(p, kPosDelaiSync) <= 0.5f)
    return *valeur = TempsGlideVersParam(fms), true;
  if (frequence) {
    bool lfoLibre =
        (EstTauxModulateur(index) && layer.valeurs[kSyncModulateur[RangModulateur(index)]] < 0.5f) ||
        index == 306 || index == 310;
    if (lfoLibre) return *valeur = FreqLfoVersParam(fhz), true;
    bool horlogeLibre = (index == 39 && LitFlottant(p, kPosClockSync) < 0.5f) ||
                        (index == 245 && LitClavier(p.claviers[clavierCourant_], kClavierArpSync) < 0.5f);
    if (horlogeLibre) return *valeur = ClkRateVersParam(fhz), true;
    // Filter and phaser frequencies are always in hertz.
    float f = static_cast<float>(x);
    // The value comes from x and not from hz, because hz has already been divided by 60 for a bare
    // number when freqAsBpm_ is on.
    if (u != Unite::Bpm) {
      if (index == 6) return *valeur = FreqFiltreDynamiqueVersParam(f), true;
      if (index == 314) return *valeur = FreqPhaserVersParam(f), true;
      if (index == 316) return *valeur = FreqFiltreStatiqueVersParam(f), true;
    }
  }
  // These parameters are plain numbers, so any unit after them refuses the text.
  if (u == Unite::Aucune) {
    float y = static_cast<float>(x);
    if (index == 7) return *valeur = ResFiltreDynamiqueVersParam(y, 1.0f), true;
    if (index == 317 || index == 320) return *valeur = ResFiltreStatiqueVersParam(y), true;
    if (index == 415) return *valeur = NbrClockVersParam(y), true;
  }
  if ((index == 318 || index == 321) && Accepte(u, {Unite::Decibel}))
    return *valeur = GainFiltreStatiqueVersParam(static_cast<float>(x)), true;
  if ((index == 49 || index == 51) && Accepte(u, {Unite::Demiton}))
    return *valeur = PitchBendRangeVersParam(static_cast<float>(x)), true;
  return false;
}

}  // namespace tolv
