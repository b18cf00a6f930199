#pragma once
// Two small indicators. The LED shows one frame of a filmstrip: its state
// comes from the plug-in's indicator (read at each draw while it follows the
// plug-in) or from the value pushed to it, and a plain left click sets its
// parameter to 0. The scrolling strip shows up to three pages of equal width
// side by side, moved left by an offset.

#include "gui/InterfaceEffetVst.h"
#include "gui/MiseAJourComposant.h"
#include "gui/toolkit/Control.h"

namespace tolv {

class CLed : public ui::CVerticalSwitch, public CReceptionMiseAJourComposant {
 public:
  // A frame count below 1 acts as one frame.
  CLed(const ui::CRect& rect, ui::IControlListener* listener, int tag, int nbImages, int hauteurImage,
       int inverse, ui::CBitmap* image0, ui::CBitmap* image1, const ui::CPoint& decalage,
       CInterfaceEffetVst* interfaceEffet, ui::CViewContainer* conteneur);

  void setLedParametre(int l) { ledParametre_ = l; }
  void SetBitmap2(ui::CBitmap* b) { imagesLed_[2] = b; }
  // Moves the LED; its mouse zone becomes twice its size around its centre.
  void setNewPosition(int x, int y);
  void setTransparency(bool) override {}
  // The frame for a value: clamped into 0.5/n .. 1 - 0.5/n, times n, counted from
  // the bottom when inverted. The clamped value is written back.
  int ImagePourValeur(float& valeur) const;
  const ui::CRect& getZoneSouris() const { return zoneSourisLed_; }

  void draw(ui::CDrawContext* context) override;
  ui::CMouseEventResult onMouseDown(ui::CPoint& where, const ui::CButtonState& buttons) override;
  ui::CMouseEventResult onMouseUp(ui::CPoint& where, const ui::CButtonState& buttons) override;
  ui::CMouseEventResult onMouseMoved(ui::CPoint& where, const ui::CButtonState& buttons) override;

  void MiseAJourComposant(int tag, float valeur) override;
  void ChangementTypeComposant(int tag, long type) override;
  int GetIndexVST(int x, int y) override;
  int GetTagVST() override { return getTag(); }
  ui::CBitmap* GetBackground() override { return getBackground(); }
  void AddRemoveComposant(int tag, int montre) override;

 private:
  ui::CRect rectAffichage_;
  CInterfaceEffetVst* interfaceEffet_;
  long long inverse_;
  int ledParametre_ = 1;
  ui::CBitmap* imagesLed_[3] = {};
  ui::CViewContainer* conteneur_;
  int affiche_ = 1;
  ui::CRect zoneSourisLed_;
  int nbFrames_, hauteurFrame_;
};

class CAnimationHorizontale : public ui::CView, public CReceptionMiseAJourComposant {
 public:
  CAnimationHorizontale(const ui::CRect& rect, int largeurPage, CInterfaceEffetVst* interfaceEffet,
                        ui::CViewContainer* conteneur);
  ~CAnimationHorizontale() override;

  int getWidth() const { return largeur_; }
  int getHeight() const { return hauteur_; }
  void SetNewOffset(const ui::CPoint& decalage);
  // Page 0, 1 or 2; the strip holds one reference of each page image.
  void SetNewBitmapOffscreen(ui::CBitmap* image, int page);

  // Draws in the context's own coordinates, from x = 0.
  void draw(ui::CDrawContext* context) override;
  void MiseAJourComposant(int tag, float valeur) override;
  void AddRemoveComposant(int tag, int montre) override;

 private:
  [[maybe_unused]] CInterfaceEffetVst* interfaceEffet_;
  ui::CViewContainer* conteneur_;
  int affiche_ = 1;
  ui::CRect rectAffichage_;
  int hauteur_, largeur_;
  ui::CBitmap* bitmapsPages_[3] = {};
  int largeurPage_;
  ui::CPoint decalageStrip_;
};

}  // namespace tolv
