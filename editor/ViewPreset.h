#pragma once
// The preset browser control: one library (programs, sequencer patterns or
// layers) shown as six tag columns that filter it and the list of the presets
// that pass, with the header toggles (factory presets shown, only favourites,
// rejected hidden), the favourite and rejection marks, a right-click menu
// (Delete, Rename, Export Selected) with its confirmation boxes and an inline
// rename field. The lists live in the CListesPreset it owns; this class lays
// them out, draws them and turns mouse, wheel and keys into list changes and
// library calls through the GUI's plug-in interface. GUI thread only.
//
// The menu remembers the preset it was opened on by number, and the
// confirmation and the rename act on that preset whatever the list scrolled
// to in between. An export takes the numbers of the presets selected when it
// was confirmed; the selection flags stay flags.

#include <vector>

#include "editor/ListesPreset.h"
#include "gui/MiseAJourComposant.h"
#include "gui/toolkit/Control.h"

namespace tolv {

class CInterfaceEffetVst;

// What the browser asks of the editor.
class CViewPresetCallback {
 public:
  // Runs the file selector to open (true) or save (false) a file of library
  // `type`. 1: the user chose a file and `chemin` (512 bytes) holds its path.
  // kDialogueEnCours: the choice comes later, through the browser's
  // ExportSelectedPreset. Anything else: cancelled.
  static constexpr int kDialogueEnCours = 2;
  virtual int OpenDialogBox(char* chemin, bool ouvrir, int, int type) = 0;
  // Writes into `nom` (64 bytes) the last component of `chemin`.
  virtual void CheckNomFichier(char* chemin, char* nom) = 0;

 protected:
  ~CViewPresetCallback() = default;
};

class CViewPreset : public ui::CControl, public CReceptionMiseAJourComposant {
 public:
  static constexpr int kNbrLignes = CListesPreset::kNbrLignes;
  static constexpr int kNbrColonnes = CListesPreset::kNbrColonnes;
  static constexpr int kColonnePreset = 6;
  static constexpr int kNbrCarTag = 15;     // a tag entry shows at most 14 characters
  static constexpr int kNbrCarPreset = 30;  // a preset name at most 29
  static constexpr int kTailleNom = 64;     // a rename keeps at most 63 characters
  static constexpr int kTailleChemin = 512;

  // Image slots of SetImage.
  enum {
    kImageHaut = 0,
    kImageBas = 1,
    kImageUsine = 2,
    kImageSample = 4,
    kImageRejete = 6,
    kImageFavori = 7,
    kImageBoutonUsine = 8,
    kNbrImages = 9
  };

  struct Geometrie {
    int margeGauche, hautListe, largeurColonne, largeurPreset, ecartColonne, hauteurLigne, largeurAscenseur;
  };
  struct Couleurs {
    ui::CColor fondInactif, texteInactif, fond, texte, texteCourant, texteCourantSelect, fondSelect,
        texteSelect, cadreSelect, fondMenu, texteMenu, fondBoite, texteBoite, fondCourantSelect, fondCourant,
        cadre, titre, cadreCourant;
  };
  static Geometrie CalculeGeometrie(double facteur);
  static const Couleurs& Palette();

  CViewPreset(CViewPresetCallback* callback, const ui::CRect& size, ui::IControlListener* listener, int tag,
              CInterfaceEffetVst* interface, ui::CBitmap* background, int typeVue, double facteur);
  ~CViewPreset() override;
  CViewPreset(const CViewPreset&) = delete;
  CViewPreset& operator=(const CViewPreset&) = delete;

  // The editor's set-up.
  void SetImage(int index, int nbrImages, ui::CBitmap* bitmap);
  void SetPositionEdit(int x, int y) {
    xEdition_ = x;
    yEdition_ = y;
  }
  void setFont(ui::CFontDesc* fonte) { fonte_ = fonte; }
  // The rename field reported its text (tag of the view): commits the rename.
  // False when the field was shown and its text could not be taken (empty,
  // too long, or a character a name cannot hold): nothing was renamed.
  bool SuiviValueChanged();
  // The export's second half once a file was chosen (also reached when the
  // editor's file selector answers later): writes the presets confirmed.
  void ExportSelectedPreset(const char* chemin, const char* nom);
  // Takes the rename field away without renaming (Escape, a click elsewhere).
  void FermeEdition();

