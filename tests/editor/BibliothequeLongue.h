#pragma once
// A long preset library written straight into a folder tree, for the
// browser's tests and snapshots: `usine` factory programs (numbers 0..) under
// Factory/ and `utilisateur` user programs (numbers 1000..) under User/, with
// their tags spread over a few banks, types, authors, feelings, styles and
// projects so that every column has values to filter. The parameter file of
// every item is the default program, written by a core's own writer.
//
//     EcritBibliothequeLongue("/tmp/x/", 40, 300);  // then scan /tmp/x/User/ and /tmp/x/Factory/

#include <cstdio>
#include <filesystem>
#include <string>

#include "core/SyntheVorn.h"
#include "presets/GestionPreset.h"
#include "presets/InfoPreset.h"
#include "tests/core/FluxMemoire.h"

namespace tolv {

inline bool EcritItemLong(const std::string& dossier, int numero, const char* parametres, size_t taille,
                          int identifiant) {
  static const char* const kBanques[] = {"Basses", "Leads", "Pads", "Keys", "Motion", "Brass"};
  static const char* const kTypes[] = {"Bass", "Lead", "Pad", "Keys", "Sequence", "Arpeggio", "FX"};
  static const char* const kAuteurs[] = {"Anna", "Bruno", "Chloe", "Dario"};
  static const char* const kFeelings[] = {"Warm", "Bright", "Dark", "Soft", "Hard"};
  static const char* const kStyles[] = {"Ambient", "Techno", "Pop", "Film"};
  static const char* const kProjets[] = {"Any", "Album", "Live"};
  const bool usine = numero < 1000;
  const int i = usine ? numero : numero - 1000;
  char nom[32];
  std::snprintf(nom, sizeof nom, "preset%.4d", numero);
  FILE* f = std::fopen((dossier + nom + ".prt").c_str(), "wb");
  if (f == nullptr) return false;
  bool ok = std::fwrite(parametres, 1, taille, f) == taille;
  ok = std::fclose(f) == 0 && ok;
  f = std::fopen((dossier + nom + ".inf").c_str(), "wb");
  if (f == nullptr) return false;
  std::fprintf(f, "!NOM_PRESET#%s %.3d#\n!NOM_BANQUE#%s#\n!NOM_AUTEUR#%s#\n!NOM_PROJET#%s#\n",
               usine ? "Factory Tone" : kTypes[i % 7], i, usine ? "Factory" : kBanques[i % 6],
               usine ? "Varnolt" : kAuteurs[(i / 3) % 4], usine ? "Factory" : kProjets[(i / 5) % 3]);
  std::fprintf(f, "!NOM_GENRE#%s#\n!NOM_TYPE#%s#\n!NOM_FEELING#%s#\n!DATE_CREATION# 01/12/2026#\n",
               kStyles[(i / 2) % 4], kTypes[i % 7], kFeelings[(i / 7) % 5]);
  std::fprintf(f, "!STEREO#01#\n!FREQECH#-1#\n!NBRSAMPLETOTAL#-1#\n!PITCH#261.619995#\n!IDENTIFICATEUR#%d#\n",
               identifiant);
  std::fprintf(f, "!DATE_MODIFICATION# 01/12/2026#\n!USINE#%.2d#\n!NUMERO_PRESET#%.4d#\n", usine ? 1 : 0,
               numero);
  return std::fclose(f) == 0 && ok;
}

// The parameter file of the default program as a core files an item of its
// library `genre` (1 a program, 24 a pattern); empty when it cannot be written.
inline std::string ParametresParDefaut(int genre) {
  CSyntheVorn coeur;
  coeur.InitTotalePresetDefault(1);
  coeur.SetPtrZoneChunk(0.0f);
  return EcritFichier(coeur, genre);
}

// Writes the tree under `racine` (which ends with "/"); false when a file
// could not be written. Items are identified from `premierIdentifiant` on
// (two libraries meant to exchange items need different ones).
inline bool EcritBibliothequeLongue(const std::string& racine, int usine, int utilisateur,
                                    int premierIdentifiant = 1) {
  for (const char* d : {"Factory/Sequencer", "Factory/Layer", "User/Sequencer", "User/Layer"})
    std::filesystem::create_directories(racine + d);
  const std::string parametres = ParametresParDefaut(1);
  if (parametres.empty()) return false;
  bool ok = true;
  for (int n = 0; n < usine; ++n)
    ok =
        EcritItemLong(racine + "Factory/", n, parametres.data(), parametres.size(), premierIdentifiant + n) &&
        ok;
  for (int n = 0; n < utilisateur; ++n)
    ok = EcritItemLong(racine + "User/", 1000 + n, parametres.data(), parametres.size(),
                       premierIdentifiant + usine + n) &&
         ok;
  return ok;
}

// The group of `b` named `nom` (its bank when grouped by bank), -1 when there is none.
inline int GroupeNomme(const CGestionPreset& b, const std::string& nom) {
  for (int g = 0; g < b.RetourneNombreGroupe(kNiveauGroupe, 0); ++g) {
    char sousGroupe[64] = {}, groupe[64] = {};
    b.RetourneNomGroupe(sousGroupe, groupe, 0, g);
    if (nom == groupe) return g;
  }
  return -1;
}

}  // namespace tolv
