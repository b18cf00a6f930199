// The timeline's model, refresh, drawing and playback (its mouse editing is
// in AffichageGridSouris.cpp).

#include "gui/extra/AffichageGrid.h"

#include <cmath>

#include "gui/extra/CouleursExtra.h"
#include "gui/toolkit/Bitmap.h"

namespace tolv {

using namespace ui;

namespace {
using C = CColor;
// Palette columns: switch 0, switch non-zero, masks 0 to 3 (a role a mask does not set keeps its colour).
const C kPalette[CAffichageGrid::kRoles][6] = {
    {{255, 255, 255, 255},
     {139, 0, 0, 255},
     {255, 255, 255, 255},
     {139, 0, 0, 255},
     {255, 0, 0, 255},
     {242, 124, 124, 255}},
    {{255, 255, 255, 255},
     {178, 34, 34, 255},
     {255, 255, 255, 255},
     {178, 34, 34, 255},
     {220, 20, 60, 255},
     {242, 124, 124, 255}},
    {{0, 132, 35, 255},
     {220, 20, 60, 255},
     {0, 132, 35, 255},
     {220, 20, 60, 255},
     {255, 99, 71, 255},
     {255, 99, 71, 255}},
    {{219, 88, 157, 255},
     {233, 150, 122, 255},
     {219, 88, 157, 255},
     {233, 150, 122, 255},
     {255, 20, 60, 255},
     {255, 20, 60, 255}},
    {{204, 0, 0, 255},
     {204, 0, 0, 255},
     {204, 0, 0, 255},
     {204, 0, 0, 255},
     {204, 0, 0, 255},
     {244, 123, 122, 255}},
    {{204, 125, 0, 255},
     {204, 125, 0, 255},
     {204, 125, 0, 255},
     {204, 125, 0, 255},
     {204, 125, 0, 255},
     {232, 77, 76, 255}},
    {{255, 255, 255, 255},
     {255, 255, 255, 255},
     {204, 0, 0, 255},
     {255, 255, 255, 255},
     {255, 255, 255, 255},
     {255, 255, 255, 255}},
    {{15, 69, 145, 255},
     {255, 125, 255, 255},
     {204, 125, 0, 255},
     {255, 125, 255, 255},
     {255, 125, 255, 255},
     {255, 125, 255, 255}},
    {{215, 39, 67, 255},
     {215, 39, 67, 255},
     {215, 39, 67, 255},
     {215, 39, 67, 255},
     {229, 169, 127, 255},
     {0, 0, 0, 255}},
    {{255, 255, 255, 125},
     {125, 125, 125, 125},
     {255, 255, 255, 125},
     {125, 125, 125, 125},
     {125, 125, 125, 125},
     {128, 128, 128, 255}},
    {{0, 132, 52, 255},
     {150, 8, 9, 255},
     {0, 132, 52, 255},
     {150, 8, 9, 255},
     {150, 8, 9, 255},
     {150, 8, 9, 255}},
    {{167, 241, 255, 150},
     {105, 105, 105, 150},
     {167, 241, 255, 150},
     {105, 105, 105, 150},
     {254, 181, 127, 75},
     {141, 175, 194, 255}},
    {{167, 241, 255, 200},
     {200, 200, 200, 150},
     {167, 241, 255, 200},
     {200, 200, 200, 150},
     {255, 225, 191, 150},
     {187, 232, 255, 255}},
    {{167, 211, 255, 150},
     {180, 180, 180, 150},
     {167, 211, 255, 150},
     {180, 180, 180, 150},
     {255, 225, 191, 90},
     {255, 225, 191, 90}},
    {{167, 211, 255, 200},
     {240, 240, 240, 150},
     {167, 211, 255, 200},
     {240, 240, 240, 150},
     {255, 255, 191, 150},
     {255, 255, 191, 150}},
    {{255, 255, 255, 125}, {125, 125, 125, 125}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 255}},
};
}  // namespace

