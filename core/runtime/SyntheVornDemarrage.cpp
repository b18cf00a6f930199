// Start-up of the core: libraries, folders, instance number, state record,
// options, default settings, engine, controller maps and the first preset; the
// starting program's first programming.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

#include "core/SyntheVorn.h"
#include "core/parameters/FormatC.h"
#include "engine/AlgoSyntheVorn.h"
#include "presets/GestionPreset.h"
#include "presets/OuvertureFichier.h"

namespace tolv {

namespace {

constexpr int kGenres[3] = {1, 24, 41};
// A change notice no running instance has touched for this long was left by an
// earlier run: every running instance reads the notice every few seconds and
// ends it at its second reading.
constexpr time_t kAgeNoticeAbandonnee = 600;

}  // namespace

CGestionPreset* CSyntheVorn::Bibliotheque(int genre) const {
  for (int k = 0; k < 3; ++k)
    if (kGenres[k] == genre) return bibliotheques_[k].get();
  return nullptr;
}

void CSyntheVorn::ChoisitDossiers(const char* utilisateur, const char* usine) {
  FormatC(dossierUtilisateur_, sizeof dossierUtilisateur_, "%s", utilisateur ? utilisateur : "");
  FormatC(dossierUsine_, sizeof dossierUsine_, "%s", usine ? usine : "");
  dossiersChoisis_ = 1;
}

namespace {

// Sixtieths of a second since an arbitrary start.
unsigned int Soixantiemes() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<unsigned int>(static_cast<unsigned long long>(t.tv_sec) * 60ull +
                                   static_cast<unsigned long long>(t.tv_nsec) * 60ull / 1000000000ull);
}

// Sixtieths turned into milliseconds in 32 bits (wrapping), as the instance number wants them.
unsigned int EnMillisecondes(unsigned int soixantiemes) { return soixantiemes * 1000u / 60u; }

}  // namespace

unsigned int CSyntheVorn::getTicks() { return EnMillisecondes(Soixantiemes()); }

int CSyntheVorn::CreateIdentReduced() {
  // The number is a draw plus a tick count later than the call's start. While
  // the clock still reads the starting sixtieth, the next sixtieth's count is
  // taken as it will read, rather than polled for (up to 100,000 reads, several
  // milliseconds of every instance's start-up).
  const unsigned int s0 = Soixantiemes();
  const unsigned int t0 = EnMillisecondes(s0), suivant = EnMillisecondes(s0 + 1u);
  for (int essai = 0; essai < 100000; ++essai) {
    unsigned int t = getTicks();
    if (t <= t0) t = suivant;
    // In 64 bits: rand() may be as large as INT_MAX, and the sum must not overflow.
    long long v = static_cast<long long>(tirage_()) + static_cast<long long>(t & 0xFFFFu);
    if (v < 0) v = 0;
    v &= 0x1FFFF;
    if (v != 0) return static_cast<int>(v);
  }
  return 0;
}

int CSyntheVorn::GetNumInstance() {
  if (dossierUtilisateur_[0] != '\0') {
    const std::string notice = std::string(dossierUtilisateur_) + "Modif";
    struct stat s {};
    // Only a notice left by an earlier run is voided: a running instance's
    // notice must still reach the others. Anything but a regular file is no
    // notice, and stays.
    if (stat(notice.c_str(), &s) == 0 && S_ISREG(s.st_mode) &&
        time(nullptr) - s.st_mtime > kAgeNoticeAbandonnee) {
      if (FILE* f = OuvreEcriture(notice.c_str())) {
        fwrite("!removed#", 1, 9, f);
        fclose(f);
      }
      remove(notice.c_str());
    }
  }
  return CreateIdentReduced();
}

