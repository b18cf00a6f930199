// Several instances in several processes on one user folder, each with its
// own library and owner, each knowing the folder as its last read found it:
// exports at the same moment, an export or a copy against another instance
// that deletes a program and saves a new one at its number, and a random mix
// of every write (imports included), checked afterwards against what each
// instance aimed at.
//
// The instances are forked children; each builds its library after the fork,
// writes what it did into a log of its own and ends with _exit. A child that
// hangs is killed when its time is up, and fails the test.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "BancPresets.h"
#include "presets/GestionPreset.h"
#include "presets/VerrouDossier.h"
#include "tests/kit/EnfantBorne.h"

namespace tolv {
namespace {

using banc::Chemin;
using Horloge = std::chrono::steady_clock;

constexpr const char* kEnteteEchange = "!TYPE_PRESET#GLOBAL#\n!TYPE_EXPORT#Varnolt#\n!VERSION#2.61#\n";

// The "!KEY#value#" lines of a text, key to value.
std::map<std::string, std::string> LignesTags(const std::string& texte) {
  std::map<std::string, std::string> lignes;
  std::istringstream s(texte);
  std::string ligne;
  while (std::getline(s, ligne)) {
    if (ligne.size() < 3 || ligne[0] != '!' || ligne.back() != '#') continue;
    const size_t diese = ligne.find('#');
    if (diese + 1 >= ligne.size()) continue;
    lignes[ligne.substr(1, diese - 1)] = ligne.substr(diese + 1, ligne.size() - diese - 2);
  }
  return lignes;
}

// One item block of an exchange file: its tag lines and its parameter bytes.
struct Bloc {
  std::map<std::string, std::string> tags;
  std::string parametres;
};

// The blocks of an exchange file; `entier` is false when it does not start
// with the header or does not end on a whole block.
struct Echange {
  std::vector<Bloc> blocs;
  bool entier = true;
};

Echange LitEchange(const std::string& chemin) {
  static const std::string kDebut = "!DEBUT_INFORMATION_PRESET#\n";
  static const std::string kMilieu = "!FIN_INFORMATION_PRESET#\n!DEBUT_PRESET#\n";
  static const std::string kFin = "!FIN_PRESET#\n";
  Echange e;
  const std::string t = kit::LireFichier(chemin);
  if (t.compare(0, strlen(kEnteteEchange), kEnteteEchange) != 0) {
    e.entier = false;
    return e;
  }
  size_t p = strlen(kEnteteEchange);
  while (p < t.size()) {
    const size_t milieu = t.find(kMilieu, p);
    const size_t fin = milieu == std::string::npos ? milieu : t.find(kFin, milieu + kMilieu.size());
    if (t.compare(p, kDebut.size(), kDebut) != 0 || fin == std::string::npos) {
      e.entier = false;
      break;
    }
    Bloc b;
    b.tags = LignesTags(t.substr(p + kDebut.size(), milieu - p - kDebut.size()));
    b.parametres = t.substr(milieu + kMilieu.size(), fin - milieu - kMilieu.size());
    e.blocs.push_back(b);
    p = fin + kFin.size();
  }
  return e;
}

// An exchange file in short: each block's name, identifier and parameter
// token, "[-]" for a missing tag line.
std::string Decrit(const Echange& e);

// The token of the owner's parameter body "!CORPS#<token>#\n"; "?" followed by
// the bytes themselves for anything else (a file cut short, two bodies).
std::string Jeton(const std::string& corps) {
  if (corps.size() > 9 && corps.compare(0, 7, "!CORPS#") == 0 &&
      corps.compare(corps.size() - 2, 2, "#\n") == 0 && corps.find('#', 7) == corps.size() - 2)
    return corps.substr(7, corps.size() - 9);
  return "?" + corps;
}

std::string Decrit(const Echange& e) {
  std::string t = e.blocs.empty() ? "no block" : "";
  for (const Bloc& b : e.blocs) {
    const auto tag = [&](const char* cle) { return b.tags.count(cle) != 0 ? b.tags.at(cle) : "[-]"; };
    t += "[" + tag("NOM_PRESET") + " " + tag("IDENTIFICATEUR") + " " + Jeton(b.parametres) + "]";
  }
  return e.entier ? t : t + " cut";
}

// How many of each fault, and the first examples; every fault is kept, with
// the item it names (0: none) and when it was seen (from `debut` to `fin`,
// Instant below; the largest value: at the end of the run), for the random
// mix's report.
struct Fautes {
  struct Faute {
    std::string texte;
    int identificateur;
    long long debut;
    long long fin;
  };
  void Ajoute(const std::string& genre, const std::string& exemple, int identificateur = 0,
              long long debut = std::numeric_limits<long long>::max(),
              long long fin = std::numeric_limits<long long>::max()) {
    if (nombres[genre]++ < 3) exemples.push_back(genre + ": " + exemple);
    toutes.push_back({genre + ": " + exemple, identificateur, debut, fin});
  }
  std::string Texte() const {
    std::string t;
    for (const auto& [genre, n] : nombres) t += "  " + std::to_string(n) + " x " + genre + "\n";
    for (const std::string& e : exemples) t += "    e.g. " + e + "\n";
    return t;
  }
  std::map<std::string, int> nombres;
  std::vector<std::string> exemples;
  std::vector<Faute> toutes;
};

std::vector<std::string> Champs(const std::string& ligne) {
  std::vector<std::string> champs;
  size_t p = 0;
  for (;;) {
    const size_t q = ligne.find('\t', p);
    champs.push_back(ligne.substr(p, q == std::string::npos ? q : q - p));
    if (q == std::string::npos) return champs;
    p = q + 1;
  }
}

std::vector<std::string> Lignes(const std::string& chemin) {
  std::vector<std::string> lignes;
  std::istringstream s(kit::LireFichier(chemin));
  std::string ligne;
  while (std::getline(s, ligne)) lignes.push_back(ligne);
  return lignes;
}

// The moment the children of a test start their race: late enough for each
// to have read the folder.
Horloge::time_point Depart() { return Horloge::now() + std::chrono::milliseconds(300); }

// Two instances export their own program, 200 times each, at the same moment,
// each into exchange files of its own: every file is byte for byte the file an
// instance alone writes for that program (its tag lines, its parameters).
TEST(SeveralProcesses, ExportsAtTheSameMomentEachHoldTheirOwnProgram) {
  constexpr int kExports = 200;
  banc::DossierTemporaire dossiers;
  const banc::Item items[2] = {{1001, "Alpha", "Bank A", "Me", "P1", "G1", "Pad", "Calm", 3001, 0},
                               {1002, "Beta", "Bank B", "You", "P2", "G2", "Lead", "Dark", 3002, 0}};
  for (const banc::Item& item : items) banc::EcritItem(dossiers.Utilisateur(), item);
  const auto Exporte = [&](banc::Bibliotheque& b, int k, const std::string& chemin) {
    const int numero = items[k].numero;
    return b.gestion.ExportSelectedItem(chemin.c_str(), "Shared", "GLOBAL", kChampNom, nullptr, nullptr,
                                        nullptr, nullptr, nullptr, nullptr, &numero, 1);
  };
  // The file of one instance alone (made again after the race, for a run
  // that crosses midnight).
  const auto Reference = [&](int k) {
    banc::Bibliotheque b(dossiers, kTypeProgrammes, 9);
    b.gestion.InitImageDisquePresets();
    const std::string chemin = dossiers.Racine() + "reference.ekvo";
    EXPECT_EQ(Exporte(b, k, chemin), 0);
    const std::string texte = kit::LireFichier(chemin);
    std::filesystem::remove(chemin);
    return texte;
  };
  const std::string avant[2] = {Reference(0), Reference(1)};
  ASSERT_NE(avant[0].find("!NOM_PRESET#Alpha#"), std::string::npos);

  const auto depart = Depart();
  std::vector<std::function<int()>> travaux;
  for (int k = 0; k < 2; ++k) {
    travaux.push_back([&, k] {
      banc::Bibliotheque b(dossiers, kTypeProgrammes, k + 1);
      b.gestion.InitImageDisquePresets();
      FILE* journal = fopen((dossiers.Racine() + "journal" + std::to_string(k)).c_str(), "w");
      if (journal == nullptr) return 1;
      std::this_thread::sleep_until(depart);
      for (int i = 0; i < kExports; ++i) {
        const std::string chemin = dossiers.Racine() + "x" + std::to_string(k) + "-" + std::to_string(i);
        fprintf(journal, "%d\n", Exporte(b, k, chemin));
      }
      return fclose(journal) == 0 ? 0 : 1;
    });
  }
  const std::vector<int> statuts = test::DansDesEnfants(120.0, travaux);
  EXPECT_EQ(statuts, std::vector<int>(2, 0)) << "a child failed or did not end in time";
  const std::string apres[2] = {Reference(0), Reference(1)};

  Fautes fautes;
  for (int k = 0; k < 2; ++k) {
    const std::vector<std::string> reponses = Lignes(dossiers.Racine() + "journal" + std::to_string(k));
    ASSERT_EQ(reponses.size(), static_cast<size_t>(kExports));
    for (int i = 0; i < kExports; ++i) {
      const std::string nom = "x" + std::to_string(k) + "-" + std::to_string(i);
      const std::string texte = kit::LireFichier(dossiers.Racine() + nom);
      const std::string decrit = nom + " " + Decrit(LitEchange(dossiers.Racine() + nom));
      if (reponses[i] != "0") {
        fautes.Ajoute("answered " + reponses[i], decrit);
      } else if (texte == avant[k] || texte == apres[k]) {
        continue;
      } else if (texte.find(std::string("!NOM_PRESET#") + items[1 - k].nom + "#") != std::string::npos) {
        fautes.Ajoute("the other program's tag lines", decrit);
      } else if (texte.find("!NOM_PRESET#") == std::string::npos) {
        fautes.Ajoute("no tag lines", decrit);
      } else {
        fautes.Ajoute("another file", decrit + "\n" + texte);
      }
    }
  }
  EXPECT_TRUE(fautes.nombres.empty()) << "of " << 2 * kExports << " exports:\n" << fautes.Texte();
}

// The other side of the race below: an instance that deletes its program
// and saves a new one, "Y<t>" with the parameters "y<t>" and the identifier
// kBaseY + t, again and again; the freed number goes to the new program.
constexpr int kBaseY = 50000;

struct Programme {
  int identificateur = 0;  // 0: no identifier line
  std::string nom;         // empty: no name line
  std::string corps;
};

Programme LitProgramme(const std::string& tags, const std::string& corps) {
  const auto lignes = LignesTags(tags);
  Programme p;
  if (lignes.count("IDENTIFICATEUR") != 0) p.identificateur = atoi(lignes.at("IDENTIFICATEUR").c_str());
  if (lignes.count("NOM_PRESET") != 0) p.nom = lignes.at("NOM_PRESET");
  p.corps = corps;
  return p;
}

// The number a library's index holds a "Y<t>" program at (one of the saving
// instance's), or -1.
int NumeroY(const CGestionPreset& g) {
  for (int n = 1001; n <= 1010; ++n) {
    const char* nom = g.RetourneNomChampPreset(kChampNom, n);
    if (nom != nullptr && nom[0] == 'Y' && strchr(nom, ' ') == nullptr) return n;
  }
  return -1;
}

// An instance that exports, or copies, what its index holds at the number of
// the other's program, reading the folder again now and then, while the
// other deletes that program and saves a new one at its number: a block or a
// copy is always one program's tags with that program's parameters, the
// program the index held; one that changed is left out (the export counts
// it, the copy answers negative) and nothing of it is written. The exporting
// owner is slow to write its own tag lines, and the copying instance takes
// its time between copies, so that the other's delete and save fall within
// an export and between a read of the folder and a copy.
TEST(SeveralProcesses, AnExportOrACopyRacingADeleteAndSaveLoopNeverMixesTwoPrograms) {
  constexpr int kEssais = 200;
  const struct {
    const char* quoi;
    bool copie;
    // How long the exporting owner takes to write its own tag lines, and how
    // long each new program stays before its delete (microseconds): the
    // moments where the two instances meet.
    int pauseLignes;
    int tenue;
    int relecture;   // the folder is read again every `relecture` tries
    int intervalle;  // microseconds between two tries
  } cas[] = {{"export", false, 5000, 2000, 2, 0}, {"copy", true, 0, 5000, 8, 2000}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.quoi);
    banc::DossierTemporaire dossiers;
    const std::string u = dossiers.Utilisateur();
    banc::Ecrit(Chemin(u, 1001, ".inf"),
                banc::LignesTag({1001, "Y0", "Bank", "Me", "P", "G", "Pad", "Calm", kBaseY, 0}));
    banc::Ecrit(Chemin(u, 1001, ".prt"), "!CORPS#y0#\n");
    const std::string fin = dossiers.Racine() + "fin";
    const std::string journal = dossiers.Racine() + "journal";
    const std::string sauves = dossiers.Racine() + "sauves";
    const auto depart = Depart();

    const auto Sauveur = [&] {
      banc::Bibliotheque b(dossiers, kTypeProgrammes, 1);
      b.gestion.InitImageDisquePresets();
      if (b.gestion.LecturePreset(1001, 0) != 0) return 2;
      int echecs = 0;
      std::this_thread::sleep_until(depart);
      const auto limite = Horloge::now() + std::chrono::seconds(60);
      int t = 1;
      for (; !banc::Existe(fin) && Horloge::now() < limite; ++t) {
        const int efface = b.gestion.EffaceChamp(kChampNom, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                 nullptr, nullptr, b.proprietaire.courant.numero);
        b.gestion.ChangeNomPreset(("Y" + std::to_string(t)).c_str());
        b.proprietaire.corps = "y" + std::to_string(t);
        b.proprietaire.prochainIdent = kBaseY + t;
        const int sauve = b.gestion.NouveauPreset(0);
        if (efface != 0 || sauve != 0) ++echecs;
        if (c.tenue > 0) usleep(static_cast<useconds_t>(c.tenue));
      }
      banc::Ecrit(sauves, std::to_string(t - 1));
      return echecs == 0 ? 0 : 1;
    };
    const auto Coureur = [&] {
      banc::Bibliotheque b(dossiers, kTypeProgrammes, 2);
      b.proprietaire.pauseLignesSpecialesUs = c.pauseLignes;
      b.gestion.InitImageDisquePresets();
      FILE* f = fopen(journal.c_str(), "w");
      if (f == nullptr) return 1;
      std::this_thread::sleep_until(depart);
      for (int i = 0, essais = 0; essais < kEssais && i < 100 * kEssais; ++i) {
        // Between the other's delete and its save, the index holds none.
        if (i % c.relecture == 0 || NumeroY(b.gestion) < 0) b.gestion.InitImageDisquePresets();
        const int numero = NumeroY(b.gestion);
        if (numero < 0) continue;
        ++essais;
        if (c.intervalle > 0) usleep(static_cast<useconds_t>(c.intervalle));
        const int vise = b.gestion.RetourneIdentificateurParNum(numero);
        std::vector<Programme> trouves;
        int reponse;
        if (!c.copie) {
          const std::string chemin = dossiers.Racine() + "e" + std::to_string(i);
          reponse = b.gestion.ExportSelectedItem(chemin.c_str(), "Shared", "GLOBAL", kChampNom, nullptr,
                                                 nullptr, nullptr, nullptr, nullptr, nullptr, &numero, 1);
          // An export left with no item writes no file.
          const Echange e = std::filesystem::exists(chemin) ? LitEchange(chemin) : Echange{};
          for (const Bloc& bloc : e.blocs) {
            Programme p = LitProgramme("", bloc.parametres);
            if (bloc.tags.count("IDENTIFICATEUR") != 0)
              p.identificateur = atoi(bloc.tags.at("IDENTIFICATEUR").c_str());
            if (bloc.tags.count("NOM_PRESET") != 0) p.nom = bloc.tags.at("NOM_PRESET");
            trouves.push_back(p);
          }
          if (!e.entier) trouves.push_back({-1, "a cut file", ""});
          std::filesystem::remove(chemin);
        } else {
          reponse = b.gestion.DuplicatePreset(numero);
          if (reponse >= 0) {
            trouves.push_back(LitProgramme(kit::LireFichier(Chemin(u, reponse, ".inf")),
                                           kit::LireFichier(Chemin(u, reponse, ".prt"))));
            // Taken away at once: every copy found later was written by a refused copy.
            const CVerrouDossier verrou(u.c_str());
            std::filesystem::remove(Chemin(u, reponse, ".inf"));
            std::filesystem::remove(Chemin(u, reponse, ".prt"));
          } else {
            for (const auto& e : std::filesystem::directory_iterator(u)) {
              if (e.path().extension() != ".inf") continue;
              const std::string tags = kit::LireFichier(e.path().string());
              if (tags.find(" copy#") != std::string::npos) trouves.push_back(LitProgramme(tags, ""));
            }
          }
        }
        fprintf(f, "%d\t%d\t%zu", reponse, vise, trouves.size());
        for (const Programme& p : trouves)
          fprintf(f, "\t%d\t%s\t%s", p.identificateur, p.nom.c_str(), Jeton(p.corps).c_str());
        fprintf(f, "\n");
      }
      banc::Ecrit(fin, "");
      return fclose(f) == 0 ? 0 : 1;
    };
    const std::vector<int> statuts = test::DansDesEnfants(120.0, {Sauveur, Coureur});
    EXPECT_EQ(statuts, std::vector<int>(2, 0)) << "a child failed or did not end in time";

    Fautes fautes;
    int pris = 0, laisses = 0;
    for (const std::string& ligne : Lignes(journal)) {
      const std::vector<std::string> ch = Champs(ligne);
      ASSERT_GE(ch.size(), 3u) << ligne;
      const int reponse = atoi(ch[0].c_str()), vise = atoi(ch[1].c_str());
      const size_t nombre = static_cast<size_t>(atoi(ch[2].c_str()));
      ASSERT_EQ(ch.size(), 3 + 3 * nombre) << ligne;
      const bool prise = c.copie ? reponse >= 0 : reponse == 0;
      if (!c.copie && reponse != 0 && reponse != 1) {
        fautes.Ajoute("an export answered neither 0 nor 1", ligne);
        continue;
      }
      if (!prise) {
        ++laisses;
        if (nombre != 0) fautes.Ajoute("left out, yet written", ligne);
        continue;
      }
      ++pris;
      if (nombre != 1) {
        fautes.Ajoute("taken, yet not one program written", ligne);
        continue;
      }
      const int identificateur = atoi(ch[3].c_str());
      std::string nom = ch[4];
      const std::string jeton = ch[5];
      const std::string suffixe = c.copie ? " copy" : "";
      if (nom.empty() || identificateur == 0) {
        fautes.Ajoute("no tag lines", ligne);
        continue;
      }
      if (nom.size() <= suffixe.size() + 1 ||
          nom.compare(nom.size() - suffixe.size(), suffixe.size(), suffixe) != 0 || nom[0] != 'Y') {
        fautes.Ajoute("another name", ligne);
        continue;
      }
      const std::string t = nom.substr(1, nom.size() - 1 - suffixe.size());
      if (jeton != "y" + t) {
        fautes.Ajoute("one program's tags with another's parameters", ligne);
      } else if (kBaseY + atoi(t.c_str()) != vise) {
        fautes.Ajoute("another program than the one the index held", ligne);
      } else if (c.copie ? identificateur == vise : identificateur != vise) {
        fautes.Ajoute(c.copie ? "a copy with its source's identifier" : "another identifier", ligne);
      }
    }
    EXPECT_GT(pris + laisses, 0);
    EXPECT_TRUE(fautes.nombres.empty()) << "of " << pris + laisses << " tries (" << pris << " taken, "
                                        << laisses << " left out), while the other "
                                        << "saved " << kit::LireFichier(sauves) << " programs:\n"
                                        << fautes.Texte();
  }
}

// ---- the random mix

// The checked fields of a tag file (the name and the six tags), and the code
// of the parameter token among them.
const struct {
  int code;
  const char* cle;
} kChamps[] = {{kChampNom, "NOM_PRESET"},     {kChampBanque, "NOM_BANQUE"}, {kChampAuteur, "NOM_AUTEUR"},
               {kChampProjet, "NOM_PROJET"},  {kChampGenre, "NOM_GENRE"},   {kChampType, "NOM_TYPE"},
               {kChampFeeling, "NOM_FEELING"}};
constexpr int kJeton = 100;
constexpr int kCodesTags[] = {kChampBanque, kChampAuteur, kChampProjet,
                              kChampGenre,  kChampType,   kChampFeeling};

// A few values for each tag, so that a rename or a delete of a value meets several items.
const std::vector<std::string>& Valeurs(int code) {
  static const std::map<int, std::vector<std::string>> valeurs = {
      {kChampBanque, {"Bank A", "Bank B", "Bank C"}},
      {kChampAuteur, {"Me", "You"}},
      {kChampProjet, {"P1", "P2"}},
      {kChampGenre, {"G1", "G2"}},
      {kChampType, {"Pad", "Lead", "Bass"}},
      {kChampFeeling, {"Calm", "Dark"}}};
  return valeurs.at(code);
}

// Microseconds of the clock every process of the machine shares: a write
// that began after another one ended wrote after it.
long long Instant() {
  return std::chrono::duration_cast<std::chrono::microseconds>(Horloge::now().time_since_epoch()).count();
}

// The moment of what the mix checks at its end.
constexpr long long kFinMelange = std::numeric_limits<long long>::max();

// When an operation ran: from just before its call to just after its answer.
struct Moment {
  long long debut;
  long long fin;
};

// A user item as an instance's tree shows it.
struct Element {
  int numero;
  int identificateur;
  int sousGroupe;
  int groupe;
  int position;
};

// One instance of the mix: its library (grouped by bank, then type), its
// draws and its log. Its owner's identifiers are its own (from
// 1,000,000 x (index + 1)), and each save gives the parameters a token of
// their own, "p<index>-<count>". Each import's exchange file holds items
// of identifiers of the instance's own (from 1,000,000 x (index + 1) +
// 500,000), "i<count>" names and "p<index>-<count>" parameter tokens; now
// and then a file already imported is imported again. The log lines,
// tab-separated:
//   O  operation, answer, what it aimed at (for the reader), the
//      operation's rank in the log, its start and end (Instant; an
//      operation that reads the folder again or makes a new item instead
//      of what was drawn logs that under the same rank)
//   D  identifier, field code (kJeton: the parameter token), value a write
//      gave it, the write's start and end (Instant), whether it surely
//      landed (1: answered success for that item) or only may have (0: a
//      command of several items answered kElementChange), the instance,
//      and for a rename of a value the old value it replaces only, then
//      for a rename of a sub-group the field code and value of its group,
//      which the item must still hold too; or a value read on disk, as a
//      write that surely landed by then
//   N  identifier saved or imported (it must be on disk unless a delete
//      aimed at it)
//   K  identifier of a copy, identifier of its source, the copy's start and end
//   E  identifier a delete answered 0 or kElementChange aimed at, the
//      delete's start and end, then the field codes and values it was
//      aimed at the item for (a tag value, a group's and sub-group's)
//   X  exchange file, answer, start and end, identifiers the export aimed at
//   V  number, identifier, name, six tags and parameter token of a copy as
//      it landed, the start of the copy and the end of that read
//   L  the same of an item a rename of a sub-group aimed at, read just
//      after it, and the start and end of that read
//   !  an answer outside the library's contract
// A write that surely did not land (answered kEcritureEchec, or
// kElementChange for its one item) gives nothing.
class Instance {
 public:
  Instance(banc::DossierTemporaire& dossiers, int indice, unsigned graine, FILE* journal)
      : dossiers_(dossiers),
        racine_(dossiers.Racine()),
        utilisateur_(dossiers.Utilisateur()),
        b_(dossiers, kTypeProgrammes, indice + 1),
        indice_(indice),
        tirage_(graine),
        journal_(journal) {
    b_.proprietaire.prochainIdent = (indice + 1) * 1000000;
    g().ChangementTriGroupe(kNiveauGroupe, 0);
    g().ChangementTriGroupe(kNiveauSousGroupe, 3);
    g().InitImageDisquePresets();
    g().ChangeGroupePreset(0, 0, 0);
  }

