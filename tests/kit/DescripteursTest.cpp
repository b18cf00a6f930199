/*
 * Fills the descriptor tables inherited from the base class, each creation method appending fixed
 * entries to one of them. Images come through bitmap(), which shrinks them by 2.0 / facteur, and
 * lengths written for facteur 1.0 go through T(), so both keep the same proportions. Numbers
 * passed without T() are the same at every size. An entry's index is its rank among the push_back
 * calls, so inserting one shifts those after it. Nothing here empties a table: calling a method
 * again appends its entries a second time.
 */
#include "tests/kit/DescripteursTest.h"

#include "gui/GestionBitMap.h"
#include "gui/Palette.h"

namespace tolv {

using namespace ui;

// The base part is built before facteur and frame are set, and bitmap() and T() need them, so the
// creation methods can run only after this constructor.
CDescripteursTest::CDescripteursTest(CFrame* f, double fa)
    : CInterfaceComposantGraphique(f), facteur(fa), frame(f) {}

CBitmap* CDescripteursTest::bitmap(int numero, int frames) {
  return CGestionBitMap::getBitmap(numero, 0, 0, 2.0 / facteur, frame, frames);
}

void CDescripteursTest::CreationTypeBoutonRotatif() {
  // The frame count, 65, goes both to bitmap() and to the descriptor: change them together. At
  // facteur 1.5, T(29) is int(44.1) = 44 and T(21) is int(32.1) = 32.
  tableBoutonRotatif_.push_back(
      CTypeBoutonRotatif(bitmap(3, 65), bitmap(3, 65), 65, true, T(16), T(14), T(29), T(21), 20.f, 0));
  tableBoutonRotatif_.push_back(
      CTypeBoutonRotatif(bitmap(6, 65), bitmap(6, 65), 65, true, T(16), T(14), T(29), T(21), 20.f, 0));
}

void CDescripteursTest::CreationTypeBoutonLineaire() {
  tableBoutonLineaire_.push_back(CTypeBoutonLineaire(bitmap(5003, 2), bitmap(5001, 2), 0, 0, 0, 0, 20.f, 0));
  tableBoutonLineaire_.push_back(CTypeBoutonLineaire(bitmap(7, 2), bitmap(5, 2), 0, 0, 2, 0, 20.f, 0));
  tableBoutonLineaire_.push_back(CTypeBoutonLineaire(bitmap(9, 2), bitmap(8, 2), 0, 0, 2, 0, 20.f, 1));
}

void CDescripteursTest::CreationTypeSwitch() {
  tableSwitch_.push_back(CTypeSwitch(bitmap(9006, 2), bitmap(9007, 2), 2, 0, 0, nullptr, nullptr, nullptr));
  tableSwitch_.push_back(CTypeSwitch(bitmap(11, 4), nullptr, 4, 0, 1, nullptr, nullptr, nullptr));
}

void CDescripteursTest::CreationTypeSwitchXPos() {
  tableSwitchXPos_.push_back(CTypeSwitchXPos(bitmap(10, 3), nullptr, 3, 1, 0, -1, -1, 1, 0, 0));
  tableSwitchXPos_.push_back(CTypeSwitchXPos(bitmap(42, 4), nullptr, 4, 0, 0, -1, -1, 0, 1, 0));
  tableSwitchXPos_.push_back(CTypeSwitchXPos(bitmap(45, 8), nullptr, 8, 0, 0, -1, -1, 0, 1, 0));
  tableSwitchXPos_.push_back(CTypeSwitchXPos(bitmap(54, 2), bitmap(55, 2), 2, 1, 1, -1, -1, 0, 1, 1));
}

void CDescripteursTest::CreationTypeKick() {
  tableKick_.push_back(CTypeKick(bitmap(17, 2), nullptr, 2, 0, 1, nullptr, nullptr, nullptr));
  tableKick_.push_back(CTypeKick(bitmap(8032, 2), nullptr, 2, 0, 0, nullptr, nullptr, nullptr));
}

void CDescripteursTest::CreationTypeChoix() {
  tableChoix_.push_back(CTypeChoix(kNormalFontSmall, 10, 512, palette::kTexteValeur, palette::kPuits,
                                   bitmap(205), nullptr, nullptr));
  tableChoix_.push_back(CTypeChoix(kNormalFontSmall, 10, 1032, palette::kTexteValeur, palette::kPuits,
                                   bitmap(57), bitmap(56), bitmap(56)));
  tableChoix_.push_back(
      CTypeChoix(kNormalFont, 10, 1048, kWhiteCColor, kWhiteCColor, nullptr, nullptr, nullptr));
}

void CDescripteursTest::CreationTypeAfficheTexte() {
  CColor texte = palette::kTexteValeur, fond = palette::kPuits;
  tableAfficheTexte_.push_back(CTypeAfficheTexte(bitmap(8018), 1, kNormalFontSmall, texte, fond, nullptr));
  tableAfficheTexte_.push_back(CTypeAfficheTexte(bitmap(8024), 1, kNormalFontSmall, texte, fond, "Tempo: "));
}

void CDescripteursTest::CreationTypePopUp() {
  tablePopUp_.push_back(CTypePopUp(bitmap(8100), bitmap(8101), bitmap(8102), bitmap(8103)));
}

void CDescripteursTest::CreationTypeComposant2D() {
  tableComposant2D_.push_back(CTypeComposant2D(bitmap(110), nullptr, 2, true));
}

void CDescripteursTest::CreationTypeAffichageCourbe() {
  tableAffichageCourbe_.push_back(
      CTypeAffichageCourbe(bitmap(5000), 128, 16, 8, T(27), T(23), T(24), T(2), T(30), T(17), T(4)));
}

void CDescripteursTest::CreationTypeClavierNouveau() {
  // (image, frames, height, width, x offset, advance, unused, draw offset,
  //  left cut width, left cut height, right cut width, right cut height)
  auto g = [this](int n, int fr, int h, int w, int dx, int av, int aut, int lw, int lh, int rw, int rh) {
    // Eleven numbers fill twelve fields: the draw offset is fixed at 0, so the eighth number of a
    // row is already the left cut width. For image 4102 at facteur 2.0, height 189 becomes 378,
    // width 25 becomes 50, and the left cut of 5 by 115 becomes 10 by 230.
    return stGroupeTouche{bitmap(n, fr),
                          fr,
                          T(h),
                          T(w),
                          dx ? T(dx) : 0,
                          static_cast<float>(T(av)),
                          static_cast<float>(aut ? T(aut) : 0),
                          0,
                          static_cast<float>(lw ? T(lw) : 0),
                          lh ? T(lh) : 0,
                          rw ? T(rw) : 0,
                          rh ? T(rh) : 0};
  };
  // The rows take images 4100 to 4112 in order. Those 115 high have 2 frames and no cuts; those
  // 189 high have 3 or 8 frames.
  stGroupeTouche groupes[13] = {
      g(4100, 3, 189, 25, 1, 16, 0, 0, 0, 10, 115),   g(4101, 2, 115, 16, 0, 16, 0, 0, 0, 0, 0),
      g(4102, 8, 189, 25, 5, 16, 6, 5, 115, 5, 115),  g(4103, 2, 115, 16, 0, 16, 0, 0, 0, 0, 0),
      g(4104, 8, 189, 25, 13, 12, 13, 13, 115, 0, 0), g(4105, 3, 189, 25, 0, 16, 0, 0, 0, 13, 115),
      g(4106, 2, 115, 14, 0, 14, 0, 0, 0, 0, 0),      g(4107, 8, 189, 25, 4, 14, 4, 4, 115, 7, 115),
      g(4108, 2, 115, 14, 0, 14, 0, 0, 0, 0, 0),      g(4109, 8, 189, 25, 7, 16, 7, 7, 115, 4, 115),
      g(4110, 2, 115, 14, 0, 14, 0, 0, 0, 0, 0),      g(4111, 8, 189, 25, 12, 14, 12, 12, 115, 0, 0),
      g(4112, 3, 189, 25, 0, 25, 0, 0, 0, 0, 0)};
  tableClavierNouveau_.push_back(CTypeClavierNouveau(bitmap(4000), groupes, 0, 0, 3, 7, 0, 0, true));
}

}  // namespace tolv
