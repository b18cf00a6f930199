/*
 * Finds the per-user data folder and the folder of the loaded module, creates settings subfolders,
 * and runs modal file dialogs. Folder paths and chosen files go through one bounded copy, so a
 * path that does not fit is not written. A multiple selection stays in its selector, which MBox
 * holds until the next multiple dialog, an explicit release or destruction.
 */
#include "gui/DossiersUtilisateur.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "gui/toolkit/FileSelector.h"

namespace tolv {

namespace {
const char* const kTitre = "Choose a Vorn-lab Bank File";

bool copie(char* dst, const std::string& s) {
  // The limit leaves room for the terminating zero: with 1024 bytes, 1023 characters fit and 1024
  // are refused.
  if (!dst || s.size() >= kTailleChemin) return false;
  std::memcpy(dst, s.c_str(), s.size() + 1);
  return true;
}

std::string sansBarreFinale(std::string s) {
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

// Creates `chemin` and its missing parents; an existing folder is a success.
bool creeDossiers(const std::string& chemin) {
  // Each prefix that ends before a slash is created in turn: "/a/b" gives "/a", then "/a/b".
  // Starting at 1 avoids an empty prefix for the root.
  for (size_t i = 1; i <= chemin.size(); ++i) {
    if (i < chemin.size() && chemin[i] != '/') continue;
    std::string partie = chemin.substr(0, i);
    if (mkdir(partie.c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  // EEXIST is also reported for a plain file of that name, so the end result must be checked to be
  // a directory.
  struct stat s;
  return stat(chemin.c_str(), &s) == 0 && S_ISDIR(s.st_mode);
}

// Its address lies in this module, which lets dladdr report the module's own file.
void repereDuModule() {}
}  // namespace

int FileFolderCocoaInterface::getPathUser(char* dst) {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  std::string base;
  if (xdg && xdg[0] == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') return 1;
    base = std::string(home) + "/.local/share";
  }
  return copie(dst, sansBarreFinale(base)) ? 0 : 1;
}

int FileFolderCocoaInterface::getPathBundle(char* dst, const char*) {
  Dl_info info;
  if (!dladdr(reinterpret_cast<void*>(&repereDuModule), &info) || !info.dli_fname) return 1;
  std::string chemin = info.dli_fname;
  size_t p = chemin.rfind('/');
  chemin = p == std::string::npos ? "." : chemin.substr(0, p);
  // For /x/P.vst3/Contents/arch/P.so the folder is /x/P.vst3/Contents/arch, cut here to /x/P.vst3.
  // Without a match the library's own folder is kept.
  size_t c = chemin.rfind("/Contents/");
  if (c != std::string::npos) chemin = chemin.substr(0, c);
  return copie(dst, chemin) ? 0 : 1;
}

int FileFolderCocoaInterface::IsExist(const char* chemin) {
  struct stat s;
  return chemin && stat(chemin, &s) == 0 ? 0 : 1;
}

int FileFolderCocoaInterface::CreateFolderUser(const char* fabricant, const char* produit,
                                               const char* dossier, const char* sous1, const char* sous2,
                                               const char* sous3) {
  char base[kTailleChemin];
  if (getPathUser(base) != 0 || !fabricant || !produit || !dossier) return 1;
  std::string racine = std::string(base) + "/" + fabricant + "/" + produit + "/" + dossier;
  int echec = creeDossiers(racine) ? 0 : 1;
  // A failed subfolder marks the result, but the remaining ones are still tried.
  for (const char* sous : {sous1, sous2, sous3})
    if (sous && !creeDossiers(racine + "/" + sous)) echec = 1;
  return echec;
}

MBox::~MBox() { ReleaseDialogueMultiple(); }

int MBox::FichierDialogue(char* dst, bool ouvrir, const char*, const char*, const char*, const char*) {
  ui::CNewFileSelector* s = ui::CNewFileSelector::create(
      frame_, ouvrir ? ui::CNewFileSelector::kSelectFile : ui::CNewFileSelector::kSelectSaveFile);
  if (!s) return -1;
  s->setTitle(kTitre);
  int resultat = -1;
  if (s->runModal() && s->getNumSelectedFiles() >= 1 &&
      copie(dst, s->getSelectedFile(s->getNumSelectedFiles() - 1)))
    resultat = 1;
  s->forget();
  return resultat;
}

int MBox::FichierDialogueMultiple(bool ouvrir, const char*, const char*, const char*, const char*) {
  ReleaseDialogueMultiple();
  ui::CNewFileSelector* s = ui::CNewFileSelector::create(
      frame_, ouvrir ? ui::CNewFileSelector::kSelectFile : ui::CNewFileSelector::kSelectSaveFile);
  if (!s) return -1;
  s->setTitle(kTitre);
  s->setAllowMultiFileSelection(true);
  s->runModal();
  // The count decides success, not the result of runModal. The selector is kept because
  // GetPathDialogueMultiple reads the paths from it later.
  nbrSelection_ = s->getNumSelectedFiles();
  if (nbrSelection_ >= 1) {
    selecteur_ = s;
    return nbrSelection_;
  }
  s->forget();
  nbrSelection_ = 0;
  return -1;
}

void MBox::GetPathDialogueMultiple(char* dst, int i) {
  // Without a held selector, or with an index out of range, dst is left unchanged.
  if (selecteur_ && i >= 0 && i < nbrSelection_) copie(dst, selecteur_->getSelectedFile(i));
}

void MBox::ReleaseDialogueMultiple() {
  if (selecteur_) selecteur_->forget();
  selecteur_ = nullptr;
  nbrSelection_ = 0;
}

}  // namespace tolv
