#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "core/state/ClesParametres.h"
#include "tests/core/CoeurFixture.h"
#include "tests/core/FluxMemoire.h"
#include "tests/core/ProgrammeVarie.h"

namespace tolv {
namespace {

class Fichiers : public CoeurFixture {
 protected:
  void SetUp() override {
    CoeurFixture::SetUp();
    coeur->SetGuiFollowPreset(1);
  }

  std::unique_ptr<CSyntheVorn> NouveauCoeur() {
    auto c = std::make_unique<CSyntheVorn>();
    c->ChangeNumInstance(42);
    c->InitTotalePresetDefault(1);
    c->SetGuiFollowPreset(1);
    return c;
  }

  // A program with every field varied, the chord sequences and the tag
  // records included; the performance state a preset does not carry (global
  // tuning, bend position, voice flags) keeps the factory value.
  void ChangeTout(ParamProgramme_2_0& p) {
    VarieProgramme(p);
    for (int k = 0; k < kNbrClaviers; ++k) CopieChamp(p.claviers[k].sequenceAccords, 32, k ? "1a2b" : "0b1c");
    p.numPresetSequenceur = 321;
    InfoPreset* infos[1 + kNbrLayers] = {&p.infoSequenceur};
    for (int k = 0; k < kNbrLayers; ++k) infos[1 + k] = &p.infoLayers[k];
    int n = 0;
    for (InfoPreset* i : infos) {
      ++n;
      char texte[64];
      snprintf(texte, sizeof texte, "Name %d (x)", n);
      CopieChamp(i->nom, 64, texte);
      CopieChamp(i->banque, 64, "Bank & Co");
      CopieChamp(i->auteur, 64, "A. Author");
      CopieChamp(i->genre, 64, "Style_1");
      CopieChamp(i->feeling, 64, "Warm, dark");
      CopieChamp(i->type, 64, "Pad");
      CopieChamp(i->projet, 64, "Project [2]");
      CopieChamp(i->dateCreation, 16, " 01/02/2003");
      CopieChamp(i->dateModification, 16, " 04/05/2006");
      i->identificateur = 1000 + n;
    }
  }

