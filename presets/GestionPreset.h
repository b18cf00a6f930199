#pragma once
// A preset library: the on-disk store of one kind of item (programs, sequencer
// patterns or layers) over a factory folder (read only) and a user folder.
//
// Each item is two files named from its number: "presetNNNN.inf", its tag
// record as text lines, and "presetNNNN.prt", its parameters, which only the
// owner writes and reads (CClassePresetCallback). Numbers 0..999 live in the
// factory folder, 1000 and above in the user folder; a deleted item leaves a
// tag file holding "!removed#" and frees its number.
//
// Data flow: the folder scan reads every tag file into the index (by number),
// less the items whose parameter file cannot be read or is cut short, from
// one listing of each folder (ListeDossier.h); a rescan that follows the disk
// reads only the tag files written since, by their inodes;
// the index, less hidden factory items, is copied into the sorted list, which
// is ordered by the group field, the sub-group field and the name and cut into
// the grouping tree and the six value lists of the browser's column filter.
// The browser names an item by its place (sub-group, group, position); loading
// an item reads its tag file into the owner's current record and hands its
// parameter file to the owner. Favourite values live in the user folder's
// "Favorite" file; every tag-file write, delete and favourite change leaves a
// change notice ("Modif") that tells other running instances to rescan.
//
// Everything runs on the host's main thread; the library keeps no file open
// between calls, and takes one lock, its user folder's, to write what
// instances may write at once: an item saved (a new number chosen, or its
// files written over), copied, imported or filed (RechercheNumeroEnCours),
// the favourites file, and the items a tag edit, a rename, a favourite
// change, a delete or an export names. Those name items the index holds,
// which another instance may have deleted, or replaced by a new item at
// their numbers, since this one read the folder: every write of them, and
// every read for one (an export, a copy, the save over the current item),
// goes one road, Garde (GestionPresetGarde.cpp), which holds the lock, acts
// only on the items that are still on disk what the index holds
// (ItemSurDisque), and then follows the disk (SuitDisque) keeping the
// current program by its identifier, never by its number. A user folder
// that gives no lock (it cannot be opened) is met as one whose lock another
// keeps (VerrouDossier.h): every "lock kept by another past the wait" below
// covers it too. The operations
// are split over files by
// role: GestionPreset.cpp (lifecycle), GestionPresetGarde.cpp (the guarded
// road of writes, following the disk), GestionPresetFichiers.cpp (tag,
// favourites and notice files), GestionPresetScan.cpp (scan and numbering),
// GestionPresetTri.cpp (sorting and grouping), GestionPresetSelection.cpp
// (choosing and loading), GestionPresetRequetes.cpp (queries and the column
// filter), GestionPresetRecherche.cpp (re-finding the current item),
// GestionPresetEcriture.cpp (saving, duplicating), GestionPresetEffacement.cpp
// (deleting), GestionPresetEdition.cpp (tag edits, browser options, name
// checks), GestionPresetHasard.cpp (random picks), GestionPresetExport.cpp and
// GestionPresetImport.cpp (exchange files).

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "presets/EcritureSure.h"
#include "presets/GroupesPreset.h"
#include "presets/InfoPreset.h"
#include "presets/LectureAvance.h"
#include "presets/ListeDossier.h"
#include "presets/PresetCallback.h"

namespace tolv {

class CVerrouDossier;

class CGestionPreset {
  // Reads ahead of the scan with the library's own paths and checks.
  friend class CLectureAvance;

 public:
  // Consecutive numbers without a tag file that end a phase of the scan.
  static constexpr int kToleranceTrous = 100;

  CGestionPreset(CClassePresetCallback* proprietaire, int type);
  // Writes the favourites changed and not written yet (when the index holds items).
  ~CGestionPreset();
  CGestionPreset(const CGestionPreset&) = delete;
  CGestionPreset& operator=(const CGestionPreset&) = delete;

  // ---- set-up (the owner calls these before the first scan)
  void SetPtInstall(const char* dossierUsine, const char* dossierUtilisateur);
  void SetNumInstance(int numero) { numInstance_ = numero; }
  // The tag record of the item being edited, inside the owner's current program.
  void SetPtrZoneChunk(InfoPreset* courant) { courant_ = courant; }
  int RetourneNombrePresetTotal() const { return nbrPresetTotal_; }
  int CreateIdent();
  static int VerifChainePreset(char* texte, unsigned longueur) {
    return tolv::VerifChainePreset(texte, longueur);
  }
  int Type() const { return type_; }
  const std::string& DossierUsine() const { return dossierUsine_; }
  const std::string& DossierUtilisateur() const { return dossierUtilisateur_; }
  // Whether the last write command (a save, a copy, an import, an export, a
  // tag edit, a rename, a delete) found the user folder's lock kept by
  // another holder past the wait (not a folder that gives no lock): what it
  // refused or left out may be tried again in a moment. Each such command
  // starts with it false, so that a failure that never waited for the lock
  // is never told as another's.
  bool RefusAttente() const { return refusAttente_; }

