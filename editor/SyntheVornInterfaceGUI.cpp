/*
 * Fills the type tables from constant descriptor rows and wraps the base class's widget creation
 * so that the widgets built leave a trace in journal_. setTypeGUI stores the size settings and
 * remakes the fonts; the CreationType methods then turn rows into types, taking bitmaps from
 * image() and fonts from policeDe(). Both read diviseur_ at the moment they run, so setTypeGUI has
 * to come before the CreationType calls, and those before the Init calls that name a type by
 * number. Each Init method lets the base build the widget, adjusts it in two cases (menus and
 * bubbles), records it and returns it.
 */
#include "editor/SyntheVornInterfaceGUI.h"

#include <iterator>

#include "editor/TablesDescripteurs.h"
#include "gui/AffichageCourbe.h"
#include "gui/AfficheTexte.h"
#include "gui/BoutonLineaire.h"
#include "gui/BoutonRotatif.h"
#include "gui/Choix.h"
#include "gui/ClavierNouveau.h"
#include "gui/Composant2D.h"
#include "gui/GestionBitMap.h"
#include "gui/Kick.h"
#include "gui/Palette.h"
#include "gui/PopUp.h"
#include "gui/Switch.h"

namespace tolv {

using namespace ui;

// Fields are dark wells with light text: the table's text colours are the
// palette's value text (its red one the accent), its backgrounds the well.
const CColor kColorAffValue = palette::kTexteValeur;
const CColor kColorFondValue = palette::kPuits;
const CColor kCColorBlanc = palette::kTexteValeur;

namespace {
const CColor kRouge = palette::kAccent;
// Holds the well colour despite its name, so a row asking for kCouleurVert gets the same dark as
// one asking for kCouleurFondValue.
const CColor kVert = palette::kPuits;

// Maps a table's colour code to one of the constants above. The returned reference stays valid
// because they live at namespace scope.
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
  // Reached only by a value that has no case above; it then reads as the ordinary value text
  // colour.
  return kColorAffValue;
}
}  // namespace

// The fonts exist from construction on, at whatever diviseur_ starts with. The slots of polices_
// must already be null here, because choisitPolices releases any slot that is not.
CSyntheVornInterfaceGUI::CSyntheVornInterfaceGUI(CFrame* frame) : CInterfaceComposantGraphique(frame) {
  choisitPolices();
}

// Drops this object's own reference to each font; a holder that took its own reference keeps the
// font alive.
CSyntheVornInterfaceGUI::~CSyntheVornInterfaceGUI() {
  for (CFontDesc* f : polices_)
    if (f) f->forget();  // a set left half-made when memory ran out
}

// Text follows the type scale at the GUI size; over fixed-size bitmaps (the
// toolbar's) it keeps its 100 % size.
void CSyntheVornInterfaceGUI::choisitPolices() {
  // All four slots are released and nulled before the first allocation. If a later `new` throws,
  // the remaining slots are null instead of pointing at released fonts, which is what the
  // destructor's test relies on.
  for (CFontDesc*& f : polices_) {
    if (f) f->forget();
    f = nullptr;
  }
  auto police = [](palette::NiveauTexte n, double d) {
    const palette::stStyleTexte& s = palette::kEchelleTexte[n];
    return new CFontDesc(s.famille, palette::TailleTexte(n, d), s.gras ? kBoldFace : 0);
  };
  // The slot order is a contract with policeDe: bit 0 selects the label level over the value
  // level, bit 1 selects the 100 % size over the GUI size.
  polices_[0] = police(palette::kNiveauValeur, diviseur_);
  polices_[1] = police(palette::kNiveauLabel, diviseur_);
  polices_[2] = police(palette::kNiveauValeur, 1.0);
  polices_[3] = police(palette::kNiveauLabel, 1.0);
}

// Computes the slot from the two choices: kPolicePetite with fixe gives 1 + 2 = 3, the label font
// at 1.0; any other police without fixe gives 0, the value font at the GUI size. The pointer is
// borrowed: setTypeGUI drops this object's reference, so code that keeps the font longer needs its
// own.
CFontDesc* CSyntheVornInterfaceGUI::policeDe(int police, bool fixe) const {
  return polices_[(police == kPolicePetite ? 1 : 0) + (fixe ? 2 : 0)];
}

// diviseur_ must be set before choisitPolices, which sizes slots 0 and 1 from it. Only the fonts
// are remade here; types already in the tables are not touched.
void CSyntheVornInterfaceGUI::setTypeGUI(int index, double diviseur, double facteur, CFrame* frame) {
  indexTaille_ = index;
  diviseur_ = diviseur;
  facteur_ = facteur;
  frameImages_ = frame;
  choisitPolices();
}

// Number 0 means the row has no picture and gives null, so optional images need no special case in
// the callers. A fixed image is requested at 1.0 with no frame, and the row's own `frames` is
// ignored in favour of 1.
CBitmap* CSyntheVornInterfaceGUI::image(const stImageTable& i) const {
  if (i.numero == 0) return nullptr;
  if (i.fixe) return CGestionBitMap::getBitmap(i.numero, 0, 0, 1.0, nullptr, 1);
  return CGestionBitMap::getBitmap(i.numero, 0, 0, diviseur_, frameImages_, i.frames);
}

