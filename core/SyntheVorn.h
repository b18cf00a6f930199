#pragma once
// The plug-in core: everything the instrument knows apart from the sound engine.
//
// It owns the state record (programs A and B, the A/B selector, the options),
// the parameter model over it (599 indices: store, read, defaults, names,
// units, value texts, conversions) and the edit state that decides where a
// store goes (current layer and keyboard, layer selection, relative edits).
// The audio processor and the edit controller each hold one core; the
// processor's core drives the engine from the stored values, the controller's
// serves texts, the editor and the preset libraries.
//
// Data flow of a parameter change: setParameter -> MemorisationParametre
// (the value lands in the current program or the state record) -> the command
// hook of editor edits -> ProgLibrairieParametre (engine programming) -> the
// editor is refreshed at once (editor edits) or the index is marked dirty for
// its next idle refresh (host, MIDI).
//
// Threads: the store and the read are allocation-free and lock-free, so the
// processor may call them on the audio thread for host automation; everything
// else here (defaults, texts, state record operations, file formats) runs on
// the main thread. The core itself takes no lock and holds no atomic: the
// processor layer hands program swaps and state loads over to the audio thread
// (it owns that hand-over), so two threads never write the record at once.
//
// Operations that reach the engine, the editor, the preset libraries, the MIDI
// controller maps or the settings files are hooks (Crochets.cpp) that do
// nothing until the runtime layer connects those parts.

#include <memory>

#include "core/ParametresIndex.h"
#include "core/ZoneChunk.h"
#include "presets/LignesInfo.h"
#include "presets/PresetCallback.h"

namespace tolv {

class CAlgoSyntheVorn;
class CGestionPreset;
class CMiseAJourGraphisme;
class CMiseAJourController;

// A host parameter description filled by getParameterProperties; the core
// writes only the two labels.
struct VornParameterProperties {
  char label[64];
  char shortLabel[8];
  int32_t flags;
  int32_t reserve[15];
};

constexpr int kTailleTexteCoeur = 128;    // the core's shared text buffer
constexpr int kNbrLignesCommentaire = 9;  // summary + one line per layer
constexpr int kTailleLigneCommentaire = 513;
constexpr const char* kNomProduit = "Varnolt";  // product file name (default program names)
constexpr int kTailleCle = 27;                  // longest key and its terminator
constexpr int kTailleChamp = 251;               // longest field of a parameter file and its terminator

class CSyntheVorn : public CClassePresetCallback {
 public:
  CSyntheVorn();
  virtual ~CSyntheVorn();
  CSyntheVorn(const CSyntheVorn&) = delete;
  CSyntheVorn& operator=(const CSyntheVorn&) = delete;

  // ---- Parameter store and read-back (ParametresStockage.cpp) ----
  // The common entry: store, command hook, engine programming, editor refresh or dirty mark.
  virtual void setParameter(int index, float value);
  // The value of an index in the current program or the state record; 0 outside 0..598.
  virtual float getParameter(int index);
  // The store alone (layer rule, exclusive groups, side effects); nothing outside 0..598.
  void MemorisationParametre(int index, float value);
  // 0 when an edit of this layer index would go to a layer that is not selected.
  int TestCurrentVoiceEdit(int index) const;
  // Re-stores one index from its own value and programs it.
  void ReprogrammationLib(int index);

  // ---- Defaults (ParametresDefauts.cpp) ----
  void InitValeurDefaut();
  void InitValeurDefautLayer(int layer);
  void InitValeurDefautKeyboard(int clavier);
  void PresetDefaultZone(ParamProgramme_2_0* programme);
  void PresetDefaultLayer(Layer_1_0* layer, int k);
  void PresetDefault();
  void DefaultSequencer();
  void MiseAJourTableValeurDefaut(int ecriture);
  float GetValeurDefaut(int index);
  void SetValeurDefaut(int index, float valeur);
  void InitTotalePresetDefault(int complet);
  void InitDefautInfo(int programme);

  // ---- Names, units, properties (ParametresNoms.cpp) ----
  const char* ParamName(int index, int inutilise = 0);
  void getParameterName(int index, char* texte);  // short name, at most 10 characters
  const char* ParamToUnit(int index);
  bool getParameterProperties(int index, VornParameterProperties* proprietes);
  static bool IsParameterSwitch(int index) { return index >= 52 && index <= 127; }

