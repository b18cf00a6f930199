#pragma once
// The timeline: over a background it draws a musical grid (bars, beats,
// subdivisions), elements (spans between an IN and an OUT locator, with one or
// two level bars), the element under the playback cursor, and an optional
// fading trace of a signal (the scope). Every property of an element is a
// plug-in parameter: the widget reads them at each refresh and writes them
// while the user creates, drags, selects or deletes elements; a dragged
// element moves when the plug-in reports the change back.
//
// Positions are in the widget's own pixels (W wide, H high); the zoom maps an
// unzoomed position p to the screen at p x zoom + offset. Levels run over
// H - 4 pixels. The scope keeps one value per pixel, newest at index 0, and
// draws the last 300 with a fade.

#include <vector>

#include "gui/InterfaceEffetVst.h"
#include "gui/MiseAJourComposant.h"
#include "gui/toolkit/Control.h"

namespace tolv {

class CAffichageGrid : public ui::CControl, public CReceptionMiseAJourComposant {
 public:
  static constexpr int kTrace = 300;  // scope points drawn
  // Palette roles.
  enum Role {
    kIn,
    kOut,
    kInEclaire,
    kOutEclaire,
    kNiveau,
    kNiveauEclaire,
    kNiveau2,
    kNiveau2Eclaire,
    kLignesMesure,
    kLignesTemps,
    kLignesSubdivision,
    kSpan,
    kSpanCourant,
    kSpanMarque,
    kSpanMarqueCourant,
    kLignesNiveau,
    kRoles
  };

  CAffichageGrid(const ui::CRect& rect, ui::IControlListener* listener, int tag,
                 CInterfaceEffetVst* interfaceEffet, ui::CBitmap* fond, int capacite, int palette);

  // Appends an element, inactive; refused when the table is full. The last
  // addition decides whether elements have a second level bar.
  bool AddElement(int tagIn, int tagOut, int tagActif, int tagSelection, int tagNiveau, int tagNiveau2);
  void ActifElement(int tagActif, int valeur);
  void ReDrawAll();
  // Bars, subdivisions per beat, beats per bar (each at least 1) and the snap switch.
  void SetMesure(int mesures, int subdivisions, int temps, int snap);
  void setOnlyRefresh(int modeNiveau, int scope);
  void setZoom(float zoom, float position);
  void setColorMasque(int masque);
  void SetTagNumStep(int tag) { tagNumStep_ = tag; }
  void setImagePoint(ui::CBitmap* image, int emplacement);
  // Moves the playback cursor (position 0..1; negative clears the scope once) and feeds the scope.
  void MajPositionCourante(float position, float valeur);
  void MajPositionCouranteWithPtr(float position, const float* valeurs, int nombre, float dureeEchantillon,
                                  float dureeLargeur);
  int GetIndiqueCurseur() const { return indication_; }
  int TraiteZoomInH(double x) const;
  int TraiteZoomOutH(double x) const;
  void DrawMoveTo(int x, int y);
  void DrawLineTo(int x, int y, float alpha, ui::CDrawContext* context);
  void DrawLineOffset(const ui::CPoint& a, const ui::CPoint& b, ui::CDrawContext* context) {
    context->drawLine(a, b);
  }
  void DrawRectOffset(const ui::CRect& r, ui::CDrawContext* context, ui::CDrawStyle style) {
    context->drawRect(r, style);
  }

  // Mouse tests of element i (point in unzoomed widget pixels).
  void TestMouseOverLocatorLevel(int i, const ui::CPoint& p);
  void TestMouseOverLocatorINT(int i, const ui::CPoint& p);
  void TestMouseLocatorIN(int i, const ui::CPoint& p);
  void TestMouseLocatorOUT(int i, const ui::CPoint& p);
  void TestMouseLocatorINT(int i, const ui::CPoint& p);
  void traiteMouse(const ui::CPoint& where, const ui::CButtonState& buttons);

