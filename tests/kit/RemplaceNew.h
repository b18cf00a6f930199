#pragma once
// Replaced operator new and delete for a test program that watches its own
// allocations. Include this in one source file of the program only; that file
// defines tolv::test::NoteNew(), which every operator new calls before it
// allocates. The plain, array and nothrow forms are replaced (nothing here uses
// the aligned ones). None is inlined, so no call site pairs a new with a delete
// and sees the malloc and free behind them. An allocation can be made to fail
// (tests/kit/EchecNew.h).
#include <cstdlib>
#include <new>

#include "tests/kit/EchecNew.h"

namespace tolv::test {
void NoteNew();
}  // namespace tolv::test

[[gnu::noinline]] void* operator new(std::size_t n) {
  tolv::test::NoteNew();
  if (tolv::test::RefuseNew()) throw std::bad_alloc();
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t n) { return operator new(n); }
[[gnu::noinline]] void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  tolv::test::NoteNew();
  if (tolv::test::RefuseNew()) return nullptr;
  return std::malloc(n ? n : 1);
}
[[gnu::noinline]] void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept {
  return operator new(n, t);
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