  // ---- Value texts (ParametresTextes.cpp) ----
  const char* ConvertParamToValue(int index, float valeur);
  const char* ParamToValue(int index);
  float ConvertValueToParam(int, float) { return 0.0f; }  // converts nothing, by design of the host surface
  // A typed value read back through the inverse curves: true and *valeur set
  // when the index has an inverse and the text is a number (with or without its unit).
  bool TexteVersParam(int index, const char* texte, float* valeur);
  void getParameterDisplay(int index, char* texte);  // at most 8 characters
  const char* DisplayFloatPositif(float x);
  const char* DisplayFloatSym(float x);
  const char* DisplayAmount(float x, float plage);
  void AffichTemp(float t, int synchro, char* texte);              // texte: kTailleTexteCoeur bytes
  static void AffichePan(float x, char* texte);                    // texte: 32 bytes
  static void AfficheFreqNotes(float f, int enNote, char* texte);  // texte: 32 bytes

  // ---- Conversions that read the core's options and latches (ParametresConversions.cpp) ----
  float ParamVersFineTune(float x, char* texte);
  float ParamVersTuneOsc(int lent, float* x, char* texte, int exact, int basseFrequence, int reecriture);
  float ParamVersFreqLfo(float* x, int exact, char* texte);  // text into the shared buffer
  float ParamVersClkRate(float* x, int exact, char* texte);  // text into the shared buffer

  // ---- Engine programming (Programmation*.cpp, Reprogrammation.cpp) ----
  // Every operation here is allocation-free and lock-free, so the audio thread
  // may run any of them (host automation, MIDI controllers, tempo changes, a
  // program swap applied at a block start); the caller makes sure that the
  // engine is not rendering on another thread meanwhile (Overview of the runtime).
  // The engine the core programs (not owned); null in a core without engine.
  void SetMoteur(CAlgoSyntheVorn* moteur) { moteur_ = moteur; }
  CAlgoSyntheVorn* Moteur() const { return moteur_; }
  // Makes the engine play the stored value(s) of one index, then the limited pass.
  void ProgLibrairieParametre(int index);
  // The parameters that span layers or keyboards: balance, spread, chorus, layout, hold.
  void ProgLibrairieParametreLimited(int index);
  // Full reprogramming after a program swap or a state load.
  void ReprogrammationSynchrone();
  // Programs every layer parameter from the stored layers (nothing is re-stored).
  void ProgramLayer();
  // Programs the sequencer from the current program.
  void ProgramSequencer();
  // Re-stores and reprograms one index (tempo-synced values after a tempo change).
  void ReProgramationParameter(int index);
  // After a tempo change: the tempo-synced indices (LFO, clock, arpeggiators, delay, envelopes).
  void ReprogrammationTempo();
  void ProgKeybMode(ParamProgramme_2_0* programme, int clavier);
  void AffecteVoies(ParamProgramme_2_0* programme, int clavier, int nombre);
  void ProgSeqVoice(ParamProgramme_2_0* programme, float valeur, int voix, int slot);
  void ProgConnectVoiesSeq(int slot, float voixPlusUn);
  void ProgConnectVoiesGuit(int slot, int canal, float voixPlusUn);
  void GestionConnectionVoie(float voixPlusUn, float* slot, int versRouteur);
  // Writes into *choisi whether the engine programming of index reaches the layer; returns the layer.
  int IndirectionLayer(int layer, int* choisi, int index) const;
  int LectureNbrStepSequenceur() const;
  static float ClipValue(float x);
  void ActivationVoie(int voix, int on);
  void SetAffectSEM(int clavier, int voix, int on);
  void SetAffectSEMSeq(int voix, int piste, int on, int cote);
  void SetAffectSEMGuit(int voix, int canal);
  void VerifBoucleRoutage() {}
  void ProgUpdateLayerWithLegacy(ParamProgramme_2_0*) {}
  void TestEasyUpdateLayer(ParamProgramme_2_0*) {}
  // The runtime asks for a full reprogramming (start-up, state load, program swap)
  // by raising this counter; its housekeeping runs ReprogrammationSynchrone.
  void DemandeReprogrammation() { attenteReprogrammation_ = 1; }
  int AttenteReprogrammation() const { return attenteReprogrammation_; }
  int ReprogrammationEnCours() const { return reprogrammation_; }
  // Owner of a voice: 0 free, 1 LOWER, 2 UPPER, 3 sequencer track, 4 note router.
  int ProprietaireVoix(int voix) const { return proprietaireVoix_[voix]; }
  float SlotConnexion(int slot) const { return slotsConnexion_[slot]; }

