#pragma once
// Runs a line of /bin/sh as a user types it and reads back what it printed on
// standard output and the code it ended with (-1 when it could not run or was
// killed). The line redirects standard error where the test wants it.

#include <sys/wait.h>

#include <cstdio>
#include <string>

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

}  // namespace tolv::test