  // ---- tag, favourites and change-notice files
  // 0 a valid tag file, 1 none (or one that cannot be read), 2 a tombstone or
  // a damaged file; `inf` non-zero looks at ".inf", zero at a waiting ".init".
  int ExisteInformationPreset(int inf, int numero, const char* dossier) const;
  // Reads the ".inf" of `numero` into `info`: 1 missing, 2 removed or damaged,
  // else the owner's FinLectureInfo answer (0 in normal use).
  int LectureInformationPreset(int numero, InfoPreset* info, const char* dossier);
  // Writes the record's tag file (folder by `indiceNumero`, or by the record's
  // number when negative), stamping today's modification date unless
  // `garderDate`: 0 written, 1 not (factory items are never written).
  int EcritureInformationPreset(InfoPreset* info, int indiceNumero, int garderDate);
  // Writes the record's export tag lines as the user folder's
  // "presetDummy.inf". Exports do not go through it: every instance shares
  // that file, so a block's lines are written straight from the record read
  // under the folder's lock.
  int EcritureInformationPresetDummy(InfoPreset* info);
  // Writes the favourites file when a favourite changed since it was read:
  // the file as it is on disk (read again under the user folder's lock), with
  // this library's changes applied to the lines of their items, then the
  // change notice. False when it could not be written, or is there but could
  // not be read (the file on disk is then as it was).
  bool EcriturePresetFavori();
  void InitFavoriPreset();
  // Tells other instances that this library changed the disk.
  void IndiqueModificationDisque();
  // Reads the change notice of the user folder for this instance: 1 when
  // another instance changed the disk and this one should rescan. It adds this
  // instance's mark to the notice, or removes a notice this instance has
  // already seen once nobody changed it for kVieNotice seconds; it never
  // writes a notice of its own.
  int LectureModificationDisque();
  // How long a notice stays after its last change (seconds): several check
  // periods of a loaded host, so that every running instance meets it.
  static constexpr int kVieNotice = 10;
  static int LectureChaine(FILE* fichier, char* sortie, int taille);

  // ---- folder scan and numbering. A user number is free only when nothing
  // is at its tag file's name, or a tag file read there is a tombstone or
  // damaged, and nothing is at its parameter file's name: a file that cannot
  // be read (forbidden, over its bound, no regular file, a dangling link) is
  // the musician's, and no save, copy, import or filing lands on it.
  static constexpr int kNumeroMax = 20000;
  void InitImageDisquePresets();
  void InitVecteurPresetTries();
  // The first free user number from `depuis` (NumeroLibre), at most
  // kNumeroMax + 1 (no number left).
  int RechercheNumeroLibre(int depuis = 1001) const;
  int RechercheNumeroFactoryLibre() const;
  // Number of the first item carrying the identifier, else -1; with `copie`
  // its name and six tags go into the current record.
  int ExistePresetIdentificateur(int identificateur, int copie);
  int RechercheNumeroFichierWithIdentificateur(int identificateur) const;
  int ExistePresetIdentificateurIfNotUsine(int identificateur) const;
  int RetourneIdentificateurParNum(int numero) const;

  // ---- sorting and grouping
  void TriListePresets();
  int MiseAJourListeGroupe();

  // ---- choosing and loading
  int SelectionPreset(int sousGroupe, int groupe, int position) const;
  // Whether the item's files would load: a tag file that is no tombstone and
  // a whole parameter file, each a regular file that can be read. Reads
  // nothing into the owner or the current record.
  bool ElementLisible(int numero) const;
  // Whether item `numero` on disk still is the item of `identificateur` and
  // would load: the check of every guarded write (ItemSurDisque), without
  // the lock. Reads nothing into the owner or the current record.
  bool ElementIdentique(int numero, int identificateur) {
    return ItemSurDisque({numero, identificateur}, nullptr);
  }
  int LecturePreset(int numero, int garder);
  int ChangeGroupePreset(int sousGroupe, int groupe, int position);
  int LoadGroupePreset(int sousGroupe, int groupe, int position);
  int ChangePreset(int position);
  void LecturePresetMaj(int numero);
  // Makes the item of `numero` current (a pick by number).
  void MiseAJourIndexCourant(int numero);
  // Finds the current record's place: that of the listed item carrying its
  // number and its identifier (any, while the record has none). When no
  // listed item is the record's own (another instance deleted it, or saved
  // a new item at its number; or the list leaves it out), no item is
  // current: the position is -1, on the group and sub-group that the
  // record's tags name while the lists hold them, else on the first ones.
  // The program plays on under its own name, and its next save makes it a
  // new item.
  void MiseAJourPlaceCourant();
  void ChangementTriGroupe(int niveau, int indexMenu);
  void MajNomChunk();

