#pragma once
// Test bench of the preset library: a temporary pair of folders, a small owner
// that writes and reads a one-line parameter body and parses tag lines, and
// helpers that lay items out on disk the way another installation would.

#include <functional>
#include <string>
#include <vector>

#include "host/signal/SignalKit.h"
#include "presets/GestionPreset.h"
#include "presets/LignesInfo.h"

namespace tolv::banc {

// A fresh folder under the system's temporary folder with "Factory/" and
// "User/" inside; removed with everything in it at the end of the test.
class DossierTemporaire {
 public:
  // `enMemoire`: in the memory file system (/dev/shm) when there is one and
  // TMPDIR is not set, for tests that make thousands of files.
  explicit DossierTemporaire(bool enMemoire = false);
  ~DossierTemporaire();
  DossierTemporaire(const DossierTemporaire&) = delete;
  DossierTemporaire& operator=(const DossierTemporaire&) = delete;

  const std::string& Racine() const { return racine_; }  // ends with "/"
  std::string Usine() const { return racine_ + "Factory/"; }
  std::string Utilisateur() const { return racine_ + "User/"; }

  // Makes `dossier` refuse new files even to the superuser (an immutable
  // folder); false when the file system cannot do it.
  bool BloqueEcriture(const std::string& dossier);

 private:
  std::string racine_;
  std::vector<std::string> bloques_;
};

// The owner: its parameter body is one line "!CORPS#<corps>#"; a load keeps
// the whole file it was handed in `lu`.
class ProprietaireFactice : public CClassePresetCallback {
 public:
  void EcritureParametres(FILE* fichier) override;
  void LectureParametre(FILE* fichier) override;
  int CreateIdent() override { return prochainIdent++; }
  void InitLectureInfo() override { ++debutsLecture; }
  int FinLectureInfo(InfoPreset*) override { return (importBanque && etat.identifiantSpecial) ? 1 : 0; }
  int LectureParametresInformation(FILE* fichier, InfoPreset* info) override {
    return LectureLigneInfo(fichier, info, &etat);
  }
  int EcritureParametresInformationSpecial(FILE*, InfoPreset*) override;
  void AnalyseBufferExport(int, char*, int longueur) override { octetsAnalyses += longueur; }
  void DebutExport(int) override {
    ++debutsExport;
    if (pendantEcriture) pendantEcriture();
  }
  void FinExport(int) override { ++finsExport; }
  void ExportOtherTypeGestion(int, FILE*, char*) override { ++autresExport; }
  void ImportOtherTypeGestion(int, int, char*, char*, char*, FILE*) override {}

  std::string corps = "corps";
  std::string lu;
  int prochainIdent = 5000;
  int debutsLecture = 0;
  int importBanque = 0;
  EtatLectureInfo etat;
  long octetsAnalyses = 0;
  int debutsExport = 0;
  int finsExport = 0;
  int autresExport = 0;
  InfoPreset courant{};  // the library's current record
  // A slow owner: how long it takes to write its own tag lines (microseconds),
  // for the tests of other instances acting meanwhile.
  int pauseLignesSpecialesUs = 0;
  // Called as an export starts its file and as it writes its own tag lines
  // (each block's, each tag file's), for the tests of another instance that
  // acts at those moments.
  std::function<void()> pendantEcriture;
};

// The tags of one item laid out by the helpers below.
struct Item {
  int numero;
  const char* nom;
  const char* banque;
  const char* auteur;
  const char* projet;
  const char* genre;
  const char* type;
  const char* feeling;
  int identificateur;  // 0: no identifier line
  int usine;
};

// Writes the item's tag file (the lines of a tag file, in the writer's order)
// and a parameter file "!CORPS#p<number>#" into `dossier`.
void EcritItem(const std::string& dossier, const Item& item);
std::string LignesTag(const Item& item);

// The example library of the scan, sorting and selection tests: factory items
// 0..15 and user items 1000..1021 with tombstones, damaged and empty tag files,
// a waiting ".init" file, a wrong number, a missing and a duplicate
// identifier, gaps, two items past the gap tolerance and a favourites file.
void EcritBibliothequeExemple(const DossierTemporaire& dossiers);

// File helpers.
std::string Chemin(const std::string& dossier, int numero, const char* extension);
bool Existe(const std::string& chemin);
// What is at one name as lstat sees it ("nothing", "fifo", "folder", "link
// <target>", or "file <content>"), to check that an entry stayed as it was.
std::string Entree(const std::string& chemin);
void Ecrit(const std::string& chemin, const std::string& contenu);

// For its life, a writer's own temporary names (EcritureSure.h) carry this
// process's numbers and, at each file's n-th try, the draw n, so that a test
// knows the names a writer will try.
struct TiragesConnus {
  TiragesConnus();
  ~TiragesConnus();
  TiragesConnus(const TiragesConnus&) = delete;
  TiragesConnus& operator=(const TiragesConnus&) = delete;
};
// The name a writer of `fichier` tries at its try `essai` under TiragesConnus.
std::string NomEssai(const std::string& fichier, int essai);
// Today's date as the library writes it into tags.
std::string Aujourdhui();
// Whether this machine lets a process make a PID namespace (as root, or
// through a user namespace of its own); the error when it does not.
std::string EspacePidRefuse();
// Puts this process's next child in a PID namespace of its own, as its
// process 1 (through a user namespace, the same user inside, without the
// right to); false when the machine refuses.
bool EntreEspacePid();
// In a child process: starts a process 1 of a PID namespace of its own
// (EntreEspacePid), which runs `corps`, and ends with what it answers (90
// when the machine refuses the namespace, 91 when the new process is not
// process 1, 92 when it was killed). With `tube` (a pipe's write end), process
// 1 closes it first and this process writes process 1's number here into it.
[[noreturn]] void FinitParEspacePid(const std::function<int()>& corps, int tube = -1);
// Waits for child `p`: its exit code, or 128 + the signal that ended it.
int Statut(pid_t p);
// The program names of an exchange file's blocks, in the file's order.
std::vector<std::string> NomsExportes(const std::string& chemin);

// A library over the bench's folders with the owner's current record set.
struct Bibliotheque {
  Bibliotheque(DossierTemporaire& dossiers, int type = kTypeProgrammes, int instance = 1);
  ProprietaireFactice proprietaire;
  CGestionPreset gestion;
};

// The grouping tree as text, read through the library's queries: one line per
// group ("[name] items"), per sub-group ("  [name] items") and per item
// ("    name #number").
std::string Arbre(const CGestionPreset& gestion);

}  // namespace tolv::banc