  // One operation, drawn by its weight.
  void Joue() {
    static const struct {
      int poids;
      void (Instance::*fait)();
    } kOperations[] = {
        {10, &Instance::Nouveau},      {8, &Instance::Sauve},         {8, &Instance::Charge},
        {8, &Instance::Tags},          {4, &Instance::Favori},        {5, &Instance::RenommeNom},
        {4, &Instance::RenommeValeur}, {2, &Instance::RenommeGroupe}, {3, &Instance::RenommeSousGroupe},
        {7, &Instance::EffaceUn},      {2, &Instance::EffaceGroupe},  {6, &Instance::EffaceValeur},
        {8, &Instance::Copie},         {10, &Instance::Exporte},      {5, &Instance::Importe},
        {6, &Instance::Relit}};
    int total = 0;
    for (const auto& o : kOperations) total += o.poids;
    int tire = De(total);
    ++sequence_;
    debutOperation_ = Instant();
    for (const auto& o : kOperations) {
      if (tire < o.poids) {
        (this->*o.fait)();
        break;
      }
      tire -= o.poids;
    }
    // Whole operations in the log, should the instance be killed.
    fflush(journal_);
  }

 private:
  CGestionPreset& g() { return b_.gestion; }
  int De(int faces) { return std::uniform_int_distribution<int>(0, faces - 1)(tirage_); }
  std::string Neuf() { return std::to_string(indice_) + "-" + std::to_string(++compte_); }
  const std::string& Pioche(int code) {
    const auto& v = Valeurs(code);
    return v[De(static_cast<int>(v.size()))];
  }
  void Ligne(const std::string& ligne) { fputs((ligne + "\n").c_str(), journal_); }
  void Trace(const char* operation, int reponse, const std::string& quoi = "") {
    Ligne(std::string("O\t") + operation + "\t" + std::to_string(reponse) + "\t" + quoi + "\t" +
          std::to_string(sequence_) + "\t" + std::to_string(debutOperation_) + "\t" +
          std::to_string(Instant()));
  }
  void Contrat(bool tenu, const char* operation, int reponse) {
    if (!tenu) Ligne(std::string("!\t") + operation + " answered " + std::to_string(reponse));
  }
  // A value a write gave an item: surely (`reponse` 0), maybe (`plusieurs`
  // items, answered kElementChange), or not at all; a rename of a value
  // gives it only where the item still held `ancien` (and, for a sub-group,
  // the values `aussi` of its group), and counts as one that may have landed.
  void Donne(int identificateur, int code, const std::string& valeur, const Moment& m, int reponse,
             bool plusieurs = false, const std::string* ancien = nullptr,
             const std::vector<std::pair<int, std::string>>& aussi = {}) {
    if (reponse != 0 && !(plusieurs && reponse == CGestionPreset::kElementChange)) return;
    const bool sur = reponse == 0 && ancien == nullptr;
    std::string ligne = "D\t" + std::to_string(identificateur) + "\t" + std::to_string(code) + "\t" + valeur +
                        "\t" + std::to_string(m.debut) + "\t" + std::to_string(m.fin) + "\t" +
                        (sur ? "1" : "0") + "\t" + std::to_string(indice_);
    if (ancien != nullptr) ligne += "\t" + *ancien;
    for (const auto& [c, v] : aussi) ligne += "\t" + std::to_string(c) + "\t" + v;
    Ligne(ligne);
  }
  // The items a delete aimed at, each with the values of `codes` it was
  // listed with (read before the delete, which reads the folder again).
  std::vector<std::string> Visees(const std::vector<Element>& vises, const std::vector<int>& codes) {
    std::vector<std::string> lignes;
    for (const Element& e : vises) {
      std::string ligne = std::to_string(e.identificateur);
      for (int code : codes) ligne += "\t" + std::to_string(code) + "\t" + Champ(e, code);
      lignes.push_back(ligne);
    }
    return lignes;
  }
  void Efface(const std::vector<std::string>& visees, int reponse, const Moment& m) {
    if (reponse != 0 && reponse != CGestionPreset::kElementChange) return;
    for (const std::string& v : visees) {
      const size_t tab = v.find('\t');
      Ligne("E\t" + v.substr(0, tab) + "\t" + std::to_string(m.debut) + "\t" + std::to_string(m.fin) +
            (tab == std::string::npos ? "" : v.substr(tab)));
    }
  }

