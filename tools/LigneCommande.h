#pragma once
// The command-line conventions every tool keeps: --help (or -h) prints the
// usage on standard output and ends with 0; an unknown option, or an option
// without its value, is named on standard error with the usage and ends with 2.
// An argument reads as an option when a dash is followed by a letter or a dash
// ("-5" and "-0.5" are numbers, "-" alone is a file name).

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace tolv::outils {

struct Option {
  const char* nom;
  bool valeur;  // the next argument is the option's value
};

inline bool EstOption(const char* a) {
  return a[0] == '-' && ((a[1] >= 'a' && a[1] <= 'z') || (a[1] >= 'A' && a[1] <= 'Z') || a[1] == '-');
}

// Checks the arguments against the tool's options before the tool reads them:
// -1 to go on, otherwise the code the tool ends with.
inline int ControleOptions(int argc, char** argv, const char* outil, const char* usage,
                           std::initializer_list<Option> options) {
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0) {
      std::fputs(usage, stdout);
      return 0;
    }
    if (!EstOption(a)) continue;
    const Option* connue = nullptr;
    for (const Option& o : options)
      if (std::strcmp(a, o.nom) == 0) connue = &o;
    if (connue == nullptr) {
      std::fprintf(stderr, "%s: unknown option '%s'\n%s", outil, a, usage);
      return 2;
    }
    if (connue->valeur && ++i >= argc) {
      std::fprintf(stderr, "%s: option '%s' needs a value\n%s", outil, a, usage);
      return 2;
    }
  }
  return -1;
}

}  // namespace tolv::outils
