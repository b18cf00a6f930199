/*
 * Preset browser of the editor: draws columns of tag values and one of presets, and turns presses,
 * drags, wheel and keys into selections, loads, marks, deletions, renames and exports. The entries
 * live in listes_, the library is written through interfaceEffet_, and the view keeps what is
 * pending between events. A right press opens the menu and records its target; the choice made
 * there leads to the rename field or to a confirmation box. Because a library call can have the
 * lists rebuilt, presets are found again by number, not by index. SetImage supplies the picture
 * sizes that drawing and hit tests share.
 */
#include "editor/ViewPreset.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "gui/InterfaceEffetVst.h"
#include "gui/Palette.h"
#include "gui/toolkit/Bitmap.h"
#include "gui/toolkit/Frame.h"

namespace tolv {

using ui::CButtonState;
using ui::CColor;
using ui::CDrawContext;
using ui::CMouseEventResult;
using ui::CPoint;
using ui::CRect;

namespace {

// %s takes ancienNom_. The text around it is 35 characters long, within the 64 that draw adds to
// its line buffer.
constexpr const char* kTexteEffacer = "Are you sure you want to Delete: %s ?";
constexpr const char* kTexteEffacer2 = "All the users presets tagged by this field will be deleted !";
constexpr const char* kTexteExporter = "Are you sure you want to export the selected items ?";
constexpr const char* kTexteExporter2 = "All the presets tagged by the selected field will be exported !";

bool Contient(const CRect& r, const CPoint& p) { return r.pointInside(p); }

}  // namespace

// The rename field. Only Return (or Enter) renames: Escape, or the focus
// going anywhere else, takes the field away and keeps the old name.
class CChampRenommer : public ui::CTextEdit {
 public:
  CChampRenommer(CViewPreset* vue, const CRect& size, ui::IControlListener* listener, int32_t tag)
      : ui::CTextEdit(size, listener, tag, ""), vue_(vue) {}
  int32_t onKeyDown(ui::VstKeyCode& key) override {
    const bool edite = enEdition();
    // Set just for the time of the base call, so that looseFocus, when it runs inside that call,
    // can tell Return or Enter from the other ways of losing the focus. clavier_ likewise tells it
    // that a key and not a press is the cause.
    valide_ = edite && (key.virt == ui::VKEY_RETURN || key.virt == ui::VKEY_ENTER);
    clavier_ = true;
    const int32_t r = ui::CTextEdit::onKeyDown(key);
    clavier_ = false;
    valide_ = false;
    // Closes a field whose edit the key ended but which nothing took away on the way, as
    // editionAffichee_ still being set shows. FermeEdition clears that flag, so the field is not
    // closed twice.
    if (edite && !enEdition() && r == 1 && vue_->editionAffichee_ != 0) vue_->FermeEdition();
    return r;
  }
  void looseFocus() override {
    if (!enEdition()) return;
    if (!valide_) {
      annule_ = true;
      ui::CTextEdit::looseFocus();
      // A press on the lists that took the focus away only closes the field.
      ui::CPoint p;
      ui::CFrame* f = getFrame();
      if (!clavier_ && f != nullptr && f->getCurrentMouseLocation(p) && vue_->DansLaVue(p)) {
        // Kept in frame coordinates, the ones onMouseDown compares after its own localToFrame: the
        // same press then finds its point again and stops, while a press at another place acts as
        // usual.
        vue_->clicFermeEdition_ = 1;
        vue_->pointFermeEdition_ = p;
      }
      if (vue_->editionAffichee_ != 0) vue_->FermeEdition();
      return;
    }
    ui::CTextEdit::looseFocus();
  }

