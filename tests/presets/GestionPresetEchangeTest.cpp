/*
 * Exercises the exchange files of CGestionPreset in both directions, against real files in
 * temporary folders. A test writes items to disk, has a library scan them with
 * InitImageDisquePresets, exports to an .ekvo file under the root, then compares that text or
 * imports it into another library and compares the resulting .inf and .prt files. The scan comes
 * before the exports because groups, sub-groups and the current item are chosen from what it
 * indexed. The import tests check the returned code together with the folder's contents, since an
 * import can report a problem and still have brought in some items.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "BancPresets.h"
#include "presets/GestionPreset.h"
#include "presets/VerrouDossier.h"
#include "tests/kit/EnfantBorne.h"

namespace tolv {
namespace {

using banc::Aujourdhui;
using banc::Chemin;
using banc::Existe;

// Five user items in two banks, with parameter files of several sizes: one of
// exactly 1,024 bytes and one holding every byte value.
void CinqItems(const banc::DossierTemporaire& d) {
  // Fields in order: number, name, bank, author, project, genre, type, feeling, identifier,
  // factory flag. The names are not in number order across the banks (Gamma is 1003, Delta 1004),
  // so a test can tell an export sorted by name from one sorted by number.
  const banc::Item items[] = {
      {1001, "Alpha", "Bank A", "Me", "P1", "G1", "Pad", "Calm", 11, 0},
      {1002, "Beta", "Bank A", "You", "P2", "G2", "Bass", "Dark", 12, 0},
      {1003, "Gamma", "Bank A", "Me", "P1", "G1", "Lead", "Warm", 13, 0},
      {1004, "Delta", "Bank B", "Me", "P3", "G3", "Pad", "Calm", 14, 0},
      {1005, "Epsilon", "Bank B", "Them", "P3", "G3", "Keys", "Bright", 15, 0},
  };
  // This runs before the two writes below: EcritItem also gives each item a small parameter file,
  // which they then replace for 1002 and 1003.
  for (const banc::Item& item : items) banc::EcritItem(d.Utilisateur(), item);
  banc::Ecrit(Chemin(d.Utilisateur(), 1002, ".prt"), std::string(1024, 'x'));
  std::string octets;
  // 7 and 256 share no factor, so any 256 consecutive values of i give 256 different bytes. The
  // 2,600 bytes therefore include '#', '!', line feeds and zeros, which the exchange format itself
  // uses or which would end a C string.
  for (int i = 0; i < 2600; ++i) octets += static_cast<char>(i * 7 % 256);
  banc::Ecrit(Chemin(d.Utilisateur(), 1003, ".prt"), octets);
}

// Imports with the arguments most tests share. A null type is a case of its own: the header cases
// below expect it to be accepted when the file has no kind line and refused when it has one.
int Importe(CGestionPreset& g, const std::string& chemin, const char* type = "GLOBAL") {
  return g.ImportBanque(chemin.c_str(), type, 0, "Varnolt", "Varnolt", "Varnolt", "Varnolt");
}

// Pins the exchange text byte for byte, so any change to a tag, its order or its number format
// fails here. The block is not a copy of the .inf file: the bank becomes the one given to the
// export, the modification date is today's and the number is written as 0000 instead of 7, while
// the creation date, identifier and factory flag are kept.
TEST(Export, OneItemBlockIsLaidOutAsTheFormatSays) {
  banc::DossierTemporaire dossiers;
  banc::EcritItem(dossiers.Usine(),
                  {7, "Brass", "Factory", "VORN-lab", "Core", "Synth", "Brass", "Bright", 107, 1});
  banc::Bibliotheque b(dossiers);
  b.gestion.InitImageDisquePresets();
  // ExportPreset takes no number: it writes the current item, so one must be selected first. The
  // only item is at position 0 of group 0, sub-group 0.
  ASSERT_EQ(b.gestion.ChangeGroupePreset(0, 0, 0), 0);
  const std::string chemin = dossiers.Racine() + "one.ekvo";
  EXPECT_EQ(b.gestion.ExportPreset(chemin.c_str(), "Shared", "GLOBAL"), 0);
  EXPECT_EQ(
      kit::LireFichier(chemin),
      "!TYPE_PRESET#GLOBAL#\n!TYPE_EXPORT#Varnolt#\n!VERSION#2.61#\n"
      "!DEBUT_INFORMATION_PRESET#\n"
      "!NOM_PRESET#Brass#\n!NOM_BANQUE#Shared#\n!NOM_AUTEUR#VORN-lab#\n!NOM_PROJET#Core#\n!NOM_GENRE#Synth#\n"
      "!NOM_TYPE#Brass#\n!NOM_FEELING#Bright#\n!DATE_CREATION# 01/02/2020#\n!STEREO#00#\n!FREQECH#0#\n"
      "!NBRSAMPLETOTAL#0#\n!PITCH#0.000000e+00#\n!IDENTIFICATEUR#107#\n!DATE_MODIFICATION#" +
          Aujourdhui() +
          "#\n!USINE#01#\n!NUMERO_PRESET#0000#\n"
          "!FIN_INFORMATION_PRESET#\n!DEBUT_PRESET#\n!CORPS#p7#\n!FIN_PRESET#\n");
  EXPECT_EQ(b.proprietaire.debutsExport, 1);
  EXPECT_EQ(b.proprietaire.finsExport, 1);
  EXPECT_EQ(b.proprietaire.autresExport, 1);
  // 11 is the length of the parameter text "!CORPS#p7#" with its line feed: the owner was handed
  // the whole body once.
  EXPECT_EQ(b.proprietaire.octetsAnalyses, 11);
  // The block's tag lines go through no file of the user folder, which every
  // instance shares: one that cannot be written there changes nothing.
  EXPECT_FALSE(Existe(dossiers.Utilisateur() + "presetDummy.inf"));
  const std::string bloc = kit::LireFichier(chemin);
  // A folder at the temporary name stops a regular file from being created there, even for a user
  // whom permissions would not stop.
  std::filesystem::create_directory(dossiers.Utilisateur() + "presetDummy.inf.tmp");
  EXPECT_EQ(b.gestion.ExportPreset(chemin.c_str(), "Shared", "GLOBAL"), 0);
  EXPECT_EQ(kit::LireFichier(chemin), bloc);
  std::filesystem::remove(dossiers.Utilisateur() + "presetDummy.inf.tmp");
  EXPECT_FALSE(Existe(dossiers.Utilisateur() + "presetDummy.inf"));
  // One block alone, into a file the caller holds: the same lines.
  const std::string seul = dossiers.Racine() + "block";
  FILE* f = fopen(seul.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(b.gestion.ExportContenuPreset(7, f, "Shared"), 0);
  // The refused call must also leave the stream as it was: the comparison after fclose expects the
  // block of item 7 and nothing after it.
  EXPECT_EQ(b.gestion.ExportContenuPreset(8, f, "Shared"), CGestionPreset::kEcritureEchec);  // not listed
  fclose(f);
  // The expected text is the earlier export without its three header lines, which
  // ExportContenuPreset does not write.
  EXPECT_EQ(kit::LireFichier(seul), bloc.substr(bloc.find("!DEBUT_INFORMATION_PRESET#")));

  // No kind text: no kind line. A path that cannot be written: nothing at all.
  EXPECT_EQ(b.gestion.ExportPreset(chemin.c_str(), "Shared", nullptr), 0);
  // 22 is the length of the "!TYPE_EXPORT#Varnolt#" line with its line feed, so this shows that
  // the file now starts with it.
  EXPECT_EQ(kit::LireFichier(chemin).substr(0, 22), "!TYPE_EXPORT#Varnolt#\n");
  EXPECT_EQ(b.gestion.ExportPreset((dossiers.Racine() + "no/such.ekvo").c_str(), "Shared", "GLOBAL"), -1);
  // Three exports have started: the first, the one made beside the blocking folder and the one
  // without a kind. The path that cannot be written and the two direct block calls do not tell the
  // owner of a start.
  EXPECT_EQ(b.proprietaire.debutsExport, 3);
}

TEST(ExportImport, FiveItemsComeBackEqualInOneBank) {
  banc::DossierTemporaire source;
  CinqItems(source);
  banc::Bibliotheque a(source);
  a.gestion.InitImageDisquePresets();
  const std::string chemin = source.Racine() + "five.ekvo";
  // The two -1 arguments select every group and every sub-group.
  ASSERT_EQ(a.gestion.ExportBanque(chemin.c_str(), "Shared", "GLOBAL", -1, -1), 0);
  EXPECT_EQ(a.proprietaire.autresExport, 0);  // a bank export adds nothing of the owner's

  banc::DossierTemporaire cible;
  banc::Bibliotheque b(cible);
  b.gestion.InitImageDisquePresets();
  ASSERT_EQ(Importe(b.gestion, chemin), CGestionPreset::kImportOk);
  // In the export's order (the tree's: by name), at the first free numbers.
  const char* noms[] = {"Alpha", "Beta", "Delta", "Epsilon", "Gamma"};
  // The number each exported item had in the source folder, in the order of noms. Delta, third in
  // the export, goes from 1004 to 1003, so numbers are not carried over by the file.
  const int sources[] = {1001, 1002, 1004, 1005, 1003};
  for (int i = 0; i < 5; ++i) {
    const int numero = 1001 + i;
    InfoPreset avant, apres;
    ASSERT_EQ(a.gestion.LectureInformationPreset(sources[i], &avant, source.Utilisateur().c_str()), 0);
    ASSERT_EQ(b.gestion.LectureInformationPreset(numero, &apres, cible.Utilisateur().c_str()), 0);
    EXPECT_STREQ(apres.nom, noms[i]);
    EXPECT_STREQ(apres.banque, "Shared");
    for (int code : {kChampNom, kChampAuteur, kChampProjet, kChampGenre, kChampType, kChampFeeling})
      EXPECT_STREQ(ChampInfo(apres, code), ChampInfo(avant, code)) << noms[i] << " " << code;
    // The creation date travels with the item, whereas the modification date becomes the day of
    // the import.
    EXPECT_STREQ(apres.dateCreation, avant.dateCreation);
    EXPECT_EQ(std::string(apres.dateModification), Aujourdhui());
    EXPECT_EQ(apres.identificateur, avant.identificateur);
    EXPECT_EQ(apres.usine, 0);
    // Compares whole parameter files, including the one with '#' and zero bytes and the one of
    // 1,024 bytes without a final line feed. The import may neither interpret the body nor add or
    // drop a byte.
    EXPECT_EQ(kit::LireFichier(Chemin(cible.Utilisateur(), numero, ".prt")),
              kit::LireFichier(Chemin(source.Utilisateur(), sources[i], ".prt")))
        << noms[i];
    EXPECT_STREQ(b.gestion.RetourneNomChampPreset(kChampNom, numero), noms[i]);
  }
  // The five items differ in the other tags but now share one bank, so they form a single group
  // although they came from two.
  EXPECT_EQ(b.gestion.RetourneNombreGroupe(kNiveauGroupe, 0), 1);
  EXPECT_EQ(b.gestion.RetourneNombrePreset(kNiveauGroupe, 0, 0), 5);
  EXPECT_EQ(b.gestion.RetourneNombrePresetTotal(), 0);  // the total is the last scan's

  // Again: every identifier is there already, nothing is added.
  ASSERT_EQ(Importe(b.gestion, chemin), CGestionPreset::kImportOk);
  EXPECT_FALSE(Existe(Chemin(cible.Utilisateur(), 1006, ".inf")));
  // Into the library that exported them: the same.
  ASSERT_EQ(Importe(a.gestion, chemin), CGestionPreset::kImportOk);
  // The source library has no bank called "Shared", so it is the identifiers 11 to 15, not the
  // bank, that make these items known.
  EXPECT_FALSE(Existe(Chemin(source.Utilisateur(), 1006, ".inf")));
}

// The bank given to imported items must not be one the library already has. A digit is appended
// and raised until the name is new, and the text is shortened when the digit would not fit.
TEST(Import, TheBankIsMadeUniqueAndCutToFit) {
  banc::DossierTemporaire dossiers;
  const std::string long63(63, 'b');
  banc::EcritItem(dossiers.Utilisateur(), {1001, "One", "Bass", "A", "P", "G", "T", "F", 11, 0});
  banc::EcritItem(dossiers.Utilisateur(), {1002, "Two", "Bass1", "A", "P", "G", "T", "F", 12, 0});
  banc::EcritItem(dossiers.Utilisateur(), {1003, "Three", long63.c_str(), "A", "P", "G", "T", "F", 13, 0});
  banc::Bibliotheque b(dossiers);
  b.gestion.InitImageDisquePresets();
  // A block with few tags: author, project, genre, type, feeling and dates are left out, and the
  // import must still accept it.
  auto bloc = [](const std::string& nom, const std::string& banque, int ident) {
    return "!DEBUT_INFORMATION_PRESET#\n!NOM_PRESET#" + nom + "#\n!NOM_BANQUE#" + banque +
           "#\n!IDENTIFICATEUR#" + std::to_string(ident) +
           "#\n!FIN_INFORMATION_PRESET#\n!DEBUT_PRESET#\nbody#\n!FIN_PRESET#\n";
  };
  const std::string entete = "!TYPE_PRESET#GLOBAL#\n!TYPE_EXPORT#Varnolt#\n!VERSION#2.61#\n";
  const std::string chemin = dossiers.Racine() + "in.ekvo";
  // "Bass" and "Bass1" are taken, so N1 goes to "Bass2". N2 follows it there although its own
  // block says "Other". N3 carries the identifier of the item "One" and is skipped, which leaves
  // number 1006 free for the next import.
  banc::Ecrit(chemin, entete + bloc("N1", "Bass", 91) + bloc("N2", "Other", 92) + bloc("N3", "Bass", 11));
  ASSERT_EQ(Importe(b.gestion, chemin), CGestionPreset::kImportOk);
  EXPECT_STREQ(b.gestion.RetourneNomChampPreset(kChampBanque, 1004), "Bass2");
  EXPECT_STREQ(b.gestion.RetourneNomChampPreset(kChampBanque, 1005), "Bass2");  // every item of the file
  EXPECT_EQ(b.gestion.RetourneIdentificateurParNum(1006), -1);  // identifier 11 is there already
  // The parameter file is what stands between the "!DEBUT_PRESET#" and "!FIN_PRESET#" lines, with
  // the body's own line feed kept.
  EXPECT_EQ(kit::LireFichier(Chemin(dossiers.Utilisateur(), 1004, ".prt")), "body#\n");

  banc::Ecrit(chemin, entete + bloc("N4", long63, 94));
  ASSERT_EQ(Importe(b.gestion, chemin), CGestionPreset::kImportOk);
  // The 63-character name is taken, and adding a digit would make 64. One 'b' gives way: 62 of
  // them and "1" make 63 again.
  EXPECT_STREQ(b.gestion.RetourneNomChampPreset(kChampBanque, 1006), (std::string(62, 'b') + "1").c_str());
}

TEST(Import, HeadersThatAreRefused) {
  banc::DossierTemporaire dossiers;
  banc::Bibliotheque b(dossiers, kTypeSequences);
  b.gestion.InitImageDisquePresets();
  const std::string chemin = dossiers.Racine() + "h.ekvo";
  struct Cas {
    const char* entete;
    const char* type;
    int resultat;
  };
  // The cases also fix which refusal wins. With both the kind and the product wrong, the answer is
  // the other product. Without a version line the file is no exchange file at all, whatever its
  // product and kind.
  const Cas cas[] = {
      {"!TYPE_PRESET#GLOBAL#\n!TYPE_EXPORT#Varnolt#\n!VERSION#2.61#\n", "PATTERN",
       CGestionPreset::kImportAutreType},
      {"!TYPE_PRESET#PATTERN#\n!TYPE_EXPORT#Other#\n!VERSION#2.61#\n", "PATTERN",
       CGestionPreset::kImportAutreProduit},
      {"!TYPE_PRESET#GLOBAL#\n!TYPE_EXPORT#Other#\n!VERSION#2.61#\n", "PATTERN",
       CGestionPreset::kImportAutreProduit},
      {"!TYPE_PRESET#PATTERN#\n!TYPE_EXPORT#Varnolt#\n", "PATTERN", CGestionPreset::kImportPasEchange},
      {"!TYPE_PRESET#GLOBAL#\n!TYPE_EXPORT#Other#\n!NOVERSION#1#\n", "PATTERN",
       CGestionPreset::kImportPasEchange},
      {"!NOM_PRESET#x#\n", "PATTERN", CGestionPreset::kImportPasEchange},
      {"", "PATTERN", CGestionPreset::kImportPasEchange},
      {"!TYPE_PRESET#PATTERN#\n!TYPE_EXPORT#Varnolt#\n!VERSION#2.61#\n", nullptr,
       CGestionPreset::kImportPasEchange},
      {"!TYPE_EXPORT#Varnolt#\n!VERSION#2.61#\n", "PATTERN", CGestionPreset::kImportOk},  // any kind then
      {"!TYPE_EXPORT#Varnolt#\n!VERSION#2.61#\n", nullptr, CGestionPreset::kImportOk},
  };
  for (const Cas& c : cas) {
    // Each case gets the same importable block after its header, so a refusal can come from the
    // header alone.
    banc::Ecrit(chemin, std::string(c.entete) +
                            "!DEBUT_INFORMATION_PRESET#\n!NOM_PRESET#x#\n!FIN_INFORMATION_PRESET#\n"
                            "!DEBUT_PRESET#\nb\n!FIN_PRESET#\n");
    EXPECT_EQ(Importe(b.gestion, chemin, c.type), c.resultat) << c.entete;
  }
  EXPECT_EQ(Importe(b.gestion, dossiers.Racine() + "missing.ekvo"), CGestionPreset::kImportIllisible);
  // A FIFO or a device picked in the dialog is a file that cannot be read:
  // nothing waits for a writer or reads without end, and nothing is imported.
  test::CDelaiMax delai(30);
  const std::string fifo = dossiers.Racine() + "fifo.ekvo", zero = dossiers.Racine() + "zero.ekvo";
  // A plain blocking open of a FIFO for reading waits until some process opens it for writing, and
  // none does here.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  // The link's own name looks like an ordinary exchange file. What it leads to never reaches an
  // end of file, so reading until the end would not return.
  std::filesystem::create_symlink("/dev/zero", zero);
  const int avant = b.gestion.RetourneNombrePresetTotal();
  for (const std::string& f : {fifo, zero})
    EXPECT_EQ(Importe(b.gestion, f), CGestionPreset::kImportIllisible) << f;
  EXPECT_EQ(b.gestion.RetourneNombrePresetTotal(), avant);
}

// Cuts one good file at chosen places. Each cut must bring in exactly the items whose block is
// complete, and the result must tell whether a started block was lost.
TEST(Import, FileCutAnywhereBringsTheWholeItemsBeforeTheCutAndNothingElse) {
  banc::DossierTemporaire source;
  CinqItems(source);
  banc::Bibliotheque a(source);
  a.gestion.InitImageDisquePresets();
  const std::string chemin = source.Racine() + "five.ekvo";
  ASSERT_EQ(a.gestion.ExportBanque(chemin.c_str(), "Shared", "GLOBAL", -1, -1), 0);
  const std::string complet = kit::LireFichier(chemin);
  // Where each item block ends.
  std::vector<size_t> fins;
  // 13 is the length of the end line with its line feed, so each entry is the offset just past a
  // block. The count asserted below also shows that no parameter body contains that line.
  for (size_t p = complet.find("!FIN_PRESET#\n"); p != std::string::npos;
       p = complet.find("!FIN_PRESET#\n", p + 1))
    fins.push_back(p + 13);
  ASSERT_EQ(fins.size(), 5u);

  // The cuts fall before the first block is complete, at a block's end with or without its line
  // feed, a few bytes into the next block, inside a body or its tags, and inside the end line
  // itself. For example fins[2] - 12 keeps just its "!", and fins[4] - 2 loses "#" and the line
  // feed. The last value cuts nothing.
  for (size_t coupe : {size_t{70}, fins[0] - 1, fins[0] + 5, fins[1] + 300, fins[2] - 12, fins[2] - 6,
                       fins[3] - 1, fins[4] - 2, fins[4] - 1, fins[4]}) {
    banc::DossierTemporaire cible;
    // No scan is made on this library: an import must find the free numbers and file its items
    // without one.
    banc::Bibliotheque b(cible);
    const std::string coupeChemin = cible.Racine() + "cut.ekvo";
    banc::Ecrit(coupeChemin, complet.substr(0, coupe));
    size_t entiers = 0;
    while (entiers < fins.size() && fins[entiers] - 1 <= coupe) ++entiers;  // the last line feed may go
    const int resultat = Importe(b.gestion, coupeChemin);
    // A cut at fins[0] - 1 gives one whole item and a clean end, so kImportOk. At fins[0] + 5
    // there is still one whole item, but five bytes of the next block follow, so kImportTronque.
    const bool propre = entiers > 0 && coupe <= fins[entiers - 1];  // nothing of the next block
    EXPECT_EQ(resultat, propre ? CGestionPreset::kImportOk : CGestionPreset::kImportTronque) << coupe;
    for (size_t i = 0; i < 5; ++i) {
      // An item has both files or neither: a tag file without its parameters, or the reverse,
      // would be a half import.
      EXPECT_EQ(Existe(Chemin(cible.Utilisateur(), 1001 + static_cast<int>(i), ".inf")), i < entiers)
          << coupe;
      EXPECT_EQ(Existe(Chemin(cible.Utilisateur(), 1001 + static_cast<int>(i), ".prt")), i < entiers)
          << coupe;
    }
    // A block dropped at the cut must not leave its temporary files behind either.
    for (const auto& e : std::filesystem::directory_iterator(cible.Utilisateur()))
      EXPECT_EQ(e.path().string().find(".tmp"), std::string::npos) << coupe;
  }
}

// A write failure costs the one item it hits. The import goes on with the rest and still reports
// kImportEcriture, so that code does not mean that nothing was imported.
TEST(Import, ItemWhoseFilesCannotBeWrittenIsLeftOutWhole) {
  banc::DossierTemporaire source;
  CinqItems(source);
  banc::Bibliotheque a(source);
  a.gestion.InitImageDisquePresets();
  const std::string chemin = source.Racine() + "five.ekvo";
  ASSERT_EQ(a.gestion.ExportBanque(chemin.c_str(), "Shared", "GLOBAL", -1, -1), 0);

  banc::DossierTemporaire cible;
  banc::Bibliotheque b(cible);
  // Beta is second in the export, so 1002 is the number it will try. The folder at its temporary
  // parameter name makes that write fail.
  std::filesystem::create_directory(Chemin(cible.Utilisateur(), 1002, ".prt.tmp"));
  EXPECT_EQ(Importe(b.gestion, chemin), CGestionPreset::kImportEcriture);
  EXPECT_FALSE(Existe(Chemin(cible.Utilisateur(), 1002, ".inf")));
  // The next items take the next numbers and come in as usual.
  EXPECT_STREQ(b.gestion.RetourneNomChampPreset(kChampNom, 1001), "Alpha");
  // Number 1002 is not tried again for the next item: Delta takes 1003, Epsilon 1004 and Gamma
  // 1005.
  EXPECT_STREQ(b.gestion.RetourneNomChampPreset(kChampNom, 1003), "Delta");
  EXPECT_STREQ(b.gestion.RetourneNomChampPreset(kChampNom, 1005), "Gamma");
  EXPECT_EQ(kit::LireFichier(Chemin(cible.Utilisateur(), 1005, ".prt")),
            kit::LireFichier(Chemin(source.Utilisateur(), 1003, ".prt")));
}

TEST(Export, SelectionsAndGroups) {
  banc::DossierTemporaire dossiers;
  CinqItems(dossiers);
  banc::EcritItem(dossiers.Usine(), {1, "Factory One", "Bank A", "V", "P", "G", "Pad", "F", 101, 1});
  banc::EcritItem(dossiers.Usine(), {0, "Factory Zero", "Bank Z", "V", "P", "G", "Keys", "F", 100, 1});
  banc::Bibliotheque b(dossiers);
  // Both sort keys are set before the scan, so the tree is built by bank, then by type. The group
  // and sub-group numbers used below depend on this.
  b.gestion.ChangementTriGroupe(kNiveauGroupe, 0);
  b.gestion.ChangementTriGroupe(kNiveauSousGroupe, 3);
  b.gestion.InitImageDisquePresets();
  const std::string chemin = dossiers.Racine() + "x.ekvo";
  auto noms = [&] { return banc::NomsExportes(chemin); };
  using V = std::vector<std::string>;
  // Groups: Bank A (Alpha, Beta, Factory One, Gamma), Bank B (Delta, Epsilon);
  // sub-groups by type.
  EXPECT_EQ(b.gestion.ExportBanque(chemin.c_str(), "S", "GLOBAL", 0, -1), 0);
  EXPECT_EQ(noms(), (V{"Beta", "Gamma", "Alpha"}));  // factory items are left out
  EXPECT_EQ(b.gestion.ExportBanque(chemin.c_str(), "S", "GLOBAL", -1, 1), 0);
  // Sub-group numbers count within each group: number 1 is Lead in Bank A (Bass, Lead, Pad) but
  // Pad in Bank B (Keys, Pad). Bank Z has one sub-group and gives nothing.
  EXPECT_EQ(noms(), (V{"Gamma", "Delta"}));  // sub-group 1 of every group
  EXPECT_EQ(b.gestion.ExportBanque(chemin.c_str(), "S", "GLOBAL", 1, 0), 0);
  EXPECT_EQ(noms(), (V{"Epsilon"}));
  // There are three groups, so 5 matches none. That is no error: the export succeeds with no
  // items.
  EXPECT_EQ(b.gestion.ExportBanque(chemin.c_str(), "S", "GLOBAL", 5, -1), 0);
  EXPECT_EQ(noms(), V{});
  EXPECT_EQ(b.gestion.ExportUser(chemin.c_str(), "S", "GLOBAL"), 0);
  EXPECT_EQ(noms(), (V{"Beta", "Gamma", "Alpha", "Epsilon", "Delta"}));

  // Preset 0, the first factory preset, is exported like any other; a
  // negative number is skipped and a repeated one written once.
  const int liste[] = {1005, 0, 1, -3, 1777, 1002, 0, 1005};
  // The result 1 reports the item that could not be read, yet the others are written, in the
  // list's order and not the tree's. Of eight entries, -3 is skipped, 1777 fails, and the second 0
  // and 1005 are repeats, which leaves four.
  EXPECT_EQ(b.gestion.ExportSelectedItem(chemin.c_str(), "S", "GLOBAL", kChampNom, nullptr, nullptr, nullptr,
                                         nullptr, nullptr, nullptr, liste, 8),
            1);  // 1777 has no files
  EXPECT_EQ(noms(), (V{"Epsilon", "Factory Zero", "Factory One", "Beta"}));
  std::vector<int> types(16, 0);
  types[4] = 1;  // "Pad", value 3 of the type list (Bass, Keys, Lead, Pad)
  // With no list of numbers the filter chooses the items. The type table is indexed by the value's
  // place plus one, so "Pad" at place 3 sets entry 4. Factory Zero is left out because its type is
  // Keys.
  EXPECT_EQ(b.gestion.ExportSelectedItem(chemin.c_str(), "S", "GLOBAL", kChampBanque, nullptr, nullptr,
                                         types.data(), nullptr, nullptr, nullptr, nullptr, 0),
            0);
  EXPECT_EQ(noms(), (V{"Alpha", "Factory One", "Delta"}));  // factory items included
}

// Damages a good file in 2,000 ways. A trial may be accepted or refused, but it must return one of
// the import's codes and leave nothing but complete, expected files in the user folder.
TEST(Import, MutatedExchangeFilesImportSafelyAndOnlyIntoTheUserFolder) {
  banc::DossierTemporaire source;
  CinqItems(source);
  banc::Bibliotheque a(source);
  a.gestion.InitImageDisquePresets();
  // Three items: a small parameter file, one of 1,024 bytes, one of 2,600.
  const std::string cheminSource = source.Racine() + "three.ekvo";
  const int numeros[] = {1001, 1002, 1003};
  ASSERT_EQ(a.gestion.ExportSelectedItem(cheminSource.c_str(), "Shared", "GLOBAL", kChampNom, nullptr,
                                         nullptr, nullptr, nullptr, nullptr, nullptr, numeros, 3),
            0);
  const std::string original = kit::LireFichier(cheminSource);
  const std::string morceaux[] = {"!",
                                  "#",
                                  "\n",
                                  "\r",
                                  "!FIN_PRESET#",
                                  "!DEBUT_PRESET#",
                                  "../../evil",
                                  "!NUMERO_PRESET#-5#",
                                  "!NOM_BANQUE#../../x#",
                                  "!FIN_INFORMATION_PRESET#",
                                  "!DEBUT_INFORMATION_PRESET#",
                                  std::string(300, 'z'),
                                  std::string(1, '\0')};

  banc::DossierTemporaire cible(true);
  const std::string chemin = cible.Racine() + "m.ekvo";
  // The names the root may hold. A bank name or a piece such as "../../x" that reached a file path
  // could create an entry beside the user folder, and the loop over the root looks for one after
  // each import.
  const std::set<std::string> attendus = {"Factory", "User", "m.ekvo"};
  // The fixed seed makes each run produce the same 2,000 files, so the trial number printed with a
  // failure is enough to get its file again.
  std::mt19937 hasard(1234);
  for (int essai = 0; essai < 2000; ++essai) {
    std::string m = original;
    const int mutations = 1 + static_cast<int>(hasard() % 4);
    // Stops once the text is empty, because the position below is taken modulo its size. A cut at
    // position 0 can empty it, and an empty file is then imported like the others.
    for (int k = 0; k < mutations && !m.empty(); ++k) {
      const size_t p = hasard() % m.size();
      switch (hasard() % 4) {
        case 0:
          m[p] = static_cast<char>(hasard() % 256);
          break;
        case 1:
          // Removes 1 to 40 bytes. Near the end, std::string::erase takes what is left, so p plus
          // the count may pass the size.
          m.erase(p, 1 + hasard() % 40);
          break;
        case 2:
          m.insert(p, morceaux[hasard() % (sizeof morceaux / sizeof morceaux[0])]);
          break;
        default:
          m.resize(p);
          break;
      }
    }
    banc::Ecrit(chemin, m);
    // Starts each trial from an empty user folder, so that what is found there was written by this
    // import. The library is built afterwards, on the new folder.
    std::filesystem::remove_all(cible.Utilisateur());
    std::filesystem::create_directory(cible.Utilisateur());
    banc::Bibliotheque b(cible);
    const int r = Importe(b.gestion, chemin);
    // Relies on kImportOk being the lowest result and kImportTronque the highest. A new result
    // outside that range would fail here.
    EXPECT_TRUE(r >= CGestionPreset::kImportOk && r <= CGestionPreset::kImportTronque) << essai;
    for (const auto& e : std::filesystem::directory_iterator(cible.Racine()))
      ASSERT_EQ(attendus.count(e.path().filename().string()), 1u) << essai << " " << e.path();
    for (const auto& e : std::filesystem::directory_iterator(cible.Utilisateur())) {
      const std::string nom = e.path().filename().string();
      // "preset1001.inf" has 14 characters, and longer numbers are allowed. The length is tested
      // first because substr would throw on a name shorter than four. A leftover such as
      // "preset1001.inf.tmp" ends in neither extension and fails the check.
      const bool item = nom.size() >= 14 && nom.rfind("preset", 0) == 0 &&
                        (nom.substr(nom.size() - 4) == ".inf" || nom.substr(nom.size() - 4) == ".prt");
      // Besides the items: the change notice, the turnstile of the folder's
      // lock and the writers' register.
      ASSERT_TRUE(item || nom == "Modif" || nom == CVerrouDossier::kTourniquet || nom == kRegistreEcrivains)
          << essai << " " << nom;
      ASSERT_TRUE(e.is_regular_file()) << essai << " " << nom;
    }
  }
}

}  // namespace
}  // namespace tolv
