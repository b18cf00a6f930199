#pragma once
// Level meters: the bar meter (a column of segment images, or a continuous
// bar in one or two colours over its background) and the multi-channel meter
// (columns of small segment images whose levels it fetches from the plug-in at
// each draw).
//
// Levels are linear amplitudes (1.0 is 0 dB). The dB breakpoints become
// linear thresholds once, when a meter is configured, so drawing only
// compares floats. A segment lights when the level lies strictly above its
// lower threshold.

#include <vector>

#include "gui/InterfaceEffetVst.h"
#include "gui/MiseAJourComposant.h"
#include "gui/toolkit/Control.h"

namespace tolv {

// The dB thresholds of a column of `segments` segments (index 0 at the bottom).
// `variante` chooses between the two 29-segment tables.
void TableSeuilsDB(int segments, int variante, float* db);

class CVuMetre : public ui::CControl, public CReceptionMiseAJourComposant {
 public:
  CVuMetre(const ui::CRect& rect, ui::IControlListener* listener, int tag, CInterfaceEffetVst* interfaceEffet,
           ui::CViewContainer* conteneur, int variante, int segments, int pas, int decalageX, int decalageY,
           int correctionX, int correctionY, ui::CBitmap* fond, ui::CBitmap* eteint, ui::CBitmap* tiers1,
           ui::CBitmap* tiers2, ui::CBitmap* plein);

  // Reconfigures the meter (integers in the constructor's order) and resets its level.
  void ModifVuMetre(int variante, int segments, int pas, int decalageX, int decalageY, int correctionX,
                    int correctionY, ui::CBitmap* fond, ui::CBitmap* eteint, ui::CBitmap* tiers1,
                    ui::CBitmap* tiers2, ui::CBitmap* plein);
  // Continuous mode: non-zero `horizontal` draws a bar growing leftwards.
  void SetHorizontalGauche(int, int horizontal) { horizontal_ = horizontal; }
  // Continuous scale: 0 (default, mark at 0 dB) or 1.
  void SetDessinTabledB(int d) { dessinTabledB_ = d; }
  // The top `nombre` segments take these images (off, first third, second third, full).
  void ClipBitmapVuMetre(ui::CBitmap* eteint, ui::CBitmap* tiers1, ui::CBitmap* tiers2, ui::CBitmap* plein,
                         int nombre);

  static float ParamVersTable(float x, const float* table, int n);
  static float TableVersParam(float x, const float* table, int n);
  // Continuous bar position 0..1 of a level on a scale (0 or 1), and the scale's mark.
  static float PositionContinue(float niveau, int echelle, float* marque = nullptr);
  // The image state of segment i for the level: 0 off, 1 first third, 2 second third, 3 full.
  int EtatSegment(int i) const;

  float getNiveau() const { return niveau_; }
  int getNbSegments() const { return nbSegments_; }
  int getHorizontal() const { return horizontal_; }
  const float* getTableLineaire() const { return tableLineaire_.data(); }
  int getAffiche() const { return affiche_; }

  void draw(ui::CDrawContext* context) override;
  ui::CMouseEventResult onMouseDown(ui::CPoint& where, const ui::CButtonState& buttons) override;

  // A value of exactly 0 halves the level (a falling meter); any other replaces it.
  void MiseAJourComposant(int tag, float valeur) override;
  void AddRemoveComposant(int tag, int montre) override;

 private:
  ui::CViewContainer* conteneur_;
  [[maybe_unused]] CInterfaceEffetVst* interfaceEffet_;
  int affiche_ = 1;
  ui::CRect rectAffichage_;
  ui::CBitmap* bitmapFond_ = nullptr;
  ui::CBitmap* bitmapsSegment_[4] = {};
  int nbSegmentsClip_ = 0;
  ui::CBitmap* bitmapsClip_[4] = {};
  int decalageY_ = 0, decalageX_ = 0, pasSegment_ = 0, correctionX_ = 0, correctionY_ = 0;
  int hauteurSegment_ = 0, largeurSegment_ = 0;
  int positionX_, positionY_;
  int nbSegments_ = 0;
  int varianteTable_ = 0;
  int horizontal_ = 0;
  int dessinTabledB_ = 0;
  float niveau_ = 0;
  std::vector<float> tableDB_, tableLineaire_;
};

class CVuMetreMulti : public ui::CControl, public CReceptionMiseAJourComposant {
 public:
  CVuMetreMulti(const ui::CRect& rect, ui::IControlListener* listener, int tag,
                CInterfaceEffetVst* interfaceEffet, int canaux, int segments, ui::CBitmap* fond,
                ui::CBitmap* inutilise, ui::CBitmap* bas, ui::CBitmap* haut, ui::CBitmap* sommet);

  // Reconfigures the meter, clears the levels and fetches them again.
  void ModifVuMetreMulti(int canaux, int segments, ui::CBitmap* fond, ui::CBitmap* inutilise,
                         ui::CBitmap* bas, ui::CBitmap* haut, ui::CBitmap* sommet);
  // Segments lit for a level: the count of thresholds it exceeds from the bottom up.
  int SegmentsAllumes(float niveau) const;
  // The image of lit segment j: 1 low, 2 upper, 3 top (indices of the segment images).
  int ImageSegment(int j) const;
  const float* getNiveaux() const { return niveaux_.data(); }
  int getNbCanaux() const { return nbCanaux_; }
  int getNbSegments() const { return nbSegments_; }

  void draw(ui::CDrawContext* context) override;
  ui::CMouseEventResult onMouseDown(ui::CPoint& where, const ui::CButtonState& buttons) override;
  void MiseAJourComposant(int tag, float valeur) override;

 private:
  void litNiveaux();
  CInterfaceEffetVst* interfaceEffet_;
  ui::CRect rectAffichage_;
  ui::CBitmap* bitmapFond_ = nullptr;
  ui::CBitmap* bitmapsSegment_[4] = {};
  int origineY_ = 0, origineX_ = 0;
  int pasCanal_ = 6, pasSegment_ = 4;
  int positionX_, positionY_;
  int nbCanaux_ = 0, nbSegments_ = 0;
  std::vector<float> niveaux_;
  std::vector<float> tableDB_, tableLineaire_;
};

}  // namespace tolv