bool CSyntheVorn::SyntheVornInitConst(CMiseAJourGraphisme* gui, CMiseAJourController* controleur) {
  // 1-2. Links and the three libraries. Until the first preset is loaded the
  // core is starting: a state load and the full reprogramming wait.
  demarrage_ = 1;
  gui_ = gui;
  controleur_ = controleur;
  CreationBibliotheques();
  genreCourant_ = 1;

  // 3. Edit state, counters and the fade at rest.
  for (int k = 0; k < kNbrLayers; ++k) selectionLayers_[k] = selectionSauvee_[k] = 1;
  layerCourant_ = 0;
  clavierCourant_ = 0;
  fonduProgramme_.Repos();
  attenteReprogrammation_.store(0, std::memory_order_relaxed);
  tics_ = centaines_ = 0;
  nbrClockAffiche_ = 2;
  memset(marques_, 0, sizeof marques_);
  marqueGlobale_ = 0;

  // 4-5. Folders, instance number.
  LectureRepertoireInstall();
  numInstance_ = GetNumInstance();
  for (auto& b : bibliotheques_) b->SetNumInstance(numInstance_);

  // 6-7. The state record with its option defaults, then the options file.
  memset(zone_.get(), 0, sizeof(ZoneChunk_2_0));
  ZoneChunk_2_0& z = *zone_;
  z.incrWheel = 0.0f;
  z.choixTailleGui = 2.0f;
  z.popUpActive = 1.0f;
  z.nomPopUpActive = 1.0f;
  z.guiFollowPreset = 1.0f;
  z.outputLevelFollowPreset = 1.0f;
  z.freqAsBpm = 0.0f;
  z.rafraichissementVumetre = 0.0f;
  z.popUpSwitchActive = 1.0f;
  z.disableDownsizeAtLaunch = 0.0f;
  numeroProgramme_ = 0;
  LectureOptions();

  // 8. Factory state, then the default settings into the default table (with A, then with B).
  SetPtrZoneChunk(0.0f);
  InitTotalePresetDefault(1);
  SetPtrZoneChunk(0.0f);
  LectureFichierDefaut();
  SetPtrZoneChunk(1.0f);
  const int defautLu = LectureFichierDefaut();

  // 9-11. Processing defaults, engine at 44.1 kHz, controller maps.
  entreesUtilisees_ = 2;
  sortiesUtilisees_ = 2;
  initProcess();
  LectureFichierMIDI(nullptr);

  // 12. With default settings, program A takes them.
  SetPtrZoneChunk(0.0f);
  if (defautLu == 1) {
    PresetDefault();
    ProgrammeCourant().modifie = 1;
  }

  // 13-14. Scan, then preset 0 into A and B.
  InitImageDisquePresets();
  demarrage_ = 0;
  SetPtrZoneChunk(0.0f);
  SuitBibliotheques();
  bibliotheques_[0]->MiseAJourIndexCourant(0);
  LecturePreset(0);

  // 15. The first housekeeping pass reprograms the engine fully.
  numeroProgramme_ = -1;
  changementProgramme_ = 1;
  attenteReprogrammation_.store(1, std::memory_order_release);
  setProgram(0);

  // 16-17. Bank for program changes, display refresh, started.
  groupeBanque_.store(bibliotheques_[0]->RetourneGroupeCourant(8), std::memory_order_relaxed);
  sousGroupeBanque_.store(bibliotheques_[0]->RetourneGroupeCourant(7), std::memory_order_relaxed);
  demandeRafraichissement_ = 1;
  demarre_.store(1, std::memory_order_release);
  return true;
}

// Programming writes some of what the engine plays back into the program: the
// keyboards' modes, voice flags and key ranges, the chorus settings and others.
// Done right after the start-up, before the plug-in offers any state or
// declares any default, it makes the starting program the one every later
// pass leaves as it is, so that no reader ever sees it change without an edit.
// A core without engine (the controller's) programs a borrowed one, so that
// its program, and with it the defaults it declares, are the processor's. The
// awaited pass keeps its place (the first block programs the engine at the
// host's rate) and its flags.
void CSyntheVorn::ProgrammationDepart() {
  const int attente = attenteReprogrammation_.load(std::memory_order_relaxed);
  const int changement = changementProgramme_;
  std::unique_ptr<CAlgoSyntheVorn> emprunte;
  if (moteur_ == nullptr) {
    emprunte.reset(new CAlgoSyntheVorn());
    emprunte->Init(frequence_, false);
    moteur_ = emprunte.get();
  }
  ReprogrammationSynchrone();
  if (emprunte) {
    moteur_ = nullptr;
    emprunte->Fin();
    // The pass's stores only noted what they ask of the libraries, as a
    // processor's do (the current layer moved with the keyboard selection):
    // a core without engine carries it out now.
    if (bibliothequesEnRetard_.exchange(0, std::memory_order_acq_rel)) SuitBibliotheques();
  }
  changementProgramme_ = changement;
  attenteReprogrammation_.store(attente, std::memory_order_release);
}

}  // namespace tolv
