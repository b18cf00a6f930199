// The core's host-style answers: names, outputs, capabilities.
#include <cstring>

#include "core/SyntheVorn.h"
#include "core/parameters/FormatC.h"
#include "presets/GestionPreset.h"

namespace tolv {

// The valid range follows the last rendered block: processReplacing sets sortiesUtilisees_ to 1
// when the host gives no second buffer, and index 1 is then refused. Labels count from one, so
// index 0 ends in "1".
bool CSyntheVorn::getOutputProperties(int index, VornPinProperties* proprietes) {
  if (proprietes == nullptr || index < 0 || index >= sortiesUtilisees_) return false;
  FormatC(proprietes->label, sizeof proprietes->label, "%s %1d", kNomProduit, index + 1);
  proprietes->flags = index <= 1 ? 3 : 1;  // active, and stereo for the pair
  return true;
}

void CSyntheVorn::getProgramName(char* texte) {
  if (texte == nullptr) return;
  char sousGroupe[64], groupe[64];
  // Written first so that the name is still "-" when Bibliotheque(1) returns null. The fixed bound
  // means the caller's buffer must hold 64 bytes.
  FormatC(texte, 64, "-");
  if (const CGestionPreset* b = Bibliotheque(1))
    b->RetourneNomPreset(sousGroupe, groupe, texte, sousGroupeNavigation_, groupeNavigation_, 0);
}

bool CSyntheVorn::getProgramNameIndexed(int, int index, char* texte) {
  if (index >= 1) return false;
  getProgramName(texte);
  return true;
}

void CSyntheVorn::getEffectName(char* texte) { FormatC(texte, 64, "%s", kNomProduit); }
void CSyntheVorn::getVendorString(char* texte) { FormatC(texte, 64, "%s", kNomVendeur); }
void CSyntheVorn::getProductString(char* texte) { FormatC(texte, 64, "%s %s ", kNomVendeur, kNomProduit); }

int CSyntheVorn::canDo(const char* texte) const {
  if (texte == nullptr) return -1;
  for (const char* oui : {"receiveVstEvents", "receiveVstMidiEvent", "2in2out", "1in1out", "1in2out"})
    if (strcmp(texte, oui) == 0) return 1;
  // In the VST 2 convention -1 is a definite no, where 0 would mean "don't know". The match is
  // exact, case included.
  return -1;
}

bool CSyntheVorn::checkName(const char* texte, int taille) {
  if (texte == nullptr) return false;
  const int n = static_cast<int>(strlen(texte));
  // taille counts the terminating zero: with 32, a name of 31 characters passes and one of 32 is
  // refused, as is an empty one.
  if (n < 1 || n > taille - 1) return false;
  for (int i = 0; i < n; ++i) {
    const char c = texte[i];
    // Plain ASCII ranges, independent of the locale, so accented letters and UTF-8 multibyte
    // characters are refused.
    const bool lettre = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!lettre && strchr(" &()+-/_", c) == nullptr) return false;
  }
  return true;
}

int CSyntheVorn::VerifChainePreset(char* texte, unsigned longueur) {
  return CGestionPreset::VerifChainePreset(texte, longueur);
}

}  // namespace tolv