  // ---- current state
  int RetourneGroupeCourant(int niveau) const;
  int RetournePresetCourant() const { return place_.position; }
  int RetourneNumeroPresetCourant() const { return place_.position; }
  int RetourneUsineCourant() const { return courant_ ? courant_->usine : 0; }
  int RetourneTriCourant(int niveau) const { return niveau == kNiveauGroupe ? triGroupe_ : triSousGroupe_; }
  int RetourneUseFactory(int option) const;
  char* RetourneNomChampCourant(int code);

  // ---- counts and names of the tree (-1 for an empty sorted list or a
  // group the tree does not hold)
  int RetourneNombreGroupe(int niveau, int groupe) const;
  int RetourneNombreSousGroupe(int niveau, int groupe) const;
  int RetourneNombrePreset(int niveau, int sousGroupe, int groupe) const;
  int RetourneNombrePresetCourant() const;
  void RetourneNomGroupe(char* nomSousGroupe, char* nomGroupe, int sousGroupe, int groupe) const;
  void RetourneNomPreset(char* nomSousGroupe, char* nomGroupe, char* nomPreset, int sousGroupe, int groupe,
                         int position) const;
  void RetourneNomPresetCourant(char* nomPreset) const;
  void RetourneNomGroupeCourant(char* nom, int niveau) const;

  // ---- the item at a place ("-", or identifier -1, for a place the tree
  // does not hold)
  void RetourneNomBanque(char* texte, int sousGroupe, int groupe, int position) const;
  void RetourneNomAuteur(char* texte, int sousGroupe, int groupe, int position) const;
  void RetourneNomProjet(char* texte, int sousGroupe, int groupe, int position) const;
  void RetourneNomFeeling(char* texte, int sousGroupe, int groupe, int position) const;
  void RetourneNomGenre(char* texte, int sousGroupe, int groupe, int position) const;
  void RetourneNomType(char* texte, int sousGroupe, int groupe, int position) const;
  void RetourneDateCreation(char* texte, int sousGroupe, int groupe, int position) const;
  void RetourneDateModification(char* texte, int sousGroupe, int groupe, int position) const;
  void RetourneNomFichier(char* texte, int sousGroupe, int groupe, int position) const;
  int RetourneIdentificateur(int sousGroupe, int groupe, int position) const;
  void RetourneNomCourant(char* texte, int code) const;
  void RetourneDateCreationCourant(char* texte) const;
  void RetourneDateModificationCourant(char* texte) const;
  void RetourneNomFichierCourant(char* texte) const;
  int RetourneIdentificateurCourant() const;

  // ---- value lists and the column filter. Selection arrays come in the order
  // bank, author, type, genre, feeling, project; element 0 is the column's
  // "All", element k value k - 1; a null array selects everything.
  int RetourneNbrListeChamp(int code) const;
  void RetourneNomListeChamp(int code, char* texte, int i) const;
  void setListeChamp(int code, int i);
  int RetourneIndexListeChamp(int code, const char* texte, int identificateur) const;
  int RetourneIndexChampCourant(int code, int numero) const;
  const char* RetourneNomChampPreset(int code, int numero) const;
  int* getListChampEnable(int code, const int* banque, const int* auteur, const int* type, const int* genre,
                          const int* feeling, const int* projet);
  int RetourneNbrListePresetSelect(const int* banque, const int* auteur, const int* type, const int* genre,
                                   const int* feeling, const int* projet);
  int RetourneNumPresetListSelect(int i) const;
  const InfoPreset* RetourneNomPresetListSelect(int i) const;
  // A digest of the index as the browser and the menus show it (numbers,
  // identifiers, names, tags, dates, favourite and factory marks): two
  // scans of unchanged folders give the same value.
  uint64_t Empreinte() const;

  // ---- saving. EcriturePreset answers 0 saved, 1 the user folder cannot hold
  // the files (path empty or longer than 200 characters), -1 no number left,
  // 2 a file could not be written, or the user folder's lock was kept by
  // another past the wait (the library and its disk are as they were). Saves,
  // copies, imports and filings choose a new item's number and write its
  // files under the user folder's lock: two instances never share a number.
  static constexpr int kSauveOk = 0;
  static constexpr int kSauveDossier = 1;
  static constexpr int kSauvePlein = -1;
  static constexpr int kSauveEchec = 2;
  int EcriturePreset(int garderIdent, int toujoursNouveau, int sansParametres);
  int NouveauPreset(int garderIdent);
  // What the next EcriturePreset (not always new) writes into the name and
  // the six tags, by field code: the current tag values, over the user item
  // of the current identifier while the index holds one, else as a new item
  // (a factory bank becomes "User", and so on). Another instance's delete,
  // once read, makes the program a new item again.
  void ValeursSauvees(char (&valeurs)[10][64]) const;
  // Copies an item the index holds to the first free user number, its files
  // read and the copy's written under the user folder's lock: the new number,
  // kCopieEchec when the number names no listed item or the copy cannot be
  // written (a lock kept by another past the wait included), kCopieChange
  // when the item is no longer on disk what the index holds (another
  // instance deleted it or gave its number to a new item, or its files went):
  // nothing is written then, and the library follows the disk.
  static constexpr int kCopieEchec = -1;
  static constexpr int kCopieChange = -3;
  int DuplicatePreset(int numero);

