#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/SortieTrames.h"
#include "host/signal/SignalKit.h"

namespace tolv {
namespace {

constexpr int kTrame = 44;

// A frame source whose samples depend only on how many frames it has rendered.
struct Rampe {
  int trames = 0;
  float frequence = 0.0f;
  float rate = 48000.0f;
  void operator()(float* l, float* r) {
    for (int i = 0; i < kTrame; ++i) {
      const float t = static_cast<float>(trames * kTrame + i);
      l[i] = frequence > 0.0f ? std::sin(2.0f * 3.14159265f * frequence * t / rate) : 0.25f + 0.001f * t;
      r[i] = -l[i];
    }
    ++trames;
  }
};

std::vector<float> Rend(int bloc, int total, std::vector<float>* droite, float frequence = 0.0f,
                        float rate = 48000.0f, float gain = 1.0f) {
  CSortieTrames s;
  s.Init(rate, kTrame);
  s.SetGainOut(gain);
  Rampe rampe{0, frequence, rate};
  std::vector<float> l(static_cast<size_t>(total)), r(static_cast<size_t>(total));
  for (int pos = 0; pos < total;) {
    const int n = std::min({bloc, kTrame, total - pos});
    s.Traitement(l.data() + pos, r.data() + pos, n, rampe);
    s.Gain(l.data() + pos, r.data() + pos, n);
    EXPECT_LE(s.Remplissage(), 2 * kTrame);
    pos += n;
  }
  if (droite) *droite = r;
  return l;
}

TEST(SortieTrames, OutputDoesNotDependOnTheHostBlockSize) {
  std::vector<float> r44;
  const std::vector<float> l44 = Rend(44, 5000, &r44);
  for (int bloc : {1, 17, 30, 43, 512}) {
    std::vector<float> r;
    const std::vector<float> l = Rend(bloc, 5000, &r);
    ASSERT_EQ(l, l44) << bloc;
    ASSERT_EQ(r, r44) << bloc;
  }
}

TEST(SortieTrames, SilentUntilAGainIsSetThenGlidesWithSeventyMilliseconds) {
  const std::vector<float> muet = Rend(44, 2000, nullptr, 0.0f, 48000.0f, 0.0f);
  EXPECT_EQ(kit::Crete(muet), 0.0);
  // A constant 1 after the DC blocker is the gain glide times the blocker's decay;
  // measure the glide alone on a fast sine well above the blocker's corner.
  CSortieTrames s;
  s.Init(48000.0f, kTrame);
  s.SetGainOut(1.0f);
  std::vector<float> un(kTrame, 1.0f);
  s.Gain(un.data(), nullptr, kTrame);
  const float c = static_cast<float>(1.0 - std::exp(-1.0 / (70.0 * 48.0)));
  EXPECT_NEAR(un[0], c, 1e-9f);
  EXPECT_NEAR(un[1], c + (1.0f - c) * c, 1e-8f);
  for (int k = 0; k < 76; ++k) s.Gain(un.data(), nullptr, kTrame);
  // 77 frames = 3388 samples, about one 70 ms time constant at 48 kHz.
  EXPECT_NEAR(s.GainCourant(), 1.0 - std::pow(1.0 - c, 77 * kTrame), 1e-4);
  EXPECT_NEAR(s.GainCourant(), 1.0 - std::exp(-1.0), 0.01);
}

TEST(SortieTrames, DcBlockerCornerAndConstantInput) {
  const float rate = 44100.0f;
  const int total = 44100 * 4;
  const std::vector<float> y = Rend(512, total, nullptr, 17.6f, rate);
  const std::vector<float> fin(y.begin() + total / 2, y.end());
  EXPECT_NEAR(kit::Db(kit::MagnitudeA(fin, 17.6, rate)), -3.0, 0.2);
  const std::vector<float> aigu = Rend(512, total, nullptr, 1000.0f, rate);
  EXPECT_NEAR(
      kit::Db(kit::MagnitudeA(std::vector<float>(aigu.begin() + total / 2, aigu.end()), 1000.0, rate)), 0.0,
      0.05);
  // A constant decays to nothing.
  CSortieTrames s;
  s.Init(rate, kTrame);
  std::vector<float> l(kTrame);
  auto constante = [](float* a, float* b) {
    for (int i = 0; i < kTrame; ++i) a[i] = b[i] = 0.5f;
  };
  for (int k = 0; k < 44100 / kTrame; ++k) s.Traitement(l.data(), nullptr, kTrame, constante);
  EXPECT_LT(std::fabs(l[kTrame - 1]), 1e-4f);
}

// Runs of silent frames (all +0) between ramps. A lazy source leaves a silent
// frame unwritten when told that its destination already holds +0, which must
// be true then; the FIFO moves no unread +0 onto +0 either.
struct Salves {
  bool paresseuse = false;
  int trames = 0;
  bool operator()(float* l, float* r, bool nul) {
    const int t = trames++;
    const bool muette = t % 7 < 3 || t % 11 == 5;
    if (muette && paresseuse && nul) {
      for (int i = 0; i < kTrame; ++i)
        if (l[i] != 0.0f || r[i] != 0.0f || std::signbit(l[i]) || std::signbit(r[i])) {
          ADD_FAILURE() << "frame " << t << " sample " << i << " is not +0";
          break;
        }
      return true;
    }
    for (int i = 0; i < kTrame; ++i) {
      l[i] = muette ? 0.0f : 0.25f + 0.001f * static_cast<float>(t * kTrame + i);
      r[i] = muette ? 0.0f : -l[i];
    }
    return muette;
  }
};

std::vector<float> RendSalves(int bloc, bool paresseuse) {
  const int total = 3000;
  CSortieTrames s;
  s.Init(48000.0f, kTrame);
  s.SetGainOut(1.0f);
  Salves source{paresseuse};
  std::vector<float> l(total), r(total);
  for (int pos = 0; pos < total;) {
    const int n = std::min({bloc, kTrame, total - pos});
    const bool muet = s.Traitement(l.data() + pos, r.data() + pos, n, source);
    s.Gain(l.data() + pos, r.data() + pos, n, muet);
    pos += n;
  }
  l.insert(l.end(), r.begin(), r.end());
  return l;
}

TEST(SortieTrames, SilentFramesLeftUnwrittenServeTheSameSamples) {
  const std::vector<float> reference = RendSalves(kTrame, false);
  ASSERT_GT(kit::Crete(reference), 0.5);
  for (int bloc : {kTrame, 1, 17, 30, 43})
    for (bool paresseuse : {false, true})
      ASSERT_EQ(RendSalves(bloc, paresseuse), reference) << bloc << (paresseuse ? " lazy" : "");
}

// A frame with NaN and infinities passes through the DC blocker once: the
// blocker's state and the gain stay finite, so the next frames sound as before.
TEST(SortieTrames, NonFiniteFrameDoesNotStickInTheDcBlocker) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  CSortieTrames s;
  s.Init(48000.0f, kTrame);
  s.SetGainOut(1.0f);
  Rampe rampe{0, 440.0f, 48000.0f};
  int trame = 0;
  auto source = [&](float* l, float* r) {
    rampe(l, r);
    if (trame++ == 50) l[5] = nan, r[7] = inf, l[9] = -inf;
  };
  std::vector<float> l(kTrame), r(kTrame);
  double apres = 0.0;
  for (int t = 0; t < 200; ++t) {
    s.Traitement(l.data(), r.data(), kTrame, source);
    s.Gain(l.data(), r.data(), kTrame);
    if (t > 50) {
      for (int i = 0; i < kTrame; ++i)
        ASSERT_TRUE(std::isfinite(l[static_cast<size_t>(i)]) && std::isfinite(r[static_cast<size_t>(i)]))
            << t;
    }
    if (t >= 150) apres += kit::Rms(l);
  }
  EXPECT_GT(apres / 50.0, 0.5);
}

}  // namespace
}  // namespace tolv