  // ---- Program description (DescriptionProgramme.cpp) ----
  void CreationCommentaireLigne(const ParamProgramme_2_0* programme);
  void CopieCommentaireLigne(const char* texte);
  void CommentaireLigneSourceDest(int layer, const ParamProgramme_2_0* programme, char* liste, int genre);
  void MajLigneCommentaire(int layer, char* ligne, const char* sources, const char* destinations);
  static void CheckSourceModulation(char* liste, float v);
  static void CheckDestinationModulation(char* liste, float v);
  void CheckSource(int layer, const ParamProgramme_2_0* programme, char* liste, int slot);
  void CheckDestination(int layer, const ParamProgramme_2_0* programme, char* liste, int slot);
  const char* LigneCommentaire(int ligne) const { return lignesCommentaire_[ligne]; }

  // ---- State record (SyntheVorn.cpp) ----
  static int GetSizeChunk() { return static_cast<int>(sizeof(ZoneChunk_2_0)); }
  // The record itself (not a copy), valid while the core lives.
  virtual int getChunk(void** donnees, bool preset);
  void MemoChunkPreset(const ParamProgramme_2_0* programme);
  void CopyChunkPresetSequenceur(const ParamProgramme_2_0* programme);
  ParamProgramme_2_0* getChunkPreset() { return &ProgrammeCourant(); }
  Layer_1_0* getChunkLayer() { return &layerTransfert_; }
  void MemoChunkLayer(const Layer_1_0* layer);
  void SetPtrZoneChunk(float selecteur);

  // ---- State load (ChunkChargement.cpp, ChunkCopie.cpp) ----
  // Loads a state block from the host: this layout, the older 1.00/1.01 layout
  // or either in the other byte order; anything else, a counted value out of
  // range, falls back to the factory state. Returns 1 when the block is
  // refused for its size (nothing changes), else 0.
  virtual int setChunk(const void* donnees, int taille, bool preset);
  // -10000 unless both numbers are 1; kBlocTropCourt when the block is shorter
  // than its layout; else the error counter of the copy (below 1: failed).
  int CopieChunk(int conteneur, int majeur, ZoneChunk_2_0* dst, const void* src, int taille);
  int Copie1N_1N(ZoneChunk_2_0* dst, const unsigned char* src);
  int Copie1_1N(ZoneChunk_2_0* dst, const unsigned char* src);
  void CopieMem1N_1N(ZoneChunk_2_0* dst, const unsigned char* src, int programme, int* compteur);
  void CopieMem1_1N(ZoneChunk_2_0* dst, const unsigned char* src, int programme, int* compteur);
  void CopieMemLayer(Layer_1_0* dst, const unsigned char* src, int* compteur, bool ancien);
  float CopieVerifFloat(float valeur, int* compteur, float bas, float haut, int compte);
  int CopieVerifInt(int valeur, int* compteur, int bas, int haut, int compte);
  void CopieVerifChaine(char* dst, const char* src, int* compteur, unsigned largeur);
  float EndianSwapFloat(float valeur) const;
  int EndianSwapInt(int valeur) const;
  static constexpr int kBlocTropCourt = -20000;
  static constexpr int kTailleZoneChunk_1_0 = 29824;

  // ---- Keys of the text formats (ClesParametres.cpp) ----
  // Key (buffer of kTailleCle bytes) and value of an index for a layer and a
  // keyboard: 0 no key, 1 a number, 2 a text (in the value-text buffer), 3 the sequencer section.
  int GetNomParametre(const ParamProgramme_2_0* programme, char* cle, float* valeur, int index, int layer,
                      int clavier);
  // Stores a value read under a key: global keys whatever the number, then the
  // layer and the keyboard of that number. 1 when a global or keyboard field was stored.
  int AffecteParametre(ParamProgramme_2_0* programme, const char* cle, float valeur, int numero);
  int AffecteParametreLayer(Layer_1_0* layer, const char* cle, float valeur);
  static int GetIndexVST(const char* cle);
  const char* GetParamIdent(int index);
  const char* TexteValeur() const { return texteValeur_; }

