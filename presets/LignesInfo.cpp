/*
 * Parses and formats the text of tag lines. A byte source, either a stream or a memory buffer,
 * feeds one shared tokenizer. LectureLigneInfo takes a token as the key and, for the keys it
 * handles, reads the value that follows into the record or the reading state. The position in the
 * source is the only link between calls, so key and value must be read in order. The helpers at
 * the end convert numbers and dates to and from the text these lines use.
 */
#include "presets/LignesInfo.h"

#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace tolv {

namespace {

bool Separateur(int c) { return c == '\n' || c == '\r' || c == '#'; }

// Reads a value token and copies it into a field of `taille` bytes.
int LectureValeur(FILE* fichier, char* champ, size_t taille) {
  // The token goes through a full-size buffer, so a value longer than its field is still consumed
  // up to its separator, within 250 characters, and its tail is not taken for the next key.
  char valeur[kTailleJetonInfo];
  int fin = LectureJeton(fichier, valeur, sizeof valeur);
  CopieChamp(champ, taille, valeur);
  return fin;
}

// The comment runs to the next '#' and may span lines: a '#' before its first
// character and every '!' are skipped; at most 250 characters are kept.
int LectureCommentaire(FILE* fichier, char* champ, size_t taille) {
  size_t n = 0;
  int fin = 0;
  for (;;) {
    int c = fgetc(fichier);
    if (c == EOF || c == 0) {
      fin = 1;
      break;
    }
    if (c == '!') continue;
    if (c == '#') {
      if (n == 0) continue;
      break;
    }
    champ[n++] = static_cast<char>(c);
    // The first test keeps a byte for the NUL. Stopping here leaves the rest of the comment in the
    // stream, where the next calls read it as keys.
    if (n + 1 >= taille || n >= 250) break;
  }
  champ[n] = '\0';
  return fin;
}

struct ChampTexte {
  const char* cle;
  size_t decalage;
  size_t taille;
};

// LectureLigneInfo and CleInfoConnue both walk this table, so a text field added here is parsed
// and recognized at once.
constexpr ChampTexte kChampsTexte[] = {
    {"NOM_PRESET", offsetof(InfoPreset, nom), sizeof(InfoPreset::nom)},
    {"NOM_BANQUE", offsetof(InfoPreset, banque), sizeof(InfoPreset::banque)},
    {"NOM_AUTEUR", offsetof(InfoPreset, auteur), sizeof(InfoPreset::auteur)},
    {"NOM_PROJET", offsetof(InfoPreset, projet), sizeof(InfoPreset::projet)},
    {"NOM_GENRE", offsetof(InfoPreset, genre), sizeof(InfoPreset::genre)},
    {"NOM_TYPE", offsetof(InfoPreset, type), sizeof(InfoPreset::type)},
    {"NOM_FEELING", offsetof(InfoPreset, feeling), sizeof(InfoPreset::feeling)},
    {"DATE_CREATION", offsetof(InfoPreset, dateCreation), sizeof(InfoPreset::dateCreation)},
};

// Only CleInfoConnue reads this list; a key that needs handling also needs its own branch in
// LectureLigneInfo.
constexpr const char* kAutresCles[] = {
    "DATE_MODIFICATION",      "STEREO", "FREQECH",       "NBRSAMPLETOTAL", "PITCH",
    "IDENTIFICATEUR",         "USINE",  "NUMERO_PRESET", "COMMENTAIRES",   "DEBUT_INFORMATION_PRESET",
    "FIN_INFORMATION_PRESET",
};

}  // namespace

namespace {

// The token rules over any byte source (`lire` answers the next byte or EOF).
template <class Lire>
int JetonDe(Lire lire, char* sortie, int taille) {
  if (sortie == nullptr || taille <= 0) return 1;
  sortie[0] = '\0';
  int c;
  do {
    c = lire();
    if (c == EOF || c == 0) return 1;
  } while (Separateur(c) || c == '!');
  int n = 0;
  for (;;) {
    if (c >= 32 && c != '!' && n < taille - 1) sortie[n++] = static_cast<char>(c);
    // With taille 4, "ABCDE#" gives "ABC" and the next call starts at D. A token of exactly taille
    // - 1 characters leaves its separator unread, and the next call skips it.
    if (n >= taille - 1) break;
    c = lire();
    if (c == EOF || c == 0) {
      sortie[n] = '\0';
      return 1;
    }
    if (Separateur(c)) break;
  }
  sortie[n] = '\0';
  return 0;
}

}  // namespace

int LectureJeton(FILE* fichier, char* sortie, int taille) {
  if (fichier == nullptr) {
    if (sortie != nullptr && taille > 0) sortie[0] = '\0';
    return 1;
  }
  return JetonDe([fichier] { return fgetc(fichier); }, sortie, taille);
}

int LectureJetonTexte(const char* texte, size_t longueur, size_t* position, char* sortie, int taille) {
  size_t p = position ? *position : 0;
  // The cast to unsigned char keeps a 0xFF byte from comparing equal to EOF and ending the text
  // early.
  const int resultat = JetonDe(
      [&]() -> int { return p < longueur ? static_cast<unsigned char>(texte[p++]) : EOF; }, sortie, taille);
  if (position) *position = p;
  return resultat;
}