  std::vector<Element> Elements() {
    std::vector<Element> elements;
    const int groupes = g().RetourneNombreGroupe(kNiveauGroupe, 0);
    for (int gr = 0; gr < groupes; ++gr)
      for (int s = 0; s < g().RetourneNombreSousGroupe(kNiveauGroupe, gr); ++s)
        for (int p = 0; p < g().RetourneNombrePreset(kNiveauSousGroupe, s, gr); ++p) {
          const int numero = g().SelectionPreset(s, gr, p);
          if (numero >= 1000) elements.push_back({numero, g().RetourneIdentificateur(s, gr, p), s, gr, p});
        }
    return elements;
  }
  const Element& UnDe(const std::vector<Element>& elements) {
    return elements[De(static_cast<int>(elements.size()))];
  }
  // An item of the list at random; none when the list is empty, which is read again then.
  std::optional<Element> UnElement() {
    const auto elements = Elements();
    if (elements.empty()) {
      Relit();
      return std::nullopt;
    }
    return UnDe(elements);
  }
  std::string Champ(const Element& e, int code) {
    const char* texte = g().RetourneNomChampPreset(code, e.numero);
    return texte != nullptr ? texte : "";
  }
  // Every element whose `code` field holds `valeur`.
  std::vector<Element> Portant(const std::vector<Element>& elements, int code, const std::string& valeur) {
    std::vector<Element> portant;
    for (const Element& e : elements)
      if (Champ(e, code) == valeur) portant.push_back(e);
    return portant;
  }
  static std::string Vise(const Element& e) {
    return std::to_string(e.numero) + "#" + std::to_string(e.identificateur);
  }

  // The values the next save writes, by field code.
  std::map<int, std::string> ValeursCourantes() {
    std::map<int, std::string> valeurs;
    for (const auto& c : kChamps) valeurs[c.code] = g().RetourneNomChampCourant(c.code);
    return valeurs;
  }
  void Enregistre(int identificateur, const std::map<int, std::string>& valeurs, const std::string& jeton,
                  const Moment& m) {
    Ligne("N\t" + std::to_string(identificateur));
    for (const auto& [code, valeur] : valeurs) Donne(identificateur, code, valeur, m, 0);
    Donne(identificateur, kJeton, jeton, m, 0);
  }
  void ChangeCourant(int code, const std::string& v) {
    switch (code) {
      case kChampBanque:
        return g().ChangeNomBanque(v.c_str());
      case kChampAuteur:
        return g().ChangeNomAuteur(v.c_str());
      case kChampProjet:
        return g().ChangeNomProjet(v.c_str());
      case kChampGenre:
        return g().ChangeNomGenre(v.c_str());
      case kChampType:
        return g().ChangeNomType(v.c_str());
      case kChampFeeling:
        return g().ChangeNomFeeling(v.c_str());
      default:
        return g().ChangeNomPreset(v.c_str());
    }
  }

