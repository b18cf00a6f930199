#pragma once
// What the test host must know of a plug-in to judge a render's arguments
// (its parameter ids, whether it takes notes) before it loads the module for
// the render. An instance may write its user folder as it starts (the
// instrument rewrites its settings, MIDI map and favourites), and a command
// refused for a bad argument must leave the musician's files as they were: so
// the module is asked in a child process whose home and user folders are a
// temporary folder, removed once it has answered. A module that fails as it
// starts (it aborts, it crashes) fails there, and is told; so is a start
// that does not fit in memory (code 1), from the child's first allocation on.
// The folder goes and the child ends whichever way the tool ends: SIGINT or
// SIGTERM while the child runs kills it, and the tool ends once the folder is
// removed (tools/Interruption.h); memory that runs out in the tool itself
// unwinds through the same cleaning; the child dies with the tool otherwise.

#include <fcntl.h>
#include <limits.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "host/InstanceVst3.h"
#include "host/ModuleVst3.h"
#include "host/ObjetsHote.h"
#include "tools/Interruption.h"
#include "tools/LigneCommande.h"

namespace tolv::outils {

// What the test host says of a module whose load crashed (CChargementSurveille).
constexpr const char* kEchecChargement = "the plug-in failed as it was loaded (it crashed in the loader)";

struct stSondeModule {
  bool charge = false;       // the module loaded and made an instance
  bool pasUnModule = false;  // the path holds no VST 3 module (CModuleVst3::PasUnModule)
  bool echec = false;        // the child failed as the module started (`erreur` says how)
  bool memoire = false;      // the module's start did not fit in memory (`erreur` says so)
  std::string erreur;        // why it did not load or make an instance
  bool notes = false;        // the instance has an event input
  std::vector<Steinberg::Vst::ParamID> ids;
};

namespace sonde_module {

// The child's pipe to its parent, for a start that does not fit in memory:
// the child says so and ends, where the module's runtime might abort.
inline int& TubeMemoire() {
  static int tube = -1;
  return tube;
}
[[noreturn]] inline void ManqueMemoire() {
  if (::write(TubeMemoire(), "memory\n", 7) < 0) {
  }
  ::_exit(1);
}

}  // namespace sonde_module

// While the module is loaded: a crash (SIGSEGV, SIGBUS, SIGILL, SIGFPE) writes
// `message` to `fd` and ends the process with 2. A library the module needs
// may crash in its own start when an allocation fails (one that does not
// check it); the loader then failed, and it is told, with nothing left to
// clean (nothing is written before the module is loaded).
class CChargementSurveille {
 public:
  CChargementSurveille(int fd, const char* message) {
    Etat() = {fd, message, std::strlen(message)};
    struct sigaction a {};
    a.sa_handler = Crash;
    sigemptyset(&a.sa_mask);
    a.sa_flags = SA_RESETHAND;
    for (int k = 0; k < 4; ++k) sigaction(kSignaux[k], &a, &avant_[k]);
  }
  ~CChargementSurveille() {
    for (int k = 0; k < 4; ++k) sigaction(kSignaux[k], &avant_[k], nullptr);
  }
  CChargementSurveille(const CChargementSurveille&) = delete;
  CChargementSurveille& operator=(const CChargementSurveille&) = delete;

 private:
  static constexpr int kSignaux[4] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE};
  struct stEtat {
    int fd;
    const char* message;
    size_t longueur;
  };
  static stEtat& Etat() {
    static stEtat e{};
    return e;
  }
  static void Crash(int) {
    if (::write(Etat().fd, Etat().message, Etat().longueur) < 0) {
    }
    ::_exit(2);
  }
  struct sigaction avant_[4];
};

namespace sonde_module {

// The child's side: loads the module, makes an instance and writes what it
// found to `sortie`, one line each: "ok" or "module 0|1 <error>" or
// "instance <error>", then "notes 0|1" and one "id N" per parameter.
inline void Reponds(const std::string& bundle, FILE* sortie) {
  hote::CApplicationHote hote(true);
  hote::CModuleVst3 module;
  bool charge = false;
  {
    std::fflush(sortie);
    const CChargementSurveille surveille(TubeMemoire(), "loader\n");
    charge = module.Charge(bundle);
  }
  if (!charge) {
    std::fprintf(sortie, "module %d %s\n", module.PasUnModule() ? 1 : 0, module.Erreur().c_str());
    return;
  }
  hote::CInstanceVst3 instance(module, hote);
  if (!instance.Cree()) {
    std::fprintf(sortie, "instance %s\n", instance.Erreur().c_str());
    return;
  }
  std::fprintf(sortie, "ok\nnotes %d\n",
               instance.Composant()->getBusCount(Steinberg::Vst::kEvent, Steinberg::Vst::kInput) > 0 ? 1 : 0);
  for (const hote::stParametre& p : instance.Parametres()) std::fprintf(sortie, "id %u\n", p.id);
}

// What the probe undoes whichever way it ends, an allocation that fails
// included, with calls that allocate nothing: the child killed and waited
// for, the temporary folder removed, the signals let go (and one received
// meanwhile acted on).
class CNettoyage {
 public:
  CNettoyage() { Retiens(true); }
  ~CNettoyage() {
    if (::getpid() != createur_) return;
    if (fils > 0) {
      ::kill(fils, SIGKILL);
      while (::waitpid(fils, nullptr, 0) < 0 && errno == EINTR) {
      }
    }
    SurveilleFils(0);
    if (dossier[0] != '\0') interruption::RetireArbre(AT_FDCWD, dossier, 0);
    Retiens(false);
    if (Recu() != 0) TermineInterrompu();
  }
  CNettoyage(const CNettoyage&) = delete;
  CNettoyage& operator=(const CNettoyage&) = delete;

