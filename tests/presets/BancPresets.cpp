/*
 * Builds throwaway preset folders on disk, fills them with sound and damaged items, and supplies
 * the owner, naming and process helpers that tests put around the library. A DossierTemporaire
 * holds the folder tree; Bibliotheque passes its two paths to a CGestionPreset whose callbacks
 * land in ProprietaireFactice, and Arbre turns the library's answers back into text. Items reach
 * the disk through Ecrit under names from Chemin, without going through the library's own writer.
 * The last helpers fork and unshare to run code as process 1 of a PID namespace, passing results
 * back by pipe and exit code.
 */
#include "BancPresets.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "presets/EcritureSure.h"

namespace tolv::banc {

namespace {

// Reads the flags first so that only the immutable bit changes and the folder keeps its others.
// False covers a folder that cannot be opened, a file system without these flags and a process
// without the right to set them.
bool ChangeImmuable(const std::string& dossier, bool immuable) {
  int fd = open(dossier.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return false;
  int drapeaux = 0;
  bool ok = ioctl(fd, FS_IOC_GETFLAGS, &drapeaux) == 0;
  if (ok) {
    drapeaux = immuable ? (drapeaux | FS_IMMUTABLE_FL) : (drapeaux & ~FS_IMMUTABLE_FL);
    ok = ioctl(fd, FS_IOC_SETFLAGS, &drapeaux) == 0;
  }
  close(fd);
  return ok;
}

bool PeutEcrire(const std::string& dossier) {
  // Really creates a file and removes it, so the answer takes in mode bits, superuser rights and
  // the immutable flag together. The name is appended as is, so `dossier` has to end with "/".
  const std::string essai = dossier + "essai-ecriture";
  FILE* f = fopen(essai.c_str(), "wb");
  if (f == nullptr) return false;
  fclose(f);
  remove(essai.c_str());
  return true;
}

}  // namespace

DossierTemporaire::DossierTemporaire(bool enMemoire) {
  std::filesystem::path base = std::filesystem::temp_directory_path();
  // A run given a temporary folder of its own keeps everything there.
  if (enMemoire && std::getenv("TMPDIR") == nullptr && access("/dev/shm", W_OK) == 0) base = "/dev/shm";
  std::string modele = (base / "tolv-presets-XXXXXX").string();
  // mkdtemp replaces the X's in place, hence a writable copy with its own terminating null.
  std::vector<char> tampon(modele.begin(), modele.end());
  tampon.push_back('\0');
  const char* cree = mkdtemp(tampon.data());
  racine_ = std::string(cree ? cree : "/tmp/tolv-presets-echec") + "/";
  std::filesystem::create_directories(Usine());
  std::filesystem::create_directories(Utilisateur());
}

DossierTemporaire::~DossierTemporaire() {
  // Blocks are lifted before the removal, since entries cannot be unlinked from a folder that
  // refuses writes. The immutable flag goes first because an immutable folder also refuses chmod.
  for (const std::string& d : bloques_) {
    ChangeImmuable(d, false);
    chmod(d.c_str(), 0755);
  }
  // The error_code form reports a failed removal without throwing, which a destructor must not do.
  std::error_code ec;
  std::filesystem::remove_all(racine_, ec);
}

bool DossierTemporaire::BloqueEcriture(const std::string& dossier) {
  // Recorded before anything changes, so the destructor restores the folder even when this returns
  // false halfway.
  bloques_.push_back(dossier);
  chmod(dossier.c_str(), 0555);
  if (!PeutEcrire(dossier)) return true;
  // The superuser writes through permissions: only an immutable folder stops it.
  return ChangeImmuable(dossier, true) && !PeutEcrire(dossier);
}

void ProprietaireFactice::EcritureParametres(FILE* fichier) {
  fprintf(fichier, "!CORPS#%s#\n", corps.c_str());
}

int ProprietaireFactice::EcritureParametresInformationSpecial(FILE*, InfoPreset*) {
  // The pause runs before the hook, so whatever the hook does happens after the delay. Nothing is
  // written to the file.
  if (pauseLignesSpecialesUs > 0) usleep(static_cast<useconds_t>(pauseLignesSpecialesUs));
  if (pendantEcriture) pendantEcriture();
  return 0;
}

void ProprietaireFactice::LectureParametre(FILE* fichier) {
  // Cleared first, so `lu` holds the last load alone, from the file's current position to its end.
  lu.clear();
  char tampon[512];
  size_t n;
  while ((n = fread(tampon, 1, sizeof tampon, fichier)) > 0) lu.append(tampon, n);
}

std::string LignesTag(const Item& item) {
  std::ostringstream s;
  s << "!NOM_PRESET#" << item.nom << "#\n"
    << "!NOM_BANQUE#" << item.banque << "#\n"
    << "!NOM_AUTEUR#" << item.auteur << "#\n"
    << "!NOM_PROJET#" << item.projet << "#\n"
    << "!NOM_GENRE#" << item.genre << "#\n"
    << "!NOM_TYPE#" << item.type << "#\n"
    << "!NOM_FEELING#" << item.feeling << "#\n"
    << "!DATE_CREATION# 01/02/2020#\n"
    << "!DATE_MODIFICATION# 03/04/2021#\n";
  // An identifier of 0 leaves the whole line out rather than writing a zero; item 1007 "Sweep" is
  // laid out this way.
  if (item.identificateur != 0) s << "!IDENTIFICATEUR#" << item.identificateur << "#\n";
  s << "!USINE#" << (item.usine ? "01" : "00") << "#\n";
  char numero[32];
  // Pads to at least four digits: 7 gives "0007" and 1007 stays "1007".
  snprintf(numero, sizeof numero, "%.4d", item.numero);
  s << "!NUMERO_PRESET#" << numero << "#\n";
  return s.str();
}

void EcritItem(const std::string& dossier, const Item& item) {
  // The file names, the number line and the body all come from `item.numero`, so they agree. Files
  // meant to disagree are written with Ecrit directly.
  Ecrit(Chemin(dossier, item.numero, ".inf"), LignesTag(item));
  Ecrit(Chemin(dossier, item.numero, ".prt"), "!CORPS#p" + std::to_string(item.numero) + "#\n");
}

void EcritBibliothequeExemple(const DossierTemporaire& dossiers) {
  const std::string u = dossiers.Usine();
  const std::string d = dossiers.Utilisateur();
  // Numbers 5 and 12 are left out here because they get damaged files below, while 8 and 9 stay
  // absent as a plain gap.
  const Item usine[] = {
      {0, "Init", "Factory", "VORN-lab", "Core", "Synth", "Pad", "Calm", 100, 1},
      {1, "Brass Stab", "Factory", "VORN-lab", "Core", "Synth", "Brass", "Bright", 101, 1},
      {2, "Warm Pad", "Factory", "VORN-lab", "Core", "Ambient", "Pad", "Calm", 102, 1},
      {3, "bass 303", "Factory", "J. Doe", "Acid", "Techno", "Bass", "Dark", 103, 1},
      {4, "Bass Sub", "Factory", "VORN-lab", "Core", "Techno", "Bass", "Dark", 104, 1},
      {6, "Lead Saw", "Factory", "VORN-lab", "Core", "Synth", "Lead", "Bright", 106, 1},
      {7, "Lead 2", "Factory", "J. Doe", "Acid", "Synth", "Lead", "Bright", 107, 1},
      {10, "Choir", "Factory", "VORN-lab", "Core", "Ambient", "Pad", "Calm", 110, 1},
      {11, "Pluck", "Factory", "VORN-lab", "Core", "Synth", "Pluck", "Bright", 111, 1},
      {13, "Arp Seq", "Classics", "VORN-lab", "Retro", "Synth", "Lead", "Warm", 113, 1},
      {14, "Strings 1", "Classics", "VORN-lab", "Retro", "Orchestral", "Pad", "Warm", 114, 1},
      {15, "Organ", "Classics", "VORN-lab", "Retro", "Keys", "Keys", "Warm", 115, 1},
      {200, "Far Away", "Classics", "VORN-lab", "Retro", "Keys", "Keys", "Warm", 200,
       1},  // past the gap tolerance
  };
  for (const Item& item : usine) EcritItem(u, item);
  Ecrit(Chemin(u, 5, ".inf"), "!removed#");
  Ecrit(Chemin(u, 12, ".inf"), "Garbage in a tag file\n");

  // 1003 to 1006 and 1009 are laid out by hand below, and 1010 to 1012 stay absent. "Alpha 2",
  // "alpha 10" and "Alpha 10" differ only by number or case, which makes their order depend on how
  // names are compared.
  const Item utilisateur[] = {
      {1000, "Keys A", "My Bank", "Me", "Live", "Keys", "Keys", "Warm", 2000, 0},
      {1001, "Bass Drop", "My Bank", "Me", "Live", "Techno", "Bass", "Dark", 2001, 0},
      {1002, "Pad Sky", "My Bank", "Me", "Live", "Ambient", "Pad", "Calm", 2002, 0},
      {1007, "Sweep", "Live Set", "Me", "Live", "Ambient", "FX", "Dark", 0, 0},  // no identifier
      {1008, "Bass Drop 2", "Live Set", "Me", "Live", "Techno", "Bass", "Dark", 2001,
       0},  // 1001's identifier
      {1013, "zeta", "live set", "you", "Live", "Synth", "Lead", "Bright", 2013, 0},
      {1014, "Alpha 2", "My Bank", "Me", "Live", "Keys", "Keys", "Warm", 2014, 0},
      {1015, "alpha 10", "My Bank", "Me", "Live", "Keys", "Keys", "Warm", 2015, 0},
      {1016, "Alpha 10", "My Bank", "Me", "Live", "Keys", "Keys", "Warm", 2016, 0},
      {1017, "Empty Type", "Live Set", "Me", "Live", "Synth", "\x01", "Calm", 2017, 0},  // an empty type
      {1018, "Bell", "My Bank", "Me", "Live", "Keys", "Pluck", "Bright", 2018, 0},
      {1019, "Glass", "Live Set", "Me", "Live", "Ambient", "Pluck", "Calm", 2019, 0},
      {1020, "Pulse", "Live Set", "Me", "Live", "Techno", "Lead", "Dark", 2020, 0},
      {1021, "Hit 9", "Live Set", "Me", "Live", "Techno", "FX", "Dark", 2021, 0},
      {1200, "Lost", "My Bank", "Me", "Live", "Keys", "Keys", "Warm", 2200, 0},  // past the gap tolerance
  };
  for (const Item& item : utilisateur) EcritItem(d, item);
  // A tag file stating another number than its name.
  Item decale = {1007, "Lead Hot", "My Bank", "Me", "Live", "Synth", "Lead", "Bright", 2003, 0};
  // The file is named 1003 but its tags say 1007, the number "Sweep" already has.
  Ecrit(Chemin(d, 1003, ".inf"), LignesTag(decale));
  Ecrit(Chemin(d, 1003, ".prt"), "!CORPS#p1003#\n");
  Ecrit(Chemin(d, 1004, ".inf"), "!removed#");
  // An empty tag file next to a normal parameter file, unlike the tombstone 1004, which has no
  // parameter file.
  Ecrit(Chemin(d, 1005, ".inf"), "");
  Ecrit(Chemin(d, 1005, ".prt"), "!CORPS#p1005#\n");
  // A tag file waiting to be adopted.
  Item attente = {1006, "Wobble", "Live Set", "Me", "Live", "Techno", "Bass", "Dark", 2006, 0};
  Ecrit(Chemin(d, 1006, ".init"), LignesTag(attente));
  Ecrit(Chemin(d, 1006, ".prt"), "!CORPS#p1006#\n");
  Ecrit(Chemin(d, 1009, ".inf"), "!*NOM_PRESET#Broken#\n");

  // The first two fields of a !NUM line are item number and identifier: 1 with 101 matches "Brass
  // Stab", whereas 1001 with 9999 does not match the 2001 of "Bass Drop".
  Ecrit(d + "Favorite",
        "!TYPE_PRESET#GLOBAL#\n!TYPE_FAVORI#Varnolt#\n!VERSION#2.61#\n"
        "!NUM#1#101#1#\n"         // a factory item
        "!NUM#1002#2002#2#\n"     // a user item
        "!NUM#1001#9999#1#\n"     // another identifier: ignored
        "!NUM#1500#1#1#\n"        // no such item: ignored
        "!NUM#1014#2014#-1#\n");  // a negative favourite
}

std::string Chemin(const std::string& dossier, int numero, const char* extension) {
  char nom[32];
  // Number 7 with ".inf" gives "preset0007.inf". The folder must already end with "/".
  snprintf(nom, sizeof nom, "preset%.4d%s", numero, extension);
  return dossier + nom;
}

// Follows links, so a link to a missing target counts as absent here while Entree still reports
// it.
bool Existe(const std::string& chemin) { return std::filesystem::exists(chemin); }

std::string Entree(const std::string& chemin) {
  namespace fs = std::filesystem;
  // symlink_status does not follow links, so a link is reported itself and not as its target.
  // Kinds not tested below, such as sockets, also come out as "nothing".
  const fs::file_status s = fs::symlink_status(chemin);
  if (fs::is_symlink(s)) return "link " + fs::read_symlink(chemin).string();
  if (fs::is_fifo(s)) return "fifo";
  if (fs::is_directory(s)) return "folder";
  if (fs::is_regular_file(s)) return "file " + kit::LireFichier(chemin);
  return "nothing";
}

namespace {
// Only the draw is replaced; process and thread numbers stay real. NomEssai rebuilds the same
// three values, so the two must change together.
bool TirageDuNumeroDEssai(int essai, NomEcrivain* nom) {
  nom->processus = getpid();
  nom->fil = gettid();
  nom->tirage = static_cast<uint64_t>(essai);
  return true;
}
}  // namespace

TiragesConnus::TiragesConnus() { FixeSourceNomEcrivain(TirageDuNumeroDEssai); }
// Passes nullptr and not an earlier source, so an inner instance ending would take the known draws
// away from an outer one.
TiragesConnus::~TiragesConnus() { FixeSourceNomEcrivain(nullptr); }

std::string NomEssai(const std::string& fichier, int essai) {
  char tirage[17];
  // Sixteen hexadecimal digits plus the null fill the 17 bytes; try 10 gives "000000000000000a".
  // The thread number is the caller's, so call this on the thread that writes.
  snprintf(tirage, sizeof tirage, "%016x", essai);
  return fichier + ".v" + tirage + "." + std::to_string(getpid()) + "-" + std::to_string(gettid()) + ".tmp";
}

std::string Aujourdhui() {
  char date[16];
  DateDuJour(date, sizeof date);
  return date;
}

std::vector<std::string> NomsExportes(const std::string& chemin) {
  std::vector<std::string> noms;
  const std::string t = kit::LireFichier(chemin);
  // 12 is the length of "!NOM_PRESET#". For "!NOM_PRESET#Init#" at 0, the closing # is at 16, so
  // 16 - 0 - 12 = 4 characters are taken.
  for (size_t p = t.find("!NOM_PRESET#"); p != std::string::npos; p = t.find("!NOM_PRESET#", p + 1))
    noms.push_back(t.substr(p + 12, t.find('#', p + 12) - p - 12));
  return noms;
}

void Ecrit(const std::string& chemin, const std::string& contenu) {
  std::ofstream f(chemin, std::ios::binary | std::ios::trunc);
  f << contenu;
}

// `gestion` receives the address of `proprietaire`, which is declared before it and is therefore
// built first and destroyed last.
Bibliotheque::Bibliotheque(DossierTemporaire& dossiers, int type, int instance)
    : gestion(&proprietaire, type) {
  gestion.SetPtInstall(dossiers.Usine().c_str(), dossiers.Utilisateur().c_str());
  gestion.SetNumInstance(instance);
  gestion.SetPtrZoneChunk(&proprietaire.courant);
}

std::string Arbre(const CGestionPreset& gestion) {
  std::ostringstream s;
  const int groupes = gestion.RetourneNombreGroupe(kNiveauGroupe, 0);
  for (int g = 0; g < groupes; ++g) {
    char nomSousGroupe[64], nomGroupe[64], nom[64];
    // Sub-group 0 is asked for only to obtain the group's name; the sub-group name is fetched
    // again in the inner loop.
    gestion.RetourneNomGroupe(nomSousGroupe, nomGroupe, 0, g);
    s << "[" << nomGroupe << "] " << gestion.RetourneNombrePreset(kNiveauGroupe, 0, g) << "\n";
    const int sousGroupes = gestion.RetourneNombreSousGroupe(kNiveauGroupe, g);
    for (int sg = 0; sg < sousGroupes; ++sg) {
      gestion.RetourneNomGroupe(nomSousGroupe, nomGroupe, sg, g);
      const int n = gestion.RetourneNombrePreset(kNiveauSousGroupe, sg, g);
      s << "  [" << nomSousGroupe << "] " << n << "\n";
      for (int p = 0; p < n; ++p) {
        gestion.RetourneNomPreset(nomSousGroupe, nomGroupe, nom, sg, g, p);
        s << "    " << nom << " #" << gestion.SelectionPreset(sg, g, p) << "\n";
      }
    }
  }
  return s.str();
}

std::string EspacePidRefuse() {
  int tube[2];
  if (pipe(tube) != 0) return strerror(errno);
  // The attempt is made in a child because unshare changes the process that calls it, and the test
  // process must stay as it was.
  const pid_t p = fork();
  if (p == 0) {
    close(tube[0]);
    int e = 0;
    if (unshare(CLONE_NEWPID) != 0 && unshare(CLONE_NEWUSER | CLONE_NEWPID) != 0) e = errno;
    (void)!write(tube[1], &e, sizeof e);
    _exit(0);
  }
  close(tube[1]);
  // EIO stands if the child ends without writing. The write end was closed above so that read then
  // meets end of file instead of waiting forever.
  int e = EIO;
  (void)!read(tube[0], &e, sizeof e);
  close(tube[0]);
  waitpid(p, nullptr, 0);
  return e == 0 ? std::string() : strerror(e);
}

bool EntreEspacePid() {
  if (unshare(CLONE_NEWPID) == 0) return true;
  // Both numbers are read before unshare, because inside a new user namespace they show as the
  // overflow ids until the maps are written.
  const uid_t uid = getuid();
  const gid_t gid = getgid();
  if (unshare(CLONE_NEWUSER | CLONE_NEWPID) != 0) return false;
  // The kernel refuses an unprivileged gid_map until setgroups is denied, so this comes first.
  // Each map then covers one id: "1000 1000 1" makes 1000 inside equal 1000 outside.
  Ecrit("/proc/self/setgroups", "deny");
  Ecrit("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1");
  Ecrit("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1");
  return true;
}

void FinitParEspacePid(const std::function<int()>& corps, int tube) {
  if (!EntreEspacePid()) _exit(90);
  // unshare moves only later children into the PID namespace, so a fork is needed to obtain its
  // process 1.
  const pid_t q = fork();
  if (q == 0) {
    // If the waiting parent dies, process 1 is killed too, and the kernel then ends everything
    // left in its namespace.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (tube >= 0) close(tube);
    _exit(getpid() == 1 && gettid() == 1 ? corps() : 91);
  }
  if (tube >= 0) {
    (void)!write(tube, &q, sizeof q);
    close(tube);
  }
  int statut = 0;
  while (waitpid(q, &statut, 0) < 0 && errno == EINTR) {
  }
  _exit(WIFEXITED(statut) ? WEXITSTATUS(statut) : 92);
}

int Statut(pid_t p) {
  int statut = 0;
  while (waitpid(p, &statut, 0) < 0 && errno == EINTR) {
  }
  // A child killed by SIGKILL (9) gives 137.
  return WIFEXITED(statut) ? WEXITSTATUS(statut) : 128 + WTERMSIG(statut);
}

}  // namespace tolv::banc