  // A new item, with a new name, tags of the common values and new parameters.
  void Nouveau() {
    const std::string neuf = Neuf();
    ChangeCourant(kChampNom, "n" + neuf);
    for (int code : kCodesTags) ChangeCourant(code, Pioche(code));
    b_.proprietaire.corps = "p" + neuf;
    const auto valeurs = ValeursCourantes();
    Moment m{Instant(), 0};
    const int r = g().NouveauPreset(0);
    m.fin = Instant();
    Trace("new", r, neuf);
    Contrat(r == CGestionPreset::kSauveOk || r == CGestionPreset::kSauveEchec, "a new save", r);
    if (r == CGestionPreset::kSauveOk)
      Enregistre(b_.proprietaire.courant.identificateur, valeurs, "p" + neuf, m);
  }
  // The current program saved over its item (a new item when the index or
  // the disk no longer holds it), with new parameters and now and then a new name.
  void Sauve() {
    const std::string neuf = Neuf();
    if (De(2) == 0) ChangeCourant(kChampNom, "s" + neuf);
    b_.proprietaire.corps = "p" + neuf;
    const auto valeurs = ValeursCourantes();
    const int avant = b_.proprietaire.courant.identificateur;
    Moment m{Instant(), 0};
    const int r = g().EcriturePreset(0, 0, 0);
    m.fin = Instant();
    Trace("save", r, std::to_string(avant) + " " + neuf);
    Contrat(r == CGestionPreset::kSauveOk || r == CGestionPreset::kSauveEchec, "a save", r);
    if (r == CGestionPreset::kSauveOk)
      Enregistre(b_.proprietaire.courant.identificateur, valeurs, "p" + neuf, m);
  }
  void Charge() {
    const auto e = UnElement();
    if (!e) return;
    Trace("load", g().ChangeGroupePreset(e->sousGroupe, e->groupe, e->position), Vise(*e));
  }
  // New texts for some of an item's fields.
  void Tags() {
    const auto e = UnElement();
    if (!e) return;
    const std::string neuf = Neuf();
    std::map<int, std::string> textes;
    for (const auto& c : kChamps) {
      if (De(3) != 0) continue;
      textes[c.code] = c.code == kChampNom ? "e" + neuf : (De(2) == 0 ? Pioche(c.code) : "t" + neuf);
    }
    Moment m{Instant(), 0};
    const int r = g().ChangeNomChamp(textes[kChampBanque].c_str(), textes[kChampAuteur].c_str(),
                                     textes[kChampType].c_str(), textes[kChampGenre].c_str(),
                                     textes[kChampFeeling].c_str(), textes[kChampProjet].c_str(),
                                     textes[kChampNom].c_str(), 0, e->numero);
    m.fin = Instant();
    for (const auto& [code, texte] : textes)
      if (!texte.empty()) Donne(e->identificateur, code, texte, m, r);
    Trace("tags", r, Vise(*e));
    Contrat(r >= 0 && r <= CGestionPreset::kElementChange, "a tag edit", r);
  }
  void Favori() {
    const auto e = UnElement();
    if (!e) return;
    const int r = g().ChangeNomChamp(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, De(4) - 1,
                                     e->numero);
    Trace("favourite", r, Vise(*e));
    Contrat(r >= 0 && r <= CGestionPreset::kElementChange, "a favourite", r);
  }
  void RenommeNom() {
    const auto e = UnElement();
    if (!e) return;
    const std::string nom = "m" + Neuf();
    Moment m{Instant(), 0};
    const int r = g().RenameChamp(kChampNom, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                  nom.c_str(), e->numero);
    m.fin = Instant();
    Donne(e->identificateur, kChampNom, nom, m, r);
    Trace("rename", r, Vise(*e));
    Contrat(r >= 0 && r <= CGestionPreset::kElementChange, "a rename", r);
  }
  // A tag value renamed on every item holding it.
  void RenommeValeur() {
    const auto elements = Elements();
    if (elements.empty()) return Relit();
    // Now and then a value another instance moved an item out of since.
    const int code = kCodesTags[De(6)];
    const auto deplace = De(2) == 0 ? Deplace(elements, {code}) : std::nullopt;
    const std::string ancien = Champ(deplace ? deplace->first : UnDe(elements), code);
    const std::string nouveau = De(2) == 0 ? Pioche(code) : "r" + Neuf();
    const auto vises = Portant(elements, code, ancien);
    Moment m{Instant(), 0};
    const int r = g().RenameChamp(code, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, ancien.c_str(),
                                  nouveau.c_str(), -1);
    m.fin = Instant();
    // A value renamed to itself writes nothing.
    if (nouveau != ancien)
      for (const Element& e : vises) Donne(e.identificateur, code, nouveau, m, r, true, &ancien);
    Trace("rename value", r, std::to_string(code) + " " + ancien);
    Contrat(r == 0 || r == CGestionPreset::kEcritureEchec || r == CGestionPreset::kElementChange,
            "a rename of a value", r);
  }
  // The current program's bank renamed in the items of the list holding it.
  void RenommeGroupe() {
    const std::string nouveau = De(2) == 0 ? Pioche(kChampBanque) : "g" + Neuf();
    const std::string ancien = ChampInfo(b_.proprietaire.courant, kChampBanque);
    const auto vises = Portant(Elements(), kChampBanque, ancien);
    Moment m{Instant(), 0};
    const int r = g().ChangeAllNomGroupe(kNiveauGroupe, nouveau.c_str());
    m.fin = Instant();
    if (nouveau != ancien)
      for (const Element& e : vises) Donne(e.identificateur, kChampBanque, nouveau, m, r, true, &ancien);
    Trace("rename group", r, std::to_string(kNiveauGroupe));
    Contrat(r == 0 || r == CGestionPreset::kEcritureEchec || r == CGestionPreset::kElementChange,
            "a rename of a group", r);
  }
  // The current program's type renamed in the items of the current group
  // (its bank) holding it: only where each still holds the type and the
  // bank it was listed with. Half the time an item of the list is made
  // current first, and another library object of this instance (as
  // another instance would) then moves it to another bank, its type kept,
  // so that the sub-group renamed holds an item no longer under its group.
  void RenommeSousGroupe() {
    const auto elements = Elements();
    if (!elements.empty() && De(2) == 0) {
      const Element& e = UnDe(elements);
      Trace("load", g().ChangeGroupePreset(e.sousGroupe, e.groupe, e.position), Vise(e));
      banc::Bibliotheque autre(dossiers_, kTypeProgrammes, 10 + indice_);
      autre.proprietaire.prochainIdent = (indice_ + 1) * 1000000 + 900000;  // it makes no item
      autre.gestion.InitImageDisquePresets();
      if (autre.gestion.RetourneIdentificateurParNum(e.numero) == e.identificateur) {
        const std::string banque = "b" + Neuf();
        Moment m{Instant(), 0};
        const int r = autre.gestion.ChangeNomChamp(banque.c_str(), "", "", "", "", "", "", 0, e.numero);
        m.fin = Instant();
        Donne(e.identificateur, kChampBanque, banque, m, r);
        Trace("move", r, Vise(e));
        Contrat(r >= 0 && r <= CGestionPreset::kElementChange, "a move to another bank", r);
      }
    }
    const std::string nouveau = De(2) == 0 ? Pioche(kChampType) : "g" + Neuf();
    const std::string ancien = ChampInfo(b_.proprietaire.courant, kChampType);
    const int groupe = g().RetourneGroupeCourant(kNiveauGroupe);
    // Each item aimed at, with the bank it is listed with (read before the
    // rename, which reads the folder again).
    std::vector<std::pair<Element, std::string>> vises;
    for (const Element& e : Portant(Elements(), kChampType, ancien))
      if (e.groupe == groupe) vises.push_back({e, Champ(e, kChampBanque)});
    Moment m{Instant(), 0};
    const int r = g().ChangeAllNomGroupe(kNiveauSousGroupe, nouveau.c_str());
    m.fin = Instant();
    if (nouveau != ancien)
      for (const auto& [e, banque] : vises)
        Donne(e.identificateur, kChampType, nouveau, m, r, true, &ancien, {{kChampBanque, banque}});
    Trace("rename sub-group", r, std::to_string(kNiveauSousGroupe));
    Contrat(r == 0 || r == CGestionPreset::kEcritureEchec || r == CGestionPreset::kElementChange,
            "a rename of a sub-group", r);
    // What the items aimed at hold just after: what the rename may have left.
    std::string lignes;
    {
      const CVerrouDossier verrou(utilisateur_.c_str());
      const long long debut = Instant();
      for (const auto& [e, banque] : vises) {
        const auto tags = LignesTags(kit::LireFichier(Chemin(utilisateur_, e.numero, ".inf")));
        const auto id = tags.find("IDENTIFICATEUR");
        if (id == tags.end() || atoi(id->second.c_str()) != e.identificateur) continue;
        lignes += "L\t" + std::to_string(e.numero) + "\t" + id->second;
        for (const auto& c : kChamps) lignes += "\t" + (tags.count(c.cle) ? tags.at(c.cle) : "");
        lignes += "\t" + Jeton(kit::LireFichier(Chemin(utilisateur_, e.numero, ".prt"))) + "\t" +
                  std::to_string(debut) + "\t" + std::to_string(Instant()) + "\n";
      }
    }
    fputs(lignes.c_str(), journal_);
  }
  // Deletes only while the list holds enough items: the mix keeps some to work on.
  void EffaceUn() {
    const auto elements = Elements();
    if (elements.size() < 6) return Nouveau();
    const Element& e = UnDe(elements);
    const auto visees = Visees({e}, {});
    Moment m{Instant(), 0};
    const int r = De(2) == 0 ? g().EffacePreset(e.sousGroupe, e.groupe, e.position)
                             : g().EffaceChamp(kChampNom, nullptr, nullptr, nullptr, nullptr, nullptr,
                                               nullptr, nullptr, e.numero);
    m.fin = Instant();
    Trace("delete", r, Vise(e));
    Contrat(r >= 0 && r <= CGestionPreset::kElementChange, "a delete", r);
    Efface(visees, r, m);
  }
  // An item of the list whose tag file (read without the lock) no longer
  // holds the value listed of one of `codes`, and that code: the stale
  // lists that a delete of a value or a group must meet. The value read is
  // logged as a write that surely landed by the end of the read.
  std::optional<std::pair<Element, int>> Deplace(const std::vector<Element>& elements,
                                                 const std::vector<int>& codes) {
    for (const Element& e : elements) {
      Moment m{Instant(), 0};
      const auto tags = LignesTags(kit::LireFichier(Chemin(utilisateur_, e.numero, ".inf")));
      m.fin = Instant();
      const auto id = tags.find("IDENTIFICATEUR");
      if (id == tags.end() || atoi(id->second.c_str()) != e.identificateur) continue;
      for (int code : codes) {
        const auto valeur = tags.find(Cle(code));
        if (valeur == tags.end() || valeur->second == Champ(e, code)) continue;
        Donne(e.identificateur, code, valeur->second, m, 0);
        return std::make_pair(e, code);
      }
    }
    return std::nullopt;
  }
  static const char* Cle(int code) {
    for (const auto& c : kChamps)
      if (c.code == code) return c.cle;
    return "";
  }
  void EffaceGroupe() {
    const auto elements = Elements();
    if (elements.size() < 8) return Nouveau();
    const auto deplace = Deplace(elements, {kChampBanque, kChampType});
    const int groupe = (deplace ? deplace->first : UnDe(elements)).groupe;
    std::vector<Element> vises;
    for (const Element& e : elements)
      if (e.groupe == groupe) vises.push_back(e);
    const auto visees = Visees(vises, {kChampBanque, kChampType});
    Moment m{Instant(), 0};
    const int r = g().EffaceBanque(kNiveauGroupe, groupe);
    m.fin = Instant();
    Trace("delete group", r, std::to_string(groupe));
    Contrat(r >= 0 && r <= CGestionPreset::kElementChange, "a delete of a group", r);
    Efface(visees, r, m);
  }
  void EffaceValeur() {
    const auto elements = Elements();
    if (elements.size() < 8) return Nouveau();
    // A bank first half the time, the tags in any order else.
    std::vector<int> codes(std::begin(kCodesTags), std::end(kCodesTags));
    std::shuffle(codes.begin(), codes.end(), tirage_);
    if (De(2) == 0) std::iter_swap(codes.begin(), std::find(codes.begin(), codes.end(), kChampBanque));
    const auto deplace = Deplace(elements, codes);
    const int code = deplace ? deplace->second : codes[0];
    const std::string texte = Champ(deplace ? deplace->first : UnDe(elements), code);
    const auto visees = Visees(Portant(elements, code, texte), {code});
    Moment m{Instant(), 0};
    const int r =
        g().EffaceChamp(code, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, texte.c_str(), -1);
    m.fin = Instant();
    Trace("delete value", r, std::to_string(code) + " " + texte);
    Contrat(r >= 0 && r <= CGestionPreset::kElementChange, "a delete of a value", r);
    Efface(visees, r, m);
  }
  void Copie() {
    const auto e = UnElement();
    if (!e) return;
    Moment m{Instant(), 0};
    const int r = g().DuplicatePreset(e->numero);
    m.fin = Instant();
    Trace("copy", std::min(r, 0), Vise(*e) + " " + std::to_string(r));
    if (r < 0) return;
    const int copie = g().RetourneIdentificateurParNum(r);
    Contrat(r > 1000 && copie > 0, "a copy", r);
    Ligne("N\t" + std::to_string(copie));
    Ligne("K\t" + std::to_string(copie) + "\t" + std::to_string(e->identificateur) + "\t" +
          std::to_string(m.debut) + "\t" + std::to_string(m.fin));
    // The copy as it landed, both files read under the folder's lock (another
    // instance may have written over it or deleted it since).
    std::string inf, prt;
    {
      const CVerrouDossier verrou(utilisateur_.c_str());
      inf = kit::LireFichier(Chemin(utilisateur_, r, ".inf"));
      prt = kit::LireFichier(Chemin(utilisateur_, r, ".prt"));
    }
    if (inf == "!removed#") return;
    const auto tags = LignesTags(inf);
    std::string ligne =
        "V\t" + std::to_string(r) + "\t" + (tags.count("IDENTIFICATEUR") ? tags.at("IDENTIFICATEUR") : "0");
    for (const auto& c : kChamps) ligne += "\t" + (tags.count(c.cle) ? tags.at(c.cle) : "");
    Ligne(ligne + "\t" + Jeton(prt) + "\t" + std::to_string(m.debut) + "\t" + std::to_string(Instant()));
  }
  // The whole user list, or one to three of its items.
  void Exporte() {
    auto elements = Elements();
    const std::string chemin = racine_ + "x" + Neuf();
    int r;
    Moment m{Instant(), 0};
    if (De(4) == 0) {
      r = g().ExportUser(chemin.c_str(), "Shared", "GLOBAL");
    } else {
      std::shuffle(elements.begin(), elements.end(), tirage_);
      elements.resize(std::min<size_t>(elements.size(), 1 + De(3)));
      std::vector<int> numeros;
      for (const Element& e : elements) numeros.push_back(e.numero);
      r = g().ExportSelectedItem(chemin.c_str(), "Shared", "GLOBAL", kChampNom, nullptr, nullptr, nullptr,
                                 nullptr, nullptr, nullptr, numeros.data(), static_cast<int>(numeros.size()));
    }
    m.fin = Instant();
    std::string ligne = "X\t" + chemin + "\t" + std::to_string(r) + "\t" + std::to_string(m.debut) + "\t" +
                        std::to_string(m.fin);
    for (const Element& e : elements) ligne += "\t" + std::to_string(e.identificateur);
    Ligne(ligne);
    Trace("export", r, std::to_string(elements.size()));
  }
  // An exchange file of one to three new programs, or now and then one
  // imported before again, imported while the list holds items. A block
  // whose identifier the index holds when the import reaches it is passed
  // over; any other comes in with the values of its block, in the bank the
  // import gives them all (the first block's, made unique with a counter
  // among the banks of the list). The index may hold an identifier before
  // the import and not when it reaches its block: another instance deleted
  // that item, and an earlier block landed at its number. And an item
  // written may be listed no longer after the import: another instance
  // deleted it before the import read the folder again. So each block is
  // logged as saved when the index holds it after at another number than
  // before (or at all, where it held none), or held none before and the
  // import answered success; as passed over when the index holds it at the
  // same number; else as values that may have landed.
  void Importe() {
    if (Elements().empty()) return Nouveau();
    size_t choisi = importes_.size();
    if (importes_.empty() || De(4) != 0) {
      FichierImporte f{racine_ + "i" + Neuf() + ".ekvo", {}};
      std::string texte = kEnteteEchange;
      for (int k = 1 + De(3); k > 0; --k) {
        const std::string neuf = Neuf();
        BlocImporte bloc{(indice_ + 1) * 1000000 + 500000 + compte_, {}, "p" + neuf};
        bloc.valeurs[kChampNom] = "i" + neuf;
        for (int code : kCodesTags) bloc.valeurs[code] = Pioche(code);
        texte += "!DEBUT_INFORMATION_PRESET#\n";
        for (const auto& c : kChamps) texte += std::string("!") + c.cle + "#" + bloc.valeurs[c.code] + "#\n";
        texte += "!IDENTIFICATEUR#" + std::to_string(bloc.identificateur) +
                 "#\n!FIN_INFORMATION_PRESET#\n!DEBUT_PRESET#\n!CORPS#" + bloc.jeton + "#\n!FIN_PRESET#\n";
        f.blocs.push_back(bloc);
      }
      banc::Ecrit(f.chemin, texte);
      importes_.push_back(f);
    } else {
      choisi = static_cast<size_t>(De(static_cast<int>(importes_.size())));
    }
    const FichierImporte& f = importes_[std::min(choisi, importes_.size() - 1)];
    std::vector<int> avant;  // each block's number in the index before (-1: none)
    for (const BlocImporte& bloc : f.blocs)
      avant.push_back(g().RechercheNumeroFichierWithIdentificateur(bloc.identificateur));
    const std::string& base = f.blocs.front().valeurs.at(kChampBanque);
    std::string banque = base;
    for (int n = 1; g().BanqueExiste(banque.c_str()); ++n) banque = base + std::to_string(n);
    Moment m{Instant(), 0};
    const int r = g().ImportBanque(f.chemin.c_str(), "GLOBAL", 0, "Varnolt", "Varnolt", "Varnolt", "Varnolt");
    m.fin = Instant();
    std::vector<int> apres;
    // Each block's identifier, and where the index held it before and holds it after.
    std::string quoi = f.chemin + " in " + banque;
    for (size_t k = 0; k < f.blocs.size(); ++k) {
      apres.push_back(g().RechercheNumeroFichierWithIdentificateur(f.blocs[k].identificateur));
      quoi += " " + std::to_string(f.blocs[k].identificateur) + " " + std::to_string(avant[k]) + ">" +
              std::to_string(apres[k]);
    }
    Trace("import", r, quoi);
    Contrat(r == CGestionPreset::kImportOk || r == CGestionPreset::kImportEcriture, "an import", r);
    for (size_t k = 0; k < f.blocs.size(); ++k) {
      const BlocImporte& bloc = f.blocs[k];
      if (avant[k] >= 0 && apres[k] == avant[k]) continue;  // passed over
      std::map<int, std::string> valeurs = bloc.valeurs;
      valeurs[kChampBanque] = banque;
      if (apres[k] >= 0 || (avant[k] < 0 && r == CGestionPreset::kImportOk)) {
        Enregistre(bloc.identificateur, valeurs, bloc.jeton, m);
        continue;
      }
      // As one item of a command of several that answered a change.
      valeurs[kJeton] = bloc.jeton;
      for (const auto& [code, valeur] : valeurs)
        Donne(bloc.identificateur, code, valeur, m, CGestionPreset::kElementChange, true);
    }
  }
  void Relit() {
    g().InitImageDisquePresets();
    Trace("read", 0);
  }