// A null background leaves the size at 0, and draw() then does nothing. A negative capacity
// becomes 0, so AddElement refuses everything.
CAffichageGrid::CAffichageGrid(const CRect& rect, IControlListener* listener, int tag, CInterfaceEffetVst* ie,
                               CBitmap* fond, int capacite, int palette)
    : CControl(rect, listener, tag, fond),
      interfaceEffet_(ie),
      fond_(fond),
      capacite_(capacite > 0 ? capacite : 0) {
  if (fond) {
    largeur_ = static_cast<int>(fond->getWidth());
    hauteur_ = static_cast<int>(fond->getHeight());
  }
  // A level bar reaches kLH (2) pixels above and below its centre, so centres run from 2 to H - 2.
  // With H = 100 the range is 96: level 1 puts the centre at 2, level 0 at 98.
  plageNiveau_ = hauteur_ - 4;
  elements_.reserve(capacite_);
  for (int r = 0; r < kRoles; ++r) palette_[r] = kPalette[r][palette ? 1 : 0];
  // The 32 matches the default grid of 4 bars x 4 beats x 2 subdivisions, until SetMesure computes
  // the step again.
  pasSnap_ = largeur_ / 32.f;
  // One entry per pixel, and never fewer than the trace reads.
  size_t n = static_cast<size_t>(largeur_ > kTrace ? largeur_ : kTrace);
  historique_.assign(n, 0.f);
  fondu_.assign(n, 0.f);
  remplitFondu(0.95f);
}

// Entry k holds f to the power k: 0.95 gives 1, 0.95, 0.9025 and so on, and f = 1 gives a trace
// without fade. AfficheScope uses entry k as the opacity of the point k pixels behind the cursor.
void CAffichageGrid::remplitFondu(float f) {
  float a = 1.f;
  for (int k = 0; k < kTrace; ++k, a *= f) fondu_[k] = a;
}

bool CAffichageGrid::AddElement(int tagIn, int tagOut, int tagActif, int tagSelection, int tagNiveau,
                                int tagNiveau2) {
  if (static_cast<int>(elements_.size()) >= capacite_) return false;
  Element e;
  e.tagIn = tagIn;
  e.tagOut = tagOut;
  e.tagActif = tagActif;
  e.tagSelection = tagSelection;
  e.tagNiveau = tagNiveau;
  e.tagNiveau2 = tagNiveau2;
  elements_.push_back(e);
  // The flag is shared by the whole widget, so an element added earlier may still have -1 as its
  // second tag. MiseAJourComposant therefore tests both the flag and the element's own tag.
  deuxNiveaux_ = tagNiveau2 != -1;
  return true;
}

// Changes the local flag of every element carrying this tag without writing to the plug-in. The
// next MiseAJourComposant replaces it with the parameter's value, unless a creation is holding
// refreshes back.
void CAffichageGrid::ActifElement(int tagActif, int valeur) {
  for (Element& e : elements_)
    if (e.tagActif == tagActif) e.actif = valeur != 0;
  setDirty(true);
  invalid();
}

void CAffichageGrid::ReDrawAll() {
  // Forgetting the hovered element removes its highlight; a selected one stays marked through
  // marque().
  survole_ = -1;
  setDirty(true);
  invalid();
}

void CAffichageGrid::SetMesure(int mesures, int subdivisions, int temps, int snap) {
  mesures_ = mesures > 0 ? mesures : 1;
  subdivisions_ = subdivisions > 0 ? subdivisions : 1;
  temps_ = temps > 0 ? temps : 1;
  snap_ = snap != 0;
  // Step in unzoomed pixels: W = 640 with 4 bars, 4 beats and 2 subdivisions gives 640 / 32 = 20.
  // The three counts were raised to at least 1 above, which keeps the divisor from being 0.
  pasSnap_ = static_cast<float>(largeur_) / (mesures_ * temps_ * subdivisions_);
  const float f[4] = {0.994f, 0.991f, 0.99f, 0.97f};
  // The fewer the bars, the longer the trace stays visible: after 299 points 0.994 leaves about
  // 0.17 of the opacity, 0.97 almost nothing. Above 4 bars the factor is 1 and the trace does not
  // fade.
  remplitFondu(mesures_ >= 1 && mesures_ <= 4 ? f[mesures_ - 1] : 1.f);
  setDirty(true);
  invalid();
}

