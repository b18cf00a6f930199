// The browser snapshots: the tool renders the editor with the preset browser
// open over a long library at the 100 % and 50 % sizes, without and with the
// delete confirmation box; each pair differs, and only inside the box the
// tool reports. The pictures stay in the test output folder to be looked at.

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/signal/SignalKit.h"
#include "tests/tools/ImagePng.h"

namespace {

using Image = tolv::essai::ImagePng;

TEST(TolvSnapshotBrowser, TheConfirmationBoxIsTheOnlyDifference) {
  const std::string dossier = tolv::kit::CheminSortie("snapshot-browser");
  ASSERT_EQ(std::system(("mkdir -p " + dossier).c_str()), 0);
  const std::string lance = std::string(TOLV_DOSSIER_OUTILS) + "/tolv_snapshot_browser " + TOLV_RESSOURCES +
                            " " + dossier + " > " + dossier + "/boxes.txt";
  ASSERT_EQ(std::system(lance.c_str()), 0) << lance;
  FILE* f = std::fopen((dossier + "/boxes.txt").c_str(), "r");
  ASSERT_NE(f, nullptr);
  struct Cas {
    const char* nom;
    int largeur, hauteur;
  } cas[] = {{"100", 2048, 1350}, {"50", 1024, 690}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    char taille[8] = {};
    int w = 0, h = 0, bx = 0, by = 0, bw = 0, bh = 0;
    ASSERT_EQ(
        std::fscanf(f, "# %7[0-9]%% window %d x %d box %d %d %d %d\n", taille, &w, &h, &bx, &by, &bw, &bh),
        7);
    EXPECT_STREQ(taille, c.nom);
    Image simple(dossier + "/browser_" + c.nom + ".png"),
        boite(dossier + "/browser_" + c.nom + "_confirm.png");
    ASSERT_TRUE(simple.lue() && boite.lue());
    ASSERT_EQ(simple.largeur(), c.largeur);
    ASSERT_EQ(simple.hauteur(), c.hauteur);
    ASSERT_EQ(boite.largeur(), c.largeur);
    ASSERT_EQ(boite.hauteur(), c.hauteur);
    EXPECT_EQ(w, c.largeur);
    EXPECT_EQ(h, c.hauteur);
    long dedans = 0, dehors = 0;
    for (int y = 0; y < c.hauteur; ++y)
      for (int x = 0; x < c.largeur; ++x) {
        if (simple.pixel(x, y) == boite.pixel(x, y)) continue;
        // The box's outline may spill half a pixel around it.
        if (x >= bx - 1 && x <= bx + bw && y >= by - 1 && y <= by + bh)
          ++dedans;
        else
          ++dehors;
      }
    EXPECT_EQ(dehors, 0);
    EXPECT_GT(dedans, bw * bh / 2) << "the box covers what was under it";
  }
  std::fclose(f);
}

}  // namespace
