#pragma once
// The spectrum display: up to six frequency-domain curves of n bins each over
// a logarithmic or linear frequency axis, with fixed and further frequency
// graduations, a pseudo-dB scale per curve, smoothing, stamped or polyline
// drawing, a fading "remanence" mode per curve, and a text bubble with a
// parameter's name, value and unit. The owner hands the curves in as float
// arrays (copied); the display takes no mouse input and draws over whatever
// lies behind it (its background only gives its size).
//
// A bin's height is 1 - PseudodB(value) of the display's height, PseudodB
// reading the value on a table of 13 amplitudes 5 dB apart. Bins that fall in
// one pixel column are averaged; gaps of two columns or more are bridged by a
// quadratic spline; the lower half of the columns is then smoothed by a
// two-pole low-pass, and each pixel shows the highest of its sub-columns.

#include <string>
#include <vector>

#include "gui/InterfaceEffetVst.h"
#include "gui/MiseAJourComposant.h"
#include "gui/toolkit/Control.h"

namespace tolv {

class CAffichageDisplay : public ui::CControl, public CReceptionMiseAJourComposant {
 public:
  static constexpr int kCourbes = 6, kGraduations = 16;
  static const float sTablePseudodB1[13];  // -60..0 dB
  static const float sTablePseudodB2[13];  // -40..+20 dB

  // `facteurColonne` sub-columns per pixel (below 1 counts as 1); non-zero
  // `modeLigne` draws polylines, zero stamps point images.
  CAffichageDisplay(const ui::CRect& rect, ui::IControlListener* listener, int tag,
                    CInterfaceEffetVst* interfaceEffet, ui::CBitmap* fond, ui::CBitmap* second,
                    int facteurColonne, int modeLigne);

  // Margins in pixels and the frequency range (a range that is not 0 < fmin < fmax is refused).
  void setMarges(int gauche, int droite, float fmin, float fmax);
  // Curve count (7 or more gives 5), bins per curve and sample rate.
  void setNbrCourbe(int courbes, int n, float frequenceEchantillonnage);
  void setPointeurZone(const float* donnees, int courbe);
  void setEchelLog(int log, int courbe);
  void setImagePoint(ui::CBitmap* image, int table, int courbe);
  void StartRemanence(int marche, int courbe);
  void setNbrOtherGrad(int nombre);
  void setOtherGrad(int i, float frequence);
  void setFrequenceBande(float frequence);
  void AddPopup() { bulle_ = 1; }
  void RemovePopup() { bulle_ = 0; }
  void SetPopupPosition(int x, int y, int largeur, int hauteur);
  // The bubble's text: "name : value unit", or "value unit" without the name.
  void SetIndexParametre(int index, int avecNom);
  void setZoom(float zoom, float position);
  int TraiteZoomInH(double x) const;
  int TraiteZoomOutH(double x) const;
  void setSpectreFFT(int s) { spectreFFT_ = s; }
  void setColor(int) {}

  static float PseudodB(float v, const float* table);
  static float PseudoLog(float v);
  static float ParamVersTable(float p, const float* table, int n);
  static float TableVersParam(float v, const float* table, int n);

  int getNbrCourbes() const { return nbCourbes_; }
  int getNbrBins() const { return n_; }
  float getPositionBin(int k) const { return positionsBins_[k]; }
  int getGraduationFixe(int i) const { return graduationsFixes_[i]; }
  int getGraduation(int i) const { return graduations_[i]; }
  int getNbrOtherGrad() const { return nbGraduations_; }
  float getNiveauRemanence(int courbe) const { return courbes_[courbe].niveau; }
  const char* getTexteBulle() const { return texteBulle_; }
  const ui::CRect& getRectBulle() const { return rectBulle_; }

  void draw(ui::CDrawContext* context) override;
  ui::CMouseEventResult onMouseDown(ui::CPoint&, const ui::CButtonState&) override {
    return ui::kMouseEventHandled;
  }
  ui::CMouseEventResult onMouseUp(ui::CPoint&, const ui::CButtonState&) override {
    return ui::kMouseEventHandled;
  }
  ui::CMouseEventResult onMouseMoved(ui::CPoint&, const ui::CButtonState&) override {
    return ui::kMouseEventHandled;
  }
  void traiteMouse(const ui::CPoint&, int) {}

  void MiseAJourComposant(int tag, float valeur) override;
  int GetIndexVST(int x, int y) override;
  int GetTagVST() override { return getTag(); }

 private:
  struct Courbe {
    std::vector<float> donnees;
    bool presente = false;
    bool log = true;
    ui::CBitmap* image = nullptr;
    int table = 0;
    ui::CColor couleur{240, 240, 240, 255};
    bool remanence = false;
    float niveau = 1.f;
  };
  float position(float frequence) const;  // pixels from the plot's left
  void calculeAxe(float frequenceEchantillonnage);
  void AfficheSpectreInterp(int decalageY, float alpha, ui::CDrawContext* context, const Courbe& c);
  void AffichePointAA(int x, float y, ui::CDrawContext* context, float alpha, ui::CBitmap* image);
  CInterfaceEffetVst* interfaceEffet_;
  [[maybe_unused]] ui::CBitmap* second_;
  int largeur_ = 0, hauteur_ = 0;
  int colonnes_;
  int modeLigne_;
  int margeGauche_ = 10, margeDroite_ = 10;
  float fmin_ = 20.f, fmax_ = 20000.f;
  int n_ = 0;
  int nbCourbes_ = 0;
  float frequenceBande_ = 4000.f;
  int positionBande_ = 0;
  int nbGraduations_ = 0;
  int graduations_[kGraduations] = {};
  int graduationsFixes_[5] = {};
  int bulle_ = 0;
  char texteBulle_[128] = " ";
  ui::CRect rectBulle_{0, 0, 10, 10};
  float zoom_ = 1.f, decalage_ = 0.f;
  int spectreFFT_ = 1;
  std::vector<float> positionsBins_;
  std::vector<int> xBins_;
  std::vector<float> yBins_;
  std::vector<float> colonne_, lissee_;
  Courbe courbes_[kCourbes];
  ui::CPoint plume_{-1, 0};
};

}  // namespace tolv
