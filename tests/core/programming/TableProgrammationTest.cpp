// The dispatch table of the engine programming against the list of indices
// that program nothing (the keyboard layout, balance, spread, chorus buttons
// and hold are served by the limited pass instead).
#include <gtest/gtest.h>

#include <set>

#include "core/programming/ProgrammationInterne.h"

namespace tolv {
namespace {

TEST(TableProgrammation, EveryIndexOutsideTheInertListHasACase) {
  std::set<int> inertes;
  auto plage = [&](int a, int b) {
    for (int i = a; i <= b; ++i) inertes.insert(i);
  };
  for (int i : {37, 38, 126, 127, 149, 150, 244, 270, 272, 331, 332, 367, 368}) inertes.insert(i);
  plage(110, 113), plage(118, 122), plage(152, 154), plage(160, 163), plage(165, 174), plage(201, 220);
  plage(222, 242), plage(254, 259), plage(306, 309), plage(383, 409), plage(414, 517), plage(519, 531);
  for (int i = 0; i < prog::kNbrIndexProgrammes; ++i) {
    const bool connexion = i >= 175 && i <= 200;  // voices on sequencer tracks and on the router
    EXPECT_EQ(prog::CasProgrammation(i).groupe == prog::Groupe::Aucun, inertes.count(i) == 1 && !connexion)
        << i;
  }
  for (int i : {-1, 538, 598, 100000}) EXPECT_EQ(prog::CasProgrammation(i).groupe, prog::Groupe::Aucun);
}

}  // namespace
}  // namespace tolv
