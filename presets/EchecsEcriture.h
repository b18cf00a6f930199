#pragma once
// What a write that failed was doing. The core names it to its GUI side
// (CMiseAJourGraphisme::OuvrirEchecEcriture), and the editor tells the user in
// a panel: the folder-error panel, or the import problem panel for an import.
// A failed write leaves the files on disk as they were (EcritureSure.h); the
// code only says what the user asked for that did not happen.

#include "presets/GestionPreset.h"

namespace tolv {

enum EchecEcriture : int {
  kEchecAucun = 0,
  kEchecDossier,         // the write test at start: the user folder cannot be written
  kEchecSauvePreset,     // a program saved, saved as new or copied
  kEchecSauveSequence,   // the same for a sequencer pattern
  kEchecSauveLayer,      // the same for a layer
  kEchecTags,            // a rename or a tag change
  kEchecFavori,          // the favourites file
  kEchecEffacement,      // a delete
  kEchecExport,          // an exchange file
  kEchecExportPartiel,   // an exchange file without some of its items
  kEchecCarteMidi,       // the MIDI controller map
  kEchecExportMidi,      // a MIDI map exported to a file
  kEchecOptions,         // the options file
  kEchecReglagesDefaut,  // the default-settings file
  // An import that did not come in whole: kEchecImport + the library's answer
  // (CGestionPreset::kImportAutreType .. kImportTronque).
  kEchecImport = 100,
  kEchecImportDernier = kEchecImport + CGestionPreset::kImportTronque,  // the last answer an import gives
  // A MIDI map import that changed nothing: the file could not be read, or it holds no map.
  kEchecImportCarteIllisible,
  kEchecImportPasCarte,
};

// Whether a value names a failure (what a message from the other core may carry).
inline bool EstEchecEcriture(int quoi) {
  return (quoi > kEchecAucun && quoi <= kEchecReglagesDefaut) ||
         (quoi > kEchecImport && quoi <= kEchecImportPasCarte);
}

// The save failure of a library kind (1 programs, 24 patterns, 41 layers).
inline int EchecSauve(int genre) {
  return genre == 24 ? kEchecSauveSequence : (genre == 41 ? kEchecSauveLayer : kEchecSauvePreset);
}

}  // namespace tolv