  banc::DossierTemporaire& dossiers_;
  std::string racine_;
  std::string utilisateur_;
  banc::Bibliotheque b_;
  int indice_;
  std::mt19937 tirage_;
  FILE* journal_;
  int compte_ = 0;
  int sequence_ = 0;              // the operation's rank in this instance's log
  long long debutOperation_ = 0;  // and when it started
  // The exchange files this instance wrote to import, with what each block holds.
  struct BlocImporte {
    int identificateur;
    std::map<int, std::string> valeurs;  // by field code
    std::string jeton;
  };
  struct FichierImporte {
    std::string chemin;
    std::vector<BlocImporte> blocs;
  };
  std::vector<FichierImporte> importes_;
};

// What the logs of the mix tell: the values given to each identifier, the
// copies' sources, the items saved and those a delete may have taken, the
// exports, and how each operation was answered.
struct Connu {
  // A value a write gave a field of an item.
  struct Ecriture {
    std::string valeur;
    long long debut;
    long long fin;
    bool sur;         // it landed for sure (else it may have)
    int instance;     // -1: laid out before the mix, or a copy as it landed
    bool si = false;  // a rename: it landed only where the field held `ancien`
    std::string ancien = {};
    std::vector<std::pair<int, std::string>> aussi = {};  // and where these fields held these values
  };
  // An item a delete aimed at, with the values it was aimed at it for.
  struct Effacement {
    long long debut;
    long long fin;
    std::vector<std::pair<int, std::string>> valeurs;
  };
  struct Export {
    std::string chemin;
    int reponse;
    long long debut;
    long long fin;
    std::vector<int> vises;
  };
  struct Copie {
    int numero;
    int identificateur;
    std::map<std::string, std::string> tags;
    std::string jeton;
    long long debut = 0;  // the copy's start, and the end of the read of it as it landed
    long long fin = 0;
  };
  // An item read on disk between `debut` and `fin`.
  struct Lecture {
    Copie item;
    long long debut;
    long long fin;
  };

