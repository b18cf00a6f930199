#include "editor/SyntheVornInterfaceGUI.h"

#include "editor/TablesDescripteurs.h"
#include "gui/GestionBitMap.h"

namespace tolv {

using namespace ui;

const CColor kColorAffValue{42, 85, 99, 255};
const CColor kColorFondValue{202, 222, 222, 255};
const CColor kCColorBlanc{255, 255, 255, 255};

namespace {
const CColor kRouge{255, 0, 0, 255};
const CColor kVert{0, 255, 0, 255};

const CColor& couleur(CouleurTable c) {
  switch (c) {
    case kCouleurAffValue:
      return kColorAffValue;
    case kCouleurFondValue:
      return kColorFondValue;
    case kCouleurBlanc:
      return kCColorBlanc;
    case kCouleurRouge:
      return kRouge;
    case kCouleurVert:
      return kVert;
  }
  return kColorAffValue;
}
}  // namespace

CSyntheVornInterfaceGUI::CSyntheVornInterfaceGUI(CFrame* frame) : CInterfaceComposantGraphique(frame) {}

void CSyntheVornInterfaceGUI::setTypeGUI(int index, double diviseur, double facteur, CFrame* frame) {
  indexTaille_ = index;
  diviseur_ = diviseur;
  facteur_ = facteur;
  frameImages_ = frame;
  if (index == 0 || index == 1)
    police_ = kNormalFont;
  else if (index == 2 || index == 3)
    police_ = kNormalFontVerySmall;
  else if (index == 4)
    police_ = kNormalFontSmaller;
}

CBitmap* CSyntheVornInterfaceGUI::image(const stImageTable& i) const {
  if (i.numero == 0) return nullptr;
  if (i.fixe) return CGestionBitMap::getBitmap(i.numero, 0, 0, 1.0, nullptr, 1);
  return CGestionBitMap::getBitmap(i.numero, 0, 0, diviseur_, frameImages_, i.frames);
}

namespace {
CFontDesc* policeDe(PoliceTable p, CFontDesc* fabrique) {
  return p == kPoliceFabrique ? fabrique : (p == kPoliceNormale ? kNormalFont : kNormalFontSmall);
}
}  // namespace

void CSyntheVornInterfaceGUI::CreationTypeBoutonRotatif() {
  for (const auto& l : kTableBoutonRotatif)
    tableBoutonRotatif_.push_back(CTypeBoutonRotatif(
        image(l.image), image(l.image2), l.frames, l.transparence, TraiteFactor(l.geometrie[0]),
        TraiteFactor(l.geometrie[1]), TraiteFactor(l.geometrie[2]), TraiteFactor(l.geometrie[3]),
        l.facteurFin, l.inverse));
}

void CSyntheVornInterfaceGUI::CreationTypeBoutonLineaire() {
  for (const auto& l : kTableBoutonLineaire)
    tableBoutonLineaire_.push_back(CTypeBoutonLineaire(image(l.poignee), image(l.piste), l.entiers[0],
                                                       l.entiers[1], l.entiers[2], l.entiers[3], l.facteurFin,
                                                       l.horizontal));
}

void CSyntheVornInterfaceGUI::CreationTypeSwitch() {
  for (const auto& l : kTableSwitch)
    tableSwitch_.push_back(CTypeSwitch(image(l.image), image(l.image2), l.positions, l.entiers[0],
                                       l.entiers[1], nullptr, nullptr, nullptr));
}

void CSyntheVornInterfaceGUI::CreationTypeSwitchXPos() {
  for (const auto& l : kTableSwitchXPos)
    tableSwitchXPos_.push_back(CTypeSwitchXPos(image(l.image), image(l.image2), l.positions, l.entiers[0],
                                               l.entiers[1], -1, -1, l.entiers2[0], l.entiers2[1],
                                               l.entiers2[2]));
}

void CSyntheVornInterfaceGUI::CreationTypeKick() {
  for (const auto& l : kTableKick)
    tableKick_.push_back(CTypeKick(image(l.image), image(l.image2), l.positions, l.entiers[0], l.entiers[1],
                                   nullptr, nullptr, nullptr));
}

void CSyntheVornInterfaceGUI::CreationTypeChoix() {
  for (const auto& l : kTableChoix)
    tableChoix_.push_back(CTypeChoix(policeDe(l.police, police_), l.entiers[0], l.entiers[1],
                                     couleur(l.texte), couleur(l.fond), image(l.images[0]),
                                     image(l.images[1]), image(l.images[2])));
}

void CSyntheVornInterfaceGUI::CreationTypeAfficheTexte() {
  for (const auto& l : kTableAfficheTexte)
    tableAfficheTexte_.push_back(CTypeAfficheTexte(image(l.image), l.style, policeDe(l.police, police_),
                                                   couleur(l.texte), couleur(l.fond), nullptr));
}

void CSyntheVornInterfaceGUI::CreationTypePopUp() {
  for (const auto& l : kTablePopUp)
    tablePopUp_.push_back(CTypePopUp(image(l[0]), image(l[1]), image(l[2]), image(l[3])));
}

void CSyntheVornInterfaceGUI::CreationTypeComposant2D() {
  for (int i = 0; i < 2; ++i)
    tableComposant2D_.push_back(
        CTypeComposant2D(image(kImagePad[i]), nullptr, kCapacitePad[i], kDrapeauPad[i]));
}

void CSyntheVornInterfaceGUI::CreationTypeAffichageCourbe() {
  const int* e = kEntiersCourbe;
  tableAffichageCourbe_.push_back(CTypeAffichageCourbe(
      image(kImageCourbe), e[0], e[1], e[2], TraiteFactor(e[3]), TraiteFactor(e[4]), TraiteFactor(e[5]),
      TraiteFactor(e[6]), TraiteFactor(e[7]), TraiteFactor(e[8]), TraiteFactor(e[9])));
}

void CSyntheVornInterfaceGUI::CreationTypeLed() {
  tableLed_.push_back(CTypeLed(image(kImageLed), nullptr, 2, 0, false, nullptr));
}

void CSyntheVornInterfaceGUI::CreationTypeClavierNouveau() {
  stGroupeTouche groupes[13];
  for (int k = 0; k < 13; ++k) {
    const stLigneClavier& l = kTableClavier[k];
    auto T = [&](int i) { return TraiteFactor(l.valeurs[i]); };
    groupes[k] = stGroupeTouche{image(l.image),
                                l.valeurs[0],
                                T(1),
                                T(2),
                                T(3),
                                static_cast<float>(T(4)),
                                static_cast<float>(T(5)),
                                T(6),
                                static_cast<float>(T(7)),
                                T(8),
                                T(9),
                                T(10)};
  }
  tableClavierNouveau_.push_back(CTypeClavierNouveau(image(kFondClavier), groupes, 0, 0, 3, 7, 0, 0, true));
}

}  // namespace tolv