  // The lists, as the editor's dispatch and tag fields use them.
  int typePreset() const { return listes_.TypePreset(); }
  int selectionMultiple() const { return listes_.SelectionMultiple(); }
  int listeModifiee() const { return listes_.ListeModifiee(); }
  void ClearListeModifiee() { listes_.ClearListeModifiee(); }
  int IsPresetSelected() const { return listes_.IsPresetSelected(); }
  int IsMultiple(int champ) const { return listes_.IsMultiple(champ); }
  int GetIndexChamp(int champ) const { return listes_.GetIndexChamp(champ); }
  const char* GetNomChamp(int champ, int i) const { return listes_.GetNomChamp(champ, i); }
  const char* GetNomPresetEdit(int drapeau) { return listes_.GetNomPresetEdit(drapeau); }
  const char* GetDatePresetEdit(int drapeau, int quoi) const {
    return listes_.GetDatePresetEdit(drapeau, quoi);
  }
  int GetFactory() const { return listes_.GetFactory(); }
  void SetCurrentPresetOnly(int v);
  void SaveMultiple(const char* banque, const char* auteur, const char* type, const char* style,
                    const char* feeling, const char* projet, int = 0);
  void SaveEditPreset(const char* banque, const char* auteur, const char* type, const char* style,
                      const char* feeling, const char* projet, const char* nom, int favori);
  void SaveAsEditPreset(const char* banque, const char* auteur, const char* type, const char* style,
                        const char* feeling, const char* projet, const char* nom);
  void MakeFavori(int v);
  void MakeFavoriMultiple(int v);
  void InitTablePreset(int type);
  void InitTablePresetMajCurrent(int type);
  void InitListePreset();
  void ChargeNewPreset(int type);
  void MiseAJourCurrentPreset(int type, int clique);
  const CListesPreset& Listes() const { return listes_; }
  CListesPreset& Listes() { return listes_; }

  // The control.
  void draw(ui::CDrawContext* context) override;
  ui::CMouseEventResult onMouseDown(ui::CPoint& where, const ui::CButtonState& buttons) override;
  ui::CMouseEventResult onMouseUp(ui::CPoint& where, const ui::CButtonState& buttons) override;
  ui::CMouseEventResult onMouseMoved(ui::CPoint& where, const ui::CButtonState& buttons) override;
  bool onWheel(const ui::CPoint& where, const ui::CMouseWheelAxis& axis, const float& distance,
               const ui::CButtonState& buttons) override;
  int32_t onKeyDown(ui::VstKeyCode& key) override;
  void MiseAJourComposant(int tag, float valeur) override;

  // Layout, for the editor, tests and tools (view coordinates).
  const Geometrie& geometrie() const { return g_; }
  int GaucheColonne(int k) const;
  int DroiteColonne(int k) const;
  ui::CRect RectLigne(int colonne, int ligne) const;
  ui::CRect RectTitre(int colonne) const;
  ui::CRect RectFlecheHaut(int colonne) const;
  ui::CRect RectFlecheBas(int colonne) const;
  ui::CRect RectPiste() const;    // the scrollbar's track
  ui::CRect RectCurseur() const;  // the thumb of the current scroll
  // Thumb top and height (track coordinates) for a list of n presets scrolled to s.
  void Curseur(int n, int s, int* haut, int* hauteur) const;
  const ui::CRect& RectBoutonUsine() const { return rectBoutonUsine_; }
  const ui::CRect& RectBoutonFavori() const { return rectBoutonFavori_; }
  const ui::CRect& RectBoutonRejete() const { return rectBoutonRejete_; }
  const ui::CRect& RectOui() const { return rectOui_; }
  const ui::CRect& RectNon() const { return rectNon_; }
  const ui::CRect& RectBoite() const { return rectBoite_; }
  const ui::CRect& RectEffacer() const { return rectEffacer_; }
  const ui::CRect& RectRenommer() const { return rectRenommer_; }
  const ui::CRect& RectExporter() const { return rectExporter_; }
  // x ranges (both ends in) of the favourite and rejection marks on the preset rows.
  int XFavori(int bord) const { return xFavori_[bord != 0 ? 1 : 0]; }
  int XRejete(int bord) const { return xRejete_[bord != 0 ? 1 : 0]; }
  // A text cut as a row shows it (14 characters in a tag column, 29 in the preset column).
  static void CoupeTexte(const char* texte, int colonne, char* sortie, int taille);

  // State of the menu, the boxes and the rename field.
  int MenuOuvert() const { return menuOuvert_; }
  int MenuReduit() const { return menuReduit_; }
  int ConfirmEffacer() const { return confirmEffacer_; }
  int ConfirmExporter() const { return confirmExporter_; }
  int ColonneCible() const { return colonneCible_; }
  int LigneCible() const { return ligneCible_; }
  int NumeroCible() const { return numeroCible_; }
  int EntreeCible() const { return entreeCible_; }
  // The preset numbers the last confirmed export takes.
  std::vector<int> NumerosExport() const { return CListesPreset::Numeros(itemsExport_); }
  const char* AncienNom() const { return ancienNom_; }
  int EditionDemandee() const { return editionDemandee_; }
  int EditionAffichee() const { return editionAffichee_; }
  ui::CTextEdit* ChampEdition() const { return editionNom_; }
  int AscenseurAffiche() const { return ascenseurAffiche_; }
  int FlagAffiche(int code) const;  // 11, 12, 13 as the header shows them
  int FlecheTenue(int colonne, int bas) const;
  // The rectangle the last scroll-only change asked to redraw (view's parent
  // coordinates); empty after a full redraw.
  const ui::CRect& ZoneDefilement() const { return zoneDefilement_; }

