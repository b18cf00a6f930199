#pragma once
// The XY pad: draggable elements, each setting two parameters at once (one by
// its horizontal position, one by its vertical position, the vertical value
// growing upwards).
//
// A press on an element grabs it where it is (it never jumps to the pointer);
// a press elsewhere draws a selection square whose elements are then dragged
// together by the next press; Command (Control on Linux) with the left button
// sends every element to the centre. Optional features: trajectories recorded
// with the right button and handed to the plug-in as arrays, arrow-key nudges,
// numbering, lock mode with a fine drag, room and circle drawings, bars.

#include <vector>

#include "gui/InterfaceEffetVst.h"
#include "gui/MiseAJourComposant.h"
#include "gui/toolkit/Control.h"

namespace tolv {

const ui::CColor kColorRoom{255, 255, 255, 50};
const ui::CColor kColorRoom1{255, 255, 255, 30};
const ui::CColor kColorRayOr{255, 255, 255, 255};

class CComposant2D : public ui::CControl, public CReceptionMiseAJourComposant {
 public:
  CComposant2D(const ui::CRect& rect, ui::IControlListener* listener, int tag,
               CInterfaceEffetVst* interfaceEffet, ui::CBitmap* pad, ui::CBitmap* bitmap2, int capacite);

  void AddElement(ui::CBitmap* imageActive, ui::CBitmap* imageNormale, int tagH, int tagV, int tagFrame,
                  int nbrFrame, int inverseFrame, int largeurHit, int hauteurHit, int cliquable,
                  int modePlage);
  void ActifElement(int tagH, int tagV, int actif);
  void AlphaElement(int tagH, int tagV, unsigned char opacite);
  void SetDrawRay(int tagH, int tagV, int barre);
  void AddImage3(int element, ui::CBitmap* image);
  void ChangementImageSource(int element, int drapeau);
  void SetDrawNumber(int drapeau, int premier) {
    numerotation_ = drapeau;
    premierNumero_ = premier;
  }
  void SetLockMouse(int v) { verrou_ = v; }
  void SetDrawCircle(float fraction) { rayonCercle_ = static_cast<int>(largeur_ * fraction); }
  void SetDrawRoom(float profondeur) { profondeurPiece_ = profondeur; }
  void SetTrajectOn(int v) { modeTrajectoire_ = v; }
  void SetDrawTrajectOn(int v) { dessineTrajectoires_ = v; }
  void SetTailleTraject(int points);
  void SetTrajectoire(int element, const float* x, const float* y, int nombre);
  void SetTrajectoireInit(int element, float x, float y);
  int IsElementSelected(int element) const;
  int IsElementClicked(int element) const;
  int IsOtherElementClicked(int debut, int dernierClique) const;
  void SelectElementSquare(const ui::CRect& carre);
  // Position mapping of the pad-relative `pointeur` for element `e` (sets X and Y).
  void CalculNewXY(const ui::CPoint& pointeur, int e);
  void DrawStringCross(ui::CDrawContext* context, const char* texte, const ui::CRect& r);
  // When the pointer lies within 10 pixels of one of the element's recorded
  // points, takes `point` as the pointer and grabs the element from there.
  void EnregistrerTrajectoire(const ui::CPoint& point, int element);
  // Pushes every recorded point closer than 0.03 to the pointer's value
  // position out to 0.1 from it, in the same direction.
  void ModifTrajectoire(const ui::CPoint& point);
  float pointTrajectoire(int element, int k, int y) const;

  void draw(ui::CDrawContext* context) override;
  ui::CMouseEventResult onMouseDown(ui::CPoint& where, const ui::CButtonState& buttons) override;
  ui::CMouseEventResult onMouseUp(ui::CPoint& where, const ui::CButtonState& buttons) override;
  ui::CMouseEventResult onMouseMoved(ui::CPoint& where, const ui::CButtonState& buttons) override;
  ui::int32 onKeyDown(ui::VstKeyCode& key) override;

  void MiseAJourComposant(int tag, float valeur) override;
  int GetTagVST() override { return getTag(); }

  int nombreElements() const { return nombre_; }
  int nombreSelection() const { return nbrSelection_; }
  float valeurX() const { return X_; }
  float valeurY() const { return Y_; }
  int nombrePoints(int element) const;
  ui::CRect rectHit(int element) const;

 private:
  struct stElement {
    ui::CBitmap* imageActive = nullptr;
    ui::CBitmap* imageNormale = nullptr;
    ui::CBitmap* imageSelection = nullptr;
    int utiliseActive = 0;
    unsigned char opacite = 255;
    int cliquable = 0, tagH = -1, tagV = -1, tagFrame = -1, nbrFrame = 1, hauteurFrame = 0, inverseFrame = 0;
    int largeurHit = -1, hauteurHit = -1;
    int actif = 1, modePlage = 0, barre = 0;
    float saisieX = 0, saisieY = 0;
    ui::CRect hit, dessin;
    std::vector<float> trajX, trajY;
    int nbrPoints = 0, ecriture = 0;
    float origineX = 0, origineY = 0, dernierX = 0, dernierY = 0;
  };
  float valeur(int tag) const;
  void prepareGlisse(int e);
  void traiteMouvement(const ui::CPoint& where, int boutons);
  ui::CBitmap* imageDe(int e) const;
  CInterfaceEffetVst* interfaceEffet_;
  int x0_, y0_;
  [[maybe_unused]] ui::CBitmap* bitmap2_;
  float derniereMiseAJour_;  // the last value pushed for the pad's tag
  int largeur_, hauteur_;
  int demiLargeurMax_ = 0, demiHauteurMax_ = 0;
  int dernierClique_ = -1;
  int rayonCercle_ = 0;
  float profondeurPiece_ = 0, constantePiece1_ = 0.15f, constantePiece2_ = 0.5f;
  float angle_, demiAngle_, demiDiagonale_;
  int tamponsAlloues_ = 0, dessineTrajectoires_ = 0, modeTrajectoire_ = 0, tailleTrajectoire_ = -1;
  int numerotation_ = 0, premierNumero_ = 0;
  std::vector<float> pressePapierX_, pressePapierY_;
  int pressePapierNombre_ = 0;
  int capacite_, nombre_ = 0;
  std::vector<stElement> elements_;
  std::vector<int> selection_;
  int nbrSelection_ = 0, dernierGlisse_ = 0;
  ui::CPoint coin1_, coin2_;
  int carreActif_ = 0;
  ui::CRect zoneCinqFois_;
  int verrou_ = 0, fin_ = 0, shiftMemo_ = 0, droitMemo_ = 0;
  ui::CView* focusSauve_ = nullptr;
  int boutons_ = 0, boutonsPresse_ = 0;
  ui::CPoint precedent_{-1, -1}, courant_;
  int elementCourant_ = -1;
  float X_ = 0, Y_ = 0;
  int demandeEnregistrement_ = 0, enregistrement_ = 0, sansGlisse_ = 0;
};

}  // namespace tolv
