#pragma once
// The files a tool writes, as one whole: each is written under a temporary
// name beside it (".name.XXXXXX"), and the temporaries take their places
// only once every one is written (Termine), so that a write cut short (a full
// disk, a file-size limit, SIGINT) leaves the files that were there as they
// were and no part of a new one. Every final name is checked before anything
// is written (Controle, and Chemin for each): its length within the folder's
// limit, the folder writable, no folder in the way. The set then takes its
// place all or nothing: each file it replaces is first kept aside under a
// side name (a hard link), and a rename that still fails puts every file
// already replaced back (and removes the new ones), so that the folder holds
// the old set or the new one. A device or a pipe (/dev/null, /dev/full) is
// written itself. An output folder is made (parents included) when missing
// and must take files before anything is drawn; the first write that fails
// ends the run, named with its reason, after removing every temporary and
// every folder this run made. A set of bitmaps or pictures cut short by a full
// disk is no set.
//
// An output is never one of the tool's inputs, nor one of the other files it
// writes (RefuseSortieEntree): the same file by any name is refused with 2
// before anything is written.

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "tools/Interruption.h"
#include "tools/LigneCommande.h"

namespace tolv::outils {

// True when both paths name one file: the same device and inode where both
// exist (links, hard links and "./" included), otherwise the same path once
// the links and dots of the part that exists are resolved.
inline bool MemeFichier(const std::string& a, const std::string& b) {
  namespace fs = std::filesystem;
  struct stat sa, sb;
  const bool ea = ::stat(a.c_str(), &sa) == 0, eb = ::stat(b.c_str(), &sb) == 0;
  if (ea && eb) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  if (ea || eb) return false;
  std::error_code e1, e2;
  const fs::path ra = fs::weakly_canonical(fs::absolute(a, e1), e1);
  const fs::path rb = fs::weakly_canonical(fs::absolute(b, e2), e2);
  return !e1 && !e2 && ra == rb;
}

using Fichiers = std::vector<std::pair<std::string, std::string>>;  // what each is, and its path

// Refuses an output (`quoi` such as "output file") that is one of the inputs
// (`entrees`), which writing it would destroy, or one of the other files the
// tool writes (`autres`): -1 to go on, otherwise the code to end with.
inline int RefuseSortieEntree(const CLigneCommande& ligne, const std::string& sortie, const Fichiers& entrees,
                              const std::string& quoi = "output file", const Fichiers& autres = {}) {
  for (const auto& [nom, chemin] : entrees)
    if (!chemin.empty() && MemeFichier(sortie, chemin))
      return ligne.Refuse(quoi, sortie, "a file other than the inputs (it is the " + nom + ")");
  for (const auto& [nom, chemin] : autres)
    if (!chemin.empty() && MemeFichier(sortie, chemin))
      return ligne.Refuse(quoi, sortie, "a file other than the others it writes (it is the " + nom + ")");
  return -1;
}

class CEcritures {
 public:
  explicit CEcritures(const CLigneCommande& ligne) : ligne_(ligne) {}
  ~CEcritures() { RetireTout(); }
  CEcritures(const CEcritures&) = delete;
  CEcritures& operator=(const CEcritures&) = delete;

  // Makes the output folder and checks that it takes files: -1 to go on,
  // otherwise the code the tool ends with (2 for an empty name, 1 for a
  // folder that cannot be made or written), the folder named.
  int Dossier(const std::string& dossier) {
    namespace fs = std::filesystem;
    if (dossier.empty()) return ligne_.Refuse("output folder", dossier, "a folder name");
    std::error_code ec;
    if (fs::exists(fs::symlink_status(dossier, ec)) && !fs::is_directory(dossier, ec))
      return Refus("cannot make the output folder '" + dossier + "' (a file of that name is in the way)");
    // The missing levels, outermost first, to be removed again after a failure.
    std::vector<std::string> manquants;
    for (fs::path p = dossier; !p.empty() && !fs::exists(p, ec); p = p.parent_path()) {
      manquants.insert(manquants.begin(), p.string());
      if (p == p.parent_path()) break;
    }
    // Room made first: a folder made is listed without an allocation that could fail.
    dossiers_.reserve(dossiers_.size() + manquants.size());
    for (std::string& d : manquants) {
      const interruption::CBloque bloque;  // counted before any signal can see it made
      if (fs::create_directory(d, ec)) {
        dossiers_.push_back(std::move(d));
        AjouteDossier(dossiers_.back(), false);
      } else if (ec) {
        RetireTout();
        return Refus("cannot make the output folder '" + dossier + "': " + ec.message());
      }
    }
    if (::access(dossier.c_str(), W_OK | X_OK) != 0) {
      const int erreur = errno;
      RetireTout();
      return Refus("cannot write into the output folder '" + dossier + "': " + std::strerror(erreur));
    }
    return -1;
  }

