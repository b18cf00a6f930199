// Writes the factory preset bank that ships inside the module's bundle
// (Contents/Resources/Factory/): the programs of tools/BanqueUsine.h, item n
// for program n. Item 0, which the instrument loads at start-up, is the
// factory program with oscillator 1's saw on and the filter more open in every
// layer, so that the instrument sounds, high notes too, as soon as a host has
// made it.
//
//   tolv_usine FOLDER
//
// Each item is a tag file "presetNNNN.inf" and a parameter file
// "presetNNNN.prt" written by the core's own writer.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/SyntheVorn.h"
#include "presets/InfoPreset.h"
#include "presets/LignesInfo.h"
#include "tools/BanqueUsine.h"
#include "tools/Ecritures.h"
#include "tools/LigneCommande.h"

namespace {

constexpr const char* kDate = " 01/12/2026";
constexpr int kIdentificateur = 1;

// The tag lines, in the library's order.
bool EcritTags(const std::string& chemin, const tolv::InfoPreset& i) {
  FILE* f = std::fopen(chemin.c_str(), "wb");
  if (f == nullptr) return false;
  char pitch[64];
  tolv::TexteFlottant(pitch, sizeof pitch, i.pitch, true, 6);
  std::fprintf(f, "!NOM_PRESET#%s#\n!NOM_BANQUE#%s#\n!NOM_AUTEUR#%s#\n!NOM_PROJET#%s#\n", i.nom, i.banque,
               i.auteur, i.projet);
  std::fprintf(f, "!NOM_GENRE#%s#\n!NOM_TYPE#%s#\n!NOM_FEELING#%s#\n!DATE_CREATION#%s#\n", i.genre, i.type,
               i.feeling, i.dateCreation);
  std::fprintf(f, "!STEREO#%.2d#\n!FREQECH#%d#\n!NBRSAMPLETOTAL#%d#\n!PITCH#%s#\n!IDENTIFICATEUR#%d#\n",
               i.stereo, i.freqEch, i.nbrSampleTotal, pitch, i.identificateur);
  std::fprintf(f, "!DATE_MODIFICATION#%s#\n!USINE#%.2d#\n!NUMERO_PRESET#%.4d#\n", i.dateModification, i.usine,
               i.numero);
  return std::fclose(f) == 0;
}

}  // namespace

static int Principal(int argc, char** argv) {
  tolv::outils::CLigneCommande ligne("tolv_usine", "usage: tolv_usine FOLDER\n");
  const int code = ligne.Controle(argc, argv, {}, 1, 1);
  if (code >= 0) return code;
  struct stat s;
  if (::stat(argv[1], &s) != 0 || !S_ISDIR(s.st_mode))
    return ligne.Refuse("folder", argv[1], "an existing folder for the factory bank");
  const std::string dossier = std::string(argv[1]) + "/";
  // A bank cut short is no bank: what this run wrote goes when a file fails.
  tolv::outils::CEcritures ecritures(ligne);
  // Every name of the bank can take its file before any is written.
  std::vector<std::string> cibles;
  for (int n = 0; n < tolv::usine::kNbrProgrammes; ++n) {
    char nom[32];
    std::snprintf(nom, sizeof nom, "preset%.4d", n);
    cibles.insert(cibles.end(), {dossier + nom + ".prt", dossier + nom + ".inf"});
  }
  const int place = ecritures.Controle(cibles);
  if (place >= 0) return place;
  for (int n = 0; n < tolv::usine::kNbrProgrammes; ++n) {
    const tolv::usine::ProgrammeUsine& programme = tolv::usine::kBanque[n];
    // On the heap: a core is too large for the stack to grow by under a tight memory limit.
    const auto nouveau = std::make_unique<tolv::CSyntheVorn>();
    tolv::CSyntheVorn& coeur = *nouveau;
    coeur.InitTotalePresetDefault(1);
    coeur.SetPtrZoneChunk(0.0f);
    // Every layer is selected in a new core.
    for (const tolv::usine::Reglage& r : programme.reglages) {
      if (r.index >= 0) coeur.setParameter(r.index, r.valeur);
    }

    tolv::ParamProgramme_2_0& p = coeur.ProgrammeCourant();
    tolv::InfoPreset& i = p.infoProgramme;
    tolv::CopieChamp(i.nom, sizeof i.nom, programme.nom);
    tolv::CopieChamp(i.banque, sizeof i.banque, programme.banque);
    tolv::CopieChamp(i.auteur, sizeof i.auteur, programme.auteur);
    tolv::CopieChamp(i.projet, sizeof i.projet, programme.projet);
    tolv::CopieChamp(i.genre, sizeof i.genre, programme.genre);
    tolv::CopieChamp(i.type, sizeof i.type, programme.type);
    tolv::CopieChamp(i.feeling, sizeof i.feeling, programme.feeling);
    tolv::CopieChamp(i.dateCreation, sizeof i.dateCreation, kDate);
    tolv::CopieChamp(i.dateModification, sizeof i.dateModification, kDate);
    i.usine = 1;
    i.numero = n;
    i.identificateur = kIdentificateur + n;

    coeur.SetGenreCourant(1);
    char nom[32];
    std::snprintf(nom, sizeof nom, "preset%.4d", n);
    const std::string parametres = dossier + nom + ".prt", tags = dossier + nom + ".inf";
    errno = 0;
    const std::string ecriture = ecritures.Chemin(parametres);
    FILE* f = ecriture.empty() ? nullptr : std::fopen(ecriture.c_str(), "wb");
    if (f == nullptr) return ecritures.Echec(parametres, errno);
    coeur.EcritureParametresGen(f, 0);
    const bool ecrit = std::fflush(f) == 0 && std::ferror(f) == 0;
    const int erreur = errno;
    if (std::fclose(f) != 0 || !ecrit) return ecritures.Echec(parametres, ecrit ? errno : erreur);
    errno = 0;
    const std::string ecritureTags = ecritures.Chemin(tags);
    if (ecritureTags.empty() || !EcritTags(ecritureTags, i)) return ecritures.Echec(tags, errno);
  }
  return ecritures.Termine() >= 0 ? 1 : 0;
}

int main(int argc, char** argv) {
  return tolv::outils::GardeMemoire("tolv_usine", [&] { return Principal(argc, argv); });
}
