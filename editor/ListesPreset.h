#pragma once
// The preset browser's lists: the six tag columns (bank, type, author,
// feeling, style, project) that filter one preset library, and the list of
// the presets that pass the filters, with the marks of the current preset,
// the selection and the operations that save tags and favourites. The
// browser control owns one by value and draws and drives it; it reaches the
// library only through the GUI's plug-in interface. GUI thread only.
//
// The values selected in a tag column are kept by their texts: after every
// rebuild of the columns (a saved tag, a rename, another instance's change)
// each is found again by its text, and a column none of whose selected values
// is left selects "All" again; the current marks are read again from the
// library, and found in the columns by their texts too. Opening a library (InitTablePresetMajCurrent) starts
// every column on "All" alone.
//
// A preset entry stands for the item of its number and identifier: another
// instance may delete that item and save a new one at its number, and files
// may be removed outside the instrument, before this instance reads the
// folder again. A click (or an arrow) on an entry whose item is no longer on
// disk as the entry shows it, or that the library no longer lists, selects
// nothing; the saves, the favourites and the in-view menu act only on items
// still there (Verifie). The lists are then rebuilt and the editor says under
// them that the preset is no longer there (PresetDisparu), as it does when a
// write the browser asked for left out an item that changed on disk.
//
// The clicked and the edited preset are kept by preset number and identifier
// as well as by position: after every rebuild of the preset list (a filter, a
// saved tag, a favourite changed) they are found again by both, or become
// none, and the clicked one is highlighted again. A rebuild asked while the
// control draws (DebutDessin .. FinDessin) or while another rebuild runs is
// not waited for: it is noted and runs when the drawing or the running
// rebuild ends.

#include <vector>

namespace tolv {

class CInterfaceEffetVst;

class CListesPreset {
 public:
  static constexpr int kNbrColonnesChamp = 6;  // tag columns; column 6 is the preset list
  static constexpr int kNbrColonnes = 7;
  static constexpr int kTailleTexte = 128;
  static constexpr int kNbrLignes = 17;             // rows shown per column
  static constexpr int kPremierUtilisateur = 1000;  // numbers below are factory presets

  struct EntreeChamp {
    char nom[kTailleTexte];
    int actif;
    int select;
    int courant;
  };
  struct EntreePreset {
    char nom[kTailleTexte];
    int numero;
    int identificateur;  // the library's identifier of the item (0: unknown)
    int select;
    int usine;
    int favori;  // above 0 favourite, below 0 rejected
    char dateModification[16];
    char dateCreation[16];
  };

  explicit CListesPreset(CInterfaceEffetVst* interface) : interface_(interface) {}

  // Field code of a column (6 is the preset name), and its title.
  static int CodeChamp(int colonne);
  static const char* TitreColonne(int colonne);

  void InitTablePresetMajCurrent(int type);
  void InitTablePreset(int type);
  void InitListePreset();
  void MiseAJourCurrentPreset(int type, int clique);
  void MiseAJourSelectPreset();
  void ChargeNewPreset(int type);

  int IsPresetSelected() const;
  const char* GetNomPresetEdit(int drapeau);
  // The modification (quoi 0) or creation (1) date of the preset whose name
  // GetNomPresetEdit gives; null when that is no entry of the list.
  const char* GetDatePresetEdit(int drapeau, int quoi) const;
  int GetFactory() const;
  int IsMultiple(int champ) const;
  int GetIndexChamp(int champ) const;
  const char* GetNomChamp(int champ, int i) const;

  void SaveEditPreset(const char* banque, const char* auteur, const char* type, const char* style,
                      const char* feeling, const char* projet, const char* nom, int favori);
  void SaveMultiple(const char* banque, const char* auteur, const char* type, const char* style,
                    const char* feeling, const char* projet);
  void SaveAsEditPreset(const char* banque, const char* auteur, const char* type, const char* style,
                        const char* feeling, const char* projet, const char* nom);
  void MakeFavori(int valeur);
  void MakeFavoriMultiple(int valeur);

  // Selection as the mouse and the keys change it; out-of-range positions do nothing.
  void SelectionneChamp(int colonne, int entree, int on);
  void SelectionnePreset(int i, int on);
  void ClearSelectionPresets();
  void SetPresetClique(int i);  // -1: none
  void SetPresetEdite(int i);   // -1: none
  // The favourite value shown on a preset entry (the library is told apart).
  void SetFavori(int i, int valeur);
  // Shows on the entry of that preset number the favourite value the
  // library holds for it (after a change, done or refused).
  void SuitFavori(int numero);
  // The position of a preset number in the list, -1 when it is not there.
  int PositionNumero(int numero) const { return Position(numero); }
  // The position of the item of that number and identifier, -1 when the list does not hold it.
  int PositionItem(int numero, int identificateur) const;
  // The entry a click on preset entry i stands for. The library lists that
  // preset at that place unless it changed since the list was built without
  // the list being rebuilt: then the lists are rebuilt and the preset is
  // found again by number and identifier. -1 when the library no longer
  // holds it, or its files on disk are no longer its own (VerifieElement):
  // nothing is selected then, and PresetDisparu says so until the editor
  // clears it.
  int Verifie(int i) { return VerifieEntree(i, true); }
  // The same with the library's lists alone, for a load, which finds files
  // that went by itself and says so.
  int VerifieListe(int i) { return VerifieEntree(i, false); }
  int PresetDisparu() const { return presetDisparu_; }
  void ClearPresetDisparu() { presetDisparu_ = 0; }
  void MarquePresetDisparu() { presetDisparu_ = 1; }
  // While a write the browser asked for runs (one EcritureVue lives), a
  // notice that an item it named is no longer there is the browser's to say
  // under its lists (MarquePresetDisparu) rather than the editor's panel.
  int EcritureEnCours() const { return ecrituresEnCours_; }
  class EcritureVue {
   public:
    explicit EcritureVue(CListesPreset& l) : l_(l) { ++l_.ecrituresEnCours_; }
    ~EcritureVue() { --l_.ecrituresEnCours_; }
    EcritureVue(const EcritureVue&) = delete;
    EcritureVue& operator=(const EcritureVue&) = delete;

