#include "gui/AffichageCourbe.h"

#include "gui/toolkit/Bitmap.h"

namespace tolv {

using namespace ui;

namespace {
float borne01(float v) { return v < 0.f ? 0.f : (v > 1.f ? 1.f : v); }
const CColor kCouleursCourbes[8] = {kCouleur1, kCouleur2, kCouleur3, kCouleur4,
                                    kCouleur5, kCouleur6, kCouleur7, kCouleur8};
}  // namespace

CAffichageCourbe::CAffichageCourbe(const CRect& rect, IControlListener* listener, int tag,
                                   CInterfaceEffetVst* ie, int p1, int p2, int p3, int p4, int p5, int p6,
                                   int p7, int p8, int p9, int p10, CBitmap* fond)
    : CControl(rect, listener, tag, fond),
      interfaceEffet(ie),
      x0(static_cast<int>(rect.left)),
      y0(static_cast<int>(rect.top)),
      rectCreation(rect),
      largeurVue(fond ? static_cast<int>(fond->getWidth()) : 0),
      hauteurVue(fond ? static_cast<int>(fond->getHeight()) : 0),
      fonds{fond, nullptr, nullptr},
      decalageGauche{p4, p5, p6},
      legendeX(p7),
      legendeY(p8),
      legendeEspace(p9),
      legendeMarque(p10),
      capacite(p1 > 0 ? p1 : 0),
      nbrCourbes(p2 > 0 ? p2 : 0),
      nbrLignes(p3 > 0 ? p3 : 0),
      courbes(nbrCourbes, std::vector<float>(capacite, 0.f)),
      triggs(nbrLignes, std::vector<float>(capacite, 0.f)),
      montrees(nbrCourbes, 0),
      facteursTemps(nbrCourbes, 1.f),
      couleurs(nbrCourbes),
      couleursGrisees(nbrCourbes) {
  if (nbrCourbes > 0) montrees[0] = 1;
  appliqueCouleurs();
}

void CAffichageCourbe::appliqueCouleurs() {
  for (int j = 0; j < nbrCourbes; ++j) {
    CColor c = kCouleursCourbes[j < 8 ? j : 7];
    if (j == 0 && schemaCouleur != 0) c = kCouleur1bis;
    couleurs[j] = c;
    couleursGrisees[j] = Grisee(c);
  }
}

void CAffichageCourbe::SetCouleurGUI(int schema) {
  schemaCouleur = schema;
  appliqueCouleurs();
}

namespace {
// Steps shown: the count asked for, within 0..capacity.
int pasBornes(int n, int capacite) { return n < 0 ? 0 : (n > capacite ? capacite : n); }
}  // namespace

void CAffichageCourbe::MiseAJourCourbe(int c, const float* valeurs, int n) {
  if (c < 0 || c >= nbrCourbes || !valeurs) return;
  nbrPasMontres = pasBornes(n, capacite);
  for (int k = 0; k < nbrPasMontres; ++k) courbes[c][k] = valeurs[k];
  setDirty(true);
  invalid();
}

void CAffichageCourbe::MiseAJourTrigg(int l, const float* valeurs, int n) {
  if (l < 0 || l >= nbrLignes || !valeurs) return;
  nbrPasMontres = pasBornes(n, capacite);
  for (int k = 0; k < nbrPasMontres; ++k) triggs[l][k] = valeurs[k];
  setDirty(true);
}

void CAffichageCourbe::ExtractionCourbe(int c, float* valeurs, int n) {
  if (c < 0 || c >= nbrCourbes || !valeurs) return;
  nbrPasMontres = pasBornes(n, capacite);
  for (int k = 0; k < nbrPasMontres; ++k) valeurs[k] = courbes[c][k];
}

void CAffichageCourbe::ExtractionTrigg(int l, float* valeurs, int n) {
  if (l < 0 || l >= nbrLignes || !valeurs) return;
  nbrPasMontres = pasBornes(n, capacite);
  for (int k = 0; k < nbrPasMontres; ++k) valeurs[k] = triggs[l][k];
}

void CAffichageCourbe::MiseAJourTimeSlotCourant(int pas) {
  pasCourant = pas;
  setDirty(true);
  invalid();
}

int CAffichageCourbe::indexCourbe(int piste) const {
  int i = uneCourbe ? piste : 2 * piste + (vueVelocite ? 1 : 0);
  return i >= nbrCourbes ? nbrCourbes - 1 : i;
}

void CAffichageCourbe::SelectEdit(int piste) { editee = indexCourbe(piste); }

void CAffichageCourbe::SelectCourbe(int piste, int m) {
  int i = indexCourbe(piste);
  if (i >= 0 && i < nbrCourbes) montrees[i] = m;
  setDirty(true);
  invalid();
}

void CAffichageCourbe::SelectVelocite(int drapeau) {
  if (uneCourbe || drapeau == vueVelocite) return;
  for (int k = 0; k + 1 < nbrCourbes; k += 2) {
    if (drapeau) {
      montrees[k + 1] = montrees[k];
      montrees[k] = 0;
    } else {
      montrees[k] = montrees[k + 1];
      montrees[k + 1] = 0;
    }
  }
  editee += drapeau ? 1 : -1;
  vueVelocite = drapeau;
}

void CAffichageCourbe::SetTemps(int c, float facteur) {
  if (c >= 0 && c < nbrCourbes) facteursTemps[c] = facteur;
  setDirty(true);
}

void CAffichageCourbe::SelectZoomOctave(int type, float decalage) {
  modeZoom = type == 1 ? 4 : (type == 2 ? 2 : 1);
  decalageZoom = modeZoom == 1 ? 0.f : decalage;
  setDirty(true);
  invalid();
}

void CAffichageCourbe::setImageBouton(int index, CBitmap* image) {
  if (image && index >= 0 && index <= 2) fonds[index] = image;
}

void CAffichageCourbe::ChangementTypeComposant(int, long type) {
  if (type >= 0 && type <= 2 && fonds[type]) setBackground(fonds[type]);
  setDirty(true);
}

void CAffichageCourbe::SetMarge(int vue, int droite, int h, int bas, int epaisseur) {
  if (vue < 0 || vue > 2) return;
  int* m = margesVues[vue];
  m[0] = droite;
  m[1] = h;
  m[2] = bas;
  m[3] = epaisseur;
}

void CAffichageCourbe::CalculOffset(int* g, int* h, float* dp, int dessine, CDrawContext* context) {
  int vue = modeZoom == 4 ? 2 : (modeZoom == 2 ? 1 : 0);
  for (int k = 0; k < 4; ++k) margesEnCours[k] = margesVues[vue][k];
  int droite = margesEnCours[0], margeHaut = margesEnCours[1], bas = margesEnCours[2],
      epaisseur = margesEnCours[3];
  CRect vueRect(x0, y0, x0 + largeurVue, y0 + hauteurVue);
  if (vue == 0) {
    largeurUtile = largeurVue - decalageGauche[0] - droite;
    hauteurUtile_ = hauteurVue - (margeHaut + bas + epaisseur);
    decalagePixel = 0;
    if (dessine && fonds[0]) fonds[0]->draw(context, vueRect);
  } else {
    int H = fonds[vue] ? static_cast<int>(fonds[vue]->getHeight()) : hauteurVue;
    largeurUtile = largeurVue - decalageGauche[vue] - droite;
    hauteurUtile_ = H - epaisseur - margeHaut - bas;
    decalagePixel = (H - hauteurVue) * (1 - decalageZoom);
    if (dessine && fonds[vue])
      fonds[vue]->draw(context, vueRect, CPoint(0, static_cast<int>(decalagePixel + 0.5f)));
  }
  pasPixels = nbrPasMontres > 0 ? static_cast<float>(largeurUtile) / nbrPasMontres : 0.f;
  gauche = decalageGauche[vue] + x0;
  haut = margeHaut + y0;
  if (g) *g = gauche;
  if (h) *h = haut;
  if (dp) *dp = decalagePixel;
}

void CAffichageCourbe::draw(CDrawContext* context) {
  if (nbrPasMontres == 0) {
    setDirty(false);
    return;
  }
  CalculOffset(nullptr, nullptr, nullptr, 1, context);
  int epaisseur = margesEnCours[3];
  context->setLineWidth(1);
  auto debutPas = [this](int s) { return gauche + static_cast<int>(s * pasPixels + 0.5f); };
  for (int s = 0; s < nbrPasMontres; ++s) {
    int x = debutPas(s);
    context->setFrameColor(s % 4 == 0 && s != 0 ? kCouleurNoirMoyen : kCouleurNoirClair);
    context->drawLine(CPoint(x, haut), CPoint(x, haut + hauteurUtile_));
    if (s % 16 == 0) context->drawLine(CPoint(x + 1, haut), CPoint(x + 1, haut + hauteurUtile_));
    if (s % 32 == 0) context->drawLine(CPoint(x - 1, haut), CPoint(x - 1, haut + hauteurUtile_));
  }
  context->setFrameColor(kCouleurLight);
  int a = gauche + static_cast<int>(pasCourant * pasPixels + 1.5f);
  int b = gauche + static_cast<int>((pasCourant + 1) * pasPixels + 0.5f);
  context->drawLine(CPoint(a, y0 + hauteurVue - 2), CPoint(b, y0 + hauteurVue - 2));
  context->drawLine(CPoint(a, y0 + hauteurVue - 1), CPoint(b, y0 + hauteurVue - 1));
  if (modeZoom == 1) {
    const float fractions[3] = {0.5f, 0.25f, 0.75f};
    for (int k = 0; k < 3; ++k) {
      context->setFrameColor(k == 0 ? kCouleurNoirMoyen : kCouleurNoirClair);
      int y = haut + epaisseur + static_cast<int>(hauteurUtile_ * fractions[k] - decalagePixel + 0.5f);
      context->drawLine(CPoint(gauche, y), CPoint(gauche + largeurUtile, y));
    }
  }
  for (int i = 0; i < nbrCourbes; ++i) {
    if (!montrees[i]) continue;
    int r = nonApparie ? i : i / 2;
    int c = uneCourbe ? i : r;
    if (r >= nbrLignes || c >= nbrCourbes) continue;
    context->setFrameColor(couleurs[c]);
    int ly = y0 + legendeY + c * legendeEspace;
    context->drawLine(CPoint(x0 + legendeX, ly), CPoint(x0 + legendeX + legendeMarque, ly));
    context->drawLine(CPoint(x0 + legendeX, ly + 1), CPoint(x0 + legendeX + legendeMarque, ly + 1));
    for (int s = 0; s < nbrPasMontres; ++s) {
      int position = epaisseur + static_cast<int>((1 - courbes[i][s]) * hauteurUtile_ - decalagePixel + 0.5f);
      if (position < 0 || triggs[r][s] <= 0.4f) continue;
      int L = static_cast<int>(facteursTemps[i] * pasPixels);
      float suivant = triggs[r][s + 1 < nbrPasMontres ? s + 1 : 0];
      if (suivant > 0.4f && suivant < 0.6f && pasPixels > L)
        L = static_cast<int>(pasPixels);  // a tie follows
      int x = debutPas(s), y = haut + position;
      for (int k = 0; k < epaisseur || k == 0; ++k) {
        context->setFrameColor(couleurs[c]);
        context->drawLine(CPoint(x + 1, y - k), CPoint(x + L, y - k));
        context->setFrameColor(couleursGrisees[c]);
        context->drawLine(CPoint(x + L, y - k), CPoint(x + static_cast<int>(pasPixels), y - k));
      }
      context->setFrameColor(couleurs[c]);
    }
  }
  setDirty(false);
}

CMouseEventResult CAffichageCourbe::onMouseDown(CPoint& where, const CButtonState& buttons) {
  if (editee < 0 || editee >= nbrCourbes) return kMouseEventHandled;
  CalculOffset(nullptr, nullptr, nullptr, 0, nullptr);
  int pas = pasPixels > 0 ? static_cast<int>((static_cast<int>(where.x) - gauche) / pasPixels) : -1;
  // Presses left of the first or right of the last shown step change nothing.
  if (where.x < gauche || pas < 0 || pas >= nbrPasMontres)
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
  int b = buttons.getButtonState();
  boutonsPresse = b;
  if (interfaceEffet) interfaceEffet->IndiqueBoutons(b, getTag());
  pasClique = pas;
  if (tagPas >= 0 && interfaceEffet) interfaceEffet->setParameterAutomated(tagPas, static_cast<float>(pas));
  int ligne = nonApparie ? editee : editee / 2;
  partenaire = nonApparie ? editee : (editee % 2 ? editee - 1 : editee + 1);
  bool apparie = !nonApparie && partenaire < nbrCourbes;
  if (ligne < nbrLignes) {
    float& trigger = triggs[ligne][pas];
    if ((b & kMaskeBoutons) == kRButton) {
      trigger = 0.f;  // a rest
    } else if (b & kControl) {
      if (trigger == 0.f && apparie) courbes[partenaire][pas] = 0.5f;
      trigger = 0.5f;  // a tie
    } else if (trigger == 0.f) {
      trigger = 1.f;  // a new note
      if (apparie) courbes[partenaire][pas] = 0.5f;
    }
  }
  invalid();
  onMouseMoved(where, buttons);
  return kMouseEventHandled;
}

CMouseEventResult CAffichageCourbe::onMouseMoved(CPoint& where, const CButtonState& buttons) {
  if (!(buttons & kMaskeBoutons) || editee < 0 || editee >= nbrCourbes) return kMouseEventHandled;
  CPoint p(where.x, static_cast<int>(where.y));
  if (p != dernierPointeur && hauteurUtile_ > 0) {
    dernierPointeur = p;
    float v = borne01(1.f - (p.y - haut - margesEnCours[3] + decalagePixel) / hauteurUtile_);
    if (!(boutonsPresse & kAlt)) v = static_cast<int>(v * 96) / 96.f;  // 96 levels
    courbes[editee][pasClique] = v;
    valueChanged();
    setDirty(true);
  }
  if (isDirty()) invalid();
  return kMouseEventHandled;
}

CMouseEventResult CAffichageCourbe::onMouseUp(CPoint&, const CButtonState&) {
  if (interfaceEffet) interfaceEffet->IndiqueBoutons(0, getTag());
  if (isDirty()) invalid();
  endEdit();
  return kMouseEventHandled;
}

void CAffichageCourbe::MiseAJourComposant(int, float) {
  setDirty(true);
  invalid();
}

void CAffichageCourbe::AddRemoveComposant(int, int m) {
  if (m && !montre) {
    if (!container) return;
    montre = 1;
    container->addView(this);
  } else if (!m && montre) {
    container = getParentView();
    if (!container) return;
    montre = 0;
    container->removeView(this, false);
  }
}

}  // namespace tolv
