// The folder scan: the index of a library is rebuilt from the tag files of its
// two folders, number by number. Numbers 0..999 are read from the factory
// folder, then numbers from 1000 from the user folder; a run of more than
// kToleranceTrous numbers without a tag file ends each phase (tombstones,
// damaged files and tag files that cannot be read do not count as gaps). The
// scan repairs what it can in the user folder (a waiting ".init" tag file is
// adopted, a wrong number or a missing or duplicate identifier is rewritten,
// through the guarded road) and never deletes an item's file. A batch that a
// writer killed in its middle left (EcritureSure.h) is first landed whole or
// dropped, and the temporary files of writers that are gone are removed. An
// item whose parameter file is missing, cannot be read or was cut short is
// passed over as a damaged one, since it would never load; its number stays
// taken, so that no save lands on what is left of it.
//
// A library may hold 20,000 items, and another instance may change a few of
// them at any time. Each folder is therefore listed once (ListeDossier.h):
// the numbers without files cost nothing, and each item's tag file and
// parameter file are opened once. A rescan that follows the disk (after a
// write, or another instance's change notice) reads only the tag files whose
// entries changed since the last scan read them (every write renames a new
// file into place: a new inode), and takes again what it made of the others.
// An inode number freed by one write may be given to the next file written
// at the same name: after another instance's notice, a tag file taken again
// must also show the change time it had when read (one look by name each).
// The free-number search looks on disk only at the numbers the listing shows
// without a parameter file (every other number is taken), from the first.
// A whole scan of a large library has its files read ahead by a few threads
// (LectureAvance.h) while it parses: the openings wait on the file system,
// the parsing on the processor.

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <set>

#include "presets/EcritureSure.h"
#include "presets/GestionPreset.h"
#include "presets/LignesInfo.h"
#include "presets/VerrouDossier.h"

