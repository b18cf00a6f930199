/*
 * Builds the descriptors that hold a control's pictures, frame counts and layout numbers. The
 * constructors mostly copy their arguments and derive sizes from a main picture, so a descriptor
 * follows its artwork without separate dimensions. A strip's frame height is its picture height
 * divided by the frame count, while a missing picture gives size 0. Sizes are taken once, at
 * construction. Several initialisers read members set earlier in the same list, which ties them to
 * the declaration order of those members.
 */
#include "gui/TypesComposants.h"

#include <cstring>

namespace tolv {

namespace {
// A null picture is allowed and measures 0, so descriptors can be built with optional artwork left
// out.
int largeurDe(CBitmap* b) { return b ? static_cast<int>(b->getWidth()) : 0; }
int hauteurDe(CBitmap* b) { return b ? static_cast<int>(b->getHeight()) : 0; }
// Protects the divisions by a frame count. The descriptors still store the count as it was given,
// so a 0 stays visible to whoever reads nbrFrame.
int auMoinsUn(int n) { return n < 1 ? 1 : n; }
// -1 stands for half the given size, rounded toward zero.
int moitieSi(int v, int taille) { return v == -1 ? taille / 2 : v; }
}  // namespace

// The radii and the centre accept -1 for half a frame: a strip 64 wide and 640 high with 10 frames
// has 64 by 64 frames and gives 32. C++ initialises members in declaration order, so largeurFrame
// and hauteurFrame must be declared before the four members computed from them.
CTypeBoutonRotatif::CTypeBoutonRotatif(CBitmap* b, CBitmap* b2, int n, bool t, int rh, int rv, int cx, int cy,
                                       float fin, int inv)
    : bitmap(b),
      bitmap2(b2),
      largeurFrame(largeurDe(b)),
      hauteurFrame(hauteurDe(b) / auMoinsUn(n)),
      nbrFrame(n),
      transparence(t),
      rayonH(moitieSi(rh, largeurFrame)),
      rayonV(moitieSi(rv, hauteurFrame)),
      centreX(moitieSi(cx, largeurFrame)),
      centreY(moitieSi(cy, hauteurFrame)),
      facteurFin(fin),
      inverse(inv != 0) {}

// The size comes from the track picture, not the handle. bipolaire, decalageX and facteurFin are
// stored as given and play no part in the travel limits.
CTypeBoutonLineaire::CTypeBoutonLineaire(CBitmap* p, CBitmap* pi, int dx, int margeFin, int margeDebut,
                                         int bip, float fin, int hor)
    : poignee(p),
      piste(pi),
      largeur(largeurDe(pi)),
      hauteur(hauteurDe(pi)),
      bipolaire(bip),
      horizontal(hor),
      decalageX(dx),
      facteurFin(fin) {
  // Along the travel: the width of a horizontal fader, the height of a vertical one.
  double piste_ = hor ? largeur : hauteur;
  // The limits are for the handle's centre, so half the handle is kept inside each margin. A track
  // of 200 with a handle of 30 and margins of 5 gives 20 to 180; without a handle it gives 5 to
  // 195. The track must exceed the handle plus both margins for the maximum to lie above the
  // minimum.
  if (poignee) {
    double poignee_ = hor ? poignee->getWidth() : poignee->getHeight();
    positionMin = static_cast<int>(poignee_ * 0.5 + margeDebut);
    positionMax = static_cast<int>(piste_ - margeFin - poignee_ * 0.5);
  } else {
    positionMin = margeDebut;
    positionMax = static_cast<int>(piste_) - margeFin;
  }
}

// The frame size is measured on b0 alone, so the other pictures need the same frame layout to be
// interchangeable. The division drops any remainder: 100 pixels in 3 frames gives 33.
CTypeSwitch::CTypeSwitch(CBitmap* b0, CBitmap* b1, int n, int inv, int surv, CBitmap* b2, CBitmap* b3,
                         CBitmap* b4)
    : bitmap0(b0),
      bitmap1(b1),
      bitmap3(b3),
      bitmap4(b4),
      bitmap2(b2),
      largeurFrame(largeurDe(b0)),
      hauteurFrame(hauteurDe(b0) / auMoinsUn(n)),
      nbrFrame(n),
      survol(surv),
      inverse(inv) {}

// Here the half width comes before the half height, the reverse of the CSwitchXPos constructor.
// With -1 the box covers the frame, rounded down: a frame of 40 by 25 gives 20 and 12, a box 24
// high.
CTypeSwitchXPos::CTypeSwitchXPos(CBitmap* b0, CBitmap* b1, int n, int inv, int surv, int dl, int dh, int dir,
                                 int hor, int toujours)
    : bitmap0(b0),
      bitmap1(b1),
      largeurFrame(largeurDe(b0)),
      hauteurFrame(hauteurDe(b0) / auMoinsUn(n)),
      nbrFrame(n),
      inverse(inv),
      direct(dir),
      toujoursPas(toujours),
      horizontal(hor),
      survol(surv),
      demiLargeur(moitieSi(dl, largeurFrame)),
      demiHauteur(moitieSi(dh, hauteurFrame)) {}

CTypeChoix::CTypeChoix(CFontDesc* p, long r, long s, CColor ct, CColor cf, CBitmap* f, CBitmap* e,
                       CBitmap* fp)
    : police(p),
      reglage(r),
      style(s),
      couleurTexte(ct),
      couleurFond(cf),
      fond(f),
      extra(e),
      fondPresse(fp),
      largeur(largeurDe(f)),
      hauteur(hauteurDe(f)) {}

// Measured on the first picture, which is also the one CPopUp::SelectTaille shows.
CTypePopUp::CTypePopUp(CBitmap* b0, CBitmap* b1, CBitmap* b2, CBitmap* b3)
    : bitmap{b0, b1, b2, b3}, largeur(largeurDe(b0)), hauteur(hauteurDe(b0)) {}

CTypeAfficheTexte::CTypeAfficheTexte(CBitmap* f, long s, CFontDesc* p, const CColor& ct, const CColor& cf,
                                     const char* t)
    : fond(f),
      largeur(largeurDe(f)),
      hauteur(hauteurDe(f)),
      style(s),
      police(p),
      couleurTexte(ct),
      couleurFond(cf) {
  // Makes a null text an empty string. For a long one, strncpy writes no terminator when it fills
  // its limit, so the last byte is set by hand and the text is cut to fit.
  texte[0] = 0;
  if (t) {
    std::strncpy(texte, t, sizeof texte - 1);
    texte[sizeof texte - 1] = 0;
  }
}

CTypeComposant2D::CTypeComposant2D(CBitmap* p, CBitmap* b2, int c, bool d)
    : pad(p), bitmap2(b2), largeur(largeurDe(p)), hauteur(hauteurDe(p)), capacite(c), drapeau(d) {}

CTypeAffichageCourbe::CTypeAffichageCourbe(CBitmap* f, int cap, int courbes, int lignes, int dn, int dd,
                                           int dq, int lx, int ly, int le, int lm)
    : fond(f),
      largeur(largeurDe(f)),
      hauteur(hauteurDe(f)),
      capacite(cap),
      nbrLignes(lignes),
      nbrCourbes(courbes),
      decalageNormal(dn),
      decalageDouble(dd),
      decalageQuadruple(dq),
      legendeX(lx),
      legendeY(ly),
      legendeEspace(le),
      legendeMarque(lm) {}

// The array reference makes the compiler insist on exactly 13 groups.
CTypeClavierNouveau::CTypeClavierNouveau(CBitmap* f, const stGroupeTouche (&g)[13], int dh, int dv, int od,
                                         int of, int td, int tf, bool d)
    : fond(f),
      debutH(dh),
      decalageVertical(dv),
      largeurFond(largeurDe(f)),
      hauteurFond(hauteurDe(f)),
      octaveDebut(od),
      octaveFin(of),
      toucheDebut(td),
      toucheFin(tf),
      drapeau(d) {
  // Spreads the groups over parallel arrays: index k denotes the same group in each of them, so a
  // new field needs its own copy here.
  for (int k = 0; k < 13; ++k) {
    nbrFrame[k] = g[k].nbrFrame;
    bitmap[k] = g[k].bitmap;
    avance[k] = g[k].avance;
    largeur[k] = g[k].largeur;
    hauteur[k] = g[k].hauteur;
    decalageH[k] = g[k].decalageH;
    autre[k] = static_cast<int>(g[k].autre);
    decalageV[k] = g[k].decalageV;
    decoupeGaucheLargeur[k] = static_cast<int>(g[k].decoupeGaucheLargeur);
    decoupeGaucheHauteur[k] = g[k].decoupeGaucheHauteur;
    decoupeDroiteLargeur[k] = g[k].decoupeDroiteLargeur;
    decoupeDroiteHauteur[k] = g[k].decoupeDroiteHauteur;
  }
}

CTypeLed::CTypeLed(CBitmap* b0, CBitmap* b1, int n, int dir, bool d, CBitmap* b2)
    : bitmap0(b0),
      bitmap1(b1),
      bitmap2(b2),
      largeurFrame(largeurDe(b0)),
      hauteurFrame(hauteurDe(b0) / auMoinsUn(n)),
      nbrFrame(n),
      drapeau(d),
      direction(dir) {}

// The 9 key records are copied into the descriptor, so the caller's array need not outlive it.
CTypeClavier::CTypeClavier(CBitmap* f, const stToucheClavier (&t)[9], float dg, int ox, int oy, int od,
                           int of, int nd, int nf, bool d)
    : fond(f),
      decalageGauche(dg),
      origineX(ox),
      origineY(oy),
      largeur(largeurDe(f)),
      hauteur(hauteurDe(f)),
      octaveDebut(od),
      octaveFin(of),
      noteDebut(nd),
      noteFin(nf),
      drapeau(d) {
  for (int k = 0; k < 9; ++k) touches[k] = t[k];
}

// The second size starts equal to the first, which requires largeur and hauteur to be declared
// before largeur2 and hauteur2.
CTypeBoutonText::CTypeBoutonText(CBitmap* b0, CBitmap* b1, float fin, int m)
    : bitmap0(b0),
      bitmap1(b1),
      largeur(largeurDe(b0)),
      hauteur(hauteurDe(b0)),
      facteurFin(fin),
      masque(m),
      largeur2(largeur),
      hauteur2(hauteur) {}

// Ring and disc are separate strips with their own frame counts. In g come the inner radius, the
// centre x and y, an entry stored as inutilise, and the inverse flag. Any negative centre means
// half a ring frame, whereas dl and dh react to -1 only.
CTypeBoutonRotatifDouble::CTypeBoutonRotatifDouble(CBitmap* a, CBitmap* d, int na, int nd, bool t, int dl,
                                                   int dh, const int (&g)[5], float fin)
    : anneau(a),
      disque(d),
      largeurAnneau(largeurDe(a)),
      hauteurAnneau(hauteurDe(a) / auMoinsUn(na)),
      nbrFrameAnneau(na),
      largeurDisque(largeurDe(d)),
      hauteurDisque(hauteurDe(d) / auMoinsUn(nd)),
      nbrFrameDisque(nd),
      transparence(t),
      inutilise(g[3]),
      inverse(g[4]),
      demiLargeur(moitieSi(dl, largeurAnneau)),
      demiHauteur(moitieSi(dh, hauteurAnneau)),
      rayonInterieur(g[0]),
      centreX(g[1] < 0 ? largeurAnneau / 2 : g[1]),
      centreY(g[2] < 0 ? hauteurAnneau / 2 : g[2]),
      facteurFin(fin) {}

CTypeAffichageNivComp::CTypeAffichageNivComp(CBitmap* f, int n)
    : fond(f), largeur(largeurDe(f)), hauteur(hauteurDe(f)), nbrCourbes(n) {}

CTypeAffichageGrid::CTypeAffichageGrid(CBitmap* f, int c, int p)
    : fond(f), largeur(largeurDe(f)), hauteur(hauteurDe(f)), capacite(c), palette(p) {}

CTypeAffichageStepSeq::CTypeAffichageStepSeq(CBitmap* f, int pi, int pa, int t)
    : fond(f), largeur(largeurDe(f)), hauteur(hauteurDe(f)), pistes(pi), pas(pa), troisieme(t) {}

// Has no picture to measure, so the caller supplies the width and height.
CTypeAnimation::CTypeAnimation(int l, int h, int p) : largeur(l), hauteur(h), largeurPage(p) {}

// Pictures and integers keep the caller's order and are not interpreted here; readers must use the
// same indices as the code that filled the arrays.
CTypeMatriceSwitch::CTypeMatriceSwitch(CBitmap* const (&b)[12], const int (&e)[14], bool t)
    : transparence(t) {
  for (int k = 0; k < 12; ++k) bitmaps[k] = b[k];
  for (int k = 0; k < 14; ++k) entiers[k] = e[k];
}

CTypeMatriceSwitchNouvelle::CTypeMatriceSwitchNouvelle(CBitmap* const (&b)[3], const int (&e)[11], bool t)
    : transparence(t) {
  for (int k = 0; k < 3; ++k) bitmaps[k] = b[k];
  for (int k = 0; k < 11; ++k) entiers[k] = e[k];
}

CTypeVuMetre::CTypeVuMetre(CBitmap* const (&b)[5], const int (&e)[7], bool t) : transparence(t) {
  for (int k = 0; k < 5; ++k) bitmaps[k] = b[k];
  for (int k = 0; k < 7; ++k) entiers[k] = e[k];
}

CTypeVuMetreMulti::CTypeVuMetreMulti(CBitmap* const (&b)[5], int c, int s, bool t)
    : canaux(c), segments(s), transparence(t) {
  for (int k = 0; k < 5; ++k) bitmaps[k] = b[k];
}

// Nothing is measured or divided here, so a frame count of 0 is stored unchanged.
CTypeVuMetreAiguille::CTypeVuMetreAiguille(CBitmap* f, CBitmap* a, int n, int e)
    : fond(f), aiguille(a), nbrFrame(n), echelle(e) {}

CTypeAffichageDisplay::CTypeAffichageDisplay(CBitmap* b0, CBitmap* b1, int fc, int ml)
    : bitmap0(b0),
      bitmap1(b1),
      largeur(largeurDe(b0)),
      hauteur(hauteurDe(b0)),
      facteurColonne(fc),
      modeLigne(ml) {}

}  // namespace tolv
