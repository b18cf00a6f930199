/*
 * Builds the fixture's instances and carries messages to and from them. A global environment sets
 * the data folder before any test's SetUp loads the module. Sends in both directions meet in
 * Envoie, while Messages filters what an instance has recorded and Textes decodes that result.
 */
#include "tests/plugin/InstanceVarnolt.h"

#include <cstdlib>
#include <memory>

#include "tests/kit/DossierTemp.h"

namespace tolv::vst::test {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// Made before the first test and removed after the last one.
class CDossierTemporaire : public ::testing::Environment {
 public:
  void SetUp() override {
    temporaire = std::make_unique<tolv::test::CDossierTemp>("tolv-varnolt-");
    chemin = temporaire->Chemin();
    ASSERT_FALSE(chemin.empty());
    // The final 1 replaces a value already set; an empty path has returned above, leaving the
    // variable untouched.
    setenv("XDG_DATA_HOME", chemin.c_str(), 1);
  }
  void TearDown() override { temporaire.reset(); }
  std::unique_ptr<tolv::test::CDossierTemp> temporaire;
  std::string chemin;
};

// GoogleTest owns and deletes the environment; this pointer only borrows it. Registering during
// static initialization puts it ahead of RUN_ALL_TESTS.
CDossierTemporaire* dossier =
    static_cast<CDossierTemporaire*>(::testing::AddGlobalTestEnvironment(new CDossierTemporaire));

}  // namespace

const std::string& DossierDonnees() { return dossier->chemin; }

void Varnolt::SetUp() { ASSERT_TRUE(module.Charge(TOLV_BUNDLE_VARNOLT)) << module.Erreur(); }

// EXPECT lets the function return its pointer even after a failure, so a caller may receive an
// instance that was not created or prepared.
std::unique_ptr<hote::CInstanceVst3> Varnolt::Instance(double frequence, hote::eConnexion connexion) {
  auto i = std::make_unique<hote::CInstanceVst3>(module, hote);
  i->AttenteAvantInitialize(attenteInitialize_);
  EXPECT_TRUE(i->Cree(nullptr, connexion)) << i->Erreur();
  if (frequence > 0) {
    EXPECT_EQ(i->Prepare(frequence), kResultOk);
  }
  return i;
}

// Both settings must precede the call to the other overload, which reads attenteInitialize_ while
// creating.
std::unique_ptr<hote::CInstanceVst3> Varnolt::Instance(const stDepartHote& depart, double frequence) {
  hote.OffreBoucle(depart.boucle);
  attenteInitialize_ = std::chrono::milliseconds(depart.attenteInitializeMs);
  return Instance(frequence);
}

namespace {
// The id doubles as the attribute's key. A non-null `entier` selects the integer form; being a
// pointer, it lets the value 0 be sent too.
tresult Envoie(hote::CInstanceVst3& i, bool versProcesseur, const char* id, const void* donnees,
               uint32_t taille, const int64_t* entier) {
  IMessage* m = i.NouveauMessage(id);
  if (entier)
    m->getAttributes()->setInt(id, *entier);
  else
    m->getAttributes()->setBinary(id, donnees, taille);
  const tresult r = versProcesseur ? i.EnvoieAuProcesseur(m) : i.EnvoieAuControleur(m);
  m->release();
  return r;
}
}  // namespace

tresult Varnolt::AuProcesseur(hote::CInstanceVst3& i, const char* id, const void* donnees, uint32_t taille) {
  return Envoie(i, true, id, donnees, taille, nullptr);
}

// The size counts the NUL: "abc" goes as 4 bytes, an empty text as 1.
tresult Varnolt::TexteAuProcesseur(hote::CInstanceVst3& i, const char* id, const std::string& texte) {
  return Envoie(i, true, id, texte.c_str(), static_cast<uint32_t>(texte.size() + 1), nullptr);
}

tresult Varnolt::EntierAuProcesseur(hote::CInstanceVst3& i, const char* id, int64_t valeur) {
  return Envoie(i, true, id, nullptr, 0, &valeur);
}

tresult Varnolt::AuControleur(hote::CInstanceVst3& i, const char* id, const void* donnees, uint32_t taille) {
  return Envoie(i, false, id, donnees, taille, nullptr);
}

tresult Varnolt::TexteAuControleur(hote::CInstanceVst3& i, const char* id, const std::string& texte) {
  return Envoie(i, false, id, texte.c_str(), static_cast<uint32_t>(texte.size() + 1), nullptr);
}

std::vector<hote::stMessageVu> Varnolt::Messages(hote::CInstanceVst3& i, const std::string& id) {
  std::vector<hote::stMessageVu> vus;
  for (const hote::stMessageVu& m : i.Messages().Copie())
    if (m.id == id) vus.push_back(m);
  return vus;
}

// Drops the last byte unchecked, so 4 bytes give 3 characters. Empty payloads are skipped, since
// size() - 1 would wrap; the result can be shorter than that of Messages.
std::vector<std::string> Varnolt::Textes(hote::CInstanceVst3& i, const std::string& id) {
  std::vector<std::string> textes;
  for (const hote::stMessageVu& m : Messages(i, id))
    if (m.aBinaire && !m.binaire.empty())
      textes.emplace_back(reinterpret_cast<const char*>(m.binaire.data()), m.binaire.size() - 1);
  return textes;
}

}  // namespace tolv::vst::test
