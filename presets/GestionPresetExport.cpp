// Exchange files: a header ("!TYPE_PRESET#kind#", "!TYPE_EXPORT#Varnolt#",
// "!VERSION#2.61#"), then one block per item: its tag lines between
// "!DEBUT_INFORMATION_PRESET#" and "!FIN_INFORMATION_PRESET#", then its
// parameter file byte for byte between "!DEBUT_PRESET#" LF and "!FIN_PRESET#".
// Every block carries the export bank name as its bank and the export day as
// its modification date. Files are copied in blocks of 1,024 bytes.
//
// A user item is exported as the index holds it: one whose tag file carries
// another identifier now (another instance deleted it, and may have saved a
// new item at its number) is left out, and the folders are read again after
// the export.

#include <algorithm>
#include <cstring>

#include "presets/EcritureSure.h"
#include "presets/GestionPreset.h"
#include "presets/LignesInfo.h"
#include "presets/OuvertureFichier.h"

namespace tolv {

namespace {

// Copies a whole file into another in blocks; `analyse` sees every block.
template <class F>
bool CopieBlocs(FILE* source, FILE* cible, F analyse) {
  char bloc[1024];
  size_t n;
  bool ok = true;
  while ((n = fread(bloc, 1, sizeof bloc, source)) > 0) {
    analyse(bloc, static_cast<int>(n));
    ok = fwrite(bloc, 1, n, cible) == n && ok;
  }
  return ok && !ferror(source);
}

}  // namespace

int CGestionPreset::ExportContenuPreset(int numero, FILE* fichier, const char* banque) {
  if (fichier == nullptr) return 1;
  const std::string& dossier = DossierDe(numero);
  // A user item is exported as the index holds it, and only while its files are its own.
  const InfoPreset* indexe = EntreeIndex(numero);
  const bool utilisateur = numero >= 1000;
  if (utilisateur && indexe == nullptr) return kElementChange;
  InfoPreset r;
  if (!LitInfo(numero, &r, dossier)) return utilisateur ? kElementChange : 1;
  if (utilisateur && indexe->identificateur != r.identificateur) return kElementChange;
  // The block states neither the number nor the sample values.
  r.numero = 0;
  r.nbrSampleTotal = 0;
  r.stereo = 0;
  r.freqEch = 0;
  r.pitch = 0.0f;
  r.favori = 0;
  CopieChamp(r.banque, sizeof r.banque, banque);
  tolv::VerifChainePreset(r.banque, 63);
  if (EcritureInformationPresetDummy(&r) != 0) return 1;

  const std::string cheminParametres = CheminItem(dossier, numero, ".prt");
  FILE* parametres =
      cheminParametres.empty() ? nullptr : OuvreLecture(cheminParametres.c_str(), kBorneProgramme);
  if (parametres == nullptr) return 1;
  FILE* tags = OuvreLecture(CheminUtilisateur("presetDummy.inf").c_str(), kBorneTexte);
  if (tags == nullptr) {
    fclose(parametres);
    return 1;
  }
  fputs("!DEBUT_INFORMATION_PRESET#\n", fichier);
  CopieBlocs(tags, fichier, [](char*, int) {});
  fputs("!FIN_INFORMATION_PRESET#\n!DEBUT_PRESET#\n", fichier);
  CopieBlocs(parametres, fichier, [this](char* bloc, int n) {
    if (proprietaire_ != nullptr) proprietaire_->AnalyseBufferExport(type_, bloc, n);
  });
  fputs("!FIN_PRESET#\n", fichier);
  fclose(tags);
  fclose(parametres);
  return 0;
}

int CGestionPreset::Exporte(const char* chemin, const char* banque, const char* typeTexte,
                            const std::vector<int>& numeros, bool autreType) {
  if (chemin == nullptr || chemin[0] == '\0') return -1;
  // Written beside its place and renamed over it only when whole: a failed
  // export leaves a file already at that path as it was.
  int laisses = 0;
  bool commence = false, change = false;
  CEcritureSure lot;
  lot.Ajoute(chemin, [&](FILE* f) {
    commence = true;
    if (proprietaire_ != nullptr) proprietaire_->DebutExport(type_);
    char version[16];
    TexteFlottant(version, sizeof version, 2.61f, false, 2);
    if (typeTexte != nullptr) fprintf(f, "!TYPE_PRESET#%.249s#\n", typeTexte);
    fprintf(f, "!TYPE_EXPORT#%s#\n", "Varnolt");
    fprintf(f, "!VERSION#%s#\n", version);
    char banqueExport[64];
    CopieChamp(banqueExport, sizeof banqueExport, banque);
    for (int numero : numeros) {
      const int r = ExportContenuPreset(numero, f, banqueExport);
      laisses += r != 0 ? 1 : 0;
      change = change || r == kElementChange;
    }
    if (autreType && proprietaire_ != nullptr) proprietaire_->ExportOtherTypeGestion(type_, f, banqueExport);
    return true;
  });
  const bool ok = lot.Valide();
  if (commence && proprietaire_ != nullptr) proprietaire_->FinExport(type_);
  if (change) SuitDisque();
  return ok ? laisses : -1;
}

std::vector<int> CGestionPreset::NumerosUtilisateur(int groupe, int sousGroupe) const {
  std::vector<int> numeros;
  auto ajoute = [&](const Groupe1& sg) {
    for (const auto& [p, position] : sg.positions) {
      if (tries_[position.indice].usine == 0) numeros.push_back(position.numero);
    }
  };
  for (const auto& [g, gr] : arbre_) {
    if (groupe >= 0 && g != groupe) continue;
    for (const auto& [s, sg] : gr.sousGroupes) {
      if (sousGroupe < 0 || s == sousGroupe) ajoute(sg);
    }
  }
  return numeros;
}

int CGestionPreset::ExportPreset(const char* chemin, const char* banque, const char* typeTexte) {
  std::vector<int> numeros;
  const int numero = SelectionPreset(place_.sousGroupe, place_.groupe, place_.position);
  if (numero >= 0) numeros.push_back(numero);
  return Exporte(chemin, banque, typeTexte, numeros, true);
}

int CGestionPreset::ExportBanque(const char* chemin, const char* banque, const char* typeTexte, int groupe,
                                 int sousGroupe) {
  return Exporte(chemin, banque, typeTexte, NumerosUtilisateur(groupe, sousGroupe), false);
}

int CGestionPreset::ExportUser(const char* chemin, const char* banque, const char* typeTexte) {
  return Exporte(chemin, banque, typeTexte, NumerosUtilisateur(-1, -1), true);
}

int CGestionPreset::ExportSelectedItem(const char* chemin, const char* banque, const char* typeTexte,
                                       int code, const int* selBanque, const int* selAuteur,
                                       const int* selType, const int* selGenre, const int* selFeeling,
                                       const int* selProjet, const int* numeros, int nombre) {
  std::vector<int> choisis;
  if (code == kChampNom) {
    // Every number counts, 0 (the first factory preset) too; a number given
    // twice is written once.
    for (int i = 0; numeros != nullptr && i < nombre; ++i)
      if (numeros[i] >= 0 && std::find(choisis.begin(), choisis.end(), numeros[i]) == choisis.end())
        choisis.push_back(numeros[i]);
  } else {
    const Selections selections = {selBanque, selAuteur, selType, selGenre, selFeeling, selProjet};
    for (const InfoPreset& info : tries_)
      if (Passe(info, selections, -1)) choisis.push_back(info.numero);
  }
  return Exporte(chemin, banque, typeTexte, choisis, true);
}

int CGestionPreset::BanqueExiste(const char* banque) const {
  if (banque == nullptr) return 0;
  for (const InfoPreset& info : tries_)
    if (strcmp(info.banque, banque) == 0) return 1;
  return 0;
}

}  // namespace tolv