  // ---- Preset parameter files (FichierParametresEcriture.cpp, FichierParametresLecture.cpp) ----
  // The library callbacks: write or read the file of the library kind that is calling.
  void EcritureParametres(FILE* fichier) override;
  void LectureParametre(FILE* fichier) override;
  // A program file from the current program (defaut 0) or the default table (defaut 1).
  void EcritureParametresGen(FILE* fichier, int defaut);
  void EcritureParametresSequencer(FILE* fichier);
  void EcritureParametresLayer(FILE* fichier);
  void GestionFileParametre(const ParamProgramme_2_0* programme, int genre, int index, const char* cle,
                            int numero, float valeur, FILE* fichier);
  void LectureParametreGen(FILE* fichier, int defaut);
  void LectureParametreSequencer(FILE* fichier);
  void LectureParametreLayer(FILE* fichier);
  void GestionLectureFileParametre(const char* cle, ParamProgramme_2_0* programme, FILE* fichier);
  // The tokenizer: one field into `champ` (kTailleChamp bytes); 1 at the end of input or at a NUL byte.
  static int LectureChaine(FILE* fichier, char* champ);
  static int LectureEntier(FILE* fichier, int* valeur);
  static int LectureFloat(FILE* fichier, float* valeur);
  void SetGenreCourant(int genre) { genreCourant_ = genre; }
  // While on, only layer lines are read, into the layer transfer buffer (wanted layer -1: any).
  void SetExtractionLayer(int on, int layerVoulu) {
    extractionLayer_ = on;
    layerVoulu_ = layerVoulu;
  }
  // What the tag-file parser keeps for the parameter reader (the modification-year flag).
  EtatLectureInfo& EtatInfo() { return etatInfo_; }
  void SetGuiFollowPreset(int on) { guiFollowPreset_ = on != 0; }

  // ---- Preset libraries (BibliothequesCoeur.cpp, Identifiant.cpp, CommandesChargement.cpp,
  // CommandesBibliotheque.cpp, RequetesBibliotheque.cpp) ----
  // The core owns three libraries: programs (kind 1), sequencer patterns (24)
  // and layers (41). It is their owner (the callbacks below write and read the
  // item files and parse tag lines) and the editor's server (the commands
  // below). A command picks the library by kind, sets the current kind before
  // any library call that calls back (it chooses the parameter-file writer
  // and reader), and refreshes the editor afterwards. An unknown kind calls no
  // library: commands do nothing, queries answer 0, null or "".
  // Threads: main thread only. The commands write the current program, so on
  // a core with an engine they run only while no block renders.

  // Creates the libraries that are missing, and gives each the instance number
  // and its tag record in the current program. The start-up calls it before it
  // hands the libraries their folders (SetPtInstall) and scans them.
  void CreationBibliotheques();
  // The library of kind 1, 24 or 41; null for another kind or before creation.
  CGestionPreset* Bibliotheque(int genre) const;

  // Owner callbacks of the libraries.
  int CreateIdent() override;
  void InitLectureInfo() override;
  int FinLectureInfo(InfoPreset* info) override;
  int LectureParametresInformation(FILE* fichier, InfoPreset* info) override;
  int EcritureParametresInformationSpecial(FILE*, InfoPreset*) override { return 0; }
  void AnalyseBufferExport(int, char*, int) override {}
  void DebutExport(int) override {}
  void FinExport(int) override {}
  void ExportOtherTypeGestion(int, FILE*, char*) override {}
  void ImportOtherTypeGestion(int, int, char*, char*, char*, FILE*) override {}

  // The current items of the three libraries follow the current program: tag
  // texts, re-finding (by identifier, then name) and places from the numbers
  // the program's tag records hold.
  void MajNomChunk();
  void RechercheNumeroEnCours();
  void MiseAJourIndexCourant();
  // The layer library follows layer k of the current program.
  void ChangeChunkLayer(int k);

  // Loading. A program item goes into both programs A and B (LecturePreset) or
  // into the current one (LecturePresetAB): 0 loaded, 1 not (the program is
  // then the factory program). A pattern goes into the current program's
  // sequencer; a layer into the layer transfer buffer, which parameter 530
  // copies into the selected layers.
  int LecturePreset(int numero);
  int LecturePresetAB(int numero);
  int ChangePreset(int position);
  int ChangeGroupePreset(int sousGroupe, int groupe, int position);
  void LecturePresetMaj(int genre, int numero);
  void ChangeGroupePresetSequencer(int sousGroupe, int inutilise, int position);
  void ChangeGroupePresetLayer(int sousGroupe, int inutilise, int position);
  // One layer (layerVoulu) of a program item into the layer transfer buffer.
  void LecturePatch(int numero, int layerVoulu);
  void CopyPatchPreset(int sousGroupe, int groupe, int position, int layerVoulu);
  void LoadPatchRandom();
  void LoadPatchSmart();

