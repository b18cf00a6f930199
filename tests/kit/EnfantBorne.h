#pragma once
// Work that could block for good (a FIFO opened, a device read without end)
// given a few seconds: a hang fails the test instead of holding up the run.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace tolv::test {

// Runs each of `travaux` in a child process of its own, all at once, and
// answers their exit statuses in the same order: -1 for a child that had not
// ended within `secondes` (every such child is killed then), was ended by a
// signal, or could not be started. The children end with _exit: they leave
// the parent's objects, temporary folders included, to the parent.
inline std::vector<int> DansDesEnfants(double secondes, const std::vector<std::function<int()>>& travaux) {
  std::vector<pid_t> enfants;
  for (const auto& travail : travaux) {
    const pid_t enfant = fork();
    if (enfant == 0) _exit(travail());
    enfants.push_back(enfant);
  }
  std::vector<int> statuts(enfants.size(), -1);
  std::vector<bool> finis(enfants.size(), false);
  for (size_t i = 0; i < enfants.size(); ++i) finis[i] = enfants[i] < 0;
  const auto fin = std::chrono::steady_clock::now() + std::chrono::duration<double>(secondes);
  for (;;) {
    bool tous = true;
    for (size_t i = 0; i < enfants.size(); ++i) {
      if (finis[i]) continue;
      int statut = 0;
      const pid_t r = waitpid(enfants[i], &statut, WNOHANG);
      if (r == enfants[i] || r < 0) {
        finis[i] = true;
        if (r == enfants[i] && WIFEXITED(statut)) statuts[i] = WEXITSTATUS(statut);
      } else {
        tous = false;
      }
    }
    if (tous) return statuts;
    if (std::chrono::steady_clock::now() >= fin) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  for (size_t i = 0; i < enfants.size(); ++i) {
    if (finis[i]) continue;
    kill(enfants[i], SIGKILL);
    int statut = 0;
    waitpid(enfants[i], &statut, 0);
  }
  return statuts;
}

// Runs `travail` in a child process, as above: its exit status (0..255), or -1.
inline int DansUnEnfant(double secondes, const std::function<int()>& travail) {
  return DansDesEnfants(secondes, {travail})[0];
}

// Ends the whole test program (SIGALRM) should its scope last longer than
// `secondes`: work done in the test's own process that blocks for good fails
// it rather than holding up the run.
class CDelaiMax {
 public:
  explicit CDelaiMax(unsigned secondes) { alarm(secondes); }
  ~CDelaiMax() { alarm(0); }
  CDelaiMax(const CDelaiMax&) = delete;
  CDelaiMax& operator=(const CDelaiMax&) = delete;
};

}  // namespace tolv::test
