#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "BancPresets.h"
#include "presets/VerrouDossier.h"

namespace tolv {
namespace {

double Secondes(std::chrono::steady_clock::time_point depuis) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - depuis).count();
}

// A holder that keeps the lock (a stopped host, a musician's own flock) is
// waited for a bounded time only; a free lock is taken at once and excludes
// the next taker until it goes.
TEST(FolderLock, AHeldLockIsWaitedForABoundedTimeOnly) {
  banc::DossierTemporaire dossiers;
  const std::string dossier = dossiers.Utilisateur();
  const int autre = open(dossier.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(autre, 0);
  {
    const auto debut = std::chrono::steady_clock::now();
    const CVerrouDossier libre(dossier.c_str());
    EXPECT_FALSE(libre.Occupe());
    EXPECT_LT(Secondes(debut), 0.5);
    EXPECT_NE(flock(autre, LOCK_EX | LOCK_NB), 0);  // held by `libre`
  }
  ASSERT_EQ(flock(autre, LOCK_EX | LOCK_NB), 0);
  for (int attente : {300, CVerrouDossier::kAttenteMaxMs}) {
    const auto debut = std::chrono::steady_clock::now();
    const CVerrouDossier occupe(dossier.c_str(), attente);
    const double duree = Secondes(debut);
    EXPECT_TRUE(occupe.Occupe());
    EXPECT_GE(duree, attente / 1000.0 - 0.01);
    EXPECT_LT(duree, attente / 1000.0 + 0.5);
  }
  EXPECT_LE(CVerrouDossier::kAttenteMaxMs, 3000);  // a project loads within seconds
  close(autre);
  // No folder: no lock and no wait.
  EXPECT_FALSE(CVerrouDossier((dossiers.Racine() + "none").c_str()).Occupe());
}

}  // namespace
}  // namespace tolv