   private:
    CListesPreset& l_;
  };
  void MarqueListeModifiee() { listeModifiee_ = 1; }
  // The selected presets by number and identifier, in list order, to be
  // found again later (an export takes them when its file is chosen), and
  // those of such items the library still holds, by number: each is checked
  // as Verifie does, and one gone is said under the lists (PresetDisparu).
  struct Item {
    int numero;
    int identificateur;
  };
  std::vector<Item> ItemsSelectionnes() const;
  std::vector<int> NumerosRetrouves(const std::vector<Item>& items);
  static std::vector<int> Numeros(const std::vector<Item>& items);
  // The numbers of the selected presets, in list order.
  std::vector<int> NumerosSelectionnes() const { return Numeros(ItemsSelectionnes()); }
  // Those of them the library still holds as the list shows them (Verifie on each).
  std::vector<int> NumerosPresents() { return NumerosRetrouves(ItemsSelectionnes()); }
  // Display mode: the current preset alone, selection marks hidden, the mouse ignored.
  void SetCurrentPresetOnly(int v) {
    presetCourantSeul_ = v;
    Redessine();
  }
  int PresetCourantSeul() const { return presetCourantSeul_; }

  // The drawing's hand-shake: a rebuild asked in between runs at FinDessin.
  void DebutDessin() { dessinEnCours_ = 1; }
  void FinDessin();

  int TypePreset() const { return typePreset_; }
  int TableValide() const { return tableValide_; }
  int NbrChamp(int colonne) const;
  const EntreeChamp* Champ(int colonne, int entree) const;  // null out of range
  int NbrPreset() const { return static_cast<int>(presets_.size()); }
  const EntreePreset* Preset(int i) const;  // null out of range
  int IndexPresetCourant() const { return indexPresetCourant_; }
  int IndexPresetClique() const { return indexPresetClique_; }
  int IndexPresetEdite() const { return indexPresetEdite_; }
  int DebutListe(int colonne) const;
  // Scroll offset of a column, limited to 0..entries - kNbrLignes.
  void SetDebutListe(int colonne, int debut);
  // The enabled flag of a tag entry (entry 0, "All", stays enabled).
  void SetActif(int colonne, int entree, int actif);
  // The six selection arrays in the library's order (bank, author, type,
  // style, feeling, project), valid until the next change of the columns.
  void SelectionsBibliotheque(int* s[6]);
  int SelectionMultiple() const { return selectionMultiple_; }
  int Flag(int code) const;  // 11, 12, 13: the library's browser flags as last read
  // 1 once after every rebuild or selection change; the editor clears it.
  int ListeModifiee() const { return listeModifiee_; }
  void ClearListeModifiee() { listeModifiee_ = 0; }
  int Redessins() const { return redessins_; }

 private:
  bool Occupe();  // notes the rebuild for later when drawing or rebuilding
  int VerifieEntree(int i, bool disque);
  void ConstruitChamps();
  // Marks a column's entry of the current preset's value, found by its text
  // (its row less one, -1 for "All"); -2 when the column has no row for it.
  int MarqueCourant(int colonne);
  void ConstruitListe();
  void Retrouve();  // the clicked (highlighted again) and edited presets, by number
  int Position(int numero) const;
  void CompteSelection();
  // The six selection arrays in the library's order: bank, author, type, style, feeling, project.
  void Selections(std::vector<int>* s[6]);
  void Redessine() { ++redessins_; }

  CInterfaceEffetVst* interface_;
  int typePreset_ = 0;
  std::vector<EntreeChamp> champs_[kNbrColonnesChamp];
  std::vector<int> selections_[kNbrColonnesChamp];  // the flags handed to the library
  std::vector<EntreeChamp> avant_;                  // a column as it was before its rebuild
  std::vector<EntreePreset> presets_;
  int debutListe_[kNbrColonnes] = {};
  int indexPresetCourant_ = -1;
  int indexPresetClique_ = -1;
  int indexPresetEdite_ = -1;
  int numeroClique_ = -1;
  int numeroEdite_ = -1;
  int identifiantClique_ = 0;
  int identifiantEdite_ = 0;
  int flags_[3] = {};
  int tableValide_ = 0;
  int listeModifiee_ = 0;
  int selectionMultiple_ = 0;
  int dessinEnCours_ = 0;
  int reconstructionEnCours_ = 0;
  int champsEnAttente_ = 0;
  int listeEnAttente_ = 0;
  int redessins_ = 0;
  int presetCourantSeul_ = 0;
  int presetDisparu_ = 0;
  int ecrituresEnCours_ = 0;
  char nomPresetEdit_[kTailleTexte] = "Unknown";
  int usinePresetEdit_ = 1;
};

}  // namespace tolv
