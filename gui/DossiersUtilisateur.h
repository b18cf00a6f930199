#pragma once
// The user's settings folders and the modal file dialog.
//
// The settings base folder is $XDG_DATA_HOME, or ~/.local/share when that is
// unset or not absolute. Paths are UTF-8, without a final "/", copied into the
// caller's buffer of kTailleChemin bytes; a path that cannot be found or does
// not fit is reported as a failure and nothing is copied.

#include <cstddef>

namespace tolv {

namespace ui {
class CFrame;
class CNewFileSelector;
}  // namespace ui

constexpr size_t kTailleChemin = 1024;

class FileFolderCocoaInterface {
 public:
  // 0 and the base folder in `dst`, or 1 (dst untouched) when there is none.
  int getPathUser(char* dst);
  // 0 and the folder of the bundle that holds this code (its root when it
  // sits in a bundle's Contents/<arch>/), or 1. The identifier is not used.
  int getPathBundle(char* dst, const char* identifiant);
  // 0 when a file or folder exists at the path, 1 when nothing does.
  int IsExist(const char* chemin);
  // Creates base/maker/product/folder and base/maker/product/folder/sub for
  // each sub that is not null, with intermediate folders; 1 when any failed.
  int CreateFolderUser(const char* fabricant, const char* produit, const char* dossier, const char* sous1,
                       const char* sous2, const char* sous3);
};

class MBox {
 public:
  MBox() = default;
  ~MBox();
  MBox(const MBox&) = delete;
  MBox& operator=(const MBox&) = delete;
  void setFrame(ui::CFrame* f) { frame_ = f; }
  // Runs one modal open (`ouvrir`) or save dialog: 1 and the chosen path in
  // `dst`, or -1 (dst untouched) when cancelled. The four texts are not used.
  int FichierDialogue(char* dst, bool ouvrir, const char* extension, const char* filtre,
                      const char* texteFiltre, const char* dossierDepart);
  // A dialog that allows several files: their number, or -1.
  int FichierDialogueMultiple(bool ouvrir, const char* extension, const char* filtre, const char* texteFiltre,
                              const char* dossierDepart);
  void GetPathDialogueMultiple(char* dst, int i);
  // Releases the held selector and forgets it and its count.
  void ReleaseDialogueMultiple();
  void FichierDialogueFolder(char*, char*) {}
  int nombreSelection() const { return nbrSelection_; }

 private:
  ui::CFrame* frame_ = nullptr;
  int nbrSelection_ = 0;
  ui::CNewFileSelector* selecteur_ = nullptr;
};

}  // namespace tolv
