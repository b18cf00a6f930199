#include "host/ModuleVst3.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include "platform/AssertionsSdk.h"

namespace tolv::hote {

using namespace Steinberg;

namespace {

bool EstDossier(const std::string& chemin) {
  struct stat s {};
  return stat(chemin.c_str(), &s) == 0 && S_ISDIR(s.st_mode);
}

}  // namespace

std::string BinaireDuBundle(const std::string& chemin) {
  std::string bundle = chemin;
  while (bundle.size() > 1 && bundle.back() == '/') bundle.pop_back();
  if (!EstDossier(bundle)) return chemin;
  const size_t barre = bundle.find_last_of('/');
  std::string nom = barre == std::string::npos ? bundle : bundle.substr(barre + 1);
  if (nom.size() > 5 && nom.compare(nom.size() - 5, 5, ".vst3") == 0) nom.resize(nom.size() - 5);
  return bundle + "/Contents/x86_64-linux/" + nom + ".so";
}

CModuleVst3::~CModuleVst3() { Decharge(); }

bool CModuleVst3::Echec(const std::string& message) {
  erreur_ = message;
  Decharge();
  return false;
}

bool CModuleVst3::Charge(const std::string& chemin) {
  Decharge();
  tolv::plateforme::InstalleGestionAssertionsSdk();
  binaire_ = BinaireDuBundle(chemin);
  poignee_ = dlopen(binaire_.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!poignee_) {
    const char* e = dlerror();
    return Echec(std::string("dlopen: ") + (e ? e : binaire_));
  }
  auto entree = reinterpret_cast<FonctionEntree>(dlsym(poignee_, "ModuleEntry"));
  auto getFabrique = reinterpret_cast<FonctionFabrique>(dlsym(poignee_, "GetPluginFactory"));
  sortie_ = reinterpret_cast<FonctionSortie>(dlsym(poignee_, "ModuleExit"));
  if (!entree || !sortie_) return Echec("no ModuleEntry/ModuleExit in " + binaire_);
  if (!getFabrique) return Echec("no GetPluginFactory in " + binaire_);
  return Entre(entree, getFabrique);
}

bool CModuleVst3::ChargeLie(FonctionEntree entree, FonctionSortie sortie, FonctionFabrique fabrique) {
  Decharge();
  tolv::plateforme::InstalleGestionAssertionsSdk();
  sortie_ = sortie;
  return Entre(entree, fabrique);
}

bool CModuleVst3::Entre(FonctionEntree entree, FonctionFabrique getFabrique) {
  if (!entree(poignee_)) return Echec("ModuleEntry failed");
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
      if (f2) f2->release();
      return Echec("getClassInfo failed for class " + std::to_string(i));
    }
    classes_.push_back(c);
  }
  if (f2) f2->release();
  return true;
}

void CModuleVst3::Decharge() {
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

const stClasse* CModuleVst3::PremiereClasse(const std::string& categorie) const {
  for (const stClasse& c : classes_)
    if (c.categorie == categorie) return &c;
  return nullptr;
}

void* CModuleVst3::Cree(const FUID& id, const FUID& iid) const {
  if (!fabrique_) return nullptr;
  void* objet = nullptr;
  TUID cid, tiid;
  id.toTUID(cid);
  iid.toTUID(tiid);
  if (fabrique_->createInstance(cid, tiid, &objet) != kResultOk) return nullptr;
  return objet;
}

}  // namespace tolv::hote
