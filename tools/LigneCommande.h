#pragma once
// The command-line conventions every tool keeps (the scripts keep the same
// through tools/lib/arguments.sh):
// - --help (or -h) prints the usage on standard output and ends with 0;
// - an unknown option, an option without its value, an argument too many or a
//   missing one is named on standard error with the usage, and ends with 2;
// - a bad value is named with what was expected,
//   "<tool>: bad <what> '<value>': expected <range>", and ends with 2 before
//   anything is written (a quoted text is made printable, tools/TexteLisible.h);
// - a file that cannot be written is named with the reason,
//   "<tool>: cannot write <path>: <reason>", ends with 1 and leaves no part of
//   the file behind, nor any change to a file that was there
//   (tools/Ecritures.h); a file-size limit is such a failure, and SIGINT or
//   SIGTERM ends the tool with a message (tools/Interruption.h);
// - standard output is checked when the tool ends (tools/SortieStandard.h):
//   "<tool>: cannot write standard output: <reason>", code 1;
// - a tool that writes a set of files into a folder (tools/Ecritures.h) stops
//   at the first that fails and removes what it wrote;
// - a run that does not fit in memory (an allocation that fails anywhere,
//   the engine's or the editor's included) is told, "<tool>: ... does not fit
//   in memory", ends with 1 and leaves nothing (GardeMemoire).
// An argument reads as an option when a dash is followed by a letter or a dash
// ("-5" and "-0.5" are numbers, "-" alone is a file name).

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/ManqueMemoire.h"
#include "tools/Interruption.h"
#include "tools/SortieStandard.h"
#include "tools/TexteLisible.h"

namespace tolv::outils {

struct Option {
  const char* nom;
  bool valeur;  // the next argument is the option's value
};

inline bool EstOption(const char* a) {
  return a[0] == '-' && ((a[1] >= 'a' && a[1] <= 'z') || (a[1] >= 'A' && a[1] <= 'Z') || a[1] == '-');
}

// A whole number in base 10 written whole ("12", "-3", "+4"), within min..max.
inline bool LitEntier(const std::string& texte, long min, long max, long& x) {
  if (texte.empty() ||
      !(std::isdigit(static_cast<unsigned char>(texte[0])) || texte[0] == '-' || texte[0] == '+'))
    return false;
  char* fin = nullptr;
  errno = 0;
  x = std::strtol(texte.c_str(), &fin, 10);
  // Read to its last byte: a NUL inside the text ends no number.
  return errno == 0 && fin != texte.c_str() && fin == texte.c_str() + texte.size() && x >= min && x <= max;
}

// A finite decimal number written whole ("48000", "0.5", "-1", "1e3"), within
// min..max; hexadecimal, "inf" and "nan" are refused.
inline bool LitReel(const std::string& texte, double min, double max, double& x) {
  if (texte.empty() || texte.find_first_of("xXnNiI") != std::string::npos ||
      !(std::isdigit(static_cast<unsigned char>(texte[0])) || texte[0] == '-' || texte[0] == '+' ||
        texte[0] == '.'))
    return false;
  char* fin = nullptr;
  x = std::strtod(texte.c_str(), &fin);
  return fin != texte.c_str() && fin == texte.c_str() + texte.size() && std::isfinite(x) && x >= min &&
         x <= max;
}

// The fields of "a:b:c" (empty fields kept: "a::c" has three).
inline std::vector<std::string> Champs(const std::string& texte, char separateur) {
  std::vector<std::string> champs(1);
  for (char c : texte) {
    if (c == separateur)
      champs.emplace_back();
    else
      champs.back() += c;
  }
  return champs;
}

// One tool's command line: checked against its options, then read.
class CLigneCommande {
 public:
  CLigneCommande(const char* outil, const char* usage) : outil_(outil), usage_(usage) {
    // The clock file times are taken from, for EchecEcriture.
    clock_gettime(CLOCK_REALTIME_COARSE, &debut_);
  }

  const char* Outil() const { return outil_; }

  // Checks the arguments against the options and counts the others (from
  // `min` to `max`, -1 for no limit): -1 to go on, otherwise the code the tool
  // ends with.
  int Controle(int argc, char** argv, std::initializer_list<Option> options, int min = 0, int max = 0) {
    ControleSortieStandard(outil_);
    InstalleInterruption(outil_);
    arguments_.clear();
    for (int i = 1; i < argc; ++i) {
      const char* a = argv[i];
      if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0) {
        std::fputs(usage_, stdout);
        return 0;
      }
      if (!EstOption(a)) {
        arguments_.push_back(a);
        continue;
      }
      const Option* connue = nullptr;
      for (const Option& o : options)
        if (std::strcmp(a, o.nom) == 0) connue = &o;
      if (connue == nullptr) return Syntaxe(std::string("unknown option '") + a + "'");
      if (connue->valeur && ++i >= argc) return Syntaxe(std::string("option '") + a + "' needs a value");
    }
    if (static_cast<int>(arguments_.size()) < min) return Syntaxe("an argument is missing");
    if (max >= 0 && static_cast<int>(arguments_.size()) > max)
      return Syntaxe("unexpected argument '" + arguments_[static_cast<size_t>(max)] + "'");
    return -1;
  }

  // The arguments that are neither options nor their values, in order.
  const std::vector<std::string>& Arguments() const { return arguments_; }

  // A command line of the wrong shape: named, the usage after it; returns 2.
  int Syntaxe(const std::string& message) const {
    std::fprintf(stderr, "%s: %s\n%s", outil_, TexteLisible(message).c_str(), usage_);
    return 2;
  }

  // A bad value, named with what was expected; returns 2.
  int Refuse(const std::string& quoi, const std::string& valeur, const std::string& attendu) const {
    std::fprintf(stderr, "%s: bad %s '%s': expected %s\n", outil_, TexteLisible(quoi).c_str(),
                 TexteLisible(valeur).c_str(), TexteLisible(attendu).c_str());
    return 2;
  }

  // A file that could not be written (`erreur` the errno of the failure, 0 when
  // unknown): named with the reason, and what was written of it removed. Only a
  // regular file changed since the tool started goes: a file the tool could not
  // open stays as it was, and so does a device or a pipe. Returns 1.
  int EchecEcriture(const std::string& chemin, int erreur) const {
    struct stat s;
    if (::stat(chemin.c_str(), &s) == 0 && S_ISREG(s.st_mode) &&
        (s.st_mtim.tv_sec > debut_.tv_sec ||
         (s.st_mtim.tv_sec == debut_.tv_sec && s.st_mtim.tv_nsec >= debut_.tv_nsec)))
      std::remove(chemin.c_str());
    std::fprintf(stderr, "%s: cannot write %s: %s\n", outil_, TexteLisible(chemin).c_str(),
                 erreur != 0 ? std::strerror(erreur) : "write error");
    return 1;
  }

 private:
  const char* outil_;
  const char* usage_;
  timespec debut_{};
  std::vector<std::string> arguments_;
};

using plateforme::ManqueDeMemoire;

// Runs a tool's work (its main, `travail`): memory that runs out anywhere in
// it unwinds the work, which removes its temporaries and the folders it made
// (tools/Ecritures.h), and is told; returns the work's code, or 1.
template <typename F>
int GardeMemoire(const char* outil, F&& travail) {
  try {
    return travail();
  } catch (const std::exception& e) {
    if (!ManqueDeMemoire(e)) throw;
    std::fprintf(stderr, "%s: the run does not fit in memory\n", outil);
    return 1;
  }
}

}  // namespace tolv::outils
