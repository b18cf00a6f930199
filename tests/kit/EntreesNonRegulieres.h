#pragma once
// What a user folder may hold in a file's place besides a regular file: a
// FIFO, a link to a device that reads without end, a folder. The tests put
// one there and check that the instrument passes it by, leaving it and every
// other file as they were.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

// Used as `using namespace tolv::test::entrees;`.
namespace tolv::test::entrees {

enum class GenreNonRegulier { kFifo, kLienZero, kDossier };

constexpr GenreNonRegulier kGenresNonReguliers[] = {GenreNonRegulier::kFifo, GenreNonRegulier::kLienZero,
                                                    GenreNonRegulier::kDossier};

inline const char* NomGenre(GenreNonRegulier g) {
  return g == GenreNonRegulier::kFifo       ? "FIFO"
         : g == GenreNonRegulier::kLienZero ? "link to /dev/zero"
                                            : "folder";
}

// Puts an entry of kind `g` at `chemin`, in place of what was there.
inline void RemplaceEntree(const std::string& chemin, GenreNonRegulier g) {
  namespace fs = std::filesystem;
  fs::remove_all(chemin);
  switch (g) {
    case GenreNonRegulier::kFifo:
      ASSERT_EQ(mkfifo(chemin.c_str(), 0644), 0) << chemin;
      break;
    case GenreNonRegulier::kLienZero:
      fs::create_symlink("/dev/zero", chemin);
      break;
    case GenreNonRegulier::kDossier:
      fs::create_directory(chemin);
      break;
  }
}

inline bool EstDuGenre(const std::string& chemin, GenreNonRegulier g) {
  namespace fs = std::filesystem;
  switch (g) {
    case GenreNonRegulier::kFifo:
      return fs::is_fifo(fs::symlink_status(chemin));
    case GenreNonRegulier::kLienZero:
      return fs::is_symlink(fs::symlink_status(chemin)) && fs::read_symlink(chemin) == "/dev/zero";
    case GenreNonRegulier::kDossier:
      return fs::is_directory(fs::symlink_status(chemin));
  }
  return false;
}

// The names of the files that differ between two folder contents (name to text).
inline std::vector<std::string> Differences(const std::map<std::string, std::string>& a,
                                            const std::map<std::string, std::string>& b) {
  std::vector<std::string> noms;
  for (const auto& [nom, texte] : a) {
    const auto i = b.find(nom);
    if (i == b.end() || i->second != texte) noms.push_back(nom);
  }
  for (const auto& [nom, texte] : b)
    if (a.count(nom) == 0) noms.push_back(nom);
  return noms;
}

}  // namespace tolv::test::entrees
