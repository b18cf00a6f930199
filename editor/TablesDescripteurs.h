#pragma once
// The product's widget descriptor tables, as plain data.
//
// One row per descriptor, in index order, with the arguments of the
// descriptor's constructor in their order. Bitmaps are named by number with
// the frame count they are fetched with; a fixed bitmap keeps one size at
// every GUI size (fetched with divisor 1, no frame, one frame). Geometry that
// the factory scales (TraiteFactor) is written at the half size.
// CSyntheVornInterfaceGUI turns each row into a descriptor.

namespace tolv {

// A bitmap of a row: number (0: none), frame count it is fetched with, fixed size.
struct stImageTable {
  int numero;
  int frames;
  bool fixe;
};

// The table colours (their RGBA values are in SyntheVornInterfaceGUI.cpp).
enum CouleurTable { kCouleurAffValue, kCouleurFondValue, kCouleurBlanc, kCouleurRouge, kCouleurVert };
// The factory font (chosen by GUI size) or one of two stock fonts.
enum PoliceTable { kPoliceFabrique, kPoliceNormale, kPolicePetite };

struct stLigneBoutonRotatif {
  stImageTable image, image2;
  int frames;
  bool transparence;
  int geometrie[4];  // scaled
  float facteurFin;
  int inverse;
};

struct stLigneBoutonLineaire {
  stImageTable poignee, piste;
  int entiers[4];
  float facteurFin;
  int horizontal;
};

// Switches and push buttons: the three further bitmaps are none in every row.
struct stLigneSwitch {
  stImageTable image, image2;
  int positions;
  int entiers[2];
};

// The two coordinates are -1 (half width, half frame height) in every row.
struct stLigneSwitchXPos {
  stImageTable image, image2;
  int positions;
  int entiers[2];
  int entiers2[3];
};

struct stLigneChoix {
  PoliceTable police;
  long entiers[2];
  CouleurTable texte, fond;
  stImageTable images[3];
};

struct stLigneAfficheTexte {
  stImageTable image;
  long style;
  PoliceTable police;
  CouleurTable texte, fond;
};

struct stLigneClavier {
  stImageTable image;
  int valeurs[11];  // i1 (frames, not scaled), then i2 .. i8 and the floats, all scaled
};

extern const stLigneBoutonRotatif kTableBoutonRotatif[2];
extern const stLigneBoutonLineaire kTableBoutonLineaire[3];
extern const stLigneSwitch kTableSwitch[5];
extern const stLigneSwitchXPos kTableSwitchXPos[39];
extern const stLigneSwitch kTableKick[30];
extern const stLigneChoix kTableChoix[22];
extern const stLigneAfficheTexte kTableAfficheTexte[13];
extern const stImageTable kTablePopUp[2][4];
extern const stImageTable kImagePad[2];
extern const int kCapacitePad[2];
extern const bool kDrapeauPad[2];
extern const stImageTable kImageCourbe;
extern const int kEntiersCourbe[10];  // the first three as they are, the others scaled
extern const stImageTable kImageLed;
extern const stImageTable kFondClavier;
extern const stLigneClavier kTableClavier[13];

template <typename T, int N>
constexpr int Taille(const T (&)[N]) {
  return N;
}

}  // namespace tolv