  void Lit(const std::string& journal) {
    for (const std::string& ligne : Lignes(journal)) {
      const std::vector<std::string> ch = Champs(ligne);
      const char genre = ch[0].empty() ? ' ' : ch[0][0];
      if (genre == 'D' && (ch.size() == 8 || (ch.size() >= 9 && ch.size() % 2 == 1))) {
        Ecriture e{ch[3],
                   atoll(ch[4].c_str()),
                   atoll(ch[5].c_str()),
                   ch[6] == "1",
                   atoi(ch[7].c_str()),
                   ch.size() >= 9,
                   ch.size() >= 9 ? ch[8] : ""};
        for (size_t i = 9; i + 1 < ch.size(); i += 2) e.aussi.push_back({atoi(ch[i].c_str()), ch[i + 1]});
        Ajoute(atoi(ch[1].c_str()), atoi(ch[2].c_str()), e);
      } else if (genre == 'N' && ch.size() == 2) {
        crees.insert(atoi(ch[1].c_str()));
      } else if (genre == 'K' && ch.size() == 5) {
        sources[atoi(ch[1].c_str())] = atoi(ch[2].c_str());
        copiees[atoi(ch[1].c_str())] = {atoll(ch[3].c_str()), atoll(ch[4].c_str())};
      } else if (genre == 'E' && ch.size() >= 4 && ch.size() % 2 == 0) {
        Effacement e{atoll(ch[2].c_str()), atoll(ch[3].c_str()), {}};
        for (size_t i = 4; i < ch.size(); i += 2) e.valeurs.push_back({atoi(ch[i].c_str()), ch[i + 1]});
        effaces[atoi(ch[1].c_str())].push_back(e);
      } else if (genre == 'X' && ch.size() >= 5) {
        Export e{ch[1], atoi(ch[2].c_str()), atoll(ch[3].c_str()), atoll(ch[4].c_str()), {}};
        for (size_t i = 5; i < ch.size(); ++i) e.vises.push_back(atoi(ch[i].c_str()));
        exports.push_back(e);
      } else if (genre == 'V' && ch.size() == 6 + std::size(kChamps)) {
        const size_t n = std::size(kChamps);
        const long long debut = atoll(ch[4 + n].c_str()), fin = atoll(ch[5 + n].c_str());
        Copie c{atoi(ch[1].c_str()), atoi(ch[2].c_str()), {}, ch[3 + n], debut, fin};
        for (size_t i = 0; i < n; ++i) c.tags[kChamps[i].cle] = ch[3 + i];
        copies.push_back(c);
        lues.insert(c.identificateur);
        // What the copy held when it was read: as a write that surely landed
        // between the start of the copy and that read.
        for (size_t i = 0; i < n; ++i)
          Ajoute(c.identificateur, kChamps[i].code, {ch[3 + i], debut, fin, true, -1});
        Ajoute(c.identificateur, kJeton, {c.jeton, debut, fin, true, -1});
      } else if (genre == 'L' && ch.size() == 6 + std::size(kChamps)) {
        const size_t n = std::size(kChamps);
        Lecture l{{atoi(ch[1].c_str()), atoi(ch[2].c_str()), {}, ch[3 + n]},
                  atoll(ch[4 + n].c_str()),
                  atoll(ch[5 + n].c_str())};
        for (size_t i = 0; i < n; ++i) l.item.tags[kChamps[i].cle] = ch[3 + i];
        lectures.push_back(l);
      } else if (genre == 'O' && ch.size() >= 3) {
        ++operations;
        ++reponses[ch[1]][atoi(ch[2].c_str())];
      } else if (genre == '!' && ch.size() == 2) {
        contrat.push_back(ch[1]);
      } else {
        contrat.push_back("a log line not understood: " + ligne);
      }
    }
  }
  void Ajoute(int identificateur, int code, const Ecriture& e) {
    donnes[identificateur][code].insert(e.valeur);
    ecritures[identificateur][code].push_back(e);
  }
  const std::vector<Ecriture>& Ecritures(int identificateur, int code) const {
    static const std::vector<Ecriture> aucune;
    auto d = ecritures.find(identificateur);
    if (d == ecritures.end()) return aucune;
    auto c = d->second.find(code);
    return c == d->second.end() ? aucune : c->second;
  }
  // Whether `w` is still the item's field after every write that surely
  // landed after it, up to `avant`: none that began after `w` ended and
  // ended before `avant` gave another value.
  bool Tient(int identificateur, int code, const Ecriture& w, long long avant) const {
    for (const Ecriture& x : Ecritures(identificateur, code))
      if (x.sur && x.debut > w.fin && x.fin < avant && x.valeur != w.valeur) return false;
    return true;
  }
  // Whether the item's field may have held `valeur` at some moment between
  // `debut` and `fin`: a write that gave it began before `fin` and still
  // held at `debut`. An item whose field no write is known to have given
  // (a copy deleted before it could be read) may have held anything.
  // A rename counts only while the item may have held its old value then,
  // and the values of the group a sub-group's rename names (followed back
  // a few renames at most).
  bool PeutTenir(int identificateur, int code, const std::string& valeur, long long debut, long long fin,
                 int profondeur = 0) const {
    // A copy not read as it landed (another instance deleted it, or gave
    // its number to another item, first) had its source's values then.
    if (sources.count(identificateur) != 0 && lues.count(identificateur) == 0) return true;
    // A copy took its source's values, which the log does not hold.
    auto k = copiees.find(identificateur);
    if (k != copiees.end() && k->second.debut < fin &&
        Tient(identificateur, code, {valeur, k->second.debut, k->second.fin, false, -1}, debut))
      return true;
    const auto& ws = Ecritures(identificateur, code);
    for (const Ecriture& w : ws)
      if (w.valeur == valeur && w.debut < fin && Tient(identificateur, code, w, debut) &&
          (!w.si || profondeur >= 8 ||
           (PeutTenir(identificateur, code, w.ancien, w.debut, w.fin, profondeur + 1) &&
            std::all_of(w.aussi.begin(), w.aussi.end(), [&](const std::pair<int, std::string>& a) {
              return PeutTenir(identificateur, a.first, a.second, w.debut, w.fin, profondeur + 1);
            }))))
        return true;
    return false;
  }
  bool Connait(int identificateur) const {
    return donnes.count(identificateur) != 0 || sources.count(identificateur) != 0;
  }
  // The names an item may hold: those given to it, and a copy's "<source's
  // name, cut to 58 characters> copy".
  const std::set<std::string>& Noms(int identificateur) const {
    auto memo = noms.find(identificateur);
    if (memo != noms.end()) return memo->second;
    std::set<std::string> n = Donnes(identificateur, kChampNom);
    auto s = sources.find(identificateur);
    if (s != sources.end())
      for (const std::string& x : Noms(s->second)) n.insert(x.substr(0, 58) + " copy");
    return noms[identificateur] = n;
  }
  // Whether a write aimed at the item (or at a copy's source) gave it this value.
  bool Permis(int identificateur, int code, const std::string& valeur) const {
    if (code == kChampNom) return Noms(identificateur).count(valeur) != 0;
    for (int id = identificateur, n = 0; n < 100000; ++n) {
      if (Donnes(id, code).count(valeur) != 0) return true;
      auto s = sources.find(id);
      if (s == sources.end()) return false;
      id = s->second;
    }
    return false;
  }
  std::set<std::string> Donnes(int identificateur, int code) const {
    auto d = donnes.find(identificateur);
    if (d == donnes.end()) return {};
    auto c = d->second.find(code);
    return c == d->second.end() ? std::set<std::string>() : c->second;
  }
  std::string Resume() const {
    std::string t = std::to_string(operations) + " operations:";
    for (const auto& [operation, parReponse] : reponses) {
      t += " " + operation + " (";
      for (const auto& [reponse, n] : parReponse)
        t += std::to_string(n) + "x" + std::to_string(reponse) + " ";
      t.back() = ')';
    }
    return t;
  }