int LectureLigneInfo(FILE* fichier, InfoPreset* info, EtatLectureInfo* etat) {
  EtatLectureInfo local;
  if (etat == nullptr) etat = &local;
  char cle[kTailleJetonInfo];
  // A key cut off by the end of the file is dropped, even if its text is complete.
  if (LectureJeton(fichier, cle, sizeof cle) != 0) return -1;
  if (info == nullptr) return 0;

  for (const ChampTexte& t : kChampsTexte) {
    if (strcmp(cle, t.cle) == 0) {
      char* champ = reinterpret_cast<char*>(info) + t.decalage;
      return LectureValeur(fichier, champ, t.taille) ? -1 : 0;
    }
  }
  char valeur[kTailleJetonInfo];
  if (strcmp(cle, "DATE_MODIFICATION") == 0) {
    int fin = LectureJeton(fichier, valeur, sizeof valeur);
    CopieChamp(info->dateModification, sizeof info->dateModification, valeur);
    // " dd/mm/yyyy": the year starts at the eighth character.
    char annee[6] = {};
    // " 05/03/2012" gives "2012"; a text of seven characters or fewer leaves annee empty, so the
    // year and its flag become 0.
    if (strlen(valeur) > 7) CopieChamp(annee, sizeof annee, valeur + 7);
    etat->anneeModification = EntierTexte(annee);
    etat->drapeauAnnee = (etat->anneeModification > 2011 && etat->anneeModification <= 2013) ? 1 : 0;
    return fin ? -1 : 0;
  }
  if (strcmp(cle, "NUMERO_PRESET") == 0) {
    int fin = LectureJeton(fichier, valeur, sizeof valeur);
    // The record's number is only compared, never written, and a value that runs into the end of
    // the file is not compared at all.
    if (fin) return -1;
    return EntierTexte(valeur) != info->numero ? 1 : 0;
  }
  if (strcmp(cle, "IDENTIFICATEUR") == 0) {
    int fin = LectureJeton(fichier, valeur, sizeof valeur);
    info->identificateur = EntierTexte(valeur);
    // Set but never reset here, unlike drapeauAnnee, which each date recomputes.
    if (info->identificateur == kIdentifiantSpecial) etat->identifiantSpecial = 1;
    return fin ? -1 : 0;
  }
  if (strcmp(cle, "USINE") == 0) {
    int fin = LectureJeton(fichier, valeur, sizeof valeur);
    info->usine = EntierTexte(valeur);
    return fin ? -1 : 0;
  }
  if (strcmp(cle, "COMMENTAIRES") == 0) {
    return LectureCommentaire(fichier, info->commentaire, sizeof info->commentaire) ? -1 : 0;
  }
  if (strcmp(cle, "DEBUT_INFORMATION_PRESET") == 0) return 2;
  if (strcmp(cle, "FIN_INFORMATION_PRESET") == 0) return 3;
  // An unhandled key leaves its value unread: for "!PITCH#440#" this call returns 0 and the next
  // one takes "440" as a key, also returning 0.
  return 0;
}

bool CleInfoConnue(const char* cle) {
  if (cle == nullptr) return false;
  for (const ChampTexte& t : kChampsTexte)
    if (strcmp(cle, t.cle) == 0) return true;
  for (const char* c : kAutresCles)
    if (strcmp(cle, c) == 0) return true;
  return false;
}

int EntierTexte(const char* texte) {
  if (texte == nullptr) return 0;
  char* fin = nullptr;
  long v = strtol(texte, &fin, 10);
  // No digits were consumed. Trailing text is accepted, so "12abc" gives 12.
  if (fin == texte) return 0;
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

void DateDuJour(char* date, size_t taille) {
  time_t t = time(nullptr);
  struct tm jour;
  localtime_r(&t, &jour);
  char tampon[40];
  // tm_mon counts from 0 and tm_year from 1900. The leading space puts the year at offset 7, where
  // LectureLigneInfo looks for it.
  snprintf(tampon, sizeof tampon, " %.2d/%.2d/%.4d", jour.tm_mday, jour.tm_mon + 1, jour.tm_year + 1900);
  CopieChamp(date, taille, tampon);
}

void TexteFlottant(char* sortie, size_t taille, double valeur, bool scientifique, int precision) {
  if (sortie == nullptr || taille == 0) return;
  char tampon[64];
  // One byte is held back because to_chars writes no NUL. A value too long for the buffer, such as
  // 1e70 in fixed form, comes out as "0".
  auto r = std::to_chars(tampon, tampon + sizeof tampon - 1, valeur,
                         scientifique ? std::chars_format::scientific : std::chars_format::fixed, precision);
  if (r.ec != std::errc()) {
    CopieChamp(sortie, taille, "0");
    return;
  }
  *r.ptr = '\0';
  CopieChamp(sortie, taille, tampon);
}

}  // namespace tolv