 private:
  CViewPreset* vue_;
  bool valide_ = false;
  bool clavier_ = false;
};

// Gives the sizes that both the drawing and the hit tests are built from. Each is truncated on its
// own before any sum: at f = 1.5, 85 gives 127 and 13 gives 19, so ten steps of 13 take 190 and
// not 195. The list is positional and has to follow the member order of Geometrie.
CViewPreset::Geometrie CViewPreset::CalculeGeometrie(double f) {
  // Written for the smallest size (f = 1), truncated at every factor.
  return Geometrie{static_cast<int>(20 * f),  static_cast<int>(120 * f), static_cast<int>(85 * f),
                   static_cast<int>(133 * f), static_cast<int>(3 * f),   static_cast<int>(13 * f),
                   static_cast<int>(10 * f)};
}

// The instrument's look: entries are cells of the dark list well with light
// text; the current entry (the loaded preset and its tag values) is a deep
// accent cell framed by the accent, a selected entry a lighter cell, both at
// once the accent cell with dark text; greyed entries sink into the well.
// Every text reads at 4.5:1 at least against its cell.
const CViewPreset::Couleurs& CViewPreset::Palette() {
  using namespace palette;
  // Built at the first call and shared by all views. The initialisers are positional, so a colour
  // added to Couleurs anywhere but at the end shifts those after it.
  static const Couleurs c{
      kPuits,           // fondInactif
      kTexteInactif,    // texteInactif
      kPanneau,         // fond
      kTexteValeur,     // texte
      kTexteValeur,     // texteCourant
      kTexteSurAccent,  // texteCourantSelect
      kCorpsClair,      // fondSelect (and the scrollbar's thumb)
      kTexteValeur,     // texteSelect
      kTexteLabel,      // cadreSelect
      kPuits,           // fondMenu (the in-view menu, the Yes and No buttons, the rename field)
      kTexteValeur,     // texteMenu
      kPanneau,         // fondBoite
      kTexteValeur,     // texteBoite
      kAccent,          // fondCourantSelect
      kAccentSombre,    // fondCourant
      kCadre,           // cadre
      kTexteValeur,     // titre (on the panel's dark tabs)
      kAccent,          // cadreCourant
  };
  return c;
}

CViewPreset::CViewPreset(CViewPresetCallback* callback, const CRect& size, ui::IControlListener* listener,
                         int tag, CInterfaceEffetVst* interface, ui::CBitmap* background, int typeVue,
                         double facteur)
    : ui::CControl(size, listener, tag, background),
      listes_(interface),
      callback_(callback),
      interfaceEffet_(interface),
      typeVue_(typeVue),
      facteur_(facteur),
      g_(CalculeGeometrie(facteur)) {
  setWantsFocus(true);
  // The confirmation box is centred on the view and grows with the editor's
  // size like the font its texts are drawn in (at the largest size a fixed
  // box would cut its own sentences).
  const int c = static_cast<int>(size.getWidth()) / 2;
  const auto e = [facteur](int v) { return static_cast<int>(v * facteur); };
  // Box, sentences and buttons are in the view's own coordinates. In a view 700 wide at facteur 1,
  // c is 350: the box runs from 150 to 550 across and from 175 to 275 down, with Yes from 269 to
  // 299 and No from 401 to 431, on a line between the two sentences.
  rectBoite_ = CRect(c - e(200), e(175), c + e(200), e(275));
  rectLigne1_ = CRect(c - e(200), e(185), c + e(200), e(205));
  rectLigne2_ = CRect(c - e(200), e(245), c + e(200), e(265));
  rectOui_ = CRect(c - e(81), e(215), c - e(51), e(235));
  rectNon_ = CRect(c + e(51), e(215), c + e(81), e(235));
  // Made once and reused for each rename; this size is a placeholder until PlaceEdition gives the
  // real one. The view holds its reference from here to the destructor, whether or not the field
  // is on the panel.
  editionNom_ = new CChampRenommer(this, CRect(0, 0, g_.largeurColonne, g_.hauteurLigne), listener, tag);
  editionNom_->setBackColor(Palette().fondMenu);
  editionNom_->setFontColor(Palette().texteMenu);
  editionNom_->setFrameColor(Palette().cadre);
  // The marks beside the preset rows (their sizes come with the images).
  xFavori_[0] = xFavori_[1] = DroiteColonne(kColonnePreset) + g_.largeurAscenseur;
  xRejete_[0] = xRejete_[1] = xFavori_[1];
}

CViewPreset::~CViewPreset() {
  if (editionNom_ != nullptr) {
    // The panel's reference goes first, if the field is still shown, then the view's own.
    // Otherwise the field would stay in the panel with a vue_ that points to a destroyed view.
    if (ui::CViewContainer* parent = editionNom_->getParentView()) parent->removeView(editionNom_, true);
    editionNom_->forget();
  }
}

// Takes a strip of nbrImages pictures set one above the other: a bitmap 40 high with 2 pictures
// gives a hauteur of 20. Indexes 3 and 5 and a null bitmap are ignored and leave what was there.
// The header rectangles and mark strips are worked out anew at each call, so the header and mark
// images may come in any order.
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
  rectBoutonUsine_ =
      rect(static_cast<int>(63 * f), g_.hautListe - static_cast<int>(40 * f), images_[kImageBoutonUsine]);
  // The three header toggles stand on one line.
  rectBoutonFavori_ =
      rect(static_cast<int>(73 * f), g_.hautListe - static_cast<int>(40 * f), images_[kImageFavori]);
  rectBoutonRejete_ =
      rect(static_cast<int>(83 * f), g_.hautListe - static_cast<int>(40 * f), images_[kImageRejete]);
  // Right of the scrollbar stands the favourite strip, then the rejection strip; the factory mark
  // starts where the second ends. DessineEntree adds up the same widths, so the strips lie under
  // the pictures.
  xFavori_[0] = DroiteColonne(kColonnePreset) + g_.largeurAscenseur;
  xFavori_[1] = xFavori_[0] + images_[kImageFavori].largeur;
  xRejete_[0] = xFavori_[1];
  xRejete_[1] = xRejete_[0] + images_[kImageRejete].largeur;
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

void CViewPreset::SaveAsEditPreset(const char* banque, const char* auteur, const char* type,
                                   const char* style, const char* feeling, const char* projet,
                                   const char* nom) {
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
  if (type == 1 || type == 24 || type == 41) titres_ = 1;
  // A library opened afresh starts without a menu, a box or a rename pending:
  // their targets belong to the lists shown before.
  menuOuvert_ = menuReduit_ = confirmEffacer_ = confirmExporter_ = 0;
  colonneCible_ = ligneCible_ = entreeCible_ = numeroCible_ = -1;
  FermeEdition();
  listes_.InitTablePresetMajCurrent(type);
  // After the lists, because the flags are read for the type that listes_ now holds.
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

// Reads the three header switches back from the library, by the codes 11, 12 and 13, and drops a
// toggle pressed but not yet released, so that onMouseUp does not flip a switch of the newly
// opened lists.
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

// Gives what the header shows, which runs ahead of the library between the press of a toggle and
// its release. An unknown code gives 0.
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

int CViewPreset::GaucheColonne(int k) const {
  return g_.margeGauche + k * (g_.largeurColonne + g_.ecartColonne);
}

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

// The two arrows stand on one line, 2 under the last row: up to the right of the column's middle,
// down to the left, each 5 away from it.
CRect CViewPreset::RectFlecheHaut(int colonne) const {
  const int centre = (GaucheColonne(colonne) + DroiteColonne(colonne)) / 2;
  const int y = g_.hautListe + kNbrLignes * g_.hauteurLigne + 2;
  const Image& im = images_[kImageHaut];
  return CRect(centre + 5, y, centre + 5 + im.largeur, y + im.hauteur);
}

CRect CViewPreset::RectFlecheBas(int colonne) const {
  const int centre = (GaucheColonne(colonne) + DroiteColonne(colonne)) / 2;
  const int y = g_.hautListe + kNbrLignes * g_.hauteurLigne + 2;
  const Image& im = images_[kImageBas];
  return CRect(centre - im.largeur - 5, y, centre - 5, y + im.hauteur);
}

CRect CViewPreset::RectPiste() const {
  const int x = DroiteColonne(kColonnePreset) + 1;
  return CRect(x, g_.hautListe, x + g_.largeurAscenseur, g_.hautListe + kNbrLignes * g_.hauteurLigne);
}

// Places the thumb for n entries starting at s. Below twice the rows, each hidden entry shortens
// the thumb by one row and each step moves it one row: with n = R + 5 it is R - 5 rows high, and
// at the last start, s = 5, its foot is exactly at R rows. Longer lists get a thumb one row high,
// placed at s / n of the track.
void CViewPreset::Curseur(int n, int s, int* haut, int* hauteur) const {
  const int R = kNbrLignes, H = g_.hauteurLigne;
  int h = 0, t = 0;
  if (n - R < R) {
    t = s * H;
    h = H * (2 * R - n);
  } else {
    const float position = static_cast<float>(H * R) * (static_cast<float>(s) / static_cast<float>(n)) + 0.5f;
    // At the end of a list of more than about R * R entries the proportion alone would push the
    // one-row thumb past the foot of the track.
    t = std::min((R - 1) * H, static_cast<int>(position));
    h = H;
  }
  if (t + h > R * H) h = R * H - t;
  *haut = t;
  *hauteur = h;
}

CRect CViewPreset::RectCurseur() const {
  int haut = 0, hauteur = 0;
  Curseur(listes_.NbrPreset(), listes_.DebutListe(kColonnePreset), &haut, &hauteur);
  const CRect piste = RectPiste();
  return CRect(piste.left, g_.hautListe + haut, piste.right, g_.hautListe + haut + hauteur);
}

// ---------------------------------------------------------------------------
// Drawing

void CViewPreset::DessineImage(CDrawContext* c, int index, int x, int y, int image) {
  const Image& im = images_[index];
  if (im.bitmap == nullptr || im.largeur <= 0 || im.hauteur <= 0) return;
  // A number beyond the strip falls back to its last picture, so a bitmap of one picture may be
  // asked for picture 1. Picture i starts i * hauteur down the strip.
  image = std::max(0, std::min(image, im.nbrImages - 1));
  im.bitmap->draw(c, CRect(x, y, x + im.largeur, y + im.hauteur), CPoint(0, image * im.hauteur));
}

void CViewPreset::draw(CDrawContext* c) {
  // Cleared at the start, because Redessine at the end may set it again for a rebuild that was
  // asked for while drawing.
  setDirty(false);
  if (listes_.TableValide() == 0) return;
  const CColor texteAvant = c->getFontColor(), traitAvant = c->getFrameColor(), fondAvant = c->getFillColor();
  // Opens a span that FinDessin closes: a return added between the two would skip the closing call
  // and the work it was keeping for later.
  listes_.DebutDessin();
  const int redessins = listes_.Redessins();
  if (fond_ != nullptr) {
    // From here to popOffset the rectangles are in the view's own coordinates, the ones the hit
    // tests use.
    c->pushOffset(size_.getTopLeft());
    c->setLineWidth(1);
    if (fonte_ != nullptr) c->setFont(fonte_);
    fond_->draw(c, CRect(0, 0, getWidth(), getHeight()));
    // The factory switch shows picture 1 when on; the favourite and rejection switches, and the
    // row marks made from the same strips, show picture 0 when on.
    DessineImage(c, kImageBoutonUsine, static_cast<int>(rectBoutonUsine_.left),
                 static_cast<int>(rectBoutonUsine_.top), flagUsine_ != 0 ? 1 : 0);
    DessineImage(c, kImageFavori, static_cast<int>(rectBoutonFavori_.left),
                 static_cast<int>(rectBoutonFavori_.top), flagFavoris_ != 0 ? 0 : 1);
    DessineImage(c, kImageRejete, static_cast<int>(rectBoutonRejete_.left),
                 static_cast<int>(rectBoutonRejete_.top), flagSansRejetes_ != 0 ? 0 : 1);
    for (int k = 0; k < kNbrColonnes; ++k) DessineColonne(c, k);
    const Couleurs& p = Palette();
    if (menuOuvert_ != 0) {
      c->setFillColor(p.fondMenu);
      c->setFontColor(p.texteMenu);
      c->setFrameColor(p.cadre);
      if (menuReduit_ == 0) {
        c->drawRect(rectEffacer_, ui::kDrawFilledAndStroked);
        c->drawString("Delete", rectEffacer_);
        c->drawRect(rectRenommer_, ui::kDrawFilledAndStroked);
        c->drawString("Rename", rectRenommer_);
      }
      c->drawRect(rectExporter_, ui::kDrawFilledAndStroked);
      c->drawString("Export Selected", rectExporter_);
    }
    if (editionDemandee_ != 0) PlaceEdition();
    if (confirmEffacer_ != 0) {
      char ligne[CListesPreset::kTailleTexte + 64];
      std::snprintf(ligne, sizeof ligne, kTexteEffacer, ancienNom_);
      DessineBoite(c, ligne, kTexteEffacer2);
    }
    if (confirmExporter_ != 0) DessineBoite(c, kTexteExporter, kTexteExporter2);
    c->popOffset();
  }
  c->setFontColor(texteAvant);
  c->setFrameColor(traitAvant);
  c->setFillColor(fondAvant);
  listes_.FinDessin();
  // A rebuild asked while drawing ran just now: show it.
  if (listes_.Redessins() != redessins) Redessine();
}

void CViewPreset::DessineBoite(CDrawContext* c, const char* ligne1, const char* ligne2) {
  const Couleurs& p = Palette();
  c->setFillColor(p.fondBoite);
  c->setFontColor(p.texteBoite);
  c->setFrameColor(p.cadre);
  c->drawRect(rectBoite_, ui::kDrawFilledAndStroked);
  c->drawString(ligne1, rectLigne1_);
  c->drawString(ligne2, rectLigne2_);
  c->setFillColor(p.fondMenu);
  c->setFontColor(p.texteMenu);
  c->drawRect(rectOui_, ui::kDrawFilledAndStroked);
  c->drawRect(rectNon_, ui::kDrawFilledAndStroked);
  c->drawString("Yes", rectOui_);
  c->drawString("No", rectNon_);
}

void CViewPreset::DessineColonne(CDrawContext* c, int k) {
  if (listes_.TableValide() == 0) return;
  const Couleurs& p = Palette();
  const int n = NbrEntrees(k);
  const int s = listes_.DebutListe(k);
  int lignes = n;
  // Set again at each drawing, with rectCurseur_ below: onMouseDown uses these two, and so tests
  // the thumb where it was last painted.
  if (k == kColonnePreset) ascenseurAffiche_ = 0;
  // With n equal to kNbrLignes the preset column gets its track and thumb, but the down arrow
  // would need s below 0 and stays away.
  if (n >= kNbrLignes) {
    lignes = kNbrLignes;
    if (k == kColonnePreset) {
      ascenseurAffiche_ = 1;
      c->setFrameColor(p.cadre);
      c->drawRect(RectPiste(), ui::kDrawStroked);
      rectCurseur_ = RectCurseur();
      c->setFillColor(p.fondSelect);
      c->drawRect(rectCurseur_, ui::kDrawFilledAndStroked);
      c->setFrameColor(p.cadreSelect);
    }
    if (s >= 1) {
      const CRect r = RectFlecheHaut(k);
      DessineImage(c, kImageHaut, static_cast<int>(r.left), static_cast<int>(r.top),
                   flecheHaut_[k] != 0 ? 1 : 0);
    }
    if (s < n - kNbrLignes) {
      const CRect r = RectFlecheBas(k);
      DessineImage(c, kImageBas, static_cast<int>(r.left), static_cast<int>(r.top),
                   flecheBas_[k] != 0 ? 1 : 0);
    }
  }
  if (titres_ != 0) {
    c->setFontColor(p.titre);
    c->drawString(CListesPreset::TitreColonne(k), RectTitre(k));
  }
  for (int r = 0; r < lignes; ++r) {
    // Row 0 of a tag column is pinned to entry 0, "All", while the others scroll: with s = 3 the
    // rows show entries 0, 4, 5, 6 and so on. onMouseDown maps rows back to entries by the same
    // rule, so the two have to change together.
    const int entree = (k != kColonnePreset && r == 0) ? 0 : s + r;
    DessineEntree(c, k, entree, r);
  }
}

void CViewPreset::DessineEntree(CDrawContext* c, int colonne, int entree, int ligne) {
  const Couleurs& p = Palette();
  const CRect R = RectLigne(colonne, ligne);
  const int seul = listes_.PresetCourantSeul();
  const char* texte = nullptr;
  int selection = 0, courant = 0, grise = 0;
  if (colonne == kColonnePreset) {
    const CListesPreset::EntreePreset* e = listes_.Preset(entree);
    if (e == nullptr) return;
    texte = e->nom;
    selection = e->select;
    courant = entree == listes_.IndexPresetCourant() ? 1 : 0;
    grise = seul;
    // The marks: favourite, rejection and factory, side by side beside the row.
    const int b = static_cast<int>(R.bottom) - 1;
    int x = DroiteColonne(kColonnePreset) + g_.largeurAscenseur;
    const Image& fav = images_[kImageFavori];
    const Image& rej = images_[kImageRejete];
    const Image& usi = images_[kImageUsine];
    DessineImage(c, kImageFavori, x, b - fav.hauteur, e->favori > 0 ? 0 : 1);
    x += fav.largeur;
    DessineImage(c, kImageRejete, x, b - rej.hauteur, e->favori < 0 ? 0 : 1);
    x += rej.largeur;
    if (e->usine != 0) DessineImage(c, kImageUsine, x, b - usi.hauteur, 0);
  } else {
    const CListesPreset::EntreeChamp* e = listes_.Champ(colonne, entree);
    if (e == nullptr) return;
    texte = e->nom;
    selection = e->select;
    courant = e->courant;
    grise = (e->actif == 0 || seul != 0) ? 1 : 0;
  }
  // In this mode the selection is hidden, not lost: the select of the entry itself stays as it is.
  if (seul != 0) selection = 0;
  CColor cadre = p.cadre, encre = p.texte, fond = p.fond;
  if (selection != 0) {
    cadre = p.cadreSelect;
    encre = courant != 0 ? p.texteCourantSelect : p.texteSelect;
    fond = courant != 0 ? p.fondCourantSelect : p.fondSelect;
  } else if (courant != 0) {
    encre = grise != 0 ? p.texteCourant : p.texte;
    fond = p.fondCourant;
    cadre = p.cadreCourant;
  } else if (grise != 0) {
    encre = p.texteInactif;
    fond = p.fondInactif;
  }
  c->setFrameColor(cadre);
  c->setFillColor(fond);
  c->drawRect(R, ui::kDrawFilledAndStroked);
  char coupe[CListesPreset::kTailleTexte];
  CoupeTexte(texte, colonne, coupe, sizeof coupe);
  c->setFontColor(encre);
  c->drawString(coupe, R);
}

// ---------------------------------------------------------------------------
// Hit tests

int CViewPreset::ColonneSous(int x) const {
  // Both edges count, and the gap between two columns gives -1. The test looks at x alone, so a
  // press above or below the rows still yields the column; LigneSous settles the rest.
  for (int k = 0; k < kNbrColonnes; ++k)
    if (x >= GaucheColonne(k) && x <= DroiteColonne(k)) return k;
  return -1;
}

// Takes the list's entry count n, not its start, and gives the row on screen. With hautListe at
// 120, rows of 13 and n = 5, y = 133 gives row 1, y = 185 gives 5, cut to 4, and y = 186 gives -1.
int CViewPreset::LigneSous(int, int y, int n) const {
  const int lignes = std::min(n, static_cast<int>(kNbrLignes));
  if (lignes <= 0 || y < g_.hautListe || y > g_.hautListe + lignes * g_.hauteurLigne) return -1;
  // On the border of two rows the lower one (higher index) wins.
  return std::min((y - g_.hautListe) / g_.hauteurLigne, lignes - 1);
}

bool CViewPreset::DansLaVue(const CPoint& frame) const {
  CPoint coin = size_.getTopLeft();
  localToFrame(coin);
  return CRect(coin.x, coin.y, coin.x + getWidth(), coin.y + getHeight()).pointInside(frame);
}

// ---------------------------------------------------------------------------
// Redrawing

void CViewPreset::RedessineListe(int colonne) {
  // A scroll changes a column's rows and arrows (and the preset column's
  // thumb and marks): only that strip is drawn again.
  CRect r(GaucheColonne(colonne), g_.hautListe, DroiteColonne(colonne) + 1,
          g_.hautListe + kNbrLignes * g_.hauteurLigne + 2 +
              std::max(images_[kImageHaut].hauteur, images_[kImageBas].hauteur) + 1);
  if (colonne == kColonnePreset) r.right = xRejete_[1] + images_[kImageUsine].largeur + 1;
  // invalidRect gets the coordinates size_ is in, not the view's own.
  r.offset(size_.left, size_.top);
  zoneDefilement_ = r;
  invalidRect(r);
}

void CViewPreset::Defile(int colonne, int delta) {
  const int avant = listes_.DebutListe(colonne);
  listes_.SetDebutListe(colonne, avant + delta);
  if (listes_.DebutListe(colonne) != avant) RedessineListe(colonne);
}

// ---------------------------------------------------------------------------
// Selections

void CViewPreset::Selectionne(int colonne, int entree, int on) {
  if (colonne == kColonnePreset)
    listes_.SelectionnePreset(entree, on);
  else
    listes_.SelectionneChamp(colonne, entree, on);
}

// Clears the column before selecting, so that this entry alone stays on. Entry 0 of a tag column
// is cleared with the rest, which ends "All" when a value is chosen.
void CViewPreset::SelectionneSeul(int colonne, int entree) {
  const int n = NbrEntrees(colonne);
  if (colonne == kColonnePreset) {
    listes_.ClearSelectionPresets();
  } else {
    for (int i = 0; i < n; ++i) listes_.SelectionneChamp(colonne, i, 0);
  }
  Selectionne(colonne, entree, 1);
}

void CViewPreset::UpdateEnableList() {
  int* s[6];
  const int t = listes_.TypePreset();
  // Asks the library, column by column, which values are enabled under the six present selections,
  // and stores the flags by which DessineEntree greys entries and a Shift range skips them. A null
  // answer leaves the column's flags as they were.
  for (int k = 0; k < CListesPreset::kNbrColonnesChamp; ++k) {
    const int n = listes_.NbrChamp(k);
    if (n < 1) continue;
    listes_.SelectionsBibliotheque(s);
    const int* r = interfaceEffet_->getListChampEnable(t, CListesPreset::CodeChamp(k), s[0], s[1], s[2], s[3],
                                                       s[4], s[5]);
    if (r == nullptr) continue;
    // The library's array holds one flag per value: as many as the column less "All".
    const int valeurs = interfaceEffet_->RetourneNbrListeChamp(t, CListesPreset::CodeChamp(k));
    // Entry i of the column is value i - 1 of the library, entry 0 being "All". With 5 entries the
    // flags r[0] to r[3] are used; if the library now lists fewer values than the column, the
    // entries beyond them are set enabled and r is not read past its end.
    for (int i = 1; i < n; ++i) listes_.SetActif(k, i, i - 1 < valeurs ? r[i - 1] : 1);
  }
}

void CViewPreset::FinClicChamp() {
  listes_.SetPresetClique(-1);
  listes_.InitListePreset();
  listes_.MarqueListeModifiee();
}

// Ends a press in the preset column. With two or more presets selected neither a clicked nor an
// edited preset remains; with one or none, the last clicked preset becomes the edited one.
void CViewPreset::FinClicPreset() {
  listes_.SetPresetEdite(-1);
  int n = 0;
  for (int i = 0; i < listes_.NbrPreset(); ++i) n += listes_.Preset(i)->select != 0 ? 1 : 0;
  if (n >= 2)
    listes_.SetPresetClique(-1);
  else
    listes_.SetPresetEdite(listes_.IndexPresetClique());
  listes_.MarqueListeModifiee();
}

// ---------------------------------------------------------------------------
// Mouse

CMouseEventResult CViewPreset::onMouseDown(CPoint& where, const CButtonState& buttons) {
  if (ui::CFrame* f = getFrame()) {
    // If the rename field has the focus, it can lose it right here: looseFocus then sets
    // clicFermeEdition_, which is tested further down in this same press.
    if (f->getFocusView() != this) f->setFocusView(this);
  }
  const CPoint p(where.x - size_.left, where.y - size_.top);
  const int px = static_cast<int>(p.x), py = static_cast<int>(p.y);
  // Read before it is cleared: it says whether the press before this one, the first click of a
  // double click, found its row gone.
  const int rangeePerdue = rangeePerdue_;
  rangeePerdue_ = 0;
  compteurGlisse_ = 0;
  dernierPoint_ = where;
  if (listes_.PresetCourantSeul() != 0) return ui::kMouseEventHandled;

  // Header toggles: shown at once, the library's flag changes at the release.
  if (Contient(rectBoutonFavori_, p)) {
    flagFavoris_ = flagFavoris_ != 0 ? 0 : 1;
    basculeFavoris_ = 1;
    Redessine();
    return ui::kMouseEventHandled;
  }
  if (Contient(rectBoutonRejete_, p)) {
    flagSansRejetes_ = flagSansRejetes_ != 0 ? 0 : 1;
    basculeSansRejetes_ = 1;
    Redessine();
    return ui::kMouseEventHandled;
  }
  if (Contient(rectBoutonUsine_, p)) {
    flagUsine_ = flagUsine_ != 0 ? 0 : 1;
    basculeUsine_ = 1;
    Redessine();
    return ui::kMouseEventHandled;
  }

  // The press that took the rename field away does nothing else.
  CPoint dansFrame = where;
  localToFrame(dansFrame);
  const bool fermeture = clicFermeEdition_ != 0 && dansFrame == pointFermeEdition_;
  clicFermeEdition_ = 0;
  if (editionAffichee_ != 0 || fermeture) {
    if (editionAffichee_ != 0) FermeEdition();
    Redessine();
    return ui::kMouseEventHandled;
  }

  const bool droit = buttons.isRightButton();
  if (!droit) {
    // While a box is open, a left press elsewhere than on Yes or No is swallowed and the box
    // stays.
    if (confirmEffacer_ != 0 || confirmExporter_ != 0) {
      if (Contient(rectOui_, p)) {
        Confirme();
      } else if (Contient(rectNon_, p)) {
        confirmEffacer_ = confirmExporter_ = 0;
        colonneCible_ = ligneCible_ = entreeCible_ = numeroCible_ = -1;
        Redessine();
      }
      return ui::kMouseEventHandled;
    }
    if (menuOuvert_ != 0) {
      if (colonneCible_ >= 0 && ligneCible_ >= 0) {
        if (menuReduit_ == 0 && Contient(rectRenommer_, p)) {
          editionDemandee_ = 1;
        } else if (menuReduit_ == 0 && Contient(rectEffacer_, p)) {
          confirmEffacer_ = 1;
        } else if (Contient(rectExporter_, p)) {
          confirmExporter_ = 1;
        }
      }
      // A left press beside the menu closes it too, and does nothing to the lists beneath.
      menuOuvert_ = menuReduit_ = 0;
      if (editionDemandee_ != 0) PlaceEdition();
      Redessine();
      return ui::kMouseEventHandled;
    }
  }

  // Favourite and rejection marks beside the preset rows.
  const bool surFavori = px >= xFavori_[0] && px <= xFavori_[1];
  const bool surRejete = !surFavori && px >= xRejete_[0] && px <= xRejete_[1];
  if (surFavori || surRejete) {
    const int ligne = LigneSous(kColonnePreset, py, listes_.NbrPreset());
    const int e = ligne < 0 || listes_.Preset(ligne + listes_.DebutListe(kColonnePreset)) == nullptr
                      ? -1
                      : listes_.Verifie(ligne + listes_.DebutListe(kColonnePreset));
    if (const CListesPreset::EntreePreset* preset = listes_.Preset(e)) {
      // favori has three states: above 0 favourite, below 0 rejected, 0 neither. The favourite
      // mark turns 0 or -1 into 1 and 1 into 0; the rejection mark turns 0 or 1 into -1 and -1
      // into 0. One number holds both marks, so a preset cannot carry the two at once.
      int v = 0;
      if (surFavori)
        v = preset->favori <= 0 ? 1 : 0;
      else
        v = preset->favori < 0 ? 0 : -1;
      // Copied before the write, during which the entry that preset points to may be rebuilt.
      const int numero = preset->numero;
      {
        const CListesPreset::EcritureVue ecriture(listes_);
        interfaceEffet_->ChangeNomChamp(listes_.TypePreset(), nullptr, nullptr, nullptr, nullptr, nullptr,
                                        nullptr, nullptr, v, numero);
      }
      // The mark the library holds now: the new one, or the one it kept
      // when the write was refused.
      listes_.SuitFavori(numero);
      RedessineListe(kColonnePreset);
      return ui::kMouseEventHandled;
    }
    Redessine();
    return ui::kMouseEventHandled;
  }

  // The thumb.
  ascenseurGlisse_ = 0;
  if (ascenseurAffiche_ != 0 && Contient(rectCurseur_, p)) {
    yAscenseur_ = py;
    ascenseurGlisse_ = 1;
  }

  const int k = ColonneSous(px);
  colonneCliquee_ = k;
  if (k < 0) return ui::kMouseEventHandled;
  int n = NbrEntrees(k);
  const int s = listes_.DebutListe(k);

  // The arrows under the column.
  if (n >= kNbrLignes) {
    // The same conditions under which DessineColonne paints the arrows, so an arrow that is not
    // shown cannot be pressed.
    if (s > 0 && Contient(RectFlecheHaut(k), p)) {
      flecheHaut_[k] = 1;
      listes_.SetDebutListe(k, s - 1);
      RedessineListe(k);
      return ui::kMouseEventHandled;
    }
    if (s < n - kNbrLignes && Contient(RectFlecheBas(k), p)) {
      flecheBas_[k] = 1;
      listes_.SetDebutListe(k, s + 1);
      RedessineListe(k);
      return ui::kMouseEventHandled;
    }
  }

  const int ligne = LigneSous(k, py, n);
  int e = -1;
  if (ligne >= 0) e = (k != kColonnePreset && ligne == 0) ? 0 : s + ligne;
  if (e >= n) e = -1;
  const bool gauche = buttons.isLeftButton();
  if (k == kColonnePreset && e >= 0) {
    // A row of a preset the library no longer lists, or whose files are no
    // longer its own on disk, acts on nothing; one the library moved
    // meanwhile acts where the rebuilt list shows it. A double click loads,
    // and the load tells of files that went; one whose first click found its
    // row gone acts on nothing: another preset is under the mouse now.
    const bool doubleClic = gauche && buttons.isDoubleClick();
    e = doubleClic && rangeePerdue != 0 ? -1 : doubleClic ? listes_.VerifieListe(e) : listes_.Verifie(e);
    n = NbrEntrees(k);
    if (e < 0) {
      rangeePerdue_ = doubleClic ? 0 : 1;
      Redessine();
      return ui::kMouseEventHandled;
    }
  }

  if (k == kColonnePreset && gauche && e >= 0) {
    listes_.SetPresetClique(e);
    if (buttons.isDoubleClick()) {
      // The number outlives a rebuild of the lists; the index e does not.
      const int numero = listes_.Preset(e)->numero;
      listes_.SelectionnePreset(e, 1);
      interfaceEffet_->LecturePresetMaj(listes_.TypePreset(), numero);
      // The load may have had the lists rebuilt: find the preset again.
      const int i = listes_.PositionNumero(numero);
      if (i >= 0) {
        SelectionneSeul(kColonnePreset, i);
        listes_.SetPresetClique(i);
      }
      Redessine();
      return ui::kMouseEventHandled;
    }
    Redessine();
  }
  if (e < 0) return ui::kMouseEventHandled;

  if (k != kColonnePreset && e == 0) {
    SelectionneSeul(k, 0);
    FinClicChamp();
  } else if (gauche && (buttons & (ui::kShift | ui::kControl)) != 0) {
    if ((buttons & ui::kControl) != 0) {
      const int avant = k == kColonnePreset ? listes_.Preset(e)->select : listes_.Champ(k, e)->select;
      Selectionne(k, e, avant != 0 ? 0 : 1);
      if (k != kColonnePreset) listes_.SelectionneChamp(k, 0, 0);
    } else {
      // The anchor: the last selected entry (in the preset list entry 0 is a preset too).
      const int premier = k == kColonnePreset ? 0 : 1;
      int ancre = -1;
      // Ends on the highest selected index, not on the last one clicked. With 2 and 6 selected,
      // Shift on 4 selects 4 to 6 and leaves 2 selected, as nothing is cleared first. With no
      // selection the range starts at the column's first real entry.
      for (int i = premier; i < n; ++i) {
        const int sel = k == kColonnePreset ? listes_.Preset(i)->select : listes_.Champ(k, i)->select;
        if (sel != 0) ancre = i;
      }
      if (ancre < 0 || n < 2) ancre = premier;
      for (int i = std::min(ancre, e); i <= std::max(ancre, e); ++i) {
        if (k != kColonnePreset && listes_.Champ(k, i)->actif == 0) continue;
        Selectionne(k, i, 1);
      }
      if (k != kColonnePreset && e != 0) listes_.SelectionneChamp(k, 0, 0);
    }
    UpdateEnableList();
    if (k == kColonnePreset)
      FinClicPreset();
    else
      FinClicChamp();
  } else if (droit) {
    const int premier = k == kColonnePreset ? 0 : 1;
    int nbr = 0, dernier = -1;
    for (int i = premier; i < n; ++i) {
      const int sel = k == kColonnePreset ? listes_.Preset(i)->select : listes_.Champ(k, i)->select;
      if (sel != 0) {
        ++nbr;
        dernier = i;
      }
    }
    int cible = e;
    // With at most one entry selected, the row under the mouse becomes the selection and the
    // target. With several, the selection is kept and the menu aims at the last selected entry,
    // whichever row was pressed: with 3, 5 and 9 selected, a press on 4 gives 9.
    if (nbr <= 1 || dernier < 0) {
      SelectionneSeul(k, e);
      if (k == kColonnePreset) listes_.SetPresetClique(e);
    } else {
      cible = dernier;
    }
    OuvreMenu(cible, k);
    UpdateEnableList();
    if (k == kColonnePreset)
      FinClicPreset();
    else
      FinClicChamp();
  } else if (gauche) {
    SelectionneSeul(k, e);
    UpdateEnableList();
    if (k == kColonnePreset)
      FinClicPreset();
    else
      FinClicChamp();
  }
  Redessine();
  return ui::kMouseEventHandled;
}

void CViewPreset::OuvreMenu(int entree, int colonne) {
  menuOuvert_ = 1;
  menuReduit_ = 0;
  const int s = listes_.DebutListe(colonne);
  // The row of the entry, kept within the shown rows for the menu's place.
  const int ligne = std::max(0, std::min(entree - s, static_cast<int>(kNbrLignes) - 1));
  numeroCible_ = -1;
  if (colonne == kColonnePreset) {
    const CListesPreset::EntreePreset* e = listes_.Preset(entree);
    if (e != nullptr) {
      // Number and identifier are kept rather than the index: the box or the field may be answered
      // after the lists have changed, and Confirme and SuiviValueChanged touch a preset only if
      // the two still lead to one.
      numeroCible_ = e->numero;
      identifiantCible_ = e->identificateur;
      if (e->usine != 0) menuReduit_ = 1;  // a factory preset can only be exported
    }
    std::snprintf(ancienNom_, sizeof ancienNom_, "%s", e != nullptr ? e->nom : "");
  } else {
    const CListesPreset::EntreeChamp* e = listes_.Champ(colonne, entree);
    std::snprintf(ancienNom_, sizeof ancienNom_, "%s", e != nullptr ? e->nom : "");
  }
  const int x0 =
      g_.margeGauche + colonne * (g_.largeurColonne + g_.ecartColonne) + (2 * g_.largeurColonne) / 3;
  const int x1 = x0 + g_.largeurColonne;
  // The menu starts two thirds into the column and half a row higher than its target. With a
  // column of 85 and rows of 13 that is 56 to the right and 6 up, and each item is one row high.
  const int y0 = g_.hautListe + ligne * g_.hauteurLigne - g_.hauteurLigne / 2;
  const int H = g_.hauteurLigne;
  if (menuReduit_ == 0) {
    rectEffacer_ = CRect(x0, y0, x1, y0 + H);
    rectRenommer_ = CRect(x0, y0 + H, x1, y0 + 2 * H);
    rectExporter_ = CRect(x0, y0 + 2 * H, x1, y0 + 3 * H);
  } else {
    // Empty, so that no rectangle of an earlier menu remains for the two items not offered; Export
    // Selected moves up to the first place.
    rectEffacer_ = rectRenommer_ = CRect();
    rectExporter_ = CRect(x0, y0, x1, y0 + H);
  }
  colonneCible_ = colonne;
  ligneCible_ = ligne;
  entreeCible_ = entree;
}

void CViewPreset::CopieSelections(std::vector<int> (&copie)[6]) {
  // Copies: the library's call may have the editor rebuild the lists (and
  // their arrays) before it returns.
  int* s[6];
  listes_.SelectionsBibliotheque(s);
  // Slot k of the library's arrays belongs to column kColonnes[k]: slots 1 and 2 are swapped, and
  // so are 3 and 4. The length has to come from that same column, or the copy would be too short
  // or read past its array. An empty column still copies one element.
  constexpr int kColonnes[6] = {0, 2, 1, 4, 3, 5};  // the library's order
  for (int k = 0; k < 6; ++k) copie[k].assign(s[k], s[k] + std::max(1, listes_.NbrChamp(kColonnes[k])));
}

void CViewPreset::Confirme() {
  const int t = listes_.TypePreset();
  if (confirmEffacer_ != 0) {
    // Taken down before the work starts, so that a drawing caused by that work no longer shows the
    // box.
    confirmEffacer_ = 0;
    std::vector<int> s[6];
    CopieSelections(s);
    const int preset = colonneCible_ == kColonnePreset;
    // A preset is deleted by the number and identifier the box was opened on; nothing when it is gone.
    const CListesPreset::EcritureVue ecriture(listes_);
    // A tag value is named by ancienNom_ and goes with the number -1; a preset must first be found
    // again by its number and identifier.
    if (!preset || listes_.Verifie(listes_.PositionItem(numeroCible_, identifiantCible_)) >= 0)
      interfaceEffet_->EffaceChamp(t, CListesPreset::CodeChamp(colonneCible_), s[0].data(), s[1].data(),
                                   s[2].data(), s[3].data(), s[4].data(), s[5].data(), ancienNom_,
                                   preset ? numeroCible_ : -1);
    // Also clears the menu and the targets, and builds the lists again even when the preset was
    // gone and nothing was deleted.
    InitTablePresetMajCurrent(t);
  }
  if (confirmExporter_ != 0) {
    confirmExporter_ = 0;
    Exporte();
  }
  // Not earlier: Exporte takes its column from colonneCible_.
  colonneCible_ = ligneCible_ = entreeCible_ = numeroCible_ = -1;
  Redessine();
}

// First half of an export: it freezes the choice and asks for a file, then ExportSelectedPreset
// does the writing. When the callback does not answer 1, or there is none, the frozen choice
// remains in the members, and ExportSelectedPreset can still be called with it.
void CViewPreset::Exporte() {
  // What is exported is fixed now: the selected presets and the filters.
  itemsExport_ = listes_.ItemsSelectionnes();
  champExport_ = CListesPreset::CodeChamp(colonneCible_);
  CopieSelections(selectionsExport_);
  if (callback_ == nullptr) return;
  cheminExport_[0] = 0;
  const int r = callback_->OpenDialogBox(cheminExport_, false, 0, listes_.TypePreset());
  if (r != 1) return;
  cheminExport_[sizeof cheminExport_ - 1] = 0;
  callback_->CheckNomFichier(cheminExport_, nomFichierExport_);
  nomFichierExport_[sizeof nomFichierExport_ - 1] = 0;
  ExportSelectedPreset(cheminExport_, nomFichierExport_);
}

void CViewPreset::ExportSelectedPreset(const char* chemin, const char* nom) {
  if (chemin == nullptr || chemin[0] == 0 || champExport_ < 0) return;
  char c[kTailleChemin], n[kTailleChemin];
  std::snprintf(c, sizeof c, "%s", chemin);
  std::snprintf(n, sizeof n, "%s", nom != nullptr ? nom : "");
  std::vector<int>* s = selectionsExport_;
  // A filter not filled in becomes one element set to 1, which means entry 0, "All", selected. The
  // six pointers given to the library thus lead to at least one value each.
  for (int k = 0; k < 6; ++k)
    if (s[k].empty()) s[k].assign(1, 1);
  // The file comes after a dialog, time enough for another instance to
  // delete a chosen preset or give its number to a new one: the presets are
  // found again as they were chosen, and only those are exported.
  const bool parNumero = champExport_ == CListesPreset::CodeChamp(kColonnePreset);
  std::vector<int> numeros = parNumero ? listes_.NumerosRetrouves(itemsExport_) : NumerosExport();
  // Chosen presets that are all gone end the export here; a choice that was empty from the start
  // still reaches the library, with a count of 0.
  if (parNumero && numeros.empty() && !itemsExport_.empty()) {
    Redessine();
    return;
  }
  {
    // One whose items all went meanwhile is said under the lists.
    const CListesPreset::EcritureVue ecriture(listes_);
    interfaceEffet_->ExportSelectedItem(listes_.TypePreset(), c, n, champExport_, s[0].data(), s[1].data(),
                                        s[2].data(), s[3].data(), s[4].data(), s[5].data(), numeros.data(),
                                        static_cast<int>(numeros.size()));
  }
  Redessine();
}

CMouseEventResult CViewPreset::onMouseMoved(CPoint& where, const CButtonState&) {
  const int y = static_cast<int>(where.y - size_.top);
  const int n = listes_.NbrPreset();
  if (ascenseurAffiche_ != 0 && ascenseurGlisse_ != 0 && n > kNbrLignes) {
    // The longest drag, from the thumb's first row to its last. The step is the same share of the
    // n - kNbrLignes hidden entries: with 40 hidden and a drag of a quarter of e, 10.5 is
    // truncated to 10.
    const int e = (kNbrLignes - 1) * g_.hauteurLigne;
    const int d = std::max(-e, std::min(e, y - yAscenseur_));
    int pas = static_cast<int>(
        static_cast<float>(n - kNbrLignes) * (static_cast<float>(d) / static_cast<float>(e)) + 0.5f);
    if (pas == 0) {
      // In a short list the share comes out as 0, so a drag of more than half a row, 6 for rows of
      // 13, still moves one entry.
      if (d > g_.hauteurLigne / 2)
        pas = 1;
      else if (d < -(g_.hauteurLigne / 2))
        pas = -1;
    }
    if (pas != 0) {
      // The reference moves only when a step is made, so slow small moves add up instead of being
      // lost.
      yAscenseur_ = y;
      Defile(kColonnePreset, pas);
    }
  }
  const int k = colonneCliquee_;
  if (k >= 0 && k < kNbrColonnes && (flecheHaut_[k] != 0 || flecheBas_[k] != 0)) {
    // While an arrow is held, the mouse's direction picks the arrow: downwards lights the up arrow
    // and goes one entry back, anything else lights the down arrow and goes one entry on.
    const bool descend = where.y > dernierPoint_.y;
    flecheHaut_[k] = descend ? 1 : 0;
    flecheBas_[k] = descend ? 0 : 1;
    // Scrolls on each fourth move event: the count read here is 0, 1, 2, then 3, which makes the
    // step and starts over.
    const int avant = compteurGlisse_++;
    if (avant >= 3) {
      compteurGlisse_ = 0;
      Defile(k, descend ? -1 : 1);
    }
  }
  dernierPoint_ = where;
  return ui::kMouseEventHandled;
}

CMouseEventResult CViewPreset::onMouseUp(CPoint&, const CButtonState&) {
  if (listes_.PresetCourantSeul() != 0) return ui::kMouseEventHandled;
  ascenseurGlisse_ = 0;
  if (colonneCliquee_ >= 0 && colonneCliquee_ < kNbrColonnes) {
    if (flecheHaut_[colonneCliquee_] != 0 || flecheBas_[colonneCliquee_] != 0)
      RedessineListe(colonneCliquee_);
    flecheHaut_[colonneCliquee_] = flecheBas_[colonneCliquee_] = 0;
  }
  const int t = listes_.TypePreset();
  bool change = false;
  if (basculeFavoris_ != 0) {
    basculeFavoris_ = 0;
    // The library flips its own flag and the result is read back, so the header ends on the
    // library's state even if that differs from what the press showed.
    interfaceEffet_->ChangementUsine(t, 12);
    flagFavoris_ = interfaceEffet_->RetourneUseFactory(t, 12);
    change = true;
  }
  if (basculeSansRejetes_ != 0) {
    basculeSansRejetes_ = 0;
    interfaceEffet_->ChangementUsine(t, 13);
    flagSansRejetes_ = interfaceEffet_->RetourneUseFactory(t, 13);
    change = true;
  }
  if (basculeUsine_ != 0) {
    basculeUsine_ = 0;
    interfaceEffet_->ChangementUsine(t, 11);
    flagUsine_ = interfaceEffet_->RetourneUseFactory(t, 11);
    listes_.InitTablePreset(t);
    listes_.MiseAJourCurrentPreset(t, -1);
    // The lists were just rebuilt under the new flags; leaving change set would build them a
    // second time.
    change = false;
  }
  // The lists follow the library's new flags even without an editor to ask for it.
  if (change) listes_.InitTablePreset(t);
  Redessine();
  return ui::kMouseEventHandled;
}

// Scrolls one entry per event, whatever the distance, in the column under x. Each path returns
// true, also for a short list or a place outside the columns.
bool CViewPreset::onWheel(const CPoint& where, const ui::CMouseWheelAxis&, const float& distance,
                          const CButtonState&) {
  const int k = ColonneSous(static_cast<int>(where.x - size_.left));
  if (k < 0 || NbrEntrees(k) < kNbrLignes) return true;
  if (distance > 0)
    Defile(k, -1);
  else if (distance < 0)
    Defile(k, 1);
  return true;
}

// ---------------------------------------------------------------------------
// Keys

int32_t CViewPreset::onKeyDown(ui::VstKeyCode& key) {
  if (key.virt == ui::VKEY_ESCAPE || key.character == 6) {
    FermeEdition();
    Redessine();
    return -1;
  }
  const int n = listes_.NbrPreset();
  if ((key.virt == ui::VKEY_UP || key.virt == ui::VKEY_DOWN) && n > 0) {
    // The arrow keys start from the first selected preset when there are several, and do nothing
    // when there is none. Each return of this method is -1, whether or not the key was acted on.
    int premier = -1;
    for (int i = 0; i < n && premier < 0; ++i)
      if (listes_.Preset(i)->select != 0) premier = i;
    if (premier < 0) return -1;
    const bool bas = key.virt == ui::VKEY_DOWN;
    // As a click: a preset the library no longer lists is not selected.
    const int choisi = listes_.Verifie(bas ? std::min(premier + 1, n - 1) : std::max(premier - 1, 0));
    if (choisi < 0) {
      Redessine();
      return -1;
    }
    if (listes_.NbrPreset() > kNbrLignes) {
      // s goes one step with the selection and is then held between choisi - (kNbrLignes - 1) and
      // choisi: the first bound puts the preset on the last row, the second on the first row.
      int s = listes_.DebutListe(kColonnePreset) + (bas ? 1 : -1);
      // The list moves with the selection, and never leaves it out of sight.
      s = std::max(s, choisi - (kNbrLignes - 1));
      s = std::min(s, choisi);
      listes_.SetDebutListe(kColonnePreset, s);
    }
    SelectionneSeul(kColonnePreset, choisi);
    listes_.SetPresetClique(choisi);
    listes_.SetPresetEdite(choisi);
    listes_.MarqueListeModifiee();
    Redessine();
    return -1;
  }
  if (key.virt == ui::VKEY_RETURN && listes_.PresetCourantSeul() == 0) {
    int nbr = 0, choisi = -1;
    for (int i = 0; i < n; ++i)
      if (listes_.Preset(i)->select != 0) {
        ++nbr;
        choisi = i;
      }
    if (nbr != 1) return -1;
    const int numero = listes_.Preset(choisi)->numero;
    interfaceEffet_->LecturePresetMaj(listes_.TypePreset(), numero);
    // The load may have had the lists rebuilt, hence the search by number; if the preset is not
    // found the selection is left as it is.
    const int i = listes_.PositionNumero(numero);
    if (i >= 0) SelectionneSeul(kColonnePreset, i);
    Redessine();
  }
  return -1;
}

// ---------------------------------------------------------------------------
// Rename

void CViewPreset::PlaceEdition() {
  // Cleared first, or each later drawing would place the field again.
  editionDemandee_ = 0;
  // The field goes on the browser's own panel, above the lists, so that it
  // leaves with the panel.
  ui::CViewContainer* conteneur = getParentView();
  if (conteneur == nullptr || editionNom_ == nullptr) return;
  const int colonne = std::max(0, std::min(colonneCible_, kNbrColonnes - 1));
  // The field is a sibling of this view in the panel, not its child, so size_ is added to the
  // view's own coordinates.
  const int x = static_cast<int>(size_.left) + GaucheColonne(colonne);
  const int y = static_cast<int>(size_.top) + g_.hautListe + ligneCible_ * g_.hauteurLigne;
  const int largeur = colonne == kColonnePreset ? g_.largeurPreset : g_.largeurColonne;
  rectEdition_ = CRect(x, y, x + largeur, y + g_.hauteurLigne);
  editionNom_->setViewSize(rectEdition_);
  editionNom_->setMouseableArea(rectEdition_);
  if (fonte_ != nullptr) editionNom_->setFont(fonte_);
  editionNom_->setText(ancienNom_);
  if (editionNom_->getParentView() == nullptr) {
    editionNom_->remember();  // the panel takes this reference; the view keeps its own
    conteneur->addView(editionNom_);
  }
  // Set before the focus moves, since SuiviValueChanged ignores a field that is not marked as
  // shown.
  editionAffichee_ = 1;
  if (ui::CFrame* f = getFrame()) f->setFocusView(editionNom_);
}

void CViewPreset::FermeEdition() {
  const int affichee = editionAffichee_;
  editionAffichee_ = 0;  // first, so that the field's loss of focus renames nothing
  editionDemandee_ = 0;
  if (editionNom_ != nullptr) {
    if (ui::CViewContainer* parent = editionNom_->getParentView()) parent->removeView(editionNom_, true);
  }
  if (affichee != 0) Redessine();
}

// Applies the name typed in the field and returns false only when that name is refused. Called
// once the field is closed, it does nothing and returns true.
bool CViewPreset::SuiviValueChanged() {
  if (editionAffichee_ == 0) return true;
  char nouveau[CListesPreset::kTailleTexte];
  const char* texte = editionNom_->getText();
  const size_t longueur = std::strlen(texte);
  // From 1 to kTailleNom - 1 characters: an empty or longer text is refused whole, not cut.
  bool accepte = longueur > 0 && longueur <= static_cast<size_t>(kTailleNom - 1);
  if (accepte) {
    std::snprintf(nouveau, sizeof nouveau, "%s", texte);
    // The check works on a copy of its own, so nouveau keeps what was typed, whatever happens to
    // the checked text.
    char verifie[CListesPreset::kTailleTexte];
    std::snprintf(verifie, sizeof verifie, "%s", texte);
    accepte = interfaceEffet_->VerifChainePreset(verifie, kTailleNom - 1) == 0;
  }
  if (accepte && std::strcmp(nouveau, ancienNom_) != 0) {
    std::snprintf(nouveauNom_, sizeof nouveauNom_, "%s", nouveau);
    const int t = listes_.TypePreset();
    std::vector<int> s[6];
    CopieSelections(s);
    const CListesPreset::EcritureVue ecriture(listes_);
    if (colonneCible_ == kColonnePreset) {
      // The preset may have gone while the field was open; nothing is then renamed, though the
      // name still counts as accepted.
      if (listes_.Verifie(listes_.PositionItem(numeroCible_, identifiantCible_)) >= 0) {
        interfaceEffet_->RenameChamp(t, 9, s[0].data(), s[1].data(), s[2].data(), s[3].data(), s[4].data(),
                                     s[5].data(), ancienNom_, nouveauNom_, numeroCible_);
        listes_.InitListePreset();
      }
    } else if (colonneCible_ >= 0) {
      interfaceEffet_->RenameChamp(t, CListesPreset::CodeChamp(colonneCible_), s[0].data(), s[1].data(),
                                   s[2].data(), s[3].data(), s[4].data(), s[5].data(), ancienNom_,
                                   nouveauNom_, -1);
      listes_.InitTablePreset(t);
    }
    listes_.MiseAJourCurrentPreset(t, -1);
    std::snprintf(ancienNom_, sizeof ancienNom_, "%s", nouveauNom_);
  }
  // After a refusal this puts the old name back; after an accepted change ancienNom_ already holds
  // the new one.
  editionNom_->setText(ancienNom_);
  FermeEdition();
  Redessine();
  return accepte;
}

}  // namespace tolv
