#pragma once
// Widget descriptors: one plain record per widget kind, saying how a widget of
// that kind looks (bitmaps, frame count and size, mouse-area geometry,
// transparency, fine-drag factor, fonts and colours).
//
// The product's descriptor tables build records on the stack and the widget
// factory keeps copies; a builder takes the record at an index and hands its
// fields to the widget's constructor. Records do not own their bitmaps (they
// come from the bitmap cache and live as long as it). Sizes are taken from the
// bitmaps, truncated; a frame height is the bitmap's height over the frame
// count; an argument of -1 for a half-size means half the frame width or
// height (rounded toward zero). A missing bitmap measures 0 by 0 and a frame
// count below 1 counts as 1, so no record divides by zero.

#include "gui/toolkit/Bitmap.h"
#include "gui/toolkit/DrawContext.h"

namespace tolv {

using ui::CBitmap;
using ui::CColor;
using ui::CFontDesc;

class CTypeBoutonRotatif {
 public:
  CTypeBoutonRotatif(CBitmap* bitmap, CBitmap* bitmap2, int nbrFrame, bool transparence, int rayonH,
                     int rayonV, int centreX, int centreY, float facteurFin, int inverse);
  CBitmap* bitmap;
  CBitmap* bitmap2;
  int largeurFrame, hauteurFrame, nbrFrame;
  bool transparence;
  bool drapeau1 = false;
  float angleDebut = 0.5233333f, angleFin = 5.7566667f;  // radians, not passed on
  int rayonH, rayonV, centreX, centreY;
  float facteurFin;
  bool drapeau2 = true;
  bool inverse;
  bool drapeau3 = false;
  float valeurDefaut = 0.5f;
};

class CTypeBoutonLineaire {
 public:
  // Handle may be null (a drawn bar); margins in pixels; horizontal 0 = vertical.
  CTypeBoutonLineaire(CBitmap* poignee, CBitmap* piste, int decalageX, int margeFin, int margeDebut,
                      int bipolaire, float facteurFin, int horizontal);
  CBitmap* poignee;
  CBitmap* piste;
  int largeur, hauteur;  // the track's size, the widget's size
  bool transparence = true;
  int bipolaire, horizontal;
  int positionMin, positionMax;
  int decalageX;
  float facteurFin;
};

// Switch and push button share one record.
class CTypeSwitch {
 public:
  CTypeSwitch(CBitmap* bitmap0, CBitmap* bitmap1, int nbrFrame, int inverse, int survol, CBitmap* bitmap2,
              CBitmap* bitmap3, CBitmap* bitmap4);
  CBitmap* bitmap0;
  CBitmap* bitmap1;
  CBitmap* bitmap3;
  CBitmap* bitmap4;
  CBitmap* bitmap2;  // not passed on
  int largeurFrame, hauteurFrame, nbrFrame;
  int survol, inverse;
  int reserve = 0;
};
class CTypeKick : public CTypeSwitch {
  using CTypeSwitch::CTypeSwitch;
};

class CTypeSwitchXPos {
 public:
  CTypeSwitchXPos(CBitmap* bitmap0, CBitmap* bitmap1, int nbrFrame, int inverse, int survol, int demiLargeur,
                  int demiHauteur, int direct, int horizontal, int toujoursPas);
  CBitmap* bitmap0;
  CBitmap* bitmap1;
  int largeurFrame, hauteurFrame, nbrFrame;
  int inverse, direct, toujoursPas, horizontal, survol;
  int demiLargeur, demiHauteur;
};

class CTypeChoix {
 public:
  CTypeChoix(CFontDesc* police, long reglage, long style, CColor couleurTexte, CColor couleurFond,
             CBitmap* fond, CBitmap* extra, CBitmap* fondPresse);
  CFontDesc* police;
  long reglage, style;
  CColor couleurTexte, couleurFond;
  CBitmap* fond;  // may be null: the menu then has no size
  CBitmap* extra;
  CBitmap* fondPresse;
  int largeur, hauteur;
};

class CTypePopUp {
 public:
  CTypePopUp(CBitmap* b0, CBitmap* b1, CBitmap* b2, CBitmap* b3);
  CBitmap* bitmap[4];
  int largeur, hauteur;
};

class CTypeAfficheTexte {
 public:
  // The initial text is cut at 255 characters; null gives an empty text.
  CTypeAfficheTexte(CBitmap* fond, long style, CFontDesc* police, const CColor& couleurTexte,
                    const CColor& couleurFond, const char* texte);
  CBitmap* fond;
  int largeur, hauteur;
  long style;
  CFontDesc* police;
  CColor couleurTexte, couleurFond;
  char texte[256];
};

class CTypeComposant2D {
 public:
  CTypeComposant2D(CBitmap* pad, CBitmap* bitmap2, int capacite, bool drapeau);
  CBitmap* pad;
  CBitmap* bitmap2;
  int largeur, hauteur;
  int capacite;
  int drapeau;
};

class CTypeAffichageCourbe {
 public:
  // Step capacity, curve count, trigger-row count; left offsets of the normal,
  // two-times and four-times views; legend x and y, legend row spacing, legend
  // mark length.
  CTypeAffichageCourbe(CBitmap* fond, int capacite, int nbrCourbes, int nbrLignes, int decalageNormal,
                       int decalageDouble, int decalageQuadruple, int legendeX, int legendeY,
                       int legendeEspace, int legendeMarque);
  CBitmap* fond;
  long long largeur, hauteur;
  int capacite, nbrLignes, nbrCourbes;  // the row count is stored before the curve count
  int decalageNormal, decalageDouble, decalageQuadruple;
  int legendeX, legendeY, legendeEspace, legendeMarque;
};

// One key image of the on-screen keyboard with its geometry.
struct stGroupeTouche {
  CBitmap* bitmap;
  int nbrFrame, hauteur, largeur, decalageH;
  float avance, autre;
  int decalageV;
  float decoupeGaucheLargeur;
  int decoupeGaucheHauteur, decoupeDroiteLargeur, decoupeDroiteHauteur;
};

class CTypeClavierNouveau {
 public:
  // Groups 0..11 are the semitones C..B, group 12 the closing top C.
  CTypeClavierNouveau(CBitmap* fond, const stGroupeTouche (&groupes)[13], int debutH, int decalageV,
                      int octaveDebut, int octaveFin, int toucheDebut, int toucheFin, bool drapeau);
  CBitmap* fond;
  int nbrFrame[13];
  CBitmap* bitmap[13];
  float avance[13];
  int largeur[13], hauteur[13], decalageH[13];
  int autre[13];  // truncated, read by nobody
  int decalageV[13];
  int decoupeGaucheLargeur[13], decoupeGaucheHauteur[13], decoupeDroiteLargeur[13], decoupeDroiteHauteur[13];
  int debutH, decalageVertical;
  int largeurFond, hauteurFond;
  int octaveDebut, octaveFin, toucheDebut, toucheFin;
  bool drapeau;
  // (last octave - first octave) * 12 + last key - first key + 1
  int nombreTouches() const { return (octaveFin - octaveDebut) * 12 + toucheFin - toucheDebut + 1; }
};

// Records of kinds this editor does not build: plain data for those widgets.
class CTypeLed {
 public:
  CTypeLed(CBitmap* b0, CBitmap* b1, int nbrFrame, int direction, bool drapeau, CBitmap* b2);
  CBitmap *bitmap0, *bitmap1, *bitmap2;
  int largeurFrame, hauteurFrame, nbrFrame;
  bool drapeau;
  int direction;
};

struct stToucheClavier {
  CBitmap* bitmap;
  int hauteur;
  float largeur;
  int dx, dy;
};
class CTypeClavier {
 public:
  // Keys: black key, white shapes D, G, A, C, F, E, B, then the closing C.
  CTypeClavier(CBitmap* fond, const stToucheClavier (&touches)[9], float decalageGauche, int origineX,
               int origineY, int octaveDebut, int octaveFin, int noteDebut, int noteFin, bool drapeau);
  CBitmap* fond;
  stToucheClavier touches[9];
  float decalageGauche;
  int origineX, origineY;
  int largeur, hauteur;
  int octaveDebut, octaveFin, noteDebut, noteFin;
  bool drapeau;
};

class CTypeBoutonText {
 public:
  CTypeBoutonText(CBitmap* b0, CBitmap* b1, float facteurFin, int masque);
  CBitmap *bitmap0, *bitmap1;
  int largeur, hauteur;
  float facteurFin;
  int masque;
  int largeur2, hauteur2;
  bool drapeau = false;
  float valeurDefaut = 0.5f;
  long long reserve = 0;
};

class CTypeBoutonRotatifDouble {
 public:
  // geometrie: inner radius, centre x offset, centre y offset, unused, reversed.
  CTypeBoutonRotatifDouble(CBitmap* anneau, CBitmap* disque, int nbrFrameAnneau, int nbrFrameDisque,
                           bool transparence, int demiLargeur, int demiHauteur, const int (&geometrie)[5],
                           float facteurFin);
  CBitmap *anneau, *disque;
  int largeurAnneau, hauteurAnneau, nbrFrameAnneau;
  int largeurDisque, hauteurDisque, nbrFrameDisque;
  bool transparence;
  int inutilise, inverse;
  int demiLargeur, demiHauteur;
  int rayonInterieur, centreX, centreY;
  float facteurFin;
};

class CTypeAffichageNivComp {
 public:
  CTypeAffichageNivComp(CBitmap* fond, int nbrCourbes);
  CBitmap* fond;
  long long largeur, hauteur;
  int nbrCourbes;
};

class CTypeAffichageGrid {
 public:
  CTypeAffichageGrid(CBitmap* fond, int capacite, int palette);
  CBitmap* fond;
  int largeur, hauteur, capacite, palette;
};

class CTypeAffichageStepSeq {
 public:
  CTypeAffichageStepSeq(CBitmap* fond, int pistes, int pas, int troisieme);
  CBitmap* fond;
  int largeur, hauteur, pistes, pas, troisieme;
};

class CTypeAnimation {
 public:
  CTypeAnimation(int largeur, int hauteur, int largeurPage);
  int largeur, hauteur, largeurPage;
};

class CTypeMatriceSwitch {
 public:
  CTypeMatriceSwitch(CBitmap* const (&bitmaps)[12], const int (&entiers)[14], bool transparence);
  CBitmap* bitmaps[12];
  int entiers[14];
  bool transparence;
};

class CTypeMatriceSwitchNouvelle {
 public:
  CTypeMatriceSwitchNouvelle(CBitmap* const (&bitmaps)[3], const int (&entiers)[11], bool transparence);
  CBitmap* bitmaps[3];
  int entiers[11];
  bool transparence;
};

class CTypeVuMetre {
 public:
  CTypeVuMetre(CBitmap* const (&bitmaps)[5], const int (&entiers)[7], bool transparence);
  CBitmap* bitmaps[5];
  int entiers[7];
  bool transparence;
};

class CTypeVuMetreMulti {
 public:
  CTypeVuMetreMulti(CBitmap* const (&bitmaps)[5], int canaux, int segments, bool transparence);
  CBitmap* bitmaps[5];
  int canaux, segments;
  bool transparence;
};

class CTypeVuMetreAiguille {
 public:
  CTypeVuMetreAiguille(CBitmap* fond, CBitmap* aiguille, int nbrFrame, int echelle);
  CBitmap *fond, *aiguille;
  int nbrFrame, echelle;
};

class CTypeAffichageDisplay {
 public:
  CTypeAffichageDisplay(CBitmap* b0, CBitmap* b1, int facteurColonne, int modeLigne);
  CBitmap *bitmap0, *bitmap1;
  int largeur, hauteur;
  int facteurColonne, modeLigne;
};

}  // namespace tolv