void CAffichageGrid::setOnlyRefresh(int modeNiveau, int scope) {
  modeNiveau_ = modeNiveau;
  scope_ = scope;
}

void CAffichageGrid::setZoom(float zoom, float position) {
  zoom_ = zoom < 1.f ? 1.f : zoom;
  // Position 0 shows the left end and 1 the right end. With W = 640, zoom 2 and position 0.5 the
  // offset is -320, so unzoomed pixels 160 to 480 fill the widget. At zoom 1 the offset is 0
  // whatever the position.
  decalage_ = -(zoom_ * largeur_ - largeur_) * position;
  setDirty(true);
  invalid();
}

// Uses columns 2 to 5 of kPalette and ignores a mask out of range. No redraw is requested here, so
// the new colours show at the next draw.
void CAffichageGrid::setColorMasque(int masque) {
  if (masque < 0 || masque > 3) return;
  for (int r = 0; r < kRoles; ++r) {
    // Only mask 3 has a colour for the level lines. The other masks hold a fully transparent entry
    // there, which must not replace the current colour.
    if (r == kLignesNiveau && masque != 3) continue;
    palette_[r] = kPalette[r][2 + masque];
  }
  // The count stays at 8 when another mask is chosen afterwards.
  if (masque == 3) lignesNiveau_ = 8;
}

void CAffichageGrid::setImagePoint(CBitmap* image, int emplacement) {
  if (emplacement < 0 || emplacement > 7) return;
  images_[emplacement] = image;
  // The latest call decides which image DrawLineTo stamps, whatever its slot. A null image sets
  // the size to 0 and tamponne() then draws nothing.
  imagePoint_ = image;
  largeurPoint_ = image ? static_cast<int>(image->getWidth()) : 0;
  hauteurPoint_ = image ? static_cast<int>(image->getHeight()) : 0;
}

// Drops the fraction of p, applies zoom and offset, rounds, then clamps to 0..W. A position
// outside the visible part lands on the nearest edge, so callers cannot tell it from one really on
// that edge.
int CAffichageGrid::ecran(double p) const {
  int x = static_cast<int>(static_cast<int>(p) * zoom_ + decalage_ + 0.5f);
  return x < 0 ? 0 : (x > largeur_ ? largeur_ : x);
}

int CAffichageGrid::TraiteZoomInH(double x) const { return ecran(x); }

// Inverse of ecran(), up to rounding and clamping: with zoom 2 and offset -320, screen pixel 100
// gives (100 + 320) / 2 = 210.
int CAffichageGrid::TraiteZoomOutH(double x) const {
  int p = static_cast<int>((static_cast<int>(x) - decalage_) / zoom_ + 0.5f);
  return p < 0 ? 0 : (p > largeur_ ? largeur_ : p);
}

