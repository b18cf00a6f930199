// The eight rooms of the stereo stage. Rooms 0..4 grow with the studio size s;
// rooms 5..7 are fixed. Each wall is listed as its two end points and the side
// that reflects (0 or 1, see CoteReflechissant), in the order the path lists use.
#include "dsp/effects/Stereo.h"

namespace tolv {
namespace {

struct MurDonne {
  double x1, y1, x2, y2;
  int cote;
};

void RemplitMurs(Mur* murs, const MurDonne* d, int nombre) {
  for (int w = 0; w < nombre; ++w) {
    Mur& m = murs[w];
    m = Mur{};
    m.p1.x = static_cast<float>(d[w].x1);
    m.p1.y = static_cast<float>(d[w].y1);
    m.p2.x = static_cast<float>(d[w].x2);
    m.p2.y = static_cast<float>(d[w].y2);
    m.cote = d[w].cote;
    CalculCoeffMurs(&m);
  }
}

}  // namespace

void CStereo::CalculStudio() {
  const double s = tailleStudio_;
  const MurDonne salle1[] = {{-20.0, 10 * s + 7.5, 20.0, 10 * s + 7.5, 0}};
  const MurDonne salle2[] = {{-18 - 10 * s, -7.0, 0.0, 10 * s + 10, 1},
                             {0.0, 10 * s + 10, 11 * s + 18, 7.0, 0}};  // 11, not 10: the room is lopsided
  const MurDonne salle4[] = {{-20 - 10 * s, -10.0, -7 - 10 * s, 10 * s + 10, 1},
                             {-7 - 10 * s, 10 * s + 10, 10 * s + 7, 10 * s + 10, 0},
                             {10 * s + 7, 10 * s + 10, 10 * s + 20, -10.0, 0},
                             // faces away from the room: gives no first-order image
                             {-20 - 10 * s, -10.0, 10 * s + 20, -10.0, 0}};
  const MurDonne* donnees[] = {nullptr, salle1, salle2, salle4, salle4};
  for (int k = 0; k <= 4; ++k) {
    salles_[k].nombre = k;  // room k of the studio family has k walls
    salles_[k].convexe = 1;
    RemplitMurs(salles_[k].murs, donnees[k], k);
  }
}

void CStereo::SallesFixes() {
  const MurDonne salle5[] = {{-3, 3, 3, 3, 0}, {3, 3, 3, -1, 0}};
  const MurDonne salle6[] = {{-3, 3, 3, 3, 0}, {3, 3, 2, -3, 0}, {-3, 3, -2, -3, 1}};
  // The last two walls are the two faces of one partition.
  const MurDonne salle7[] = {{-3, 3, 3, 3, 0}, {3, 3, 3, -1, 0}, {-3, 1, 0, 1, 1}, {-3, 1, 0, 1, 0}};
  const MurDonne* donnees[] = {salle5, salle6, salle7};
  for (int k = 0; k < 3; ++k) {
    Salle& sa = salles_[5 + k];
    sa.nombre = 2 + k;
    sa.convexe = k == 2 ? 0 : 1;  // the partition can hide a source
    RemplitMurs(sa.murs, donnees[k], sa.nombre);
  }
}

void CStereo::ChoixSalle(int salle) {
  if (salle < 0 || salle >= kSalles) return;  // an unknown room keeps the current walls
  murs_ = salles_[salle].murs;
  nbMurs_ = salles_[salle].nombre;
  convexe_ = salles_[salle].convexe;
}

}  // namespace tolv
