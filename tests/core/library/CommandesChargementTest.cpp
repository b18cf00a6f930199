#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/state/ClesParametres.h"
#include "presets/EchecsEcriture.h"
#include "tests/core/BibliothequesFixture.h"
#include "tests/core/FluxMemoire.h"
#include "tests/core/ProgrammeVarie.h"
#include "tests/kit/EntreesNonRegulieres.h"

namespace tolv {
namespace {

class ChargementBibliotheque : public BibliothequesFixture {
 protected:
  // A program with every field varied, the joystick at rest; the performance
  // state a preset does not carry keeps its factory value.
  static void Varie(ParamProgramme_2_0& p) {
    VarieProgramme(p);
    EcritFlottant(p, 1733, 0.5f);
    EcritFlottant(p, 1734, 0.5f);
  }

  // Tag records field by field (texts up to their end, not the bytes after
  // it). Left out: what tag files never carry back, the comment (read, never
  // written) and the sample fields (written, never read; nothing here uses them).
  static void ExpectMemesInfos(const InfoPreset& a, const InfoPreset& b) {
    for (int code :
         {kChampNom, kChampBanque, kChampAuteur, kChampProjet, kChampGenre, kChampType, kChampFeeling})
      EXPECT_STREQ(ChampInfo(a, code), ChampInfo(b, code)) << "field " << code;
    EXPECT_STREQ(a.dateCreation, b.dateCreation);
    EXPECT_STREQ(a.dateModification, b.dateModification);
    const int32_t ea[] = {a.favori,        a.usine,          a.numero,           a.identificateur,
                          a.optionFavoris, a.optionNegatifs, a.optionUsineCachee};
    const int32_t eb[] = {b.favori,        b.usine,          b.numero,           b.identificateur,
                          b.optionFavoris, b.optionNegatifs, b.optionUsineCachee};
    for (size_t i = 0; i < sizeof ea / sizeof ea[0]; ++i) EXPECT_EQ(ea[i], eb[i]) << "int " << i;
    EXPECT_EQ(memcmp(a.reserve, b.reserve, sizeof a.reserve), 0);
  }

  // Every float of two programs, the ten tag records field by field.
  static void ExpectMemesProgrammes(const ParamProgramme_2_0& a, const ParamProgramme_2_0& b) {
    constexpr int kDebutInfos = 3427, kFinInfos = 3427 + 10 * 226;
    for (int f = 0; f < kNbrFlottantsProgramme; ++f) {
      if (f >= kDebutInfos && f < kFinInfos) continue;
      float x = LitFlottant(a, f), y = LitFlottant(b, f);
      if (memcmp(&x, &y, 4) != 0) ADD_FAILURE() << "program float " << f << ": " << x << " vs " << y;
    }
    {
      SCOPED_TRACE("program record");
      ExpectMemesInfos(a.infoProgramme, b.infoProgramme);
    }
    {
      SCOPED_TRACE("pattern record");
      ExpectMemesInfos(a.infoSequenceur, b.infoSequenceur);
    }
    for (int k = 0; k < kNbrLayers; ++k) {
      SCOPED_TRACE("layer record " + std::to_string(k));
      ExpectMemesInfos(a.infoLayers[k], b.infoLayers[k]);
    }
  }

  // The floats of two programs outside their tag records that differ: a count
  // and the first of them, or "" when none does.
  static std::string FlottantsDifferents(const ParamProgramme_2_0& a, const ParamProgramme_2_0& b) {
    constexpr int kDebutInfos = 3427, kFinInfos = 3427 + 10 * 226;
    int n = 0, premier = -1;
    for (int f = 0; f < kNbrFlottantsProgramme; ++f) {
      if (f >= kDebutInfos && f < kFinInfos) continue;
      float x = LitFlottant(a, f), y = LitFlottant(b, f);
      if (memcmp(&x, &y, 4) == 0) continue;
      if (n++ == 0) premier = f;
    }
    return n == 0 ? "" : std::to_string(n) + " floats, the first " + std::to_string(premier);
  }

