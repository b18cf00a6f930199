#pragma once
// Allocations that fail on demand, for a test program that replaces operator
// new with tests/kit/RemplaceNew.h: while a thread has armed it, its
// allocations are counted, and the one the count names fails as when memory
// runs out (std::bad_alloc, or null from the nothrow forms). Other threads
// are never refused.
namespace tolv::test {

struct stEchecNew {
  bool arme = false;
  long avantEchec = 0;   // > 0: the allocation of this rank, counted from 1, fails
  long comptees = 0;     // the allocations counted while armed
  bool refusee = false;  // one has failed since the count was set
};
inline thread_local stEchecNew echecNew;

// True when this allocation is the one to refuse.
inline bool RefuseNew() {
  stEchecNew& e = echecNew;
  if (!e.arme) return false;
  ++e.comptees;
  if (e.avantEchec <= 0 || --e.avantEchec != 0) return false;
  e.refusee = true;
  return true;
}

}  // namespace tolv::test
