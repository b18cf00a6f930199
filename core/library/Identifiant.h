#pragma once
// Identifiers of library items: a date part and a drawn part,
// (month x 10000 + day x 101) x 10000 + v. v mixes the C library's draw with
// the low 16 bits of the tick count; it is non-zero, below 2^30 and exact in a
// float, and the sum must be a positive int. Everything is computed in
// unsigned 32-bit arithmetic, so no draw can overflow.

namespace tolv {

// The identifier for the date (month 1..12, day 1..31) from the two sources.
// Waits for the tick count to move (a bounded number of polls), then draws
// until v is usable and the sum fits a positive int; after the last attempt v
// is 0 and the date part alone is the identifier. Never 0, never negative.
int CalculeIdentifiant(unsigned int (*ticks)(), int (*tirage)(), int mois, int jour);

constexpr int kEssaisIdentifiant = 100000;  // draws, and polls of the tick count

}  // namespace tolv
