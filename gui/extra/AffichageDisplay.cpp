/*
 * Turns arrays of spectrum amplitudes into curves drawn over frequency graduations, with an
 * optional text bubble on top. setNbrCourbe sizes the per-bin buffers and has calculeAxe place the
 * bins on the axis; setPointeurZone then copies in the values. On each draw, a curve's bins become
 * x and y positions in xBins_ and yBins_, which AfficheSpectreInterp spreads over colonne_,
 * smooths into lissee_ and paints. Those four buffers are shared, so one curve must be finished
 * before the next begins. Call setMarges before setNbrCourbe, because bin positions are computed
 * only when the bin count changes.
 */
#include "gui/extra/AffichageDisplay.h"

#include <cmath>
#include <cstdio>

#include "gui/extra/CouleursExtra.h"
#include "gui/toolkit/Bitmap.h"

namespace tolv {

using namespace ui;

// Each entry is about 1.778 times the one before, which is 10 to the power 5/20. The searches need
// ascending order, and PseudodB reads index 12 as the last entry.
const float CAffichageDisplay::sTablePseudodB1[13] = {0.001f,   0.0017783f, 0.003162f, 0.005623f, 0.01f,
                                                      0.01778f, 0.0316f,    0.05623f,  0.1f,      0.17783f,
                                                      0.31622f, 0.56234f,   1.f};
const float CAffichageDisplay::sTablePseudodB2[13] = {0.01f,    0.01778f, 0.0316f,  0.05623f, 0.1f,
                                                      0.17783f, 0.31622f, 0.56234f, 1.f,      1.7783f,
                                                      3.16227f, 5.6234f,  10.f};

namespace {
// In hertz. The length must match graduationsFixes_ and the loops that run to 5.
const float kFrequencesFixes[5] = {100.f, 500.f, 1000.f, 5000.f, 10000.f};
}  // namespace

CAffichageDisplay::CAffichageDisplay(const CRect& rect, IControlListener* listener, int tag,
                                     CInterfaceEffetVst* ie, CBitmap* fond, CBitmap* second,
                                     int facteurColonne, int modeLigne)
    : CControl(rect, listener, tag, fond),
      interfaceEffet_(ie),
      second_(second),
      colonnes_(facteurColonne > 0 ? facteurColonne : 1),
      modeLigne_(modeLigne) {
  // Without a background the size stays 0 by 0, the column buffers are empty and draw returns at
  // once.
  if (fond) {
    largeur_ = static_cast<int>(fond->getWidth());
    hauteur_ = static_cast<int>(fond->getHeight());
  }
  courbes_[1].couleur = CColor{76, 138, 166, 255};
  colonne_.assign(static_cast<size_t>(colonnes_) * largeur_, 0.f);
  lissee_.assign(colonne_.size(), 0.f);
  // The fixed graduations are drawn from the start: place them on the default range now.
  for (int i = 0; i < 5; ++i) graduationsFixes_[i] = static_cast<int>(position(kFrequencesFixes[i]));
  positionBande_ = static_cast<int>(position(frequenceBande_));
}

// Equal frequency ratios take equal widths. With a plot 600 pixels wide and the default 20 to
// 20000 Hz, a decade takes 200 pixels, so 200 Hz gives 200. The left margin is not included, and a
// frequency outside the range gives a result below 0 or beyond the plot.
float CAffichageDisplay::position(float f) const {
  double lmin = std::log10(fmin_), lmax = std::log10(fmax_);
  double dW = largeur_ - margeGauche_ - margeDroite_;
  return static_cast<float>(dW * (std::log10(f) - lmin) / (lmax - lmin));
}

void CAffichageDisplay::setMarges(int gauche, int droite, float fmin, float fmax) {
  margeGauche_ = gauche;
  margeDroite_ = droite;
  // Keeps both logarithms defined and their difference above zero, since position divides by it. A
  // refused range leaves the old one in force, though the margins have already changed.
  if (fmin > 0.f && fmax > fmin) {
    fmin_ = fmin;
    fmax_ = fmax;
  }
}

void CAffichageDisplay::calculeAxe(float fe) {
  double lmin = std::log10(fmin_), lmax = std::log10(fmax_);
  // Bin 0 is 0 Hz, which has no place on a logarithmic axis; -1 marks a bin that is not shown
  // there.
  if (n_ > 0) positionsBins_[0] = -1.f;
  for (int k = 1; k < n_; ++k) {
    // The n bins span 0 to half the sample rate: at 44100 Hz with 1024 bins, bin 1 is about 21.5
    // Hz.
    double f = k * static_cast<double>(fe) / (2.0 * n_);
    double l = f > 0 ? std::log10(f) : lmin - 1;
    positionsBins_[k] = l >= lmin && l <= lmax ? colonnes_ * position(static_cast<float>(f)) : -1.f;
  }
  for (int i = 0; i < 5; ++i) graduationsFixes_[i] = static_cast<int>(position(kFrequencesFixes[i]));
  positionBande_ = static_cast<int>(position(frequenceBande_));
}

void CAffichageDisplay::setNbrCourbe(int courbes, int n, float fe) {
  nbCourbes_ = courbes >= 7 ? 5 : (courbes < 0 ? 0 : courbes);
  if (n < 0) n = 0;
  // A new bin count makes the stored values meaningless, so every curve is emptied and stays
  // hidden until setPointeurZone supplies data again.
  if (n != n_) {
    n_ = n;
    positionsBins_.assign(n, -1.f);
    xBins_.assign(n, -1);
    yBins_.assign(n, 0.f);
    for (int c = 0; c < kCourbes; ++c) {
      courbes_[c].donnees.clear();
      courbes_[c].presente = false;
    }
    calculeAxe(fe);
  }
  // Every curve counted has its data table, also when the count grows alone.
  for (int c = 0; c < nbCourbes_; ++c)
    if (static_cast<int>(courbes_[c].donnees.size()) != n_) {
      courbes_[c].donnees.assign(n_, 0.f);
      courbes_[c].presente = false;
    }
}

void CAffichageDisplay::setPointeurZone(const float* donnees, int courbe) {
  if (courbe < 0 || courbe >= kCourbes || courbe >= nbCourbes_) return;
  Courbe& c = courbes_[courbe];
  // Null hides the curve but keeps its values and its other settings.
  if (!donnees) {
    c.presente = false;
    return;
  }
  c.presente = true;
  // The array must hold at least n_ floats. While remanence is on, the old values stay frozen so
  // that the same picture fades out.
  if (!c.remanence && static_cast<int>(c.donnees.size()) == n_)
    for (int k = 0; k < n_; ++k) c.donnees[k] = donnees[k];
  setDirty(true);
  invalid();
}

void CAffichageDisplay::setEchelLog(int log, int courbe) {
  if (courbe >= 0 && courbe < kCourbes) courbes_[courbe].log = log != 0;
}

void CAffichageDisplay::setImagePoint(CBitmap* image, int table, int courbe) {
  if (courbe < 0 || courbe >= kCourbes) return;
  courbes_[courbe].image = image;
  courbes_[courbe].table = table;
}

void CAffichageDisplay::StartRemanence(int marche, int courbe) {
  if (courbe < 0 || courbe >= kCourbes) return;
  courbes_[courbe].remanence = marche != 0;
  // Stopping restores full strength, so the next fade starts from 1.
  if (!marche) courbes_[courbe].niveau = 1.f;
}

void CAffichageDisplay::setNbrOtherGrad(int nombre) {
  if (nombre >= 0 && nombre <= kGraduations) nbGraduations_ = nombre;
}

void CAffichageDisplay::setOtherGrad(int i, float frequence) {
  // Written as a negated comparison so that NaN is refused along with zero and negative
  // frequencies, none of which position could place.
  if (i < 0 || i > nbGraduations_ || i >= kGraduations || !(frequence > 0.f)) return;
  graduations_[i] = static_cast<int>(position(frequence));
}

void CAffichageDisplay::setFrequenceBande(float frequence) {
  if (!(frequence > 0.f)) return;
  frequenceBande_ = frequence;
  positionBande_ = static_cast<int>(position(frequence));
}

void CAffichageDisplay::SetPopupPosition(int x, int y, int largeur, int hauteur) {
  // A negative x centres the bubble: 600 pixels wide with a bubble of 100 gives 250. A negative y
  // rests it on the bottom edge.
  if (x < 0) x = largeur_ / 2 - largeur / 2;
  if (y < 0) y = hauteur_ - hauteur;
  rectBulle_ = CRect(x, y, x + largeur, y + hauteur);
}

void CAffichageDisplay::SetIndexParametre(int index, int avecNom) {
  if (index == -1 || !interfaceEffet_) return;
  const char* valeur = interfaceEffet_->ParamToValue(index);
  // Copied before the next call, so the text does not depend on the returned pointer staying
  // valid.
  std::string v = valeur ? valeur : "";
  const char* unite = interfaceEffet_->ParamToUnit(index);
  std::string u = unite ? unite : "";
  if (avecNom) {
    const char* nom = interfaceEffet_->ParamName(index, 0);
    std::snprintf(texteBulle_, sizeof texteBulle_, "%s : %s %s", nom ? nom : "", v.c_str(), u.c_str());
  } else {
    std::snprintf(texteBulle_, sizeof texteBulle_, "%s %s", v.c_str(), u.c_str());
  }
}

void CAffichageDisplay::setZoom(float zoom, float position) {
  zoom_ = zoom < 1.f ? 1.f : zoom;
  // Position 0 holds the left edge and 1 the right edge. With width 600, zoom 2 and position 0.5
  // the offset is -300, so TraiteZoomInH maps 150 to 0 and 450 to 600, and TraiteZoomOutH does the
  // reverse.
  decalage_ = -(zoom_ * largeur_ - largeur_) * position;
  setDirty(true);
  invalid();
}

int CAffichageDisplay::TraiteZoomInH(double x) const {
  int v = static_cast<int>(static_cast<int>(x) * zoom_ + decalage_ + 0.5f);
  return v < 0 ? 0 : (v > largeur_ ? largeur_ : v);
}

int CAffichageDisplay::TraiteZoomOutH(double x) const {
  int v = static_cast<int>((static_cast<int>(x) - decalage_) / zoom_ + 0.5f);
  return v < 0 ? 0 : (v > largeur_ ? largeur_ : v);
}

// Finds the interval holding v and interpolates linearly inside it, each interval being worth
// 1/12. With the first table, 0.01 is entry 4 and gives 4/12; 0.75 lies between entries 11 and 12
// and gives about 0.952. NaN falls to 0 through the negated test.
float CAffichageDisplay::PseudodB(float v, const float* t) {
  if (v >= t[12]) return 1.f;
  if (!(v >= t[0])) return 0.f;
  int j = 0;
  while (j < 11 && v >= t[j + 1]) ++j;
  return (j + (v - t[j]) / (t[j + 1] - t[j])) / 12.f;
}

// The same interpolation for an ascending table of c entries. The search needs no bound because v
// is already known to be below the last entry.
float CAffichageDisplay::TableVersParam(float v, const float* t, int c) {
  if (c <= 1) return 0.f;
  if (v >= t[c - 1]) return 1.f;
  if (!(v >= t[0])) return 0.f;
  int i = 1;
  while (t[i] <= v) ++i;
  return ((i - 1) + (v - t[i - 1]) / (t[i] - t[i - 1])) / (c - 1);
}

float CAffichageDisplay::ParamVersTable(float p, const float* t, int c) {
  if (c <= 0) return 0.f;
  // At p = 1 the interpolation would read one entry past the end. Below that, 13 entries and p =
  // 0.5 give exactly entry 6.
  if (p >= 1.f) return t[c - 1];
  if (!(p > 0.f)) return t[0];
  float q = (c - 1) * p;
  int i = static_cast<int>(q);
  return t[i] + (t[i + 1] - t[i]) * (q - i);
}

// Three straight segments approximating ln(1 + 1000|v|), with the sign of v put back. They meet at
// 0.05 (about 3.932) and 0.25 (about 5.525), so a changed coefficient must keep the joins; 1 gives
// about 6.909.
float CAffichageDisplay::PseudoLog(float v) {
  float a = std::fabs(v), r;
  if (a < 0.05f)
    r = 78.63651f * a;
  else if (a < 0.25f)
    r = 7.968136f * a + 3.533419f;
  else
    r = 1.844402f * a + 5.064353f;
  return v < 0 ? -r : r;
}

void CAffichageDisplay::AffichePointAA(int x, float y, CDrawContext* context, float alpha, CBitmap* image) {
  // Both stamps take the curve's alpha: a weight taken from the fractional
  // height would hide every point that falls on a whole pixel.
  if (!image || alpha < 0.001f) return;
  // The stamp goes on the nearest row and the one above: a height of 10.6 paints from rows 11 and
  // 10.
  int r = static_cast<int>(y + 0.5f);
  CCoord w = image->getWidth(), h = image->getHeight();
  image->draw(context, CRect(x, r, x + w, r + h), CPoint(), alpha);
  image->draw(context, CRect(x, r - 1, x + w, r - 1 + h), CPoint(), alpha);
}

void CAffichageDisplay::AfficheSpectreInterp(int o, float alpha, CDrawContext* context, const Courbe& c) {
  int bw = colonnes_ * largeur_;
  if (bw <= 0 || n_ <= 0) return;
  float* col = colonne_.data();
  // Columns no bin reaches lie at the bottom, not at a previous curve's height.
  for (int i = 0; i < bw; ++i) col[i] = static_cast<float>(hauteur_);
  const int* x = xBins_.data();
  const float* y = yBins_.data();
  if (x[0] >= 0)
    for (int i = 0; i <= x[0] && i < bw; ++i) col[i] = y[0] + o;
  // True once a bin has written the current column through the short-step branch. The first such
  // bin replaces what is there; later ones must win a comparison.
  bool prise = false;
  for (int k = 1; k < n_; ++k) {
    if (x[k] < 0 || x[k] >= bw) continue;
    int d = x[k] - x[k - 1];
    if (x[k] > x[k - 1]) prise = false;
    if (d < 2) {
      float v = static_cast<float>(static_cast<int>(o + y[k]));
      if (!prise) {
        col[x[k]] = v;
        prise = true;
      } else if (y[k] < hauteur_ ? v <= col[x[k]] : v >= col[x[k]]) {
        col[x[k]] = v;
      }
    } else {
      // Bin 0 stands in for the missing earlier neighbour when k is 1.
      float y2 = k >= 2 ? y[k - 2] : y[0];
      for (int j = 1; j <= d; ++j) {
        int i = x[k - 1] + j;
        if (i < 0 || i >= bw) continue;
        float s = 1.f - static_cast<float>(j) / d;
        // The three weights add up to 1, and each piece runs from the midpoint of one pair of
        // heights to the midpoint of the next, so pieces join smoothly. Halfway (s = 0.5) they are
        // 0.125, 0.75 and 0.125.
        col[i] = 0.5f * s * s * y2 + (0.5f + s - s * s) * y[k - 1] + 0.5f * (1 - s) * (1 - s) * y[k] + o;
      }
    }
  }
  // Two-pole low-pass over the first half of the columns: unity gain, -3 dB at 0.0311 cycles per column.
  float* out = lissee_.data();
  int m = bw / 2;
  // The copy supplies the two starting values the recursion needs and leaves the upper half of the
  // columns unsmoothed.
  for (int i = 0; i < bw; ++i) out[i] = col[i];
  for (int i = 2; i < m; ++i) {
    float v = 0.0083921f * col[i] + 0.0167841f * col[i - 1] + 0.0083921f * col[i - 2] +
              1.7246188f * out[i - 1] - 0.758187f * out[i - 2];
    out[i] = v < 0.0001f ? 0.f : v;
  }
  float hauteurPlume = out[0];
  CBitmap* image = c.image;
  for (int px = 0; px < largeur_; ++px) {
    float v = out[colonnes_ * px];
    // Heights grow downwards, so the smallest value is the highest peak. With 2 sub-columns, pixel
    // 3 takes the smaller of columns 6 and 7.
    for (int s = 1; s < colonnes_; ++s) v = out[colonnes_ * px + s] < v ? out[colonnes_ * px + s] : v;
    if (modeLigne_) {
      CPoint cible(px, static_cast<int>(v));
      if (plume_.x >= 0) context->drawLine(plume_, cible);
      plume_ = cible;
    } else {
      float delta = v - hauteurPlume;
      if (std::fabs(delta) <= 1.f) {
        AffichePointAA(px, v, context, alpha, image);
      } else {
        // A steep step is filled with a vertical run of stamps to avoid holes: from 40 to 43.5
        // they go at 41, 42 and 43.
        int pas = static_cast<int>(std::fabs(delta));
        for (int j = 1; j <= pas; ++j)
          AffichePointAA(px, hauteurPlume + (delta > 0 ? j : -j), context, alpha, image);
      }
      hauteurPlume = v;
    }
  }
}

void CAffichageDisplay::draw(CDrawContext* context) {
  if (!getBackground()) return;
  // From here on coordinates are relative to the view's corner; the matching popOffset must be
  // reached on every path.
  context->pushOffset(getViewSize().getTopLeft());
  context->setFrameColor(couleurs_extra::kFrequence);
  for (int g : graduationsFixes_) {
    double x = margeGauche_ + g;
    context->drawLine(CPoint(x, 0), CPoint(x, hauteur_));
  }
  context->setFrameColor(couleurs_extra::kGraduation);
  for (int i = 0; i < nbGraduations_; ++i) {
    double x = margeGauche_ + graduations_[i];
    context->drawLine(CPoint(x, 0), CPoint(x, hauteur_));
  }
  int dW = largeur_ - margeGauche_ - margeDroite_;
  for (int ci = 0; n_ > 0 && ci < nbCourbes_; ++ci) {
    Courbe& c = courbes_[ci];
    if (!c.presente || static_cast<int>(c.donnees.size()) != n_) continue;
    // A negative x means no previous point, which stops a polyline from being joined to the end of
    // the preceding curve.
    plume_ = CPoint(-1, 0);
    float alpha = 1.f;
    if (c.remanence) {
      alpha = c.niveau;
      // The fade advances per draw, not by time: 1, 0.9, 0.81 and so on. After 66 draws the level
      // drops under 0.001 and becomes 0, which AffichePointAA skips.
      c.niveau *= 0.9f;
      if (c.niveau < 0.001f) c.niveau = 0.f;
    }
    const float* table = c.table == 1 ? sTablePseudodB1 : sTablePseudodB2;
    auto hauteurDe = [&](float v) { return (1.f - PseudodB(v, table)) * hauteur_; };
    yBins_[0] = hauteurDe(c.donnees[0]);
    xBins_[0] = c.log ? (positionsBins_[0] < 0 ? -1 : static_cast<int>(margeGauche_ + positionsBins_[0]))
                      : margeGauche_;
    float somme = 0.f;
    int nombre = 0;
    for (int k = 1; k < n_; ++k) {
      int x;
      if (c.log)
        x = positionsBins_[k] < 0 ? -1 : static_cast<int>(margeGauche_ + positionsBins_[k]);
      else
        x = static_cast<int>(static_cast<double>(k) * colonnes_ * dW / n_ + margeGauche_);
      xBins_[k] = x;
      if (x == xBins_[k - 1]) {
        somme += c.donnees[k];
        ++nombre;
        // The mean is taken on amplitudes, before the conversion to the pseudo-dB scale.
        yBins_[k] = hauteurDe(somme / nombre);
      } else {
        somme = 0.f;
        nombre = 0;
        yBins_[k] = hauteurDe(c.donnees[k]);
      }
    }
    CColor couleur = c.couleur;
    couleur.alpha = 255;
    context->setFrameColor(couleur);
    AfficheSpectreInterp(0, alpha, context, c);
  }
  if (bulle_) {
    context->setFont(kNormalFontSmall);
    context->setFontColor(couleurs_extra::kBlanc);
    context->drawString(texteBulle_, rectBulle_, kCenterText, true);
  }
  context->popOffset();
  setDirty(false);
}

// Both arguments are ignored: any notification just asks for a redraw.
void CAffichageDisplay::MiseAJourComposant(int, float) {
  setDirty(true);
  invalid();
}

int CAffichageDisplay::GetIndexVST(int x, int y) {
  const CRect& r = getViewSize();
  // The right and bottom edges are excluded, so a point on the border between two adjoining views
  // belongs to only one of them.
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom ? getTag() : -1;
}

}  // namespace tolv
