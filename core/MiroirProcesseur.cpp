// The effect routing between the two cores: the processor's core reports the
// routes its engine holds and the routing menus' state after every route
// store; the controller's core keeps them for the editor.
#include "core/FormatC.h"
#include "core/MiseAJourController.h"
#include "core/SyntheVorn.h"

namespace tolv {

namespace {

// Where the report's values (a1 is value 1) go in the menu table: entries 0..3
// of each of the five groups. Values 3, 6, 12, 20 and 24 are not kept.
constexpr int kOrdreMenus[5][4] = {
    {13, 11, 15, 14}, {7, 8, 10, 9}, {4, 1, 2, 5}, {19, 17, 18, 16}, {25, 21, 22, 23}};

}  // namespace

// Routes in the order of indices 326, 330, 328, 327, 329 (reverb, phaser,
// chorus, delay, equaliser), as whole numbers.
void CSyntheVorn::EnvoieRoutage() {
  if (controleur_ == nullptr) return;
  const ParamProgramme_2_0& p = ProgrammeCourant();
  auto route = [&](int position) { return EntierSature(LitFlottant(p, position)); };
  controleur_->MiseAjourRoutage(route(3399), route(3397), route(3395), route(3396), route(3398));
  int menus[25] = {};
  for (int g = 0; g < 5; ++g)
    for (int e = 0; e < 4; ++e) menus[kOrdreMenus[g][e] - 1] = menuRoutage_[g][e];
  controleur_->MiseAjourMenuRoutage(menus);
}

void CSyntheVorn::GetRoutageFromProcessor(int reverbe, int phaser, int chorus, int delai, int egaliseur) {
  ParamProgramme_2_0& p = ProgrammeCourant();
  EcritFlottant(p, 3395, static_cast<float>(chorus));
  EcritFlottant(p, 3396, static_cast<float>(delai));
  EcritFlottant(p, 3397, static_cast<float>(phaser));
  EcritFlottant(p, 3398, static_cast<float>(egaliseur));
  EcritFlottant(p, 3399, static_cast<float>(reverbe));
  for (int index = 326; index <= 330; ++index) MarqueIndex(index);
}

void CSyntheVorn::GetMenuRoutageFromProcessor(const int a[25]) {
  for (int g = 0; g < 5; ++g)
    for (int e = 0; e < 4; ++e) menuRoutage_[g][e] = a[kOrdreMenus[g][e] - 1];
}

}  // namespace tolv
