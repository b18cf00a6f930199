#pragma once
// Memory for the effects' long lines of doubles: every line comes zeroed and
// resident. A line of a page or more is mapped from the system with its pages
// filled in at once (one call, instead of one page fault per 4 kB on the first
// write, which on some machines costs more than the whole rest of a start-up),
// so that neither set-up nor the first blocks that write it touch a fresh page;
// a block of 2 MB or more also starts on a 2 MB boundary and offers its whole
// 2 MB stretches as large pages; a shorter one comes from the heap, zeroed.
// LibereLigne takes the count that AlloueLigne was given. Both allocate or free: off the rendering thread.

#include <cstddef>

namespace tolv {

// n doubles, all +0 (null for 0); throws std::bad_alloc when memory runs out.
double* AlloueLigne(size_t n);
void LibereLigne(double* ligne, size_t n);

// The same for any block of `octets` bytes (page-aligned when mapped): for a
// large object built in place, such as the engine with its voices.
void* AlloueResident(size_t octets);
void LibereResident(void* bloc, size_t octets);

}  // namespace tolv
