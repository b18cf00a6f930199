/*
 * Builds the shared ground on which the fuzz harnesses run. A harness takes either a whole plugin
 * instance, which pulls in the linked module and the temporary user folder, or a bare core with
 * its libraries on disk. The folder and the module are function-local statics made on first use,
 * and the module asks for the folder first. Failures met on the way go through Echec, which aborts
 * so that the fuzzer keeps the input.
 */
#include "fuzz/Harnais.h"

#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "pluginterfaces/base/ipluginbase.h"
#include "presets/GestionPreset.h"

extern "C" {
bool ModuleEntry(void*);
bool ModuleExit();
Steinberg::IPluginFactory* PLUGIN_API GetPluginFactory();
}

namespace tolv::fuzz {

using namespace Steinberg;
using namespace Steinberg::Vst;

void Echec(const char* message) {
  fprintf(stderr, "fuzz: %s\n", message);
  abort();
}

const std::string& DossierTemporaire() {
  static const std::string dossier = [] {
    std::error_code erreur;
    std::string modele = (std::filesystem::temp_directory_path(erreur) / "tolv-fuzz-XXXXXX").string();
    // mkdtemp replaces the X's in place, so from here on modele holds the real folder name.
    if (erreur || mkdtemp(modele.data()) == nullptr) Echec("no temporary folder");
    setenv("XDG_DATA_HOME", modele.c_str(), 1);
    // Removed when the fuzzer ends normally (a crash leaves it for the post-mortem).
    static const std::string chemin = modele;
    // The handler reads chemin, so chemin is constructed before atexit is called: exit work runs
    // in reverse order, and the string is still alive when the folder is removed.
    atexit([] {
      std::error_code e;
      std::filesystem::remove_all(chemin, e);
    });
    return chemin + "/";
  }();
  return dossier;
}

void EcritFichier(const std::string& chemin, const uint8_t* octets, size_t taille) {
  FILE* f = fopen(chemin.c_str(), "wb");
  if (f == nullptr) Echec("cannot write a temporary file");
  // With zero bytes the file is still created or truncated by fopen, and fwrite is skipped since
  // an empty vector's data() may be null.
  if (taille > 0 && fwrite(octets, 1, taille, f) != taille) Echec("cannot write a temporary file");
  fclose(f);
}

void EcritFichier(const std::string& chemin, const std::vector<uint8_t>& octets) {
  EcritFichier(chemin, octets.data(), octets.size());
}

hote::CModuleVst3& Module() {
  // Held by a pointer that is not deleted, so no destructor runs at exit while static instances
  // may still use the module.
  static hote::CModuleVst3* module = [] {
    DossierTemporaire();  // before the module's first core looks for its folders
    auto* m = new hote::CModuleVst3;
    if (!m->ChargeLie(ModuleEntry, ModuleExit, GetPluginFactory)) Echec(m->Erreur().c_str());
    return m;
  }();
  return *module;
}

CInstance::CInstance() {
  instance_ = std::make_unique<hote::CInstanceVst3>(Module(), hote_, false);
  if (!instance_->Cree()) Echec(instance_->Erreur().c_str());
  if (instance_->Prepare(48000.0, kBlocMax) != kResultOk) Echec("setupProcessing or setActive refused");
  // Past the start-up's programming, as a host's first blocks are.
  for (int b = 0; b < 20; ++b) instance_->Traite(kBlocMax);
  // Taken after the 20 blocks (10240 samples, about 0.21 s), so Reinitialise goes back to a
  // settled state.
  etatInitial_ = instance_->EtatProcesseur();
}

bool SortieFinie(hote::CInstanceVst3& i, int32_t n) {
  for (int32_t c = 0; c < i.Canaux(); ++c)
    for (int32_t k = 0; k < n; ++k)
      if (!std::isfinite(i.Sortie(c)[k])) return false;
  return true;
}

// Splits n into blocks of at most kBlocMax; 1300 gives 512, 512 and 276. n must be positive,
// otherwise the chord is sent without its release.
void CInstance::Joue(int32_t n) {
  static const int16 kAccord[] = {48, 60, 64, 67};
  for (int16 cle : kAccord) instance_->Note(0, cle, 0.9f);
  for (int32_t fait = 0; fait < n;) {
    const int32_t m = std::min(kBlocMax, n - fait);
    // Only the last block carries the releases, on its final sample: offset 275 for the 276-sample
    // block above.
    if (fait + m >= n)
      for (int16 cle : kAccord) instance_->Note(m - 1, cle, 0.0f, false);
    if (instance_->Traite(m) != kResultOk) Echec("a block was refused");
    if (!SortieFinie(*instance_, m)) Echec("the output is not finite");
    fait += m;
  }
}

void CInstance::Reinitialise() {
  // The test host records every message and edit: the records would grow without end.
  instance_->Messages().Vide();
  instance_->Gestionnaire().Vide();
  if (instance_->ChargeEtatProcesseur(etatInitial_) != kResultOk) Echec("the initial state is refused");
  // The controller receives the same state as the processor, so both sides start the next input in
  // agreement.
  instance_->EtatVersControleur(etatInitial_);
  instance_->Transport() = hote::stTransport{};
}

// The folder name must end with '/', since the sub-paths are appended directly. The libraries get
// their paths before the final scan. kGenres and kSous go in pairs: 24 uses Sequencer/, 41 uses
// Layer/.
std::unique_ptr<CSyntheVorn> CoeurAvecBibliotheques(const std::string& dossier) {
  namespace fs = std::filesystem;
  for (const char* d : {"Factory/Sequencer", "Factory/Layer", "User/Sequencer", "User/Layer"})
    fs::create_directories(dossier + d);
  auto c = std::make_unique<CSyntheVorn>();
  c->ChangeNumInstance(42);
  c->InitTotalePresetDefault(1);
  c->SetGuiFollowPreset(1);
  c->CreationBibliotheques();
  static const int kGenres[3] = {1, 24, 41};
  static const char* const kSous[3] = {"", "Sequencer/", "Layer/"};
  for (int k = 0; k < 3; ++k)
    c->Bibliotheque(kGenres[k])
        ->SetPtInstall((dossier + "Factory/" + kSous[k]).c_str(), (dossier + "User/" + kSous[k]).c_str());
  c->InitImageDisquePresets();
  return c;
}

}  // namespace tolv::fuzz