  // A file of a tag edit or a delete could not be written, or the user
  // folder's lock was kept by another past the wait: nothing changed.
  static constexpr int kEcritureEchec = 2;
  // An item a tag edit, a rename, a favourite change, a delete or an export
  // named (by its number, or as an entry of the library's lists) is no
  // longer on disk the item the index holds: another instance deleted it, or
  // gave its number to a new item, or its files went or cannot be read. Each
  // item is checked under the user folder's lock just before it is written
  // or read (Garde); one that changed is left alone, and the other items of
  // the command are written. The library then reads its folders again (what
  // the user typed into the current tag values stays, and the current
  // program keeps its identifier), so that its lists no longer hold what
  // changed.
  static constexpr int kElementChange = 3;

  // ---- deleting user items (a tombstone "!removed#" and no parameter file);
  // factory items are never deleted. 0 when something was deleted, 1 when
  // nothing was to delete (nothing is rescanned or loaded then),
  // kEcritureEchec when a tombstone could not be written (then nothing is
  // deleted), kElementChange when an item to delete had changed on disk (the
  // others were deleted; the first item is loaded only when one was). A
  // delete of a tag value takes only the items whose tag files still hold
  // it, and a delete of a group or a sub-group only those still holding the
  // group's and the sub-group's values they were listed under: one that
  // another instance moved out since is a changed item.
  int EffacePreset(int sousGroupe, int groupe, int position);
  int EffaceChamp(int code, const int* banque, const int* auteur, const int* type, const int* genre,
                  const int* feeling, const int* projet, const char* texte, int numero);
  int EffaceBanque(int niveau, int index);
  // The user items EffaceBanque would delete in group `index` (kNiveauGroupe)
  // or in sub-group `index` of the current group.
  int NombreEffacables(int niveau, int index) const;
  // The item the last delete loaded into the current record, -1 when it
  // loaded none: the owner's other copies of that item follow it.
  int ChargeParEffacement() const { return chargeParEffacement_; }

  // ---- editing tags of user items: 0 done, 1 the number names no user item
  // of the index, kEcritureEchec a tag file (or the favourites file) could
  // not be written (nothing changed then), kElementChange an item named had
  // changed on disk, or no longer held the value a rename of a tag value
  // aims at, or, for a rename of a group or a sub-group, the values of every
  // level it was listed under (left alone; the other items of a rename were
  // written).
  // A null bank sets the favourite value. An edit of the current item's tags
  // gives the current tag values its texts too; an edit of another item
  // leaves them as they are.
  int ChangeNomChamp(const char* banque, const char* auteur, const char* type, const char* genre,
                     const char* feeling, const char* projet, const char* nom, int favori, int numero);
  int RenameChamp(int code, const int* banque, const int* auteur, const int* type, const int* genre,
                  const int* feeling, const int* projet, const char* ancien, const char* nouveau, int numero);
  int ChangeAllNomGroupe(int niveau, const char* nouveau);
  // Toggles browser option 11 (factory items shown), 12 or 13.
  void ChangementUsine(int option);
  static bool checkName(const char* texte, int taille);
  static bool checkNameBanque(const char* texte, int taille);

  // ---- random and similar picks: a number to load, or -1 for an empty library.
  int LoadPatchRandom();
  int LoadPatchSmart();
  // The source of draws (the C library's rand unless a test sets another).
  void SetTirage(int (*tirage)()) { tirage_ = tirage ? tirage : rand; }

  // ---- exchange files. An export answers -1 when the file cannot be
  // written (the user folder's lock kept by another past the wait included),
  // else the number of items it had to leave out: those no longer on disk
  // what the index holds. Each item's tags and parameters are read under the
  // user folder's lock, in one hold for the whole export. An export that
  // named items (ExportPreset names the current one, none when no item is
  // current) and could write none writes no file.
  int ExportPreset(const char* chemin, const char* banque, const char* typeTexte);
  int ExportBanque(const char* chemin, const char* banque, const char* typeTexte, int groupe, int sousGroupe);
  int ExportSelectedItem(const char* chemin, const char* banque, const char* typeTexte, int code,
                         const int* selBanque, const int* selAuteur, const int* selType, const int* selGenre,
                         const int* selFeeling, const int* selProjet, const int* numeros, int nombre);
  int ExportUser(const char* chemin, const char* banque, const char* typeTexte);
  // The items the last export wrote (0 when it wrote no file).
  int NombreExportes() const { return exportes_; }
  // Writes the block of item `numero` as the index holds it: 0 written,
  // kElementChange left out (its files are gone, unreadable, or another
  // item's now; the library follows the disk), kEcritureEchec left out (the
  // lock kept by another past the wait, or the number names no listed item).
  int ExportContenuPreset(int numero, FILE* fichier, const char* banque);
  static constexpr int kImportOk = 0;
  static constexpr int kImportAutreType = 1;
  static constexpr int kImportAutreProduit = 2;
  static constexpr int kImportPasEchange = 3;
  static constexpr int kImportIllisible = 4;  // the file cannot be opened
  static constexpr int kImportEcriture = 5;   // items left out: their files could not be written
  static constexpr int kImportTronque = 6;    // the file ends inside an item: the items before it came in
  int ImportBanque(const char* chemin, const char* typeTexte, int nonLu, const char* produit,
                   const char* autre1, const char* autre2, const char* autre3);
  int ReadImportFile(const char* typeTexte, int nonLu, const char* produit, const char* autre1,
                     const char* autre2, const char* autre3, FILE* fichier);
  int BanqueExiste(const char* banque) const;

