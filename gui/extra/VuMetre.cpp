/*
 * Draws level meters by comparing linear levels with thresholds prepared in advance. Configuring a
 * meter sizes its view from the background, picks a table in dB and converts it to amplitudes. The
 * bar meter keeps a level pushed to it and shows it either as segments with partial states or,
 * when the segment count is not positive, as a continuous bar. The multi-channel meter keeps one
 * level per channel, pulls them from the plug-in before painting and stacks the lit segments from
 * the bottom.
 */
#include "gui/extra/VuMetre.h"

#include <cmath>

#include "gui/extra/CouleursExtra.h"
#include "gui/toolkit/Bitmap.h"

namespace tolv {

using namespace ui;

namespace {

// Every table must ascend, because the searches stop at the first entry above the level. The table
// is selected by the segment count alone, so its length must match that count.
const float kTable12[12] = {-100, -80, -50, -30, -15, -12, -9, -6, -3, 0, 3, 6};
const float kTable14[14] = {-100, -80, -60, -50, -40, -30, -20, -15, -12, -9, -6, -3, -1, 0};
const float kTable25[25] = {-140, -100, -90, -80, -70, -60, -50, -45, -40, -35, -30, -25, -20,
                            -15,  -10,  -7,  -5,  -4,  -3,  -2,  -1,  0,   1,   3,   6};
const float kTable29[29] = {-100, -80, -60, -50, -45, -40,  -35, -30,  -25, -20,  -15, -13, -10, -9, -8,
                            -7,   -6,  -5,  -4,  -3,  -2.5, -2,  -1.5, -1,  -0.5, 0,   0.5, 1,   3};
// Continuous scales: point k stands for bar position k / 10.
const float kDessin1[11] = {3.16e-5f, 0.003981f, 0.063f, 0.1259f,  0.2511f, 0.3548f,
                            0.5f,     0.7079f,   1.0f,   1.41254f, 2.0f};
// This scale ends at amplitude 1.0, or 0 dB. The one above reaches 1.0 at point 8 and goes on to
// 2.0, about +6 dB. Both start near -90 dB.
const float kDessin2[11] = {3.16e-5f, 0.003981f, 0.063f, 0.0891f, 0.1259f, 0.21877f,
                            0.2511f,  0.3548f,   0.5f,   0.7079f, 1.0f};

// A missing image counts as size 0, so a meter without a background gets an empty view.
int largeurDe(CBitmap* b) { return b ? static_cast<int>(b->getWidth()) : 0; }
int hauteurDe(CBitmap* b) { return b ? static_cast<int>(b->getHeight()) : 0; }

// Amplitude is 10^(dB / 20): 0 dB gives 1 and -6 dB about 0.501. The output must already be as
// long as the input.
void remplitLineaire(const std::vector<float>& db, std::vector<float>& lin) {
  for (size_t i = 0; i < db.size(); ++i) lin[i] = static_cast<float>(std::pow(10.0, db[i] * 0.05));
}

// Sizes the view from its top-left corner and the background, which it takes.
void placeSurFond(CControl* c, int x, int y, CBitmap* fond) {
  CRect r(x, y, x + largeurDe(fond), y + hauteurDe(fond));
  c->setViewSize(r, true);
  c->setMouseableArea(r);
  c->setBackground(fond);
}

}  // namespace

// The caller provides room for as many floats as there are segments. A count without a table
// follows the last rule: -100 to -50 in steps of 10 for the first six, then 1 dB steps from -16 at
// index 6, reaching 0 dB at index 22. The plain 29-segment scale runs from -84 to 0 in steps of 3.
void TableSeuilsDB(int segments, int variante, float* db) {
  const float* table = nullptr;
  if (segments == 12) table = kTable12;
  if (segments == 14) table = kTable14;
  if (segments == 25) table = kTable25;
  if (segments == 29 && variante) table = kTable29;
  for (int i = 0; i < segments; ++i) {
    if (table)
      db[i] = table[i];
    else if (segments == 29)
      db[i] = static_cast<float>(-84 + 3 * i);
    else
      db[i] = i < 6 ? static_cast<float>(-100 + 10 * i) : static_cast<float>(i - 22);
  }
}

// ---- Bar meter ----

CVuMetre::CVuMetre(const CRect& rect, IControlListener* listener, int tag, CInterfaceEffetVst* ie,
                   CViewContainer* conteneur, int variante, int segments, int pas, int dx, int dy, int cx,
                   int cy, CBitmap* fond, CBitmap* eteint, CBitmap* t1, CBitmap* t2, CBitmap* plein)
    : CControl(rect, listener, tag, fond),
      conteneur_(conteneur),
      interfaceEffet_(ie),
      rectAffichage_(rect),
      positionX_(static_cast<int>(rect.left)),
      positionY_(static_cast<int>(rect.top)) {
  ModifVuMetre(variante, segments, pas, dx, dy, cx, cy, fond, eteint, t1, t2, plein);
}

void CVuMetre::ModifVuMetre(int variante, int segments, int pas, int dx, int dy, int cx, int cy,
                            CBitmap* fond, CBitmap* eteint, CBitmap* t1, CBitmap* t2, CBitmap* plein) {
  placeSurFond(this, positionX_, positionY_, fond);
  bitmapFond_ = fond;
  varianteTable_ = variante;
  if (segments <= 0) {
    // A background wider than it is high gives a horizontal bar. This replaces any earlier
    // SetHorizontalGauche choice, so that call has to come after this one.
    horizontal_ = largeurDe(fond) > hauteurDe(fond) ? 1 : 0;
    nbSegments_ = segments;
    tableDB_.clear();
    tableLineaire_.clear();
  } else {
    bitmapsSegment_[0] = eteint;
    bitmapsSegment_[1] = t1;
    bitmapsSegment_[2] = t2;
    bitmapsSegment_[3] = plein;
    pasSegment_ = pas;
    decalageX_ = dx;
    decalageY_ = dy;
    correctionX_ = cx;
    correctionY_ = cy;
    // The off image sets the size of every segment; the other states are drawn in the same
    // rectangle.
    hauteurSegment_ = hauteurDe(eteint);
    largeurSegment_ = largeurDe(eteint);
    nbSegments_ = segments;
    tableDB_.assign(segments, 0.f);
    tableLineaire_.assign(segments, 0.f);
    TableSeuilsDB(segments, variante, tableDB_.data());
    remplitLineaire(tableDB_, tableLineaire_);
  }
  niveau_ = 0;
}

void CVuMetre::ClipBitmapVuMetre(CBitmap* eteint, CBitmap* t1, CBitmap* t2, CBitmap* plein, int nombre) {
  bitmapsClip_[0] = eteint;
  bitmapsClip_[1] = t1;
  bitmapsClip_[2] = t2;
  bitmapsClip_[3] = plein;
  nbSegmentsClip_ = nombre;
}

// Spreads 0..1 evenly over the table entries and interpolates between neighbours. In the 12-entry
// table 0.5 falls at 5.5, halfway between -12 and -9, giving -10.5. Values outside 0..1 take the
// end entries, and a NaN takes the first.
float CVuMetre::ParamVersTable(float x, const float* t, int n) {
  if (n <= 0) return 0.f;
  if (x >= 1.f) return t[n - 1];
  if (!(x > 0.f)) return t[0];
  float q = (n - 1) * x;
  int i = static_cast<int>(q);
  // Keeps t[i + 1] inside the table if rounding brings the product up to the last index.
  if (i >= n - 1) return t[n - 1];
  return t[i] + (t[i + 1] - t[i]) * (q - i);
}

// The inverse of ParamVersTable. The table must ascend: the two tests then guarantee that the loop
// stops inside it and that the divisor is not zero.
float CVuMetre::TableVersParam(float x, const float* t, int n) {
  if (n <= 0 || !(x >= t[0])) return 0.f;
  if (x >= t[n - 1]) return 1.f;
  int i = 1;
  while (t[i] <= x) ++i;
  // The same as (i - 1 + fraction of the step) / (n - 1), with the fraction multiplied out. For
  // -10.5 in the 12-entry table i is 6, and (-10.5 - 45 + 72) / (3 x 11) = 0.5.
  return (x + (i - 1) * t[i] - i * t[i - 1]) / ((t[i] - t[i - 1]) * (n - 1));
}

// Finds the two scale points around the level and interpolates, each step being a tenth of the
// bar. On scale 0, a level of 0.6 lies between 0.5 and 0.7079, so the position is about 0.65. An
// unknown scale gives position 0 and mark 1.
float CVuMetre::PositionContinue(float niveau, int echelle, float* marque) {
  const float* t = echelle == 1 ? kDessin2 : kDessin1;
  float m = echelle == 0 ? 0.8f : 1.f;
  float plein = echelle == 1 ? 1.f : 2.f;
  if (marque) *marque = m;
  if (echelle != 0 && echelle != 1) return 0.f;
  if (niveau >= plein) return 1.f;
  // The limit is the first point of both scales, so the interpolation below cannot go negative; a
  // NaN also ends here.
  if (!(niveau >= 3.16e-5f)) return 0.f;
  for (int k = 0; k < 10; ++k)
    if (t[k + 1] > niveau) return (k + (niveau - t[k]) / (t[k + 1] - t[k])) / 10.f;
  return 1.f;
}

int CVuMetre::EtatSegment(int i) const {
  const float* t = tableLineaire_.data();
  int n = nbSegments_;
  float l = niveau_;
  if (l > t[n - 1]) return 3;
  // The bottom segment has no threshold below it, so it has no partial state.
  if (i == 0) return l <= t[0] ? 0 : 3;
  float a = t[i - 1], tiers = (t[i] - a) / 3.f;
  if (l <= a) return 0;
  if (l > a + 2 * tiers) return 3;
  if (l > a + tiers) return 2;
  return 1;
}

void CVuMetre::draw(CDrawContext* context) {
  if (!affiche_) return;
  int n = nbSegments_;
  if (n >= 1) {
    int x = positionX_ + decalageX_ - correctionX_, y = positionY_ + decalageY_ - correctionY_;
    for (int i = 0; i < n; ++i) {
      // Segment 0 is the bottom one, so the row on screen is counted from the other end.
      CRect r(x, y + (n - 1 - i) * pasSegment_, x + largeurSegment_,
              y + (n - 1 - i) * pasSegment_ + hauteurSegment_);
      int e = EtatSegment(i);
      // With 12 segments and a clip count of 3, indices 9, 10 and 11 take the clip images.
      CBitmap* b = i > n - 1 - nbSegmentsClip_ ? bitmapsClip_[e] : bitmapsSegment_[e];
      if (b) b->draw(context, r);
    }
  } else {
    float m = 1.f;
    float p = PositionContinue(niveau_, dessinTabledB_, &m);
    CColor bas = dessinTabledB_ == 1 ? couleurs_extra::kBarreEchelle1 : couleurs_extra::kBarreBasse;
    CColor haut = dessinTabledB_ == 1 ? couleurs_extra::kBarreEchelle1 : couleurs_extra::kBarreHaute;
    if (bitmapFond_) bitmapFond_->draw(context, rectAffichage_);
    double x0 = rectAffichage_.left, y0 = rectAffichage_.top, x1 = rectAffichage_.right,
           y1 = rectAffichage_.bottom;
    double w = largeurDe(bitmapFond_) - 2, h = hauteurDe(bitmapFond_) - 2;
    auto barre = [&](CRect r, const CColor& c) {
      context->setFrameColor(c);
      context->setFillColor(c);
      // At position 0 the horizontal bar has its left edge at x1 and its right edge at x1 - 2, so
      // the rectangle is normalized before drawing.
      context->drawRect(r.normalize(), kDrawFilledAndStroked);
    };
    if (horizontal_) {
      if (p <= m) {
        barre(CRect(x1 - w * p, y0, x1 - 2, y1 - 4), bas);
      } else {
        // Past the mark the bar is drawn in two parts: one colour up to the mark, the other from
        // there to the level. Scale 1 has its mark at 1, so it never gets here.
        barre(CRect(x1 - w * m, y0, x1 - 2, y1 - 4), bas);
        barre(CRect(x1 - w * p, y0, x1 - 2 - w * m, y1 - 4), haut);
      }
    } else {
      if (p <= m) {
        barre(CRect(x0, y1 - h * p, x1 - 4, y1 + 2), bas);
      } else {
        barre(CRect(x0, y1 - h * m, x1 - 4, y1 + 2), bas);
        barre(CRect(x0, y1 - h * p, x1 - 4, y1 + 2 - h * m), haut);
      }
    }
  }
  setDirty(false);
}

CMouseEventResult CVuMetre::onMouseDown(CPoint& where, const CButtonState& buttons) {
  return CControl::onMouseDown(where, buttons);
}

void CVuMetre::MiseAJourComposant(int, float valeur) {
  // Repeated zeros take 0.8 to 0.4, then 0.2, so the bar sinks in steps instead of vanishing.
  niveau_ = valeur == 0.f ? niveau_ * 0.5f : valeur;
  setDirty(true);
  invalid();
}

// draw returns at once while affiche_ is zero.
void CVuMetre::AddRemoveComposant(int, int montre) { MontreCache(this, conteneur_, affiche_, montre); }

// ---- Multi-channel meter ----

CVuMetreMulti::CVuMetreMulti(const CRect& rect, IControlListener* listener, int tag, CInterfaceEffetVst* ie,
                             int canaux, int segments, CBitmap* fond, CBitmap* inutilise, CBitmap* bas,
                             CBitmap* haut, CBitmap* sommet)
    : CControl(rect, listener, tag, fond),
      interfaceEffet_(ie),
      rectAffichage_(rect),
      positionX_(static_cast<int>(rect.left)),
      positionY_(static_cast<int>(rect.top)) {
  ModifVuMetreMulti(canaux, segments, fond, inutilise, bas, haut, sommet);
}

void CVuMetreMulti::ModifVuMetreMulti(int canaux, int segments, CBitmap* fond, CBitmap* inutilise,
                                      CBitmap* bas, CBitmap* haut, CBitmap* sommet) {
  placeSurFond(this, positionX_, positionY_, fond);
  bitmapFond_ = fond;
  bitmapsSegment_[0] = inutilise;
  bitmapsSegment_[1] = bas;
  bitmapsSegment_[2] = haut;
  bitmapsSegment_[3] = sommet;
  // Negative counts become 0, since the arrays below are sized from them.
  nbCanaux_ = canaux > 0 ? canaux : 0;
  nbSegments_ = segments > 0 ? segments : 0;
  niveaux_.assign(nbCanaux_, 0.f);
  tableDB_.assign(nbSegments_, 0.f);
  tableLineaire_.assign(nbSegments_, 0.f);
  pasCanal_ = 6;
  pasSegment_ = 4;
  // The foot of the columns, from which segments are counted upwards. With 14 segments it lies 59
  // pixels below the top, and the highest segment starts 3 pixels below the top.
  origineY_ = positionY_ + 4 * nbSegments_ + 3;
  origineX_ = positionX_ + 1;
  // Only the 14-segment column has a table of its own here; every other count takes the general rule.
  for (int i = 0; i < nbSegments_; ++i)
    tableDB_[i] = nbSegments_ == 14 ? kTable14[i] : (i < 6 ? -100.f + 10 * i : static_cast<float>(i - 22));
  remplitLineaire(tableDB_, tableLineaire_);
  // Must follow the resizing of the level array, which the plug-in fills directly.
  litNiveaux();
}

void CVuMetreMulti::litNiveaux() {
  if (interfaceEffet_ && nbCanaux_ > 0)
    interfaceEffet_->GetMatriceFloat(getTag(), niveaux_.data(), nbCanaux_);
}

// A level equal to a threshold does not light its segment. With 14 segments the last threshold is
// 0 dB, so a level of 1.0 lights 13 and only more lights the top one.
int CVuMetreMulti::SegmentsAllumes(float niveau) const {
  int j = 0;
  while (j < nbSegments_ && niveau > tableLineaire_[j]) ++j;  // stops at the last threshold
  return j;
}

// With 14 segments, 0 to 10 use the low image, 11 and 12 the upper one and 13 the top one. Index 0
// is never returned.
int CVuMetreMulti::ImageSegment(int j) const {
  if (j < nbSegments_ - 3) return 1;
  if (j == nbSegments_ - 1) return 3;
  return 2;
}

void CVuMetreMulti::draw(CDrawContext* context) {
  if (bitmapFond_) bitmapFond_->draw(context, rectAffichage_);
  litNiveaux();
  for (int c = 0; c < nbCanaux_; ++c) {
    int allumes = SegmentsAllumes(niveaux_[c]);
    // Only lit segments are painted; the background stands for the unlit ones.
    for (int j = 0; j < allumes; ++j) {
      CBitmap* b = bitmapsSegment_[ImageSegment(j)];
      CRect r(origineX_ + pasCanal_ * c, origineY_ - pasSegment_ * (j + 1), origineX_ + pasCanal_ * (c + 1),
              origineY_ - pasSegment_ * j);
      if (b) b->draw(context, r);
    }
  }
  setDirty(false);
}

CMouseEventResult CVuMetreMulti::onMouseDown(CPoint& where, const CButtonState& buttons) {
  return CControl::onMouseDown(where, buttons);
}

// The value is ignored, because draw fetches all the channel levels itself.
void CVuMetreMulti::MiseAJourComposant(int, float) { setDirty(true); }

}  // namespace tolv
