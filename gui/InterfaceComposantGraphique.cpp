/*
 * Builds the editor's widgets from descriptors and relays updates to them by tag. A builder
 * fetches its descriptor from a table filled on demand, computes the rectangle, creates the widget
 * and hands it to place, which adds it to a container and enters it in registre_. The fan-out
 * methods and GetIndexVST then walk registre_, while GetViewIndexVST starts from a view and
 * consults marques_, which place fills for some kinds only. Builders pass on the interfaceEffet_
 * pointer held at that moment, null at first, so setInterfaceEffetVst has to come before them if
 * the widgets are to receive it.
 */
#include "gui/InterfaceComposantGraphique.h"

#include "gui/AffichageCourbe.h"
#include "gui/AfficheTexte.h"
#include "gui/BoutonLineaire.h"
#include "gui/BoutonRotatif.h"
#include "gui/Choix.h"
#include "gui/ClavierNouveau.h"
#include "gui/Composant2D.h"
#include "gui/Kick.h"
#include "gui/PopUp.h"
#include "gui/Switch.h"

namespace tolv {

using namespace ui;

// The tables stay empty here. A CreationType call made from this constructor would reach this
// class's empty version, since the derived object does not exist yet; GetType makes the call later
// instead.
CInterfaceComposantGraphique::CInterfaceComposantGraphique(CFrame* f) : frame_(f) {}

// Duplicates are not filtered: a listener entered twice under one tag is called twice for each
// update of that tag.
void CInterfaceComposantGraphique::addParameterListener(int tag, CReceptionMiseAJourComposant* l) {
  registre_.insert(std::make_pair(tag, l));  // after the entries of the same tag
}

void CInterfaceComposantGraphique::removeParameterListener(int tag, CReceptionMiseAJourComposant* l) {
  auto plage = registre_.equal_range(tag);
  // erase returns the following iterator, so the walk goes on without touching the erased node,
  // and plage.second stays valid because it lies outside the range. With entries A, B, A under tag
  // 7, removing A leaves B alone.
  for (auto it = plage.first; it != plage.second;) it = it->second == l ? registre_.erase(it) : std::next(it);
}

// Runs `appel` for each entry of `tag`, with the receiver available as `l`; a tag without entries
// does nothing. The enclosing method must name its parameter `tag` and can use the macro once,
// since `plage` is declared in its scope. A receiver must not remove its own entry during the
// call, because the loop then advances an erased iterator. An entry added under the same tag lands
// before plage.second and is reached by the same walk.
#define TOLV_DIFFUSION(appel)                             \
  auto plage = registre_.equal_range(tag);                \
  for (auto it = plage.first; it != plage.second; ++it) { \
    CReceptionMiseAJourComposant* l = it->second;         \
    appel;                                                \
  }

const char* CInterfaceComposantGraphique::getCurrentItem(int tag) {
  // The return sits inside the expanded loop and leaves the method, so widgets after the first one
  // with a text are not asked.
  TOLV_DIFFUSION(if (const char* t = l->GetItemName(tag)) return t)
  return nullptr;
}
void CInterfaceComposantGraphique::MiseAjourComposantGraphique(int tag, float v) {
  TOLV_DIFFUSION(l->MiseAJourComposant(tag, v))
}
void CInterfaceComposantGraphique::ChangementTypeComposantGraphique(int tag, long type) {
  TOLV_DIFFUSION(l->ChangementTypeComposant(tag, type))
}
void CInterfaceComposantGraphique::AddRemoveComposant(int tag, int m) {
  TOLV_DIFFUSION(l->AddRemoveComposant(tag, m))
}
void CInterfaceComposantGraphique::MiseAJourClavier(int tag, int a, int b) {
  TOLV_DIFFUSION(l->MiseAJourClavier(tag, a, b))
}
void CInterfaceComposantGraphique::MiseAJourLimiteClavier(int tag, int a, int b) {
  TOLV_DIFFUSION(l->MiseAJourLimiteClavier(tag, a, b))
}
void CInterfaceComposantGraphique::MiseAJourMenuSousMenu(int tag, float a, float b) {
  TOLV_DIFFUSION(l->MiseAJourMenuSousMenu(tag, a, b))
}
void CInterfaceComposantGraphique::MiseAJourMenuSousMenu2(int tag, float a, float b, float c) {
  TOLV_DIFFUSION(l->MiseAJourMenuSousMenu2(tag, a, b, c))
}
void CInterfaceComposantGraphique::MiseAJourEnableMenu(int tag, float v, int n) {
  // The tag only selects the receivers here, unlike in the neighbouring calls.
  TOLV_DIFFUSION(l->MiseAJourEnableMenu(v, n))
}
void CInterfaceComposantGraphique::SetMouseComposantGraphique(int tag, int n) {
  TOLV_DIFFUSION(l->setMouseActive(tag, n))
}
void CInterfaceComposantGraphique::GetViewPositionActive(int tag, int x, int y, int* cx, int* cy, int* rx,
                                                         int* ry) {
  // The receivers share the same output pointers, so when several of them write, the values of the
  // last one built remain.
  TOLV_DIFFUSION(l->getCentreTaille(tag, x, y, cx, cy, rx, ry))
}
#undef TOLV_DIFFUSION

// Asks the widgets themselves instead of comparing rectangles here. The result is the number the
// widget returns, not the key it is registered under.
int CInterfaceComposantGraphique::GetIndexVST(int x, int y) {
  for (auto& paire : registre_) {
    int t = paire.second->GetIndexVST(x, y);
    // Only -1 means no answer; a widget answering 0 ends the search with tag 0.
    if (t != -1) return t;
  }
  return -1;
}

int CInterfaceComposantGraphique::GetViewIndexVST(CView* vue, int, int) {
  // The null test must come first, as the next one dereferences the view. The view must therefore
  // still be alive, even though the marques_ lookup compares addresses only.
  if (!vue || !vue->hasViewFlag(kMouseEnabled) || !marques_.count(vue)) return -1;
  auto* c = dynamic_cast<CControl*>(vue);
  // The cast gives null for a view that is not a CControl, and that case also ends in -1.
  return c && c->getListener() ? c->getTag() : -1;
}

// Defines one GetType method per kind. The table is filled at the first request, and again at
// later ones for as long as the filling leaves it empty. With three descriptors, indices 0 to 2
// give an entry while -1 and 3 give null. The pointer refers into the vector, so it is lost if the
// table later grows and reallocates.
#define TOLV_GET_TYPE(Genre, Fiche, table)                                                 \
  Fiche* CInterfaceComposantGraphique::GetType##Genre(int index) {                         \
    if (table.empty()) CreationType##Genre();                                              \
    return index >= 0 && index < static_cast<int>(table.size()) ? &table[index] : nullptr; \
  }