  // The path to write `cible` to: a temporary beside it (beside the file a
  // link names), or `cible` itself for a device or a pipe. Empty when no
  // temporary can be made, errno telling why.
  std::string Chemin(const std::string& cible) {
    const std::string reelle = Reelle(cible);
    struct stat s {};
    const bool existe = ::stat(reelle.c_str(), &s) == 0;
    if (existe && !S_ISREG(s.st_mode) && !S_ISDIR(s.st_mode)) return cible;
    const int refus = ControleCible(cible);
    if (refus != 0) {
      errno = refus;
      return {};
    }
    // The file keeps its mode; a new one gets the mode a plain write would give it.
    mode_t mode = 0;
    if (existe) {
      mode = static_cast<mode_t>(s.st_mode & 07777);
    } else {
      const mode_t masque = ::umask(0);
      ::umask(masque);
      mode = static_cast<mode_t>(0666 & ~masque);
    }
    const size_t barre = reelle.find_last_of('/');
    const std::string nom = barre == std::string::npos ? reelle : reelle.substr(barre + 1);
    // Listed before it is made, so that no allocation can fail between its
    // making and its listing: every temporary made is removed again.
    fichiers_.push_back({reelle, reelle.substr(0, barre == std::string::npos ? 0 : barre + 1) + "." +
                                     nom.substr(0, Coupe(reelle)) + ".XXXXXX"});
    std::string& temporaire = fichiers_.back().temporaire;
    const interruption::CBloque bloque;  // counted before any signal can see it made
    const int fd = ::mkstemp(temporaire.data());
    if (fd < 0) {
      const int erreur = errno;
      fichiers_.pop_back();
      errno = erreur;
      return {};
    }
    ::fchmod(fd, mode);
    ::close(fd);
    AjouteTemporaire(temporaire);
    return temporaire;
  }

  // Checks the final names of the set before anything is written: -1 to go
  // on, otherwise 1, the first name that cannot take its file named with the
  // reason (and the folders this run made removed).
  int Controle(const std::vector<std::string>& cibles) {
    for (const std::string& cible : cibles) {
      const int refus = ControleCible(cible);
      if (refus != 0) return Echec(cible, refus);
    }
    return -1;
  }

  // A write that failed (`erreur` its errno, 0 when unknown): the failure is
  // named, every temporary and every folder this run made goes. Returns 1.
  // One that found no memory (ENOMEM) is told as every lack of memory is.
  int Echec(const std::string& cible, int erreur) {
    if (erreur == ENOMEM) {
      RetireTout();
      std::fprintf(stderr, "%s: the run does not fit in memory\n", ligne_.Outil());
      return 1;
    }
    // Named before the list goes: `cible` may be one of its names.
    const std::string nom = TexteLisible(cible);
    RetireTout();
    std::fprintf(stderr, "%s: cannot write %s: %s\n", ligne_.Outil(), nom.c_str(),
                 erreur != 0 ? std::strerror(erreur) : "write error");
    return 1;
  }

  // Every file written takes its place, all or nothing: -1 to go on,
  // otherwise 1, named, with the files that were there as they were. From
  // here on an interruption says that the files are written.
  int Termine() {
    const interruption::CBloque bloque;  // the set is put in place whole, or not at all
    // First every file to be replaced is kept aside, under a side name.
    std::vector<stCote> cotes(fichiers_.size());
    // Puts back the files kept aside from `debut` on, before any was replaced.
    auto rends = [&](size_t debut) {
      for (size_t j = debut; j < cotes.size(); ++j) {
        if (cotes[j].deplace)
          ::rename(cotes[j].chemin.c_str(), fichiers_[j].cible.c_str());
        else if (!cotes[j].chemin.empty())
          ::unlink(cotes[j].chemin.c_str());
      }
    };
    for (size_t k = 0; k < fichiers_.size(); ++k) {
      const int erreur = MetDeCote(fichiers_[k].cible, cotes[k]);
      if (erreur != 0) {
        cotes.resize(k);
        rends(0);
        return Echec(fichiers_[k].cible, erreur);
      }
    }
    // Then the new files take their places; one that cannot puts the old set back.
    for (size_t k = 0; k < fichiers_.size(); ++k) {
      const stFichier f = fichiers_[k];
      if (::rename(f.temporaire.c_str(), f.cible.c_str()) == 0) continue;
      const int erreur = errno;
      for (size_t j = k; j-- > 0;) {
        if (!cotes[j].chemin.empty())
          ::rename(cotes[j].chemin.c_str(), fichiers_[j].cible.c_str());
        else
          ::unlink(fichiers_[j].cible.c_str());
        RetireTemporaire(fichiers_[j].temporaire);
      }
      rends(k);
      fichiers_.erase(fichiers_.begin(), fichiers_.begin() + static_cast<long>(k));
      return Echec(f.cible, erreur);
    }
    for (size_t k = 0; k < fichiers_.size(); ++k) {
      if (!cotes[k].chemin.empty()) ::unlink(cotes[k].chemin.c_str());
      RetireTemporaire(fichiers_[k].temporaire);
    }
    fichiers_.clear();
    for (const std::string& d : dossiers_) RetireDossier(d);
    dossiers_.clear();
    Ecrits(ligne_.Outil());
    return -1;
  }

