/*
 * Forwards calls made through the editor's function table to a CSyntheVorn, so that a test drives
 * real core code and can still check what was asked. Queries go straight to the core and return
 * its answer. Commands first leave a line in the inherited journal, or pass through the base
 * class's version, and then reach the core. The core holds the resulting state; this class adds
 * only the pointer to it.
 */
#pragma once
// The editor's function table over a real core, for end-to-end tests: the
// parameters, texts and preset libraries are the core's; what the editor
// asks of the plug-in is also logged as the recording stand-in logs it.

#include <string>

#include "core/SyntheVorn.h"
#include "tests/kit/FonctionsVSTFactices.h"

namespace tolv {

// A function not overridden here keeps the base class's behaviour and does not reach the core, so
// a new entry in the table needs its own forward below.
class CFonctionsCoeur : public CFonctionsVSTFactices {
 public:
  // The core is borrowed: nothing here deletes it, and the methods use the pointer without testing
  // it. It must be non-null and outlive this object.
  explicit CFonctionsCoeur(CSyntheVorn* coeur) : coeur_(coeur) {}
  // The text returned here and by the two methods below is the core's own pointer, not a copy, so
  // how long it stays valid depends on the core.
  const char* ParamName(int index, int n) override { return coeur_->ParamName(index, n); }
  const char* ParamToValue(int index) override { return coeur_->ParamToValue(index); }
  const char* ParamToUnit(int index) override { return coeur_->ParamToUnit(index); }
  float getParameter(int index) override { return coeur_->getParameter(index); }
  void setParameter(int index, float v) override {
    // The qualified name calls the base version directly; an unqualified call would be dispatched
    // back here and recurse without end.
    CFonctionsVSTFactices::setParameter(index, v);
    coeur_->setParameter(index, v);
  }
  // As the editor view hands an edit to the controller's core: an edit of the
  // editor's (commands such as the saves run), not a program change.
  void setParameterAutomated(int index, float v) override {
    CFonctionsVSTFactices::setParameterAutomated(index, v);
    // The two flags must be set before the value goes in, since they tell the core how to take the
    // edit. Afterwards they are put to 1 and 0, fixed values and not the ones found on entry.
    coeur_->SetChangementProgramme(0);
    coeur_->SetOrigineGUI(1);
    // Goes to the core and not through this class's setParameter, which would also run the base's
    // setParameter for the same edit.
    coeur_->setParameter(index, v);
    coeur_->SetChangementProgramme(1);
    coeur_->SetOrigineGUI(0);
  }
  // Acts on the core without a journal line and without the base version, as IdleFunction and
  // ChangementUsine also do; a test sees these through the core's state.
  void SetProgramEnCours(int v) override { coeur_->SetProgramEnCours(v); }
  int getIndexMidifiable(int position) override { return coeur_->getIndexMidifiable(position); }
  void setMIDI_Index(int position) override {
    CFonctionsVSTFactices::setMIDI_Index(position);
    coeur_->setMIDI_Index(position);
  }
  void IdleFunction() override { coeur_->IdleFunction(); }
  int RetourneIndexEnCours() override { return coeur_->RetourneIndexEnCours(); }
  int RetourneUseFactory(int g, int o) override { return coeur_->RetourneUseFactory(g, o); }
  void ChangementUsine(int g, int o) override { coeur_->ChangementUsine(g, o); }
  int RetourneTriCourant(int g, int n) override { return coeur_->RetourneTriCourant(g, n); }
  int RetourneGroupeCourant(int g, int n) override { return coeur_->RetourneGroupeCourant(g, n); }
  int RetourneUsineCourant(int g) override { return coeur_->RetourneUsineCourant(g); }
  int GetTypeComposantGraphique(int tag) override { return coeur_->GetTypeComposantGraphique(tag); }
  const char* RetourneNomPresetEdite(int g) override { return coeur_->RetourneNomPresetEdite(g); }
  const char* RetourneNomChampSauve(int g, int c) override { return coeur_->RetourneNomChampSauve(g, c); }
  // The core's method has no Retourne prefix, so a search for the table's name does not lead to
  // it.
  int RetourneNombreEffacables(int n, int i) override { return coeur_->NombreEffacables(n, i); }
  int VerifieElement(int g, int n, int i) override { return coeur_->VerifieElement(g, n, i); }
  int RetournePresetCourant(int g) override { return coeur_->RetournePresetCourant(g); }
  int RetourneNombreGroupe(int g, int n, int x) override { return coeur_->RetourneNombreGroupe(g, n, x); }
  int RetourneNombreSousGroupe(int g, int n, int x) override {
    return coeur_->RetourneNombreSousGroupe(g, n, x);
  }
  int RetourneNombrePreset(int g, int n, int s, int x) override {
    return coeur_->RetourneNombrePreset(g, n, s, x);
  }
  // The char pointers go on with no length beside them, so whatever room the core needs there is
  // the caller's to provide.
  void RetourneNomPreset(int g, char* a, char* b, char* c, int s, int x, int p) override {
    coeur_->RetourneNomPreset(g, a, b, c, s, x, p);
  }
  void RetourneNomGroupe(int g, char* a, char* b, int s, int x) override {
    coeur_->RetourneNomGroupe(g, a, b, s, x);
  }
  // The browser's lists and tags.
  int RetourneNbrListeChamp(int g, int c) override { return coeur_->RetourneNbrListeChamp(g, c); }
  void RetourneNomListeChamp(int g, int c, char* t, int i) override {
    coeur_->RetourneNomListeChamp(g, c, t, i);
  }
  int RetourneIndexChampCourant(int g, int c, int n) override {
    return coeur_->RetourneIndexChampCourant(g, c, n);
  }
  // Six pointers of one type follow each other: swapping two of them would still compile, so keep
  // the order b, a, t, s, f, p here and in the methods below.
  int RetourneNbrListePresetSelect(int g, int* b, int* a, int* t, int* s, int* f, int* p) override {
    return coeur_->RetourneNbrListePresetSelect(g, b, a, t, s, f, p);
  }
  InfoPreset* RetourneNomPresetListSelect(int g, int i) override {
    // The table's signature wants a non-const pointer while the core's result is const. The cast
    // copies nothing, so callers should only read through it.
    return const_cast<InfoPreset*>(coeur_->RetourneNomPresetListSelect(g, i));
  }
  int RetourneNumPresetListSelect(int g, int i) override { return coeur_->RetourneNumPresetListSelect(g, i); }
  int* getListChampEnable(int g, int c, int* b, int* a, int* t, int* s, int* f, int* p) override {
    return coeur_->getListChampEnable(g, c, b, a, t, s, f, p);
  }
  // Commands: logged with their arguments, then carried out by the core.
  void ChangeNomChamp(int g, char* b, char* a, char* t, char* s, char* f, char* p, char* nom, int favori,
                      int numero) override {
    // Only the numbers are logged: group 1, favori 0 and numero 1000 give
    // "ChangeNomChamp(1,0,1000)". A test of the texts must look at the core.
    note("ChangeNomChamp(" + std::to_string(g) + "," + std::to_string(favori) + "," + std::to_string(numero) +
         ")");
    coeur_->ChangeNomChamp(g, b, a, t, s, f, p, nom, favori, numero);
  }
  void EffaceChamp(int g, int code, int* b, int* a, int* t, int* s, int* f, int* p, char* texte,
                   int numero) override {
    // The second number is the column code; the text and the six arrays stay out of the line.
    note("EffaceChamp(" + std::to_string(g) + "," + std::to_string(code) + "," + std::to_string(numero) +
         ")");
    coeur_->EffaceChamp(g, code, b, a, t, s, f, p, texte, numero);
  }
  void RenameChamp(int g, int code, int* b, int* a, int* t, int* s, int* f, int* p, char* ancien,
                   char* nouveau, int numero) override {
    // Neither the old nor the new text is logged, so two renames with the same three numbers leave
    // equal lines.
    note("RenameChamp(" + std::to_string(g) + "," + std::to_string(code) + "," + std::to_string(numero) +
         ")");
    coeur_->RenameChamp(g, code, b, a, t, s, f, p, ancien, nouveau, numero);
  }
  void ExportSelectedItem(int g, char* chemin, char* banque, int code, int* b, int* a, int* t, int* s, int* f,
                          int* p, int* numeros, int nombre) override {
    // Logs how many items were asked for, not which ones nor the path: three items of group 1 give
    // "ExportSelectedItem(1,3)".
    note("ExportSelectedItem(" + std::to_string(g) + "," + std::to_string(nombre) + ")");
    coeur_->ExportSelectedItem(g, chemin, banque, code, b, a, t, s, f, p, numeros, nombre);
  }
  void ExportPreset(char* chemin, char* banque) override {
    note("ExportPreset");
    coeur_->ExportPreset(chemin, banque);
  }
  int DuplicatePreset(int g, int numero) override {
    note("DuplicatePreset(" + std::to_string(g) + "," + std::to_string(numero) + ")");
    return coeur_->DuplicatePreset(g, numero);
  }
  void NouveauPreset(int g, int garder) override {
    note("NouveauPreset(" + std::to_string(g) + "," + std::to_string(garder) + ")");
    coeur_->NouveauPreset(g, garder);
  }
  void ChangeNomPreset(int g, char* t) override {
    // The comma operator runs note to its end before the core is called, so the journal holds the
    // text as the editor passed it, even if the core were to write into the buffer.
    note(g, "ChangeNomPreset", t), coeur_->ChangeNomPreset(g, t);
  }
  void ChangeNomBanque(int g, char* t) override {
    note(g, "ChangeNomBanque", t), coeur_->ChangeNomBanque(g, t);
  }
  void ChangeNomAuteur(int g, char* t) override {
    note(g, "ChangeNomAuteur", t), coeur_->ChangeNomAuteur(g, t);
  }
  void ChangeNomProjet(int g, char* t) override {
    note(g, "ChangeNomProjet", t), coeur_->ChangeNomProjet(g, t);
  }
  void ChangeNomGenre(int g, char* t) override { note(g, "ChangeNomGenre", t), coeur_->ChangeNomGenre(g, t); }
  void ChangeNomType(int g, char* t) override { note(g, "ChangeNomType", t), coeur_->ChangeNomType(g, t); }
  void ChangeNomFeeling(int g, char* t) override {
    note(g, "ChangeNomFeeling", t), coeur_->ChangeNomFeeling(g, t);
  }
  void EffacePreset(int g, int s, int x, int p) override {
    // Bare name: the journal shows that a deletion was asked and when, not its target.
    note("EffacePreset");
    coeur_->EffacePreset(g, s, x, p);
  }
  void EffaceBanque(int n, int i) override {
    note("EffaceBanque");
    coeur_->EffaceBanque(n, i);
  }
  void ChangeAllNomGroupe(int n, char* t) override {
    // Here n takes the place of the group in the logged line.
    note(n, "ChangeAllNomGroupe", t);
    coeur_->ChangeAllNomGroupe(n, t);
  }
  void ImportBanque(char* chemin) override {
    note("ImportBanque");
    coeur_->ImportBanque(chemin);
  }
  int ImportSequencer(char* chemin) override {
    note("ImportSequencer");
    return coeur_->ImportSequencer(chemin);
  }
  int ImportLayer(char* chemin) override {
    note("ImportLayer");
    return coeur_->ImportLayer(chemin);
  }
  // Not logged, though it stands among the commands; the caller gets the core's verdict unchanged.
  int VerifChainePreset(char* texte, unsigned longueur) override {
    return coeur_->VerifChainePreset(texte, longueur);
  }
  const char* GetPtInstall() override { return coeur_->GetPtInstall(); }
  int ChangePreset(int p) override {
    // Logged with its argument, as "ChangePreset(12)", whereas the group variants below log only
    // their names.
    journal.push_back("ChangePreset(" + std::to_string(p) + ")");
    return coeur_->ChangePreset(p);
  }
  int ChangeGroupePreset(int s, int g, int p) override {
    journal.push_back("ChangeGroupePreset");
    return coeur_->ChangeGroupePreset(s, g, p);
  }
  void LecturePresetMaj(int g, int n) override {
    // No journal line is pushed here: any trace comes from the base version, which runs before the
    // core.
    CFonctionsVSTFactices::LecturePresetMaj(g, n);
    coeur_->LecturePresetMaj(g, n);
  }
  int CopyPatchPreset(int s, int g, int p, int partie) override {
    journal.push_back("CopyPatchPreset");
    coeur_->CopyPatchPreset(s, g, p, partie);
    // A fixed 0, here and in the two methods below, which says nothing of how the core fared.
    return 0;
  }
  int ChangeGroupePresetSequencer(int s, int g, int p) override {
    journal.push_back("ChangeGroupePresetSequencer");
    coeur_->ChangeGroupePresetSequencer(s, g, p);
    return 0;
  }
  int ChangeGroupePresetLayer(int s, int g, int p) override {
    journal.push_back("ChangeGroupePresetLayer");
    coeur_->ChangeGroupePresetLayer(s, g, p);
    return 0;
  }

 private:
  void note(const std::string& appel) { journal.push_back(appel); }
  void note(int g, const char* nom, const char* texte) {
    // Group 1 and "Bass" under ChangeNomType give "ChangeNomType(1,Bass)". A null text is logged
    // as empty, since appending a null pointer to a std::string is undefined. The text is not
    // quoted or escaped.
    journal.push_back(std::string(nom) + "(" + std::to_string(g) + "," + (texte ? texte : "") + ")");
  }
  CSyntheVorn* coeur_;
};

}  // namespace tolv
