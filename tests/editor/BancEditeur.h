#pragma once
// Shared set-up of the editor tests: a resource folder of plain bitmaps of
// exactly the listed sizes (so layouts do not depend on the artwork), the
// recording plug-in stand-in, and an editor opened on an offscreen frame.

#include <memory>
#include <string>

#include "editor/SyntheVornEdit.h"
#include "tests/kit/FonctionsVSTFactices.h"

namespace tolv {

// Writes (once per process) a bitmap of every listed number at its size into
// a temporary folder, removed when the process ends, and returns that folder.
const std::string& DossierBitmapsUnis();

struct BancEditeur {
  // Uses the plain bitmaps unless `dossier` is given.
  explicit BancEditeur(int taille, const std::string& dossier = "");
  ~BancEditeur();
  void ouvre();
  void ferme();
  CFonctionsVSTFactices fonctions;
  std::unique_ptr<SyntheVornEdit> edit;
  ui::CFrame* frame = nullptr;
};

}  // namespace tolv
