#pragma once
// The owner the preset benchmarks give their library: it hands out
// identifiers from a number of the benchmark's own, reads tag files through
// the tag-line parser as the instrument does, and writes and reads no
// parameter body and nothing of its own beside it. A benchmark whose items
// need a body says so in an owner of its own built on this one.

#include <cstdio>

#include "presets/GestionPreset.h"
#include "presets/LignesInfo.h"

namespace tolv::bench {

class CProprietaireBanc : public CClassePresetCallback {
 public:
  // `dernierIdent`: the identifier before the first one handed out.
  explicit CProprietaireBanc(int dernierIdent) : ident_(dernierIdent) {}
  void EcritureParametres(FILE*) override {}
  void LectureParametre(FILE*) override {}
  int CreateIdent() override { return ++ident_; }
  void InitLectureInfo() override {}
  int FinLectureInfo(InfoPreset*) override { return 0; }
  int LectureParametresInformation(FILE* f, InfoPreset* info) override {
    return LectureLigneInfo(f, info, &etat_);
  }
  int EcritureParametresInformationSpecial(FILE*, InfoPreset*) override { return 0; }
  void AnalyseBufferExport(int, char*, int) override {}
  void DebutExport(int) override {}
  void FinExport(int) override {}
  void ExportOtherTypeGestion(int, FILE*, char*) override {}
  void ImportOtherTypeGestion(int, int, char*, char*, char*, FILE*) override {}

 private:
  int ident_;
  EtatLectureInfo etat_;
};

}  // namespace tolv::bench