// The first argument forms both method names, GetType and CreationType, so it must match their
// suffix in the header. The descriptor type need not follow it: Display goes with
// CTypeAffichageDisplay.
TOLV_GET_TYPE(BoutonLineaire, CTypeBoutonLineaire, tableBoutonLineaire_)
TOLV_GET_TYPE(BoutonRotatif, CTypeBoutonRotatif, tableBoutonRotatif_)
TOLV_GET_TYPE(BoutonRotatifDouble, CTypeBoutonRotatifDouble, tableBoutonRotatifDouble_)
TOLV_GET_TYPE(BoutonText, CTypeBoutonText, tableBoutonText_)
TOLV_GET_TYPE(Switch, CTypeSwitch, tableSwitch_)
TOLV_GET_TYPE(SwitchXPos, CTypeSwitchXPos, tableSwitchXPos_)
TOLV_GET_TYPE(Led, CTypeLed, tableLed_)
TOLV_GET_TYPE(Kick, CTypeKick, tableKick_)
TOLV_GET_TYPE(Composant2D, CTypeComposant2D, tableComposant2D_)
TOLV_GET_TYPE(AffichageCourbe, CTypeAffichageCourbe, tableAffichageCourbe_)
TOLV_GET_TYPE(AffichageNivComp, CTypeAffichageNivComp, tableAffichageNivComp_)
TOLV_GET_TYPE(AffichageGrid, CTypeAffichageGrid, tableAffichageGrid_)
TOLV_GET_TYPE(AffichageStepSeq, CTypeAffichageStepSeq, tableAffichageStepSeq_)
TOLV_GET_TYPE(Choix, CTypeChoix, tableChoix_)
TOLV_GET_TYPE(AfficheTexte, CTypeAfficheTexte, tableAfficheTexte_)
TOLV_GET_TYPE(PopUp, CTypePopUp, tablePopUp_)
TOLV_GET_TYPE(Animation, CTypeAnimation, tableAnimation_)
TOLV_GET_TYPE(Clavier, CTypeClavier, tableClavier_)
TOLV_GET_TYPE(ClavierNouveau, CTypeClavierNouveau, tableClavierNouveau_)
TOLV_GET_TYPE(MatriceSwitch, CTypeMatriceSwitch, tableMatriceSwitch_)
TOLV_GET_TYPE(MatriceSwitchNouvelle, CTypeMatriceSwitchNouvelle, tableMatriceSwitchNouvelle_)
TOLV_GET_TYPE(VuMetre, CTypeVuMetre, tableVuMetre_)
TOLV_GET_TYPE(VuMetreMulti, CTypeVuMetreMulti, tableVuMetreMulti_)
TOLV_GET_TYPE(VuMetreAiguille, CTypeVuMetreAiguille, tableVuMetreAiguille_)
TOLV_GET_TYPE(Display, CTypeAffichageDisplay, tableDisplay_)
#undef TOLV_GET_TYPE

