// The whole window's widget listing at the 50 % size against its stored
// copy, and the main panel's positions against its table at every size.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "editor/PlacementPrincipal.h"
#include "editor/SyntheVornEdit.h"
#include "host/signal/SignalKit.h"
#include "tests/editor/BancEditeur.h"

namespace tolv {
namespace {

std::string lit(const std::string& chemin) {
  std::ifstream f(chemin);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// A change of layout is a decision: regenerate the stored listing from the
// copy written next to the test output and review the difference.
TEST(ListeWidgets, HalfSizeListingEqualsTheStoredOne) {
  BancEditeur b(4);
  b.ouvre();
  std::string liste = b.edit->ListeWidgets();
  const std::string copie = kit::CheminSortie("ListeWidgets50.txt");
  std::ofstream(copie) << liste;
  EXPECT_EQ(liste, lit(TOLV_SOURCE_DIR "/tests/editor/ListeWidgets50.txt")) << "new listing in " << copie;
}

struct Place {
  std::string genre, place;
  int descripteur, x, y;
};

// The main panel's widgets sit at int(X * factor), int(Y * factor) + 30 of
// their table with their descriptor; the toolbar keeps its pixel places, 53
// further right at 100 %.
TEST(ListeWidgets, MainPanelFollowsItsTableAtEverySize) {
  const double facteurs[5] = {2.0, 854.0 / 512.0, 1.5, 684.0 / 512.0, 1.0};
  for (int t = 0; t < 5; ++t) {
    BancEditeur b(t);
    b.ouvre();
    std::multimap<int, Place> places;
    std::istringstream in(b.edit->ListeWidgets());
    std::string ligne;
    while (std::getline(in, ligne)) {
      int tag, d, x, y, w, h;
      char genre[32], place[32];
      ASSERT_EQ(
          std::sscanf(ligne.c_str(), "%d %31s %d %31s %d %d %d %d", &tag, genre, &d, place, &x, &y, &w, &h),
          8);
      places.insert({tag, Place{genre, place, d, x, y}});
    }
    for (int g = 0; g < kNombreGroupesPrincipal; ++g) {
      const stGroupePlace& p = kPanneauPrincipal[g];
      for (int i = 0; i < p.nombre; ++i) {
        auto r = places.equal_range(p.tags[i]);
        bool trouve = false;
        for (auto it = r.first; it != r.second; ++it) {
          const Place& q = it->second;
          if (q.place != "main" || q.genre != NomGenre(p.genre)) continue;
          trouve = true;
          EXPECT_EQ(q.x, static_cast<int>((p.x + p.pasX * i) * facteurs[t])) << p.tags[i] << " size " << t;
          EXPECT_EQ(q.y, static_cast<int>((p.y + p.pasY * i) * facteurs[t]) + 30)
              << p.tags[i] << " size " << t;
          EXPECT_EQ(q.descripteur, p.descripteur) << p.tags[i];
        }
        EXPECT_TRUE(trouve) << p.tags[i] << " size " << t;
      }
    }
    auto option = places.find(464);
    ASSERT_NE(option, places.end());
    EXPECT_EQ(option->second.x, t == 0 ? 976 : 923);
    EXPECT_EQ(option->second.y, 0);
  }
}

}  // namespace
}  // namespace tolv