void CAffichageGrid::MiseAJourComposant(int, float) {
  // Set before the early return, so that draw() does not ask for a first refresh again.
  premiere_ = true;
  // gel_ is raised while creeElement writes its parameters one by one. Reading them back half
  // written would overwrite the rectangles it has just set.
  if (gel_ || !interfaceEffet_) return;
  double W = largeur_, H = hauteur_;
  // Values from the plug-in are checked here: finite and within 0..1.
  auto lit = [this](int tag) { return borne01(interfaceEffet_->getParameter(tag)); };
  for (Element& e : elements_) {
    e.actif = interfaceEffet_->getParameter(e.tagActif) > 0.5f;
    // An inactive element keeps its old rectangles and selection, so code using them has to test
    // actif first.
    if (!e.actif) continue;
    e.selectionne = interfaceEffet_->getParameter(e.tagSelection) > 0.5f;
    int xIn = static_cast<int>(W * lit(e.tagIn) + 0.5);
    // The OUT parameter stands for the right edge of its locator, while IN stands for the left
    // edge. Dragging and creation follow the same convention.
    int xOut = static_cast<int>(W * lit(e.tagOut) + 0.5);
    // Centre of the bar, with level 1 at the top. For H = 100 a level of 0.5 gives 48 + 2 = 50;
    // traiteMouse applies the inverse.
    int y = static_cast<int>(plageNiveau_ * (1.0 - lit(e.tagNiveau)) + 0.5) + kLH;
    int y2 = 0;
    e.chevauchement = false;
    if (deuxNiveaux_ && e.tagNiveau2 != -1) {
      y2 = static_cast<int>(plageNiveau_ * (1.0 - lit(e.tagNiveau2)) + 0.5) + kLH;
      // True when the two centres are at most one pixel apart. The bars then share the width, the
      // first on the left half and the second on the right, so that both can still be seen and
      // grabbed.
      e.chevauchement = std::abs(y2 - y) < kLH;
    }
    e.in = CRect(xIn, 0, xIn + kLW, H);
    e.out = CRect(xOut - kLW, 0, xOut, H);
    e.span = CRect(e.in.right, 0, e.out.left, H);
    double milieu = (e.in.right + e.out.left) / 2;
    e.niveau = CRect(e.in.right, y - kLH, e.chevauchement ? milieu : e.out.left, y + kLH);
    if (deuxNiveaux_)
      e.niveau2 = CRect(e.chevauchement ? milieu : e.in.right, y2 - kLH, e.out.left, y2 + kLH);
  }
  setDirty(true);
  invalid();
}

