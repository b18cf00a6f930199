#include <gtest/gtest.h>

#include <vector>

#include "core/SyntheVorn.h"
#include "core/library/Identifiant.h"

namespace tolv {
namespace {

// Scripted sources: the tick count moves by 65536 a poll (its low 16 bits stay
// 0) unless it is told to stand still; the draws come from a list, then 0.
struct Sources {
  static inline unsigned int tick = 0;
  static inline unsigned int pas = 65536;
  static inline std::vector<int> tirages;
  static inline size_t suivant = 0;
  static unsigned int Ticks() { return tick += pas; }
  static int Tirage() { return suivant < tirages.size() ? tirages[suivant++] : 0; }
  static void Prepare(std::vector<int> t, unsigned int p = 65536) {
    tick = 0;
    pas = p;
    tirages = std::move(t);
    suivant = 0;
  }
};

TEST(Identifiant, DatePartAndDrawAndTheRetries) {
  struct Cas {
    const char* quoi;
    int mois, jour;
    std::vector<int> tirages;
    int attendu;
    size_t tiragesUtilises;
  };
  constexpr int kFinDecembre = 1231310000;  // (12 x 10000 + 31 x 101) x 10000
  const Cas cas[] = {
      {"a plain draw", 12, 31, {5}, kFinDecembre + 5, 1},
      {"the first day of the year", 1, 1, {7}, 101010000 + 7, 1},
      {"only the low 30 bits are kept", 6, 15, {(1 << 30) + 3}, (6 * 10000 + 15 * 101) * 10000 + 3, 1},
      {"0 is drawn again", 12, 31, {0, 0, 9}, kFinDecembre + 9, 3},
      {"more bits than a float holds", 12, 31, {(1 << 24) + 1, 11}, kFinDecembre + 11, 2},
      {"a sum past the int range wraps no more: drawn again",
       12,
       31,
       {(1 << 30) - 64, 13},
       kFinDecembre + 13,
       2},
      {"a date out of range counts as the first of January", 0, 40, {3}, 101010000 + 3, 1},
  };
  for (const Cas& c : cas) {
    Sources::Prepare(c.tirages);
    EXPECT_EQ(CalculeIdentifiant(Sources::Ticks, Sources::Tirage, c.mois, c.jour), c.attendu) << c.quoi;
    EXPECT_EQ(Sources::suivant, c.tiragesUtilises) << c.quoi;
  }
  // A draw at the top of the int range plus the tick bits overflows no int:
  // the sum is refused and drawn again (the tick's low bits are 2, then 3).
  Sources::Prepare({0x7FFFFFFF, 21}, 65536 + 1);
  EXPECT_EQ(CalculeIdentifiant(Sources::Ticks, Sources::Tirage, 12, 31), kFinDecembre + 21 + 3);
  // Draws that never give a usable part end with the date part alone; a clock
  // that stands still does not hold the attempts up.
  Sources::Prepare({}, 0);
  EXPECT_EQ(CalculeIdentifiant(Sources::Ticks, Sources::Tirage, 12, 31), kFinDecembre);
  EXPECT_EQ(Sources::suivant, 0u);
}

TEST(Identifiant, TheCoreMakesPositiveDistinctIdentifiers) {
  CSyntheVorn coeur;
  const int a = coeur.CreateIdent(), b = coeur.CreateIdent();
  EXPECT_GT(a, 0);
  EXPECT_GT(b, 0);
  EXPECT_NE(a, b);
}

}  // namespace
}  // namespace tolv