 private:
  void ChargeEtat();  // reads the flags and clears the pending toggles
  void Redessine();
  void RedessineListe(int colonne);  // only a column's rows and arrows (a scroll)
  int ColonneSous(int x) const;
  int LigneSous(int colonne, int y, int n) const;
  int NbrEntrees(int colonne) const;
  void Defile(int colonne, int delta);
  void Selectionne(int colonne, int entree, int on);
  void SelectionneSeul(int colonne, int entree);
  void FinClicChamp();
  void FinClicPreset();
  void UpdateEnableList();
  void OuvreMenu(int ligne, int colonne);
  void Confirme();
  void Exporte();
  void CopieSelections(std::vector<int> (&copie)[6]);  // the six arrays in the library's order
  void PlaceEdition();
  bool DansLaVue(const ui::CPoint& frame) const;
  friend class CChampRenommer;
  int clicFermeEdition_ = 0;      // the press that closed the rename field is not a click on the lists
  ui::CPoint pointFermeEdition_;  // where it was, in the frame
  void DessineColonne(ui::CDrawContext* c, int k);
  void DessineEntree(ui::CDrawContext* c, int colonne, int entree, int ligne);
  void DessineBoite(ui::CDrawContext* c, const char* ligne1, const char* ligne2);
  void DessineImage(ui::CDrawContext* c, int index, int x, int y, int image);

  CListesPreset listes_;
  CViewPresetCallback* callback_;
  CInterfaceEffetVst* interfaceEffet_;
  [[maybe_unused]] int typeVue_;
  double facteur_;
  Geometrie g_;
  ui::CFontDesc* fonte_ = nullptr;
  int xEdition_ = 0, yEdition_ = 0;  // the panel's origin in the frame
  struct Image {
    ui::CBitmap* bitmap = nullptr;
    int nbrImages = 1;
    int largeur = 0;
    int hauteur = 0;  // of one frame
  };
  Image images_[kNbrImages];
  ui::CRect rectBoutonUsine_, rectBoutonFavori_, rectBoutonRejete_;
  ui::CRect rectBoite_, rectLigne1_, rectLigne2_, rectOui_, rectNon_;
  ui::CRect rectEffacer_, rectRenommer_, rectExporter_;
  ui::CRect rectCurseur_;
  ui::CRect zoneDefilement_;
  int ascenseurAffiche_ = 0;
  int xFavori_[2] = {-1, -1};
  int xRejete_[2] = {-1, -1};
  int flagUsine_ = 0, flagFavoris_ = 0, flagSansRejetes_ = 0;
  int basculeUsine_ = 0, basculeFavoris_ = 0, basculeSansRejetes_ = 0;
  int menuOuvert_ = 0, menuReduit_ = 0;
  int confirmEffacer_ = 0, confirmExporter_ = 0;
  int colonneCible_ = -1, ligneCible_ = -1;
  int entreeCible_ = -1;      // the entry the menu was opened on
  int numeroCible_ = -1;      // its preset number in the preset column
  int identifiantCible_ = 0;  // and the item's identifier
  int rangeePerdue_ = 0;      // the last mouse-down found its preset row gone
  int titres_ = 0;            // the column titles are known (a library kind was opened)
  char ancienNom_[CListesPreset::kTailleTexte] = {0};
  char nouveauNom_[CListesPreset::kTailleTexte] = {0};
  int editionDemandee_ = 0, editionAffichee_ = 0;
  ui::CRect rectEdition_;
  ui::CTextEdit* editionNom_ = nullptr;
  int colonneCliquee_ = -1;
  int flecheHaut_[kNbrColonnes] = {};
  int flecheBas_[kNbrColonnes] = {};
  int compteurGlisse_ = 0;
  ui::CPoint dernierPoint_;
  int ascenseurGlisse_ = 0;
  int yAscenseur_ = 0;
  std::vector<CListesPreset::Item> itemsExport_;  // the presets an export confirmed
  std::vector<int> selectionsExport_[6];
  int champExport_ = -1;
  char cheminExport_[kTailleChemin] = {0};
  char nomFichierExport_[kTailleChemin] = {0};
};

}  // namespace tolv
