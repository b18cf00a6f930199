// The controller-map file "ControlMIDI2" (and its export and import copies):
// one record per line, fields closed by "#".
//
//   !VERSION_PRESET#2.000000e+00#      format version; above 1.5 lines carry a name
//   PARAM<slot>#<controller>#<name>#   map 0, slots 0..137 in order
//   PARAM<slot>#<map>#<controller>#<name>#   maps 1 then 8, each from slot 0
//   CHANNEL#<map>#<channel>#           maps 0, 1 and 8
//
// The reader trusts nothing: map numbers outside 0..8, slots outside 0..137,
// controllers outside -1..127 and channels outside 0..15 change nothing.
//
// Every instance of every process shares the user folder's file. Its writers
// (the controllers' cores) read, merge and write it under an exclusive lock of
// the user folder, each through a temporary file of its own renamed over the
// file, so a reader always meets one whole map and no writer puts back an
// older map over another's change. A change that could not be written waits
// in its owner, which tries it again every second or so until it lands.
//
// The processors' cores follow the file: they read it again when its identity
// (device, inode, size and time) changed, or while that identity, taken too
// soon after the file's last write, could still hide a change.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>

#include "core/SyntheVorn.h"
#include "core/parameters/FormatC.h"
#include "core/parameters/NomsParametres.h"
#include "presets/EchecsEcriture.h"
#include "presets/EcritureSure.h"
#include "presets/GestionPreset.h"
#include "presets/LignesInfo.h"
#include "presets/OuvertureFichier.h"
#include "presets/VerrouDossier.h"

namespace tolv {

namespace {

constexpr int kCartesSauvees[3] = {0, 1, 8};

void PlanVide(stPlanMidi* plan) {
  for (int m = 0; m < kNbrCartesMidi; ++m) {
    for (int32_t& s : plan->slotControleur[m]) s = -1;
    plan->canal[m] = m;
  }
}

// The next field as an integer; `ok` false when it holds no number.
int EntierChamp(const char* champ, bool* ok) {
  const char* fin = nullptr;
  const int v = LectureEntierC(champ, &fin);
  *ok = fin != champ;
  return v;
}

stIdentiteFichier IdentiteDe(const struct stat& s) {
  stIdentiteFichier i;
  i.peripherique = static_cast<uint64_t>(s.st_dev);
  i.inode = static_cast<uint64_t>(s.st_ino);
  i.taille = static_cast<int64_t>(s.st_size);
  i.secondes = static_cast<int64_t>(s.st_mtim.tv_sec);
  i.nanosecondes = static_cast<int64_t>(s.st_mtim.tv_nsec);
  return i;
}

// The identity of the file at `chemin`; an absent file has its own (taille -1).
stIdentiteFichier IdentiteFichier(const std::string& chemin) {
  struct stat s {};
  return stat(chemin.c_str(), &s) == 0 ? IdentiteDe(s) : stIdentiteFichier{};
}

// The system clock (as file times are) and the steady clock, in milliseconds.
timespec Horloge() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  return t;
}
int64_t MillisecondesStables() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// Whether two plans hold the same saved maps (maps 0, 1 and 8, their channels).
bool MemesCartesSauvees(const stPlanMidi& a, const stPlanMidi& b) {
  for (int m : kCartesSauvees) {
    if (a.canal[m] != b.canal[m]) return false;
    if (memcmp(a.slotControleur[m], b.slotControleur[m], sizeof a.slotControleur[m]) != 0) return false;
  }
  return true;
}

// The map file at `chemin`, or the one in the user folder when it is null.
// False when it is null and there is no user folder.
bool CheminPlan(const char* chemin, const char* dossierUtilisateur, std::string* fichier) {
  if (chemin != nullptr) {
    *fichier = chemin;
    return true;
  }
  if (dossierUtilisateur[0] == '\0') return false;
  *fichier = std::string(dossierUtilisateur) + kNomFichierMidi;
  return true;
}

}  // namespace

bool IdentiteIncertaine(const stIdentiteFichier& i, int64_t secondes, int64_t nanosecondes) {
  if (i.taille < 0) return false;
  constexpr int64_t kSeconde = 1'000'000'000;
  // Differences of whole seconds first: no product of a time in seconds overflows.
  const int64_t ecartSecondes = secondes - i.secondes;
  if (ecartSecondes > kMargeHorodatageNs / kSeconde + 1) return false;
  if (ecartSecondes < 0) return true;
  return ecartSecondes * kSeconde + (nanosecondes - i.nanosecondes) < kMargeHorodatageNs;
}