void CAffichageGrid::draw(CDrawContext* context) {
  if (!fond_) return;
  // From here on coordinates are the widget's own. The offset must be popped before leaving, or
  // later drawing in this context would be shifted.
  context->pushOffset(getViewSize().getTopLeft());
  int W = largeur_, H = hauteur_;
  fond_->draw(context, CRect(0, 0, W, H));
  // Loads the elements when no refresh came before the first draw.
  if (!premiere_) MiseAJourComposant(getTag(), 0.f);
  auto verticale = [&](int x) { context->drawLine(CPoint(x, 0), CPoint(x, H)); };
  // Bars, five pixels wide.
  context->setFrameColor(palette_[kLignesMesure]);
  float pas = static_cast<float>(W) / mesures_;
  for (float p = 0; p < W; p += pas) {
    int x = ecran(static_cast<int>(p + 0.5f));
    verticale(x);
    // The neighbouring columns are skipped close to the edges, where they would fall outside the
    // widget.
    if (x < W - 1) {
      verticale(x + 2);
      verticale(x + 1);
    }
    if (x >= 3) {
      verticale(x - 1);
      verticale(x - 2);
    }
  }
  context->setFrameColor(palette_[kLignesTemps]);
  pas = static_cast<float>(W) / (mesures_ * temps_);
  int k = 0;
  for (float p = 0; p < W; p += pas, ++k) {
    // Every temps_-th beat starts a bar, and its line is already drawn in the bar colour. The
    // subdivision loop skips beats in the same way.
    if (k % temps_ == 0) continue;
    int x = ecran(static_cast<int>(p + 0.5f));
    verticale(x);
    if (x > 1) verticale(x - 1);
    if (x < W) verticale(x + 1);
  }
  if (subdivisions_ > 1) {
    context->setFrameColor(palette_[kLignesSubdivision]);
    pas = static_cast<float>(W) / (mesures_ * temps_ * subdivisions_);
    k = 0;
    for (float p = 0; p < W; p += pas, ++k) {
      if (k % subdivisions_ == 0) continue;
      int x = ecran(static_cast<int>(p + 0.5f));
      verticale(x);
      if (x < W) verticale(x + 1);
      if (x > 1) verticale(x - 1);
    }
  }
  for (int i = 0; i < getNbElements(); ++i) {
    const Element& e = elements_[i];
    if (!e.actif) continue;
    // Leaves 2 pixels free on each side of the span. A narrower span crosses its edges, 10..12
    // giving 12 and 10, and normalize() puts them back in order.
    int gauche = ecran(e.span.left) + 2, droite = ecran(e.span.right) - 2;
    if (gauche == droite) continue;
    int role = marque(i) ? (courant_ == i ? kSpanMarqueCourant : kSpanMarque)
                         : (courant_ == i ? kSpanCourant : kSpan);
    context->setFillColor(palette_[role]);
    context->setFrameColor(palette_[role]);
    context->drawRect(CRect(gauche, e.span.top, droite, e.span.bottom).normalize(), kDrawFilledAndStroked);
  }
  context->setFrameColor(palette_[kLignesNiveau]);
  // Distance between level lines, which are drawn in pairs around the centre. H = 101 and 12 lines
  // give 96 / 24 = 4, so they lie at 55, 59 ... 99 below and 46, 42 ... 2 above. The test avoids a
  // division by 0.
  int s = lignesNiveau_ > 0 ? (H - 5) / (2 * lignesNiveau_) : 0;
  for (int i = 1; i <= lignesNiveau_; ++i) {
    int y1 = static_cast<int>(i * s + H / 2 + 1 + 0.5), y2 = static_cast<int>(H / 2 - i * s + 0.5);
    context->drawLine(CPoint(0, y1), CPoint(W, y1));
    context->drawLine(CPoint(0, y2), CPoint(W, y2));
  }
  context->setFrameColor(couleurs_extra::kBlanc);
  context->drawLine(CPoint(0, H / 2 + 1), CPoint(W, H / 2 + 1));
  // Second pass over the elements, so that locators and level bars lie above all the spans and the
  // level lines.
  for (int i = 0; i < getNbElements(); ++i) {
    const Element& e = elements_[i];
    if (!e.actif) continue;
    int xI = ecran(e.in.right), xO = ecran(e.out.left);
    // The loop below moves xI and xO outwards; these copies keep the inner edges for the selection
    // frame.
    int xI0 = xI, xO0 = xO;
    CColor cIn = palette_[kIn], cOut = palette_[kOut];
    if (marque(i) && partie_ == 1) cIn = palette_[kInEclaire];
    if (marque(i) && partie_ == 2) cOut = palette_[kOutEclaire];
    // Locators widen with the zoom, 4 lines at zoom 1 and 8 at zoom 2. They grow away from the
    // span, IN to the left and OUT to the right.
    for (int n = static_cast<int>(zoom_ * kLW); n > 0; --n) {
      context->setFrameColor(cIn);
      verticale(xI--);
      context->setFrameColor(cOut);
      verticale(xO++);
    }
    if (e.selectionne) {
      // Dashed black frame, three pixels wide.
      context->setFrameColor(couleurs_extra::kNoir);
      context->setLineWidth(3);
      auto tirets = [&](CPoint a, CPoint b) {
        double longueur = std::hypot(b.x - a.x, b.y - a.y);
        // Dashes of 4 pixels with gaps of 4, the last one cut at the end of the side. A side of
        // length 0 skips the loop, so nothing is divided by 0.
        for (double t = 0; t < longueur; t += 8) {
          double t2 = std::fmin(t + 4, longueur);
          context->drawLine(CPoint(a.x + (b.x - a.x) * t / longueur, a.y + (b.y - a.y) * t / longueur),
                            CPoint(a.x + (b.x - a.x) * t2 / longueur, a.y + (b.y - a.y) * t2 / longueur));
        }
      };
      tirets(CPoint(xI0, H - 1), CPoint(xI0, 1));
      tirets(CPoint(xO0, 1), CPoint(xI0, 1));
      tirets(CPoint(xO0, 1), CPoint(xO0, H - 1));
      tirets(CPoint(xI0, H - 1), CPoint(xO0, H - 1));
      context->setLineWidth(1);
    }
    if (modeNiveau_ == 0 || modeNiveau_ == 2) {
      auto barre = [&](const CRect& r, const CColor& c) {
        context->setFrameColor(c);
        // Gives back the centre row, since the rectangle starts kLH above it. The loop then covers
        // three rows: the centre, one above and one below.
        int centre = static_cast<int>(r.top + kLH);
        for (int j = 0; j < kLH; ++j) {
          context->drawLine(CPoint(ecran(r.left), centre + j), CPoint(ecran(r.right), centre + j));
          context->drawLine(CPoint(ecran(r.left), centre - j), CPoint(ecran(r.right), centre - j));
        }
      };
      barre(e.niveau, palette_[marque(i) && partie_ == 3 ? kNiveauEclaire : kNiveau]);
      if (deuxNiveaux_) barre(e.niveau2, palette_[marque(i) && partie_ == 4 ? kNiveau2Eclaire : kNiveau2]);
    }
    context->setFrameColor(couleurs_extra::kBlanc);
  }
  if (scope_) AfficheScope(context);
  context->popOffset();
  // Has to come last, because the refresh made by the first draw marks the view dirty again.
  setDirty(false);
}

