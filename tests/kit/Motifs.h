#pragma once
// Extended regular expressions (POSIX regex.h) over a text, for the tests that
// read scripts, tables and outputs: every match with its groups, and a
// replacement of every match. (std::regex, under the sanitizers' debug build,
// makes GCC 12 warn of its own headers.)

#include <regex.h>

#include <string>
#include <vector>

namespace tolv::test {

// Every match of `motif` in `texte`, each as its whole text then its groups
// ("" for a group that took no part). Empty when the pattern does not compile.
inline std::vector<std::vector<std::string>> Correspondances(const std::string& texte, const char* motif) {
  std::vector<std::vector<std::string>> resultats;
  regex_t re;
  if (regcomp(&re, motif, REG_EXTENDED) != 0) return resultats;
  std::vector<regmatch_t> groupes(re.re_nsub + 1);
  size_t debut = 0;
  while (debut <= texte.size() && regexec(&re, texte.c_str() + debut, groupes.size(), groupes.data(),
                                          debut > 0 ? REG_NOTBOL : 0) == 0) {
    std::vector<std::string> m;
    for (const regmatch_t& g : groupes)
      m.push_back(g.rm_so < 0 ? std::string() : texte.substr(debut + g.rm_so, g.rm_eo - g.rm_so));
    resultats.push_back(std::move(m));
    // An empty match moves on by one character.
    debut += groupes[0].rm_eo > 0 ? static_cast<size_t>(groupes[0].rm_eo) : 1;
  }
  regfree(&re);
  return resultats;
}

// `texte` with every match of `motif` replaced by `par`.
inline std::string RemplaceMotif(const std::string& texte, const char* motif, const std::string& par) {
  std::string sortie;
  regex_t re;
  if (regcomp(&re, motif, REG_EXTENDED) != 0) return texte;
  regmatch_t m;
  size_t debut = 0;
  while (debut < texte.size() &&
         regexec(&re, texte.c_str() + debut, 1, &m, debut > 0 ? REG_NOTBOL : 0) == 0 && m.rm_eo > 0) {
    sortie.append(texte, debut, m.rm_so);
    sortie += par;
    debut += m.rm_eo;
  }
  regfree(&re);
  return sortie + texte.substr(debut);
}

}  // namespace tolv::test
