/*
 * Checks the shared lookup tables and the functions that interpolate in them: descriptor fields,
 * entry layout, values at and past the ends, and the lifetime of the common data. The tests take a
 * descriptor from a CTablesStatiques instance and hand it to LecturePlage for the range tables or
 * LecturePeriodique for the sines. The instance count and the table data are shared state, so the
 * fixture resets them around its tests. A separate test covers the fast arithmetic helpers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "dsp/foundation/OptimFunction.h"
#include "dsp/foundation/TablesStatiques.h"

namespace tolv {
namespace {

class TablesTest : public ::testing::Test {
 protected:
  // The sharing test expects exact instance counts, which hold only when nothing is left over from
  // an earlier test.
  void SetUp() override { CTablesStatiques::Reinitialise(); }
  void TearDown() override { CTablesStatiques::Reinitialise(); }
};

TEST_F(TablesTest, DescriptorsByIndex) {
  CTablesStatiques tables;
  EXPECT_EQ(tables.GetPtrTable(-1), nullptr);
  EXPECT_EQ(tables.GetPtrTable(7), nullptr);
  struct Attendu {
    int taille;
    double plage, inverse, sous, sur, offset;
  };
  // For the range tables inversePlage is 1 / (2 x plage), the factor that maps -plage..plage onto
  // a span of one: 1/28 = 0.0357 for 14 and 1/192 = 0.0052 for 96.
  const Attendu attendus[kNombreTables] = {
      {8192, 0, 0, 0, 0, 0},
      {16385, 14, 0.03571428571428571, -1, 1, 0},
      {16385, 0.5, 1, -0.2914567944778671, 0.6107259643892086, 0.2},
      {16385, 96, 0.005208333333333333, 0.003906250127173574, 255.99999166555295, 0},
      {16385, 192, 0.0026041666666666665, 1.525879005604356e-05, 65535.99573276318, 0},
      {16385, 8, 0.0625, 0.6299605266565423, 1.587401047661523, 0},
      {65536, 0, 0, 0, 0, 0},
  };
  for (int i = 0; i < kNombreTables; ++i) {
    SCOPED_TRACE(i);
    const stTable* t = tables.GetPtrTable(i);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->taille, attendus[i].taille);
    EXPECT_EQ(t->dernierIndex, attendus[i].taille - 1);
    EXPECT_DOUBLE_EQ(t->plage, attendus[i].plage);
    EXPECT_DOUBLE_EQ(t->inversePlage, attendus[i].inverse);
    // The bound is relative because the values run from about 1.5e-5 to 65536.
    EXPECT_NEAR(t->valeurSous, attendus[i].sous, 1e-15 * std::fabs(attendus[i].sous) + 1e-18);
    EXPECT_NEAR(t->valeurSur, attendus[i].sur, 1e-15 * std::fabs(attendus[i].sur));
    EXPECT_DOUBLE_EQ(t->offset, attendus[i].offset);
  }
}

TEST_F(TablesTest, RangeReadsAtAndBeyondTheEnds) {
  CTablesStatiques tables;
  const stTable& p96 = *tables.GetPtrTable(kTablePuissance96);
  EXPECT_DOUBLE_EQ(LecturePlage(p96, 96.0), 255.99999166555295);
  EXPECT_DOUBLE_EQ(LecturePlage(p96, -96.0), 0.003906250127173574);
  EXPECT_DOUBLE_EQ(LecturePlage(p96, 500.0), 255.99999166555295);
  EXPECT_DOUBLE_EQ(LecturePlage(p96, -500.0), 0.003906250127173574);
  EXPECT_NEAR(LecturePlage(p96, 12.0), std::pow(kBaseDemiTon, 12.0), 1e-9);

  const stTable& atan14 = *tables.GetPtrTable(kTableAtan14);
  // Outside the range this table gives its stored -1 or 1, not its end entry: 14 still reads
  // atan(14), about 1.4995, while 20 reads 1.
  EXPECT_EQ(LecturePlage(atan14, 20.0), 1.0);
  EXPECT_EQ(LecturePlage(atan14, -20.0), -1.0);
  EXPECT_NEAR(LecturePlage(atan14, 13.9), 1.499, 0.001);
  EXPECT_DOUBLE_EQ(LecturePlage(atan14, 14.0), std::atan(14.0));  // the last entry, no read past it
  EXPECT_DOUBLE_EQ(LecturePlage(atan14, 0.0), 0.0);
}

TEST_F(TablesTest, RangeTableStepsFollowItsEntriesExactly) {
  CTablesStatiques tables;
  for (int index :
       {kTableAtan14, kTableAtanDecale, kTablePuissance96, kTablePuissance192, kTablePuissance8}) {
    const stTable& t = *tables.GetPtrTable(index);
    ASSERT_EQ(t.taille, kTaillePlage);
    int faux = 0;
    // The steps sit in the same array, right after the kTaillePlage entries, so step i is at
    // kTaillePlage + i. Mismatches are counted so that a broken table reports one failure, not
    // thousands.
    for (int i = 0; i + 1 < kTaillePlage; ++i) faux += t.data[kTaillePlage + i] != t.data[i + 1] - t.data[i];
    EXPECT_EQ(faux, 0) << "table " << index;
  }
}

TEST_F(TablesTest, PeriodicTableRepeatsItsFirstEntry) {
  CTablesStatiques tables;
  for (int index : {kTableSinus8192, kTableSinus65536}) {
    const stTable& t = *tables.GetPtrTable(index);
    EXPECT_EQ(t.data[t.taille], t.data[0]);
    EXPECT_DOUBLE_EQ(t.data[t.taille / 4], 1.0);
  }
  const stTable& sinus = *tables.GetPtrTable(kTableSinus8192);
  // The phase is counted in entries: 8191.5 lies halfway between the last entry and the repeated
  // first one.
  EXPECT_DOUBLE_EQ(LecturePeriodique(sinus, 8191.5f), 0.5 * sinus.data[8191] + 0.5 * sinus.data[8192]);
  // A phase that rounds up to the size reads the last pair, never past it.
  EXPECT_DOUBLE_EQ(LecturePeriodique(sinus, 8192.0f), sinus.data[8192]);
}

TEST_F(TablesTest, SharedBetweenEnginesAndFreedWithTheLast) {
  auto* premier = new CTablesStatiques;
  const double* data = premier->GetPtrTable(kTableAtan14)->data;
  auto* second = new CTablesStatiques;
  EXPECT_EQ(second->GetPtrTable(kTableAtan14)->data, data);
  EXPECT_EQ(CTablesStatiques::NombreInstances(), 2);
  delete premier;
  EXPECT_EQ(CTablesStatiques::NombreInstances(), 1);
  EXPECT_NEAR(LecturePlage(*second->GetPtrTable(kTableAtan14), 1.0), std::atan(1.0), 1e-6);
  delete second;
  EXPECT_EQ(CTablesStatiques::NombreInstances(), 0);
  // The count went back to zero, so this instance has to bring usable tables back.
  CTablesStatiques troisieme;
  EXPECT_EQ(CTablesStatiques::NombreInstances(), 1);
  EXPECT_NEAR(LecturePlage(*troisieme.GetPtrTable(kTableAtan14), 1.0), std::atan(1.0), 1e-6);
}

TEST(OptimFunctionTest, Helpers) {
  EXPECT_DOUBLE_EQ(COptimFunction::PowDouziemeDeux(96.0), 255.99999166555295);
  EXPECT_DOUBLE_EQ(COptimFunction::PowDouziemeDeuxPure(-12.0), std::pow(1.059463094, -12.0));
  // The fraction is interpolated linearly between powers of two: 3.5 gives 8 x 1.5 = 12, and -0.5
  // splits into -1 and 0.5, giving 0.5 x 1.5 = 0.75.
  EXPECT_DOUBLE_EQ(COptimFunction::fast_exp2(3.5), 12.0);
  EXPECT_DOUBLE_EQ(COptimFunction::fast_exp2(-0.5), 0.75);
  EXPECT_DOUBLE_EQ(COptimFunction::fast_exp2(2.0), 4.0);
  EXPECT_DOUBLE_EQ(COptimFunction::fast_exp2(-3.0), 0.125);

  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // The test flags values beyond 14 in magnitude as well as NaN; 14 itself still passes as a
  // number.
  for (double x : {nan, 14.01, -14.01, inf, -inf, 1e300}) EXPECT_TRUE(COptimFunction::testNanRapide(x)) << x;
  for (double x : {0.0, 13.99, -13.99, 14.0}) EXPECT_FALSE(COptimFunction::testNanRapide(x)) << x;
}

}  // namespace
}  // namespace tolv