  // Saving, deleting, scanning. Results are the library's (see GestionPreset.h):
  // a save answers CGestionPreset::kSauveOk (0) only when its files were written.
  int EcriturePreset(int garderNumero, int genre);
  int NouveauPreset(int genre, int garderIdent);
  int EffacePreset(int genre, int sousGroupe, int groupe, int position);
  int DuplicatePreset(int genre, int numero);
  int EffaceBanque(int niveau, int index);
  void InitImageDisquePresets();
  void InitImageDisqueRecherchePreset();
  void MajAPartirNom();

  // Tags of the item being edited (what the next save writes) and of stored items.
  void ChangeNomPreset(int genre, const char* texte);
  void ChangeNomBanque(int genre, const char* texte);
  void ChangeNomAuteur(int genre, const char* texte);
  void ChangeNomGenre(int genre, const char* texte);
  void ChangeNomType(int genre, const char* texte);
  void ChangeNomFeeling(int genre, const char* texte);
  void ChangeNomProjet(int genre, const char* texte);
  int ChangeAllNomGroupe(int niveau, const char* texte);
  void ChangementTriGroupe(int genre, int niveau, int code);
  void ChangementUsine(int genre, int option);
  void setListeChamp(int genre, int champ, int index);
  // Selection arrays in the order bank, author, type, genre, feeling, project.
  int EffaceChamp(int genre, int code, const int* banque, const int* auteur, const int* type,
                  const int* style, const int* feeling, const int* projet, const char* texte, int numero);
  int RenameChamp(int genre, int code, const int* banque, const int* auteur, const int* type,
                  const int* style, const int* feeling, const int* projet, const char* ancien,
                  const char* nouveau, int numero);
  int ChangeNomChamp(int genre, const char* banque, const char* auteur, const char* type, const char* style,
                     const char* feeling, const char* projet, const char* nom, int favori, int numero);

  // Browser queries, answered by the library of the kind.
  int RetourneNombreGroupe(int genre, int niveau, int groupe);
  int RetourneNombreSousGroupe(int genre, int niveau, int groupe);
  int RetourneGroupeCourant(int genre, int niveau);
  int RetournePresetCourant(int genre);
  int RetourneUsineCourant(int genre);
  int RetourneTriCourant(int genre, int niveau);
  int RetourneUseFactory(int genre, int option);
  int RetourneNombrePreset(int genre, int niveau, int sousGroupe, int groupe);
  void RetourneNomPreset(int genre, char* nomSousGroupe, char* nomGroupe, char* nomPreset, int sousGroupe,
                         int groupe, int position);
  void RetourneNomGroupe(int genre, char* nomSousGroupe, char* nomGroupe, int sousGroupe, int groupe);
  int RetourneIndexListeChamp(int genre, int champ, const char* texte);
  void RetourneNomListeChamp(int genre, int champ, char* texte, int index);
  int RetourneNbrListeChamp(int genre, int champ);
  int* getListChampEnable(int genre, int champ, const int* banque, const int* auteur, const int* type,
                          const int* style, const int* feeling, const int* projet);
  const InfoPreset* RetourneNomPresetListSelect(int genre, int i);
  int RetourneNumPresetListSelect(int genre, int i);
  int RetourneIndexChampCourant(int genre, int code, int numero);
  int RetourneNbrListePresetSelect(int genre, const int* banque, const int* auteur, const int* type,
                                   const int* style, const int* feeling, const int* projet);
  void PlaySample(int) {}

  // Exchange files. Exports answer -1 when the file cannot be written, else
  // the number of items left out; imports answer the library's code.
  int ExportPreset(const char* chemin, const char* banque);
  int ExportBanque(const char* chemin, const char* banque);
  int ExportSequencer(const char* chemin, const char* banque);
  int ExportLayer(const char* chemin, const char* banque);
  int ExportSelectedItem(int genre, const char* chemin, const char* banque, int code, const int* selBanque,
                         const int* selAuteur, const int* selType, const int* selStyle, const int* selFeeling,
                         const int* selProjet, const int* numeros, int nombre);
  int ImportBanque(const char* chemin);
  int ImportSequencer(const char* chemin);
  int ImportLayer(const char* chemin);

  // Editor refresh after a change to the program, pattern or layer library.
  void MiseAJourAffichePreset(int chercher, int menu);
  void MiseAJourAffichePresetSequencer(int demande);
  void MiseAJourAffichePresetLayer(int demande);

