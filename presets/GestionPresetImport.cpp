// Importing an exchange file: after its header is checked, every item block
// becomes a new user item at the first free number, all of them in one bank
// (the first item's bank, made unique with a counter). An item whose
// identifier the library already holds is passed over. Each item's parameter
// file and tag file are written as one batch, the parameter bytes found with a
// sliding window of 1,024 bytes that keeps the last 11 bytes from one read to
// the next (so a closing marker cut by a read is still found). An item the
// file ends inside leaves nothing and ends the import; an item whose files
// cannot be written is left out whole. Names only come from numbers: nothing
// in the file can make the import write outside the user folder. Each item's
// number is chosen and its files written under the user folder's lock, as a
// save's (GestionPresetEcriture.cpp): imports and saves of other instances
// at the same moment take numbers of their own.

#include <cstring>
#include <string>

#include "presets/EcritureSure.h"
#include "presets/GestionPreset.h"
#include "presets/LignesInfo.h"
#include "presets/OuvertureFichier.h"
#include "presets/VerrouDossier.h"

namespace tolv {

namespace {

constexpr char kFinPreset[] = "!FIN_PRESET#";
constexpr size_t kLongueurFin = sizeof kFinPreset - 1;  // 12 bytes

// Copies the bytes up to the closing marker into `cible` (null: reads past
// them) and leaves the file just behind the marker. False when the file ends
// first; `ecrit` false when a write failed.
bool CopieJusquaFin(FILE* source, FILE* cible, bool* ecrit) {
  char fenetre[1024];
  size_t n = fread(fenetre, 1, sizeof fenetre, source);
  auto ecris = [&](size_t longueur) {
    if (cible != nullptr && longueur > 0 && fwrite(fenetre, 1, longueur, cible) != longueur) *ecrit = false;
  };
  for (;;) {
    for (size_t i = 0; i + kLongueurFin <= n; ++i) {
      if (fenetre[i] == '!' && memcmp(fenetre + i, kFinPreset, kLongueurFin) == 0) {
        ecris(i);
        fseek(source, -static_cast<long>(n - i - kLongueurFin), SEEK_CUR);
        return true;
      }
    }
    if (n < sizeof fenetre) return false;  // the file has ended
    const size_t garde = kLongueurFin - 1;
    ecris(n - garde);
    memmove(fenetre, fenetre + n - garde, garde);
    n = garde + fread(fenetre + garde, 1, sizeof fenetre - garde, source);
  }
}

// Whether the file holds anything but line ends and field marks from `debut` on.
bool ResteContenu(FILE* f, long debut) {
  if (debut < 0 || fseek(f, debut, SEEK_SET) != 0) return false;
  int c;
  while ((c = fgetc(f)) != EOF) {
    if (c != '\n' && c != '\r' && c != '!' && c != '#') return true;
  }
  return false;
}

bool Parmi(const char* texte, const char* a, const char* b, const char* c, const char* d) {
  for (const char* t : {a, b, c, d})
    if (t != nullptr && strcmp(texte, t) == 0) return true;
  return false;
}

}  // namespace

int CGestionPreset::ImportBanque(const char* chemin, const char* typeTexte, int nonLu, const char* produit,
                                 const char* autre1, const char* autre2, const char* autre3) {
  if (chemin == nullptr || chemin[0] == '\0') return kImportIllisible;
  FILE* f = OuvreLecture(chemin, kBorneEchange);
  if (f == nullptr) return kImportIllisible;
  const int resultat = ReadImportFile(typeTexte, nonLu, produit, autre1, autre2, autre3, f);
  fclose(f);
  return resultat;
}

int CGestionPreset::ReadImportFile(const char* typeTexte, int, const char* produit, const char* autre1,
                                   const char* autre2, const char* autre3, FILE* fichier) {
  if (fichier == nullptr) return kImportIllisible;
  char cle[64];
  char valeur[250];
  bool autreType = false;
  LectureJeton(fichier, cle, sizeof cle);
  if (typeTexte != nullptr && strcmp(cle, "TYPE_PRESET") == 0) {
    LectureJeton(fichier, valeur, sizeof valeur);
    autreType = strcmp(valeur, typeTexte) != 0;
    LectureJeton(fichier, cle, sizeof cle);
  }
  if (strcmp(cle, "TYPE_EXPORT") != 0) return kImportPasEchange;
  LectureJeton(fichier, valeur, sizeof valeur);
  int resultat = Parmi(valeur, produit, autre1, autre2, autre3) ? (autreType ? kImportAutreType : kImportOk)
                                                                : kImportAutreProduit;
  LectureJeton(fichier, cle, sizeof cle);
  if (strcmp(cle, "VERSION") != 0) return kImportPasEchange;
  char version[100];
  LectureJeton(fichier, version, sizeof version);
  if (resultat != kImportOk) return resultat;
  return ImporteItems(fichier);
}

std::string CGestionPreset::BanqueImport(const char* base) const {
  if (!BanqueExiste(base)) return base;
  for (int k = 1;; ++k) {
    const std::string compteur = std::to_string(k);
    const std::string banque = std::string(base).substr(0, 63 - compteur.size()) + compteur;
    if (!BanqueExiste(banque.c_str())) return banque;
  }
}

int CGestionPreset::ImporteItems(FILE* f) {
  int resultat = kImportOk;
  int ajoutes = 0;
  bool relire = false;  // the index held another item at a number written
  int premierLibre = 1001;
  bool verrouRefuse = false;
  refusAttente_ = false;
  std::string banqueImport;
  bool banqueFixee = false;
  EtatLectureInfo etat;
  for (;;) {
    // A fresh record for every item: a line its block lacks never carries the
    // previous item's value.
    InfoPreset r{};
    Defauts(&r, -1);
    r.freqEch = -1;
    r.pitch = 1.0f;
    r.identificateur = -1;
    if (proprietaire_ != nullptr) proprietaire_->InitLectureInfo();
    int reponse;
    bool commence = false;
    const long debutItem = ftell(f);
    for (;;) {
      const long avant = ftell(f);
      reponse =
          proprietaire_ ? proprietaire_->LectureParametresInformation(f, &r) : LectureLigneInfo(f, &r, &etat);
      if (reponse == -1 || reponse == 3) break;
      commence = true;
      if (ftell(f) == avant) {
        reponse = -1;
        break;
      }
    }
    const int special = proprietaire_ ? proprietaire_->FinLectureInfo(&r) : 0;
    if (reponse == -1) {
      // The end of the file: after the last item, or inside one.
      if (commence || ResteContenu(f, debutItem)) resultat = kImportTronque;
      break;
    }
    NettoieTextes(&r);
    bool specialExistant = false;
    if (special) {
      CopieChamp(r.banque, sizeof r.banque, "Brantwood");
      if (nbrPresetTotal_ > 0) {
        for (const auto& [numero, info] : index_) {
          if (info.identificateur == r.identificateur && numero > 0) {
            specialExistant = true;
            break;
          }
        }
      }
    }
    if (!banqueFixee) {
      banqueImport = BanqueImport(r.banque);
      banqueFixee = true;
    }
    CopieChamp(r.banque, sizeof r.banque, banqueImport.c_str());
    r.usine = 0;
    r.favori = 0;

    bool passe = false;
    if (!special && r.identificateur > 0) {
      for (const auto& [n, info] : index_) {
        if (info.identificateur == r.identificateur) {
          passe = true;
          break;
        }
      }
    }

    // The parameter bytes: "!DEBUT_PRESET#", a line feed, the bytes, "!FIN_PRESET#".
    char cle[64];
    LectureJeton(f, cle, sizeof cle);
    if (strcmp(cle, "DEBUT_PRESET") != 0) {
      resultat = kImportTronque;
      break;
    }
    const int c = fgetc(f);
    if (c != '\n' && c != EOF) ungetc(c, f);
    const long debutOctets = ftell(f);
    bool trouve = false;
    bool ecrit = false;
    const auto Passe = [&] {
      bool lu = true;
      trouve = CopieJusquaFin(f, nullptr, &lu);
    };
    if (passe || verrouRefuse) {
      Passe();
    } else {
      // Each item's number is chosen and its files written under the folder's
      // lock, as a save's; a number taken meanwhile moves it to the next one.
      const CVerrouDossier verrou(dossierUtilisateur_.c_str());
      // A lock kept by another past the wait: this item and the next ones are
      // left out, without waiting again for each.
      verrouRefuse = verrou.Occupe();
      refusAttente_ = verrou.TenuParAutre();
      if (verrouRefuse)
        Passe();
      else
        DebutPrise(verrou);
      bool suivie = false;  // the item's files noted
      while (!verrouRefuse) {
        const int numero = RechercheNumeroLibre(premierLibre);
        if (numero > kNumeroMax) {
          Passe();
          break;
        }
        r.numero = numero;
        CEcritureSure lot(NomTemporaire::kCommun, dossierUtilisateur_);
        bool cherche = false;
        bool copie = true;
        lot.Ajoute(
            CheminItem(dossierUtilisateur_, numero, ".prt"),
            [&](FILE* cible) {
              cherche = true;
              trouve = CopieJusquaFin(f, cible, &copie);
              return trouve && copie;
            },
            Place::kNeuve);
        if (!cherche) trouve = CopieJusquaFin(f, nullptr, &copie);
        if (!trouve) break;  // the batch removes the partial parameter file
        char date[16];
        ecrit = !lot.Echec() && AjouteInfo(lot, &r, 1, date) && lot.Valide();
        // Taken into the index below: the next rescan reads it no more.
        if (ecrit && !specialExistant) NoteEcrit(numero, true);
        suivie = ecrit && !specialExistant;
        // A number whose files cannot be written is not tried again.
        premierLibre = numero + 1;
        if (ecrit || !lot.Prise()) break;
        fseek(f, debutOctets, SEEK_SET);  // the same bytes, for the next number
      }
      if (!verrouRefuse) FinPrise(suivie);
    }
    if (!trouve) {
      resultat = kImportTronque;
      break;
    }
    if (passe) continue;
    if (!ecrit) {
      if (resultat == kImportOk) resultat = kImportEcriture;
      continue;
    }
    const int numero = r.numero;
    ++ajoutes;
    if (!specialExistant) {
      // The number was free on disk under the lock: an item the index still
      // holds there is one another instance deleted since. The index takes
      // the item written (a later block, or import, of its identifier passes
      // it over), and the lists follow the disk once the import ends.
      if (index_.count(numero) != 0) relire = true;
      index_[numero] = r;
      tries_.push_back(r);
      // Listed here: a record of it is found by its identifier alone (Connu).
      connus_.insert(r.identificateur);
    }
  }
  if (ajoutes > 0) {
    IndiqueModificationDisque();
    if (relire)
      SuitDisque(false);
    else
      TriListePresets();
  }
  MiseAJourPlaceCourant();
  return resultat;
}

}  // namespace tolv
