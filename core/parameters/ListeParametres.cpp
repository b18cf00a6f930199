/*
 * Builds a text table by asking the core, index by index, for names, unit and sample value texts;
 * PrepareCoeurListe is called first when the fixed reference state is wanted.
 */
#include "core/parameters/ListeParametres.h"

#include "core/SyntheVorn.h"
#include "core/parameters/FormatC.h"
#include "core/parameters/ParametresIndex.h"

namespace tolv {

namespace {
// The heading row in ListeParametres spells out these points, so both must change together.
constexpr float kPoints[] = {0.0f, 0.25f, 0.5f, 0.52f, 0.99f, 1.0f};
}

void PrepareCoeurListe(CSyntheVorn& coeur) {
  coeur.ChangeNumInstance(42);
  coeur.InitTotalePresetDefault(1);
}

std::string ListeParametres(CSyntheVorn& coeur) {
  std::string liste =
      "# index | long name | short name | unit | value texts at 0, 0.25, 0.5, 0.52, 0.99, 1\n";
  // A row longer than 1023 characters is cut.
  char ligne[1024];
  for (int i = 0; i < kNbrIndexParametres; ++i) {
    char court[16];
    coeur.getParameterName(i, court);
    FormatC(ligne, sizeof ligne, "%3d | \"%s\" | \"%s\"", i, coeur.ParamName(i), court);
    AjouteFormatC(ligne, sizeof ligne, " | \"%s\" |", coeur.ParamToUnit(i));
    for (float x : kPoints) AjouteFormatC(ligne, sizeof ligne, " \"%s\"", coeur.ConvertParamToValue(i, x));
    liste += ligne;
    liste += '\n';
  }
  return liste;
}

}  // namespace tolv
