#include "tests/kit/XvfbPrive.h"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <string>

namespace tolv::test {

namespace {

struct stServeur {
  pid_t pid = -1;
  std::string display;

  // The server picks a free display itself and writes its number on a pipe
  // once it accepts clients (-displayfd): test programs that start at the same
  // time (ctest -j) never end up on one server.
  stServeur() {
    if (access("/usr/bin/Xvfb", X_OK) != 0) return;
    int tube[2];
    if (pipe(tube) != 0) return;
    const pid_t parent = getpid();
    pid = fork();
    if (pid == 0) {
      // The server goes with the test program even when that one crashes or
      // is killed: a server left running would keep its lock file and socket
      // in /tmp (the X server's own paths, which TMPDIR does not move).
      if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != parent) _exit(127);
      close(tube[0]);
      const std::string fd = std::to_string(tube[1]);
      execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1600x1000x24", "-noreset",
            "-nolisten", "tcp", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(tube[1]);
    std::string numero;
    char c = 0;
    pollfd p{tube[0], POLLIN, 0};
    // Up to 30 s for a loaded machine; the number ends with a newline.
    while (pid > 0 && poll(&p, 1, 30000) > 0 && read(tube[0], &c, 1) == 1 && c != '\n') numero += c;
    close(tube[0]);
    if (pid <= 0) return;
    const std::string nom = ":" + numero;
    xcb_connection_t* x = numero.empty() ? nullptr : xcb_connect(nom.c_str(), nullptr);
    const bool ok = x && !xcb_connection_has_error(x) && waitpid(pid, nullptr, WNOHANG) == 0;
    if (x) xcb_disconnect(x);
    if (ok) {
      display = nom;
    } else {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
      pid = -1;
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