  int getNbElements() const { return static_cast<int>(elements_.size()); }
  int getElementCourant() const { return courant_; }
  int getElementSurvole() const { return survole_; }
  int getPartieSurvolee() const { return partie_; }
  int getElementGlisse() const { return glisse_; }
  bool getSnap() const { return snap_; }
  float getPasSnap() const { return pasSnap_; }
  float getDecalage() const { return decalage_; }
  int getCurseurScope() const { return curseurScope_; }
  float getHistorique(int k) const { return historique_[k]; }
  float getFondu(int k) const { return fondu_[k]; }
  const ui::CColor& getCouleur(int role) const { return palette_[role]; }
  int getLignesNiveau() const { return lignesNiveau_; }
  const ui::CRect& getRectIn(int i) const { return elements_[i].in; }
  const ui::CRect& getRectOut(int i) const { return elements_[i].out; }
  const ui::CRect& getRectNiveau(int i) const { return elements_[i].niveau; }
  const ui::CRect& getRectNiveau2(int i) const { return elements_[i].niveau2; }
  bool getActif(int i) const { return elements_[i].actif; }

  void draw(ui::CDrawContext* context) override;
  ui::CMouseEventResult onMouseDown(ui::CPoint& where, const ui::CButtonState& buttons) override;
  ui::CMouseEventResult onMouseMoved(ui::CPoint& where, const ui::CButtonState& buttons) override;
  ui::CMouseEventResult onMouseUp(ui::CPoint& where, const ui::CButtonState& buttons) override;

  // Reads every element again from the plug-in (both arguments are ignored).
  void MiseAJourComposant(int tag, float valeur) override;
  // The level tag under a frame point, or -1.
  int GetIndexVST(int x, int y) override;
  int GetTagVST() override { return getTag(); }

 private:
  struct Element {
    int tagIn, tagOut, tagActif, tagSelection, tagNiveau, tagNiveau2;
    bool actif = false, selectionne = false, chevauchement = false;
    ui::CRect in, out, span, niveau, niveau2;
  };
  int ecran(double p) const;
  ui::CPoint convertit(const ui::CPoint& where) const;
  void remplitFondu(float f);
  void elementCourant();
  void creeElement(const ui::CPoint& p);
  void supprime(int i);
  bool marque(int i) const { return elements_[i].selectionne || survole_ == i; }
  int plusProche(double v) const;
  float borne01(double v) const { return v > 0 ? (v < 1 ? static_cast<float>(v) : 1.f) : 0.f; }  // NaN: 0
  void AfficheScope(ui::CDrawContext* context);
  void tamponne(int x, int y, float alpha, ui::CDrawContext* context);

  CInterfaceEffetVst* interfaceEffet_;
  ui::CBitmap* fond_;
  int largeur_ = 0, hauteur_ = 0, plageNiveau_ = 0;
  static constexpr int kLW = 4, kLH = 2;
  int capacite_;
  std::vector<Element> elements_;
  ui::CColor palette_[kRoles];
  bool deuxNiveaux_ = false;
  int courant_ = -1, survole_ = -1, partie_ = 0, indication_ = 0;
  int glisse_ = -1;
  bool glisseDeplace_ = false, glisseIn_ = false, glisseOut_ = false, glisseNiveau_ = false,
       glisseNiveau2_ = false;
  double ancreX_ = 0, ancreY_ = 0, ancreY2_ = 0, longueur_ = 0;
  ui::CPoint derniere_{-1, -1};
  int boutons_ = 0;
  bool gel_ = false, garde_ = false, premiere_ = false;
  int mesures_ = 4, temps_ = 4, subdivisions_ = 2;
  bool snap_ = false;
  float pasSnap_;
  float zoom_ = 1.f, decalage_ = 0.f;
  int modeNiveau_ = 0, scope_ = 0;
  int lignesNiveau_ = 12;
  int tagNumStep_ = -1;
  ui::CBitmap* images_[8] = {};
  ui::CBitmap* imagePoint_ = nullptr;
  int largeurPoint_ = 0, hauteurPoint_ = 0;
  ui::CPoint plume_;
  std::vector<float> historique_, fondu_;
  int curseurScope_ = 0;
  bool scopeEfface_ = false;
};

}  // namespace tolv
