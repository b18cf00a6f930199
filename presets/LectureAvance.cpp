#include "presets/LectureAvance.h"

#include <signal.h>
#include <sys/resource.h>

#include <utility>

#include "presets/GestionPreset.h"
#include "presets/OuvertureFichier.h"

namespace tolv {

namespace {

// A reading thread needs little: paths, a stream and the owner's check.
constexpr size_t kPileFil = size_t{256} << 10;

std::atomic<size_t> minimum{CLectureAvance::kMinimum};

}  // namespace

void CLectureAvance::FixeMinimum(size_t m) { minimum.store(m); }
size_t CLectureAvance::Minimum() { return minimum.load(); }

CLectureAvance::~CLectureAvance() { Arrete(); }

bool CLectureAvance::Lance(const CGestionPreset* gestion, std::vector<Demande> demandes) {
  if (demandes.empty() || demandes.size() < Minimum() || gestion == nullptr) return false;
  // A process held to an address space of its own size: each thread's first
  // allocation asks for an arena of its own (reserved in large blocks), and
  // where none can be had the C library asks again at every allocation, a
  // hundred times slower than the scan's own reading.
  struct rlimit espace {};
  if (getrlimit(RLIMIT_AS, &espace) != 0 || espace.rlim_cur != RLIM_INFINITY) return false;
  gestion_ = gestion;
  nombre_ = demandes.size();
  taches_ = std::make_unique<Tache[]>(nombre_);
  for (size_t i = 0; i < nombre_; ++i) taches_[i].demande = demandes[i];
  pthread_attr_t attributs;
  if (pthread_attr_init(&attributs) != 0) return false;
  pthread_attr_setstacksize(&attributs, kPileFil);
  // The host's signals go to its own threads, never to these.
  sigset_t tous, avant;
  sigfillset(&tous);
  pthread_sigmask(SIG_BLOCK, &tous, &avant);
  for (int k = 0; k < kFils; ++k) {
    if (pthread_create(&fils_[lances_], &attributs, &CLectureAvance::Fil, this) != 0) break;
    ++lances_;
  }
  pthread_sigmask(SIG_SETMASK, &avant, nullptr);
  pthread_attr_destroy(&attributs);
  if (lances_ == 0) {
    taches_.reset();
    nombre_ = 0;
    return false;
  }
  return true;
}

void* CLectureAvance::Fil(void* moi) {
  auto* a = static_cast<CLectureAvance*>(moi);
  for (;;) {
    const size_t i = a->prochaine_.fetch_add(1);
    if (i >= a->nombre_) break;
    if (i >= a->liberees_.load() + kAvance) {
      std::unique_lock<std::mutex> garde(a->verrou_);
      a->filsEnAttente_.fetch_add(1);
      a->place_.wait(garde, [&] { return a->arret_.load() || i < a->liberees_.load() + kAvance; });
      a->filsEnAttente_.fetch_sub(1);
    }
    if (a->arret_.load()) break;
    try {
      a->Lit(a->taches_[i]);
    } catch (...) {
      // Out of memory: the scan reads the item itself.
      a->taches_[i].lu.inf = false;
      a->taches_[i].lu.parametres = -1;
    }
    a->taches_[i].pret.store(true);
    // The scan is woken only when it waits (it says so before it looks).
    if (a->scanEnAttente_.load()) {
      { const std::lock_guard<std::mutex> garde(a->verrou_); }
      a->pret_.notify_all();
    }
  }
  return nullptr;
}

void CLectureAvance::Lit(Tache& t) const {
  const Demande& d = t.demande;
  // The tag file as the scan's own opening reads it: whole, within its bound.
  const std::string inf = gestion_->CheminItem(*d.dossier, d.numero, ".inf");
  FILE* f = inf.empty() ? nullptr : OuvreLectureFigee(inf.c_str(), kBorneTexte, d.infRegulier, &t.lu.etat);
  if (f != nullptr) {
    t.lu.octets.resize(
        static_cast<size_t>(t.lu.etat.st_size < kBorneTexte ? t.lu.etat.st_size : kBorneTexte));
    const size_t lus = t.lu.octets.empty() ? 0 : fread(t.lu.octets.data(), 1, t.lu.octets.size(), f);
    t.lu.octets.resize(lus);  // a file cut short since it was opened ends there
    t.lu.inf = !ferror(f);
    fclose(f);
  }
  // The parameter file only where the listing shows one: the scan looks for
  // a missing one itself.
  if (d.prtListe) t.lu.parametres = gestion_->ParametresEntiers(d.numero, *d.dossier, d.prtRegulier) ? 1 : 0;
}

const CLectureAvance::Lu* CLectureAvance::Attend(int numero) {
  // The scan goes on in increasing order: what lies before `numero` is done with.
  while (curseur_ < nombre_ && taches_[curseur_].demande.numero < numero) Libere(curseur_++);
  if (curseur_ >= nombre_ || taches_[curseur_].demande.numero != numero) return nullptr;
  Tache& t = taches_[curseur_];
  if (!t.pret.load()) {
    std::unique_lock<std::mutex> garde(verrou_);
    scanEnAttente_.store(true);
    // The threads kept back by the last places let go are sent on first.
    if (filsEnAttente_.load() > 0) place_.notify_all();
    pret_.wait(garde, [&] { return t.pret.load(); });
    scanEnAttente_.store(false);
  }
  return &t.lu;
}

void CLectureAvance::Libere(size_t i) {
  std::vector<char>().swap(taches_[i].lu.octets);
  liberees_.store(i + 1);
  // Threads that wait for room are woken a few places at a time.
  if ((i + 1) % 16 == 0 && filsEnAttente_.load() > 0) {
    { const std::lock_guard<std::mutex> garde(verrou_); }
    place_.notify_all();
  }
}

void CLectureAvance::Arrete() {
  if (lances_ == 0) return;
  {
    const std::lock_guard<std::mutex> garde(verrou_);
    arret_.store(true);
  }
  place_.notify_all();
  for (int k = 0; k < lances_; ++k) pthread_join(fils_[k], nullptr);
  lances_ = 0;
}

}  // namespace tolv