namespace tolv::fuzz {

using namespace Steinberg;
using namespace Steinberg::Vst;

// The attribute, when there is one, is stored under the message's own id.
IMessage* Message(CLecteur& lecteur, hote::CInstanceVst3& instance, const stIdMessage* ids, int nombre) {
  const int choix = lecteur.Octet();
  const stIdMessage id = choix < nombre ? ids[choix] : stIdMessage{"Unknown", 0};
  IMessage* m = instance.NouveauMessage(id.id);
  IAttributeList* a = m->getAttributes();
  switch (lecteur.Octet() % kNbrGenres) {
    case kEntier:
      a->setInt(id.id, lecteur.Lit<int64>());
      break;
    case kBloc: {
      // Octets stops at the end of the input, so the size passed on is the count really read: a
      // length of 300 with 10 bytes left gives a 10-byte block.
      const std::vector<uint8_t> b = lecteur.Octets(lecteur.Lit<uint16_t>());
      a->setBinary(id.id, b.data(), static_cast<uint32>(b.size()));
      break;
    }
    case kRecord: {
      std::vector<uint8_t> b = lecteur.Octets(id.taille);
      // Pads a short read with zeros, so the block has exactly the record's size.
      b.resize(id.taille);
      a->setBinary(id.id, b.data(), static_cast<uint32>(b.size()));
      break;
    }
    case kTexte: {
      std::vector<uint8_t> b = lecteur.Octets(lecteur.Octet());
      b.push_back(0);
      a->setBinary(id.id, b.data(), static_cast<uint32>(b.size()));
      break;
    }
    case kReel:
      a->setFloat(id.id, lecteur.Lit<double>());
      break;
    case kChaine: {
      std::vector<TChar> t(lecteur.Octet());
      // Past the end of the input Lit gives zeros, so the string keeps its announced length.
      for (TChar& c : t) c = lecteur.Lit<TChar>();
      t.push_back(0);
      a->setString(id.id, t.data());
      break;
    }
    default:
      break;
  }
  return m;
}

}  // namespace tolv::fuzz
