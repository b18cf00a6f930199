// The processor's core answering the host's state calls while no block
// renders: before the first block, once the host has said its blocks stopped,
// and once they stopped without a word. A loaded state reads back at once as
// it reads a while later: nothing the housekeeping does afterwards changes it.
#include <cstring>
#include <vector>

#include "tests/core/CoeurDemarreFixture.h"

namespace tolv::essai {
namespace {

using Octets = std::vector<unsigned char>;

Octets Etat(CSyntheVorn& c) {
  Octets o(static_cast<size_t>(CSyntheVorn::GetSizeChunk()));
  EXPECT_EQ(c.CopieEtat(o.data(), static_cast<int>(o.size())), CSyntheVorn::GetSizeChunk());
  return o;
}

const ParamProgramme_2_0& ProgrammeA(const Octets& etat) {
  return reinterpret_cast<const ZoneChunk_2_0*>(etat.data())->programmes[0];
}

// The state is that of a fresh instance (its program "default", which no
// library saves) with tags of its own, two sequencer track groups at 0 (a full
// reprogramming stores them as 0.125) and another sort of the program browser;
// the loading core's user folder is empty, as a fresh one is, so its program
// library stays empty: the library then names no item ("-"), and the program
// must keep its own name and tags all the same.
TEST(EtatSansBlocs, AStateLoadedWhileNoBlockRendersReadsBackAtOnceAsLoaded) {
  DossierTemp source;
  auto modele = CoeurDemarre(source.Utilisateur(), "", false);
  ZoneChunk_2_0& z = modele->Zone();
  for (ParamProgramme_2_0& p : z.programmes) {
    CopieChamp(p.infoProgramme.banque, 64, "Mine");
    CopieChamp(p.infoProgramme.auteur, 64, "Me");
    CopieChamp(p.infoProgramme.type, 64, "Pad");
    EcritFlottant(p, kPosSequencerVoiceSelect + 1, 0.0f);
    EcritFlottant(p, kPosSequencerVoiceSelect + 2, 0.0f);
    p.layers[0].valeurs[28] = 0.37f;  // the cutoff, the state's own mark
  }
  z.triGroupes[0] = 2.0f;
  z.triGroupes[1] = 1.0f;
  Octets etat(sizeof z);
  std::memcpy(etat.data(), &z, sizeof z);
  ASSERT_STREQ(z.programmes[0].infoProgramme.nom, "default");

  struct Cas {
    const char* nom;
    int blocs;          // rendered before the load
    bool arretSignale;  // the host said the blocks stopped
  } const cas[] = {
      {"before any block", 0, false},
      {"after the host stopped its blocks", 8, true},
      {"after the blocks stopped without a word", 8, false},
  };
  for (const Cas& k : cas) {
    SCOPED_TRACE(k.nom);
    DossierTemp d;
    auto c = CoeurDemarre(d.Utilisateur(), "", true);
    std::vector<float> l(512), r(512);
    float* sorties[2] = {l.data(), r.data()};
    for (int b = 0; b < k.blocs; ++b) c->processReplacing(nullptr, sorties, 512);
    if (k.arretSignale) c->BlocsArretes();

    ASSERT_EQ(c->ChargeEtat(etat.data(), static_cast<int>(etat.size())), 0);
    const Octets tout = Etat(*c);
    for (int t = 0; t < 300; ++t) c->IdleFunctionNonGUI();  // 0.9 s of housekeeping
    const Octets plusTard = Etat(*c);
    size_t differents = 0;
    for (size_t o = 0; o < tout.size(); ++o) differents += tout[o] != plusTard[o];
    EXPECT_EQ(differents, 0u) << "bytes that changed after the state was read back";

    const ParamProgramme_2_0& p = ProgrammeA(tout);
    EXPECT_EQ(p.layers[0].valeurs[28], 0.37f);
    EXPECT_EQ(LitFlottant(p, kPosSequencerVoiceSelect + 1), 0.125f);  // reprogrammed before the answer
    EXPECT_STREQ(p.infoProgramme.nom, "default");
    EXPECT_STREQ(p.infoProgramme.banque, "Mine");
    EXPECT_STREQ(p.infoProgramme.auteur, "Me");
    EXPECT_STREQ(p.infoProgramme.type, "Pad");
  }
}

}  // namespace
}  // namespace tolv::essai
