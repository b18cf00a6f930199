#pragma once
// The newer pin matrix: rows x columns of pins on a regular grid of cells,
// amounts -1..+1 (0: no connection) for one tag. A pin is drawn with one "on"
// image, or with the frame of a filmstrip chosen by its amount. In drag mode a
// click sets an empty pin to full and a drag then changes the pin it hit (80
// pixels for the range of the control value, amount = 2 x value - 1), sending
// single-pin changes; the right button alone clears a pin. In line mode the
// drag draws a line from the pin pressed to the last pin crossed and the
// release fills the pins along it (set or cleared as the press did). Row and
// column highlights are drawn as lines.
//
// Without a filmstrip (single-image mode) a click toggles a pin and moves do
// nothing.

#include <vector>

#include "gui/InterfaceEffetVst.h"
#include "gui/MiseAJourComposant.h"
#include "gui/toolkit/Control.h"

namespace tolv {

class CMatriceSwitchNouvelle : public ui::CControl, public CReceptionMiseAJourComposant {
 public:
  // Integers: rows, columns, grid top y and left x, pin x and y offsets, cell
  // width and height, two unused. A frame count below 1 counts as one frame.
  CMatriceSwitchNouvelle(const ui::CRect& rect, ui::IControlListener* listener, int tag,
                         CInterfaceEffetVst* interfaceEffet, const int (&entiers)[10], ui::CBitmap* pin,
                         ui::CBitmap* film, int nbImages, ui::CBitmap* fond);

  void ModifMatriceSwitch(int x, int y, const int (&entiers)[10], ui::CBitmap* pin, ui::CBitmap* film,
                          ui::CBitmap* fond);
  // 1 line mode, any other value drag mode.
  void ModeSouris(int mode) { modeSouris_ = mode; }
  int EclaireLigneColonne(int sansLigne, int sansColonne, const ui::CPoint& ou, int* ligne, int* colonne,
                          float* valeur);
  void StopEclairage();
  int GetLigneEclairee() const { return ligneEclairee_; }
  int GetColonneEclairee() const { return colonneEclairee_; }
  // Rows and columns outside the matrix are ignored (a highlight outside becomes none).
  void SetLigneColonneEclairee(int ligne, int colonne, int actif);
  void DisableLigne(int ligne, int inactive);
  void DisableColonne(int colonne, int inactive);
  void SelectPin(int n) { pinSelectionne_ = n; }

  float getValeur(int ligne, int colonne) const { return valeurs_[ligne * nbColonnes_ + colonne]; }
  const ui::CRect& getRectSouris(int pin) const { return rectsSouris_[pin]; }
  // The filmstrip frame drawn for a non-zero amount.
  int ImagePourValeur(float v) const;

  void draw(ui::CDrawContext* context) override;
  ui::CMouseEventResult onMouseDown(ui::CPoint& where, const ui::CButtonState& buttons) override;
  ui::CMouseEventResult onMouseMoved(ui::CPoint& where, const ui::CButtonState& buttons) override;
  ui::CMouseEventResult onMouseUp(ui::CPoint& where, const ui::CButtonState& buttons) override;
  bool onWheel(const ui::CPoint& where, const ui::CMouseWheelAxis& axis, const float& distance,
               const ui::CButtonState& buttons) override;
  ui::int32 onKeyDown(ui::VstKeyCode& key) override;

  void MiseAJourComposant(int tag, float valeur) override;

 private:
  ui::CPoint local(const ui::CPoint& p) const {
    return ui::CPoint(p.x - positionX_ - 2, p.y - positionY_ - 4);
  }
  // The first enabled pin under a local point, or -1.
  int pinSous(const ui::CPoint& p) const;
  void TraitementSouris(const ui::CPoint& where);
  void remplitLigne();
  CInterfaceEffetVst* interfaceEffet_;
  int positionX_ = 0, positionY_ = 0;
  ui::CBitmap* bitmapFond_ = nullptr;
  int modeSouris_ = 0;
  int modeImageUnique_;
  int indexPinEdite_ = -1, colonnePinEdite_ = -1, lignePinEdite_ = -1;
  ui::CBitmap* bitmapPin_ = nullptr;
  ui::CBitmap* bitmapFilmPin_ = nullptr;
  int hauteurPin_ = 0;
  int nbImagesFilm_;
  int colonneEclairee_ = -1, ligneEclairee_ = -1;
  int eclairageActif_ = -1;
  std::vector<ui::CRect> rectsSouris_, rectsPin_, rectsLigne_, rectsColonne_;
  ui::CRect rectVue_;
  std::vector<float> valeurs_;
  std::vector<int> lignesInactives_, colonnesInactives_;
  int nbPins_ = 0, nbPinsAlloues_ = -1, nbLignes_ = 0, nbColonnes_ = 0;
  int pinSelectionne_ = 0;
  ui::CRect rectAffichage_;
  // Line mode.
  int colonneSource_ = -1, ligneSource_ = -1, colonneCible_ = -1, ligneCible_ = -1;
  ui::CPoint debutLigne_, finLigne_;
  int ligneActive_ = 0, remplissage_ = 0;
  // Drag state.
  float valeurAncre_ = 0, echelle_ = 80;
  int boutons_ = 0, boutonsPrecedents_ = 0;
  int pinChoisi_ = 0, change_ = 0;
  ui::CPoint precedente_{-1, -1};
};

}  // namespace tolv