  std::map<int, std::map<int, std::set<std::string>>> donnes;
  std::map<int, std::map<int, std::vector<Ecriture>>> ecritures;
  std::map<int, int> sources;
  std::map<int, Moment> copiees;  // when each copy was made
  std::set<int> crees, lues;      // items saved or copied; copies read as they landed
  std::map<int, std::vector<Effacement>> effaces;
  std::vector<Export> exports;
  std::vector<Copie> copies;
  std::vector<Lecture> lectures;
  std::vector<std::string> contrat;
  std::map<std::string, std::map<int, int>> reponses;
  int operations = 0;
  mutable std::map<int, std::set<std::string>> noms;
};

// The fields of a record (a tag file, a block) that a write aimed at its
// identifier did not give it; the bank of an export block is the export's.
void ChampsEtrangers(const Connu& connu, int identificateur, const std::map<std::string, std::string>& tags,
                     const std::string& jeton, bool export_, long long debut, long long fin,
                     const std::string& ou, Fautes* fautes) {
  for (const auto& c : kChamps) {
    if (export_ && c.code == kChampBanque) continue;
    auto v = tags.find(c.cle);
    if (v == tags.end() || !connu.Permis(identificateur, c.code, v->second))
      fautes->Ajoute(
          std::string(export_ ? "a block's " : "an item's ") + c.cle + " no write gave its identifier",
          ou + " " + std::to_string(identificateur) + " " + (v == tags.end() ? "(none)" : v->second),
          identificateur, debut, fin);
  }
  if (!connu.Permis(identificateur, kJeton, jeton))
    fautes->Ajoute(std::string(export_ ? "a block's" : "an item's") +
                       " parameters are not its program's (no save of its identifier wrote them)",
                   ou + " " + std::to_string(identificateur) + " " + jeton, identificateur, debut, fin);
}

// The fields of a record (an item on disk at the end, a block read between
// `debut` and `fin`) that hold a value no write could have left there
// then: every write of that value was followed by one that surely landed
// after it and gave another (a stale write put back what another had
// changed). The bank of an export block is the export's.
void Ecrases(const Connu& connu, int identificateur, const std::map<std::string, std::string>& tags,
             const std::string& jeton, bool export_, long long debut, long long fin, const std::string& ou,
             Fautes* fautes) {
  std::vector<std::pair<int, std::string>> champs;
  for (const auto& c : kChamps) {
    auto v = tags.find(c.cle);
    if (v != tags.end() && !(export_ && c.code == kChampBanque)) champs.push_back({c.code, v->second});
  }
  champs.push_back({kJeton, jeton});
  for (const auto& [code, valeur] : champs) {
    const auto& ws = connu.Ecritures(identificateur, code);
    if (ws.empty() || connu.donnes.at(identificateur).at(code).count(valeur) == 0 ||
        connu.PeutTenir(identificateur, code, valeur, debut, fin))
      continue;
    std::string t = ou + " " + std::to_string(identificateur) +
                    (connu.sources.count(identificateur) ? " copy" : " saved") + " field " +
                    std::to_string(code) + " " + valeur + ";";
    for (const Connu::Ecriture& w : ws)
      t += " [" + w.valeur + " by " + std::to_string(w.instance) + (w.sur ? "" : "?") + " " +
           std::to_string(w.debut) + "-" + std::to_string(w.fin) + "]";
    fautes->Ajoute(
        std::string(export_ ? "a block's" : "an item's") + " field holds a value a later write replaced", t,
        identificateur, debut, fin);
  }
}

// Checks the user folder and the exchange files against the logs.
void VerifieMelange(const Connu& connu, const std::string& utilisateur, Fautes* fautes) {
  for (const std::string& c : connu.contrat) fautes->Ajoute("an answer outside the contract", c);
  std::map<int, int> presents;  // identifier to number
  for (const auto& entree : std::filesystem::directory_iterator(utilisateur)) {
    const std::string nom = entree.path().filename().string();
    const std::string chemin = entree.path().string();
    if (nom.size() > 4 && nom.compare(nom.size() - 4, 4, ".tmp") == 0) {
      fautes->Ajoute("a temporary file left behind", nom);
      continue;
    }
    if (nom == "Favorite") {
      const std::string t = kit::LireFichier(chemin);
      for (const std::string& ligne : Lignes(chemin))
        if (ligne.size() < 3 || ligne[0] != '!' || ligne.back() != '#')
          fautes->Ajoute("a favourites line cut", ligne);
      if (!t.empty() && t.back() != '\n') fautes->Ajoute("a favourites file cut", t);
      continue;
    }
    int numero = 0;
    char extension[8] = {};
    if (sscanf(nom.c_str(), "preset%4d.%3s", &numero, extension) != 2 || nom.size() != 14 || numero < 1000)
      continue;
    const std::string inf = Chemin(utilisateur, numero, ".inf"), prt = Chemin(utilisateur, numero, ".prt");
    const std::string tags = kit::LireFichier(inf);
    if (std::string(extension) == "prt") {
      if (!banc::Existe(inf) || tags == "!removed#") fautes->Ajoute("a parameter file without its item", nom);
      continue;
    }
    if (std::string(extension) != "inf" || tags == "!removed#") continue;
    char fin[32];
    snprintf(fin, sizeof fin, "!NUMERO_PRESET#%.4d#\n", numero);
    const auto lignes = LignesTags(tags);
    if (tags.size() < strlen(fin) || tags.compare(tags.size() - strlen(fin), strlen(fin), fin) != 0 ||
        lignes.count("IDENTIFICATEUR") == 0) {
      fautes->Ajoute("a tag file empty or cut", nom + ": " + tags);
      continue;
    }
    const int identificateur = atoi(lignes.at("IDENTIFICATEUR").c_str());
    if (!connu.Connait(identificateur))
      fautes->Ajoute("an item no write made", nom + " " + tags, identificateur);
    if (presents.count(identificateur) != 0)
      fautes->Ajoute("an identifier at two numbers", nom + " " + std::to_string(presents[identificateur]),
                     identificateur);
    presents[identificateur] = numero;
    if (!banc::Existe(prt)) fautes->Ajoute("an item without its parameter file", nom, identificateur);
    const std::string jeton = Jeton(kit::LireFichier(prt));
    ChampsEtrangers(connu, identificateur, lignes, jeton, false, kFinMelange, kFinMelange, nom, fautes);
    Ecrases(connu, identificateur, lignes, jeton, false, kFinMelange, kFinMelange, nom, fautes);
  }
  for (int identificateur : connu.crees) {
    if (presents.count(identificateur) != 0) continue;
    auto e = connu.effaces.find(identificateur);
    if (e == connu.effaces.end()) {
      fautes->Ajoute("a program saved and never deleted is missing", std::to_string(identificateur),
                     identificateur);
      continue;
    }
    // A delete of a value or a group takes an item only while it holds them.
    const auto permis = [&](const Connu::Effacement& x) {
      for (const auto& [code, valeur] : x.valeurs)
        if (!connu.PeutTenir(identificateur, code, valeur, x.debut, x.fin)) return false;
      return true;
    };
    if (std::none_of(e->second.begin(), e->second.end(), permis)) {
      std::string t =
          std::to_string(identificateur) + (connu.sources.count(identificateur) ? " copy" : " saved");
      for (const Connu::Effacement& x : e->second) {
        t += "; deleted " + std::to_string(x.debut) + "-" + std::to_string(x.fin) + " by";
        for (const auto& [code, valeur] : x.valeurs) t += " " + std::to_string(code) + "=" + valeur;
      }
      for (const auto& [code, valeur] : e->second.front().valeurs) {
        t += "; field " + std::to_string(code) + ":";
        for (const Connu::Ecriture& w : connu.Ecritures(identificateur, code))
          t += " [" + w.valeur + (w.si ? " over " + w.ancien : "") + " by " + std::to_string(w.instance) +
               (w.sur ? "" : "?") + " " + std::to_string(w.debut) + "-" + std::to_string(w.fin) + "]";
      }
      fautes->Ajoute("a program deleted by a value or a group it no longer held", t, identificateur,
                     e->second.back().debut, e->second.back().fin);
    }
  }

  for (const Connu::Copie& c : connu.copies)
    ChampsEtrangers(connu, c.identificateur, c.tags, c.jeton, false, c.debut, c.fin,
                    "a copy at " + std::to_string(c.numero), fautes);
  for (const Connu::Lecture& l : connu.lectures) {
    const std::string ou = "read at " + std::to_string(l.item.numero) + " after a rename of a sub-group";
    ChampsEtrangers(connu, l.item.identificateur, l.item.tags, l.item.jeton, false, l.debut, l.fin, ou,
                    fautes);
    Ecrases(connu, l.item.identificateur, l.item.tags, l.item.jeton, false, l.debut, l.fin, ou, fautes);
  }

  for (const Connu::Export& e : connu.exports) {
    const std::string nom = std::filesystem::path(e.chemin).filename().string();
    if (e.reponse < 0) {
      // A write that failed as the contract has it: the folder's lock was
      // kept by the others past the longest wait (saves synced to a loaded
      // disk, one after another), which the lock counts in whole
      // milliseconds from a moment within the first.
      if (e.fin - e.debut < 1000LL * (CVerrouDossier::kAttenteMaxMs - 1))
        fautes->Ajoute("an export that failed sooner than the longest wait for the folder's lock",
                       nom + " in " + std::to_string(e.fin - e.debut) + " us", 0, e.debut, e.fin);
      continue;
    }
    if (!std::filesystem::exists(e.chemin)) {
      // Only an export that named items and had to leave them all out writes no file.
      if (e.vises.empty() || static_cast<size_t>(e.reponse) != e.vises.size())
        fautes->Ajoute("an export that wrote no file", nom, 0, e.debut, e.fin);
      continue;
    }
    const Echange echange = LitEchange(e.chemin);
    if (!echange.entier) fautes->Ajoute("an exchange file cut", nom, 0, e.debut, e.fin);
    if (echange.blocs.size() + static_cast<size_t>(e.reponse) != e.vises.size())
      fautes->Ajoute("an export whose answer does not count the items left out",
                     nom + ": " + std::to_string(echange.blocs.size()) + " blocks, answer " +
                         std::to_string(e.reponse) + ", " + std::to_string(e.vises.size()) + " aimed at",
                     0, e.debut, e.fin);
    for (const Bloc& bloc : echange.blocs) {
      if (bloc.tags.count("IDENTIFICATEUR") == 0 || bloc.tags.count("NOM_PRESET") == 0) {
        fautes->Ajoute("a block without its tag lines", nom, 0, e.debut, e.fin);
        continue;
      }
      const int identificateur = atoi(bloc.tags.at("IDENTIFICATEUR").c_str());
      if (std::find(e.vises.begin(), e.vises.end(), identificateur) == e.vises.end())
        fautes->Ajoute("a block of an item the export did not aim at",
                       nom + " " + std::to_string(identificateur), identificateur, e.debut, e.fin);
      ChampsEtrangers(connu, identificateur, bloc.tags, Jeton(bloc.parametres), true, e.debut, e.fin, nom,
                      fautes);
      Ecrases(connu, identificateur, bloc.tags, Jeton(bloc.parametres), true, e.debut, e.fin, nom, fautes);
    }
  }
}

// The instances' logs side by side, each line with the instance that wrote
// it, its rank in that log and when it ran (the times its fields hold; a
// line without times takes those of the line before it), for the report of
// a failed mix.
class Journaux {
 public:
  struct Ligne {
    int instance;
    size_t rang;  // from 1
    long long debut;
    long long fin;
    std::vector<std::string> champs;
  };
  explicit Journaux(const std::vector<std::string>& chemins) {
    for (size_t k = 0; k < chemins.size(); ++k) {
      long long debut = 0, fin = 0;
      size_t rang = 0;
      for (const std::string& texte : Lignes(chemins[k])) {
        Ligne l{static_cast<int>(k), ++rang, debut, fin, Champs(texte)};
        const auto temps = Temps(l.champs);
        if (temps) std::tie(l.debut, l.fin) = *temps;
        debut = l.debut;
        fin = l.fin;
        lignes_.push_back(l);
      }
    }
    std::stable_sort(lignes_.begin(), lignes_.end(),
                     [](const Ligne& a, const Ligne& b) { return a.debut < b.debut; });
  }

  // What the logs tell around a fault: every line of every instance that
  // names its item (marked "*"), and every operation of every instance that
  // ran while one of those did, or while the fault was seen (a read, an
  // export); up to the fault's end, the last `plafond` lines.
  std::string Autour(const Fautes::Faute& f, size_t plafond) const {
    std::vector<std::pair<long long, long long>> moments;
    if (f.debut != kFinMelange) moments.push_back({f.debut, f.fin});
    std::vector<const Ligne*> choisies;
    std::vector<bool> nomme;
    for (const Ligne& l : lignes_)
      if (f.identificateur != 0 && l.debut <= f.fin && Nomme(l, f.identificateur))
        moments.push_back({l.debut, l.fin});
    for (const Ligne& l : lignes_) {
      if (l.debut > f.fin) break;
      const bool item = f.identificateur != 0 && Nomme(l, f.identificateur);
      const bool pendant =
          l.champs[0] == "O" && std::any_of(moments.begin(), moments.end(), [&](const auto& m) {
            return l.debut <= m.second && l.fin >= m.first;
          });
      if (!item && !pendant) continue;
      choisies.push_back(&l);
      nomme.push_back(item);
    }
    std::string t;
    const size_t premiere = choisies.size() > plafond ? choisies.size() - plafond : 0;
    if (premiere > 0) t += "      (" + std::to_string(premiere) + " earlier lines left out)\n";
    for (size_t i = premiere; i < choisies.size(); ++i) {
      const Ligne& l = *choisies[i];
      t += std::string("      ") + (nomme[i] ? "* " : "  ") + "instance " + std::to_string(l.instance) +
           " line " + std::to_string(l.rang) + ":";
      for (const std::string& c : l.champs) t += " " + c;
      t += "\n";
    }
    return t;
  }

 private:
  // The times of a log line (the legend above Instance says where each
  // kind holds them).
  static std::optional<std::pair<long long, long long>> Temps(const std::vector<std::string>& ch) {
    const size_t n = std::size(kChamps);
    const char genre = ch[0].empty() ? ' ' : ch[0][0];
    size_t i = 0;
    if (genre == 'D' && ch.size() >= 8) i = 4;
    if (genre == 'K' && ch.size() == 5) i = 3;
    if (genre == 'E' && ch.size() >= 4) i = 2;
    if (genre == 'X' && ch.size() >= 5) i = 3;
    if ((genre == 'V' || genre == 'L') && ch.size() == 6 + n) i = 4 + n;
    if (genre == 'O' && ch.size() == 7) i = 5;
    if (i == 0) return std::nullopt;
    return std::make_pair(atoll(ch[i].c_str()), atoll(ch[i + 1].c_str()));
  }
  // Whether a line names the identifier (as a field, or a word of one).
  static bool Nomme(const Ligne& l, int identificateur) {
    const std::string id = std::to_string(identificateur);
    for (const std::string& c : l.champs) {
      size_t p = 0;
      for (;;) {
        const size_t q = c.find_first_of(" #", p);
        if (c.compare(p, q == std::string::npos ? std::string::npos : q - p, id) == 0) return true;
        if (q == std::string::npos) break;
        p = q + 1;
      }
    }
    return false;
  }

