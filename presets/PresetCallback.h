#pragma once
// The owner interface of a preset library: the core implements it, and the
// library reaches its core only through it (to write and read parameter files,
// to make identifiers, to parse the product's tag lines and to take part in
// exports and imports). Slot order is fixed, the check of a parameter file's
// end last; there is no destructor among them.

#include <cstdio>

#include "presets/InfoPreset.h"

namespace tolv {

class CClassePresetCallback {
 public:
  // Writes the parameter-file body of the item being saved into the open file.
  virtual void EcritureParametres(FILE* fichier) = 0;
  // Reads the parameter file of the item being loaded from the open file.
  virtual void LectureParametre(FILE* fichier) = 0;
  // A new positive identifier for an item.
  virtual int CreateIdent() = 0;
  // Called before the lines of a tag file are parsed.
  virtual void InitLectureInfo() = 0;
  // Called after the lines of a tag record were parsed.
  virtual int FinLectureInfo(InfoPreset* info) = 0;
  // Parses one tag line into the record: -1 at the end of the file, 2 and 3 at
  // the block's begin and end markers, else 0 or 1.
  virtual int LectureParametresInformation(FILE* fichier, InfoPreset* info) = 0;
  // Writes the product-specific tag lines.
  virtual int EcritureParametresInformationSpecial(FILE* fichier, InfoPreset* info) = 0;
  virtual void AnalyseBufferExport(int type, char* bloc, int longueur) = 0;
  virtual void DebutExport(int type) = 0;
  virtual void FinExport(int type) = 0;
  virtual void ExportOtherTypeGestion(int type, FILE* fichier, char* banque) = 0;
  virtual void ImportOtherTypeGestion(int a, int b, char* c, char* d, char* e, FILE* fichier) = 0;
  // Whether an item's parameter file, open for reading, is whole: false when
  // it was plainly cut short (a copy that stopped on a full disk). Such an item
  // is passed over by the scan and not loaded, as one with a damaged tag file
  // is. The file may be left at any place. Only the owner knows how its files
  // end; an owner that cannot tell says whole. The scan of a large library
  // asks it from the threads that read ahead (LectureAvance.h), several at
  // once: it looks at nothing but the stream it is handed.
  virtual bool ParametresEntiers(FILE*) { return true; }

 protected:
  ~CClassePresetCallback() = default;
};

}  // namespace tolv