  // ---- current tag values (what a save writes)
  void ChangeNomPreset(const char* texte) { ChangeValeurCourante(kChampNom, texte); }
  void ChangeNomBanque(const char* texte) { ChangeValeurCourante(kChampBanque, texte); }
  void ChangeNomAuteur(const char* texte) {
    ChangeValeurCourante(kChampAuteur, texte);
    auteurChoisi_ = 1;
  }
  void ChangeNomGenre(const char* texte) { ChangeValeurCourante(kChampGenre, texte); }
  void ChangeNomType(const char* texte) { ChangeValeurCourante(kChampType, texte); }
  void ChangeNomFeeling(const char* texte) { ChangeValeurCourante(kChampFeeling, texte); }
  void ChangeNomProjet(const char* texte) {
    ChangeValeurCourante(kChampProjet, texte);
    projetChoisi_ = 1;
  }
  // What the user typed into the current tag values and has not saved: the
  // values that differ from the current record's texts. A rescan after
  // another instance changed the folder gives them back (RemetSaisies), so
  // that it takes back nothing the user typed; the other values follow the disk.
  struct Saisies {
    char textes[10][64];
    bool saisie[10];
  };
  Saisies SaisiesCourantes() const;
  void RemetSaisies(const Saisies& saisies);

  // ---- re-finding the current item. With `creation`, a current record that
  // names no item of the library is filed as a new user item, once: under the
  // user folder's lock (waited for a bounded time, then done without it),
  // after the user items another writer filed meanwhile for that record
  // (another instance, the other core of this one) were looked for on disk.
  // The answer is then 0 (the library changed): filed, or found on disk and
  // taken into the index. For a state loaded from a project: by identifier,
  // else by name.
  int RechercheNumeroEnCours(int creation);
  // After an A/B switch: RechercheNumeroEnCours, save that a record whose
  // identifier this library has listed or saved is found by that identifier
  // alone (another instance may have saved its own program under the
  // record's name since it deleted the record's item): when it is gone, the
  // record is neither taken for another item nor filed, and no item is
  // current. Its place found (MiseAJourPlaceCourant).
  int MajAPartirNom(int creation);
  // After the folders were read again (another instance's change, or a
  // write of this one): the current item found again by the record's
  // identifier alone, never by its number or its name, which may be another
  // item's now (by name only while the record has no identifier); its place
  // found (MiseAJourPlaceCourant). 1 found, 0 not.
  int MajApresRelecture();
  // The one way the library follows the disk after a write, or after
  // another instance's change notice: the folders read again, the current
  // item found again (MajApresRelecture), what the user typed kept. After
  // another instance's notice (`notice`), a tag file whose inode is as read
  // is still looked at, by its change time; after this library's own write
  // only the inodes are compared (a change of another instance met then is
  // followed again once its notice comes).
  void SuitDisque(bool notice = true);

 private:
  using Selections = const int* [6];

  // What is at a tag file's name (EtatTag).
  static constexpr int kTagValide = 0;
  static constexpr int kTagAbsent = 1;     // nothing at all
  static constexpr int kTagLibre = 2;      // a tombstone or a damaged file, read
  static constexpr int kTagIllisible = 3;  // something that cannot be read
  static int EtatTag(const std::string& chemin);
  bool NumeroLibre(int numero) const;
  // Sets an item's favourite value and writes the favourites file, the user
  // folder's lock held (within Garde). False when the change did not land: a
  // failed write (the value is put back), or the first refusal to write over
  // a file that could not be read (the value holds in memory, and later
  // refusals are not told again).
  bool ChangeFavoriSousVerrou(InfoPreset& info, int valeur);
  // EcriturePresetFavori once the user folder's lock is held (or was waited for in vain).
  bool EcritFavorisSousVerrou();
  // One "!NUM#number#identifier#value#" line of the favourites file.
  struct LigneFavori {
    int numero;
    int identificateur;
    int valeur;
  };
  // The lines of the favourites file at `chemin`, in the file's order (none
  // when it is missing); false when it is there but could not be read whole.
  static bool LitLignesFavoris(const std::string& chemin, std::vector<LigneFavori>* lignes);