  void ExpectMemesProgrammes(const ParamProgramme_2_0& a, const ParamProgramme_2_0& b) {
    for (int f = 0; f < kNbrFlottantsProgramme; ++f) {
      float x = LitFlottant(a, f), y = LitFlottant(b, f);
      if (memcmp(&x, &y, 4) != 0) ADD_FAILURE() << "program float " << f << ": " << x << " vs " << y;
    }
  }
};

TEST_F(Fichiers, ProgramFileLayout) {
  EcritFlottant(P(), kPosSeqNbrClock, 3.0f);
  P().infoSequenceur.identificateur = 555;
  std::vector<std::string> r = Enregistrements(EcritFichier(*coeur, 1));
  // 852 + 12n records in the reference format, and 811 more: the layer (82 x 8),
  // keyboard (11 x 2) and global (51) fields outside 0..243, the pattern number,
  // and the layers' tags (1 + 8 x 10).
  EXPECT_EQ(r.size(), 852u + 811u + 12u * 3);
  EXPECT_EQ(r[0], "!VERSION_PRESET#1.020000e+00#");
  EXPECT_EQ(r[1], "!COARSE_TUNE_OSCILLATEUR1#0#5.000000e-01#");
  EXPECT_EQ(r[8], "!COARSE_TUNE_OSCILLATEUR1#7#5.000000e-01#");
  EXPECT_EQ(r[9], "!PULSE_WIDTH_OSCILLATEUR1#0#5.000000e-01#");
  EXPECT_EQ(r.back(), "!IDENTIFICATEUR#555#");
  EXPECT_EQ(r[r.size() - 11], "!INFORMATION_SEQUENCER#");
  EXPECT_EQ(r[r.size() - 10], "!PRESET#- Init -#");
  // The sequencer section in the global part.
  auto section = std::find(r.begin(), r.end(), "!SEQUENCEUR#3#");
  ASSERT_NE(section, r.end());
  EXPECT_EQ(*(section + 1), "!POLYPHONIE#4#");
  EXPECT_EQ(*(section + 2), "!SEQUENCEUR0#0.000000e+00#");
  EXPECT_EQ(*(section + 4), "!SEQUENCEUR2#0.000000e+00#");
  EXPECT_EQ(*(section + 5), "!SEQUENCEUR0#0.000000e+00#");
  // Texts: the keyboard texts, "-" for an empty keyboard text, a tag text as it is.
  EXPECT_NE(std::find(r.begin(), r.end(), "!VOICES_ORDER_TAB#1#123456789abcdefg#"), r.end());
  CopieChamp(P().claviers[0].sequenceAccords, 32, "");
  CopieChamp(P().infoSequenceur.banque, 64, "");
  r = Enregistrements(EcritFichier(*coeur, 1));
  EXPECT_NE(std::find(r.begin(), r.end(), "!ARP_CHORD_SEQUENCE#0#-#"), r.end());
  EXPECT_EQ(r[r.size() - 9], "!BANQUE##");
  EXPECT_NE(std::find(r.begin(), r.end(), "!SELECT_LEGACY_LAYER#2#1.000000e+00#"), r.end());

  std::vector<std::string> s = Enregistrements(EcritFichier(*coeur, 24));
  EXPECT_EQ(s.size(), 55u);
  EXPECT_EQ(s[1], "!SEQUENCER_FREQ#39#5.000000e-01#");
  EXPECT_EQ(s[16], "!SEQUENCER_ONE_SHOT#109#0.000000e+00#");
  coeur->MemorisationParametre(257, 5 / 7.0f);
  std::vector<std::string> l = Enregistrements(EcritFichier(*coeur, 41));
  EXPECT_EQ(l.size(), 169u);  // 87 in the reference format, and the 82 layer fields outside 0..243
  for (size_t i = 1; i < l.size(); ++i) EXPECT_NE(l[i].find("#5#"), std::string::npos) << l[i];
}

TEST_F(Fichiers, FactoryProgramRoundTrip) {
  ParamProgramme_2_0 source = P();
  std::string texte = EcritFichier(*coeur, 1);
  auto cible = NouveauCoeur();
  for (int j = 0; j <= 167; ++j) cible->ProgrammeCourant().layers[3].valeurs[j] = 0.77f;
  LitFichier(*cible, 1, texte);
  ExpectMemesProgrammes(cible->ProgrammeCourant(), source);
}

TEST_F(Fichiers, EveryFieldRoundTrip) {
  ChangeTout(P());
  ParamProgramme_2_0 source = P();
  std::string texte = EcritFichier(*coeur, 1);
  auto cible = NouveauCoeur();
  LitFichier(*cible, 1, texte);
  ExpectMemesProgrammes(cible->ProgrammeCourant(), source);
  EXPECT_EQ(cible->NbrPas(), 128);
  // The same file written again is the same file.
  EXPECT_EQ(EcritFichier(*cible, 1), texte);
}

TEST_F(Fichiers, PatternRoundTrip) {
  ParamProgramme_2_0& p = P();
  VariePattern(p);
  ParamProgramme_2_0 source = p;
  std::string texte = EcritFichier(*coeur, 24);
  auto cible = NouveauCoeur();
  EcritFlottant(cible->ProgrammeCourant(), 1776, 0.0f);
  LitFichier(*cible, 24, texte);
  ExpectMemesProgrammes(cible->ProgrammeCourant(), source);
  EXPECT_EQ(cible->NbrPas(), 37);
}

TEST_F(Fichiers, LayerRoundTripAndExtraction) {
  ChangeTout(P());
  ParamProgramme_2_0 source = P();
  coeur->MemorisationParametre(257, 5 / 7.0f);
  std::string layer = EcritFichier(*coeur, 41);
  // Read without extraction, a layer file changes its own layer only.
  auto cible = NouveauCoeur();
  ParamProgramme_2_0 attendu = cible->ProgrammeCourant();
  memcpy(attendu.layers[5].valeurs, source.layers[5].valeurs, 168 * sizeof(float));
  LitFichier(*cible, 41, layer);
  ExpectMemesProgrammes(cible->ProgrammeCourant(), attendu);

  // Extraction of layer 2 from a program file: only the transfer buffer changes.
  std::string programme = EcritFichier(*coeur, 1);
  auto extraction = NouveauCoeur();
  ParamProgramme_2_0 avant = extraction->ProgrammeCourant();
  extraction->SetExtractionLayer(1, 2);
  LitFichier(*extraction, 1, programme);
  extraction->SetExtractionLayer(0, -1);
  ExpectMemesProgrammes(extraction->ProgrammeCourant(), avant);
  EXPECT_EQ(memcmp(extraction->getChunkLayer()->valeurs, source.layers[2].valeurs, 168 * sizeof(float)), 0);
  // With any layer wanted, a layer file fills the buffer.
  auto tampon = NouveauCoeur();
  tampon->SetExtractionLayer(1, -1);
  LitFichier(*tampon, 41, layer);
  EXPECT_EQ(memcmp(tampon->getChunkLayer()->valeurs, source.layers[5].valeurs, 168 * sizeof(float)), 0);
}

TEST_F(Fichiers, SequencerCounts) {
  struct Cas {
    const char* texte;
    float flottant;
    int compte;
  };
  const Cas cas[] = {
      {"!SEQUENCEUR#0#\n!POLYPHONIE#4#\n!VOLUME_GENERAL#2#2.5e-01#\n", 1, 128},
      {"!SEQUENCEUR#200#\n!POLYPHONIE#4#\n!VOLUME_GENERAL#2#2.5e-01#\n", 128, 128},
      {"!SEQUENCEUR#-4#\n!POLYPHONIE#4#\n!VOLUME_GENERAL#2#2.5e-01#\n", 99,
       50},  // a negative count is ignored
      {"!SEQUENCEUR#2#\n!SEQUENCEUR0#5e-1#!SEQUENCEUR1#6e-1#!VOLUME_GENERAL#2#2.5e-01#\n", 2, 2},
  };
  for (const Cas& c : cas) {
    EcritFlottant(P(), kPosSeqNbrClock, 99.0f);
    coeur->MemorisationParametre(415, 50.0f);
    EcritFlottant(P(), kPosSeqNbrClock, 99.0f);
    EcritFlottant(P(), 1726, 1.0f);
    LitFichier(*coeur, 1, c.texte);
    EXPECT_EQ(F(kPosSeqNbrClock), c.flottant) << c.texte;
    EXPECT_EQ(coeur->NbrPas(), c.compte) << c.texte;
    EXPECT_EQ(F(1726), 0.25f) << c.texte;  // the record after the section is still read
  }
  // The last case had no POLYPHONIE record and a run cut short after two steps.
  EXPECT_EQ(F(kPosPistesHauteur), 0.5f);
  EXPECT_EQ(F(kPosPistesHauteur + 1), 0.6f);
}

// Every odd case of the tokenizer in one stored file (see its lines).
TEST_F(Fichiers, OddFixtureFile) {
  std::ifstream f(std::string(TOLV_SOURCE_DIR) + "/tests/core/state/FichierBizarre.prt", std::ios::binary);
  ASSERT_TRUE(f.good());
  std::stringstream contenu;
  contenu << f.rdbuf();
  ParamProgramme_2_0 avant = P();
  LitFichier(*coeur, 1, contenu.str());
  EXPECT_EQ(L(0, 28), 0.25f);                                      // CR only
  EXPECT_EQ(L(0, 29), 0.75f);                                      // "0.!75" reads 0.75
  EXPECT_EQ(L(1, 80), avant.layers[1].valeurs[80]);                // unknown key and its two fields skipped
  for (int k = 0; k < kNbrLayers; ++k) EXPECT_NE(L(k, 80), 0.7f);  // layer 9 ignored
  EXPECT_STREQ(P().claviers[0].ordreVoix, "123456789abcdefg");     // keyboard 5 ignored
  EXPECT_EQ(K(0, 0), 0.0f);                                        // keyboard 9 ignored
  EXPECT_EQ(L(2, 67), 0.33f);                                      // read again after the long field
  EXPECT_STREQ(P().claviers[1].sequenceAccords, "0123456789012345678901234567890");  // cut to 31 characters
  EXPECT_EQ(P().numPresetSequenceur, 12);
  EXPECT_EQ(F(1726), 0.8f);  // a global key with the number -1; the lower-case key after it stored nothing
  const InfoPreset& i = P().infoSequenceur;
  EXPECT_STREQ(i.nom, "Pattern");
  EXPECT_STREQ(i.banque, "");  // an empty field does not shift the next ones
  EXPECT_STREQ(i.auteur, "Someone");
  EXPECT_STREQ(i.genre, "Caf ");      // a byte above 127 becomes a blank
  EXPECT_STREQ(i.feeling, "-Init-");  // missing records keep their values
  EXPECT_STREQ(i.projet, "P1");
  EXPECT_STREQ(i.dateCreation, " 01/02/2003 and");  // cut to the 15 characters of the field
  EXPECT_EQ(i.identificateur, 77);
  EXPECT_EQ(F(kPosSeqNbrClock), 2.0f);
  EXPECT_EQ(F(kPosPistesTrigger + 128 * 3 + 1), 0.9f);
  EXPECT_EQ(L(0, 12), 0.6f);  // the last record without its closing "#"
}

TEST_F(Fichiers, EmptyAndTruncatedFiles) {
  ParamProgramme_2_0 avant = P();
  LitFichier(*coeur, 1, "");
  ExpectMemesProgrammes(P(), avant);
  LitFichier(*coeur, 1, "!VOLUME_GENERAL#2");  // the value is missing: it reads as 0
  EXPECT_EQ(F(1726), 0.0f);
  EcritFlottant(P(), 1777, 0.0f);
  LitFichier(*coeur, 24, "");  // a pattern read still shows every track
  EXPECT_EQ(F(1777), 1.0f);
  LitFichier(*coeur, 1, std::string("!VOLUME_GENERAL#2#nan#\n!DRIFT#0#inf#\n!DRIFT#1#4e-1\0#", 50));
  EXPECT_EQ(F(1726), 0.0f);  // not a number: the field keeps its value
  EXPECT_EQ(L(0, 67), 0.5f);
  EXPECT_EQ(L(1, 67), 0.4f);  // a NUL byte ends the field
}

// Whatever a user can type as a tag reads back as typed, the keys of the tag
// records, the empty text and "-" included.
TEST_F(Fichiers, TagTextsReadBackAsTyped) {
  const char* const textes[] = {
      "PRESET",      "BANQUE",         "AUTEUR", "STYLE", "FEELING",     "TYPE",
      "PROJET",      "IDENTIFICATEUR", "-",      "",      " 2 x ( ) _ ", "INFORMATION_LAYER",
      "SEQUENCEUR3", "VERSION_PRESET", "0"};
  constexpr int n = sizeof textes / sizeof textes[0];
  ParamProgramme_2_0& p = P();
  InfoPreset* infos[1 + kNbrLayers] = {&p.infoSequenceur};
  for (int k = 0; k < kNbrLayers; ++k) infos[1 + k] = &p.infoLayers[k];
  for (int k = 0; k < 1 + kNbrLayers; ++k) {
    InfoPreset& i = *infos[k];
    CopieChamp(i.nom, 64, textes[k % n]);
    CopieChamp(i.banque, 64, textes[(k + 1) % n]);
    CopieChamp(i.auteur, 64, textes[(k + 2) % n]);
    CopieChamp(i.genre, 64, textes[(k + 3) % n]);
    CopieChamp(i.feeling, 64, textes[(k + 4) % n]);
    CopieChamp(i.type, 64, textes[(k + 5) % n]);
    CopieChamp(i.projet, 64, textes[(k + 6) % n]);
    CopieChamp(i.dateCreation, 16, textes[(k + 7) % n]);
    CopieChamp(i.dateModification, 16, textes[(k + 8) % n]);
    i.identificateur = 100 + k;
  }
  const ParamProgramme_2_0 source = p;
  auto cible = NouveauCoeur();
  LitFichier(*cible, 1, EcritFichier(*coeur, 1));
  const ParamProgramme_2_0& lu = cible->ProgrammeCourant();
  const InfoPreset* attendus[1 + kNbrLayers] = {&source.infoSequenceur};
  const InfoPreset* relus[1 + kNbrLayers] = {&lu.infoSequenceur};
  for (int k = 0; k < kNbrLayers; ++k) {
    attendus[1 + k] = &source.infoLayers[k];
    relus[1 + k] = &lu.infoLayers[k];
  }
  for (int k = 0; k < 1 + kNbrLayers; ++k) {
    SCOPED_TRACE(k);
    EXPECT_STREQ(relus[k]->nom, attendus[k]->nom);
    EXPECT_STREQ(relus[k]->banque, attendus[k]->banque);
    EXPECT_STREQ(relus[k]->auteur, attendus[k]->auteur);
    EXPECT_STREQ(relus[k]->genre, attendus[k]->genre);
    EXPECT_STREQ(relus[k]->feeling, attendus[k]->feeling);
    EXPECT_STREQ(relus[k]->type, attendus[k]->type);
    EXPECT_STREQ(relus[k]->projet, attendus[k]->projet);
    EXPECT_STREQ(relus[k]->dateCreation, attendus[k]->dateCreation);
    EXPECT_STREQ(relus[k]->dateModification, attendus[k]->dateModification);
    EXPECT_EQ(relus[k]->identificateur, 100 + k);
  }
  // The fields after the blocks are read as before.
  ExpectMemesProgrammes(lu, source);
}

TEST_F(Fichiers, LegacyEmptyTagValues) {
  std::string texte =
      "!INFORMATION_LAYER#\n!PRESET#0##\n!BANQUE#B0#\n!PRESET#1#L1#\n!AUTEUR##\n!STYLE#S1#\n"
      "!INFORMATION_SEQUENCER#\n!PRESET##\n!BANQUE##\n!AUTEUR#Au#\n!IDENTIFICATEUR#9#\n!DRIFT#0#2e-1#\n";
  LitFichier(*coeur, 1, texte);
  EXPECT_STREQ(P().infoLayers[0].nom, "");
  EXPECT_STREQ(P().infoLayers[0].banque, "B0");
  EXPECT_STREQ(P().infoLayers[1].nom, "L1");
  EXPECT_STREQ(P().infoLayers[1].auteur, "");
  EXPECT_STREQ(P().infoLayers[1].genre, "S1");
  EXPECT_STREQ(P().infoLayers[2].nom, "- Init -");  // fewer blocks than layers
  EXPECT_STREQ(P().infoSequenceur.nom, "");
  EXPECT_STREQ(P().infoSequenceur.banque, "");
  EXPECT_STREQ(P().infoSequenceur.auteur, "Au");
  EXPECT_EQ(P().infoSequenceur.identificateur, 9);
  EXPECT_EQ(L(0, 67), 0.2f);
}

}  // namespace
}  // namespace tolv
