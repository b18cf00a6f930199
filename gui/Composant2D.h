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
    numerotation = drapeau;
    premierNumero = premier;
  }
  void SetLockMouse(int v) { verrou = v; }
  void SetDrawCircle(float fraction) { rayonCercle = static_cast<int>(largeur * fraction); }
  void SetDrawRoom(float profondeur) { profondeurPiece = profondeur; }
  void SetTrajectOn(int v) { modeTrajectoire = v; }
  void SetDrawTrajectOn(int v) { dessineTrajectoires = v; }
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

  int nombreElements() const { return nombre; }
  int nombreSelection() const { return nbrSelection; }
  float valeurX() const { return X; }
  float valeurY() const { return Y; }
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
  CInterfaceEffetVst* interfaceEffet;
  int x0, y0;
  ui::CBitmap* bitmap2;
  float derniereMiseAJour;  // the last value pushed for the pad's tag
  int largeur, hauteur;
  int demiLargeurMax = 0, demiHauteurMax = 0;
  int dernierClique = -1;
  int rayonCercle = 0;
  float profondeurPiece = 0, constantePiece1 = 0.15f, constantePiece2 = 0.5f;
  float angle, demiAngle, demiDiagonale;
  int tamponsAlloues = 0, dessineTrajectoires = 0, modeTrajectoire = 0, tailleTrajectoire = -1;
  int numerotation = 0, premierNumero = 0;
  std::vector<float> pressePapierX, pressePapierY;
  int pressePapierNombre = 0;
  int capacite, nombre = 0;
  std::vector<stElement> elements;
  std::vector<int> selection;
  int nbrSelection = 0, dernierGlisse = 0;
  ui::CPoint coin1, coin2;
  int carreActif = 0;
  ui::CRect zoneCinqFois;
  int verrou = 0, fin = 0, shiftMemo = 0, droitMemo = 0;
  ui::CView* focusSauve = nullptr;
  int boutons = 0, boutonsPresse = 0;
  ui::CPoint precedent{-1, -1}, courant;
  int elementCourant = -1;
  float X = 0, Y = 0;
  int demandeEnregistrement = 0, enregistrement = 0, sansGlisse = 0;
};

}  // namespace tolv