  // Adds the record's tag file to a batch (identifier given when it has none,
  // modification date for the file in `dateApres`); false when it cannot.
  bool AjouteInfo(CEcritureSure& lot, InfoPreset* info, int garderDate, char* dateApres,
                  Place place = Place::kRemplace);
  // Whether the user folder's path can hold an item's files (not empty, at
  // most 200 characters).
  bool DossierSauvable() const;
  // ---- the guarded road (GestionPresetGarde.cpp)
  // A tag value a write aims at an item for: field `code` holding `texte`
  // (a rename or a delete of that value, a delete of the group it names).
  struct ValeurVisee {
    int code;
    std::string texte;
  };
  // A user or factory item as the index holds it: its number and identifier,
  // and the tag values the write aims at it for (none: the item itself).
  struct ItemIndex {
    int numero;
    int identificateur;
    std::vector<ValeurVisee> valeurs = {};
  };
  // An item a guarded write found unchanged, with its tag record as read
  // from disk under the lock.
  struct ItemTenu {
    int numero;
    InfoPreset info;
  };
  // What a guarded write holds: the items still on disk what the index
  // holds, in the order they were named, and how many were not (left
  // alone). The action sets `relire` when it wrote what the library must
  // read again.
  // `suivie` when every item file the action wrote was noted (NoteEcrit),
  // so that the listing of the user folder still holds at the lock's next
  // take (DebutPrise).
  struct Prise {
    std::vector<ItemTenu> tenus;
    int changes = 0;
    bool relire = false;
    bool suivie = false;
  };
  // The one road of every write, and every read for a write, of items the
  // index holds: a tag edit, a rename of a name or a tag value, a group
  // rename, a favourite, a delete of an item, a group or a tag value, an
  // export, a copy, the save over the current item. It takes the user
  // folder's lock (a bounded wait: past it, kEcritureEchec and nothing is
  // read or written), checks each item (ItemSurDisque), hands `agit` the
  // items still the index's while the lock is held, lets the lock go, and
  // follows the disk (SuitDisque) when an item had changed or the action
  // asked for it. Answers what `agit` answered.
  int Garde(const std::vector<ItemIndex>& items, const std::function<int(Prise&)>& agit);
  // Whether item `item.numero` on disk still is the item the index holds and
  // would load: a sound tag file of that number carrying the identifier (a
  // factory item is the installation's: its tag file may lack the
  // identifier the scan gave it) and a whole parameter file; and whether it
  // still holds the tag values the write aims at it for (another instance
  // may have moved it out of a bank or a group since). With `info`, its tag
  // record as read (by the library's own parser, which leaves the owner's
  // program alone).
  bool ItemSurDisque(const ItemIndex& item, InfoPreset* info);
  // Writes again the tag files of user items the scan repaired in the
  // index (`items`: their numbers and the identifiers their files held),
  // through Garde: kElementChange when one had changed (the library then
  // followed the disk).
  int Repare(const std::vector<ItemIndex>& items);
  // No item current: position -1 on the group and sub-group the current
  // record's tags name, while the lists hold them.
  void PlaceSansCourant();
  // EcriturePreset once the user folder's lock is held (or was waited for
  // in vain by a filing that goes on without it: `temporaire` then names
  // the temporary files after their writer): over user item `cible`, which
  // the caller found unchanged on disk, or as a new item when it is -1; the
  // files and the library's memory; `dessus` tells whether it wrote over an
  // item. ApresSauve does the rest once the lock is let go: the change
  // notice, after a save over an item the favourites file, the lists built
  // again and the place found again.
  int EcritureSousVerrou(int garderIdent, int cible, int sansParametres, NomTemporaire temporaire,
                         bool* dessus);
  void ApresSauve(bool dessus);
  // Writes the copy of an item (its record `r`, its parameter file open in
  // `parametres`) at the first free number, under the folder's lock: the
  // number, or -1 when it could not be written.
  int EcritCopie(InfoPreset* r, FILE* parametres);
  void ChangeValeurCourante(int code, const char* texte);
  // The user item a save over the current item writes over, as the index
  // holds it (-1: the save makes a new item).
  int ItemSauve() const;
  // What a new item does not keep of the values a save writes.
  void AjusteNouvelItem(char (&valeurs)[10][64]) const;
  // LectureInformationPreset with the lines read by `lecteur` (the owner), or
  // by the library's own parser when it is null.
  int LitInformation(int numero, InfoPreset* info, const char* dossier, CClassePresetCallback* lecteur);
  // The tag lines of an open tag file into `info`, as LitInformation reads them.
  int LitLignes(FILE* f, int numero, InfoPreset* info, CClassePresetCallback* lecteur);
  // The scan's one opening of a tag file: what is there (EtatTag's answer)
  // and, for a sound file, its lines read by the owner into `info`
  // (`lecture`: LectureInformationPreset's answer). `regulier` as for
  // OuvreLectureFigee.
  // `etat` receives the opened file's look (st_ino 0 when it was not opened).
  // `avance`: the file as read ahead (LectureAvance.h), taken where it was
  // read whole; the file is opened here otherwise.
  int LitTagScan(int numero, const std::string& dossier, bool regulier, InfoPreset* info, int* lecture,
                 struct stat* etat, const CLectureAvance::Lu* avance = nullptr);
  // The scan (InitImageDisquePresets), or with `suivi` the rescan of a
  // library following the disk: the tag files whose entries are as the last
  // scan read them are not read again (what they gave is taken again).
  // With `verifie`, a tag file taken again is first looked at by name: its
  // change time must be the one read.
  void Scanne(bool suivi, bool verifie = false);
  // After this library's own write of item `numero`'s files landed (the
  // folder's lock held): the tag file written is read back once (by the
  // library's own parser, which leaves the owner's program alone), and the
  // next rescan takes that record (`liste`), or leaves the number out (a
  // tombstone), without reading it, while its entries are the ones written.
  void NoteEcrit(int numero, bool liste);
  // Steps 3 and 4 of the re-finding: the current record's item by identifier,
  // then, with `parNom`, by name, in the index; true when found.
  bool RetrouveCourant(bool parNom);
  // RechercheNumeroEnCours, with the name step and the filing only when
  // `parNom`.
  int Recherche(int creation, bool parNom);
  // Whether this library has listed, or saved, an item of that identifier.
  bool Connu(int identificateur) const;
  // The user items on disk the current record may stand for (its identifier,
  // or its name) come into the index, read by the library's own parser (the
  // owner's would touch its program); true when one came.
  bool RelitItemsDuCourant();
  // False when the item's parameter file cannot be opened (missing, forbidden,
  // no regular file) or the owner finds it cut short.
  // `regulier`: the folder's listing has just shown a regular file there.
  bool ParametresEntiers(int numero, const std::string& dossier, bool regulier = false) const;
  // Turns user items into tombstones (all or none), removes their parameter
  // files and writes the favourites file, within Garde, leaving out those
  // that changed on disk (`effaces` counts those deleted): kEcritureEchec
  // when the tombstones could not be written (nothing deleted), else 0 or
  // kElementChange. The folders are read again afterwards.
  int Tombe(const std::vector<ItemIndex>& items, int* effaces);
  void ChargeApresEffacement(int numero);
  std::vector<ItemIndex> NumerosEffacables(int niveau, int index) const;
  // Deletes the items (Tombe) and, when one was deleted and with
  // `chargePremier`, loads the item then first in the tree.
  int EffaceItems(const std::vector<ItemIndex>& items, bool chargePremier);
  // Writes the tag files of a batch of records whole or not at all.
  bool EcritInfos(std::vector<InfoPreset>& infos);
  // Renames value `ancien` of field `code` to `nouveau` in the items named,
  // where their tag files still hold it and the values each item is aimed
  // at for, through Garde (one that no longer holds them is left alone as a
  // changed item); the current program follows
  // (SuitRenommage, `propreAvant` its own value before).
  int RenommeValeur(int code, std::vector<ItemIndex> items, const char* ancien, const char* nouveau,
                    const char* propreAvant);
  // After a rename of a tag value or of a name that wrote `infos`: the
  // current program follows it (see GestionPresetEdition.cpp).
  void SuitRenommage(int code, const char* ancien, const char* nouveau, const char* propreAvant,
                     const std::vector<InfoPreset>& infos);
  // Whether the record is the current program's own item: its identifier
  // (its number while the current record has no identifier).
  bool EstCourant(const InfoPreset& info) const;
  // The tag lines of a record, as tag files and export blocks carry them:
  // `dateAvant` (the date the record had; none in an export block), then
  // `dateApres`, the date the lines state last.
  bool EcritLignesInfo(FILE* f, InfoPreset& info, const char* dateAvant, const char* dateApres) const;
  // One export block from an item found unchanged on disk (its tag record,
  // and its parameter file read now, the lock still held): false when the
  // parameter file could not be read (nothing written then).
  bool EcritBloc(const ItemTenu& item, FILE* fichier, const char* banque);
  float Tirage();
  int Exporte(const char* chemin, const char* banque, const char* typeTexte, const std::vector<int>& numeros,
              bool autreType);
  // The numbers as the index holds them (numbers it does not hold left out).
  std::vector<ItemIndex> ItemsIndex(const std::vector<int>& numeros) const;
  std::vector<int> NumerosUtilisateur(int groupe, int sousGroupe) const;
  int ImporteItems(FILE* fichier);
  std::string BanqueImport(const char* base) const;
  std::string CheminItem(const std::string& dossier, int numero, const char* extension) const;
  const std::string& DossierDe(int numero) const {
    return numero < 1000 ? dossierUsine_ : dossierUtilisateur_;
  }
  std::string CheminUtilisateur(const char* nom) const;
  // Index in the sorted list of the item at a place, or -1.
  int IndiceA(int sousGroupe, int groupe, int position) const;
  const InfoPreset* EntreeA(int sousGroupe, int groupe, int position) const;
  const InfoPreset* EntreeIndex(int numero) const;
  void CopieChampA(char* texte, int code, int sousGroupe, int groupe, int position) const;
  void ViderListes();
  void PlaceVide() { place_ = {-1, -1, -1}; }
  const char* Cle(const InfoPreset& info, int code) const;
  std::map<int, Groupe1> MiseAJourListeSousGroupe(int base, int premier, int dernier);
  std::vector<PositionPreset> MiseAJourListeSousGroupePreset(int base, int premier, int dernier);
  int RangValeur(int code, const char* texte) const;
  // Whether an item passes the column selections, the column of `codeLibre` aside.
  bool Passe(const InfoPreset& info, const Selections& selections, int codeLibre) const;
  int RechercheSelection(int identificateur, const char* nom) const;
  static void Defauts(InfoPreset* info, int numero);
  static void NettoieTextes(InfoPreset* info);