void CSyntheVorn::NoteIdentiteCarte(const stIdentiteFichier& identite, int64_t avantSecondes,
                                    int64_t avantNanosecondes) {
  identiteCarte_ = identite;
  carteIncertaine_ = IdentiteIncertaine(identite, avantSecondes, avantNanosecondes);
}

LecturePlanMidi CSyntheVorn::LitPlanMidi(const char* chemin, stPlanMidi* plan, stIdentiteFichier* identite) {
  PlanVide(plan);
  if (identite != nullptr) *identite = stIdentiteFichier{};
  if (chemin == nullptr || chemin[0] == '\0') return LecturePlanMidi::kIllisible;
  struct stat etat {};
  // A folder, a FIFO, a device or a file far too large holds no map to read.
  FILE* f = OuvreLecture(chemin, kBorneTexte, &etat);
  if (f == nullptr) return errno == ENOENT ? LecturePlanMidi::kAbsent : LecturePlanMidi::kIllisible;
  if (identite != nullptr) *identite = IdentiteDe(etat);
  bool version = false;
  int enregistrements = 0;
  char champ[kTailleJetonInfo];
  int bloc = -1;
  bool noms = false;
  bool fin = false;
  auto suivant = [&]() {
    if (fin) {
      champ[0] = '\0';
      return;
    }
    fin = LectureJeton(f, champ, sizeof champ) != 0;
  };
  while (!fin) {
    suivant();
    if (strcmp(champ, "VERSION_PRESET") == 0) {
      suivant();
      version = true;
      noms = LectureDoubleC(champ) > 1.5;
    } else if (strncmp(champ, "PARAM", 5) == 0) {
      bool ok = false;
      const int slot = EntierChamp(champ + 5, &ok);
      if (!ok) continue;
      if (slot == 0) ++bloc;
      suivant();
      int carte = 0;
      int controleur = EntierChamp(champ, &ok);
      bool valide = ok;
      if (bloc > 0) {  // after the first block a line names its map first
        carte = controleur;
        suivant();
        controleur = EntierChamp(champ, &ok);
        valide = valide && ok;
      }
      if (noms) suivant();
      if (valide && carte >= 0 && carte < kNbrCartesMidi && slot >= 0 && slot < kNbrSlotsMidi &&
          controleur >= -1 && controleur <= 127) {
        plan->slotControleur[carte][slot] = controleur;
        ++enregistrements;
      }
    } else if (strcmp(champ, "CHANNEL") == 0) {
      bool ok1 = false, ok2 = false;
      suivant();
      const int carte = EntierChamp(champ, &ok1);
      suivant();
      const int canal = EntierChamp(champ, &ok2);
      if (ok1 && ok2 && carte >= 0 && carte < kNbrCartesMidi && canal >= 0 && canal <= 15) {
        plan->canal[carte] = canal;
        ++enregistrements;
      }
    }
  }
  const bool erreur = ferror(f) != 0;
  fclose(f);
  if (erreur) return LecturePlanMidi::kIllisible;
  return version && enregistrements > 0 ? LecturePlanMidi::kCarte : LecturePlanMidi::kPasUneCarte;
}

bool CSyntheVorn::EcritPlanMidi(const char* chemin, const stPlanMidi& plan) {
  if (chemin == nullptr || chemin[0] == '\0') return false;
  return EcritFichierSur(
      chemin,
      [&](FILE* f) {
        char ligne[kTailleJetonInfo + 64];
        bool ok = true;
        auto ecrit = [&](int n) {
          ok = ok && fwrite(ligne, 1, static_cast<size_t>(n), f) == static_cast<size_t>(n);
        };
        ecrit(FormatC(ligne, sizeof ligne, "!VERSION_PRESET#%e#\n", 2.0));
        for (int m : kCartesSauvees)
          for (int slot = 0; slot < kNbrSlotsMidi; ++slot) {
            const char* nom = NomDe(sTableIndMidiLimited[slot]).nom;
            if (nom[0] == '\0') nom = "-";  // an empty field would shift the fields after it
            const int cc = plan.slotControleur[m][slot];
            if (m == 0)
              ecrit(FormatC(ligne, sizeof ligne, "PARAM%d#%d#%s#\n", slot, cc, nom));
            else
              ecrit(FormatC(ligne, sizeof ligne, "PARAM%d#%d#%d#%s#\n", slot, m, cc, nom));
          }
        for (int m : kCartesSauvees)
          ecrit(FormatC(ligne, sizeof ligne, "CHANNEL#%d#%d#\n", m, plan.canal[m]));
        return ok;
      },
      NomTemporaire::kParEcrivain);
}