CViewContainer* CInterfaceComposantGraphique::choisitContainer(CViewContainer* c) const {
  // Builders keep both the caller's pointer and this result, since rectFrame has to know whether a
  // container was really given.
  return c ? c : frame_;
}

// A widget placed straight on the frame already has frame coordinates, so the offsets count only
// when a container was given. With r.left = 10 and offX = 200, the left edge becomes 210 inside a
// container and stays 10 without one.
CRect CInterfaceComposantGraphique::rectFrame(const CRect& r, CViewContainer* c, int offX, int offY) const {
  CRect f = r;
  if (c) f.offset(offX, offY);
  return f;
}

// Last step of the builders shown here. `vue` and `l` are the same widget seen through two of its
// bases: the container needs the view, the registry needs the update receiver.
void CInterfaceComposantGraphique::place(CView* vue, CViewContainer* c, bool marque, int tag,
                                         CReceptionMiseAJourComposant* l) {
  // The mark is what lets GetViewIndexVST return a tag for this view; unmarked widgets still
  // receive the updates sent to their tag.
  if (marque) marques_.insert(vue);
  if (c) c->addView(vue);
  addParameterListener(tag, l);
}

namespace {
// Turns a corner and a size into edges: x = 10, y = 20 with a size of 30 by 40 gives left 10, top
// 20, right 40, bottom 60.
CRect rectWidget(long x, long y, CCoord largeur, CCoord hauteur) {
  return CRect(x, y, x + largeur, y + hauteur).normalize();
}
// Shared by the rotary, switch, kick and pop-up builders. The linear control takes its horizontal
// offset from its descriptor instead.
const CPoint kDecalageBitmap(1, 0);

// Text shown and text edited take the font and colour of their type, no frame
// style, and draw over whatever lies behind them.
void habilleTexte(CParamDisplay* w, const CTypeAfficheTexte* d) {
  w->setFontColor(d->couleurTexte);
  w->setFont(d->police);
  w->setStyle(0);
  w->setTransparency(true);
}
}  // namespace

