#pragma once
// A VST 3 module loaded as a host loads it: dlopen of the bundle's .so,
// ModuleEntry, GetPluginFactory; on destruction the factory is released,
// ModuleExit called and the .so closed. The module must outlive every object
// created from it.

#include <string>
#include <vector>

#include "pluginterfaces/base/ipluginbase.h"

namespace tolv::hote {

struct stClasse {
  Steinberg::FUID id;
  std::string categorie, nom, sousCategories, vendeur, version, versionSdk;
  Steinberg::int32 cardinalite = 0;
  Steinberg::uint32 drapeaux = 0;
};

class CModuleVst3 {
 public:
  CModuleVst3() = default;
  ~CModuleVst3();
  CModuleVst3(const CModuleVst3&) = delete;
  CModuleVst3& operator=(const CModuleVst3&) = delete;

  // `chemin` is the bundle folder (X.vst3) or the .so itself (a bare file
  // name is a file of the current folder). False with Erreur() set when the
  // module cannot be loaded, entered or asked for its factory; PasUnModule()
  // then tells whether the path holds no VST 3 module at all (no bundle's .so,
  // not a shared library, a library that cannot be loaded or that has no entry
  // points), the error saying why in words, rather than a module that failed.
  bool Charge(const std::string& chemin);
  bool PasUnModule() const { return pasUnModule_; }
  // The same for a module linked into this program (the fuzz harnesses): its
  // three entry points given directly.
  using FonctionEntree = bool (*)(void*);
  using FonctionSortie = bool (*)();
  using FonctionFabrique = Steinberg::IPluginFactory* (*)();
  bool ChargeLie(FonctionEntree entree, FonctionSortie sortie, FonctionFabrique fabrique);
  void Decharge();

  const std::string& Erreur() const { return erreur_; }
  const std::string& CheminBinaire() const { return binaire_; }
  void* Poignee() const { return poignee_; }  // for further dlsym
  Steinberg::IPluginFactory* Fabrique() const { return fabrique_; }
  const Steinberg::PFactoryInfo& InfoFabrique() const { return infoFabrique_; }
  // The classes in factory order (from getClassInfo2 when the factory has it).
  const std::vector<stClasse>& Classes() const { return classes_; }
  // The first class of a category, null when there is none.
  const stClasse* PremiereClasse(const std::string& categorie) const;

  // Creates an instance of class `id` and returns its interface `iid` (one
  // reference, for the caller to release); null on failure, with the
  // factory's answer in `reponse` when given.
  void* Cree(const Steinberg::FUID& id, const Steinberg::FUID& iid,
             Steinberg::tresult* reponse = nullptr) const;
  template <typename I>
  I* Cree(const Steinberg::FUID& id, Steinberg::tresult* reponse = nullptr) const {
    return static_cast<I*>(Cree(id, I::iid, reponse));
  }

 private:
  bool Echec(const std::string& message);
  bool EchecPasUnModule(const std::string& message);
  bool Entre(FonctionEntree entree, FonctionFabrique fabrique);

  std::string erreur_, binaire_;
  void* poignee_ = nullptr;
  bool entre_ = false;
  bool pasUnModule_ = false;
  FonctionSortie sortie_ = nullptr;
  Steinberg::IPluginFactory* fabrique_ = nullptr;
  Steinberg::PFactoryInfo infoFabrique_;
  std::vector<stClasse> classes_;
};

// The .so path for a bundle folder or a .so path: X.vst3 -> X.vst3/Contents/x86_64-linux/X.so.
std::string BinaireDuBundle(const std::string& chemin);

// Why the path cannot hold a VST 3 module, as far as the files tell without
// loading anything ("" when they may): a bundle folder without its .so (the
// .so bears the bundle's name), a file that is not an ELF shared library, a
// FIFO or a device (never waited on: it is opened without blocking).
std::string ExamineBundle(const std::string& chemin);

// What a file that is neither a folder nor a regular file is ("a FIFO", "a
// device"...), by its st_mode, for a message.
const char* GenreFichier(unsigned mode);

}  // namespace tolv::hote
