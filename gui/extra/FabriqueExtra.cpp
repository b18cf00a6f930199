// The widget factory's builders of the further widgets. They follow the same
// steps as the others: descriptor, rectangle (normalised), container (the
// frame when none is given), widget, transparency, mark, added on top,
// registered under the tag.

#include "gui/InterfaceComposantGraphique.h"
#include "gui/extra/AffichageDisplay.h"
#include "gui/extra/AffichageGrid.h"
#include "gui/extra/AffichageNivComp.h"
#include "gui/extra/AffichageStepSeq.h"
#include "gui/extra/BoutonRotatifDouble.h"
#include "gui/extra/BoutonText.h"
#include "gui/extra/Clavier.h"
#include "gui/extra/Led.h"
#include "gui/extra/MatriceSwitch.h"
#include "gui/extra/MatriceSwitchNouvelle.h"
#include "gui/extra/VuMetre.h"
#include "gui/extra/VuMetreAiguille.h"

namespace tolv {

using namespace ui;

namespace {
// Adds the size to the corner to get the opposite edges: x = 10 with a width of 50 gives left 10
// and right 60. normalize() then orders the edges, so a negative size in a descriptor still gives
// a left edge below the right one.
CRect rectWidget(long x, long y, CCoord largeur, CCoord hauteur) {
  return CRect(x, y, x + largeur, y + hauteur).normalize();
}
// A null bitmap counts as width 0, so a descriptor whose sizing image is absent gives an empty
// rectangle instead of a null dereference. The same holds for the height below.
CCoord largeurDe(CBitmap* b) { return b ? static_cast<int>(b->getWidth()) : 0; }
CCoord hauteurDe(CBitmap* b) { return b ? static_cast<int>(b->getHeight()) : 0; }
// Shared by the LED and the double rotary button. The LED passes it to its switch base and also
// shifts its mouse zone by it, so that zone starts one pixel to the right of the drawn rectangle.
const CPoint kDecalageBitmap(1, 0);
}  // namespace

// The lookup by type comes first, so a type without a descriptor returns null before anything is
// allocated or attached. Callers must therefore test the result; the other builders here keep the
// same rule.
CVuMetre* CInterfaceComposantGraphique::InitVuMetre(long x, long y, long tag, long type,
                                                    IControlListener* listener, CViewContainer* container) {
  CTypeVuMetre* d = GetTypeVuMetre(static_cast<int>(type));
  if (!d) return nullptr;
  // The first bitmap alone sets the widget's size; the other four have no influence on the
  // rectangle.
  CRect r = rectWidget(x, y, largeurDe(d->bitmaps[0]), hauteurDe(d->bitmaps[0]));
  CViewContainer* c = choisitContainer(container);
  const int* e = d->entiers;
  // The first three integers go in reverse order (e[2], e[1], e[0]) and the next four in their own
  // order. Keep this mapping when the descriptor or the constructor changes: all seven are plain
  // ints, so the compiler would accept a swapped pair.
  auto* w =
      new CVuMetre(r, listener, static_cast<int>(tag), interfaceEffet_, c, e[2], e[1], e[0], e[3], e[4], e[5],
                   e[6], d->bitmaps[0], d->bitmaps[1], d->bitmaps[2], d->bitmaps[3], d->bitmaps[4]);
  w->setTransparency(d->transparence);
  // The widget is passed twice, once as the view to add and once as the object registered for the
  // tag. The flag is false for the meters, the displays, the strip and the LED, and true for the
  // rotary button, the text button, the keyboard and the two matrices.
  place(w, c, false, static_cast<int>(tag), w);
  return w;
}

// Unlike the single meter, this widget's constructor takes no container, so the resolved one
// serves just for placing it. Channel and segment counts come from named descriptor fields rather
// than from an integer array.
CVuMetreMulti* CInterfaceComposantGraphique::InitVuMetreMulti(long x, long y, long tag, long type,
                                                              IControlListener* listener,
                                                              CViewContainer* container) {
  CTypeVuMetreMulti* d = GetTypeVuMetreMulti(static_cast<int>(type));
  if (!d) return nullptr;
  CRect r = rectWidget(x, y, largeurDe(d->bitmaps[0]), hauteurDe(d->bitmaps[0]));
  CViewContainer* c = choisitContainer(container);
  auto* w = new CVuMetreMulti(r, listener, static_cast<int>(tag), interfaceEffet_, d->canaux, d->segments,
                              d->bitmaps[0], d->bitmaps[1], d->bitmaps[2], d->bitmaps[3], d->bitmaps[4]);
  w->setTransparency(d->transparence);
  place(w, c, false, static_cast<int>(tag), w);
  return w;
}

CVuMetreAiguille* CInterfaceComposantGraphique::InitVuMetreAiguille(long x, long y, long tag, long type,
                                                                    IControlListener* listener,
                                                                    CViewContainer* container) {
  CTypeVuMetreAiguille* d = GetTypeVuMetreAiguille(static_cast<int>(type));
  if (!d) return nullptr;
  // The dial background gives the size; the needle image has no part in it.
  CRect r = rectWidget(x, y, largeurDe(d->fond), hauteurDe(d->fond));
  CViewContainer* c = choisitContainer(container);
  auto* w = new CVuMetreAiguille(r, listener, static_cast<int>(tag), interfaceEffet_, d->nbrFrame, d->echelle,
                                 d->fond, d->aiguille);
  // Transparency is fixed here, whereas the two bar meters take it from their descriptor.
  w->setTransparency(true);
  place(w, c, false, static_cast<int>(tag), w);
  return w;
}

CAffichageNivComp* CInterfaceComposantGraphique::InitAffichageNivComp(long x, long y, long tag, long type,
                                                                      IControlListener* listener,
                                                                      CViewContainer* container) {
  CTypeAffichageNivComp* d = GetTypeAffichageNivComp(static_cast<int>(type));
  if (!d) return nullptr;
  // The size comes from the descriptor's own numbers, not from the background image, so a
  // background of another size does not change the widget's rectangle.
  CRect r = rectWidget(x, y, static_cast<CCoord>(d->largeur), static_cast<CCoord>(d->hauteur));
  CViewContainer* c = choisitContainer(container);
  auto* w =
      new CAffichageNivComp(r, listener, static_cast<int>(tag), interfaceEffet_, d->nbrCourbes, d->fond, c);
  w->setTransparency(true);
  place(w, c, false, static_cast<int>(tag), w);
  return w;
}

// Takes no listener, because the strip is a plain view and not a control. Its constructor has no
// tag either: the tag matters just for the registration in place(). The strip starts without page
// images and shows nothing until SetNewBitmapOffscreen supplies them.
CAnimationHorizontale* CInterfaceComposantGraphique::InitAnimation(long x, long y, long tag, long type,
                                                                   CViewContainer* container) {
  CTypeAnimation* d = GetTypeAnimation(static_cast<int>(type));
  if (!d) return nullptr;
  CRect r = rectWidget(x, y, d->largeur, d->hauteur);
  CViewContainer* c = choisitContainer(container);
  // The page width is separate from the rectangle's width, and the strip compares the two when it
  // draws: a view wider than one page lays out three pages, otherwise two.
  auto* w = new CAnimationHorizontale(r, d->largeurPage, interfaceEffet_, c);
  place(w, c, false, static_cast<int>(tag), w);
  return w;
}

CLed* CInterfaceComposantGraphique::InitLed(long x, long y, long tag, long type, IControlListener* listener,
                                            CViewContainer* container) {
  CTypeLed* d = GetTypeLed(static_cast<int>(type));
  if (!d) return nullptr;
  // The rectangle covers a single frame, not the whole filmstrip. With 4 frames of 20 x 10 the
  // view is 20 x 10, while the strip image needs a height of 40.
  CRect r = rectWidget(x, y, d->largeurFrame, d->hauteurFrame);
  CViewContainer* c = choisitContainer(container);
  // The frame height goes in as the image height, which is the vertical step between frames. The
  // descriptor's direction arrives as the inversion flag: non-zero makes the LED count its frames
  // from the other end. Two of the LED's three image slots are filled here; the third is set
  // through SetBitmap2.
  auto* w = new CLed(r, listener, static_cast<int>(tag), d->nbrFrame, d->hauteurFrame, d->direction,
                     d->bitmap0, d->bitmap1, kDecalageBitmap, interfaceEffet_, c);
  w->setTransparency(true);
  place(w, c, false, static_cast<int>(tag), w);
  return w;
}

// One widget serves two parameters, tag and tag2, with a ring and a disc image that each have
// their own frame count and frame height. The rectangle is that of one ring frame, so the disc has
// to fit inside it.
CBoutonRotatifDouble* CInterfaceComposantGraphique::InitBoutonRotatifDouble(long x, long y, long tag,
                                                                            long tag2, long type, int offX,
                                                                            int offY,
                                                                            IControlListener* listener,
                                                                            CViewContainer* container) {
  CTypeBoutonRotatifDouble* d = GetTypeBoutonRotatifDouble(static_cast<int>(type));
  if (!d) return nullptr;
  CRect r = rectWidget(x, y, d->largeurAnneau, d->hauteurAnneau);
  CViewContainer* c = choisitContainer(container);
  // rectFrame receives the caller's container, which may be null, and not the resolved c passed
  // just before it. Replacing one by the other would hide from rectFrame that no container was
  // given.
  auto* w = new CBoutonRotatifDouble(
      r, listener, static_cast<int>(tag), static_cast<int>(tag2), d->nbrFrameAnneau, d->nbrFrameDisque,
      d->hauteurAnneau, d->hauteurDisque, d->anneau, d->disque, d->centreX, d->centreY, d->rayonInterieur,
      d->demiHauteur, d->demiLargeur, d->inutilise, d->inverse, kDecalageBitmap, interfaceEffet_, c,
      d->facteurFin, rectFrame(r, container, offX, offY));
  w->setTransparency(d->transparence);
  place(w, c, true, static_cast<int>(tag), w);
  // place() is given just the first tag, so the second needs its own registration. Without this
  // line the widget would not be registered for changes of tag2.
  addParameterListener(static_cast<int>(tag2), w);
  return w;
}

CBoutonText* CInterfaceComposantGraphique::InitBoutonText(long x, long y, long tag, long type, int offX,
                                                          int offY, IControlListener* listener,
                                                          CViewContainer* container) {
  CTypeBoutonText* d = GetTypeBoutonText(static_cast<int>(type));
  if (!d) return nullptr;
  CRect r = rectWidget(x, y, d->largeur, d->hauteur);
  CViewContainer* c = choisitContainer(container);
  // The second pair of sizes goes in as height, then width, the reverse of the order used for the
  // rectangle above. As in the double rotary button, rectFrame gets the container as the caller
  // gave it.
  auto* w = new CBoutonText(r, listener, static_cast<int>(tag), d->bitmap0, d->bitmap1, interfaceEffet_, c,
                            d->hauteur2, d->largeur2, d->facteurFin, rectFrame(r, container, offX, offY),
                            d->masque);
  place(w, c, true, static_cast<int>(tag), w);
  return w;
}

CElementClavier* CInterfaceComposantGraphique::InitClavier(long x, long y, long tag, long type,
                                                           IControlListener* listener,
                                                           CViewContainer* container) {
  CTypeClavier* d = GetTypeClavier(static_cast<int>(type));
  if (!d) return nullptr;
  CRect r = rectWidget(x, y, d->largeur, d->hauteur);
  CViewContainer* c = choisitContainer(container);
  // The keyboard gets its octave and note limits as separate values and the descriptor itself as
  // well, so a change to the descriptor's fields can affect the widget beyond the four numbers
  // listed here.
  auto* w = new CElementClavier(r, listener, static_cast<int>(tag), interfaceEffet_, d->octaveDebut,
                                d->octaveFin, d->noteDebut, d->noteFin, d, d->fond);
  place(w, c, true, static_cast<int>(tag), w);
  return w;
}

CMatriceSwitch* CInterfaceComposantGraphique::InitMatriceSwitch(long x, long y, long tag, long type,
                                                                IControlListener* listener,
                                                                CViewContainer* container) {
  CTypeMatriceSwitch* d = GetTypeMatriceSwitch(static_cast<int>(type));
  if (!d) return nullptr;
  // A shorthand for the descriptor's own array: no images are copied and no ownership changes
  // hands.
  CBitmap* const* b = d->bitmaps;
  CRect r = rectWidget(x, y, largeurDe(b[0]), hauteurDe(b[0]));
  CViewContainer* c = choisitContainer(container);
  // The descriptor lists the background first; the widget takes it after the pins and the further image.
  CBitmap* const images[12] = {b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[0], b[10], b[11]};
  // Passing the local array is sound because the constructor copies the pointers into members
  // before it returns. The background b[0] sits at index 9, where the widget expects it, and b[9]
  // moves to index 8. Both arrays are taken by reference with fixed lengths, 14 integers and 12
  // images, so another length does not compile.
  auto* w = new CMatriceSwitch(r, listener, static_cast<int>(tag), interfaceEffet_, d->entiers, images);
  w->setTransparency(d->transparence);
  place(w, c, true, static_cast<int>(tag), w);
  return w;
}

CMatriceSwitchNouvelle* CInterfaceComposantGraphique::InitMatriceSwitchNouvelle(long x, long y, long tag,
                                                                                long type,
                                                                                IControlListener* listener,
                                                                                CViewContainer* container) {
  CTypeMatriceSwitchNouvelle* d = GetTypeMatriceSwitchNouvelle(static_cast<int>(type));
  if (!d) return nullptr;
  CBitmap* const* b = d->bitmaps;
  CRect r = rectWidget(x, y, largeurDe(b[0]), hauteurDe(b[0]));
  CViewContainer* c = choisitContainer(container);
  const int* e = d->entiers;
  // The first descriptor integer is a separate constructor argument, so the remaining ten move
  // down one place: entiers[0] is e[1] and entiers[9] is e[10].
  const int entiers[10] = {e[1], e[2], e[3], e[4], e[5], e[6], e[7], e[8], e[9], e[10]};
  // e[0] goes between the images: b[1] and b[2] come before it, and the background b[0], which
  // also set the rectangle, comes last.
  auto* w = new CMatriceSwitchNouvelle(r, listener, static_cast<int>(tag), interfaceEffet_, entiers, b[1],
                                       b[2], e[0], b[0]);
  w->setTransparency(d->transparence);
  place(w, c, true, static_cast<int>(tag), w);
  return w;
}

CAffichageStepSeq* CInterfaceComposantGraphique::InitAffichageStepSeq(long x, long y, long tag, long type,
                                                                      IControlListener* listener,
                                                                      CViewContainer* container) {
  CTypeAffichageStepSeq* d = GetTypeAffichageStepSeq(static_cast<int>(type));
  if (!d) return nullptr;
  CRect r = rectWidget(x, y, d->largeur, d->hauteur);
  CViewContainer* c = choisitContainer(container);
  // The background is handed over before the track and step counts, and the size is taken from the
  // descriptor rather than from that image.
  auto* w = new CAffichageStepSeq(r, listener, static_cast<int>(tag), interfaceEffet_, d->fond, d->pistes,
                                  d->pas, d->troisieme);
  place(w, c, false, static_cast<int>(tag), w);
  return w;
}

// The two unnamed integers are accepted but not read, so their values have no effect on the
// display.
CAffichageDisplay* CInterfaceComposantGraphique::InitDisplay(long x, long y, long tag, long type, int, int,
                                                             IControlListener* listener,
                                                             CViewContainer* container) {
  CTypeAffichageDisplay* d = GetTypeDisplay(static_cast<int>(type));
  if (!d) return nullptr;
  CRect r = rectWidget(x, y, d->largeur, d->hauteur);
  CViewContainer* c = choisitContainer(container);
  // Both images go to the widget, yet neither sets its size: the rectangle above comes from the
  // descriptor's width and height.
  auto* w = new CAffichageDisplay(r, listener, static_cast<int>(tag), interfaceEffet_, d->bitmap0, d->bitmap1,
                                  d->facteurColonne, d->modeLigne);
  w->setTransparency(true);
  place(w, c, false, static_cast<int>(tag), w);
  return w;
}

CAffichageGrid* CInterfaceComposantGraphique::InitAffichageGrid(long x, long y, long tag, long type,
                                                                IControlListener* listener,
                                                                CViewContainer* container) {
  CTypeAffichageGrid* d = GetTypeAffichageGrid(static_cast<int>(type));
  if (!d) return nullptr;
  CRect r = rectWidget(x, y, d->largeur, d->hauteur);
  CViewContainer* c = choisitContainer(container);
  // The capacity and the palette come straight from the descriptor. No transparency is set for
  // this widget, nor for the step sequencer display, so both keep the state their constructors
  // leave.
  auto* w = new CAffichageGrid(r, listener, static_cast<int>(tag), interfaceEffet_, d->fond, d->capacite,
                               d->palette);
  place(w, c, false, static_cast<int>(tag), w);
  return w;
}

}  // namespace tolv