// Rows are appended in table order, so a row's position is its type number only if the type table
// was empty beforehand. The same holds for the other CreationType methods. Inserting a row in the
// middle of a descriptor table renumbers the ones after it.
void CSyntheVornInterfaceGUI::CreationTypeBoutonRotatif() {
  for (const auto& l : kTableBoutonRotatif)
    tableBoutonRotatif_.push_back(CTypeBoutonRotatif(
        image(l.image), image(l.image2), l.frames, l.transparence, TraiteFactor(l.geometrie[0]),
        TraiteFactor(l.geometrie[1]), TraiteFactor(l.geometrie[2]), TraiteFactor(l.geometrie[3]),
        l.facteurFin, l.inverse));
}

// The four integers go in exactly as the table holds them, unlike the knob geometry, which passes
// through TraiteFactor.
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

// The first image alone decides the font: if it is fixed, the text stays at 100 % too, whatever
// the other two images say.
void CSyntheVornInterfaceGUI::CreationTypeChoix() {
  for (const auto& l : kTableChoix)
    tableChoix_.push_back(CTypeChoix(policeDe(l.police, l.images[0].fixe), l.entiers[0], l.entiers[1],
                                     couleur(l.texte), couleur(l.fond), image(l.images[0]),
                                     image(l.images[1]), image(l.images[2])));
}

// The font follows the image's `fixe` flag even when the image number is 0, so a row with no
// bitmap can still ask for 100 % text.
void CSyntheVornInterfaceGUI::CreationTypeAfficheTexte() {
  for (const auto& l : kTableAfficheTexte)
    tableAfficheTexte_.push_back(CTypeAfficheTexte(image(l.image), l.style, policeDe(l.police, l.image.fixe),
                                                   couleur(l.texte), couleur(l.fond), nullptr));
}

void CSyntheVornInterfaceGUI::CreationTypePopUp() {
  for (const auto& l : kTablePopUp)
    tablePopUp_.push_back(CTypePopUp(image(l[0]), image(l[1]), image(l[2]), image(l[3])));
}

// Three parallel arrays describe the pads, so another pad means extending all three and the loop
// bound together.
void CSyntheVornInterfaceGUI::CreationTypeComposant2D() {
  for (int i = 0; i < 2; ++i)
    tableComposant2D_.push_back(
        CTypeComposant2D(image(kImagePad[i]), nullptr, kCapacitePad[i], kDrapeauPad[i]));
}

// Entries 0 to 2 are passed raw and entries 3 to 9 through TraiteFactor, so kEntiersCourbe needs
// at least ten values in this order.
void CSyntheVornInterfaceGUI::CreationTypeAffichageCourbe() {
  const int* e = kEntiersCourbe;
  tableAffichageCourbe_.push_back(CTypeAffichageCourbe(
      image(kImageCourbe), e[0], e[1], e[2], TraiteFactor(e[3]), TraiteFactor(e[4]), TraiteFactor(e[5]),
      TraiteFactor(e[6]), TraiteFactor(e[7]), TraiteFactor(e[8]), TraiteFactor(e[9])));
}

void CSyntheVornInterfaceGUI::CreationTypeLed() {
  tableLed_.push_back(CTypeLed(image(kImageLed), nullptr, 2, 0, false, nullptr));
}

// Each of the 13 rows becomes one key group: value 0 is passed raw, values 1 to 10 go through
// TraiteFactor, and results 4, 5 and 7 are then cast to float to suit their fields. The
// initialiser is positional, so it must follow the field order of stGroupeTouche. The array is
// local, so nothing may keep its address after this method returns.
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

// Relies on locals named `tag` and `type` in the calling method and narrows both to int. A null
// widget is not recorded, so journal_ lists only widgets that were really created.
#define TOLV_NOTE(w, genre) \
  if (w) journal_.push_back(stWidgetConstruit{w, genre, static_cast<int>(tag), static_cast<int>(type)})

CBoutonRotatif* CSyntheVornInterfaceGUI::InitBoutonRotatif(long x, long y, long tag, long type, int offX,
                                                           int offY, IControlListener* l, CViewContainer* c) {
  CBoutonRotatif* w = CInterfaceComposantGraphique::InitBoutonRotatif(x, y, tag, type, offX, offY, l, c);
  TOLV_NOTE(w, "knob");
  return w;
}

CBoutonLineaire* CSyntheVornInterfaceGUI::InitBoutonLineaire(long x, long y, long tag, long type, int offX,
                                                             int offY, IControlListener* l,
                                                             CViewContainer* c) {
  CBoutonLineaire* w = CInterfaceComposantGraphique::InitBoutonLineaire(x, y, tag, type, offX, offY, l, c);
  TOLV_NOTE(w, "fader");
  return w;
}