// Shows the sequence the other builders follow: descriptor, rectangle, container, widget,
// settings, place. An unknown type returns null before anything is created or registered, so
// callers must test the result.
CBoutonRotatif* CInterfaceComposantGraphique::InitBoutonRotatif(long x, long y, long tag, long type, int offX,
                                                                int offY, IControlListener* listener,
                                                                CViewContainer* container) {
  CTypeBoutonRotatif* d = GetTypeBoutonRotatif(static_cast<int>(type));
  if (!d) return nullptr;
  // The view has the size of one frame, not of the whole strip: a strip of 100 frames of 40 by 40
  // still gives a 40 by 40 widget.
  CRect r = rectWidget(x, y, d->largeurFrame, d->hauteurFrame);
  CViewContainer* c = choisitContainer(container);
  // rectFrame receives the caller's `container`, not `c`. After the fallback `c` is the frame
  // itself, and passing it would apply the offsets to a widget that needs none.
  auto* w =
      new CBoutonRotatif(r, listener, static_cast<int>(tag), d->nbrFrame, d->hauteurFrame, d->bitmap,
                         d->bitmap2, kDecalageBitmap, interfaceEffet_, c, d->rayonV, d->rayonH, d->centreX,
                         d->centreY, d->facteurFin, rectFrame(r, container, offX, offY), d->inverse);
  w->setTransparency(d->transparence);
  place(w, c, true, static_cast<int>(tag), w);
  return w;
}

CBoutonLineaire* CInterfaceComposantGraphique::InitBoutonLineaire(long x, long y, long tag, long type,
                                                                  int offX, int offY,
                                                                  IControlListener* listener,
                                                                  CViewContainer* container) {
  CTypeBoutonLineaire* d = GetTypeBoutonLineaire(static_cast<int>(type));
  if (!d) return nullptr;
  CRect r = rectWidget(x, y, d->largeur, d->hauteur);
  CViewContainer* c = choisitContainer(container);
  // The handle's offset is horizontal only; its vertical part is fixed at 0.
  auto* w =
      new CBoutonLineaire(r, listener, static_cast<int>(tag), d->positionMin, d->positionMax, d->poignee,
                          d->piste, CPoint(d->decalageX, 0), interfaceEffet_, c, d->facteurFin,
                          rectFrame(r, container, offX, offY), d->horizontal, d->bipolaire);
  w->setTransparency(d->transparence);
  place(w, c, true, static_cast<int>(tag), w);
  return w;
}

CSwitch* CInterfaceComposantGraphique::InitSwitch(long x, long y, long tag, long type, int offX, int offY,
                                                  IControlListener* listener, CViewContainer* container) {
  CTypeSwitch* d = GetTypeSwitch(static_cast<int>(type));
  if (!d) return nullptr;
  CRect r = rectWidget(x, y, d->largeurFrame, d->hauteurFrame);
  CViewContainer* c = choisitContainer(container);
  auto* w = new CSwitch(r, listener, static_cast<int>(tag), d->nbrFrame, d->hauteurFrame, d->inverse,
                        d->bitmap0, d->bitmap1, d->bitmap3, d->bitmap4, kDecalageBitmap, interfaceEffet_, c,
                        rectFrame(r, container, offX, offY), d->survol);
  // Fixed here, while the rotary and linear builders read the transparency from their descriptor.
  w->setTransparency(true);
  place(w, c, true, static_cast<int>(tag), w);
  return w;
}

CSwitchXPos* CInterfaceComposantGraphique::InitSwitchXPos(long x, long y, long tag, long type, int offX,
                                                          int offY, IControlListener* listener,
                                                          CViewContainer* container) {
  CTypeSwitchXPos* d = GetTypeSwitchXPos(static_cast<int>(type));
  if (!d) return nullptr;
  CRect r = rectWidget(x, y, d->largeurFrame, d->hauteurFrame);
  CViewContainer* c = choisitContainer(container);
  // The half height is passed before the half width, the reverse of the width then height order
  // used by rectWidget.
  auto* w = new CSwitchXPos(r, listener, static_cast<int>(tag), d->nbrFrame, d->hauteurFrame, d->inverse,
                            d->bitmap0, d->bitmap1, kDecalageBitmap, interfaceEffet_, d->demiHauteur,
                            d->demiLargeur, d->direct, d->horizontal, d->toujoursPas, c,
                            rectFrame(r, container, offX, offY), d->survol);
  w->setTransparency(true);
  place(w, c, true, static_cast<int>(tag), w);
  return w;
}

