/*
 * Finds the shared library of a VST 3 bundle, checks the file before any of its code runs, then
 * loads it and reads the factory's classes. Charge resolves the path, examines the file, opens it
 * and looks up the entry points; ChargeLie is given these directly, and both end in Entre. A load
 * that fails goes through Echec, which keeps the message and has Decharge give back whatever had
 * been acquired by then.
 */
#include "host/ModuleVst3.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/AssertionsSdk.h"

namespace tolv::hote {

using namespace Steinberg;

namespace {

bool EstDossier(const std::string& chemin) {
  struct stat s {};
  return stat(chemin.c_str(), &s) == 0 && S_ISDIR(s.st_mode);
}

constexpr const char* kDossierBinaire = "Contents/x86_64-linux/";

// An n-byte little-endian number.
uint64_t Mot(const unsigned char* o, int n) {
  // From the highest byte down: the bytes 34 12 (hex) give 0x12, then 0x1234.
  uint64_t v = 0;
  for (int k = n - 1; k >= 0; --k) v = (v << 8) | o[k];
  return v;
}

// How a message names the .so of `chemin`: "it" for the file itself, its path
// in the bundle for a folder.
std::string NomBinaire(const std::string& chemin, const std::string& binaire) {
  if (!EstDossier(chemin)) return "it";
  return std::string("its ") + kDossierBinaire + binaire.substr(binaire.find_last_of('/') + 1);
}

}  // namespace

const char* GenreFichier(unsigned mode) {
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "no regular file";
}

std::string ExamineBundle(const std::string& chemin) {
  const std::string binaire = BinaireDuBundle(chemin);
  const std::string nom = NomBinaire(chemin, binaire);
  struct stat s {};
  // Only for a folder: when chemin is itself a missing file, the open below fails and errno gives
  // the reason.
  if (EstDossier(chemin) && stat(binaire.c_str(), &s) != 0) {
    // What the folder holds instead, for a bundle renamed after it was built.
    std::string autre;
    const std::string dossier = binaire.substr(0, binaire.find_last_of('/'));
    if (DIR* d = opendir(dossier.c_str())) {
      while (const dirent* e = readdir(d)) {
        const std::string n = e->d_name;
        if (n.size() > 3 && n.compare(n.size() - 3, 3, ".so") == 0) autre = n;
      }
      closedir(d);
    }
    std::string raison = std::string("it holds no ") + kDossierBinaire + binaire.substr(dossier.size() + 1);
    if (!autre.empty()) raison += " but " + autre + ", and a bundle's .so bears the bundle's name";
    return raison;
  }
  // Tested apart because a folder can be opened for reading, and GenreFichier has no word for one.
  if (EstDossier(binaire)) return nom + " is a folder";
  // Opened without waiting, then judged by what it is: a FIFO would hold the
  // open until a writer came, and neither it nor a device is a library.
  const int fd = open(binaire.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nom + " cannot be read: " + std::strerror(errno);
  // Asked of the open descriptor, not the path, so that the file judged is the one read below.
  // errno is saved because close may change it.
  if (fstat(fd, &s) != 0) {
    const int erreur = errno;
    close(fd);
    return nom + " cannot be read: " + std::strerror(erreur);
  }
  if (!S_ISREG(s.st_mode)) {
    close(fd);
    return nom + " is " + GenreFichier(s.st_mode) + ", not a shared library";
  }
  // Once this succeeds the stream owns the descriptor, and fclose closes both.
  std::FILE* f = fdopen(fd, "rb");
  if (f == nullptr) {
    const int erreur = errno;
    close(fd);
    return nom + " cannot be read: " + std::strerror(erreur);
  }
  // The ELF identification, then the object's type (little-endian, 3: shared object).
  unsigned char entete[64] = {};
  const size_t lus = std::fread(entete, 1, sizeof entete, f);
  static const unsigned char kElf[4] = {0x7F, 'E', 'L', 'F'};
  // The type is in bytes 16 and 17, so fewer than 18 bytes cannot hold it.
  if (lus < 18 || std::memcmp(entete, kElf, 4) != 0 || entete[16] != 3 || entete[17] != 0) {
    std::fclose(f);
    return nom + " is not a shared library";
  }
  // A 64-bit little-endian library cut short: the loader maps its segments
  // from the file, and a segment past the file's end faults when it is read.
  std::string raison;
  // Files of another class or byte order skip this check and are left to dlopen.
  if (lus == sizeof entete && entete[4] == 2 && entete[5] == 1 && std::fseek(f, 0, SEEK_END) == 0) {
    const uint64_t taille = static_cast<uint64_t>(std::ftell(f));
    const uint64_t tables = Mot(entete + 32, 8), entree = Mot(entete + 54, 2), entrees = Mot(entete + 56, 2);
    // The program header table must lie within the file. Testing tables <= taille first keeps the
    // unsigned subtraction from wrapping, and entries under 40 bytes would not hold the fields
    // read below. With 1000 bytes, a table at 64 and 10 entries of 56, 560 <= 936 passes.
    bool entier = tables <= taille && entree >= 40 && entrees * entree <= taille - tables;
    for (uint64_t k = 0; entier && k < entrees; ++k) {
      unsigned char segment[40];
      entier = std::fseek(f, static_cast<long>(tables + k * entree), SEEK_SET) == 0 &&
               std::fread(segment, 1, sizeof segment, f) == sizeof segment;
      // PT_LOAD (1): its bytes from p_offset, p_filesz of them.
      if (entier && Mot(segment, 4) == 1) {
        const uint64_t debut = Mot(segment + 8, 8), octets = Mot(segment + 32, 8);
        // Written as a subtraction so that no sum can overflow: in a file of 1000 bytes, a segment
        // at 900 with 200 bytes fails, as only 100 remain.
        entier = debut <= taille && octets <= taille - debut;
      }
    }
    if (!entier) raison = nom + " is a shared library cut short";
  }
  std::fclose(f);
  return raison;
}

std::string BinaireDuBundle(const std::string& chemin) {
  std::string bundle = chemin;
  while (bundle.size() > 1 && bundle.back() == '/') bundle.pop_back();
  // A path that is no folder comes back exactly as given, even when nothing exists there.
  if (!EstDossier(bundle)) return chemin;
  const size_t barre = bundle.find_last_of('/');
  std::string nom = barre == std::string::npos ? bundle : bundle.substr(barre + 1);
  // A folder without the .vst3 ending keeps its whole name: plugins/X/ gives
  // plugins/X/Contents/x86_64-linux/X.so.
  if (nom.size() > 5 && nom.compare(nom.size() - 5, 5, ".vst3") == 0) nom.resize(nom.size() - 5);
  return bundle + "/Contents/x86_64-linux/" + nom + ".so";
}

CModuleVst3::~CModuleVst3() { Decharge(); }

bool CModuleVst3::Echec(const std::string& message) {
  erreur_ = message;
  // Decharge leaves erreur_ alone, so the message outlives the cleanup.
  Decharge();
  return false;
}

bool CModuleVst3::EchecPasUnModule(const std::string& message) {
  Echec(message);
  // Set after Echec, because Decharge lowers this flag.
  pasUnModule_ = true;
  return false;
}

bool CModuleVst3::Charge(const std::string& chemin) {
  Decharge();
  tolv::plateforme::InstalleGestionAssertionsSdk();
  binaire_ = BinaireDuBundle(chemin);
  // dlopen looks for a name without a slash in the library paths, not here.
  if (binaire_.find('/') == std::string::npos) binaire_ = "./" + binaire_;
  const std::string raison = ExamineBundle(chemin);
  if (!raison.empty()) return EchecPasUnModule(raison);
  // RTLD_NOW makes an unresolved function fail here rather than at its first call; RTLD_LOCAL
  // keeps the module's symbols from serving libraries loaded later.
  poignee_ = dlopen(binaire_.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!poignee_) {
    // Read once into a variable, since dlerror forgets its message when asked.
    const char* e = dlerror();
    return EchecPasUnModule(NomBinaire(chemin, binaire_) + " cannot be loaded: " + (e ? e : binaire_));
  }
  auto entree = reinterpret_cast<FonctionEntree>(dlsym(poignee_, "ModuleEntry"));
  auto getFabrique = reinterpret_cast<FonctionFabrique>(dlsym(poignee_, "GetPluginFactory"));
  // Kept in the member for Decharge, which calls it only once entre_ is true; a module lacking an
  // entry point is thus closed without ModuleExit.
  sortie_ = reinterpret_cast<FonctionSortie>(dlsym(poignee_, "ModuleExit"));
  if (!entree || !sortie_ || !getFabrique)
    return EchecPasUnModule(
        NomBinaire(chemin, binaire_) +
        " is a shared library but no VST 3 module (it lacks GetPluginFactory, ModuleEntry or "
        "ModuleExit)");
  return Entre(entree, getFabrique);
}

bool CModuleVst3::ChargeLie(FonctionEntree entree, FonctionSortie sortie, FonctionFabrique fabrique) {
  Decharge();
  tolv::plateforme::InstalleGestionAssertionsSdk();
  // poignee_ stays null here, so the entry function receives null and Decharge has nothing to
  // close.
  sortie_ = sortie;
  return Entre(entree, fabrique);
}

bool CModuleVst3::Entre(FonctionEntree entree, FonctionFabrique getFabrique) {
  if (!entree(poignee_)) return Echec("ModuleEntry failed");
  // Raised only after a successful entry, so that ModuleExit is called only to match one.
  entre_ = true;
  fabrique_ = getFabrique();
  if (!fabrique_) return Echec("GetPluginFactory gave no factory");
  if (fabrique_->getFactoryInfo(&infoFabrique_) != kResultOk) return Echec("getFactoryInfo failed");

  IPluginFactory2* f2 = nullptr;
  if (fabrique_->queryInterface(IPluginFactory2::iid, reinterpret_cast<void**>(&f2)) != kResultOk)
    f2 = nullptr;
  const int32 n = fabrique_->countClasses();
  for (int32 i = 0; i < n; ++i) {
    stClasse c;
    PClassInfo2 info2;
    PClassInfo info;
    // The richer description is tried for each class; where it is refused, getClassInfo fills the
    // basic fields and vendor, versions, subcategories and flags keep their defaults.
    if (f2 && f2->getClassInfo2(i, &info2) == kResultOk) {
      c.id = FUID::fromTUID(info2.cid);
      c.categorie = info2.category;
      c.nom = info2.name;
      c.sousCategories = info2.subCategories;
      c.vendeur = info2.vendor;
      c.version = info2.version;
      c.versionSdk = info2.sdkVersion;
      c.cardinalite = info2.cardinality;
      c.drapeaux = info2.classFlags;
    } else if (fabrique_->getClassInfo(i, &info) == kResultOk) {
      c.id = FUID::fromTUID(info.cid);
      c.categorie = info.category;
      c.nom = info.name;
      c.cardinalite = info.cardinality;
    } else {
      // Released before Echec, which may unload the library that holds this object's code. One
      // unreadable class fails the whole load.
      if (f2) f2->release();
      return Echec("getClassInfo failed for class " + std::to_string(i));
    }
    classes_.push_back(c);
  }
  if (f2) f2->release();
  return true;
}

// The order matters: the factory's code lives in the library, so it is released before ModuleExit,
// and dlclose comes last. Every handle is reset, which makes a second call harmless.
void CModuleVst3::Decharge() {
  pasUnModule_ = false;
  classes_.clear();
  if (fabrique_) {
    fabrique_->release();
    fabrique_ = nullptr;
  }
  if (entre_ && sortie_) sortie_();
  entre_ = false;
  sortie_ = nullptr;
  if (poignee_) {
    dlclose(poignee_);
    poignee_ = nullptr;
  }
}

// The pointer leads into classes_ and dangles after Decharge or another load.
const stClasse* CModuleVst3::PremiereClasse(const std::string& categorie) const {
  for (const stClasse& c : classes_)
    if (c.categorie == categorie) return &c;
  return nullptr;
}

void* CModuleVst3::Cree(const FUID& id, const FUID& iid, tresult* reponse) const {
  // Set first, so that a caller gets a failure code even when there is no factory to ask.
  if (reponse != nullptr) *reponse = kResultFalse;
  if (!fabrique_) return nullptr;
  void* objet = nullptr;
  TUID cid, tiid;
  id.toTUID(cid);
  iid.toTUID(tiid);
  const tresult r = fabrique_->createInstance(cid, tiid, &objet);
  if (reponse != nullptr) *reponse = r;
  return r == kResultOk ? objet : nullptr;
}

}  // namespace tolv::hote