  char dossier[PATH_MAX] = {};  // made by mkdtemp, empty until then
  pid_t fils = 0;               // the child until it is waited for

 private:
  const pid_t createur_ = ::getpid();
};

}  // namespace sonde_module

// Asks the module of `bundle` in a child process. False when no answer came
// (`sonde.erreur` says why); otherwise `sonde` holds the answer.
inline bool SondeModule(const std::string& bundle, stSondeModule& sonde) {
  namespace fs = std::filesystem;
  std::string reponse;
  int statut = 0;
  bool fini = false;
  pid_t fils = -1;
  {
    // From here a signal kills the child and waits for the folder to go.
    sonde_module::CNettoyage nettoyage;
    std::error_code e;
    const std::string base = fs::temp_directory_path(e).string();
    char* const dossier = nettoyage.dossier;
    if (e || std::snprintf(dossier, PATH_MAX, "%s/tolv-sonde-XXXXXX", base.c_str()) >= PATH_MAX ||
        mkdtemp(dossier) == nullptr) {
      dossier[0] = '\0';
      sonde.erreur = "no temporary folder for the plug-in's first start";
      return false;
    }
    int tube[2];
    if (pipe(tube) != 0) {
      sonde.erreur = "no pipe to the plug-in's first start";
      return false;
    }
    std::fflush(nullptr);
    const pid_t parent = getpid();
    fils = Recu() != 0 ? -1 : fork();
    if (fils == 0) {
      // The child dies with the tool, and with the terminal's SIGINT as any program does.
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (getppid() != parent) _exit(1);
      ::signal(SIGINT, SIG_DFL);
      ::signal(SIGTERM, SIG_DFL);
      close(tube[0]);
      sonde_module::TubeMemoire() = tube[1];
      std::set_new_handler(sonde_module::ManqueMemoire);
      // Without its own folders the module would start in the user's.
      for (const char* v : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        if (setenv(v, dossier, 1) != 0) sonde_module::ManqueMemoire();
      // What the module prints as it starts is printed again by the render.
      if (const int rien = ::open("/dev/null", O_WRONLY | O_CLOEXEC); rien >= 0) {
        dup2(rien, 1);
        dup2(rien, 2);
      }
      // fdopen fails only for want of memory on a descriptor that is open.
      FILE* sortie = fdopen(tube[1], "w");
      if (sortie == nullptr) sonde_module::ManqueMemoire();
      try {
        sonde_module::Reponds(bundle, sortie);
      } catch (const std::exception& x) {
        if (!ManqueDeMemoire(x)) throw;
        sonde_module::ManqueMemoire();
      }
      std::fclose(sortie);
      _exit(0);  // neither the parent's exit handlers nor the module's
    }
    close(tube[1]);
    if (fils > 0) {
      nettoyage.fils = fils;
      SurveilleFils(fils);
      if (Recu() != 0) kill(fils, SIGKILL);  // a signal came before the child was known
      char tampon[4096];
      for (ssize_t n; Recu() == 0 && (n = read(tube[0], tampon, sizeof tampon)) != 0;) {
        if (n > 0)
          reponse.append(tampon, static_cast<size_t>(n));
        else if (errno != EINTR)
          break;
      }
    }
    close(tube[0]);
    pid_t attendu = -1;
    if (fils > 0)
      while ((attendu = waitpid(fils, &statut, 0)) < 0 && errno == EINTR) {
      }
    fini = fils > 0 && attendu == fils;
    if (fini) nettoyage.fils = 0;
  }
  // A start that ran out of memory says so last (what it had written before
  // may precede it), and ends with 1.
  const size_t m = reponse.size() >= 7 ? reponse.size() - 7 : 0;
  if (fini && WIFEXITED(statut) && WEXITSTATUS(statut) == 1 && reponse.compare(m, 7, "memory\n") == 0) {
    sonde.memoire = true;
    sonde.erreur = "the plug-in's first start does not fit in memory";
    return false;
  }
  if (fini && WIFEXITED(statut) && WEXITSTATUS(statut) == 2 && reponse.compare(m, 7, "loader\n") == 0) {
    sonde.echec = true;
    sonde.erreur = kEchecChargement;
    return false;
  }
  if (!fini || !WIFEXITED(statut) || WEXITSTATUS(statut) != 0) {
    sonde.echec = fils > 0;
    sonde.erreur = fils < 0 ? "the plug-in could not be started in a child process"
                   : WIFSIGNALED(statut)
                       ? std::string("the plug-in failed as it started (") + strsignal(WTERMSIG(statut)) + ")"
                       : "the plug-in failed as it started";
    return false;
  }
  std::istringstream lignes(reponse);
  std::string mot;
  lignes >> mot;
  if (mot == "module") {
    int pas = 0;
    lignes >> pas;
    sonde.pasUnModule = pas != 0;
    std::getline(lignes >> std::ws, sonde.erreur);
    return true;
  }
  if (mot == "instance") {
    std::getline(lignes >> std::ws, sonde.erreur);
    return true;
  }
  if (mot != "ok") {
    sonde.erreur = "the plug-in gave no answer as it started";
    return false;
  }
  sonde.charge = true;
  while (lignes >> mot) {
    unsigned long n = 0;
    lignes >> n;
    if (mot == "notes") sonde.notes = n != 0;
    if (mot == "id") sonde.ids.push_back(static_cast<Steinberg::Vst::ParamID>(n));
  }
  return true;
}

}  // namespace tolv::outils