CKick* CInterfaceComposantGraphique::InitKick(long x, long y, int indexActif, long tag, long type, int offX,
                                              int offY, IControlListener* listener,
                                              CViewContainer* container) {
  CTypeKick* d = GetTypeKick(static_cast<int>(type));
  if (!d) return nullptr;
  CRect r = rectWidget(x, y, d->largeurFrame, d->hauteurFrame);
  CViewContainer* c = choisitContainer(container);
  auto* w = new CKick(r, listener, static_cast<int>(tag), d->nbrFrame, d->hauteurFrame, d->inverse,
                      d->bitmap0, d->bitmap1, d->bitmap3, d->bitmap4, kDecalageBitmap, indexActif,
                      interfaceEffet_, c, rectFrame(r, container, offX, offY), d->survol);
  w->setTransparency(true);
  // Not marked, unlike the two switch kinds, so GetViewIndexVST answers -1 for this view even
  // though it has a listener and a tag.
  place(w, c, false, static_cast<int>(tag), w);
  return w;
}

CChoix* CInterfaceComposantGraphique::InitChoix(long x, long y, long tag, long type, long nombre,
                                                char** titres, IControlListener* listener,
                                                CViewContainer* container) {
  CTypeChoix* d = GetTypeChoix(static_cast<int>(type));
  if (!d) return nullptr;
  // Without a background bitmap the widget gets a default rectangle, and x, y and the descriptor's
  // size are ignored.
  CRect r = d->fond ? rectWidget(x, y, d->largeur, d->hauteur) : CRect();
  CViewContainer* c = choisitContainer(container);
  auto* w = new CChoix(r, listener, static_cast<int>(tag), d->fond, d->fondPresse, d->extra, d->style,
                       d->reglage, interfaceEffet_);
  place(w, c, false, static_cast<int>(tag), w);
  // A null `titres` or a count of 0 leaves the menu without entries from here. The entries go in
  // before the value is applied below, so that update finds the list already filled.
  for (long i = 0; titres && i < nombre; ++i) w->AjoutMenu(titres[i], 1);
  // Called on the new widget directly and not through MiseAjourComposantGraphique, so other
  // widgets of the same tag are not updated again. Without an effect interface the starting value
  // is 0.
  w->MiseAJourComposant(static_cast<int>(tag),
                        interfaceEffet_ ? interfaceEffet_->getParameter(static_cast<int>(tag)) : 0.f);
  w->setFont(d->police);
  w->setFontColor(d->couleurTexte);
  return w;
}

CPopUp* CInterfaceComposantGraphique::InitPopUp(long x, long y, long tag, long type,
                                                CViewContainer* container) {
  CTypePopUp* d = GetTypePopUp(static_cast<int>(type));
  if (!d) return nullptr;
  CRect r = rectWidget(x, y, d->largeur, d->hauteur);
  CViewContainer* c = choisitContainer(container);
  // This builder takes no control listener: the widget gets the effect interface and its
  // container, and hears about its tag through the registry.
  auto* w = new CPopUp(r, d->bitmap[0], d->bitmap[1], d->bitmap[2], d->bitmap[3], kDecalageBitmap,
                       interfaceEffet_, c);
  place(w, c, false, static_cast<int>(tag), w);
  return w;
}

CAfficheTexte* CInterfaceComposantGraphique::InitAfficheTexte(long x, long y, long tag, long type,
                                                              IControlListener* listener,
                                                              CViewContainer* container) {
  CTypeAfficheTexte* d = GetTypeAfficheTexte(static_cast<int>(type));
  if (!d) return nullptr;
  CRect r = rectWidget(x, y, d->largeur, d->hauteur);
  CViewContainer* c = choisitContainer(container);
  auto* w =
      new CAfficheTexte(r, listener, static_cast<int>(tag), d->fond, d->style, interfaceEffet_, c, d->texte);
  // Styled before place, so the container receives the widget with its font and colours set.
  habilleTexte(w, d);
  place(w, c, false, static_cast<int>(tag), w);
  return w;
}