  // What the scan made of a number's files, by the inodes they had then.
  static constexpr int8_t kLuInconnu = 0;      // to be read again
  static constexpr int8_t kLuListe = 1;        // in the index as read (favourite value `favori`)
  static constexpr int8_t kLuEcarte = 2;       // a tombstone, a damaged or unreadable tag file
  static constexpr int8_t kLuEcarteLigne = 3;  // a sound tag file, but the item is passed over
  struct Lu {
    uint64_t inodeInf = 0;
    uint64_t inodePrt = 0;
    int8_t etat = kLuInconnu;
    int32_t favori = 0;
    // The tag file's change time as read (ns): an inode number freed by one
    // write may be given to the next file written at the same name.
    int64_t changeInf = 0;
  };
  // The user folder's listing across this library's holds of its lock. A
  // listing made after a hold ended, or kept through a hold by noting each
  // item file the hold wrote, holds at the next take when that take finds
  // the hold's mark (VerrouDossier.h): nobody else took the lock since. The
  // free-number search, under the lock, then lists no large folder again.
  // DebutPrise as the lock is taken, FinPrise as the hold ends (`suivie`:
  // every item file it wrote was noted).
  // The item files a whole scan reads, as the listings show them, for the
  // threads that read ahead of it.
  std::vector<CLectureAvance::Demande> DemandesAvance() const;
  void DebutPrise(const CVerrouDossier& verrou);
  void FinPrise(bool suivie);
  // The user folder as it is now, from the listing kept through the hold or
  // a look (CListeDossier::Releve): false when it cannot be listed.
  bool ReleveUtilisateur() const;
  // Whether the tag file of `numero` in `dossier` is still the file `lu` read.
  bool MemeTag(int numero, const std::string& dossier, const Lu& lu) const;