// The pen keeps the top of the stamp, half an image above the point, so that the trace is centred
// vertically on its values.
void CAffichageGrid::DrawMoveTo(int x, int y) { plume_ = CPoint(x, y - hauteurPoint_ / 2); }

void CAffichageGrid::tamponne(int x, int y, float alpha, CDrawContext* context) {
  if (imagePoint_ && alpha > 0.f)
    imagePoint_->draw(context, CRect(x, y, x + largeurPoint_, y + hauteurPoint_), CPoint(), alpha);
}

// Stamps the image from the pen to the point, leaving out the start, which the previous segment
// has already stamped. A slanted segment gets one stamp per column: from (10, 20) to (14, 28) they
// fall at (11, 22), (12, 24), (13, 26) and (14, 28).
void CAffichageGrid::DrawLineTo(int x, int y, float alpha, CDrawContext* context) {
  if (x < 0) return;
  int cy = y - hauteurPoint_ / 2;
  int px = static_cast<int>(plume_.x), py = static_cast<int>(plume_.y);
  int dx = x - px, dy = cy - py;
  if (std::abs(dx) < 2 && std::abs(dy) < 2) {
    tamponne(x, cy, alpha, context);
  } else if (std::abs(dy) < 2) {
    int sens = dx > 0 ? 1 : -1;
    for (int xi = px + sens; xi != x + sens; xi += sens) tamponne(xi, cy, alpha, context);
  } else if (std::abs(dx) < 2) {
    int sens = dy > 0 ? 1 : -1;
    for (int yi = py + sens; yi != cy + sens; yi += sens) tamponne(x, yi, alpha, context);
  } else {
    int sens = dx > 0 ? 1 : -1;
    for (int xi = px + sens; xi != x + sens; xi += sens)
      tamponne(xi, static_cast<int>(py + static_cast<double>(dy) * (xi - px) / dx), alpha, context);
  }
  plume_ = CPoint(x, cy);
}

void CAffichageGrid::AfficheScope(CDrawContext* context) {
  context->setFrameColor(couleurs_extra::kBlanc);
  int W = largeur_, H = hauteur_;
  // Position 1 puts the cursor at W, one past the last column; the trace is then drawn from 0.
  if (curseurScope_ < 0 || curseurScope_ > W - 1) curseurScope_ = 0;
  // ecran() clamps, so a trace wholly to the right gives W at its oldest point and one wholly to
  // the left gives 0 at its newest. Neither needs drawing.
  if (!(ecran(curseurScope_ - (kTrace - 1)) < W && ecran(curseurScope_) > 0)) return;
  // A value of 1 rises by 0.33 H above the middle: for H = 100, from y = 50 to y = 17.
  int yc = static_cast<int>(0.5 * H), a = static_cast<int>(0.33 * H);
  auto hauteur = [&](int k) { return static_cast<int>(yc - historique_[k] * a + 0.5f); };
  int x0 = ecran(curseurScope_);
  DrawMoveTo(x0 < W ? x0 : W, hauteur(0));
  for (int k = 0; k < kTrace; ++k) {
    int x = ecran(curseurScope_ - k);
    if (x < W) DrawLineTo(x, hauteur(k), fondu_[k], context);
  }
}

