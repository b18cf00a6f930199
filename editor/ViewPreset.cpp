#include "editor/ViewPreset.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "gui/InterfaceEffetVst.h"
#include "gui/toolkit/Bitmap.h"
#include "gui/toolkit/Frame.h"

namespace tolv {

using ui::CButtonState;
using ui::CColor;
using ui::CDrawContext;
using ui::CMouseEventResult;
using ui::CPoint;
using ui::CRect;

CViewPreset::Geometrie CViewPreset::CalculeGeometrie(double f) {
  // Written for the smallest size (f = 1), truncated at every factor.
  return Geometrie{static_cast<int>(20 * f), static_cast<int>(120 * f), static_cast<int>(85 * f),
                   static_cast<int>(133 * f), static_cast<int>(3 * f), static_cast<int>(13 * f),
                   static_cast<int>(10 * f)};
}

const CViewPreset::Couleurs& CViewPreset::Palette() {
  static const Couleurs c{
      {135, 135, 135, 255},  // fondInactif
      {95, 95, 95, 255},     // texteInactif
      {135, 135, 135, 255},  // fond
      {20, 20, 20, 255},     // texte
      {20, 20, 20, 255},     // texteCourant
      {208, 208, 208, 255},  // texteCourantSelect
      {70, 70, 70, 255},     // fondSelect
      {208, 208, 208, 255},  // texteSelect
      {20, 20, 20, 255},     // cadreSelect
      {200, 200, 200, 255},  // fondMenu
      {10, 10, 10, 255},     // texteMenu
      {0, 0, 0, 255},        // fondBoite
      {250, 250, 250, 255},  // texteBoite
      {74, 173, 107, 255},   // fondCourantSelect
      {74, 173, 107, 255},   // fondCourant
      {30, 30, 30, 255},     // cadre
      {30, 30, 30, 255},     // titre
  };
  return c;
}

CViewPreset::CViewPreset(CViewPresetCallback* callback, const CRect& size, ui::IControlListener* listener, int tag,
                         CInterfaceEffetVst* interface, ui::CBitmap* background, int typeVue, double facteur)
    : ui::CControl(size, listener, tag, background),
      listes_(interface),
      callback_(callback),
      interfaceEffet_(interface),
      typeVue_(typeVue),
      facteur_(facteur),
      g_(CalculeGeometrie(facteur)) {
  setWantsFocus(true);
  // The confirmation box is not scaled; it is centred on the view.
  const int c = static_cast<int>(size.getWidth()) / 2;
  rectBoite_ = CRect(c - 200, 175, c + 200, 275);
  rectLigne1_ = CRect(c - 200, 185, c + 200, 205);
  rectLigne2_ = CRect(c - 200, 245, c + 200, 265);
  rectOui_ = CRect(c - 81, 215, c - 51, 235);
  rectNon_ = CRect(c + 51, 215, c + 81, 235);
  editionNom_ = new ui::CTextEdit(CRect(0, 0, g_.largeurColonne, g_.hauteurLigne), listener, tag, "");
}

CViewPreset::~CViewPreset() {
  if (editionNom_ != nullptr) {
    if (ui::CViewContainer* parent = editionNom_->getParentView()) parent->removeView(editionNom_, true);
    editionNom_->forget();
  }
}

void CViewPreset::SetImage(int index, int nbrImages, ui::CBitmap* bitmap) {
  if (index < 0 || index >= kNbrImages || index == 3 || index == 5) return;
  if (bitmap == nullptr) return;
  Image& im = images_[index];
  im.bitmap = bitmap;
  im.nbrImages = std::max(1, nbrImages);
  im.largeur = static_cast<int>(bitmap->getWidth());
  im.hauteur = static_cast<int>(bitmap->getHeight()) / im.nbrImages;
  if (index == kImageHaut || index == kImageBas) {
    // The two arrows share one size: the last set wins.
    Image& autre = images_[index == kImageHaut ? kImageBas : kImageHaut];
    autre.largeur = im.largeur;
    autre.hauteur = im.hauteur;
  }
  const double f = facteur_;
  auto rect = [&](int gauche, int haut, const Image& i) {
    return CRect(gauche, haut, gauche + i.largeur, haut + i.hauteur);
  };
  rectBoutonUsine_ = rect(static_cast<int>(63 * f), g_.hautListe - static_cast<int>(40 * f),
                          images_[kImageBoutonUsine]);
  rectBoutonFavori_ = rect(static_cast<int>(73 * f), g_.hautListe - static_cast<int>(33 * f),
                           images_[kImageFavori]);
  rectBoutonRejete_ = rect(static_cast<int>(83 * f), g_.hautListe - static_cast<int>(40 * f),
                           images_[kImageRejete]);
}

// ---------------------------------------------------------------------------
// Forwarding to the lists

void CViewPreset::SetCurrentPresetOnly(int v) {
  listes_.SetCurrentPresetOnly(v);
  Redessine();
}

void CViewPreset::SaveMultiple(const char* banque, const char* auteur, const char* type, const char* style,
                               const char* feeling, const char* projet, int) {
  listes_.SaveMultiple(banque, auteur, type, style, feeling, projet);
  Redessine();
}

void CViewPreset::SaveEditPreset(const char* banque, const char* auteur, const char* type, const char* style,
                                 const char* feeling, const char* projet, const char* nom, int favori) {
  listes_.SaveEditPreset(banque, auteur, type, style, feeling, projet, nom, favori);
  Redessine();
}

void CViewPreset::SaveAsEditPreset(const char* banque, const char* auteur, const char* type, const char* style,
                                   const char* feeling, const char* projet, const char* nom) {
  listes_.SaveAsEditPreset(banque, auteur, type, style, feeling, projet, nom);
  Redessine();
}

void CViewPreset::MakeFavori(int v) {
  listes_.MakeFavori(v);
  Redessine();
}

void CViewPreset::MakeFavoriMultiple(int v) {
  listes_.MakeFavoriMultiple(v);
  Redessine();
}

void CViewPreset::InitTablePreset(int type) {
  listes_.InitTablePreset(type);
  Redessine();
}

void CViewPreset::InitTablePresetMajCurrent(int type) {
  listes_.InitTablePresetMajCurrent(type);
  ChargeEtat();
  Redessine();
}

void CViewPreset::InitListePreset() {
  listes_.InitListePreset();
  Redessine();
}

void CViewPreset::ChargeNewPreset(int type) {
  listes_.ChargeNewPreset(type);
  Redessine();
}

void CViewPreset::MiseAJourCurrentPreset(int type, int clique) {
  listes_.MiseAJourCurrentPreset(type, clique);
  Redessine();
}

void CViewPreset::ChargeEtat() {
  const int t = listes_.TypePreset();
  flagUsine_ = interfaceEffet_->RetourneUseFactory(t, 11);
  flagFavoris_ = interfaceEffet_->RetourneUseFactory(t, 12);
  flagSansRejetes_ = interfaceEffet_->RetourneUseFactory(t, 13);
  basculeUsine_ = basculeFavoris_ = basculeSansRejetes_ = 0;
}

void CViewPreset::Redessine() {
  zoneDefilement_ = CRect();
  setDirty(true);
  invalid();
}

void CViewPreset::MiseAJourComposant(int, float) { Redessine(); }

int CViewPreset::FlagAffiche(int code) const {
  switch (code) {
    case 11:
      return flagUsine_;
    case 12:
      return flagFavoris_;
    case 13:
      return flagSansRejetes_;
    default:
      return 0;
  }
}

int CViewPreset::FlecheTenue(int colonne, int bas) const {
  if (colonne < 0 || colonne >= kNbrColonnes) return 0;
  return bas != 0 ? flecheBas_[colonne] : flecheHaut_[colonne];
}

// ---------------------------------------------------------------------------
// Layout

int CViewPreset::GaucheColonne(int k) const { return g_.margeGauche + k * (g_.largeurColonne + g_.ecartColonne); }

int CViewPreset::DroiteColonne(int k) const {
  return GaucheColonne(k) + (k == kColonnePreset ? g_.largeurPreset : g_.largeurColonne);
}

CRect CViewPreset::RectLigne(int colonne, int ligne) const {
  return CRect(GaucheColonne(colonne), g_.hautListe + ligne * g_.hauteurLigne, DroiteColonne(colonne),
               g_.hautListe + (ligne + 1) * g_.hauteurLigne);
}

CRect CViewPreset::RectTitre(int colonne) const {
  return CRect(GaucheColonne(colonne), g_.hautListe - static_cast<int>(30 * facteur_), DroiteColonne(colonne),
               g_.hautListe);
}

void CViewPreset::CoupeTexte(const char* texte, int colonne, char* sortie, int taille) {
  if (sortie == nullptr || taille <= 0) return;
  const int max = colonne == kColonnePreset ? kNbrCarPreset - 1 : kNbrCarTag - 1;
  std::snprintf(sortie, static_cast<size_t>(taille), "%.*s", max, texte != nullptr ? texte : "");
}

int CViewPreset::NbrEntrees(int colonne) const {
  return colonne == kColonnePreset ? listes_.NbrPreset() : listes_.NbrChamp(colonne);
}

// Drawing, mouse and keys come next; the view answers but shows only its back.
void CViewPreset::draw(CDrawContext* context) { ui::CControl::draw(context); }

CMouseEventResult CViewPreset::onMouseDown(CPoint&, const CButtonState&) { return ui::kMouseEventHandled; }
CMouseEventResult CViewPreset::onMouseUp(CPoint&, const CButtonState&) { return ui::kMouseEventHandled; }
CMouseEventResult CViewPreset::onMouseMoved(CPoint&, const CButtonState&) { return ui::kMouseEventHandled; }
bool CViewPreset::onWheel(const CPoint&, const ui::CMouseWheelAxis&, const float&, const CButtonState&) {
  return true;
}
int32_t CViewPreset::onKeyDown(ui::VstKeyCode&) { return -1; }
void CViewPreset::SuiviValueChanged() {}
void CViewPreset::ExportSelectedPreset(const char*, const char*) {}

}  // namespace tolv
