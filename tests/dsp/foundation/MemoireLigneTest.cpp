// The effects' lines come zeroed and resident: every page of a mapped line is
// in memory before anything writes it, so neither set-up nor a block takes a
// page fault on it; shorter lines come zeroed from the heap.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "dsp/foundation/MemoireLigne.h"

namespace tolv {
namespace {

TEST(MemoireLigne, LinesComeZeroedAndEveryMappedPageResident) {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  const size_t parPage = page / sizeof(double);
  // 480008: a 10 s line at 48 kHz; past 2 MB a block starts on a large-page boundary.
  const size_t grand = (size_t{2} << 20) / sizeof(double);
  for (size_t n :
       {size_t{1}, parPage - 1, parPage, parPage + 1, size_t{480008}, grand, grand + 3 * parPage + 5}) {
    double* ligne = AlloueLigne(n);
    ASSERT_NE(ligne, nullptr) << n;
    if (n >= parPage) {
      ASSERT_EQ(reinterpret_cast<uintptr_t>(ligne) % page, 0u) << n;
      const size_t pages = (n * sizeof(double) + page - 1) / page;
      std::vector<unsigned char> residentes(pages);
      ASSERT_EQ(mincore(ligne, pages * page, residentes.data()), 0) << n;
      size_t absentes = 0;
      for (unsigned char r : residentes) absentes += (r & 1) ? 0 : 1;
      EXPECT_EQ(absentes, 0u) << n;
    }
    size_t nonNuls = 0;
    for (size_t i = 0; i < n; ++i) nonNuls += (ligne[i] != 0.0 || std::signbit(ligne[i])) ? 1 : 0;
    EXPECT_EQ(nonNuls, 0u) << n;
    ligne[n - 1] = 1.0;  // the whole line is writable
    LibereLigne(ligne, n);
  }
  EXPECT_EQ(AlloueLigne(0), nullptr);
}

}  // namespace
}  // namespace tolv
