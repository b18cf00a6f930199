#pragma once
// The pin matrix: rows x columns of pins, each holding an amount from -1 to +1
// (0: no connection), drawn with one of four positive or four negative images
// by sign and size. A click sets an empty pin to full and steps a set one down
// by a quarter of the range (1, 0.75, 0.5, 0.25, off); a drag after the click
// changes the amount continuously (80 pixels for the range 0..1 of the control
// value, amount = 2 x value - 1); a double click clears it. Rows and columns
// can be disabled and highlighted. The whole matrix is one tag, exchanged with
// the plug-in as an array.
//
// The click amount is shared by all pins: a click on a set pin steps down from
// the amount the control last held. A move acts on the pointer position
// recorded at the event before it (the press position for the first).

#include <vector>

#include "gui/InterfaceEffetVst.h"
#include "gui/MiseAJourComposant.h"
#include "gui/toolkit/Control.h"

namespace tolv {

class CMatriceSwitch : public ui::CControl, public CReceptionMiseAJourComposant {
 public:
  // Integers: rows, columns, hit y and x of pin (0, 0), row-highlight y and x,
  // column-highlight y and x, pin-image y and x, column pitch, row pitch, hit
  // height and width. Images: four positive and four negative pins (strongest
  // first), a further image (kept, never drawn), background, row and column highlights.
  CMatriceSwitch(const ui::CRect& rect, ui::IControlListener* listener, int tag,
                 CInterfaceEffetVst* interfaceEffet, const int (&entiers)[14],
                 ui::CBitmap* const (&images)[12]);

  void ModifMatriceSwitch(int x, int y, const int (&entiers)[14], ui::CBitmap* const (&images)[12]);
  int EclaireLigneColonne(int sansLigne, int sansColonne, const ui::CPoint& ou);
  int GetLigneEclairee() const { return ligneEclairee_; }
  int GetColonneEclairee() const { return colonneEclairee_; }
  // Rows and columns outside the matrix are ignored (a highlight outside becomes none).
  void SetLigneColonneEclairee(int ligne, int colonne, int actif);
  void DisableLigne(int ligne, int inactive);
  void DisableColonne(int colonne, int inactive);
  void SelectPin(int n) { pinSelectionne_ = n; }

  float getValeur(int ligne, int colonne) const { return valeurs_[ligne * nbColonnes_ + colonne]; }
  int getNbPins() const { return nbPins_; }
  const ui::CRect& getRectSouris(int pin) const { return rectsSouris_[pin]; }
  // The image index drawn for an amount: 0..3 positive, 4..7 negative, -1 none.
  static int ImagePourValeur(float v);

  void draw(ui::CDrawContext* context) override;
  ui::CMouseEventResult onMouseDown(ui::CPoint& where, const ui::CButtonState& buttons) override;
  ui::CMouseEventResult onMouseMoved(ui::CPoint& where, const ui::CButtonState& buttons) override;
  ui::CMouseEventResult onMouseUp(ui::CPoint& where, const ui::CButtonState& buttons) override;

  // Reads the whole matrix again from the plug-in.
  void MiseAJourComposant(int tag, float valeur) override;

 private:
  ui::CPoint local(const ui::CPoint& p) const {
    return ui::CPoint(p.x - positionX_ - 2, p.y - positionY_ - 4);
  }
  bool touche(int pin, const ui::CPoint& p) const;
  void etapePin();
  CInterfaceEffetVst* interfaceEffet_;
  int positionX_ = 0, positionY_ = 0;
  ui::CBitmap* bitmapFond_ = nullptr;
  ui::CBitmap* bitmapsPinPositif_[4] = {};
  ui::CBitmap* bitmapsPinNegatif_[4] = {};
  ui::CBitmap* bitmapSupplementaire_ = nullptr;
  ui::CBitmap* bitmapLigne_ = nullptr;
  ui::CBitmap* bitmapColonne_ = nullptr;
  int colonneEclairee_ = -1, ligneEclairee_ = -1;
  int eclairageActif_ = -1;
  std::vector<ui::CRect> rectsSouris_, rectsPin_, rectsLigne_, rectsColonne_;
  ui::CRect rectVue_;
  std::vector<float> valeurs_;
  std::vector<int> lignesInactives_, colonnesInactives_;
  int nbPins_ = 0, nbPinsAlloues_ = -1;
  int nbLignes_ = 0, nbColonnes_ = 0;
  int pinSelectionne_ = 0;
  ui::CRect rectAffichage_;
  // Mouse state.
  int boutons_ = 0, boutonsAppui_ = 0;
  ui::CPoint precedente_{-1, -1}, courante_, appui_, pointeur_;
  float valeurAncre_ = 0;
  int pinTouche_ = 0;
  int pinEdite_ = -1;
  float echelle_ = 80;
};

}  // namespace tolv