  CClassePresetCallback* proprietaire_;
  int type_;
  int numInstance_ = 0;
  InfoPreset* courant_ = nullptr;
  int nbrPresetTotal_ = 0;
  int triSousGroupe_ = kChampTous;
  int triGroupe_ = kChampTous;
  int usineVisible_ = 1;
  int nbrGroupe_ = -1;
  PlacePreset place_ = {-1, -1, -1};
  int chargeParEffacement_ = -1;
  int exportes_ = 0;  // items the last export wrote
  std::map<int, InfoPreset> index_;
  // The folders as the library last looked at them, and what its scans read
  // of each number (by number).
  mutable CListeDossier listeUsine_;
  mutable CListeDossier listeUtilisateur_;
  uint64_t derniereMarque_ = 0;       // the mark of this library's last hold
  mutable bool listeSuivie_ = false;  // the listing holds the folder as that hold left it
  mutable bool listeTenue_ = false;   // in a hold: the listing is the folder as it is
  bool enPrise_ = false;
  std::vector<Lu> lus_;
  std::map<int, InfoPreset> ecrits_;  // NoteEcrit's records, until the next rescan
  // The identifiers of every item this library has listed or filed in these
  // folders: each rebuild of the sorted list (a scan, with the tag files it
  // adopted, a save, a copy, a filing) records those of the index, and an
  // import those of the items it adds to the list.
  std::set<int> connus_;
  std::vector<InfoPreset> tries_;
  std::vector<InfoPreset> selection_;
  std::map<int, Groupe2> arbre_;
  std::vector<PlacePreset> placesTries_;  // the place of each sorted-list entry
  ListeChamp listes_[7];                  // by tag field code; code 3 has none
  int auteurChoisi_ = 0;
  int projetChoisi_ = 0;
  int doublonsVerifies_ = 0;
  bool numeroDifferent_ = false;  // the last tag file read stated another number
  // Favourites changed and not written yet: number to (identifier, value).
  std::map<int, std::pair<int, int>> favorisChanges_;
  bool favorisIllisibles_ = false;  // the favourites file is there but could not be read
  bool echecFavorisDit_ = false;    // the refusal to write over it was told
  bool refusAttente_ = false;       // RefusAttente
  std::string dossierUsine_;
  std::string dossierUtilisateur_;
  char champCourant_[10][64] = {};  // current tag values by field code (9: the name)
  int (*tirage_)() = rand;
};

}  // namespace tolv
