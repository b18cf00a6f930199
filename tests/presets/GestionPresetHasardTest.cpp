#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "BancPresets.h"
#include "presets/GestionPreset.h"

namespace tolv {
namespace {

// Draws given by the test, in order (16384 is u = 0.5).
std::vector<int> tirages;
size_t prochain = 0;
int TirageFixe() { return tirages[prochain++ % tirages.size()]; }
void Tirages(std::vector<int> v) {
  tirages = std::move(v);
  prochain = 0;
}

// `n` user items named after their number, of the given types.
void Items(const banc::DossierTemporaire& d, int n, const std::vector<const char*>& types) {
  for (int i = 0; i < n; ++i) {
    const int numero = 1001 + i;
    const std::string nom = "Item " + std::to_string(100 + i);
    banc::EcritItem(d.Utilisateur(),
                    {numero, nom.c_str(), "B", "A", "P", "G", types[i % types.size()], "F", numero, 0});
  }
}

TEST(RandomPick, EveryItemComesUpAsOftenAsTheOthers) {
  banc::DossierTemporaire dossiers;
  Items(dossiers, 10, {"T"});
  banc::Bibliotheque b(dossiers);
  b.gestion.InitImageDisquePresets();
  std::map<int, int> comptes;
  constexpr int kTirages = 10000;
  for (int i = 0; i < kTirages; ++i) ++comptes[b.gestion.LoadPatchRandom()];
  ASSERT_EQ(comptes.size(), 10u);
  for (const auto& [numero, compte] : comptes) {
    EXPECT_GE(numero, 1001);
    EXPECT_LE(numero, 1010);
    EXPECT_NEAR(compte, kTirages / 10, kTirages / 10 / 5) << numero;
  }
}

TEST(RandomPick, DrawMapsOntoTheItemsInNumberOrder) {
  banc::DossierTemporaire dossiers;
  Items(dossiers, 11, {"T"});
  banc::Bibliotheque b(dossiers);
  b.gestion.InitImageDisquePresets();
  b.gestion.SetTirage(TirageFixe);
  struct Cas {
    int tirage;  // the second of the two draws is used
    int numero;
  };
  for (const Cas& c : {Cas{16384, 1006}, Cas{0, 1001}, Cas{32767, 1011}, Cas{32768 + 16384, 1006}}) {
    Tirages({5, c.tirage});
    EXPECT_EQ(b.gestion.LoadPatchRandom(), c.numero) << c.tirage;
  }

  banc::DossierTemporaire vide;
  banc::Bibliotheque rien(vide);
  rien.gestion.InitImageDisquePresets();
  EXPECT_EQ(rien.gestion.LoadPatchRandom(), -1);
  EXPECT_EQ(rien.gestion.LoadPatchSmart(), -1);

  banc::DossierTemporaire un;
  Items(un, 1, {"T"});
  banc::Bibliotheque seul(un);
  seul.gestion.InitImageDisquePresets();
  for (int i = 0; i < 20; ++i) EXPECT_EQ(seul.gestion.LoadPatchRandom(), 1001);
}

TEST(SimilarPick, StaysInTheSubGroupOfTheCurrentType) {
  banc::DossierTemporaire dossiers;
  Items(dossiers, 30, {"Pad"});
  banc::Bibliotheque b(dossiers);
  b.gestion.ChangementTriGroupe(kNiveauSousGroupe, 3);  // sub-groups by type
  b.gestion.InitImageDisquePresets();
  CopieChamp(b.proprietaire.courant.type, 64, "Pad");
  b.gestion.SetTirage(TirageFixe);
  Tirages({16384, 32767, 1000});                // u1 = 0.5, u2 leaves (30 items: above 0.85), u3
  EXPECT_EQ(b.gestion.LoadPatchSmart(), 1016);  // position 15 of 30; a single sub-group is never left
  Tirages({32767, 0});
  EXPECT_EQ(b.gestion.LoadPatchSmart(), 1030);  // the last position can come up
}

TEST(SimilarPick, SmallPreferredSubGroupIsLeftNineTimesInTen) {
  banc::DossierTemporaire dossiers;
  Items(dossiers, 10, {"Bass", "Keys"});  // 5 of each
  banc::Bibliotheque b(dossiers);
  b.gestion.ChangementTriGroupe(kNiveauSousGroupe, 3);
  b.gestion.InitImageDisquePresets();
  CopieChamp(b.proprietaire.courant.type, 64, "Keys");
  std::map<int, int> parType;
  constexpr int kTirages = 5000;
  for (int i = 0; i < kTirages; ++i) {
    const int numero = b.gestion.LoadPatchSmart();
    ASSERT_GE(numero, 1001);
    ++parType[(numero - 1001) % 2];  // 0 Bass, 1 Keys
  }
  EXPECT_NEAR(parType[0], kTirages * 9 / 10, kTirages / 50);

  // No sub-group named after the type: the first one is preferred.
  CopieChamp(b.proprietaire.courant.type, 64, "Brass");
  b.gestion.SetTirage(TirageFixe);
  Tirages({0, 32767});  // u2 above 0.9: stays
  EXPECT_EQ(b.gestion.LoadPatchSmart(), 1001);
  Tirages({0, 0, 0});  // leaves, for the other sub-group
  EXPECT_EQ(b.gestion.LoadPatchSmart(), 1002);
}

}  // namespace
}  // namespace tolv
