#pragma once
// The sequencer curve editor: per track a note-value curve, a velocity curve
// and a row of triggers (1 note, 0.5 tie, 0 rest), one value per step.
//
// The editor copies the sequencer's arrays in and out; a click sets or clears
// the clicked step's trigger and a vertical drag sets its value (96 levels,
// continuous with Alt), after which the listener reads the arrays back. Curves
// come in pairs (2k note values, 2k + 1 velocities) sharing trigger row k.
// Two zoomed views show a taller background scrolled by the zoom offset.

#include <vector>

#include "gui/InterfaceEffetVst.h"
#include "gui/MiseAJourComposant.h"
#include "gui/Palette.h"
#include "gui/toolkit/Control.h"

namespace tolv {

// Curve colours by track: the accent for the first, the second accent for the
// second, then two further bright tones; all stand out on the dark well.
const ui::CColor kCouleur1 = palette::kAccent;
const ui::CColor kCouleur2 = palette::kAccent2;
const ui::CColor kCouleur3{196, 150, 250, 255};
const ui::CColor kCouleur4{150, 214, 118, 255};
const ui::CColor kCouleur5{196, 150, 250, 255};
const ui::CColor kCouleur6{150, 214, 118, 255};
const ui::CColor kCouleur7{150, 214, 118, 255};
const ui::CColor kCouleur8{150, 214, 118, 255};
const ui::CColor kCouleur1bis = palette::kTexteValeur;
const ui::CColor kCouleurNoirFonce = palette::kPuits;
const ui::CColor kCouleurNoirMoyen = palette::kCadre;    // bar lines, a step lighter than the beats
const ui::CColor kCouleurNoirClair = palette::kPanneau;  // beat lines
const ui::CColor kCouleurLight = palette::kTexteValeur;  // the playing step
// The greyed twin of a colour: alpha 100.
inline ui::CColor Grisee(ui::CColor c) {
  c.alpha = 100;
  return c;
}

class CAffichageCourbe : public ui::CControl, public CReceptionMiseAJourComposant {
 public:
  // Step capacity, curve count, trigger-row count; left offsets of the normal,
  // two-times and four-times views; legend x and y, legend row spacing, legend
  // mark length.
  CAffichageCourbe(const ui::CRect& rect, ui::IControlListener* listener, int tag,
                   CInterfaceEffetVst* interfaceEffet, int capacite, int nbrCourbes, int nbrLignes,
                   int decalageNormal, int decalageDouble, int decalageQuadruple, int legendeX, int legendeY,
                   int legendeEspace, int legendeMarque, ui::CBitmap* fond);

  // Transfers in and out; each sets the number of steps shown (clamped to the
  // capacity). Negative or too large curve and row indexes do nothing.
  void MiseAJourCourbe(int courbe, const float* valeurs, int n);
  void MiseAJourTrigg(int ligne, const float* valeurs, int n);
  void ExtractionCourbe(int courbe, float* valeurs, int n);
  void ExtractionTrigg(int ligne, float* valeurs, int n);
  void MiseAJourTimeSlotCourant(int pas);
  void SelectEdit(int piste);
  void SelectCourbe(int piste, int montre);
  void SelectVelocite(int drapeau);
  void SetTemps(int courbe, float facteur);
  void SelectZoomOctave(int type, float decalage);
  void setImageBouton(int index, ui::CBitmap* image);
  void SetMarge(int vue, int droite, int haut, int bas, int epaisseur);
  void SetCouleurGUI(int schema);
  void DisableSelectVelocite(int d) { uneCourbe_ = d; }
  void DisableDoubleNew(int d) { nonApparie_ = d; }
  void SetTagNumStep(int t) { tagPas_ = t; }
  // Layout of the view in use; with `dessine` also draws its background.
  void CalculOffset(int* gauche, int* haut, float* decalagePixel, int dessine, ui::CDrawContext* context);

  void draw(ui::CDrawContext* context) override;
  ui::CMouseEventResult onMouseDown(ui::CPoint& where, const ui::CButtonState& buttons) override;
  ui::CMouseEventResult onMouseUp(ui::CPoint& where, const ui::CButtonState& buttons) override;
  ui::CMouseEventResult onMouseMoved(ui::CPoint& where, const ui::CButtonState& buttons) override;

  void MiseAJourComposant(int tag, float valeur) override;
  void ChangementTypeComposant(int tag, long type) override;
  void AddRemoveComposant(int tag, int montre) override;
  int GetTagVST() override { return getTag(); }

  int pasMontres() const { return nbrPasMontres_; }
  float largeurPas() const { return pasPixels_; }
  int courbeEditee() const { return editee_; }
  int courbeMontree(int courbe) const { return courbe >= 0 && courbe < nbrCourbes_ ? montrees_[courbe] : 0; }
  float valeurCourbe(int courbe, int pas) const { return courbes_[courbe][pas]; }
  float valeurTrigg(int ligne, int pas) const { return triggs_[ligne][pas]; }
  // Pixel geometry of the current layout (after a draw or a press).
  int gaucheDessin() const { return gauche_; }
  int hautDessin() const { return haut_; }
  int epaisseurLigne() const { return margesEnCours_[3]; }
  int hauteurUtile() const { return hauteurUtile_; }

 private:
  void appliqueCouleurs();
  int indexCourbe(int piste) const;
  CInterfaceEffetVst* interfaceEffet_;
  int x0_, y0_;
  ui::CRect rectCreation_;
  int largeurVue_, hauteurVue_;
  ui::CBitmap* fonds_[3];
  int decalageGauche_[3];
  int legendeX_, legendeY_, legendeEspace_, legendeMarque_;
  int margesVues_[3][4] = {{6, 3, 5, 2}, {7, 9, 8, 4}, {7, 9, 8, 8}};
  int capacite_;
  int nbrPasMontres_ = 0;
  float pasPixels_ = 10.f;
  int nbrCourbes_, nbrLignes_;
  std::vector<std::vector<float>> courbes_, triggs_;
  std::vector<int> montrees_;
  std::vector<float> facteursTemps_;
  std::vector<ui::CColor> couleurs_, couleursGrisees_;
  int editee_ = -1, vueVelocite_ = 0, uneCourbe_ = 0, nonApparie_ = 0, tagPas_ = -1, schemaCouleur_ = 0;
  int pasCourant_ = 0;
  int modeZoom_ = 1;
  float decalageZoom_ = 0;
  ui::CViewContainer* container_ = nullptr;
  int montre_ = 1;
  int gauche_ = 0, haut_ = 0, largeurUtile_ = 0, hauteurUtile_ = 0;
  float decalagePixel_ = 0;
  int margesEnCours_[4] = {6, 3, 5, 2};  // right, top, bottom, line thickness of the view in use
  int boutonsPresse_ = 0;
  ui::CPoint dernierPointeur_;
  int pasClique_ = 0, partenaire_ = 0;
};

}  // namespace tolv