CSwitch* CSyntheVornInterfaceGUI::InitSwitch(long x, long y, long tag, long type, int offX, int offY,
                                             IControlListener* l, CViewContainer* c) {
  CSwitch* w = CInterfaceComposantGraphique::InitSwitch(x, y, tag, type, offX, offY, l, c);
  TOLV_NOTE(w, "switch");
  return w;
}

CSwitchXPos* CSyntheVornInterfaceGUI::InitSwitchXPos(long x, long y, long tag, long type, int offX, int offY,
                                                     IControlListener* l, CViewContainer* c) {
  CSwitchXPos* w = CInterfaceComposantGraphique::InitSwitchXPos(x, y, tag, type, offX, offY, l, c);
  TOLV_NOTE(w, "position");
  return w;
}

// indexActif goes to the base only; the journal entry does not keep it.
CKick* CSyntheVornInterfaceGUI::InitKick(long x, long y, int indexActif, long tag, long type, int offX,
                                         int offY, IControlListener* l, CViewContainer* c) {
  CKick* w = CInterfaceComposantGraphique::InitKick(x, y, indexActif, tag, type, offX, offY, l, c);
  TOLV_NOTE(w, "push");
  return w;
}

CChoix* CSyntheVornInterfaceGUI::InitChoix(long x, long y, long tag, long type, long nombre, char** titres,
                                           IControlListener* l, CViewContainer* c) {
  CChoix* w = CInterfaceComposantGraphique::InitChoix(x, y, tag, type, nombre, titres, l, c);
  // `type` also indexes kTableChoix here, so it is range-checked first; a type outside the table
  // keeps the menu's default margin.
  if (w && type >= 0 && type < static_cast<long>(std::size(kTableChoix))) {
    // The text keeps clear of the face's drop arrow (plain fields, the sort chips and the gear have none).
    const stImageTable& face = kTableChoix[type].images[0];
    // A face without an arrow has to be listed here by number, otherwise its text gives up room on
    // the right for an arrow that is not drawn.
    bool fleche = face.numero != 0 && face.numero != 203 && face.numero != 204 && face.numero != 205 &&
                  face.numero != 9012 && face.numero != 9015 && face.numero != 9102;
    // The same rule as image(): fixed faces are loaded at 1.0, others at diviseur_. The arrow
    // width is asked for at the scaled height and divided back into the widget's own units: with d
    // = 2 and a height of 20, the call receives 40 and its result is halved.
    double d = face.fixe ? 1.0 : diviseur_;
    if (fleche) w->setMargeDroite(palette::LargeurFlecheMenu(w->getHeight() * d) / d);
  }
  TOLV_NOTE(w, "menu");
  return w;
}

CPopUp* CSyntheVornInterfaceGUI::InitPopUp(long x, long y, long tag, long type, CViewContainer* c) {
  CPopUp* w = CInterfaceComposantGraphique::InitPopUp(x, y, tag, type, c);
  // Depends on choisitPolices keeping the 100 % label font in slot 3.
  if (w) w->setFont(polices_[3]);  // the label size: the bubble keeps one size at every GUI size
  TOLV_NOTE(w, "bubble");
  return w;
}

CAfficheTexte* CSyntheVornInterfaceGUI::InitAfficheTexte(long x, long y, long tag, long type,
                                                         IControlListener* l, CViewContainer* c) {
  CAfficheTexte* w = CInterfaceComposantGraphique::InitAfficheTexte(x, y, tag, type, l, c);
  TOLV_NOTE(w, "text");
  return w;
}

CEditTexte* CSyntheVornInterfaceGUI::InitEditTexte(long x, long y, long tag, long type, IControlListener* l,
                                                   CViewContainer* c) {
  CEditTexte* w = CInterfaceComposantGraphique::InitEditTexte(x, y, tag, type, l, c);
  TOLV_NOTE(w, "field");
  return w;
}

CComposant2D* CSyntheVornInterfaceGUI::InitComposant2D(long x, long y, long tag, long type,
                                                       IControlListener* l, CViewContainer* c) {
  CComposant2D* w = CInterfaceComposantGraphique::InitComposant2D(x, y, tag, type, l, c);
  TOLV_NOTE(w, "xypad");
  return w;
}

CAffichageCourbe* CSyntheVornInterfaceGUI::InitAffichageCourbe(long x, long y, long tag, long type,
                                                               IControlListener* l, CViewContainer* c) {
  CAffichageCourbe* w = CInterfaceComposantGraphique::InitAffichageCourbe(x, y, tag, type, l, c);
  TOLV_NOTE(w, "curve");
  return w;
}

// CreationTypeClavierNouveau adds a single entry, so type 0 is the one it provides when the table
// starts empty.
CElementClavierNouveau* CSyntheVornInterfaceGUI::InitClavierNouveau(long x, long y, long tag, long type,
                                                                    IControlListener* l, CViewContainer* c) {
  CElementClavierNouveau* w = CInterfaceComposantGraphique::InitClavierNouveau(x, y, tag, type, l, c);
  TOLV_NOTE(w, "keyboard");
  return w;
}

#undef TOLV_NOTE

}  // namespace tolv
