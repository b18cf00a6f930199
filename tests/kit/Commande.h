#pragma once
// Runs a line of /bin/sh as a user types it and reads back what it printed on
// standard output and the code it ended with (-1 when it could not run or was
// killed). The line redirects standard error where the test wants it. Beside
// it: a bash script written for a test to run, and the processes a run left,
// found by a mark in their environment.

#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace tolv::test {

struct SortieCommande {
  int code = -1;
  std::string texte;
};

inline SortieCommande LanceCommande(const std::string& ligne) {
  SortieCommande s;
  FILE* f = popen(ligne.c_str(), "r");
  if (f == nullptr) return s;
  char tampon[512];
  size_t n;
  while ((n = std::fread(tampon, 1, sizeof tampon, f)) > 0) s.texte.append(tampon, n);
  const int etat = pclose(f);
  s.code = WIFEXITED(etat) ? WEXITSTATUS(etat) : -1;
  return s;
}

// Writes an executable bash script at `chemin`.
inline void Script(const std::string& chemin, const std::string& corps) {
  std::ofstream(chemin) << "#!/bin/bash\n" << corps;
  chmod(chemin.c_str(), 0755);
}

// The ids of the processes whose environment holds `marque` (VAR=value).
inline std::vector<pid_t> Processus(const std::string& marque) {
  std::vector<pid_t> p;
  std::error_code e;
  for (std::filesystem::directory_iterator i("/proc", e), fin; !e && i != fin; i.increment(e)) {
    const std::string nom = i->path().filename();
    if (nom.empty() || nom.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream f(i->path() / "environ", std::ios::binary);
    for (std::string v; std::getline(f, v, '\0');)
      if (v == marque) {
        p.push_back(std::stoi(nom));
        break;
      }
  }
  return p;
}

}  // namespace tolv::test
