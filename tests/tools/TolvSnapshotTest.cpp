// The whole editor window against its golden images at the 50 % and 100 %
// sizes, rendered by the snapshot tool from the artwork the build draws: a
// change of look fails here until the images are regenerated on purpose.
//
// To accept a new look, render and copy the two sizes over the stored ones,
// look at them, and commit them with the change:
//
//     build/release/tools/tolv_snapshot build/release/resources /tmp/snap
//     cp /tmp/snap/editor_50.png /tmp/snap/editor_100.png tests/tools/golden/
//
// A failing run leaves its own picture and a map of the differing pixels
// (white) in the test output folder, beside the image it was compared with.

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "host/signal/SignalKit.h"
#include "tests/tools/ImagePng.h"

namespace {

// A pixel differs when one of its channels moves by more than this (font
// antialiasing may move edges a little between machines)...
constexpr int kToleranceCanal = 24;
// ...and the images differ when more than this fraction of pixels does.
constexpr double kFractionMax = 0.002;

using Image = tolv::essai::ImagePng;

TEST(TolvSnapshot, TheWindowMatchesItsGoldenImages) {
  struct Cas {
    int index;
    const char* nom;
    int largeur, hauteur;
  } cas[] = {{4, "editor_50.png", 1024, 690}, {0, "editor_100.png", 2048, 1350}};
  const std::string dossier = tolv::kit::CheminSortie("snapshot");
  const std::string commande = std::string("mkdir -p ") + dossier;
  ASSERT_EQ(std::system(commande.c_str()), 0);
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    const std::string lance = std::string(TOLV_OUTIL_SNAPSHOT) + " " + TOLV_RESSOURCES + " " + dossier + " " +
                              std::to_string(c.index) + " > /dev/null";
    ASSERT_EQ(std::system(lance.c_str()), 0) << lance;
    Image rendu(dossier + "/" + c.nom);
    Image golden(std::string(TOLV_SOURCE_DIR) + "/tests/tools/golden/" + c.nom);
    ASSERT_TRUE(rendu.lue());
    ASSERT_TRUE(golden.lue());
    ASSERT_EQ(rendu.largeur(), c.largeur);
    ASSERT_EQ(rendu.hauteur(), c.hauteur);
    ASSERT_EQ(golden.largeur(), c.largeur);
    ASSERT_EQ(golden.hauteur(), c.hauteur);
    cairo_surface_t* carte = cairo_image_surface_create(CAIRO_FORMAT_RGB24, c.largeur, c.hauteur);
    int pire = 0;
    const long differents = tolv::essai::PixelsDifferents(rendu, golden, kToleranceCanal, &pire, carte);
    double fraction = static_cast<double>(differents) / (static_cast<double>(c.largeur) * c.hauteur);
    EXPECT_LE(fraction, kFractionMax) << differents << " pixels differ by more than " << kToleranceCanal
                                      << " (largest difference " << pire << "); see " << dossier;
    if (fraction > kFractionMax)
      cairo_surface_write_to_png(carte, (dossier + "/difference_" + c.nom).c_str());
    cairo_surface_destroy(carte);
  }
}

}  // namespace
