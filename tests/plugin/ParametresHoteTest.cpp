// What the module declares to the host for its 244 parameters, checked through
// the test host as the public validator and a DAW read it: titles, defaults in
// the host's normalised form equal to the program the instrument starts with,
// value texts both ways, the root unit, and a host's "reset all to default"
// that keeps the starting sound.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include "core/SyntheVorn.h"
#include "host/signal/SignalKit.h"
#include "plugin/ParametresHote.h"
#include "pluginterfaces/base/ustring.h"
#include "pluginterfaces/vst/ivstunits.h"
#include "tests/plugin/InstanceVarnolt.h"

namespace tolv::vst::test {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

std::string Texte(IEditController* c, ParamID id, double v) {
  String128 t{};
  EXPECT_EQ(c->getParamStringByValue(id, v, t), kResultOk);
  return hote::Utf8(t);
}

bool Relit(IEditController* c, ParamID id, const std::string& texte, double* v) {
  String128 t{};
  UString(t, 128).fromAscii(texte.c_str());
  return c->getParamValueByString(id, t, *v) == kResultOk;
}

// n samples of both channels summed, in blocks of 512.
std::vector<float> Rend(hote::CInstanceVst3& i, int n) {
  std::vector<float> x;
  while (static_cast<int>(x.size()) < n) {
    const int32 m = std::min<int32>(512, n - static_cast<int32>(x.size()));
    EXPECT_EQ(i.Traite(m), kResultOk);
    for (int32 k = 0; k < m; ++k) x.push_back(i.Sortie(0)[k] + (i.Canaux() > 1 ? i.Sortie(1)[k] : 0.0f));
  }
  return x;
}

TEST_F(Varnolt, EveryHostParameterIsTitledWithANormalisedDefaultAndTexts) {
  auto i = Instance(0);
  IEditController* c = i->Controleur();
  const std::vector<hote::stParametre> liste = i->Parametres();
  ASSERT_EQ(liste.size(), 244u);
  for (const hote::stParametre& p : liste) {
    SCOPED_TRACE(p.id);
    EXPECT_FALSE(p.titre.empty());
    EXPECT_FALSE(p.titreCourt.empty());
    EXPECT_NE(p.titreCourt, "none");
    EXPECT_GE(p.defaut, 0.0);
    EXPECT_LE(p.defaut, 1.0);
    EXPECT_EQ(p.unite, kRootUnitId);
    for (double v : {0.0, 0.25, 0.5, 0.75, 1.0}) {
      const std::string t = Texte(c, p.id, v);
      EXPECT_FALSE(t.empty()) << v;
      // A text that reads back gives a value that shows the same text.
      double relu = -1.0;
      if (Relit(c, p.id, t, &relu)) {
        EXPECT_GE(relu, 0.0);
        EXPECT_LE(relu, 1.0);
        EXPECT_EQ(Texte(c, p.id, relu), t) << v;
      }
    }
  }
  // The model's names stay where it has them; the others say what they are.
  EXPECT_EQ(liste[6].titre, "Filter Freq.");
  EXPECT_EQ(liste[6].unites, "Hz");
  EXPECT_EQ(liste[119].titre, "Double Mode  On/Off");
  EXPECT_EQ(liste[122].titre, "Spare Program Value");
  EXPECT_EQ(liste[128].titre, "Mod 1 Source");
  EXPECT_EQ(liste[151].titre, "Keyboard Play Mode");
  EXPECT_EQ(liste[153].titre, "Upper Keyboard Low Key");
  EXPECT_EQ(liste[209].titre, "Layer A Solo");
  EXPECT_EQ(liste[243].titre, "Filter Oversampling");
  EXPECT_EQ(liste[221].unites, "Hz");
  EXPECT_EQ(liste[40].unites, "%");
}

TEST_F(Varnolt, ValueTextsOfWholeNumbersNotesAndSwitchesGoBothWays) {
  auto i = Instance(0);
  IEditController* c = i->Controleur();
  struct Cas {
    ParamID id;
    double valeur;
    const char* texte;
  } const cas[] = {
      {120, 0.0, "C1"},
      {120, 1.0, "Db5"},
      {120, 24.0 / 49, "C3"},
      {153, 60.0 / 127, "C3"},
      {153, 69.0 / 127, "A3"},
      {153, 0.0, "C-2"},
      {151, 5.0 / 7, "Monophonic Low priority"},
      {152, 0.0, "All"},
      {152, 1.0, "16"},
      {128, 7.0 / 31, "Velocit"},
      {129, 10.0 / 51, "VCF Freq"},
      {126, 1.0, "On"},
      {126, 0.0, "Off"},
      {123, 0.5, "50.00"},
      {243, 0.5, "x4"},
      {223, 1.0, "B"},
      {156, 0.5, "2"},
      {175, 0.0, "None"},
      {122, 0.25, "0.250"},
  };
  for (const Cas& k : cas) {
    SCOPED_TRACE(k.id);
    EXPECT_EQ(Texte(c, k.id, k.valeur), k.texte);
    double v = -1.0;
    ASSERT_TRUE(Relit(c, k.id, k.texte, &v)) << k.texte;
    EXPECT_NEAR(v, k.valeur, 1e-6);
  }
  // Other spellings of the same value, and texts that say nothing.
  double v = -1.0;
  EXPECT_TRUE(Relit(c, 153, "60", &v));
  EXPECT_NEAR(v, 60.0 / 127, 1e-9);
  EXPECT_TRUE(Relit(c, 153, "c#3", &v));
  EXPECT_NEAR(v, 61.0 / 127, 1e-9);
  EXPECT_TRUE(Relit(c, 126, "ON", &v));
  EXPECT_EQ(v, 1.0);
  for (const char* rien : {"", "C", "H3", "C99", "200", "3.5", "On Off"})
    EXPECT_FALSE(Relit(c, 153, rien, &v)) << rien;
  EXPECT_FALSE(Relit(c, 152, "17", &v));
  EXPECT_FALSE(Relit(c, 126, "1", &v));
}

TEST_F(Varnolt, TheControllerOffersTheRootUnit) {
  auto i = Instance(0);
  FUnknownPtr<IUnitInfo> unites(i->Controleur());
  ASSERT_TRUE(unites);
  ASSERT_EQ(unites->getUnitCount(), 1);
  UnitInfo u{};
  ASSERT_EQ(unites->getUnitInfo(0, u), kResultOk);
  EXPECT_EQ(u.id, kRootUnitId);
  EXPECT_EQ(u.parentUnitId, kNoParentUnitId);
  EXPECT_EQ(hote::Utf8(u.name), "Root");
  EXPECT_EQ(u.programListId, kNoProgramListId);
  EXPECT_EQ(unites->getProgramListCount(), 0);
}

// The controller's values and declared defaults against the processor's
// values as a core reads them from the processor's state, however the host
// starts the instance: the starting program is the programmed one, so the
// state read right after creation is the one after the housekeeping's 10th
// tick and the first blocks, and the controller shows it from the start.
TEST_F(Varnolt, TheControllerShowsTheProcessorsStateAndDefaultsAreTheStartingProgram) {
  for (const stDepartHote& depart : kDepartsHote) {
    SCOPED_TRACE(depart.nom);
    auto i = Instance(depart, 0);
    IEditController* c = i->Controleur();
    const std::vector<hote::stParametre> liste = i->Parametres();
    ASSERT_EQ(liste.size(), 244u);
    const std::vector<uint8_t> cree = i->EtatProcesseur();
    // 13 ticks (the 10th one's pass awaited since the start-up), on the host's
    // run loop or in real time on the module's thread.
    if (depart.boucle)
      hote.Boucle().Avance(40.0);
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(40));
    EXPECT_TRUE(i->EtatProcesseur() == cree) << "the state changed after creation";
    ASSERT_EQ(i->Prepare(48000.0), kResultOk);
    Rend(*i, 4800);
    const std::vector<uint8_t> etat = i->EtatProcesseur();
    EXPECT_TRUE(etat == cree) << "the state changed as blocks rendered";
    CSyntheVorn coeur(0);
    coeur.ChoisitDossiers((DossierDonnees() + "/VORN-lab/Varnolt/User/").c_str(), "");
    ASSERT_TRUE(coeur.SyntheVornInitConst(nullptr, nullptr));
    ASSERT_EQ(coeur.setChunk(etat.data(), static_cast<int>(etat.size()), true), 0);
    for (int p = 0; p < 244; ++p) {
      SCOPED_TRACE(p);
      const double processeur = NormaliseHote(p, coeur.getParameter(p));
      EXPECT_EQ(c->getParamNormalized(static_cast<ParamID>(p)), processeur);
      EXPECT_EQ(liste[static_cast<size_t>(p)].defaut, processeur);
    }
    // Those the issues found apart, among them the sound of the starting program.
    EXPECT_EQ(liste[54].defaut, 1.0);                // oscillator 1's saw is on
    EXPECT_FLOAT_EQ(liste[6].defaut, 0.8);           // the cutoff as it sounds
    EXPECT_FLOAT_EQ(liste[102].defaut, 0.125);       // a sequencer select as the host reads it
    EXPECT_FLOAT_EQ(liste[153].defaut, 61.0 / 127);  // a key (the split point's), not its number
    EXPECT_FLOAT_EQ(liste[165].defaut, 7.0 / 16);
    EXPECT_EQ(liste[34].defaut, 0.5);             // pitch bend at rest
    EXPECT_EQ(liste[144].defaut, 0.0);            // the voice counts take voice 12 off the edited keyboard
    EXPECT_FLOAT_EQ(liste[151].defaut, 1.0 / 7);  // both keyboards polyphonic, as programming sets them

    // A state with other values: the host sees them all, read-only ones included.
    std::vector<uint8_t> autre = etat;
    auto ecrit = [&](int flottant, float v) { std::memcpy(autre.data() + 4 + 4 * flottant, &v, 4); };
    ecrit(1 + 149, 3.0f);  // index 128: layer 0's first modulation source
    ecrit(1 + 1, 0.25f);   // index 0
    ASSERT_EQ(i->EtatVersControleur(autre), kResultOk);
    EXPECT_FLOAT_EQ(c->getParamNormalized(128), 3.0 / 31);
    EXPECT_FLOAT_EQ(c->getParamNormalized(0), 0.25);
  }
}

