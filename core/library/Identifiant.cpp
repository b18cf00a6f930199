// Identifiers of library items, and the owner callback that makes them.
#include "core/library/Identifiant.h"

#include <cstdint>
#include <cstdlib>
#include <ctime>

#include "core/SyntheVorn.h"

namespace tolv {

int CalculeIdentifiant(unsigned int (*ticks)(), int (*tirage)(), int mois, int jour) {
  if (mois < 1 || mois > 12) mois = 1;
  if (jour < 1 || jour > 31) jour = 1;
  // At most 1,231,310,000: the date part always fits a positive int.
  const uint32_t base = static_cast<uint32_t>(mois * 10000 + jour * 101) * 10000u;
  const unsigned int t0 = ticks();
  int attente = 0;  // polls of a clock that does not move, over all the attempts
  for (int essai = 0; essai < kEssaisIdentifiant; ++essai) {
    unsigned int t = ticks();
    while (!(t > t0) && attente < kEssaisIdentifiant) {
      t = ticks();
      ++attente;
    }
    // Unsigned sums: a draw near the top of the int range cannot overflow.
    uint32_t v = static_cast<uint32_t>(tirage()) + (t & 0xFFFFu);
    if (v > 0x7FFFFFFFu) v = 0;  // the sum has no positive int
    v &= 0x3FFFFFFFu;
    if (static_cast<uint32_t>(static_cast<float>(v)) != v) v = 0;  // more bits than a float holds
    if (v == 0) continue;
    const uint32_t identifiant = base + v;
    if (identifiant == 0 || identifiant > 0x7FFFFFFFu) continue;  // would wrap for late months
    return static_cast<int>(identifiant);
  }
  return static_cast<int>(base);
}

int CSyntheVorn::CreateIdent() {
  const time_t maintenant = time(nullptr);
  tm local{};
  localtime_r(&maintenant, &local);
  return CalculeIdentifiant(getTicks, rand, local.tm_mon + 1, local.tm_mday);
}

}  // namespace tolv
