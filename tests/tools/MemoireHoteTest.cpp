// A lack of memory never crosses from the instrument into its host: the test
// host renders the instrument under address-space limits swept from the
// smallest at which it starts to the first at which the whole render fits,
// with the host's run loop offered and without (the housekeeping then starts
// a thread of the module).
// Each run ends with the render written or an error told (code 1, or 2 when
// the module itself cannot be mapped), never with an abort (an exception out
// of the plug-in ends a host that way, or its first start in the probe child).
#include <gtest/gtest.h>

#include <string>

#include "tests/kit/Commande.h"
#include "tests/kit/DossierTemp.h"

namespace {

struct stRendu {
  int code;
  std::string texte;  // standard output and error
};

// tolv_hote renders 60 s at 48 kHz under a limit of `ko` KB, in a folder of its own.
stRendu Rendu(const std::string& dossier, int ko, const std::string& commande) {
  const std::string ligne = "cd '" + dossier + "' && (ulimit -v " + std::to_string(ko) + "; XDG_DATA_HOME='" +
                            dossier + "/share' exec " + commande + ") 2>&1";
  const tolv::test::SortieCommande s = tolv::test::LanceCommande(ligne);
  return {s.code, s.texte};
}

TEST(MemoireHote, ARenderUnderAnyAddressSpaceLimitEndsWithoutAbort) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's shadow memory does not fit under a small address-space limit";
#endif
  tolv::test::CDossierTemp temp("tolv-memoire-hote-");
  const std::string dossier = temp.Chemin();
  const std::string hote = std::string(TOLV_DOSSIER_OUTILS) + "/tolv_hote";
  // The smallest limit at which the host itself starts.
  int depart = 16000;
  while (depart < 200000 && Rendu(dossier, depart, hote + " --help > /dev/null").code != 0) depart += 2000;
  ASSERT_LT(depart, 200000);
  for (const char* boucle : {"", " --no-run-loop"}) {
    SCOPED_TRACE(boucle);
    const std::string render = hote + " render " + TOLV_BUNDLE_VARNOLT + " -r 48000 -d 60 -o x.wav" + boucle;
    int erreurs = 0;
    for (int ko = depart;; ko += 2000) {
      ASSERT_LT(ko, 400000) << "the render never fits";
      const stRendu r = Rendu(dossier, ko, render);
      ASSERT_TRUE(r.code >= 0 && r.code <= 2) << ko << " KB: code " << r.code << "\n" << r.texte;
      for (const char* arret : {"terminate called", "Aborted", "failed as it started"})
        EXPECT_EQ(r.texte.find(arret), std::string::npos) << ko << " KB\n" << r.texte;
      if (r.code == 0) break;
      ++erreurs;
      EXPECT_EQ(r.texte.rfind("tolv_hote: ", 0), 0u) << ko << " KB\n" << r.texte;
    }
    EXPECT_GT(erreurs, 3);  // the sweep went through the limits where the plug-in runs out
  }
}

}  // namespace
