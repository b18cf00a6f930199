/*
 * Turns a level into one frame of a needle filmstrip and paints it over a background. The
 * constructor builds two parallel threshold tables, in dB and in linear amplitude, from the scale
 * type. An update stores the new level and asks for a redraw; drawing then finds the interval of
 * the linear table that holds the level, or multiplies the level by the frame count, and shifts
 * the strip to that frame. The level is kept apart from the control's own value.
 */
#include "gui/extra/VuMetreAiguille.h"

#include <cmath>

#include "gui/toolkit/Bitmap.h"

namespace tolv {

using namespace ui;

namespace {

// Fills the dB points of a type; returns their count.
int PointsDB(int type, float* p) {
  int n = 0;
  auto serie = [&](float debut, float fin, float pas) {
    // Each point is computed from k rather than by adding up steps, so rounding does not build up,
    // and the 1e-4 slack keeps the end point: -5.5 to -3 by 0.5 gives six points.
    for (int k = 0; debut + k * pas <= fin + 1e-4f; ++k) p[n++] = debut + k * pas;
  };
  switch (type) {
    case 0:
      for (float v : {-100.f, -80.f, -60.f}) p[n++] = v;
      serie(-55, -25, 5);
      serie(-21, -6, 1);
      serie(-5.5f, -3, 0.5f);
      serie(-2.5f, 2.5f, 0.25f);
      serie(3, 5, 0.25f);
      p[n++] = 5.5f;
      p[n++] = 6;
      break;
    case 3:
    case 6:
      for (float v : {-100.f, -50.f, -45.f, -40.f, -30.f, -29.f}) p[n++] = v;
      serie(-28.5f, 0, 0.5f);
      p[n++] = 1;
      if (type == 6) {
        // Indices 0 to 59 hold the six listed points and the 54 from -28.5 to -2, so rewinding n
        // overwrites the rest and leaves 64.
        n = 60;  // up to -2 dB, then its own top
        for (float v : {-1.5f, -1.f, 0.f, 1.f}) p[n++] = v;
      }
      break;
    case 4:
      for (float v : {-100.f, -70.f, -50.f, -40.f, -30.f, -20.f, -15.f, -12.f, -9.f, -6.f, -3.f, 0.f, 3.f})
        p[n++] = v;
      break;
    case 5:
      for (float v : {-100.f, -50.f, -40.f, -30.f, -20.f, -15.f, -12.f, -9.f, -6.f, -3.f, 0.f, 3.f})
        p[n++] = v;
      break;
    default:
      break;
  }
  return n;
}

}  // namespace

int CVuMetreAiguille::NombrePoints(int type) {
  float p[70];
  if (type == 1) return 27;
  return PointsDB(type, p);
}

CVuMetreAiguille::CVuMetreAiguille(const CRect& rect, IControlListener* listener, int tag,
                                   CInterfaceEffetVst* ie, int nbImages, int type, CBitmap* fond,
                                   CBitmap* aiguille)
    : CControl(rect, listener, tag, fond),
      rectAffichage_(rect),
      interfaceEffet_(ie),
      bitmapFond_(fond),
      hauteurImage_(0),
      bitmapAiguille_(aiguille),
      nbImages_(nbImages > 0 ? nbImages : 1),
      typeEchelle_(type),
      nbPoints_(NombrePoints(type)),
      positionX_(static_cast<int>(rect.left)),
      positionY_(static_cast<int>(rect.top)) {
  if (aiguille) hauteurImage_ = static_cast<int>(aiguille->getHeight()) / nbImages_;
  // Sized for the larger of the two counts, so the tables have at least one entry even for type 2,
  // which has no points.
  size_t taille = static_cast<size_t>(nbImages_ > nbPoints_ ? nbImages_ : nbPoints_);
  tableDB_.assign(taille, 0.f);
  tableLineaire_.assign(taille, 0.f);
  if (type == 1) {
    // Points 20 to 26 all equal 10, so the intervals between them are empty: a level of 9.7 gives
    // point 19 and 10 jumps to 26.
    for (int i = 0; i < 27; ++i) tableDB_[i] = tableLineaire_[i] = i <= 20 ? 0.5f * i : 10.f;
  } else if (nbPoints_ > 0) {
    float points[70];
    PointsDB(type, points);
    for (int i = 0; i < nbPoints_; ++i) tableDB_[i] = points[i];
    for (int i = 0; i < nbPoints_; ++i)
      tableLineaire_[i] = static_cast<float>(std::pow(10.0, tableDB_[i] * 0.05f));
    if (type == 4 || type == 5) tableLineaire_[0] = 1e-5f;
  }
}

int CVuMetreAiguille::dansBande(int image) const {
  if (image < 0) return 0;
  return image > nbImages_ - 1 ? nbImages_ - 1 : image;
}

int CVuMetreAiguille::ouvert() const {
  const float* t = tableLineaire_.data();
  int n = nbPoints_;
  if (n <= 0) return 0;
  float l = niveau_;
  if (l > t[n - 1]) return dansBande(n - 1);
  // For type 5, a level of 0.6 lies between -6 dB (0.501, point 8) and -3 dB (0.708, point 9), so
  // point 8 is chosen.
  for (int k = 0; k <= n - 2; ++k)
    if (t[k] < l && l < t[k + 1]) return dansBande(k);
  return 0;
}

int CVuMetreAiguille::RechercheIntervalleDemiOuvert27(float) const {
  const float* t = tableLineaire_.data();
  int n = nbPoints_ > 0 ? nbPoints_ : 0;
  if (n == 0) return 0;
  float l = niveau_;
  if (l >= t[n - 1]) return dansBande(n - 1);
  for (int k = 0; k <= n - 2; ++k)
    if (t[k] <= l && l < t[k + 1]) return dansBande(k);
  return 0;
}

int CVuMetreAiguille::RechercheProportionnelle(float niveau) const {
  float f = niveau * nbImages_;
  if (!(f > 0.f)) return 0;  // also NaN
  // Tested before the cast, since converting a float too large for an int is undefined. With 64
  // frames, 0.5 gives 32 and 1.0 gives 63.
  if (f >= static_cast<float>(nbImages_)) return nbImages_ - 1;
  return static_cast<int>(f);
}

int CVuMetreAiguille::ImageCourante() const {
  switch (typeEchelle_) {
    case 0:
    case 3:
    case 4:
    case 5:
    case 6:
      return ouvert();
    case 1:
      return RechercheIntervalleDemiOuvert27(niveau_);
    case 2:
      return RechercheProportionnelle(niveau_);
    default:
      return 0;
  }
}

void CVuMetreAiguille::draw(CDrawContext* context) {
  if (bitmapFond_) bitmapFond_->draw(context, rectAffichage_);
  if (bitmapAiguille_)
    bitmapAiguille_->draw(context, rectAffichage_, CPoint(0, ImageCourante() * hauteurImage_));
  setDirty(false);
}

CMouseEventResult CVuMetreAiguille::onMouseDown(CPoint& where, const CButtonState& buttons) {
  return CControl::onMouseDown(where, buttons);
}

void CVuMetreAiguille::MiseAJourComposant(int, float valeur) {
  if (valeur == niveau_) return;
  niveau_ = valeur;
  invalid();
}

}  // namespace tolv