  // ---- Plain access for the layers above and for tests ----
  ZoneChunk_2_0& Zone() { return *zone_; }
  ParamProgramme_2_0& ProgrammeCourant() { return zone_->programmes[zone_->selecteurAB < 0.5f ? 0 : 1]; }
  ParamProgramme_2_0& TableDefaut() { return defaut_; }
  const ParamProgramme_2_0& ProgrammeEnAttente() const { return programmeEnAttente_; }
  int NumInstance() const { return numInstance_; }
  void ChangeNumInstance(int numero) { numInstance_ = numero; }
  int LayerCourant() const { return layerCourant_; }
  int ClavierCourant() const { return clavierCourant_; }
  int LayerSelectionne(int k) const { return selectionLayers_[k]; }
  int NbrPas() const { return nbrPas_; }
  int Marque(int index) const { return marques_[index]; }
  int MarqueGlobale() const { return marqueGlobale_; }
  int DemandePasPreset(int pas) const { return pasPresetDemande_[pas]; }
  int TuneSousMoins10() const { return tuneSousMoins10_; }
  int ChargementEnCours() const { return chargementEnCours_; }
  int InverseOctets() const { return inverseOctets_; }
  // The tag records the three libraries edit: 0 program, 1 sequencer pattern, 2 current layer.
  InfoPreset* InfoBibliotheque(int genre) const { return infoBibliotheques_[genre]; }

  // Edit state that the editor and the MIDI paths set (their operations come with them).
  void SetOrigineGUI(int on) { origineGUI_ = on; }
  void SetChangementProgramme(int on) { changementProgramme_ = on; }
  void SetTousLayers(int on) { tousLayers_ = on; }
  void SetGroupeClavierForce(int groupe) { groupeClavierForce_ = groupe; }
  void SelectionneLayer(int k, int on) {
    if (k >= 0 && k < kNbrLayers) selectionLayers_[k] = on != 0;
  }
  // Modifier latches of the mouse gesture: Alt/Command, Shift, Control, right button.
  void SetModificateurs(int alt, int shift, int control, int droit) {
    latchAlt_ = alt;
    latchShift_ = shift;
    latchControl_ = control;
    latchDroit_ = droit;
  }
  void SetPisteEnregistree(int piste, int on) { pisteEnregistree_[piste] = on; }
  void SetSequenceurEcriture(int on) { sequenceurEcriture_ = on; }

 private:
  const ParamProgramme_2_0& ProgrammeCourant() const {
    return zone_->programmes[zone_->selecteurAB < 0.5f ? 0 : 1];
  }
  // Store helpers (ParametresStockage.cpp).
  void StockeLayer(int index, int position, float v, bool relatif);
  bool StockeSpecial(int index, float v);
  bool LitSpecial(int index, float* v);
  void ChoisitLayers(int index, int choisis[kNbrLayers]) const;
  void SelectionClavier(int index, float v);
  void SelectionVoix(float v);
  void MarqueIndex(int index);
  // Value texts (ParametresTextes.cpp).
  void TexteTemps(float ms);
  void TexteTune(float v);
  void TexteFrequence(float f);
  void TexteClavierCode(const char* source, char derniere);
  // Parameter files (FichierParametresEcriture.cpp, FichierParametresLecture.cpp).
  void EcritIndex(const ParamProgramme_2_0* p, int index, int layer, int clavier, int numero, FILE* f);
  int LitChamp(FILE* fichier, char* champ);
  void RemetChamp(const char* champ);
  void LitSectionSequenceur(ParamProgramme_2_0* programme, FILE* fichier);
  int LitInfos(FILE* fichier, InfoPreset* info, bool stocke, bool blocLayer);
  void LectureFichier(FILE* fichier, ParamProgramme_2_0* programme);

