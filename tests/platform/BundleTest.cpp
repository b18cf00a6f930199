/*
 * Checks how a bundle folder is derived from a binary's path: the answer is the .vst3 folder when
 * the whole layout matches, and an empty string otherwise.
 */
#include <gtest/gtest.h>

#include "platform/Bundle.h"

namespace tolv::plateforme {
namespace {

TEST(Bundle, FolderOfABinaryInsideABundle) {
  struct Cas {
    const char *binaire, *bundle;
  } const cas[] = {
      {"/home/u/.vst3/Varnolt.vst3/Contents/x86_64-linux/Varnolt.so", "/home/u/.vst3/Varnolt.vst3"},
      {"/x/A.vst3/Contents/x86_64-linux/B.so", ""},   // names differ: hosts refuse it
      {"/x/A.vst3/Contents/i386-linux/A.so", ""},     // another architecture's folder
      {"/x/A/Contents/x86_64-linux/A.so", ""},        // not a .vst3 folder
      {"/x/A.vst3/Resources/x86_64-linux/A.so", ""},  // no Contents
      {"/usr/bin/test_platform", ""},
      {"", ""},
  };
  for (const Cas& c : cas) EXPECT_EQ(BundleDuBinaire(c.binaire), c.bundle) << c.binaire;
}

TEST(Bundle, ATestBinaryIsNoBundle) {
  // The binary's own path is still found; only the bundle, and the resources with it, come back
  // empty.
  EXPECT_FALSE(CheminBinaire().empty());
  EXPECT_EQ(CheminBundle(), "");
  EXPECT_EQ(CheminRessources(), "");
}

}  // namespace
}  // namespace tolv::plateforme