void CSyntheVorn::PlanMidiCourant(stPlanMidi* plan) const {
  for (int m = 0; m < kNbrCartesMidi; ++m) {
    for (int slot = 0; slot < kNbrSlotsMidi; ++slot)
      plan->slotControleur[m][slot] = cartes_->cartes[m].slotControleur[slot];
    plan->canal[m] = cartes_->cartes[m].canal;
  }
}

// The maps of a file replace the maps in use: every controller is let go (the
// editor and the host hear it), then the tables are rebuilt from the slots.
// The GUI side keeps one parameter per controller for all maps together, so
// it hears every release before the first assignment: a release told between
// two maps would undo the assignments of the maps before it.
// Installing what was read is not a change to save.
void CSyntheVorn::InstallePlanMidi(const stPlanMidi& plan) {
  for (int cc = 0; cc < kNbrControleurs; ++cc) MiseAJourMidiCCMapping(cc, -1);
  for (int m = 0; m < kNbrCartesMidi; ++m) {
    stCarteMidi& c = cartes_->cartes[m];
    for (stLissageMidi& e : c.lissage) e = stLissageMidi{};
    c.nbrLissage = 0;
    memset(c.controleurSlots, 0xFF, sizeof c.controleurSlots);
    const int canal = plan.canal[m];
    c.canal = canal >= 0 && canal <= 15 ? canal : m;
    for (int slot = 0; slot < kNbrSlotsMidi; ++slot) {
      const int cc = plan.slotControleur[m][slot];
      c.slotControleur[slot] = cc >= 0 && cc <= 127 ? cc : -1;
      if (c.slotControleur[slot] < 0) continue;
      // A seventeenth slot of one controller keeps its controller but is not entered.
      for (int16_t& s : c.controleurSlots[cc])
        if (s == -1) {
          s = static_cast<int16_t>(slot);
          MiseAJourMidiCCMapping(cc, sTableIndMidiLimited[slot]);
          break;
        }
    }
  }
  InformHostMidiCCMapping();
  planPublie_.Publie(*cartes_);
}

// Installs a plan in the maps in use; the processor's maps belong to the
// audio thread, so there the plan travels as a command.
void CSyntheVorn::InstallePlanLu(const stPlanMidi& plan) {
  if (moteur_ != nullptr && Demarre()) {
    stCommande c;
    c.genre = stCommande::kPlanMidi;
    Envoie(c, &plan, sizeof plan);
  } else {
    InstallePlanMidi(plan);
  }
}

int CSyntheVorn::LectureFichierMIDI(const char* chemin) {
  std::string fichier;
  if (!CheminPlan(chemin, dossierUtilisateur_, &fichier)) return 0;
  stPlanMidi plan;
  stIdentiteFichier identite;
  const timespec avant = Horloge();
  const LecturePlanMidi lu = LitPlanMidi(fichier.c_str(), &plan, &identite);
  InstallePlanLu(plan);
  if (chemin == nullptr) {
    // The user's own file: what this core now holds is what the file held.
    planDisque_ = plan;
    NoteIdentiteCarte(identite, avant.tv_sec, avant.tv_nsec);
  }
  return lu == LecturePlanMidi::kCarte || lu == LecturePlanMidi::kPasUneCarte ? 1 : 0;
}

int CSyntheVorn::ImportMidiCC(const char* chemin) {
  stPlanMidi plan;
  const LecturePlanMidi lu = LitPlanMidi(chemin, &plan);
  if (lu != LecturePlanMidi::kCarte) {
    SignaleEchecEcriture(lu == LecturePlanMidi::kPasUneCarte ? kEchecImportPasCarte
                                                             : kEchecImportCarteIllisible);
    return 0;
  }
  InstallePlanLu(plan);
  // The maps read replace the maps in use: a change like any other.
  if (PossedeCarteMidi()) CarteChangee();
  return 1;
}

