#include "tests/kit/XvfbPrive.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace tolv::test {

namespace {

struct stServeur {
  pid_t pid = -1;
  std::string display;

  stServeur() {
    if (access("/usr/bin/Xvfb", X_OK) != 0) return;
    const int premier = 100 + static_cast<int>(getpid() % 400);
    for (int n = premier; n < premier + 30 && pid <= 0; ++n) {
      const std::string prise = "/tmp/.X11-unix/X" + std::to_string(n);
      struct stat s;
      if (stat(prise.c_str(), &s) == 0) continue;  // taken
      const std::string nom = ":" + std::to_string(n);
      pid = fork();
      if (pid == 0) {
        execl("/usr/bin/Xvfb", "Xvfb", nom.c_str(), "-screen", "0", "1600x1000x24", "-noreset", "-nolisten",
              "tcp", static_cast<char*>(nullptr));
        _exit(127);
      }
      for (int k = 0; k < 100 && stat(prise.c_str(), &s) != 0; ++k) usleep(30000);
      xcb_connection_t* c = xcb_connect(nom.c_str(), nullptr);
      const bool ok = c && !xcb_connection_has_error(c) && waitpid(pid, nullptr, WNOHANG) == 0;
      if (c) xcb_disconnect(c);
      if (ok) {
        display = nom;
      } else {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        pid = -1;
      }
    }
  }
  ~stServeur() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  }
};

}  // namespace

const std::string& XvfbPrive() {
  static stServeur serveur;
  return serveur.display;
}

}  // namespace tolv::test