// The range the core brings a loaded state, a received program and the default
// settings into (PlageHote) is the one this module declares to the host: the
// whole numbers from the smallest to the largest where the host reads a rank,
// [0, 1] elsewhere.
TEST(ParametresHote, TheCoresHostRangesAreTheDeclaredOnes) {
  for (int p = 0; p < 244; ++p) {
    SCOPED_TRACE(p);
    const stParametreHote* d = DescriptionHote(p);
    const bool rang = d != nullptr && d->maximum > d->minimum;
    const stPlageHote plage = PlageHote(p);
    EXPECT_EQ(plage.bas, rang ? static_cast<float>(d->minimum) : 0.0f);
    EXPECT_EQ(plage.haut, rang ? static_cast<float>(d->maximum) : 1.0f);
    // A value at either end is the host's 0 or 1.
    EXPECT_EQ(NormaliseHote(p, plage.bas), 0.0);
    EXPECT_EQ(NormaliseHote(p, plage.haut), 1.0);
  }
}

TEST_F(Varnolt, ResettingEveryParameterToItsDefaultKeepsTheStartingSound) {
  auto mesure = [](hote::CInstanceVst3& i) {
    for (int16 cle : {57, 60, 64}) EXPECT_TRUE(i.Note(0, cle, 0.8f));
    const std::vector<float> x = Rend(i, 24000);
    return kit::Db(kit::Rms(std::vector<float>(x.begin() + 4800, x.end())));
  };
  auto a = Instance(48000.0);
  Rend(*a, 9600);  // past the start-up's programming
  const double depart = mesure(*a);
  EXPECT_GT(depart, -30.0);

  auto b = Instance(48000.0);
  Rend(*b, 9600);
  for (const hote::stParametre& p : b->Parametres())
    if (p.drapeaux & ParameterInfo::kCanAutomate) b->Parametre(p.id, 0, p.defaut);
  Rend(*b, 4800);
  EXPECT_NEAR(mesure(*b), depart, 1.0);
}

}  // namespace
}  // namespace tolv::vst::test
