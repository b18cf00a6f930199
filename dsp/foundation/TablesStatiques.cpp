/*
 * Builds a shared set of sine, arctangent and semitone-power tables when the first instance is
 * constructed, and frees it when the count of instances runs out. Construction, destruction and
 * reset take one mutex, while table lookup takes none, so a caller needs a live instance before it
 * reads through a returned pointer.
 */
#include "dsp/foundation/TablesStatiques.h"

#include <cmath>
#include <mutex>

namespace tolv {
namespace {

constexpr double kBaseDemiTon = 1.059463094;  // semitone base used throughout
const double kPi = std::acos(-1.0);

std::mutex gVerrou;  // building and freeing only, never on the audio thread
int gInstances = 0;
stTable gTables[kNombreTables];
// Owns the arrays; the data pointers in gTables only borrow them.
double* gData[kNombreTables] = {};

void LibereTout() {
  for (double*& d : gData) {
    delete[] d;
    d = nullptr;
  }
}

void Periodique(int index, int taille) {
  double* d = new double[static_cast<size_t>(taille) + 1];
  for (int i = 0; i < taille; ++i) d[i] = std::sin(2.0 * kPi * i / taille);
  // Repeats the first sample past the end, so index 8191 of the 8192 table still has a right-hand
  // neighbour.
  d[taille] = d[0];
  gData[index] = d;
  stTable& t = gTables[index];
  t = stTable{};
  t.taille = taille;
  t.dernierIndex = taille - 1;
  t.data = d;
}

template <typename F>
void Plage(int index, double plage, double offset, double sous, double sur, F f) {
  constexpr int kTaille = kTaillePlage;
  double* d = new double[2 * kTaille - 1];
  // Index 8192 is the centre: with plage 14, i = 0 samples f(-14), i = 8192 samples f(0), and each
  // step is 14/8192.
  for (int i = 0; i < kTaille; ++i) d[i] = f(plage * (i - 8192) / 8192.0);
  // The second part holds the rise to the next value; the last value has no successor, hence 2 *
  // kTaille - 1 entries.
  for (int i = 0; i + 1 < kTaille; ++i) d[kTaille + i] = d[i + 1] - d[i];
  gData[index] = d;
  stTable& t = gTables[index];
  t.taille = kTaille;
  t.dernierIndex = kTaille - 1;
  t.data = d;
  t.plage = plage;
  t.inversePlage = 1.0 / (2.0 * plage);
  t.valeurSous = sous;
  t.valeurSur = sur;
  t.offset = offset;
}

void Construit() {
  Periodique(kTableSinus8192, 8192);
  Periodique(kTableSinus65536, 65536);
  Plage(kTableAtan14, 14.0, 0.0, -1.0, 1.0, [](double x) { return std::atan(x); });
  // The end values are atan(x + 0.2) at x = -0.5 and x = 0.5.
  Plage(kTableAtanDecale, 0.5, 0.2, std::atan(-0.3), std::atan(0.7),
        [](double x) { return std::atan(x + 0.2); });
  const double p96 = std::pow(kBaseDemiTon, 96.0);
  Plage(kTablePuissance96, 96.0, 0.0, std::pow(kBaseDemiTon, -96.0), p96,
        [](double x) { return std::pow(kBaseDemiTon, x); });
  Plage(kTablePuissance192, 192.0, 0.0, std::pow(kBaseDemiTon, -192.0), std::pow(kBaseDemiTon, 192.0),
        [](double x) { return std::pow(kBaseDemiTon, x); });
  Plage(kTablePuissance8, 8.0, 0.0, std::pow(kBaseDemiTon, -8.0), std::pow(kBaseDemiTon, 8.0),
        [](double x) { return std::pow(kBaseDemiTon, x); });
}

}  // namespace

CTablesStatiques::CTablesStatiques() {
  std::lock_guard<std::mutex> verrou(gVerrou);
  if (gInstances <= 0) {
    // Frees what a build cut short by a failed allocation left behind; otherwise the pointers are
    // already null.
    LibereTout();
    Construit();
    gInstances = 0;
  }
  ++gInstances;
}

CTablesStatiques::~CTablesStatiques() {
  std::lock_guard<std::mutex> verrou(gVerrou);
  // Also true at a count of 0 after Reinitialise, so the count never goes negative.
  if (gInstances <= 1) {
    gInstances = 0;
    LibereTout();
  } else {
    --gInstances;
  }
}

stTable* CTablesStatiques::GetPtrTable(int index) {
  if (index < 0 || index >= kNombreTables) return nullptr;
  return &gTables[index];
}

int CTablesStatiques::NombreInstances() {
  std::lock_guard<std::mutex> verrou(gVerrou);
  return gInstances;
}

void CTablesStatiques::Reinitialise() {
  std::lock_guard<std::mutex> verrou(gVerrou);
  gInstances = 0;
  LibereTout();
}

}  // namespace tolv
