#pragma once
// Seven read-only lookup tables shared by every engine in the process: two
// periodic sine tables and five range tables (arctangents and semitone ratios).
// The first CTablesStatiques built in the process fills them, the last one
// destroyed frees them; a mutex keeps engines created on different threads from
// racing. Readers get descriptors (stTable) that stay put for the whole process.

#include <cstdint>

#include "dsp/foundation/Invariants.h"

namespace tolv {

struct stTable {
  int32_t taille = 0;         // entries spanned by indexing (8192, 65536 or 16385)
  int32_t dernierIndex = 0;   // taille - 1
  double* data = nullptr;     // periodic tables hold taille + 1 entries (the last repeats the first)
  double plage = 0.0;         // range tables cover -plage..+plage; 0 for periodic tables
  double inversePlage = 0.0;  // 1 / (2 plage)
  double valeurSous = 0.0;    // value below -plage
  double valeurSur = 0.0;     // value above +plage
  double offset = 0.0;        // constant added to the input inside the table's function
};

// Entries of a range table. Its data holds them followed by the steps
// data[i + 1] - data[i] (i = 0 .. kTaillePlage - 2), so that an interpolation
// on a serial path reads a step instead of subtracting two entries (the same
// bits).
constexpr int kTaillePlage = 16385;

// Table indices.
enum : int {
  kTableSinus8192 = 0,
  kTableAtan14 = 1,
  kTableAtanDecale = 2,
  kTablePuissance96 = 3,
  kTablePuissance192 = 4,
  kTablePuissance8 = 5,
  kTableSinus65536 = 6,
  kNombreTables = 7
};

class CTablesStatiques {
 public:
  CTablesStatiques();
  ~CTablesStatiques();
  CTablesStatiques(const CTablesStatiques&) = delete;
  CTablesStatiques& operator=(const CTablesStatiques&) = delete;

  // Descriptor of table 0..6; null for any other index.
  stTable* GetPtrTable(int index);

  static int NombreInstances();
  // Tests only: frees the tables and sets the count to 0.
  static void Reinitialise();
};

// Linear interpolation in a periodic table at phase p (0..taille).
inline double LecturePeriodique(const stTable& t, float p) {
  TOLV_ASSERT(t.data != nullptr, "the tables are built by the first CTablesStatiques, before any read");
  int i = static_cast<int>(p);
  if (i < 0) i = 0;
  if (i > t.dernierIndex) i = t.dernierIndex;  // a phase that rounds to taille reads the last pair
  const double f = static_cast<double>(p) - i;
  return (1.0 - f) * t.data[i] + f * t.data[i + 1];
}

// Linear interpolation in a range table; outside -plage..+plage (and for NaN) the
// out-of-range values.
inline double LecturePlage(const stTable& t, double x) {
  TOLV_ASSERT(t.data != nullptr, "the tables are built by the first CTablesStatiques, before any read");
  if (x < -t.plage) return t.valeurSous;
  if (x > t.plage) return t.valeurSur;
  if (!(x == x)) return t.valeurSur;
  const double u = (x + t.plage) * t.inversePlage * t.dernierIndex;
  int i = static_cast<int>(u);
  if (i >= t.dernierIndex) return t.data[t.dernierIndex];
  if (i < 0) i = 0;
  const double f = u - i;
  return (1.0 - f) * t.data[i] + f * t.data[i + 1];
}

}  // namespace tolv
