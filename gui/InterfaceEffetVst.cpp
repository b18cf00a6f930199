/*
 * Carries the editor's requests to the plug-in's function table and brings the answers back, with
 * one piece of work of its own: a character check for preset texts. A call on CInterfaceEffetVst
 * goes through fonctions_ to one virtual operation, and no parameter, name or list is kept on the
 * way, so range checks and storage are left to the table. The table pointer must therefore be
 * valid whenever a row is called. Three rows do more than forward: getMultiParameter also sets a
 * flag, NoteOnOff inserts an argument and TestParametreMidifiable turns an int into a bool.
 */
#include "gui/InterfaceEffetVst.h"

#include <cstring>

namespace tolv {

// Works in place and keeps the length, since a refused character becomes exactly one blank. The
// limit affects only the answer: a text that is too long is reported, not cut. With a limit of 6,
// "Bass*1" becomes "Bass 1" and gives 1; a second check of the result gives 0. Being virtual in
// the table, this rule can be replaced by a derived table.
int CFonctionsVST::VerifChainePreset(char* texte, unsigned longueur) {
  // A null text counts as having nothing to correct.
  if (!texte) return 0;
  int corrige = 0;
  size_t n = 0;
  // Stopping at the terminator also keeps the zero byte away from strchr, which would find it at
  // the end of the list and accept it.
  for (; texte[n]; ++n) {
    // Bytes above 127 become positive values outside the three ranges, and they are not in the
    // list either, so a two-byte UTF-8 letter turns into two blanks.
    unsigned char c = static_cast<unsigned char>(texte[n]);
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              std::strchr(" #&'()+,-./[]_", c) != nullptr;
    if (!ok) {
      texte[n] = ' ';
      corrige = 1;
    }
  }
  // Groups as (corrige || n > longueur) ? 1 : 0. n leaves out the terminator, so a text of exactly
  // `longueur` characters passes.
  return corrige || n > longueur ? 1 : 0;
}
// Forwarding rows: each calls the table operation of the same meaning with
// the same arguments and returns its result as it is.
void CInterfaceEffetVst::setParameter(int index, float valeur) { fonctions_->setParameter(index, valeur); }
// Kept apart from setParameter because the table has a distinct operation for each; sending one
// through the other would change which of them the plug-in receives.
void CInterfaceEffetVst::setParameterAutomated(int index, float valeur) {
  fonctions_->setParameterAutomated(index, valeur);
}
// Asks the table on every call; nothing is cached here that could go stale.
float CInterfaceEffetVst::getParameter(int index) { return fonctions_->getParameter(index); }
float CInterfaceEffetVst::getEtatLed(int index) { return fonctions_->GetEtatLed(index); }
void CInterfaceEffetVst::setEtatLed(int index, float valeur) { fonctions_->SetEtatLed(index, valeur); }
int CInterfaceEffetVst::GetNbrVoiesEntreeSortie(int drapeau) {
  return fonctions_->GetNbrVoiesEntreeSortie(drapeau);
}
void CInterfaceEffetVst::IndiqueBoutons(int boutons, int tag) { fonctions_->IndiqueBoutons(boutons, tag); }
void CInterfaceEffetVst::SetProgramEnCours(int valeur) { fonctions_->SetProgramEnCours(valeur); }
float CInterfaceEffetVst::RetourneIncrementMolette() { return fonctions_->RetourneIncrementMolette(); }
int CInterfaceEffetVst::RetourneModeDualKnob() { return fonctions_->RetourneModeDualKnob(); }
int CInterfaceEffetVst::RetourneIndexEnCours() { return fonctions_->RetourneIndexEnCours(); }
// Begin and end are forwarded independently, with no count of open edits, so pairing them for an
// index is up to the caller.
void CInterfaceEffetVst::controlBeginEditVST(int index) { fonctions_->controlBeginEditVST(index); }
void CInterfaceEffetVst::controlEndEditVST(int index) { fonctions_->controlEndEditVST(index); }
void CInterfaceEffetVst::callEffectIdleFunction() { fonctions_->IdleFunction(); }
// The text pointer comes straight from the table without a copy, as in the next two rows, so the
// table decides how long it stays valid.
const char* CInterfaceEffetVst::ParamName(int index, int n) { return fonctions_->ParamName(index, n); }
const char* CInterfaceEffetVst::ParamToValue(int index) { return fonctions_->ParamToValue(index); }
const char* CInterfaceEffetVst::ParamToUnit(int index) { return fonctions_->ParamToUnit(index); }
void CInterfaceEffetVst::MiseAJourTableValeurDefaut(int drapeau) {
  fonctions_->MiseAJourTableValeurDefaut(drapeau);
}
void CInterfaceEffetVst::SetValeurDefaut(int index, float valeur) {
  fonctions_->SetValeurDefaut(index, valeur);
}
float CInterfaceEffetVst::GetValeurDefaut(int index) { return fonctions_->GetValeurDefaut(index); }
int CInterfaceEffetVst::GetTypeComposantGraphique(int tag) {
  return fonctions_->GetTypeComposantGraphique(tag);
}
int CInterfaceEffetVst::GetTypeRaccourcis() { return fonctions_->GetTypeRaccourcis(); }
// Goes to the table operation with the FromGUI suffix, as SetMatriceElement does. The array and
// its count are passed on unchecked, so they must agree before the call.
void CInterfaceEffetVst::SetMatriceFloat(int index, float* valeurs, int nombre) {
  fonctions_->SetMatriceFloatFromGUI(index, valeurs, nombre);
}
// The caller supplies the array; nothing is allocated or cleared here.
void CInterfaceEffetVst::GetMatriceFloat(int index, float* valeurs, int nombre) {
  fonctions_->GetMatriceFloat(index, valeurs, nombre);
}
void CInterfaceEffetVst::SetMatriceElement(int index, float valeur, int element, int ligne, int colonne) {
  fonctions_->SetMatriceElementFromGUI(index, valeur, element, ligne, colonne);
}
int CInterfaceEffetVst::RetourneUseFactory(int a0, int a1) { return fonctions_->RetourneUseFactory(a0, a1); }
int CInterfaceEffetVst::RetourneTriCourant(int a0, int a1) { return fonctions_->RetourneTriCourant(a0, a1); }
int CInterfaceEffetVst::RetourneGroupeCourant(int a0, int a1) {
  return fonctions_->RetourneGroupeCourant(a0, a1);
}
int CInterfaceEffetVst::RetourneUsineCourant(int a0) { return fonctions_->RetourneUsineCourant(a0); }
int CInterfaceEffetVst::RetournePresetCourant(int a0) { return fonctions_->RetournePresetCourant(a0); }
int CInterfaceEffetVst::RetourneNombreGroupe(int a0, int a1, int a2) {
  return fonctions_->RetourneNombreGroupe(a0, a1, a2);
}
int CInterfaceEffetVst::RetourneNombreSousGroupe(int a0, int a1, int a2) {
  return fonctions_->RetourneNombreSousGroupe(a0, a1, a2);
}
int CInterfaceEffetVst::RetourneNombrePreset(int a0, int a1, int a2, int a3) {
  return fonctions_->RetourneNombrePreset(a0, a1, a2, a3);
}
// The three text pointers share one type, as do the three ints after them, so the compiler accepts
// a swapped pair: keep the order equal to the table's declaration.
void CInterfaceEffetVst::RetourneNomPreset(int a0, char* a1, char* a2, char* a3, int a4, int a5, int a6) {
  fonctions_->RetourneNomPreset(a0, a1, a2, a3, a4, a5, a6);
}
void CInterfaceEffetVst::RetourneNomGroupe(int a0, char* a1, char* a2, int a3, int a4) {
  fonctions_->RetourneNomGroupe(a0, a1, a2, a3, a4);
}
// InfoPreset is only forward-declared in the header, so the pointer can be handed on here but not
// looked into.
InfoPreset* CInterfaceEffetVst::RetourneNomPresetListSelect(int a0, int a1) {
  return fonctions_->RetourneNomPresetListSelect(a0, a1);
}
int CInterfaceEffetVst::RetourneNumPresetListSelect(int a0, int a1) {
  return fonctions_->RetourneNumPresetListSelect(a0, a1);
}
// Six int pointers of the same type go through by position, and the int pointer that comes back is
// the table's own, not a copy.
int* CInterfaceEffetVst::getListChampEnable(int a0, int a1, int* a2, int* a3, int* a4, int* a5, int* a6,
                                            int* a7) {
  return fonctions_->getListChampEnable(a0, a1, a2, a3, a4, a5, a6, a7);
}
void CInterfaceEffetVst::EffaceChamp(int a0, int a1, int* a2, int* a3, int* a4, int* a5, int* a6, int* a7,
                                     char* a8, int a9) {
  fonctions_->EffaceChamp(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9);
}
// Differs from EffaceChamp by a second text, a9, placed before the final int.
void CInterfaceEffetVst::RenameChamp(int a0, int a1, int* a2, int* a3, int* a4, int* a5, int* a6, int* a7,
                                     char* a8, char* a9, int a10) {
  fonctions_->RenameChamp(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10);
}
int CInterfaceEffetVst::RetourneIndexChampCourant(int a0, int a1, int a2) {
  return fonctions_->RetourneIndexChampCourant(a0, a1, a2);
}
int CInterfaceEffetVst::RetourneNbrListePresetSelect(int a0, int* a1, int* a2, int* a3, int* a4, int* a5,
                                                     int* a6) {
  return fonctions_->RetourneNbrListePresetSelect(a0, a1, a2, a3, a4, a5, a6);
}
// Twelve arguments, seven of them int pointers in a row (a4 to a10); a change to this list must be
// made in the table and in both header declarations together.
void CInterfaceEffetVst::ExportSelectedItem(int a0, char* a1, char* a2, int a3, int* a4, int* a5, int* a6,
                                            int* a7, int* a8, int* a9, int* a10, int a11) {
  fonctions_->ExportSelectedItem(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11);
}
int CInterfaceEffetVst::DuplicatePreset(int a0, int a1) { return fonctions_->DuplicatePreset(a0, a1); }
void CInterfaceEffetVst::PlaySample(int a0) { fonctions_->PlaySample(a0); }
int CInterfaceEffetVst::RetourneNbrListeChamp(int a0, int a1) {
  return fonctions_->RetourneNbrListeChamp(a0, a1);
}
void CInterfaceEffetVst::RetourneNomListeChamp(int a0, int a1, char* a2, int a3) {
  fonctions_->RetourneNomListeChamp(a0, a1, a2, a3);
}
void CInterfaceEffetVst::NouveauPreset(int a0, int a1) { fonctions_->NouveauPreset(a0, a1); }
void CInterfaceEffetVst::EffacePreset(int a0, int a1, int a2, int a3) {
  fonctions_->EffacePreset(a0, a1, a2, a3);
}
void CInterfaceEffetVst::EffaceBanque(int a0, int a1) { fonctions_->EffaceBanque(a0, a1); }
void CInterfaceEffetVst::ChangementUsine(int a0, int a1) { fonctions_->ChangementUsine(a0, a1); }
// The text goes on as it is, here and in the other ChangeNom rows: VerifChainePreset is a separate
// call that none of them makes.
void CInterfaceEffetVst::ChangeAllNomGroupe(int a0, char* a1) { fonctions_->ChangeAllNomGroupe(a0, a1); }
void CInterfaceEffetVst::ChangeNomPreset(int a0, char* a1) { fonctions_->ChangeNomPreset(a0, a1); }
void CInterfaceEffetVst::LecturePresetMaj(int a0, int a1) { fonctions_->LecturePresetMaj(a0, a1); }
int CInterfaceEffetVst::ChangePreset(int a0) { return fonctions_->ChangePreset(a0); }
int CInterfaceEffetVst::ChangeGroupePreset(int a0, int a1, int a2) {
  return fonctions_->ChangeGroupePreset(a0, a1, a2);
}
void CInterfaceEffetVst::ImportBanque(char* a0) { fonctions_->ImportBanque(a0); }
void CInterfaceEffetVst::ExportBanque(char* a0, char* a1) { fonctions_->ExportBanque(a0, a1); }
void CInterfaceEffetVst::ExportPreset(char* a0, char* a1) { fonctions_->ExportPreset(a0, a1); }
void CInterfaceEffetVst::InitImageDisqueRecherchePreset() { fonctions_->InitImageDisqueRecherchePreset(); }
void CInterfaceEffetVst::ChangeNomBanque(int a0, char* a1) { fonctions_->ChangeNomBanque(a0, a1); }
void CInterfaceEffetVst::ChangeNomAuteur(int a0, char* a1) { fonctions_->ChangeNomAuteur(a0, a1); }
void CInterfaceEffetVst::ChangeNomProjet(int a0, char* a1) { fonctions_->ChangeNomProjet(a0, a1); }
void CInterfaceEffetVst::ChangeNomGenre(int a0, char* a1) { fonctions_->ChangeNomGenre(a0, a1); }
void CInterfaceEffetVst::ChangeNomType(int a0, char* a1) { fonctions_->ChangeNomType(a0, a1); }
void CInterfaceEffetVst::ChangeNomFeeling(int a0, char* a1) { fonctions_->ChangeNomFeeling(a0, a1); }
int CInterfaceEffetVst::GetControlMidi(int a0, int a1) { return fonctions_->GetControlMidi(a0, a1); }
void CInterfaceEffetVst::SetControlMidi(int a0, int a1, int a2) { fonctions_->SetControlMidi(a0, a1, a2); }
// No learning state is held here; this call and ArretApprentissageControlMIDI reach the table as
// two unrelated requests.
void CInterfaceEffetVst::ApprentissageControlMIDI(int a0, int a1) {
  fonctions_->ApprentissageControlMIDI(a0, a1);
}
void CInterfaceEffetVst::ArretApprentissageControlMIDI() { fonctions_->ArretApprentissageControlMIDI(); }
void CInterfaceEffetVst::setMIDI_Index(int position) { fonctions_->setMIDI_Index(position); }
// Not virtual in CInterfaceEffetVst, unlike most rows here, so a derived interface cannot override
// it for callers that hold a base pointer.
void CInterfaceEffetVst::ChangeNomChamp(int a0, char* a1, char* a2, char* a3, char* a4, char* a5, char* a6,
                                        char* a7, int a8, int a9) {
  fonctions_->ChangeNomChamp(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9);
}

// Asks the table directly instead of calling this class's getParameter, so an override of that
// method has no influence here. The flag is false whatever the index.
void CInterfaceEffetVst::getMultiParameter(int index, float& valeur, bool& drapeau) {
  drapeau = false;
  valeur = fonctions_->getParameter(index);
}

// The on-screen keyboard's notes travel with -1 in fourth place; the buttons move to fifth.
int CInterfaceEffetVst::NoteOnOff(int note, int velocite, int x, int boutons) {
  return fonctions_->TraitEvenement(note, velocite, x, -1, boutons);
}

// The comparison maps the whole int range: 0 gives false, while 1, 2 or -1 give true.
bool CInterfaceEffetVst::TestParametreMidifiable(int index) {
  return fonctions_->TestParametreMidifiable(index) != 0;
}

}  // namespace tolv