  // The place of an item in the tree of a library: sub-group, group, position.
  PlacePreset Place(int genre, int numero) {
    CGestionPreset* b = coeur->Bibliotheque(genre);
    for (int g = 0; g < b->RetourneNombreGroupe(kNiveauGroupe, 0); ++g)
      for (int sg = 0; sg < b->RetourneNombreSousGroupe(kNiveauGroupe, g); ++sg)
        for (int p = 0; p < b->RetourneNombrePreset(kNiveauSousGroupe, sg, g); ++p)
          if (b->SelectionPreset(sg, g, p) == numero) return {sg, g, p};
    ADD_FAILURE() << "item " << numero << " not in the tree";
    return {-1, -1, -1};
  }
};

TEST_F(ChargementBibliotheque, ProgramSavedThenLoadedIntoBothProgramsWhicheverIsCurrent) {
  for (float selecteur : {0.0f, 1.0f}) {
    SCOPED_TRACE(selecteur);
    coeur->InitTotalePresetDefault(1);
    coeur->SetPtrZoneChunk(selecteur);
    Varie(P());
    // Its pattern and its current layer are items too, so loading re-finds them
    // instead of adding them to their libraries.
    const int layer = Sauve(41, "Layer One");
    const int sequence = Sauve(24, "Pattern One");
    const int numero = Sauve(1, "Program One", "My Bank");
    EXPECT_TRUE(Existe(Fichier(1, numero, ".prt")) && Existe(Fichier(24, sequence, ".prt")) &&
                Existe(Fichier(41, layer, ".prt")));
    const ParamProgramme_2_0 attendu = P();
    EXPECT_STREQ(attendu.infoProgramme.nom, "Program One");
    EXPECT_STREQ(attendu.infoProgramme.banque, "My Bank");
    EXPECT_EQ(attendu.infoSequenceur.numero, sequence);
    EXPECT_EQ(attendu.infoLayers[0].numero, layer);

    coeur->InitTotalePresetDefault(1);
    coeur->SetPtrZoneChunk(selecteur);
    coeur->SetGenreCourant(41);  // each command picks its own reader
    char noms[2][32];
    for (int cote = 0; cote < 2; ++cote) memcpy(noms[cote], coeur->Zone().programmes[cote].nom, 32);
    ASSERT_EQ(coeur->LecturePreset(numero), 0);
    EXPECT_EQ(coeur->Zone().selecteurAB, selecteur);
    for (int cote = 0; cote < 2; ++cote) {
      ParamProgramme_2_0 attenduCote = attendu;
      memcpy(attenduCote.nom, noms[cote], sizeof attenduCote.nom);  // each keeps its own name
      ExpectMemesProgrammes(coeur->Zone().programmes[cote], attenduCote);
    }
    // The turnstile of the folder's lock the save took stays (VerrouDossier.h),
    // and the writers' register (EcritureSure.h).
    EXPECT_EQ(Fichiers(Utilisateur(24)), (std::vector<std::string>{".Writers", "LockQueue", "Modif",
                                                                   "preset1001.inf", "preset1001.prt"}));
    // The editor's texts follow the loaded item.
    EXPECT_STREQ(coeur->ConvertParamToValue(416, 0.0f), "Program One");
    EXPECT_STREQ(coeur->ConvertParamToValue(454, 0.0f), "My Bank");
    EXPECT_STREQ(coeur->ConvertParamToValue(461, 0.0f), attendu.infoProgramme.dateModification);
    EXPECT_EQ(coeur->RetournePresetCourant(1), Place(1, numero).position);

    std::filesystem::remove_all(racine + "User");
    for (const char* d : {"User/Sequencer", "User/Layer"}) std::filesystem::create_directories(racine + d);
    coeur->InitImageDisquePresets();
  }
}

TEST_F(ChargementBibliotheque, MissingItemLeavesBothProgramsTheFactoryProgram) {
  auto usine = std::make_unique<CSyntheVorn>();
  usine->ChangeNumInstance(42);
  usine->InitTotalePresetDefault(1);
  Varie(coeur->Zone().programmes[0]);
  Varie(coeur->Zone().programmes[1]);
  EXPECT_EQ(coeur->LecturePreset(1234), 1);
  for (int cote = 0; cote < 2; ++cote) {
    const ParamProgramme_2_0 &p = coeur->Zone().programmes[cote], &f = usine->Zone().programmes[cote];
    EXPECT_EQ(memcmp(p.layers, f.layers, sizeof p.layers), 0);
    ExpectMemesInfos(p.infoProgramme, f.infoProgramme);
    EXPECT_EQ(memcmp(p.nom, f.nom, sizeof p.nom), 0);
  }
}

// A parameter file cut short (a copy that stopped on a full disk) is passed
// over by the scan as a damaged item is, and is not loaded; its files stay and
// its number stays taken. A file that ends at a line end cannot be told from
// an older file naming fewer values: it lists and loads as ever.
TEST_F(ChargementBibliotheque, ParameterFileCutInsideALineIsPassedOverAndNotLoaded) {
  Varie(P());
  for (int genre : {1, 24, 41}) {
    SCOPED_TRACE(genre);
    const int numero = Sauve(genre, "Whole");
    CGestionPreset* b = coeur->Bibliotheque(genre);
    const std::string chemin = Fichier(genre, numero, ".prt");
    const std::string ecrit = kit::LireFichier(chemin),
                      tags = kit::LireFichier(Fichier(genre, numero, ".inf"));
    ASSERT_EQ(ecrit.substr(ecrit.size() - 2), "#\n");  // as the writers end every record
    // The second record, "!KEY#number#value#": where its fields and its line end.
    const size_t debut = ecrit.find('\n') + 1, finLigne = ecrit.find('\n', debut);
    const size_t apresNumero = ecrit.find('#', ecrit.find('#', debut) + 1) + 1;
    ASSERT_LT(apresNumero, finLigne - 4);
    // A program cut as the reported copy was: its first 2,000 bytes.
    const size_t milieu = genre == 1 ? 2000 : ecrit.size() / 2;
    ASSERT_LT(milieu, ecrit.size());
    ASSERT_NE(ecrit[milieu - 1], '\n');
    const std::string ancien = "!VERSION_PRESET#1.000000e+00#\n!VOLUME_GENERAL#2#5.000000e-01#\n";
    struct Cas {
      const char* nom;
      std::string contenu;
      bool entier;
    };
    const Cas cas[] = {
        {"as written", ecrit, true},
        {"cut in the middle", ecrit.substr(0, milieu), false},
        {"cut inside a value", ecrit.substr(0, finLigne - 3), false},
        {"cut after a record's number field", ecrit.substr(0, apresNumero), false},
        {"cut before the line feed that ends a record", ecrit.substr(0, finLigne), false},
        {"cut just after a record", ecrit.substr(0, finLigne + 1), true},
        {"an older file naming one value", ancien, true},
        {"the older file with CR LF line ends",
         "!VERSION_PRESET#1.000000e+00#\r\n!VOLUME_GENERAL#2#5.0e-01#\r\n", true},
        {"the older file ending in a CR", ancien.substr(0, ancien.size() - 1) + "\r", true},
        {"the older file with NUL bytes after it", ancien + std::string(8, '\0'), false},
        {"empty", "", true},
    };
    for (const Cas& c : cas) {
      SCOPED_TRACE(c.nom);
      Ecrit(chemin, c.contenu);
      coeur->InitImageDisquePresets();
      EXPECT_EQ(b->RetourneIdentificateurParNum(numero) != -1, c.entier);
      EXPECT_EQ(Arbre(genre).find("Whole #" + std::to_string(numero)) != std::string::npos, c.entier);
      EXPECT_NE(b->RechercheNumeroLibre(), numero);  // no save lands on what is left
      if (genre == 1) {
        EXPECT_EQ(coeur->LecturePreset(numero), c.entier ? 0 : 1);
      }
      EXPECT_EQ(kit::LireFichier(chemin), c.contenu);
      EXPECT_EQ(kit::LireFichier(Fichier(genre, numero, ".inf")), tags);
    }
    Ecrit(chemin, ecrit);
    coeur->InitImageDisquePresets();
  }

  // Cut after the scan listed it: the load refuses it as it refuses a missing file.
  Varie(P());
  const int numero = Sauve(1, "Cut Later");
  ASSERT_EQ(coeur->LecturePreset(numero), 0);
  const PlacePreset place = Place(1, numero);
  Ecrit(Fichier(1, numero, ".prt"), kit::LireFichier(Fichier(1, numero, ".prt")).substr(0, 2000));
  EXPECT_EQ(coeur->ChangeGroupePreset(place.sousGroupe, place.groupe, place.position), 1);
  EXPECT_EQ(coeur->LecturePreset(numero), 1);
}

TEST_F(ChargementBibliotheque, WheelFollowsTheJoystickRoutingsAndTheJoystickRests) {
  struct Cas {
    float joystick1, joystick2, molette, attendue;
  };
  const Cas cas[] = {{1, 1, 0.2f, 0.5f}, {1, 0, 0.2f, 0}, {0, 0.7f, 0.2f, 0}, {0, 0, 0.2f, 0.2f}};
  int n = 0;
  for (const Cas& c : cas) {
    EcritFlottant(P(), 1742, c.joystick1);
    EcritFlottant(P(), 1743, c.joystick2);
    EcritFlottant(P(), 1731, c.molette);
    EcritFlottant(P(), 1733, 0.1f);
    EcritFlottant(P(), 1734, 0.9f);
    const int numero = Sauve(1, ("Wheel " + std::to_string(n++)).c_str());
    ASSERT_EQ(coeur->LecturePreset(numero), 0);
    for (const ParamProgramme_2_0& p : coeur->Zone().programmes) {
      EXPECT_EQ(LitFlottant(p, 1731), c.attendue) << c.joystick1 << " " << c.joystick2;
      EXPECT_EQ(LitFlottant(p, 1733), 0.5f);
      EXPECT_EQ(LitFlottant(p, 1734), 0.5f);
    }
  }
}

TEST_F(ChargementBibliotheque, PlaceWithoutItemLoadsNothing) {
  const int numero = Sauve(1, "Only");
  Varie(P());
  const ZoneChunk_2_0 avant = coeur->Zone();
  const PlacePreset place = Place(1, numero);
  EXPECT_EQ(coeur->ChangeGroupePreset(place.sousGroupe, place.groupe, place.position + 1), 1);
  EXPECT_EQ(coeur->ChangeGroupePreset(place.sousGroupe, place.groupe + 1, 0), 1);
  EXPECT_EQ(coeur->ChangePreset(place.position + 1), 1);
  coeur->CopyPatchPreset(place.sousGroupe, place.groupe, -1, 0);
  EXPECT_EQ(memcmp(&avant, &coeur->Zone(), sizeof avant), 0);
}

TEST_F(ChargementBibliotheque, PatternSavedThenLoadedIntoTheSequencer) {
  ParamProgramme_2_0& p = P();
  VariePattern(p);
  const int numero = Sauve(24, "Groove");
  const ParamProgramme_2_0 attendu = p;

  for (int f : kFlottantsPattern) EcritFlottant(p, f, 0.0f);
  for (int t = 0; t < 4; ++t)
    for (int s = 0; s < 37; ++s)
      for (int base : {kPosPistesHauteur, kPosPistesVelocite, kPosPistesTrigger})
        EcritFlottant(p, base + 128 * t + s, 0.5f);
  EcritFlottant(p, kPosSeqNbrClock, 2.0f);
  CopieChamp(p.infoSequenceur.nom, 64, "Other");
  p.infoSequenceur.identificateur = 77;
  const PlacePreset place = Place(24, numero);
  coeur->SetGenreCourant(1);
  coeur->ChangeGroupePresetSequencer(place.sousGroupe, 0, place.position);
  ExpectMemesProgrammes(P(), attendu);
  EXPECT_EQ(coeur->NbrPas(), 37);

  // By number, through the library's place.
  EcritFlottant(p, 1750, 0.0f);
  coeur->LecturePresetMaj(24, numero);
  ExpectMemesProgrammes(P(), attendu);
  EXPECT_EQ(coeur->RetourneGroupeCourant(24, kNiveauSousGroupe), place.sousGroupe);
  EXPECT_EQ(coeur->RetournePresetCourant(24), place.position);
}

TEST_F(ChargementBibliotheque, LayerSavedThenLoadedIntoTheTransferBuffer) {
  coeur->MemorisationParametre(257, 3 / 7.0f);  // layer D, the only one selected
  for (int j = 0; j <= 167; ++j) P().layers[3].valeurs[j] = 0.02f + 0.003f * j;
  const int numero = Sauve(41, "Bass Layer", "Layers");
  const Layer_1_0 attendu = P().layers[3];
  const InfoPreset info = P().infoLayers[3];
  EXPECT_EQ(info.numero, numero);

  for (float& v : P().layers[3].valeurs) v = 0.0f;
  CopieChamp(P().infoLayers[3].nom, 64, "Other");
  P().infoLayers[3].identificateur = 5;
  const ParamProgramme_2_0 avant = P();
  const PlacePreset place = Place(41, numero);
  coeur->SetGenreCourant(24);
  coeur->ChangeGroupePresetLayer(place.sousGroupe, 0, place.position);
  EXPECT_EQ(memcmp(coeur->getChunkLayer()->valeurs, attendu.valeurs, 168 * sizeof(float)), 0);
  const InfoPreset& lu = P().infoLayers[3];
  EXPECT_STREQ(lu.nom, "Bass Layer");
  EXPECT_STREQ(lu.banque, "Layers");
  EXPECT_EQ(lu.identificateur, info.identificateur);
  EXPECT_EQ(lu.numero, numero);
  EXPECT_STREQ(lu.dateModification, info.dateModification);
  // Nothing else of the program changed: parameter 530 pastes the buffer.
  EXPECT_EQ(memcmp(P().layers, avant.layers, sizeof avant.layers), 0);

  // A position past the sub-group's end loads nothing, and the extraction
  // mode is off afterwards: a layer file read now lands in the program.
  Layer_1_0 tampon = *coeur->getChunkLayer();
  for (int j = 0; j <= 167; ++j) tampon.valeurs[j] = 0.7f;
  coeur->MemoChunkLayer(&tampon);
  const int n = coeur->RetourneNombrePreset(41, kNiveauSousGroupe, place.sousGroupe, 0);
  coeur->ChangeGroupePresetLayer(place.sousGroupe, 0, n);
  EXPECT_EQ(coeur->getChunkLayer()->valeurs[0], 0.7f);
  const std::string fichier = kit::LireFichier(Fichier(41, numero, ".prt"));
  LitFichier(*coeur, 41, fichier);
  EXPECT_EQ(memcmp(P().layers[3].valeurs, attendu.valeurs, 168 * sizeof(float)), 0);
  EXPECT_EQ(coeur->getChunkLayer()->valeurs[0], 0.7f);
}

TEST_F(ChargementBibliotheque, OneLayerOfAProgramItemResetsTheSelectedLayers) {
  Varie(P());
  const int source = Sauve(1, "Source");
  const Layer_1_0 layerSource = P().layers[3];

  coeur->InitTotalePresetDefault(1);
  for (int k = 0; k < kNbrLayers; ++k)
    for (float& v : P().layers[k].valeurs) v = 0.9f;
  const int mien = Sauve(1, "Mine");
  const InfoPreset infoMien = P().infoProgramme;
  for (int k = 0; k < kNbrLayers; ++k) coeur->SelectionneLayer(k, k == 1 || k == 5);
  const PlacePreset place = Place(1, source);
  coeur->CopyPatchPreset(place.sousGroupe, place.groupe, place.position, 3);

  EXPECT_EQ(memcmp(coeur->getChunkLayer()->valeurs, layerSource.valeurs, 168 * sizeof(float)), 0);
  for (int k = 0; k < kNbrLayers; ++k) {
    Layer_1_0 attendu;
    for (float& v : attendu.valeurs) v = 0.9f;
    if (k == 1 || k == 5) coeur->PresetDefaultLayer(&attendu, k);
    EXPECT_EQ(memcmp(&P().layers[k], &attendu, sizeof attendu), 0) << "layer " << k;
  }
  // The program is still its own item: a save lands on it, not on the source.
  EXPECT_EQ(memcmp(&P().infoProgramme, &infoMien, sizeof infoMien), 0);
  EXPECT_EQ(P().infoProgramme.numero, mien);
}

// What a pick of an item whose files went since the scan leaves, for every
// library and every pick the core offers: the files gone (deleted by another
// instance, which leaves a tombstone, or removed outside the instrument) or
// no longer readable. Nothing is loaded: the state record, the layer transfer
// buffer and each library's current item stay, so that what plays and what
// the editor names are what they were; the item leaves the lists, the files
// stay as they are, and the editor is told that it is no longer there.
TEST_F(ChargementBibliotheque, APickOfAnItemWhoseFilesWentLoadsNothingAndDropsIt) {
  using namespace test::entrees;
  struct Perte {
    const char* nom;
    std::function<void(const std::string& inf, const std::string& prt)> fait;
  };
  std::vector<Perte> pertes = {
      {"parameter file removed",
       [](const std::string&, const std::string& prt) { std::remove(prt.c_str()); }},
      {"both files removed",
       [](const std::string& inf, const std::string& prt) {
         std::remove(inf.c_str());
         std::remove(prt.c_str());
       }},
      {"deleted: a tombstone",
       [](const std::string& inf, const std::string& prt) {
         Ecrit(inf, "!removed#");
         std::remove(prt.c_str());
       }},
      {"a folder for the parameter file",
       [](const std::string&, const std::string& prt) { RemplaceEntree(prt, GenreNonRegulier::kDossier); }},
      {"a FIFO for the parameter file",
       [](const std::string&, const std::string& prt) { RemplaceEntree(prt, GenreNonRegulier::kFifo); }},
      {"a folder for the tag file",
       [](const std::string& inf, const std::string&) { RemplaceEntree(inf, GenreNonRegulier::kDossier); }},
      {"a FIFO for the tag file",
       [](const std::string& inf, const std::string&) { RemplaceEntree(inf, GenreNonRegulier::kFifo); }},
  };
  // Root reads a file of mode 000: the folders and FIFOs stand for it then.
  if (geteuid() != 0)
    pertes.push_back({"both files of mode 000", [](const std::string& inf, const std::string& prt) {
                        chmod(inf.c_str(), 0);
                        chmod(prt.c_str(), 0);
                      }});

  struct Pick {
    const char* nom;
    int genre;
    std::function<void(CSyntheVorn&, const PlacePreset&, int numero)> choisit;
  };
  const Pick picks[] = {
      {"preset menu", 1,
       [](CSyntheVorn& c, const PlacePreset& p, int) {
         c.ChangeGroupePreset(p.sousGroupe, p.groupe, p.position);
       }},
      {"preset list", 1, [](CSyntheVorn& c, const PlacePreset& p, int) { c.ChangePreset(p.position); }},
      {"program browser", 1, [](CSyntheVorn& c, const PlacePreset&, int n) { c.LecturePresetMaj(1, n); }},
      {"a layer of the program (FIND)", 1,
       [](CSyntheVorn& c, const PlacePreset& p, int) {
         c.CopyPatchPreset(p.sousGroupe, p.groupe, p.position, 2);
       }},
      {"pattern menu", 24,
       [](CSyntheVorn& c, const PlacePreset& p, int) {
         c.ChangeGroupePresetSequencer(p.sousGroupe, 0, p.position);
       }},
      {"pattern browser", 24, [](CSyntheVorn& c, const PlacePreset&, int n) { c.LecturePresetMaj(24, n); }},
      {"layer pick", 41,
       [](CSyntheVorn& c, const PlacePreset& p, int) {
         c.ChangeGroupePresetLayer(p.sousGroupe, 0, p.position);
       }},
      {"layer browser", 41, [](CSyntheVorn& c, const PlacePreset&, int n) { c.LecturePresetMaj(41, n); }},
  };
  constexpr int kGenres[3] = {1, 24, 41};
  // The name and number of the item at a library's current place.
  const auto Courant = [&](int genre) {
    const int s = coeur->RetourneGroupeCourant(genre, kNiveauSousGroupe),
              g = coeur->RetourneGroupeCourant(genre, kNiveauGroupe), p = coeur->RetournePresetCourant(genre);
    char sousGroupe[64] = {}, groupe[64] = {}, nom[64] = {};
    coeur->RetourneNomPreset(genre, sousGroupe, groupe, nom, s, g, p);
    return std::string(nom) + " #" + std::to_string(coeur->Bibliotheque(genre)->SelectionPreset(s, g, p));
  };
  // The regular files of a folder that can be read, with their contents.
  const auto Lisibles = [&](const std::string& dossier) {
    std::map<std::string, std::string> m;
    for (const std::string& nom : Fichiers(dossier))
      if (access((dossier + nom).c_str(), R_OK) == 0) m[nom] = kit::LireFichier(dossier + nom);
    return m;
  };

  // Two items of each library in one bank, "Gone" first and "Kept" current.
  // Layers and patterns first, so that the programs' own records name items.
  Varie(P());
  std::map<int, int> gardes, perdus;
  for (int genre : {41, 24, 1}) {
    perdus[genre] = Sauve(genre, "Gone", "Shared");
    for (float& v : P().layers[coeur->LayerCourant()].valeurs) v = 0.3f;
    EcritFlottant(P(), kPosSeqNbrClock, 20.0f);
    gardes[genre] = Sauve(genre, "Kept", "Shared");
  }
  const PlacePreset kept = Place(1, gardes[1]);
  ASSERT_EQ(coeur->ChangeGroupePreset(kept.sousGroupe, kept.groupe, kept.position), 0);
  for (int genre : {24, 41}) coeur->LecturePresetMaj(genre, gardes[genre]);
  for (int genre : kGenres) ASSERT_EQ(Courant(genre), "Kept #" + std::to_string(gardes[genre])) << genre;
  ASSERT_EQ(coeur->PrendEchecEcriture(), kEchecAucun);

  for (const Pick& k : picks) {
    for (const Perte& perte : pertes) {
      SCOPED_TRACE(std::string(k.nom) + ", " + perte.nom);
      const int genre = k.genre, numero = perdus[genre];
      const std::string inf = Fichier(genre, numero, ".inf"), prt = Fichier(genre, numero, ".prt");
      const std::string texteInf = kit::LireFichier(inf), textePrt = kit::LireFichier(prt);
      const PlacePreset place = Place(genre, numero);
      const int total = coeur->Bibliotheque(genre)->RetourneNombrePresetTotal();
      const ZoneChunk_2_0 avant = coeur->Zone();
      const Layer_1_0 tampon = *coeur->getChunkLayer();

      perte.fait(inf, prt);
      const auto fichiers = Lisibles(Utilisateur(genre));
      k.choisit(*coeur, place, numero);

      EXPECT_EQ(coeur->Zone().selecteurAB, avant.selecteurAB);
      for (int cote = 0; cote < 2; ++cote) {
        SCOPED_TRACE(cote == 0 ? "program A" : "program B");
        EXPECT_EQ(FlottantsDifferents(avant.programmes[cote], coeur->Zone().programmes[cote]), "");
        ExpectMemesInfos(avant.programmes[cote].infoProgramme, coeur->Zone().programmes[cote].infoProgramme);
        ExpectMemesInfos(avant.programmes[cote].infoSequenceur,
                         coeur->Zone().programmes[cote].infoSequenceur);
        for (int l = 0; l < kNbrLayers; ++l)
          ExpectMemesInfos(avant.programmes[cote].infoLayers[l],
                           coeur->Zone().programmes[cote].infoLayers[l]);
      }
      EXPECT_EQ(memcmp(&tampon, coeur->getChunkLayer(), sizeof tampon), 0) << "the layer buffer changed";
      for (int g : kGenres) EXPECT_EQ(Courant(g), "Kept #" + std::to_string(gardes[g])) << g;
      EXPECT_STREQ(coeur->ConvertParamToValue(416, 0.0f), "Kept");
      EXPECT_EQ(coeur->PrendEchecEcriture(), ElementAbsent(genre));
      EXPECT_EQ(Arbre(genre).find("Gone"), std::string::npos) << Arbre(genre);
      EXPECT_EQ(coeur->Bibliotheque(genre)->RetourneNombrePresetTotal(), total - 1);
      EXPECT_EQ(Lisibles(Utilisateur(genre)), fichiers);  // the files are the musician's

      // The item back as it was, listed again; the current items found again.
      chmod(inf.c_str(), 0644);
      chmod(prt.c_str(), 0644);
      std::filesystem::remove_all(inf);
      std::filesystem::remove_all(prt);
      Ecrit(inf, texteInf);
      Ecrit(prt, textePrt);
      coeur->InitImageDisquePresets();
      coeur->MiseAJourIndexCourant();
      ASSERT_EQ(coeur->Bibliotheque(genre)->RetourneNombrePresetTotal(), total);
    }
  }
}

}  // namespace
}  // namespace tolv
