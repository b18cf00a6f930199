#pragma once
// What a write that failed was doing. The core names it to its GUI side
// (CMiseAJourGraphisme::OuvrirEchecEcriture), and the editor tells the user in
// a panel: the folder-error panel, the import problem panel for an import, or
// the missing-item panel for an item picked after its files went.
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
  // Told the same way though nothing was written: a program, pattern or layer
  // picked whose files are gone or cannot be read (deleted by another
  // instance, removed outside the instrument). Nothing was loaded.
  kElementAbsentPreset,
  kElementAbsentSequence,
  kElementAbsentLayer,
  // Any of the writes above refused because the user folder gives no lock
  // (it cannot be opened: CVerrouDossier::DossierFautif): told as the
  // folder's fault, not as another instance keeping it.
  kEchecDossierIllisible,
  // An import that did not come in whole: kEchecImport + the library's answer
  // (CGestionPreset::kImportAutreType .. kImportTronque).
  kEchecImport = 100,
  kEchecImportDernier = kEchecImport + CGestionPreset::kImportTronque,  // the last answer an import gives
  // A MIDI map import that changed nothing: the file could not be read, or it holds no map.
  kEchecImportCarteIllisible,
  kEchecImportPasCarte,
};

// Added to any of the failures above when the write was refused because
// another holder (an instance writing the library, a stopped host) kept the
// user folder's lock past the wait (CVerrouDossier::TenuParAutre, not
// DossierFautif): the folder and the disk are not at fault, and the same
// write may be tried again in a moment.
constexpr int kEchecAttente = 0x1000;

// Whether a value names a failure (what a message from the other core may carry).
inline bool EstEchecEcriture(int quoi) {
  const int sans = quoi & ~kEchecAttente;
  return (sans > kEchecAucun && sans <= kEchecDossierIllisible) ||
         (sans > kEchecImport && sans <= kEchecImportPasCarte);
}

// The save failure of a library kind (1 programs, 24 patterns, 41 layers).
inline int EchecSauve(int genre) {
  return genre == 24 ? kEchecSauveSequence : (genre == 41 ? kEchecSauveLayer : kEchecSauvePreset);
}

// The notice of an item of a library kind picked after its files went.
inline int ElementAbsent(int genre) {
  return genre == 24 ? kElementAbsentSequence : (genre == 41 ? kElementAbsentLayer : kElementAbsentPreset);
}

// Whether a notice tells of an item gone rather than of a failed write.
inline bool EstElementAbsent(int quoi) { return quoi >= kElementAbsentPreset && quoi <= kElementAbsentLayer; }

}  // namespace tolv
