// Names, units and host properties of the parameter indices.
#include <cstring>

#include "core/SyntheVorn.h"
#include "core/parameters/FormatC.h"
#include "core/parameters/NomsParametres.h"

namespace tolv {

namespace {

// Turns a parameter index into its name, its unit and the properties given to the host. The names
// come from NomDe. Units come from the fixed switch of UniteDe, and ParamToUnit then settles those
// that depend on the core's state. ParamName and ParamToUnit both return the shared buffer texte_,
// so a result holds only until the next call of either; a caller that needs it longer must copy
// it.
enum class Unite { Aucune, Demiton, Pourcent, Hz, Frequence, HorlogeSequenceur, HorlogeArpege, Decibel };

Unite UniteDe(int index) {
  switch (index) {
    case 0:
    case 3:
    case 33:
    case 300:
      return Unite::Demiton;
    case 1:
    case 2:
    case 4:
    case 5:
    case 8:
    case 9:
    case 10:
    case 14:
    case 19:
    case 21:
    case 25:
    case 26:
    case 28:
    case 29:
    case 30:
    case 31:
    case 32:
    case 34:
    case 35:
    case 36:
    case 37:
    case 46:
    case 47:
    case 48:
    case 50:
    case 246:
    case 247:
    case 275:
    case 276:
    case 280:
    case 281:
    case 287:
    case 288:
    case 289:
    case 290:
    case 291:
    case 294:
    case 295:
    case 296:
    case 297:
    case 299:
    case 303:
    case 304:
    case 305:
    case 307:
    case 308:
    case 309:
    case 311:
    case 312:
    case 313:
    case 315:
      return Unite::Pourcent;
    case 6:
    case 314:
    case 316:
    case 319:
      return Unite::Hz;
    case 22:
    case 271:
    case 277:
    case 284:
    case 306:
    case 310:
      return Unite::Frequence;
    // The two clocks have kinds of their own because their unit depends on a sync switch as well
    // as on freqAsBpm_.
    case 39:
      return Unite::HorlogeSequenceur;
    case 245:
      return Unite::HorlogeArpege;
    case 318:
    case 321:
      return Unite::Decibel;
    default:
      return Unite::Aucune;
  }
}

}  // namespace

const char* CSyntheVorn::ParamName(int index, int) {
  FormatC(texte_, sizeof texte_, "%s", NomDe(index).nom);
  return texte_;
}

void CSyntheVorn::getParameterName(int index, char* texte) {
  // The caller's buffer must hold 11 bytes, terminator included.
  if (texte != nullptr) FormatC(texte, 11, "%s", NomDe(index).nomCourt);
}

const char* CSyntheVorn::ParamToUnit(int index) {
  texte_[0] = '\0';
  const ParamProgramme_2_0& p = ProgrammeCourant();
  // Applies to rates only: the filter and phaser frequencies have the kind Hz and keep that unit
  // when rates are shown in BPM.
  const char* frequence = freqAsBpm_ ? "Bpm" : "Hz";
  const char* unite = "";
  switch (UniteDe(index)) {
    case Unite::Demiton:
      unite = "st";
      break;
    case Unite::Pourcent:
      unite = "%";
      break;
    case Unite::Hz:
      unite = "Hz";
      break;
    case Unite::Frequence:
      unite = frequence;
      break;
    case Unite::HorlogeSequenceur:
      // A synced clock has no unit, and exactly 0.5 already counts as synced.
      unite = LitFlottant(p, kPosClockSync) >= 0.5f ? "" : frequence;
      break;
    case Unite::HorlogeArpege:
      // Arpeggio sync is kept per keyboard, so the answer can change with the current keyboard.
      unite = LitClavier(p.claviers[clavierCourant_], kClavierArpSync) >= 0.5f ? "" : frequence;
      break;
    case Unite::Decibel:
      unite = "dB";
      break;
    case Unite::Aucune:
      break;
  }
  FormatC(texte_, sizeof texte_, "%s", unite);
  return texte_;
}

bool CSyntheVorn::getParameterProperties(int index, VornParameterProperties* proprietes) {
  if (proprietes != nullptr) {
    const NomParametre& n = NomDe(index);
    CopieChamp(proprietes->label, sizeof proprietes->label, n.nom);
    // Short names longer than 7 characters are cut so the label keeps its terminator.
    CopieChamp(proprietes->shortLabel, sizeof proprietes->shortLabel, n.nomCourt);
  }
  // The result depends on the index alone: 127 gives true and 128 false. The labels are filled in
  // either case, and a null structure only skips them.
  return index >= 0 && index < 128;
}

}  // namespace tolv