bool CSyntheVorn::SynchroniseCarteMidi() {
  std::string fichier;
  if (!PossedeCarteMidi() || !CheminPlan(nullptr, dossierUtilisateur_, &fichier)) return false;
  const bool aEcrire = carteModifiee_.exchange(0, std::memory_order_acq_rel) != 0;
  essaiCarteMs_ = MillisecondesStables();
  bool ok = false, ecrit = false, dossierFautif = false, attente = false;
  {
    CVerrouDossier verrou(dossierUtilisateur_);
    dossierFautif = verrou.DossierFautif();
    attente = verrou.TenuParAutre();
    stPlanMidi disque;
    stIdentiteFichier identite;
    const timespec avant = Horloge();
    // An absent file holds no assignment; one that is there but cannot be
    // read (a folder, a FIFO, a device) is neither merged nor overwritten. A
    // folder another holder keeps locked, or that gives no lock (it cannot
    // be opened), is left to the next try, as a failed write is.
    if (!verrou.Occupe() && LitPlanMidi(fichier.c_str(), &disque, &identite) != LecturePlanMidi::kIllisible) {
      stPlanMidi courant;
      PlanMidiCourant(&courant);
      stPlanMidi fusion = courant;  // the maps the file does not hold stay as they are
      for (int m : kCartesSauvees) {
        for (int slot = 0; slot < kNbrSlotsMidi; ++slot) {
          const bool change = courant.slotControleur[m][slot] != planDisque_.slotControleur[m][slot];
          fusion.slotControleur[m][slot] =
              change ? courant.slotControleur[m][slot] : disque.slotControleur[m][slot];
        }
        fusion.canal[m] = courant.canal[m] != planDisque_.canal[m] ? courant.canal[m] : disque.canal[m];
      }
      planDisque_ = disque;
      NoteIdentiteCarte(identite, avant.tv_sec, avant.tv_nsec);
      ok = true;
      if (aEcrire) {
        ok = ecrit = EcritPlanMidi(fichier.c_str(), fusion);
        if (ecrit) {
          planDisque_ = fusion;
          const timespec apres = Horloge();
          NoteIdentiteCarte(IdentiteFichier(fichier), apres.tv_sec, apres.tv_nsec);
        }
      }
      // What another writer changed comes into the maps in use.
      if (!MemesCartesSauvees(fusion, courant)) InstallePlanMidi(fusion);
    }
  }
  if (ecrit) {
    echecCarteSignale_ = 0;
    if (bibliotheques_[0]) bibliotheques_[0]->IndiqueModificationDisque();
  } else if (aEcrire) {
    // Tried again at the next change, or by RetenteCarteMidi.
    carteModifiee_.store(1, std::memory_order_release);
    if (!echecCarteSignale_) {
      echecCarteSignale_ = 1;
      SignaleEchecEcriture(dossierFautif ? kEchecDossierIllisible
                                         : (attente ? kEchecCarteMidi | kEchecAttente : kEchecCarteMidi));
    }
  }
  return ok;
}

void CSyntheVorn::RetenteCarteMidi() {
  if (!PossedeCarteMidi() || !Demarre() || !carteModifiee_.load(std::memory_order_acquire)) return;
  if (MillisecondesStables() - essaiCarteMs_ < kDelaiEssaiCarteMs) return;
  SynchroniseCarteMidi();
}

// Processor's housekeeping: whether the user's map file changed since this
// core last read or wrote it, and then its maps follow it. A file that could
// have changed unseen (its identity was taken too soon after its last write)
// is read again, and followed only when it holds other maps.
void CSyntheVorn::SuitCarteDisque() {
  if (dossierUtilisateur_[0] == '\0') return;
  const std::string fichier = std::string(dossierUtilisateur_) + kNomFichierMidi;
  const bool change = IdentiteFichier(fichier) != identiteCarte_;
  if (!change && !carteIncertaine_) return;
  if (PossedeCarteMidi()) {
    SynchroniseCarteMidi();
    return;
  }
  stPlanMidi plan;
  stIdentiteFichier identite;
  const timespec avant = Horloge();
  if (LitPlanMidi(fichier.c_str(), &plan, &identite) == LecturePlanMidi::kIllisible) {
    // Nothing to follow (a folder, a FIFO, a device): the maps stay as they are.
    NoteIdentiteCarte(IdentiteFichier(fichier), avant.tv_sec, avant.tv_nsec);
    return;
  }
  NoteIdentiteCarte(identite, avant.tv_sec, avant.tv_nsec);
  if (!change && MemesCartesSauvees(plan, planDisque_)) return;
  InstallePlanLu(plan);
  planDisque_ = plan;
  carteDisqueLue_.store(1, std::memory_order_release);  // reading is not a change: it wakes nobody
}

int CSyntheVorn::ExportMidiCC(const char* chemin) {
  const int ecrit = EcritureFichierMIDI(chemin);
  if (!ecrit) SignaleEchecEcriture(kEchecExportMidi);
  return ecrit;
}

int CSyntheVorn::EcritureFichierMIDI(const char* chemin) {
  std::string fichier;
  if (!CheminPlan(chemin, dossierUtilisateur_, &fichier)) return 0;
  stPlanMidi plan;
  if (moteur_ != nullptr && Demarre()) {
    // The copy the audio thread published; a copy taken during a change is taken again.
    bool lu = false;
    for (int essai = 0; essai < 100 && !lu; ++essai) lu = planPublie_.Lit(plan);
    if (!lu) return 0;
  } else {
    PlanMidiCourant(&plan);
  }
  return EcritPlanMidi(fichier.c_str(), plan) ? 1 : 0;
}

}  // namespace tolv
