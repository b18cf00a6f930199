// Every further module, built but never initialised (as the voices hold them):
// no output is handed out, processing does nothing, setters only store, and
// Fin is safe before Init and twice.
#include <gtest/gtest.h>

#include <vector>

#include "dsp/extra/Chaos.h"
#include "dsp/extra/EnvFollower.h"
#include "dsp/extra/FiltreDynamique12db.h"
#include "dsp/extra/FiltreFormant.h"
#include "dsp/extra/FiltreStatique.h"
#include "dsp/extra/Lecteur.h"
#include "dsp/extra/OscFM.h"
#include "dsp/extra/PitchTracker.h"
#include "dsp/extra/SampleAndHold.h"
#include "dsp/extra/TransientTracker.h"
#include "dsp/extra/VoltageProcessor.h"
#include "tests/dsp/extra/BancExtra.h"

namespace tolv {
namespace {

// The modules are only required to have a Fin method, not a common base. The second call would
// expose a buffer freed twice.
template <typename Module>
void Fins(Module& m) {
  m.Fin();
  m.Fin();
}

// Each block follows one pattern: ask for the output, store settings, run the processing calls,
// then end with Fins. Many calls have no expectation after them; they pass by returning without a
// crash or a sanitizer report, since whatever Init prepares is not there. A new module needs a
// block of its own here.
TEST(NonInitialise, ModulesHandOutNothingAndOnlyStore) {
  // Declared before the modules, so it is destroyed after them and the record address they are
  // given stays valid to the end.
  test::Source src;
  std::vector<float> tampon(44, 0.5f);

  CLecteur lecteur;
  EXPECT_EQ(lecteur.GetStructureEchangeSortie(0), nullptr);
  lecteur.ConnectionEntree(CLecteur::kEntreePitch, &src.rec, 1);
  lecteur.SetTableSample(tampon.data(), 44, 0, 44100.0f, 100.0f, 0, 1);
  lecteur.Actif(1);
  lecteur.Traitement();
  // A return of 0 tells the caller that nothing was rendered, even though a sample was offered and
  // the module switched on.
  EXPECT_EQ(lecteur.PlaySample(tampon.data(), nullptr, 44), 0);
  lecteur.LibereStructureEchangeSortie(0);
  // The load above must not count as a sample: the status is still the one for no data.
  EXPECT_EQ(lecteur.GetTableStatut(), -1);
  Fins(lecteur);

  CChaos chaos;
  EXPECT_EQ(chaos.GetStructureEchangeSortie(0), nullptr);
  chaos.ConnectionEntree(CChaos::kEntreePitch, &src.rec, 1);
  chaos.SetParameters(0.0f, 0.0f, 0.0f, 1.0f, 1);
  chaos.Actif(1);
  chaos.ForceOnOf(0);
  chaos.Traitement();
  chaos.TraitementEchantillons();
  chaos.LibereStructureEchangeSortie(0);
  Fins(chaos);

  COscFM fm;
  EXPECT_EQ(fm.GetStructureEchangeSortie(0), nullptr);
  fm.ConnectionEntree(COscFM::kEntreeGate, &src.rec, 1);
  // Destination 8 is the first output; lower numbers name operators to modulate.
  fm.LevelOperator(0, 8, 1.0f);
  fm.CutoffRatioOperator(0, 2.0f, 1);
  fm.SetKeyScaleNumMidi(72);
  // The index is the MIDI key minus 21, here 72 - 21 = 51, and it is stored without needing Init.
  EXPECT_EQ(fm.IndexCle(), 51);
  fm.Actif(1);
  fm.Traitement();
  fm.LibereStructureEchangeSortie(0);
  Fins(fm);

  CVoltageProcessor vp;
  EXPECT_EQ(vp.GetStructureEchangeSortie(), nullptr);
  vp.SetVoltageProcessorDelay(5.0f);
  vp.Traitement();
  vp.Restart();
  vp.LibereStructureEchangeSortie();
  Fins(vp);

  CSampleAndHold sh;
  EXPECT_EQ(sh.GetStructureEchangeSortie(), nullptr);
  sh.ConnectionEntree(CSampleAndHold::kEntreeTrigg, &src.rec, 1);
  sh.Traitement();
  sh.Restart();
  Fins(sh);

  CFiltreStatique fs;
  EXPECT_EQ(fs.GetStructureEchangeSortie(), nullptr);
  fs.SetFiltre(500.0f, 0.7f, 0.0f, 1);
  fs.Actif(1);
  fs.Restart();
  fs.Traitement();
  Fins(fs);

  CFiltreDynamique12db f12;
  EXPECT_EQ(f12.GetStructureEchangeSortie(), nullptr);
  f12.SetFiltre(500.0f, 0.7f, 0.0f, 6);
  f12.Actif(1);
  f12.Restart();
  f12.Traitement();
  // The buffer entry point takes the caller's memory instead of a connected input, so it needs its
  // own guard against a missing Init.
  f12.TraitementBuffer(tampon.data(), 44);
  f12.TraitementFiltre();
  Fins(f12);

  CFiltreFormant ff;
  EXPECT_EQ(ff.GetStructureEchangeSortie(), nullptr);
  ff.SetFormant(0.5f, 0.5f);
  ff.Actif(1);
  ff.Restart();
  ff.Traitement();
  ff.TraitementBuffer(tampon.data(), 44);
  Fins(ff);

  CEnvFollower ef;
  EXPECT_EQ(ef.GetStructureEchangeSortie(), nullptr);
  ef.ForceActif(1);
  ef.TraitementMonoSampleSize(tampon.data(), 44);
  ef.TraitementInterne(44);
  Fins(ef);

  CTransientTracker tt;
  EXPECT_EQ(tt.GetStructureEchangeSortie(1), nullptr);
  tt.ForceActif(1);
  tt.ReInitTrigg();
  // The same buffer is passed for both arguments, which is harmless only as long as nothing is
  // processed.
  tt.TraitementBuffer(tampon.data(), tampon.data());
  tt.TraitementInterne(44);
  Fins(tt);

  CPitchTracker pt;
  EXPECT_EQ(pt.GetStructureEchangeSortie(), nullptr);
  pt.SetAlgo(80.0f, 800.0f, 1);
  pt.Traitement();
  // The second buffer may be null here, as the module has to return before using either.
  pt.TraitementBuffer(tampon.data(), nullptr);
  Fins(pt);
}

}  // namespace
}  // namespace tolv