CEditTexte* CInterfaceComposantGraphique::InitEditTexte(long x, long y, long tag, long type,
                                                        IControlListener* listener,
                                                        CViewContainer* container) {
  // Editable text uses the same descriptor table as displayed text, so one `type` index describes
  // both, and a change to an entry affects both kinds.
  CTypeAfficheTexte* d = GetTypeAfficheTexte(static_cast<int>(type));
  if (!d) return nullptr;
  CRect r = rectWidget(x, y, d->largeur, d->hauteur);
  CViewContainer* c = choisitContainer(container);
  auto* w = new CEditTexte(r, listener, static_cast<int>(tag), d->fond, d->style, interfaceEffet_, c);
  habilleTexte(w, d);
  // Set for the edit field only; InitAfficheTexte leaves couleurFond unused.
  w->setBackColor(d->couleurFond);
  place(w, c, false, static_cast<int>(tag), w);
  return w;
}

CComposant2D* CInterfaceComposantGraphique::InitComposant2D(long x, long y, long tag, long type,
                                                            IControlListener* listener,
                                                            CViewContainer* container) {
  CTypeComposant2D* d = GetTypeComposant2D(static_cast<int>(type));
  if (!d) return nullptr;
  CRect r = rectWidget(x, y, d->largeur, d->hauteur);
  CViewContainer* c = choisitContainer(container);
  auto* w =
      new CComposant2D(r, listener, static_cast<int>(tag), interfaceEffet_, d->pad, d->bitmap2, d->capacite);
  w->setTransparency(true);
  // Unmarked: the widget takes part in updates by tag and in GetIndexVST, but GetViewIndexVST does
  // not report it.
  place(w, c, false, static_cast<int>(tag), w);
  return w;
}

CAffichageCourbe* CInterfaceComposantGraphique::InitAffichageCourbe(long x, long y, long tag, long type,
                                                                    IControlListener* listener,
                                                                    CViewContainer* container) {
  CTypeAffichageCourbe* d = GetTypeAffichageCourbe(static_cast<int>(type));
  if (!d) return nullptr;
  // The descriptor's sizes are converted explicitly to the coordinate type that rectWidget
  // expects.
  CRect r = rectWidget(x, y, static_cast<CCoord>(d->largeur), static_cast<CCoord>(d->hauteur));
  CViewContainer* c = choisitContainer(container);
  auto* w =
      new CAffichageCourbe(r, listener, static_cast<int>(tag), interfaceEffet_, d->capacite, d->nbrCourbes,
                           d->nbrLignes, d->decalageNormal, d->decalageDouble, d->decalageQuadruple,
                           d->legendeX, d->legendeY, d->legendeEspace, d->legendeMarque, d->fond);
  w->setTransparency(true);
  place(w, c, false, static_cast<int>(tag), w);
  return w;
}

CElementClavierNouveau* CInterfaceComposantGraphique::InitClavierNouveau(long x, long y, long tag, long type,
                                                                         IControlListener* listener,
                                                                         CViewContainer* container) {
  CTypeClavierNouveau* d = GetTypeClavierNouveau(static_cast<int>(type));
  if (!d) return nullptr;
  CRect r = rectWidget(x, y, d->largeurFond, d->hauteurFond);
  CViewContainer* c = choisitContainer(container);
  // Besides single fields, the widget receives the descriptor pointer itself. It points into
  // tableClavierNouveau_, so that table must not be refilled or grown while the pointer is in use.
  auto* w = new CElementClavierNouveau(r, listener, static_cast<int>(tag), interfaceEffet_, d->octaveDebut,
                                       d->octaveFin, d->toucheDebut, d->toucheFin, d, d->fond);
  // Marked like the rotary, linear and switch controls, so GetViewIndexVST can return the
  // keyboard's tag.
  place(w, c, true, static_cast<int>(tag), w);
  return w;
}

}  // namespace tolv
