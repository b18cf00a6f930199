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
#include <cstring>
#include <string>

#include "core/SyntheVorn.h"
#include "core/parameters/FormatC.h"
#include "core/parameters/NomsParametres.h"
#include "presets/EchecsEcriture.h"
#include "presets/EcritureSure.h"
#include "presets/GestionPreset.h"
#include "presets/LignesInfo.h"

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

bool CSyntheVorn::LitPlanMidi(const char* chemin, stPlanMidi* plan) {
  PlanVide(plan);
  if (chemin == nullptr || chemin[0] == '\0') return false;
  FILE* f = fopen(chemin, "rb");
  if (f == nullptr) return false;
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
          controleur >= -1 && controleur <= 127)
        plan->slotControleur[carte][slot] = controleur;
    } else if (strcmp(champ, "CHANNEL") == 0) {
      bool ok1 = false, ok2 = false;
      suivant();
      const int carte = EntierChamp(champ, &ok1);
      suivant();
      const int canal = EntierChamp(champ, &ok2);
      if (ok1 && ok2 && carte >= 0 && carte < kNbrCartesMidi && canal >= 0 && canal <= 15)
        plan->canal[carte] = canal;
    }
  }
  fclose(f);
  return true;
}

bool CSyntheVorn::EcritPlanMidi(const char* chemin, const stPlanMidi& plan) {
  if (chemin == nullptr || chemin[0] == '\0') return false;
  return EcritFichierSur(chemin, [&](FILE* f) {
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
    for (int m : kCartesSauvees) ecrit(FormatC(ligne, sizeof ligne, "CHANNEL#%d#%d#\n", m, plan.canal[m]));
    return ok;
  });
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

int CSyntheVorn::LectureFichierMIDI(const char* chemin) {
  std::string fichier;
  if (!CheminPlan(chemin, dossierUtilisateur_, &fichier)) return 0;
  stPlanMidi plan;
  const bool lu = LitPlanMidi(fichier.c_str(), &plan);
  if (moteur_ != nullptr && Demarre()) {
    // The processor's maps belong to the audio thread: the new maps travel as a command.
    stCommande c;
    c.genre = stCommande::kPlanMidi;
    Envoie(c, &plan, sizeof plan);
  } else {
    InstallePlanMidi(plan);
  }
  return lu ? 1 : 0;
}

int CSyntheVorn::ImportMidiCC(const char* chemin) {
  const int lu = LectureFichierMIDI(chemin);
  // The maps read replace the maps in use: a change like any other (a file
  // that could not be read leaves the saved maps as they are).
  if (lu && chemin != nullptr && moteur_ == nullptr) CarteChangee();
  return lu;
}

bool CSyntheVorn::SauveCarteMidi() {
  carteModifiee_.store(0, std::memory_order_release);
  if (EcritureFichierMIDI(nullptr)) {
    echecCarteSignale_ = 0;
    if (bibliotheques_[0]) bibliotheques_[0]->IndiqueModificationDisque();
    return true;
  }
  carteModifiee_.store(1, std::memory_order_release);  // tried again at the next change or pass
  if (!echecCarteSignale_) {
    echecCarteSignale_ = 1;
    SignaleEchecEcriture(kEchecCarteMidi);
  }
  return false;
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
