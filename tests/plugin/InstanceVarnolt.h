#pragma once
// What the instrument's tests share: the module loaded through the test host,
// instances created and prepared as a DAW does, and a temporary user folder
// for the module's cores (set as XDG_DATA_HOME before anything loads, removed
// at the end of the test program).

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "host/InstanceVst3.h"
#include "host/ModuleVst3.h"

namespace tolv::vst::test {

// The temporary folder that stands for the user's data folder.
const std::string& DossierDonnees();

// How a host starts an instance: initialize at once with its run loop offered,
// initialize late (a loaded machine: the processor's housekeeping waits for
// initialize meanwhile), or no run loop offered at all (every tick on the
// module's thread).
struct stDepartHote {
  const char* nom;
  int attenteInitializeMs;
  bool boucle;
};
inline constexpr stDepartHote kDepartsHote[] = {
    {"initialize at once", 0, true},
    {"initialize 40 ms late", 40, true},
    {"no run loop", 0, false},
};

class Varnolt : public ::testing::Test {
 protected:
  void SetUp() override;
  // A created instance; prepared (set up and active) at `frequence` unless 0.
  std::unique_ptr<hote::CInstanceVst3> Instance(double frequence = 44100.0,
                                                hote::eConnexion connexion = hote::eConnexion::kRelais);
  // The same, started as `depart` says; the instances created after it start the same way.
  std::unique_ptr<hote::CInstanceVst3> Instance(const stDepartHote& depart, double frequence = 44100.0);
  // Sends a message to the processor: an integer, a binary block or a text (with its NUL).
  Steinberg::tresult AuProcesseur(hote::CInstanceVst3& i, const char* id, const void* donnees,
                                  uint32_t taille);
  Steinberg::tresult TexteAuProcesseur(hote::CInstanceVst3& i, const char* id, const std::string& texte);
  Steinberg::tresult EntierAuProcesseur(hote::CInstanceVst3& i, const char* id, int64_t valeur);
  // The same towards the controller.
  Steinberg::tresult AuControleur(hote::CInstanceVst3& i, const char* id, const void* donnees,
                                  uint32_t taille);
  Steinberg::tresult TexteAuControleur(hote::CInstanceVst3& i, const char* id, const std::string& texte);
  // The messages with this id seen so far, in order.
  static std::vector<hote::stMessageVu> Messages(hote::CInstanceVst3& i, const std::string& id);
  // The texts (binary payloads without their NUL) of the messages with this id.
  static std::vector<std::string> Textes(hote::CInstanceVst3& i, const std::string& id);

  hote::CApplicationHote hote;
  hote::CModuleVst3 module;

 private:
  std::chrono::milliseconds attenteInitialize_{0};
};

}  // namespace tolv::vst::test