namespace tolv {

namespace {

int64_t NsChangement(const struct stat& s) {
  return static_cast<int64_t>(s.st_ctim.tv_sec) * 1000000000 + s.st_ctim.tv_nsec;
}

}  // namespace

void CGestionPreset::InitImageDisquePresets() { Scanne(false); }

void CGestionPreset::Scanne(bool suivi, bool verifie) {
  // A batch whose writer died in the middle of it is landed whole or dropped
  // by the next holder of the lock (EcritureSure.h) before the items are read,
  // and what writers that are gone left is cleared.
  if (JournalPresent(dossierUtilisateur_) || TemporairesAbandonnes(dossierUtilisateur_)) {
    const CVerrouDossier verrou(dossierUtilisateur_.c_str());
  }
  CVerrouDossier::PrepareTourniquet(dossierUtilisateur_.c_str());
  // One listing of each folder says which numbers have files, and of which
  // kind: the numbers without a tag file cost nothing more, and a file the
  // listing shows regular is opened without a look first. A folder that
  // cannot be listed is read number by number.
  listeUsine_.Releve(dossierUsine_);
  ReleveUtilisateur();
  // A whole scan of a large library reads ahead on a few threads.
  std::unique_ptr<CLectureAvance> avance;
  if (!suivi) {
    avance = std::make_unique<CLectureAvance>();
    if (!avance->Lance(this, DemandesAvance())) avance.reset();
  }
  std::map<int, InfoPreset> ancien;
  ancien.swap(index_);
  std::vector<Lu> anciensLus;
  anciensLus.swap(lus_);
  std::vector<ItemIndex> reparations;  // user items whose tag file is to be written again, as read
  // The last tag file the owner's parser read, or would have read had its
  // entry changed: the owner is left as that reading leaves it.
  int dernierSon = -1;
  int dernierLuParProprietaire = -1;
  bool adopte = false;  // the folder changed under the listing
  bool phaseUsine = true;
  int trous = 0;
  for (int n = 0;; ++n) {
    if (phaseUsine && n >= 1000) {
      phaseUsine = false;
      trous = 0;
    }
    const std::string& dossier = DossierDe(n);
    const CListeDossier& liste = phaseUsine ? listeUsine_ : listeUtilisateur_;
    const bool listee = liste.Connue() && n < CListeDossier::kNumeroLimite;
    const CListeDossier::Entree inf = liste.At(n, CListeDossier::kInf);
    const CListeDossier::Entree prt = liste.At(n, CListeDossier::kPrt);
    bool regulier = listee && inf.type == DT_REG;
    int etat = listee ? (inf.inode != 0 ? kTagValide : kTagAbsent) : EtatTag(CheminItem(dossier, n, ".inf"));
    // A tag file waiting as ".init" is adopted (user folder only: the factory
    // folder is never written) where nothing is at the ".inf" name, and only
    // there: another instance's new item may land at that number at any
    // moment, and keeps its tag file.
    if (etat == kTagAbsent && !phaseUsine && (!listee || liste.Present(n, CListeDossier::kInit)) &&
        ExisteInformationPreset(0, n, dossier.c_str()) == 0) {
      const std::string attente = CheminItem(dossier, n, ".init");
      const std::string chemin = CheminItem(dossier, n, ".inf");
      etat = RenommeSansRemplacer(attente.c_str(), chemin.c_str()) == 0 ? kTagValide : EtatTag(chemin);
      regulier = false;
      adopte = true;
    }
    // What the last scan read at these very entries is taken again.
    const bool tel = suivi && listee && regulier && etat != kTagAbsent &&
                     n < static_cast<int>(anciensLus.size()) && (prt.inode == 0 || prt.type == DT_REG);
    if (tel) {
      const Lu& lu = anciensLus[static_cast<size_t>(n)];
      // A record of this library's own write, as read back; else the one
      // the last scan read.
      const InfoPreset* pris = nullptr;
      if (auto e = ecrits_.find(n); e != ecrits_.end()) {
        pris = &e->second;
      } else if (auto it = ancien.find(n); it != ancien.end()) {
        pris = &it->second;
      }
      if (lu.etat != kLuInconnu && lu.inodeInf == inf.inode && lu.inodePrt == prt.inode &&
          (lu.etat != kLuListe || pris != nullptr) && (!verifie || MemeTag(n, dossier, lu))) {
        trous = 0;
        if (static_cast<int>(lus_.size()) <= n) lus_.resize(static_cast<size_t>(n) + 1);
        lus_[static_cast<size_t>(n)] = lu;
        if (lu.etat == kLuListe || lu.etat == kLuEcarteLigne) dernierSon = n;
        if (lu.etat == kLuListe) {
          InfoPreset& info = index_[n];
          info = *pris;
          info.favori = lu.favori;
        }
        continue;
      }
    }
    InfoPreset info{};
    info.numero = -1;
    int lecture = 0;
    struct stat vu {};
    const CLectureAvance::Lu* luAvance = avance && etat != kTagAbsent ? avance->Attend(n) : nullptr;
    if (etat != kTagAbsent) {
      etat = LitTagScan(n, dossier, regulier, &info, &lecture, &vu, luAvance);
      if (etat == kTagValide) dernierSon = dernierLuParProprietaire = n;
    }
    if (etat == kTagAbsent) {
      if (++trous > kToleranceTrous) {
        if (!phaseUsine) break;
        phaseUsine = false;
        trous = 0;
        n = 999;  // the user phase starts at 1000
      }
      continue;
    }
    trous = 0;
    if (static_cast<int>(lus_.size()) <= n) lus_.resize(static_cast<size_t>(n) + 1);
    Lu& lu = lus_[static_cast<size_t>(n)];
    // Kept only for entries the listing showed as regular files: a link's
    // inode says nothing of what it points to. What was opened must be what
    // was listed (another file may have landed at the name since).
    const bool gardable =
        listee && regulier && (prt.inode == 0 || prt.type == DT_REG) && vu.st_ino == inf.inode;
    lu = {inf.inode, prt.inode, gardable ? kLuEcarte : kLuInconnu, 0, NsChangement(vu)};
    // A tombstone, a damaged file, or one that cannot be read (its number stays taken).
    if (etat != kTagValide) continue;

    if (gardable) lu.etat = kLuEcarteLigne;
    if (lecture == 2 || info.numero != n) continue;
    if (luAvance != nullptr && luAvance->parametres >= 0
            ? luAvance->parametres == 0
            : !ParametresEntiers(n, dossier, listee && prt.type == DT_REG))
      continue;
    bool reecrire = numeroDifferent_;
    const int identifiantLu = info.identificateur;
    if (info.identificateur < 1) {
      info.identificateur = CreateIdent();
      reecrire = true;
    }
    // Factory items keep their repair in memory only (the writer refuses them).
    if (reecrire && n >= 1000) reparations.push_back({n, identifiantLu});
    index_[n] = info;
    // A record the scan changed (or that the owner marks) is read again each time.
    lu.etat = gardable && !reecrire && info.identificateur != kIdentifiantSpecial ? kLuListe : kLuInconnu;
    lu.favori = info.favori;
  }
  avance.reset();  // its threads end with the scan
  ecrits_.clear();
  if (adopte) listeUtilisateur_.Oublie();
  // The owner last parsed what a scan reading every file would have had it
  // parse last.
  if (dernierSon >= 0 && dernierSon != dernierLuParProprietaire) {
    InfoPreset info{};
    LectureInformationPreset(dernierSon, &info, DossierDe(dernierSon).c_str());
  }
  nbrPresetTotal_ = static_cast<int>(index_.size());
  if (index_.empty()) {
    ViderListes();
    return;
  }

  // Identifiers must be unique within a library: checked at the first scan of
  // each library object that finds items.
  if (doublonsVerifies_ == 0) {
    std::set<int> vus;
    bool premier = true;
    for (auto& [numero, info] : index_) {
      if (!premier && numero != 0 && vus.count(info.identificateur) != 0) {
        if (numero >= 1000) reparations.push_back({numero, info.identificateur});
        info.identificateur = CreateIdent();
        if (numero < static_cast<int>(lus_.size())) lus_[static_cast<size_t>(numero)].etat = kLuInconnu;
      }
      vus.insert(info.identificateur);
      premier = false;
    }
    doublonsVerifies_ = 1;
  }
  // The repairs are writes like any other: each tag file is written only
  // while it is still the one this scan read (another instance may have
  // saved a new item at its number since). When one changed, the library
  // has followed the disk, read again.
  if (!reparations.empty() && Repare(reparations) == kElementChange) return;
  InitVecteurPresetTries();
}

std::vector<CLectureAvance::Demande> CGestionPreset::DemandesAvance() const {
  // The tag files the scan will open, as the listings show them: its phases'
  // numbers up to the run of gaps that ends each (a waiting ".init" may be
  // adopted in the user folder: not a gap there).
  std::vector<CLectureAvance::Demande> demandes;
  const auto Ajoute = [&](const CListeDossier& liste, const std::string& dossier, int debut, int fin,
                          bool attente) {
    if (!liste.Connue()) return;
    int trous = 0;
    for (int n = debut; n < std::min(fin, liste.Fin()); ++n) {
      const CListeDossier::Entree& inf = liste.At(n, CListeDossier::kInf);
      const CListeDossier::Entree& prt = liste.At(n, CListeDossier::kPrt);
      if (inf.inode == 0) {
        if (attente && liste.Present(n, CListeDossier::kInit)) {
          trous = 0;
        } else if (++trous > kToleranceTrous) {
          break;
        }
        continue;
      }
      trous = 0;
      demandes.push_back({n, &dossier, inf.type == DT_REG, prt.inode != 0, prt.type == DT_REG});
    }
  };
  Ajoute(listeUsine_, dossierUsine_, 0, 1000, false);
  Ajoute(listeUtilisateur_, dossierUtilisateur_, 1000, CListeDossier::kNumeroLimite, true);
  return demandes;
}

void CGestionPreset::NoteEcrit(int numero, bool liste) {
  if (numero < 1000 || numero >= CListeDossier::kNumeroLimite) return;
  if (static_cast<int>(lus_.size()) <= numero) lus_.resize(static_cast<size_t>(numero) + 1);
  Lu& lu = lus_[static_cast<size_t>(numero)];
  lu = Lu{};
  ecrits_.erase(numero);
  struct stat inf {};
  struct stat prt {};
  // What the listing kept through this hold shows of the number follows the
  // files written; anything but regular files, and it holds no more.
  const bool tenue = listeTenue_;
  listeTenue_ = false;
  if (lstat(CheminItem(dossierUtilisateur_, numero, ".inf").c_str(), &inf) != 0 || !S_ISREG(inf.st_mode))
    return;
  const bool avecPrt = lstat(CheminItem(dossierUtilisateur_, numero, ".prt").c_str(), &prt) == 0;
  if (avecPrt ? !S_ISREG(prt.st_mode) : errno != ENOENT) return;
  if (tenue) {
    listeUtilisateur_.Note(numero, {inf.st_ino, DT_REG},
                           avecPrt ? CListeDossier::Entree{prt.st_ino, DT_REG} : CListeDossier::Entree{});
    listeTenue_ = true;
  }
  if (!avecPrt && liste) return;
  if (liste) {
    // What a scan would make of it: a record that needs no repair, which the
    // owner does not mark.
    InfoPreset info{};
    info.numero = -1;
    if (LitInformation(numero, &info, dossierUtilisateur_.c_str(), nullptr) != 0 || numeroDifferent_ ||
        info.identificateur < 1 || info.identificateur == kIdentifiantSpecial)
      return;
    ecrits_[numero] = info;
  }
  lu = {inf.st_ino, avecPrt ? prt.st_ino : 0, liste ? kLuListe : kLuEcarte, 0, NsChangement(inf)};
}

void CGestionPreset::DebutPrise(const CVerrouDossier& verrou) {
  enPrise_ = true;
  listeTenue_ = listeSuivie_ && verrou.MarquePrecedente() != 0 &&
                verrou.MarquePrecedente() == derniereMarque_ && !verrou.Reprise() &&
                listeUtilisateur_.Connue();
  listeSuivie_ = false;
  derniereMarque_ = verrou.Marque();
}

void CGestionPreset::FinPrise(bool suivie) {
  listeSuivie_ = listeTenue_ && suivie && derniereMarque_ != 0;
  listeTenue_ = false;
  enPrise_ = false;
}

bool CGestionPreset::ReleveUtilisateur() const {
  if (listeTenue_) return true;
  if (!listeUtilisateur_.Releve(dossierUtilisateur_)) return false;
  // Listed or found unchanged under the lock, it is the folder until the
  // hold's own writes; outside a hold, it is the folder as the last hold
  // left it, or as others changed it since (their marks then tell).
  if (enPrise_)
    listeTenue_ = true;
  else
    listeSuivie_ = true;
  return true;
}

bool CGestionPreset::MemeTag(int numero, const std::string& dossier, const Lu& lu) const {
  struct stat s {};
  return lstat(CheminItem(dossier, numero, ".inf").c_str(), &s) == 0 && s.st_ino == lu.inodeInf &&
         NsChangement(s) == lu.changeInf;
}

int CGestionPreset::Repare(const std::vector<ItemIndex>& items) {
  return Garde(items, [&](Prise& prise) {
    for (const ItemTenu& t : prise.tenus) {
      auto it = index_.find(t.numero);
      if (it != index_.end() && EcritureInformationPreset(&it->second, -1, 0) == 0) NoteEcrit(t.numero, true);
    }
    return prise.changes > 0 ? kElementChange : 0;
  });
}

void CGestionPreset::InitVecteurPresetTries() {
  InitFavoriPreset();
  usineVisible_ = (courant_ == nullptr || courant_->optionUsineCachee == 0) ? 1 : 0;
  tries_.clear();
  selection_.clear();
  if (index_.empty()) {
    ViderListes();
    return;
  }
  // One block of records with room for the items saved after (the list is
  // built again at each, in the same block): not a block per doubling.
  if (tries_.capacity() < index_.size()) tries_.reserve(index_.size() + index_.size() / 4);
  for (const auto& [numero, info] : index_) {
    if (usineVisible_ || info.usine == 0) tries_.push_back(info);
    connus_.insert(info.identificateur);
  }
  TriListePresets();
}

int CGestionPreset::RechercheNumeroLibre(int depuis) const {
  int n = std::max(depuis, 0);
  // A number whose parameter file is there is taken, whatever its tag file
  // says: only the numbers the listing shows without one are looked at on
  // disk, from the first, until one is free. The listing is the folder as it
  // is now (looked at again unless its stamp proves it unchanged), so a
  // number another instance freed or took since the last look is met too.
  // Under the lock, a listing this library kept since its last hold serves
  // while no other holder came between (DebutPrise).
  const bool listee = ReleveUtilisateur();
  for (; n <= kNumeroMax; ++n) {
    if (listee && listeUtilisateur_.Present(n, CListeDossier::kPrt)) continue;
    if (NumeroLibre(n)) break;
  }
  return n <= kNumeroMax ? n : kNumeroMax + 1;
}

int CGestionPreset::RechercheNumeroFactoryLibre() const {
  int n = 0;
  while (ExisteInformationPreset(1, n, dossierUsine_.c_str()) == 0) ++n;
  return n;
}

int CGestionPreset::ExistePresetIdentificateur(int identificateur, int copie) {
  if (nbrPresetTotal_ < 1) return -1;
  for (const auto& [numero, info] : index_) {
    if (info.identificateur != identificateur) continue;
    if (copie && courant_ != nullptr) {
      for (int code :
           {kChampNom, kChampBanque, kChampAuteur, kChampProjet, kChampGenre, kChampType, kChampFeeling}) {
        CopieChamp(ChampInfo(*courant_, code), 64, ChampInfo(info, code));
      }
    }
    return numero;
  }
  return -1;
}

int CGestionPreset::RechercheNumeroFichierWithIdentificateur(int identificateur) const {
  if (nbrPresetTotal_ < 1) return -1;
  for (const auto& [numero, info] : index_)
    if (info.identificateur == identificateur) return numero;
  return -1;
}

int CGestionPreset::ExistePresetIdentificateurIfNotUsine(int identificateur) const {
  if (nbrPresetTotal_ < 1) return -1;
  for (const auto& [numero, info] : index_)
    if (info.identificateur == identificateur && info.usine == 0) return numero;
  return -1;
}

int CGestionPreset::RetourneIdentificateurParNum(int numero) const {
  const InfoPreset* info = EntreeIndex(numero);
  return info ? info->identificateur : -1;
}

void CGestionPreset::ViderListes() {
  tries_.clear();
  selection_.clear();
  arbre_.clear();
  placesTries_.clear();
  for (ListeChamp& liste : listes_) {
    liste.valeurs.clear();
    liste.actives.clear();
  }
  nbrGroupe_ = -1;
  PlaceVide();
}

}  // namespace tolv