  // Engine programming helpers (Programmation*.cpp, Reprogrammation.cpp).
  void ProgGlobal(int groupe, int index);
  void ProgSequenceur(int groupe, int index);
  void ChoisitLayersMoteur(int index, int choisis[kNbrLayers]) const;
  bool Verrou(int verrou);
  void ProgTune(int index);
  void ProgOscillateur(int index, int osc);
  void ProgFiltre(int index);
  void ProgEnveloppe(int index, int env);
  void ProgBruit(int index);
  void ProgLfo(int index, int lfo, bool profondeurs);
  void ProgDrift(int index);
  void ProgGlide(int index);
  void ProgNiveauPan(int index);
  void ProgMurmel(int index);
  void ProgRythm(int index);
  void ProgRoutesLfo(int index);
  void ProgSlot(int index, int slot);
  void ProgAmountSlot(int index, int slot);
  void ProgDestModulateur(int index, int d);
  void ProgProfondeurModulateur(int index, int d);
  void ProgProfondeursJoystick();
  void ProgArpeggiateur();
  void ProgRateArpeggiateur();
  void ProgDelai();
  void ProgSequenceurLecture();
  void LectureSequenceur(int notification);
  void ProgConnexionSequenceur(int slot);
  void ProgConnexionRouteur(int groupe);
  void ProgBalance();
  void ProgSpread();
  void ProgChorus();
  void ProgDispositionClavier();

  // ---- Hooks to the parts the runtime layer connects (Crochets.cpp) ----
  void EnvoieSequenceurProcesseur(int index);
  void EnvoieChunkSequenceur();
  void NotifieSequenceurControleur();
  void CreateMidiEventForVST3(int index, float valeur);
  void ActionParticuliereGUIParametre(int index, float valeur);
  void MajGUIParametre(int index, float valeur);
  void MessageMiseAjourCurrentVoiceEdit();
  int VerifBouclageEffet(int phaser, int delai, int chorus, int egaliseur, int reverbe);
  void EnvoieRoutage();
  void SetControlMidi(int cible, int controleur, int carte);
  int GetControlMidi(int cible, int carte);
  void SetControlChannelMidi(int canal, int carte);
  int GetChannellMidi(int carte);
  void LiberationControlMidi(int controleur, int carte);
  void DeAllocationControlMIDI();
  void ApprentissageControlMIDI(int cible, int carte);
  void ArretApprentissageControlMIDI();
  void AfficheApprentissage(int on, int carte);
  void EnvoieCourbesSequenceur(int piste);
  void EcritureFichierDefaut();
  void PointeBibliotheques();
  void RetourneNomCourant(int genre, int champ, char* texte);
  const char* RetourneNomChampCourant(int champ);
  const char* RetourneNomGroupe(int genre, int numero);
  void RetourneNomPresetNavigation(char* texte);
  void RetourneInfoFichierCourant(int quoi, char* texte);

  // ---- Preset-library helpers (CommandesChargement.cpp, CrochetsBibliotheque.cpp) ----
  // Refresh k: the editor's display after a change to the library of kind k.
  void RafraichitBibliotheque(int genre);
  // The pattern or layer at a position of a sub-group of that library.
  void ChargeSequence(CGestionPreset* bibliotheque, int sousGroupe, int position);
  void ChargeLayer(CGestionPreset* bibliotheque, int sousGroupe, int position);
  // Editor-side links of the library commands: each forwards to the GUI
  // target when there is one (only the controller's core has one).
  void MiseAjourMenuPreset(int a);
  void MiseAjourMenuPresetLayer(int nonTrouve);
  void MiseAjourMenuPresetSequencer(int nonTrouve);
  void MiseAJourMenuLookForPatch();
  void MiseAjourComposantGraphique(int tag, float valeur);
  void ChangementTypeComposant(int tag, int etat);
  void MiseAJourInfoPresets();
  void MiseAjourTableViewPreset(int genre);
  void MessageEnvoieChunkLayer();
  void setParameterGui(int index, float valeur);
  // All notes off (NoteOnOff(-1, 0, 0, -1, 0)).
  void ToutesNotesOff();
  // The current program goes the way of a program change: program number -1,
  // then setProgram(0) (on the controller's core: "ChunkPreset" to the processor).
  void EnvoieProgrammeCourant();

  // Links (set by the runtime layer; null in a core built alone).
  CAlgoSyntheVorn* moteur_ = nullptr;
  CMiseAJourGraphisme* gui_ = nullptr;
  CMiseAJourController* controleur_ = nullptr;
  std::unique_ptr<CGestionPreset> bibliotheques_[3];  // kinds 1, 24, 41

  std::unique_ptr<ZoneChunk_2_0> zone_;
  ParamProgramme_2_0 defaut_;              // default-value table, shaped like a program
  ParamProgramme_2_0 programmeEnAttente_;  // swapped in by the program-change fade
  Layer_1_0 layerTransfert_;
  int layerPret_ = 0;
  int numInstance_ = 0;
  InfoPreset* infoBibliotheques_[3] = {nullptr, nullptr, nullptr};
  int genreCourant_ = 1;         // library kind that is calling back: 1, 24 or 41
  int importBanque_ = 0;         // set while a bank import runs; read by the tag parser's end hook
  char nomsGroupe_[2][64] = {};  // the browser's group names, for their value texts

