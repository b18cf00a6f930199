#pragma once
// The GUI's one door to the plug-in.
//
// CFonctionsVST is the function table that the plug-in side (the VST 3 editor
// view) implements; CInterfaceEffetVst forwards each of its operations to one
// table operation with the same arguments (a few rows rearrange them, see the
// .cpp). The table outlives the interface: the editor view owns the editor,
// which deletes the interface when it closes. Values are normalised 0..1.

namespace tolv {

struct InfoPreset;
class CInterfaceComposantGraphique;

class CFonctionsVST {
 public:
  virtual ~CFonctionsVST() = default;
  virtual const char* ParamToUnit(int index) = 0;
  virtual const char* ParamName(int index, int) = 0;
  virtual const char* ParamToValue(int index) = 0;
  virtual int GetTypeRaccourcis() = 0;
  virtual float GetValeurDefaut(int index) = 0;
  virtual void SetValeurDefaut(int index, float valeur) = 0;
  virtual float RetourneIncrementMolette() = 0;
  virtual void IndiqueBoutons(int boutons, int tag) = 0;
  virtual float getParameter(int index) = 0;
  virtual void setParameter(int index, float valeur) = 0;
  virtual void setParameterAutomated(int index, float valeur) = 0;
  virtual void controlBeginEditVST(int index) = 0;
  virtual void controlEndEditVST(int index) = 0;
  virtual void SetProgramEnCours(int valeur) = 0;
  virtual int RetourneModeDualKnob() = 0;
  virtual int RetourneIndexEnCours() = 0;
  virtual float GetEtatLed(int index) = 0;
  virtual void SetEtatLed(int index, float valeur) = 0;
  virtual int GetNbrVoiesEntreeSortie(int drapeau) = 0;
  virtual int TraitEvenement(int, int, int, int, int) = 0;
  virtual void MiseAJourTableValeurDefaut(int drapeau) = 0;
  virtual int GetTypeComposantGraphique(int tag) = 0;
  virtual void SetMatriceFloatFromGUI(int index, float* valeurs, int nombre) = 0;
  virtual void GetMatriceFloat(int index, float* valeurs, int nombre) = 0;
  virtual void SetMatriceElementFromGUI(int index, float valeur, int element, int ligne, int colonne) = 0;
  virtual void IdleFunction() = 0;
  virtual int RetourneUseFactory(int, int) = 0;
  virtual void ChangementUsine(int, int) = 0;
  virtual int RetourneTriCourant(int, int) = 0;
  virtual int RetourneGroupeCourant(int, int) = 0;
  virtual int RetourneUsineCourant(int) = 0;
  virtual int RetournePresetCourant(int) = 0;
  virtual int RetourneNombreGroupe(int, int, int) = 0;
  virtual int RetourneNombreSousGroupe(int, int, int) = 0;
  virtual int RetourneNombrePreset(int, int, int, int) = 0;
  virtual void RetourneNomPreset(int, char*, char*, char*, int, int, int) = 0;
  virtual void RetourneNomGroupe(int, char*, char*, int, int) = 0;
  virtual InfoPreset* RetourneNomPresetListSelect(int, int) = 0;
  virtual int RetourneNumPresetListSelect(int, int) = 0;
  virtual int* getListChampEnable(int, int, int*, int*, int*, int*, int*, int*) = 0;
  virtual void EffaceChamp(int, int, int*, int*, int*, int*, int*, int*, char*, int) = 0;
  virtual void ChangeNomChamp(int, char*, char*, char*, char*, char*, char*, char*, int, int) = 0;
  virtual void RenameChamp(int, int, int*, int*, int*, int*, int*, int*, char*, char*, int) = 0;
  virtual int RetourneIndexChampCourant(int, int, int) = 0;
  virtual int RetourneNbrListePresetSelect(int, int*, int*, int*, int*, int*, int*) = 0;
  virtual void ExportSelectedItem(int, char*, char*, int, int*, int*, int*, int*, int*, int*, int*, int) = 0;
  virtual int DuplicatePreset(int, int) = 0;
  virtual void PlaySample(int) = 0;
  virtual int RetourneNbrListeChamp(int, int) = 0;
  virtual void RetourneNomListeChamp(int, int, char*, int) = 0;
  virtual void NouveauPreset(int, int) = 0;
  virtual void EffacePreset(int, int, int, int) = 0;
  virtual void EffaceBanque(int, int) = 0;
  virtual void ChangeAllNomGroupe(int, char*) = 0;
  virtual void ChangeNomPreset(int, char*) = 0;
  virtual void LecturePresetMaj(int, int) = 0;
  virtual int ChangePreset(int) = 0;
  virtual int ChangeGroupePreset(int, int, int) = 0;
  virtual void ImportBanque(char*) = 0;
  virtual void ExportBanque(char*, char*) = 0;
  virtual void ExportPreset(char*, char*) = 0;
  virtual void InitImageDisqueRecherchePreset() = 0;
  virtual void ChangeNomBanque(int, char*) = 0;
  virtual void ChangeNomAuteur(int, char*) = 0;
  virtual void ChangeNomProjet(int, char*) = 0;
  virtual void ChangeNomGenre(int, char*) = 0;
  virtual void ChangeNomType(int, char*) = 0;
  virtual void ChangeNomFeeling(int, char*) = 0;
  virtual int TestParametreMidifiable(int index) = 0;
  virtual int GetControlMidi(int, int) = 0;
  virtual void SetControlMidi(int, int, int) = 0;
  virtual void ApprentissageControlMIDI(int, int) = 0;
  virtual void setMIDI_Index(int position) = 0;
  virtual void ArretApprentissageControlMIDI() = 0;
  // The parameter index at a position of the list of MIDI-assignable
  // parameters; -1 when the position names none (the default).
  virtual int getIndexMidifiable(int) { return -1; }

