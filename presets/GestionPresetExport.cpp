// Exchange files: a header ("!TYPE_PRESET#kind#", "!TYPE_EXPORT#Varnolt#",
// "!VERSION#2.61#"), then one block per item: its tag lines between
// "!DEBUT_INFORMATION_PRESET#" and "!FIN_INFORMATION_PRESET#", then its
// parameter file byte for byte between "!DEBUT_PRESET#" LF and "!FIN_PRESET#".
// Every block carries the export bank name as its bank and the export day as
// its modification date. Files are copied in blocks of 1,024 bytes.
//
// Each item is exported as the index holds it, through the guarded road
// (Garde): its tag record and its parameter file are read in one hold of the
// user folder's lock for the whole export, while it is still that item on
// disk, and its block is written straight from them. One that is no longer
// that item (another instance deleted it, and may have saved a new item at
// its number) is left out and counted, and the library follows the disk.
// An export that named items and could write none of them writes no file: a
// file already at its path stays as it was (NombreExportes tells it apart
// from an export that left out only some).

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

bool CGestionPreset::EcritBloc(const ItemTenu& item, FILE* fichier, const char* banque) {
  const std::string chemin = CheminItem(DossierDe(item.numero), item.numero, ".prt");
  FILE* parametres = chemin.empty() ? nullptr : OuvreLecture(chemin.c_str(), kBorneProgramme);
  if (parametres == nullptr) return false;
  // The block states neither the number nor the sample values.
  InfoPreset r = item.info;
  r.numero = 0;
  r.nbrSampleTotal = 0;
  r.stereo = 0;
  r.freqEch = 0;
  r.pitch = 0.0f;
  r.favori = 0;
  CopieChamp(r.banque, sizeof r.banque, banque);
  tolv::VerifChainePreset(r.banque, 63);
  char aujourdhui[16];
  DateDuJour(aujourdhui, sizeof aujourdhui);
  fputs("!DEBUT_INFORMATION_PRESET#\n", fichier);
  EcritLignesInfo(fichier, r, nullptr, aujourdhui);
  fputs("!FIN_INFORMATION_PRESET#\n!DEBUT_PRESET#\n", fichier);
  CopieBlocs(parametres, fichier, [this](char* bloc, int n) {
    if (proprietaire_ != nullptr) proprietaire_->AnalyseBufferExport(type_, bloc, n);
  });
  fputs("!FIN_PRESET#\n", fichier);
  fclose(parametres);
  return true;
}

std::vector<CGestionPreset::ItemIndex> CGestionPreset::ItemsIndex(const std::vector<int>& numeros) const {
  std::vector<ItemIndex> items;
  for (int numero : numeros)
    if (const InfoPreset* info = EntreeIndex(numero)) items.push_back({numero, info->identificateur});
  return items;
}

int CGestionPreset::ExportContenuPreset(int numero, FILE* fichier, const char* banque) {
  const std::vector<ItemIndex> items = ItemsIndex({numero});
  if (fichier == nullptr || items.empty()) return kEcritureEchec;
  return Garde(items, [&](Prise& prise) {
    if (prise.tenus.empty()) return kElementChange;
    return EcritBloc(prise.tenus[0], fichier, banque) ? 0 : kElementChange;
  });
}

int CGestionPreset::Exporte(const char* chemin, const char* banque, const char* typeTexte,
                            const std::vector<int>& numeros, bool autreType) {
  exportes_ = 0;
  refusAttente_ = false;
  if (chemin == nullptr || chemin[0] == '\0') return -1;
  // A number the index does not hold (the lists dropped it) is left out too.
  const std::vector<ItemIndex> items = ItemsIndex(numeros);
  int laisses = static_cast<int>(numeros.size() - items.size());
  bool commence = false, ok = false;
  // Written beside its place and renamed over it only when whole: a failed
  // export, or one that named items and holds none, leaves a file already at
  // that path as it was.
  const int resultat = Garde(items, [&](Prise& prise) {
    laisses += prise.changes;
    if (!numeros.empty() && prise.tenus.empty()) {
      ok = true;  // nothing to write
      return 0;
    }
    // Its temporary name is its own: the path may be in a folder whose
    // lock this library does not hold.
    CEcritureSure lot(NomTemporaire::kParEcrivain);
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
      for (const ItemTenu& item : prise.tenus) {
        if (EcritBloc(item, f, banqueExport)) {
          ++exportes_;
        } else {
          ++laisses;
          prise.relire = true;  // its parameter file went while the index held it
        }
      }
      if (autreType && proprietaire_ != nullptr)
        proprietaire_->ExportOtherTypeGestion(type_, f, banqueExport);
      return true;
    });
    if (!numeros.empty() && exportes_ == 0 && !lot.Echec()) {
      lot.Abandonne();
      ok = true;
      return 0;
    }
    ok = lot.Valide();
    if (!ok) exportes_ = 0;
    return 0;
  });
  if (commence && proprietaire_ != nullptr) proprietaire_->FinExport(type_);
  return resultat == 0 && ok ? laisses : -1;
}

std::vector<int> CGestionPreset::NumerosUtilisateur(int groupe, int sousGroupe) const {
  std::vector<int> numeros;
  auto ajoute = [&](const Groupe1& sg) {
    for (const PositionPreset& position : sg.positions) {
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
  // With no item current (another instance deleted it) the current one is
  // the one item named, left out.
  const int numero = SelectionPreset(place_.sousGroupe, place_.groupe, place_.position);
  return Exporte(chemin, banque, typeTexte, {numero}, true);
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