  // A run that fails otherwise: its temporaries and the folders it made go.
  void Abandonne() { RetireTout(); }

 private:
  struct stFichier {
    std::string cible, temporaire;
  };
  // Where a file to be replaced is kept: a hard link, or the file itself
  // (`deplace`) where the file system has no links; empty for no file.
  struct stCote {
    std::string chemin;
    bool deplace = false;
  };

  // The file a path names: the one a link points to.
  static std::string Reelle(const std::string& cible) {
    struct stat s {};
    if (::lstat(cible.c_str(), &s) == 0 && S_ISLNK(s.st_mode)) {
      char absolu[PATH_MAX];
      if (::realpath(cible.c_str(), absolu) != nullptr) return absolu;
    }
    return cible;
  }

  static std::string DossierDe(const std::string& chemin) {
    const size_t barre = chemin.find_last_of('/');
    return barre == std::string::npos ? "." : (barre == 0 ? "/" : chemin.substr(0, barre));
  }

  // How much of the name a temporary or a side name beside `reelle` keeps:
  // room for "." and ".XXXXXX" within the folder's limit.
  static size_t Coupe(const std::string& reelle) {
    const long limite = ::pathconf(DossierDe(reelle).c_str(), _PC_NAME_MAX);
    return limite > 16 ? std::min<size_t>(200, static_cast<size_t>(limite) - 8) : 8;
  }

  // Whether `cible` can take its file: 0, or the errno of the reason. A
  // device or a pipe is written itself; a file is replaced by a rename,
  // which needs a name within the folder's limit, a folder that takes files
  // and no folder in the way; a file the user may not write stays as it is,
  // as it would for a write in place.
  static int ControleCible(const std::string& cible) {
    const std::string reelle = Reelle(cible);
    struct stat s {};
    const bool existe = ::stat(reelle.c_str(), &s) == 0;
    if (existe && S_ISDIR(s.st_mode)) return EISDIR;
    if (existe && !S_ISREG(s.st_mode)) return 0;
    if (existe && ::access(reelle.c_str(), W_OK) != 0) return errno;
    const std::string dossier = DossierDe(reelle);
    const std::string nom = reelle.substr(reelle.find_last_of('/') + 1);
    errno = 0;
    const long limite = ::pathconf(dossier.c_str(), _PC_NAME_MAX);
    if (limite < 0 && errno != 0) return errno;
    if (limite > 0 && nom.size() > static_cast<size_t>(limite)) return ENAMETOOLONG;
    if (::access(dossier.c_str(), W_OK | X_OK) != 0) return errno;
    return 0;
  }

  // Keeps the file at `cible`, if there is one, aside under a side name
  // beside it: 0, or the errno of the failure.
  static int MetDeCote(const std::string& cible, stCote& cote) {
    cote = {};
    struct stat s {};
    if (::lstat(cible.c_str(), &s) != 0 || !S_ISREG(s.st_mode)) return 0;
    const size_t barre = cible.find_last_of('/');
    const std::string nom = barre == std::string::npos ? cible : cible.substr(barre + 1);
    std::string chemin = cible.substr(0, barre == std::string::npos ? 0 : barre + 1) + "." +
                         nom.substr(0, Coupe(cible)) + ".XXXXXX";
    const int fd = ::mkstemp(chemin.data());
    if (fd < 0) return errno;
    ::close(fd);
    ::unlink(chemin.c_str());
    if (::link(cible.c_str(), chemin.c_str()) == 0) {
      cote.chemin = chemin;
      return 0;
    }
    if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP && errno != EMLINK) return errno;
    if (::rename(cible.c_str(), chemin.c_str()) != 0) return errno;
    cote.chemin = chemin;
    cote.deplace = true;
    return 0;
  }

  int Refus(const std::string& message) const {
    std::fprintf(stderr, "%s: %s\n", ligne_.Outil(), message.c_str());
    return 1;
  }

  void RetireTout() {
    for (const stFichier& f : fichiers_) {
      const interruption::CBloque bloque;
      ::unlink(f.temporaire.c_str());
      RetireTemporaire(f.temporaire);
    }
    fichiers_.clear();
    // Innermost first; a folder that holds something else stays.
    for (auto d = dossiers_.rbegin(); d != dossiers_.rend(); ++d) {
      const interruption::CBloque bloque;
      ::rmdir(d->c_str());
      RetireDossier(*d);
    }
    dossiers_.clear();
  }

  const CLigneCommande& ligne_;
  std::vector<stFichier> fichiers_;
  std::vector<std::string> dossiers_;
};

}  // namespace tolv::outils
