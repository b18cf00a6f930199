// The preset browser's queries, answered by the library of the asked kind, and
// the library texts that the parameter model shows as value texts.
#include <cstring>

#include "core/SyntheVorn.h"
#include "core/parameters/FormatC.h"
#include "presets/GestionPreset.h"

namespace tolv {

// Without a library of the asked kind the answer is 0, so a caller looping over the groups simply
// has nothing to list.
int CSyntheVorn::RetourneNombreGroupe(int genre, int niveau, int groupe) {
  const CGestionPreset* b = Bibliotheque(genre);
  return b ? b->RetourneNombreGroupe(niveau, groupe) : 0;
}

int CSyntheVorn::RetourneNombreSousGroupe(int genre, int niveau, int groupe) {
  const CGestionPreset* b = Bibliotheque(genre);
  return b ? b->RetourneNombreSousGroupe(niveau, groupe) : 0;
}

int CSyntheVorn::RetourneGroupeCourant(int genre, int niveau) {
  const CGestionPreset* b = Bibliotheque(genre);
  return b ? b->RetourneGroupeCourant(niveau) : 0;
}

int CSyntheVorn::RetournePresetCourant(int genre) {
  const CGestionPreset* b = Bibliotheque(genre);
  return b ? b->RetournePresetCourant() : 0;
}

int CSyntheVorn::RetourneUsineCourant(int genre) {
  const CGestionPreset* b = Bibliotheque(genre);
  return b ? b->RetourneUsineCourant() : 0;
}

// Never returns null: a missing library and a field without text both come back as an empty
// string. RetourneNomChampCourant(int) passes the null on instead.
const char* CSyntheVorn::RetourneNomPresetEdite(int genre) {
  CGestionPreset* b = Bibliotheque(genre);
  const char* nom = b ? b->RetourneNomChampCourant(kChampNom) : nullptr;
  return nom ? nom : "";
}

// The text lives in champSauve_, which belongs to the core and is shared by all kinds and codes:
// the next call overwrites it, so a caller that needs two values must copy the first.
const char* CSyntheVorn::RetourneNomChampSauve(int genre, int code) {
  const CGestionPreset* b = Bibliotheque(genre);
  champSauve_[0] = '\0';
  // The buffer is already empty here, so a refused code (below 0 or above 9) reads as empty text
  // and not as the previous answer.
  if (b == nullptr || code < 0 || code >= 10) return champSauve_;
  // One row for each accepted code, 0 to 9. The library fills all the rows even though a single
  // one is wanted.
  char valeurs[10][64];
  b->ValeursSauvees(valeurs);
  // The precision stops the read after 63 characters, so it stays inside the 64-byte row.
  FormatC(champSauve_, sizeof champSauve_, "%.63s", valeurs[code]);
  return champSauve_;
}

int CSyntheVorn::RetourneTriCourant(int genre, int niveau) {
  const CGestionPreset* b = Bibliotheque(genre);
  return b ? b->RetourneTriCourant(niveau) : 0;
}

int CSyntheVorn::RetourneUseFactory(int genre, int option) {
  const CGestionPreset* b = Bibliotheque(genre);
  return b ? b->RetourneUseFactory(option) : 0;
}

// Pattern and layer libraries are counted with groupe 0, as PlaceValide does for a load. A count
// of 5 means positions 0 to 4.
int CSyntheVorn::RetourneNombrePreset(int genre, int niveau, int sousGroupe, int groupe) {
  const CGestionPreset* b = Bibliotheque(genre);
  return b ? b->RetourneNombrePreset(niveau, sousGroupe, groupe) : 0;
}

void CSyntheVorn::RetourneNomPreset(int genre, char* nomSousGroupe, char* nomGroupe, char* nomPreset,
                                    int sousGroupe, int groupe, int position) {
  // Without a library the three buffers are left untouched, so the caller must give them a content
  // beforehand.
  if (const CGestionPreset* b = Bibliotheque(genre))
    b->RetourneNomPreset(nomSousGroupe, nomGroupe, nomPreset, sousGroupe, groupe, position);
}

// This overload fills the caller's buffers for the group numbers it is given; the one with a
// numero answers from the core's own buffers.
void CSyntheVorn::RetourneNomGroupe(int genre, char* nomSousGroupe, char* nomGroupe, int sousGroupe,
                                    int groupe) {
  if (const CGestionPreset* b = Bibliotheque(genre))
    b->RetourneNomGroupe(nomSousGroupe, nomGroupe, sousGroupe, groupe);
}

int CSyntheVorn::RetourneIndexListeChamp(int genre, int champ, const char* texte) {
  const CGestionPreset* b = Bibliotheque(genre);
  return b ? b->RetourneIndexListeChamp(champ, texte, -1) : 0;
}

void CSyntheVorn::RetourneNomListeChamp(int genre, int champ, char* texte, int index) {
  if (const CGestionPreset* b = Bibliotheque(genre)) b->RetourneNomListeChamp(champ, texte, index);
}

int CSyntheVorn::RetourneNbrListeChamp(int genre, int champ) {
  const CGestionPreset* b = Bibliotheque(genre);
  return b ? b->RetourneNbrListeChamp(champ) : 0;
}

// Null when there is no library, so the result must be tested before it is indexed.
int* CSyntheVorn::getListChampEnable(int genre, int champ, const int* banque, const int* auteur,
                                     const int* type, const int* style, const int* feeling,
                                     const int* projet) {
  CGestionPreset* b = Bibliotheque(genre);
  return b ? b->getListChampEnable(champ, banque, auteur, type, style, feeling, projet) : nullptr;
}

const InfoPreset* CSyntheVorn::RetourneNomPresetListSelect(int genre, int i) {
  const CGestionPreset* b = Bibliotheque(genre);
  return b ? b->RetourneNomPresetListSelect(i) : nullptr;
}

int CSyntheVorn::RetourneNumPresetListSelect(int genre, int i) {
  const CGestionPreset* b = Bibliotheque(genre);
  return b ? b->RetourneNumPresetListSelect(i) : 0;
}

int CSyntheVorn::RetourneIndexChampCourant(int genre, int code, int numero) {
  const CGestionPreset* b = Bibliotheque(genre);
  return b ? b->RetourneIndexChampCourant(code, numero) : 0;
}

int CSyntheVorn::RetourneNbrListePresetSelect(int genre, const int* banque, const int* auteur,
                                              const int* type, const int* style, const int* feeling,
                                              const int* projet) {
  CGestionPreset* b = Bibliotheque(genre);
  return b ? b->RetourneNbrListePresetSelect(banque, auteur, type, style, feeling, projet) : 0;
}

// ---- Value texts of the parameter model (a core without libraries shows "-" or nothing)

void CSyntheVorn::RetourneNomCourant(int genre, int champ, char* texte) {
  // Writes with a bound of 64, so texte must have room for 64 bytes. The dash goes in first and
  // remains when there is no library.
  FormatC(texte, 64, "-");
  if (const CGestionPreset* b = Bibliotheque(genre)) b->RetourneNomCourant(texte, champ);
}

const char* CSyntheVorn::RetourneNomChampCourant(int champ) {
  CGestionPreset* b = Bibliotheque(kTypeProgrammes);
  return b ? b->RetourneNomChampCourant(champ) : nullptr;
}

// numero 0: the sub-group's name, 1: the group's, at the browser's group numbers.
const char* CSyntheVorn::RetourneNomGroupe(int genre, int numero) {
  const CGestionPreset* b = Bibliotheque(genre);
  // numero indexes nomsGroupe_ below, so it is checked before anything is written.
  if (b == nullptr || numero < 0 || numero > 1) return nullptr;
  // Both names are fetched whichever is asked for, and both are emptied first so that no earlier
  // name shows through. A later call rewrites the buffer that the returned pointer refers to.
  nomsGroupe_[0][0] = nomsGroupe_[1][0] = '\0';
  b->RetourneNomGroupe(nomsGroupe_[0], nomsGroupe_[1], sousGroupeNavigation_, groupeNavigation_);
  return nomsGroupe_[numero];
}

void CSyntheVorn::RetourneNomPresetNavigation(char* texte) {
  texte[0] = '\0';
  const CGestionPreset* b = Bibliotheque(kTypeProgrammes);
  if (b == nullptr) return;
  // The library call hands back three names together; these two are received only to be dropped.
  char sousGroupe[64], groupe[64];
  // The groups are those the browser is on, while the position is the library's current one.
  b->RetourneNomPreset(sousGroupe, groupe, texte, sousGroupeNavigation_, groupeNavigation_,
                       b->RetournePresetCourant());
}

// quoi 0: modification date, 1: creation date, 2: file name of the current program item.
void CSyntheVorn::RetourneInfoFichierCourant(int quoi, char* texte) {
  // The dash is what remains for a quoi outside 0 to 2, as well as without a library.
  FormatC(texte, 64, "-");
  const CGestionPreset* b = Bibliotheque(kTypeProgrammes);
  if (b == nullptr) return;
  if (quoi == 0)
    b->RetourneDateModificationCourant(texte);
  else if (quoi == 1)
    b->RetourneDateCreationCourant(texte);
  else if (quoi == 2)
    b->RetourneNomFichierCourant(texte);
}

}  // namespace tolv
