#pragma once
// What the test host must know of a plug-in to judge a render's arguments
// (its parameter ids, whether it takes notes) before it loads the module for
// the render. An instance may write its user folder as it starts (the
// instrument rewrites its settings, MIDI map and favourites), and a command
// refused for a bad argument must leave the musician's files as they were: so
// the module is asked in a child process whose home and user folders are a
// temporary folder, removed once it has answered. A module that fails as it
// starts (it aborts, it crashes) fails there, and is told. The folder goes and
// the child ends whichever way the tool ends: SIGINT or SIGTERM while the
// child runs kills it, and the tool ends once the folder is removed
// (tools/Interruption.h); the child dies with the tool otherwise.

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "host/InstanceVst3.h"
#include "host/ModuleVst3.h"
#include "host/ObjetsHote.h"
#include "tools/Interruption.h"

namespace tolv::outils {

struct stSondeModule {
  bool charge = false;       // the module loaded and made an instance
  bool pasUnModule = false;  // the path holds no VST 3 module (CModuleVst3::PasUnModule)
  bool echec = false;        // the child failed as the module started (`erreur` says how)
  std::string erreur;        // why it did not load or make an instance
  bool notes = false;        // the instance has an event input
  std::vector<Steinberg::Vst::ParamID> ids;
};

namespace sonde_module {

// The child's side: loads the module, makes an instance and writes what it
// found to `sortie`, one line each: "ok" or "module 0|1 <error>" or
// "instance <error>", then "notes 0|1" and one "id N" per parameter.
inline void Reponds(const std::string& bundle, FILE* sortie) {
  hote::CApplicationHote hote(true);
  hote::CModuleVst3 module;
  if (!module.Charge(bundle)) {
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

}  // namespace sonde_module

// Asks the module of `bundle` in a child process. False when no answer came
// (`sonde.erreur` says why); otherwise `sonde` holds the answer.
inline bool SondeModule(const std::string& bundle, stSondeModule& sonde) {
  namespace fs = std::filesystem;
  // From here a signal kills the child and waits for the folder to go.
  Retiens(true);
  std::error_code e;
  std::string modele = (fs::temp_directory_path(e) / "tolv-sonde-XXXXXX").string();
  if (e || mkdtemp(modele.data()) == nullptr) {
    Retiens(false);
    if (Recu() != 0) TermineInterrompu();
    sonde.erreur = "no temporary folder for the plug-in's first start";
    return false;
  }
  const std::string dossier = modele;
  int tube[2];
  if (pipe(tube) != 0) {
    fs::remove_all(dossier, e);
    Retiens(false);
    if (Recu() != 0) TermineInterrompu();
    sonde.erreur = "no pipe to the plug-in's first start";
    return false;
  }
  std::fflush(nullptr);
  const pid_t parent = getpid();
  const pid_t fils = Recu() != 0 ? -1 : fork();
  if (fils == 0) {
    // The child dies with the tool, and with the terminal's SIGINT as any program does.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(1);
    ::signal(SIGINT, SIG_DFL);
    ::signal(SIGTERM, SIG_DFL);
    close(tube[0]);
    for (const char* v : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
      setenv(v, dossier.c_str(), 1);
    // What the module prints as it starts is printed again by the render.
    if (FILE* rien = std::fopen("/dev/null", "w")) {
      dup2(fileno(rien), 1);
      dup2(fileno(rien), 2);
    }
    FILE* sortie = fdopen(tube[1], "w");
    if (sortie != nullptr) {
      // Without the memory for an instance (or the host's audio thread) the
      // answer says so, as any other instance that cannot be made.
      try {
        sonde_module::Reponds(bundle, sortie);
      } catch (const std::exception& x) {
        std::fprintf(sortie, "instance no memory to make an instance (%s)\n", x.what());
      }
      std::fclose(sortie);
    }
    _exit(0);  // neither the parent's exit handlers nor the module's
  }
  close(tube[1]);
  std::string reponse;
  if (fils > 0) {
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
  int statut = 0;
  pid_t attendu = -1;
  if (fils > 0)
    while ((attendu = waitpid(fils, &statut, 0)) < 0 && errno == EINTR) {
    }
  const bool fini = fils > 0 && attendu == fils;
  SurveilleFils(0);
  fs::remove_all(dossier, e);
  Retiens(false);
  if (Recu() != 0) TermineInterrompu();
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