  // The instrument's own slots, used by its editor (menus, imports, the MIDI
  // map). The defaults do nothing and refuse: a table that does not serve
  // them leaves those editor commands without effect.
  // Replaces every character outside letters, digits and " #&'()+,-./[]_" by
  // a blank; 1 when it replaced one or the text is longer than `longueur`.
  virtual int VerifChainePreset(char* texte, unsigned longueur);
  virtual int CopyPatchPreset(int, int, int, int) { return 0; }
  virtual int ChangeGroupePresetSequencer(int, int, int) { return 0; }
  virtual int ChangeGroupePresetLayer(int, int, int) { return 0; }
  virtual int ImportSequencer(char*) { return -1; }
  virtual int ImportLayer(char*) { return -1; }
  virtual const char* GetPtInstall() { return ""; }
  // The name the next save of the current item of a library writes ("" when unknown).
  virtual const char* RetourneNomPresetEdite(int) { return ""; }
  // The text the next save of that item writes into a tag field (by the
  // library's field code; "" when unknown).
  virtual const char* RetourneNomChampSauve(int, int) { return ""; }
  // The user items a delete of program group `index` (level 8) or of sub-group
  // `index` of the current group (level 7) would remove: a delete is offered
  // only where there is one.
  virtual int RetourneNombreEffacables(int, int) { return 0; }
  // Whether the item of a library kind at a number is still, on disk, the
  // item of that identifier the lists showed, and would load: 1; else 0, and
  // the plug-in's lists (and the editor's, through its updates) follow the
  // disk. The default knows no disk: 1.
  virtual int VerifieElement(int, int, int) { return 1; }
  virtual void ImportMidiCC(char*) {}
  virtual void ExportMidiCC(char*) {}
  virtual int RetournememoInterdite() { return 0; }
  // The editor asks for a window of this size: 1 when the host's window took
  // it, 0 when it stays as it is (the default: no host window).
  virtual int sizeWindow(int, int) { return 0; }
};

class CInterfaceEffetVst {
 public:
  explicit CInterfaceEffetVst(CFonctionsVST* fonctions) : fonctions_(fonctions) {}
  virtual ~CInterfaceEffetVst() = default;
  virtual void setInterfaceComposantGraphique(CInterfaceComposantGraphique* f) { fabrique_ = f; }
  virtual CInterfaceComposantGraphique* getInterfaceComposantGraphique() { return fabrique_; }
  virtual void setParameter(int index, float valeur);
  virtual void setParameterAutomated(int index, float valeur);
  virtual float getParameter(int index);
  // Writes false to `drapeau`, then the parameter's value to `valeur`.
  virtual void getMultiParameter(int index, float& valeur, bool& drapeau);
  virtual float getEtatLed(int index);
  virtual void setEtatLed(int index, float valeur);
  virtual int GetNbrVoiesEntreeSortie(int drapeau);
  virtual void IndiqueBoutons(int boutons, int tag);
  virtual void SetProgramEnCours(int valeur);
  virtual float RetourneIncrementMolette();
  virtual int RetourneModeDualKnob();
  virtual int RetourneIndexEnCours();
  // Plays (velocity above 0) or releases a note: TraitEvenement(note, velocity, x, -1, buttons).
  virtual int NoteOnOff(int note, int velocite, int x, int boutons);
  virtual void controlBeginEditVST(int index);
  virtual void controlEndEditVST(int index);
  virtual void callEffectIdleFunction();
  virtual const char* ParamName(int index, int n);
  virtual const char* ParamToValue(int index);
  virtual const char* ParamToUnit(int index);
  virtual void MiseAJourTableValeurDefaut(int drapeau);
  virtual void SetValeurDefaut(int index, float valeur);
  virtual float GetValeurDefaut(int index);
  virtual int GetTypeComposantGraphique(int tag);
  virtual int GetTypeRaccourcis();
  virtual void SetMatriceFloat(int index, float* valeurs, int nombre);
  virtual void GetMatriceFloat(int index, float* valeurs, int nombre);
  virtual void SetMatriceElement(int index, float valeur, int element, int ligne, int colonne);
  virtual int RetourneUseFactory(int, int);
  virtual int RetourneTriCourant(int, int);
  virtual int RetourneGroupeCourant(int, int);
  virtual int RetourneUsineCourant(int);
  virtual int RetournePresetCourant(int);
  virtual int RetourneNombreGroupe(int, int, int);
  virtual int RetourneNombreSousGroupe(int, int, int);
  virtual int RetourneNombrePreset(int, int, int, int);
  virtual void RetourneNomPreset(int, char*, char*, char*, int, int, int);
  virtual void RetourneNomGroupe(int, char*, char*, int, int);
  virtual InfoPreset* RetourneNomPresetListSelect(int, int);
  virtual int RetourneNumPresetListSelect(int, int);
  virtual int* getListChampEnable(int, int, int*, int*, int*, int*, int*, int*);
  virtual void EffaceChamp(int, int, int*, int*, int*, int*, int*, int*, char*, int);
  virtual void RenameChamp(int, int, int*, int*, int*, int*, int*, int*, char*, char*, int);
  virtual int RetourneIndexChampCourant(int, int, int);
  virtual int RetourneNbrListePresetSelect(int, int*, int*, int*, int*, int*, int*);
  virtual void ExportSelectedItem(int, char*, char*, int, int*, int*, int*, int*, int*, int*, int*, int);
  virtual int DuplicatePreset(int, int);
  virtual void PlaySample(int);
  virtual int RetourneNbrListeChamp(int, int);
  virtual void RetourneNomListeChamp(int, int, char*, int);
  virtual void NouveauPreset(int, int);
  virtual void EffacePreset(int, int, int, int);
  virtual void EffaceBanque(int, int);
  virtual void ChangementUsine(int, int);
  virtual void ChangeAllNomGroupe(int, char*);
  virtual void ChangeNomPreset(int, char*);
  virtual void LecturePresetMaj(int, int);
  virtual int ChangePreset(int);
  virtual int ChangeGroupePreset(int, int, int);
  virtual void ImportBanque(char*);
  virtual void ExportBanque(char*, char*);
  virtual void ExportPreset(char*, char*);
  virtual void InitImageDisqueRecherchePreset();
  virtual void ChangeNomBanque(int, char*);
  virtual void ChangeNomAuteur(int, char*);
  virtual void ChangeNomProjet(int, char*);
  virtual void ChangeNomGenre(int, char*);
  virtual void ChangeNomType(int, char*);
  virtual void ChangeNomFeeling(int, char*);
  // True for any non-zero answer of the table.
  virtual bool TestParametreMidifiable(int index);
  virtual int GetControlMidi(int, int);
  virtual void SetControlMidi(int, int, int);
  virtual void ApprentissageControlMIDI(int, int);
  virtual void ArretApprentissageControlMIDI();
  virtual void setMIDI_Index(int position);
  virtual int getIndexMidifiable(int position) { return fonctions_->getIndexMidifiable(position); }
  // Always 0: the table is not consulted.
  virtual int getKnobMode() { return 0; }
  void ChangeNomChamp(int, char*, char*, char*, char*, char*, char*, char*, int, int);
  int VerifieElement(int genre, int numero, int identificateur) {
    return fonctions_->VerifieElement(genre, numero, identificateur);
  }
  // The name check of preset and tag texts: 1 when it had to blank a
  // character of `texte` or the text is longer than `longueur`.
  int VerifChainePreset(char* texte, unsigned longueur) {
    return fonctions_->VerifChainePreset(texte, longueur);
  }

 protected:
  CInterfaceComposantGraphique* fabrique_ = nullptr;
  CFonctionsVST* fonctions_;
};

}  // namespace tolv
