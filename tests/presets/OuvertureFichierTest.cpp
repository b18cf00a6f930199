// The one opening step of every file the instrument reads or writes: by kind
// of what a path names, whether it is opened, what errno says when it is not,
// that nothing blocks, and that a read ends at the bound of its kind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "presets/OuvertureFichier.h"
#include "tests/kit/DossierTemp.h"
#include "tests/kit/EnfantBorne.h"

namespace tolv {
namespace {

namespace fs = std::filesystem;

std::string Lit(FILE* f) {
  std::string t;
  char bloc[64];
  size_t n;
  while ((n = fread(bloc, 1, sizeof bloc, f)) > 0) t.append(bloc, n);
  return t;
}

TEST(OuvertureFichier, OnlyARegularFileWithinItsBoundIsOpenedAndNothingBlocks) {
  test::CDossierTemp d("tolv-ouverture-");
  const std::string r = d.Chemin() + "/";
  std::ofstream(r + "texte") << "!KEY#value#\n";
  std::ofstream(r + "borne") << std::string(100, 'x');
  std::ofstream(r + "trop") << std::string(101, 'x');
  fs::create_directory(r + "dossier");
  ASSERT_EQ(mkfifo((r + "fifo").c_str(), 0644), 0);
  fs::create_symlink("/dev/zero", r + "zero");
  fs::create_symlink(r + "texte", r + "lien");
  fs::create_symlink(r + "nulle-part", r + "lien-mort");

  struct Cas {
    const char* nom;
    int errnoLecture;   // 0: opened for reading
    int errnoEcriture;  // 0: opened for writing
  } const cas[] = {
      {"texte", 0, 0},
      {"lien", 0, 0},            // a link to a regular file is that file
      {"borne", 0, 0},           // exactly the bound
      {"trop", EFBIG, 0},        // a byte over it: not read, but written over
      {"absent", ENOENT, 0},     // created by a write
      {"lien-mort", ENOENT, 0},  // the same through a link
      {"dossier", EISDIR, EISDIR},
      {"fifo", EINVAL, EINVAL},  // would wait for a writer, or a reader
      {"zero", EINVAL, EINVAL},  // would read without end
  };
  // Each case in a child given a few seconds: a blocking open fails it, and
  // what it wrote stays for the parent to see.
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    const std::string chemin = r + c.nom;
    const int lecture = test::DansUnEnfant(10, [&] {
      errno = 0;
      FILE* f = OuvreLecture(chemin.c_str(), 100);
      const int e = f ? 0 : errno;
      if (f) fclose(f);
      errno = 0;
      const int fd = OuvreDescripteurLecture(chemin.c_str(), 100);
      const int eFd = fd >= 0 ? 0 : errno;
      if (fd >= 0) close(fd);
      return e == eFd ? e : 255;
    });
    EXPECT_EQ(lecture, c.errnoLecture);
    const int ecriture = test::DansUnEnfant(10, [&] {
      errno = 0;
      const bool ajout = std::string(c.nom) == "texte" || std::string(c.nom) == "lien";
      FILE* f = OuvreEcriture(chemin.c_str(), ajout);
      if (f == nullptr) return errno;
      const bool ok = fputs("ecrit\n", f) >= 0;
      return fclose(f) == 0 && ok ? 0 : 254;
    });
    EXPECT_EQ(ecriture, c.errnoEcriture);
  }
  // What the writes did: additions at the end (through the link too), files
  // emptied or created;
  // the folder, the FIFO and the device as they were.
  std::ifstream texte(r + "texte");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(texte), {}), "!KEY#value#\necrit\necrit\n");
  for (const char* nom : {"borne", "trop", "absent", "nulle-part"}) {
    std::ifstream f(r + nom);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(f), {}), "ecrit\n") << nom;
  }
  EXPECT_TRUE(fs::is_directory(r + "dossier"));
  EXPECT_TRUE(fs::is_fifo(r + "fifo"));
  EXPECT_TRUE(fs::is_character_file(r + "zero"));
  EXPECT_EQ(OuvreLecture("", 100), nullptr);
  EXPECT_EQ(errno, ENOENT);
  // After an opening that failed, what errno said counts, not what is there
  // now: a file there is one that came after an opening that found nothing.
  EXPECT_FALSE(IllisibleApresEchec((r + "texte").c_str(), ENOENT));
  EXPECT_FALSE(IllisibleApresEchec((r + "manquant").c_str(), ENOENT));
  EXPECT_FALSE(IllisibleApresEchec((r + "texte/sous").c_str(), ENOTDIR));
  fs::create_symlink(r + "personne", r + "lien-vers-personne");
  EXPECT_TRUE(IllisibleApresEchec((r + "lien-vers-personne").c_str(), ENOENT));
  EXPECT_TRUE(IllisibleApresEchec((r + "texte").c_str(), EACCES));
}

// A file that grows while it is read ends at the bound; seeks and positions
// work as on any file.
TEST(OuvertureFichier, AReadEndsAtTheBoundEvenWhenTheFileGrows) {
  test::CDossierTemp d("tolv-ouverture-");
  const std::string chemin = d.Chemin() + "/croissant";
  std::ofstream(chemin) << std::string(50, 'a');
  struct stat etat {};
  FILE* f = OuvreLecture(chemin.c_str(), 60, &etat);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(etat.st_size, 50);
  EXPECT_TRUE(S_ISREG(etat.st_mode));
  std::ofstream(chemin, std::ios::app) << std::string(100, 'b');
  EXPECT_EQ(Lit(f), std::string(50, 'a') + std::string(10, 'b'));
  EXPECT_EQ(ftell(f), 60);
  ASSERT_EQ(fseek(f, 45, SEEK_SET), 0);
  EXPECT_EQ(Lit(f), std::string(5, 'a') + std::string(10, 'b'));
  rewind(f);
  EXPECT_EQ(fgetc(f), 'a');
  EXPECT_EQ(ftell(f), 1);
  EXPECT_EQ(fclose(f), 0);
}

}  // namespace
}  // namespace tolv