// The cursor must be strictly between the outer edges of the two locators. Where elements overlap
// the last one in the table wins, and -1 means none.
void CAffichageGrid::elementCourant() {
  courant_ = -1;
  for (int i = 0; i < getNbElements(); ++i) {
    const Element& e = elements_[i];
    if (e.actif && e.in.left < curseurScope_ && curseurScope_ < e.out.right) courant_ = i;
  }
}

void CAffichageGrid::MajPositionCourante(float position, float valeur) {
  int W = largeur_;
  // Written as a negation so that NaN takes this branch too. The flag keeps repeated calls from
  // asking for a redraw each time.
  if (!(position >= 0.f)) {
    if (!scopeEfface_) {
      for (float& h : historique_) h = 0.f;
      curseurScope_ = 0;
      scopeEfface_ = true;
      setDirty(true);
      invalid();
    }
    return;
  }
  scopeEfface_ = false;
  int c = static_cast<int>(W * (position < 1.f ? position : 1.f) + 0.5f);
  if (c == curseurScope_) return;
  int d = std::abs(c - curseurScope_);
  // Older values move back by the distance travelled, and only if the last of them still fits.
  // Going from high to low index avoids overwriting a value before it is copied. From column 100
  // to 103, entries 1..300 go to 4..303 and 0..3 take the new value.
  if (kTrace + d < W)
    for (int k = kTrace; k >= 1; --k) historique_[k + d] = historique_[k];
  historique_[0] = valeur;
  for (int k = 1; k <= d && k <= W - 1; ++k) historique_[k] = valeur;
  curseurScope_ = c;
  elementCourant();
  setDirty(true);
  invalid();
}

void CAffichageGrid::MajPositionCouranteWithPtr(float position, const float* valeurs, int nombre, float ts,
                                                float tw) {
  int W = largeur_;
  if (!(position >= 0.f)) {
    MajPositionCourante(position, 0.f);
    return;
  }
  scopeEfface_ = false;
  int c = static_cast<int>(W * (position < 1.f ? position : 1.f) + 0.5f);
  if (c == curseurScope_) return;
  int d = c - curseurScope_;
  // A move backwards is taken as a return to the start, so only the columns since 0 are new: from
  // 620 to 5, d is 5.
  if (d < 0) d = c;
  if (kTrace + d < W)
    for (int k = kTrace - 1; k >= 0; --k) historique_[k + d] = historique_[k];
  // Time covered by one pixel: tw is the duration of the whole width and ts that of one sample.
  float tp = W > 0 ? tw / W : 0.f;
  if (!valeurs || nombre <= 0 || !(ts > 0.f) || !(tp > 0.f)) return;
  double pixels = nombre / (static_cast<double>(tp) / ts);
  // The block must cover the whole move. At 100 samples per pixel, 512 samples cover 5.12 pixels:
  // a move of 5 goes on, a move of 6 stops here.
  if (!(pixels >= d)) return;
  int index = nombre - 1;
  double temps = 0;
  // Walks back from the newest sample and keeps the peak of each pixel. The elapsed time runs on
  // from one pixel to the next, so fractions of a sample do not add up. After the first pixel the
  // peak starts at 0, so negative samples count as 0.
  for (int j = 0; j < d && j < static_cast<int>(historique_.size()); ++j) {
    float pic = j == 0 ? valeurs[index] : 0.f;
    while (temps < (j + 1) * static_cast<double>(tp) && index >= 0) {
      temps += ts;
      if (valeurs[index] > pic) pic = valeurs[index];
      --index;
    }
    historique_[j] = pic;
  }
  curseurScope_ = c;
  elementCourant();
  setDirty(true);
  invalid();
}

}  // namespace tolv
