// A stray non-finite sample cannot break a voice module or an effect's
// modulation input: one frame holding NaN and both infinities, on the audio
// input or on the modulation input, leaves the output finite from that frame on
// and sounding again within a second; finite signals pass bit for bit (hashes
// taken from a build without the guards).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "dsp/effects/Delai.h"
#include "dsp/effects/FrequencyShift.h"
#include "dsp/effects/Reverbe.h"
#include "dsp/effects/RingMod.h"
#include "dsp/effects/SpringReverb.h"
#include "dsp/foundation/EtatProcessus.h"
#include "dsp/foundation/TablesStatiques.h"
#include "host/signal/SignalKit.h"
#include "tests/dsp/effects/HashRendu.h"

namespace tolv {
namespace {

constexpr int kTrame = 44;
constexpr float kRate = 44100.0f;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// A module under test: it renders one frame of audio `x` with modulation `m`
// (both kTrame samples) into l and r (r may stay untouched by a mono module).
struct Module {
  std::function<void(const float* x, const float* m, float* l, float* r)> trame;
  std::function<void()> fin;
};

CTablesStatiques& Tables() {
  static CTablesStatiques t;
  return t;
}

// The modules, set up as their own tests set them up, each sounding for a 0.3 amplitude input.
Module Cree(int k, stEchangeAudio* sources, float* tampons) {
  Module m;
  switch (k) {
    case 0: {  // spring reverb: audio and wet modulation
      auto sr = std::make_shared<CSpringReverb>();
      sr->Init(kRate, kTrame);
      sr->GetStructureEchangeSortie();
      sr->SetGain(0.4f, 1.0f, 1);
      m.trame = [sr](const float* x, const float* mod, float* l, float*) {
        sr->Traitement(x, mod);
        std::copy(sr->Sortie(), sr->Sortie() + kTrame, l);
      };
      break;
    }
    case 1:
    case 2: {  // ring modulator, plain and oversampled: carrier and modulator
      auto rm = std::make_shared<CRingMod>();
      rm->Init(kRate, kTrame, k == 2 ? 1 : 0);
      for (int e = 0; e < 2; ++e) {
        RemplitEchange(sources[e], tampons + e * kTrame, kRythmeEchantillon, kBipolaire);
        rm->ConnectionEntree(e, &sources[e], e + 1, 0, 0);
        rm->AmountConnectionEntree(e + 1, e, 0, 1.0f);
      }
      rm->SetRemoveDC(1);
      rm->GetStructureEchangeSortie();
      rm->Actif(1);
      m.trame = [rm, tampons, k](const float* x, const float* mod, float* l, float*) {
        std::copy(x, x + kTrame, tampons);
        for (int i = 0; i < kTrame; ++i) tampons[kTrame + i] = 0.5f + mod[i];
        if (k == 2)
          rm->TraitementSurEchExt(nullptr, nullptr);
        else
          rm->TraitementPoly();
        std::copy(rm->Sortie(), rm->Sortie() + kTrame, l);
      };
      break;
    }
    case 3:
    case 4: {  // frequency shifter, stereo and mono: audio and the shift's modulation in semitones
      auto fs = std::make_shared<CFrequencyShift>();
      fs->Init(kRate, Tables().GetPtrTable(kTableSinus8192), kTrame);
      fs->SetOnOff(1);
      fs->SetFrequence(100.0f);
      fs->SetGainUp(1.0f, 0.5f);
      fs->SetDryWet(0.2f, 0.2f);
      RemplitEchange(sources[0], tampons, kRythmeTrame, kBipolaire);
      fs->ConnectionEntree(0, &sources[0], 7, 0, 0);
      fs->AmountConnectionEntree(7, 0, 0, 12.0f);
      const bool mono = k == 4;
      m.trame = [fs, tampons, mono](const float* x, const float* mod, float* l, float* r) {
        tampons[0] = mod[0];
        fs->Replace(x, x, l, mono ? nullptr : r, kTrame);
      };
      break;
    }
    case 5: {  // delay: audio and both delay modulations
      auto d = std::make_shared<CDelai>();
      d->Init(kRate, kTrame);
      d->SetTemps(120.0f, 170.0f, 0.0f, 1.0, 1.0, 0.0, 0.0, 0, 0);
      d->SetLevel(0.5f, 0.5f, 0.1f, 0.1f);
      d->SetDryWet(0.5f);
      m.trame = [d](const float* x, const float* mod, float* l, float* r) {
        d->TraitementStereo(mod, mod, x, x, l, r, nullptr, nullptr, kTrame, 0);
      };
      m.fin = [d] { d->Fin(); };
      break;
    }
    default: {  // reverb: audio and its control input
      auto rev = std::make_shared<CReverbe>();
      rev->Init(kRate, kTrame);
      rev->SetTypeDiffusion(static_cast<float>(CDiffusion::kLarge));
      rev->SetLevel(0.8f, 0.5f, 0.25f, 0.75f, 80.0f);
      rev->SetDryWet(0.5f);
      rev->SetTemps(30.0f);
      m.trame = [rev](const float* x, const float* mod, float* l, float* r) {
        rev->TraitementStereo(mod, nullptr, x, x, l, r, kTrame, 0);
      };
      m.fin = [rev] { rev->Fin(); };
      break;
    }
  }
  return m;
}

constexpr const char* kNoms[] = {"spring reverb",
                                 "ring modulator",
                                 "oversampled ring modulator",
                                 "frequency shifter",
                                 "mono frequency shifter",
                                 "delay",
                                 "reverb"};
constexpr int kModules = 7;

// The input of frame t: a 0.3 amplitude noise, and a slow modulation.
void Entrees(long t, float* x, float* mod) {
  uint32_t g = static_cast<uint32_t>(t) * 2654435761u + 1u;
  for (int i = 0; i < kTrame; ++i) {
    g = g * 1664525u + 1013904223u;
    x[i] = 0.3f * (static_cast<float>(static_cast<int32_t>(g)) / 2147483648.0f);
    mod[i] = 0.2f * std::sin(0.001f * static_cast<float>(t * kTrame + i));
  }
}

// Finite renders: every sample as it was before the guards.
TEST(GardeFinie, FiniteSignalsPassBitForBit) {
  const uint64_t attendus[kModules] = {
      11781558412493049125ull, 5218458433311439240ull, 6468991444402900690ull, 13014487079733226106ull,
      12788481355036963072ull, 2631588082149823637ull, 8877816265634350259ull};
  for (int k = 0; k < kModules; ++k) {
    SCOPED_TRACE(kNoms[k]);
    ReinitialiseEtatsProcessus();
    stEchangeAudio sources[2];
    float tampons[2 * kTrame] = {};
    Module m = Cree(k, sources, tampons);
    const long trames = static_cast<long>(kRate) / kTrame;  // a second
    std::vector<float> l(static_cast<size_t>(trames) * kTrame), r(l.size());
    float x[kTrame], mod[kTrame];
    for (long t = 0; t < trames; ++t) {
      Entrees(t, x, mod);
      m.trame(x, mod, l.data() + t * kTrame, r.data() + t * kTrame);
    }
    EXPECT_GT(kit::Rms(l), 1e-3);
    EXPECT_EQ(test::HashStereo(l, r), attendus[k]);
    if (m.fin) m.fin();
  }
}

// One frame with NaN, +inf and -inf in it, on the audio input or on the
// modulation input: the output is finite from that frame on and sounds again
// within a second.
TEST(GardeFinie, NonFiniteFrameLeavesTheModuleFiniteAndSounding) {
  for (int k = 0; k < kModules; ++k) {
    for (bool surModulation : {false, true}) {
      SCOPED_TRACE(::testing::Message() << kNoms[k] << (surModulation ? ", modulation" : ", audio"));
      ReinitialiseEtatsProcessus();
      stEchangeAudio sources[2];
      float tampons[2 * kTrame] = {};
      Module m = Cree(k, sources, tampons);
      const long trames = 2 * static_cast<long>(kRate) / kTrame, mauvaise = 100;
      float x[kTrame], mod[kTrame], l[kTrame], r[kTrame];
      long sonne = -1;
      for (long t = 0; t < trames; ++t) {
        Entrees(t, x, mod);
        if (t == mauvaise) {
          float* cible = surModulation ? mod : x;
          cible[3] = kNaN, cible[10] = kInf, cible[20] = -kInf;
          if (surModulation) cible[0] = kNaN;  // frame-rate modulations read the first sample
        }
        std::fill(l, l + kTrame, 0.0f);
        std::fill(r, r + kTrame, 0.0f);
        m.trame(x, mod, l, r);
        if (t < mauvaise) continue;
        ASSERT_TRUE(std::isfinite(kit::Rms(l, kTrame)) && std::isfinite(kit::Rms(r, kTrame)))
            << "frame " << t;
        if (sonne < 0 && t > mauvaise && kit::Rms(l, kTrame) > 1e-3) sonne = t;
      }
      EXPECT_GT(sonne, 0);
      EXPECT_LT((sonne - mauvaise) * kTrame, static_cast<long>(kRate));
      if (m.fin) m.fin();
    }
  }
}

}  // namespace
}  // namespace tolv
