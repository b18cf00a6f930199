#include "presets/EcritureSure.h"

#include <sys/stat.h>
#include <unistd.h>

namespace tolv {

namespace {
FILE* OuvreFichier(const char* chemin) { return fopen(chemin, "wb"); }

OuvreurEcriture ouvreur_ = OuvreFichier;
}  // namespace

void FixeOuvreurEcriture(OuvreurEcriture ouvreur) { ouvreur_ = ouvreur ? ouvreur : OuvreFichier; }

std::string CEcritureSure::Temporaire(const std::string& chemin) const {
  if (nom_ == NomTemporaire::kCommun) return chemin + ".tmp";
  return chemin + "." + std::to_string(getpid()) + "-" + std::to_string(gettid()) + ".tmp";
}

bool CEcritureSure::Ajoute(const std::string& chemin, const Ecrivain& ecrivain) {
  if (echec_ || chemin.empty()) {
    echec_ = true;
    return false;
  }
  const std::string temp = Temporaire(chemin);
  FILE* f = ouvreur_(temp.c_str());
  if (f == nullptr) {
    echec_ = true;
    return false;
  }
  chemins_.push_back(chemin);
  bool ok = ecrivain ? ecrivain(f) : true;
  ok = (ferror(f) == 0) && ok;
  ok = (fclose(f) == 0) && ok;
  if (!ok) echec_ = true;
  return ok;
}

bool CEcritureSure::Valide() {
  if (echec_) {
    Abandonne();
    return false;
  }
  // Files the batch brings into being are taken back when a later rename
  // fails, so a failed batch adds no file.
  std::vector<std::string> nouveaux;
  bool ok = true;
  for (const std::string& chemin : chemins_) {
    struct stat s;
    const bool existait = stat(chemin.c_str(), &s) == 0;
    if (rename(Temporaire(chemin).c_str(), chemin.c_str()) != 0) {
      ok = false;
      break;
    }
    if (!existait) nouveaux.push_back(chemin);
  }
  if (!ok) {
    for (const std::string& chemin : nouveaux) remove(chemin.c_str());
    Abandonne();
  }
  chemins_.clear();
  return ok;
}

void CEcritureSure::Abandonne() {
  for (const std::string& chemin : chemins_) remove(Temporaire(chemin).c_str());
  chemins_.clear();
}

bool EcritFichierSur(const std::string& chemin, const CEcritureSure::Ecrivain& ecrivain, NomTemporaire nom) {
  CEcritureSure lot(nom);
  return lot.Ajoute(chemin, ecrivain) && lot.Valide();
}

}  // namespace tolv