  // Edit state.
  int layerCourant_ = 0;
  int clavierCourant_ = 0;
  int selectionLayers_[kNbrLayers];
  int selectionSauvee_[kNbrLayers];
  int tousLayers_ = 0;
  int groupeClavierForce_ = -1;
  int lien_ = 0;
  int editionExterne_ = 0;
  int origineGUI_ = 0;
  int changementProgramme_ = 0;
  int profondeurEdition_ = 0;
  int decompteFinEdition_ = 0;
  int programmationMoteur_ = 0;
  int moitie_ = 0;
  int reentrance_ = 0;
  int marques_[kNbrMarques];
  int marqueGlobale_ = 0;
  int demandeRafraichissement_ = 0;
  int pasPresetArme_[2] = {0, 0};
  int pasPresetDemande_[2] = {0, 0};
  int latchAlt_ = 0, latchShift_ = 0, latchControl_ = 0, latchDroit_ = 0;
  int selectSequenceur_[kNbrPistesSequenceur] = {0, 0, 0, 0};
  int pisteSelectionnee_ = -1;
  int sequenceurEcriture_ = 0;
  int nbrPas_ = 2;
  int pagePreset_ = 0;
  int selecteurProgrammation_ = 0;
  int apprentissageMidi_[3] = {0, 0, 0};  // maps -1, 0, 7
  int cibleApprentissage_ = -1;

  // Mirror of the processor's live state, for the editor.
  int pisteEnregistree_[kNbrPistesSequenceur] = {0, 0, 0, 0};
  float murmelAffiche_[2] = {0.0f, 0.0f};
  int nbrClockAffiche_ = 2;
  int groupeNavigation_ = 0, sousGroupeNavigation_ = 0;

  // Engine programming state (none of it saved: rebuilt by every full reprogramming).
  int proprietaireVoix_[16] = {};  // 0 free, 1 LOWER, 2 UPPER, 3 sequencer track, 4 note router
  float slotsConnexion_[20] = {};  // voice number + 1 or 0: 0..7 sequencer tracks, 8..19 router
  int verrous_[16] = {};           // group latches of a program change (ProgrammationInterne.h)
  int menusSlot_[kNbrLayers][6][2] = {};     // last source and destination menus connected
  int menusModulateur_[kNbrLayers][7] = {};  // last MURMEL and RHYTHM destination menus
  int reprogrammation_ = 0;                  // a full reprogramming is running
  int attenteReprogrammation_ = 0;           // a full reprogramming is awaited

  // Copies of user options.
  int guiFollowPreset_ = 0;
  int expressionAsAfter_ = 0;
  int freqAsBpm_ = 0;
  int downsizeAuLancement_ = 1;
  int popUpActive_ = 0;
  int popUpSwitchActive_ = 0;
  int nomPopUpActive_ = 0;

  // Display flags of the value texts.
  int tuneSousMoins10_ = 0;
  int texteAvecUnite_ = 0;
  double rapportDemiTon_ = 1.0594630943592953;  // 2^(1/12)

  // State load.
  float LitFlottantBloc(const unsigned char* octets) const;
  int LitEntierBloc(const unsigned char* octets) const;
  void CopieInfo(InfoPreset* dst, const unsigned char* src, bool programme, int* compteur);
  void CopieProgramme(ParamProgramme_2_0* dst, const unsigned char* src, bool ancien, int* compteur);
  int inverseOctets_ = 0;  // the block being read is in the other byte order
  int layoutCourant_ = 0;  // the block being read has the current layout
  int chargementEnCours_ = 0;
  int demarrage_ = 0;        // set while the runtime layer starts the core
  int numeroProgramme_ = 0;  // the program number last given to setProgram
  int fondu_ = 0;

  // Parameter files.
  int extractionLayer_ = 0;
  int layerVoulu_ = -1;
  EtatLectureInfo etatInfo_;
  char texteValeur_[kTailleChamp];
  char champEnAttente_[kTailleChamp];
  int enAttente_ = 0;

  char texte_[kTailleTexteCoeur];
  char lignesCommentaire_[kNbrLignesCommentaire][kTailleLigneCommentaire];
};

}  // namespace tolv