  std::vector<Ligne> lignes_;
};

// The report of a failed mix: every fault with what the logs tell around
// it, written with the logs, the user folder and the exchange files into a
// folder of the test output (TOLV_TEST_OUT, outside the tests' temporary
// folder), which stays for study; answers what to add to the failure message
// (the first fault of each kind with its surroundings) and that folder.
std::string GardeMelange(const banc::DossierTemporaire& dossiers, const std::vector<std::string>& journaux,
                         const Fautes& fautes, const std::string& entete) {
  std::string modele = kit::CheminSortie("mix-XXXXXX");
  if (mkdtemp(modele.data()) == nullptr)
    return "(no folder could be made to keep the logs in: " + modele + ")\n";
  const std::string garde = modele + "/";
  std::error_code e;
  std::filesystem::copy(
      dossiers.Racine(), garde,
      std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks, e);
  const Journaux lus(journaux);
  std::string tout = entete;
  std::string message;
  std::set<std::string> genres;
  constexpr size_t kDetaillees = 200;
  for (size_t i = 0; i < fautes.toutes.size(); ++i) {
    const Fautes::Faute& f = fautes.toutes[i];
    tout += "fault " + std::to_string(i + 1) + ": " + f.texte + "\n";
    if (i < kDetaillees) tout += lus.Autour(f, 5000);
    const std::string genre = f.texte.substr(0, f.texte.find(':'));
    if (genres.insert(genre).second)
      message += "  first " + f.texte + "\n    around it (newest last):\n" + lus.Autour(f, 40);
  }
  std::ofstream(garde + "faults.txt") << tout;
  return message +
         "The logs (journal<instance>), the user folder (User/), the exchange files and every fault " +
         "with what the logs tell around it (faults.txt) are kept in " + garde + "\n";
}

// Three instances, each with its own library on one user folder, for a few
// seconds (TOLV_CONCURRENCE_SECONDES for longer) do a random mix of saves,
// tag edits, renames (of a group and a sub-group too), favourites, deletes,
// copies, exports, imports and reads of the folder, each mostly on a list
// another instance changed since it read it.
// Then the disk and the exchange files are checked against their logs: no
// program saved and never deleted is missing, and none was taken by a delete
// of a value or a group while it no longer held them; every item and every
// exported block holds a name, tags and parameters that writes aimed at its
// own identifier gave it (a copy: its source's), and every item holds, in
// each field, a value that no write surely landing later replaced (a stale
// write never puts back what another instance changed); no block lacks its
// tag lines, and each export's answer counts the items it left out; an export
// fails only once the others kept the folder's lock past its longest wait; no
// file is cut, none is left half written; every answer is one the library's
// contract names; and every instance ended in time.
// A failure names each fault with its item, field and values, and what every
// instance's log holds around it; the logs and the folders are kept for
// study in a folder of the test output that the message names (removed with
// the rest on success).
TEST(SeveralProcesses, ARandomMixOfWritesOnStaleListsKeepsEveryItemItsOwn) {
  constexpr int kInstances = 3;
  const char* secondes = std::getenv("TOLV_CONCURRENCE_SECONDES");
  const double duree = secondes != nullptr && atof(secondes) > 0 ? atof(secondes) : 3.0;
  // The instances draw from 1234 on (TOLV_CONCURRENCE_GRAINE: from another
  // seed, for long runs).
  const char* graineLue = std::getenv("TOLV_CONCURRENCE_GRAINE");
  const unsigned graine =
      graineLue != nullptr ? static_cast<unsigned>(strtoul(graineLue, nullptr, 10)) : 1234;
  banc::DossierTemporaire dossiers;
  Connu connu;
  for (int i = 0; i < 8; ++i) {
    const std::string nom = "Init " + std::to_string(i);
    const std::string banque = Valeurs(kChampBanque)[i % 3], type = Valeurs(kChampType)[i % 3];
    const banc::Item item = {1001 + i, nom.c_str(),  banque.c_str(), "Me",    "P1",
                             "G1",     type.c_str(), "Calm",         900 + i, 0};
    banc::EcritItem(dossiers.Utilisateur(), item);
    connu.crees.insert(item.identificateur);
    const std::map<int, std::string> valeurs = {
        {kChampNom, item.nom},         {kChampBanque, item.banque},
        {kChampAuteur, item.auteur},   {kChampProjet, item.projet},
        {kChampGenre, item.genre},     {kChampType, item.type},
        {kChampFeeling, item.feeling}, {kJeton, "p" + std::to_string(item.numero)}};
    for (const auto& [code, valeur] : valeurs)
      connu.Ajoute(item.identificateur, code, {valeur, 0, 0, true, -1});
  }

  const auto depart = Depart();
  const auto journal = [&](int k) { return dossiers.Racine() + "journal" + std::to_string(k); };
  std::vector<std::function<int()>> travaux;
  for (int k = 0; k < kInstances; ++k) {
    travaux.push_back([&, k] {
      FILE* f = fopen(journal(k).c_str(), "w");
      if (f == nullptr) return 1;
      {
        Instance instance(dossiers, k, graine + k, f);
        std::this_thread::sleep_until(depart);
        const auto fin =
            depart + std::chrono::duration_cast<Horloge::duration>(std::chrono::duration<double>(duree));
        while (Horloge::now() < fin) instance.Joue();
      }
      return fclose(f) == 0 ? 0 : 1;
    });
  }
  const std::vector<int> statuts = test::DansDesEnfants(duree + 60.0, travaux);
  EXPECT_EQ(statuts, std::vector<int>(kInstances, 0)) << "an instance failed or did not end in time";

  std::vector<std::string> journaux;
  for (int k = 0; k < kInstances; ++k) journaux.push_back(journal(k));
  for (const std::string& j : journaux) connu.Lit(j);
  Fautes fautes;
  VerifieMelange(connu, dossiers.Utilisateur(), &fautes);
  std::ostringstream resume;
  resume << kInstances << " instances, " << duree << " s, draws from " << graine << ", " << connu.Resume();
  std::cout << "[   mix    ] " << resume.str() << "\n";
  EXPECT_GT(connu.operations, 0);
  EXPECT_TRUE(fautes.nombres.empty()) << fautes.Texte();
  // A failed run keeps what it needs to be studied: the timing that made it
  // fail cannot be played again.
  if (testing::Test::HasFailure())
    ADD_FAILURE() << "Of the mix of " << resume.str() << ":\n"
                  << GardeMelange(dossiers, journaux, fautes, resume.str() + "\n");
}

// ---- an import beside another instance's saves, in a large library

// Writes `nombre` user programs from 1001 into `dossier`: "<prefixe> <i>",
// identifiers from `identificateurs`.
void EcritProgrammes(const std::string& dossier, int nombre, const std::string& prefixe,
                     int identificateurs) {
  for (int i = 0; i < nombre; ++i) {
    const std::string nom = prefixe + " " + std::to_string(i);
    banc::EcritItem(dossier, {1001 + i, nom.c_str(), "Bank", "Me", "Live", "Synth", "Pad", "Calm",
                              identificateurs + i, 0});
  }
}

// The names of the programs the user folder holds (a valid tag file's name
// line), each with how many hold it; `restes` gets the temporary files and
// the journal a write left.
std::map<std::string, int> NomsSurDisque(const std::string& dossier, std::vector<std::string>* restes) {
  std::map<std::string, int> noms;
  for (const auto& e : std::filesystem::directory_iterator(dossier)) {
    const std::string nom = e.path().filename().string();
    if (nom == ".Journal" || (nom.size() > 4 && nom.compare(nom.size() - 4, 4, ".tmp") == 0))
      restes->push_back(nom);
    if (nom.rfind("preset", 0) != 0 || e.path().extension() != ".inf") continue;
    const std::map<std::string, std::string> tags = LignesTags(kit::LireFichier(e.path().string()));
    if (tags.count("NOM_PRESET") != 0) ++noms[tags.at("NOM_PRESET")];
  }
  return noms;
}

// One instance imports a bank of 500 programs into a library of 5,000 while
// another, in another process, saves new programs back to back (a Save as
// each) from before the import's first program to after its last: every
// program of both lands once, at a number of its own, and neither instance
// is refused anything (the folder's lock is never kept from either past its
// wait, however large the library).
TEST(SeveralProcesses, AnImportBesideAnotherInstancesSavesInALargeLibraryLandsEveryProgram) {
  constexpr int kBibliotheque = 5000, kBanque = 500, kSauvesMax = 3000;
  banc::DossierTemporaire dossiers(true), source(true);
  EcritProgrammes(dossiers.Utilisateur(), kBibliotheque, "Here", 100000);
  EcritProgrammes(source.Utilisateur(), kBanque, "In", 700000);
  const std::string banque = dossiers.Racine() + "bank.ekvo";
  {
    banc::Bibliotheque s(source);
    s.gestion.InitImageDisquePresets();
    ASSERT_EQ(s.gestion.ExportUser(banque.c_str(), "Bank", "GLOBAL"), 0);
  }
  const std::string journalSauves = dossiers.Racine() + "saves";
  int premiere[2], finie[2];  // the saving instance's first save; the import's end
  ASSERT_EQ(pipe(premiere), 0);
  ASSERT_EQ(pipe(finie), 0);
  const std::vector<std::function<int()>> travaux = {
      [&] {
        banc::Bibliotheque b(dossiers, kTypeProgrammes, 1);
        b.gestion.InitImageDisquePresets();
        char c = 0;
        if (read(premiere[0], &c, 1) != 1) return 10;
        const int r =
            b.gestion.ImportBanque(banque.c_str(), "GLOBAL", 0, "Varnolt", "Varnolt", "Varnolt", "Varnolt");
        const bool refus = b.gestion.RefusAttente();
        if (write(finie[1], "f", 1) != 1) return 11;
        if (refus) return 12;
        return r == CGestionPreset::kImportOk ? 0 : 20 + r;
      },
      [&] {
        banc::Bibliotheque b(dossiers, kTypeProgrammes, 2);
        b.gestion.InitImageDisquePresets();
        FILE* journal = fopen(journalSauves.c_str(), "w");
        if (journal == nullptr) return write(premiere[1], "p", 1) == 1 ? 10 : 11;
        bool importFini = false;
        for (int k = 0; k < kSauvesMax && !importFini; ++k) {
          const std::string nom = "Saved " + std::to_string(k);
          b.gestion.ChangeNomPreset(nom.c_str());
          fprintf(journal, "%d\n", b.gestion.EcriturePreset(0, 1, 0));
          fflush(journal);
          if (k == 0 && write(premiere[1], "p", 1) != 1) return 11;
          // One save more once the import ended: the saves overlap its whole run.
          char c = 0;
          importFini = k > 0 && read(finie[0], &c, 1) == 1;
          if (k == 0) fcntl(finie[0], F_SETFL, O_NONBLOCK);
        }
        return fclose(journal) == 0 ? 0 : 13;
      },
  };
  const std::vector<int> statuts = test::DansDesEnfants(900.0, travaux);
  for (int fd : {premiere[0], premiere[1], finie[0], finie[1]}) close(fd);
  EXPECT_EQ(statuts[0], 0) << "the import (12: refused, the lock kept by the other past its wait; 20 + its "
                              "answer: not every program came in)";
  EXPECT_EQ(statuts[1], 0) << "the saving instance";
  const std::vector<std::string> reponses = Lignes(journalSauves);
  ASSERT_FALSE(reponses.empty());
  int refusees = 0;
  for (const std::string& r : reponses) refusees += r != std::to_string(CGestionPreset::kSauveOk);
  EXPECT_EQ(refusees, 0) << "of " << reponses.size() << " saves";
  EXPECT_LT(reponses.size(), static_cast<size_t>(kSauvesMax)) << "the import ran past the last save";

  std::vector<std::string> restes;
  const std::map<std::string, int> noms = NomsSurDisque(dossiers.Utilisateur(), &restes);
  EXPECT_EQ(restes, std::vector<std::string>());
  int manquants = 0, doubles = 0;
  const auto Compte = [&](const std::string& nom) {
    const auto n = noms.find(nom);
    manquants += n == noms.end();
    doubles += n != noms.end() && n->second > 1;
  };
  for (int i = 0; i < kBibliotheque; ++i) Compte("Here " + std::to_string(i));
  for (int i = 0; i < kBanque; ++i) Compte("In " + std::to_string(i));
  for (size_t k = 0; k < reponses.size(); ++k) Compte("Saved " + std::to_string(k));
  EXPECT_EQ(manquants, 0);
  EXPECT_EQ(doubles, 0);
  size_t total = 0;
  for (const auto& [nom, n] : noms) total += static_cast<size_t>(n);
  EXPECT_EQ(total, kBibliotheque + kBanque + reponses.size());
  // The library reads what landed.
  banc::Bibliotheque apres(dossiers, kTypeProgrammes, 3);
  apres.gestion.InitImageDisquePresets();
  EXPECT_EQ(static_cast<size_t>(apres.gestion.RetourneNombrePresetTotal()), total);
}

}  // namespace
}  // namespace tolv
