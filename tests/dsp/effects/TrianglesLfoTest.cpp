#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <cstring>

#include "dsp/effects/TrianglesLfo.h"
#include "dsp/foundation/JeuSimd.h"

namespace tolv {
namespace {

bool MemesBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// One step of the four lanes as each build of the chorus runs it.
void PasPlain(CTrianglesLfo& p, double t[4]) { p.Pas(t); }
[[gnu::target("avx")]] void PasAvx(CTrianglesLfo& p, double t[4]) {
  Double4 v;
  p.Pas(v);
  for (int k = 0; k < 4; ++k) t[k] = v[k];
}
[[gnu::target("avx512f,avx512vl")]] void PasAvx512(CTrianglesLfo& p, double t[4]) {
  Double4 v;
  p.Pas(v);
  for (int k = 0; k < 4; ++k) t[k] = v[k];
}

// Four triangles stepped together and four stepped one by one, from the same
// starts, in frames of 44 calls (taken out and put back each frame, as the
// chorus does), with their rates changed on the way, with and without flushed
// denormals, in the plain, AVX and AVX-512 builds: every output and the states
// at the end agree bit for bit.
TEST(TrianglesLfo, StepsTogetherAsOneByOne) {
  struct Build {
    void (*pas)(CTrianglesLfo&, double[4]);
    EJeuSimd jeu;
  };
  for (const Build& b : {Build{PasPlain, EJeuSimd::kPlain}, Build{PasAvx, EJeuSimd::kAvx2},
                         Build{PasAvx512, EJeuSimd::kAvx512}}) {
    if (!JeuSimdDisponible(b.jeu)) continue;
    SCOPED_TRACE(NomJeuSimd(b.jeu));
    const float departs[4] = {0.1f, 0.37f, 0.5f, 0.93f};
    const float rates[2][4] = {{0.3f, 7.7f, 0.0f, 20.0f}, {2.5f, 0.05f, 11.0f, 0.8f}};
    for (float fs : {44100.0f, 96000.0f})
      for (unsigned ftz : {0u, 0x8040u}) {
        SCOPED_TRACE(testing::Message() << fs << " Hz, flags " << ftz);
        const unsigned csr = _mm_getcsr();
        _mm_setcsr(csr | ftz);
        CLfoSin ensemble[4], seules[4];
        for (int k = 0; k < 4; ++k)
          for (CLfoSin* l : {&ensemble[k], &seules[k]}) {
            l->Init(fs, 1, nullptr, 0, departs[k]);
            l->SetFrequence(rates[0][k]);
          }
        CLfoSin* const lfos[4] = {&ensemble[0], &ensemble[1], &ensemble[2], &ensemble[3]};
        int montees = 0;
        for (int trame = 0; trame < 3000; ++trame) {
          if (trame == 1500)
            for (int k = 0; k < 4; ++k) {
              ensemble[k].SetFrequence(rates[1][k]);
              seules[k].SetFrequence(rates[1][k]);
            }
          CTrianglesLfo pas;
          pas.Charge(lfos);
          for (int i = 0; i < 44; ++i) {
            double t[4];
            b.pas(pas, t);
            for (int k = 0; k < 4; ++k) {
              const double attendu = seules[k].GestionLfoTriangle();
              ASSERT_TRUE(MemesBits(t[k], attendu))
                  << "frame " << trame << " lfo " << k << ": " << t[k] << " vs " << attendu;
            }
          }
          pas.Range(lfos);
          montees += ensemble[0].EtatTriangle().montee;
        }
        _mm_setcsr(csr);
        for (int k = 0; k < 4; ++k) {
          const stEtatTriangle a = ensemble[k].EtatTriangle(), b = seules[k].EtatTriangle();
          EXPECT_TRUE(MemesBits(a.minuterie, b.minuterie) && MemesBits(a.aleatoire, b.aleatoire) &&
                      MemesBits(a.finMontee, b.finMontee) && a.aleatoireLisse == b.aleatoireLisse &&
                      a.montee == b.montee)
              << k;
        }
        EXPECT_GT(montees, 100);  // the triangle turned both ways
        EXPECT_LT(montees, 2900);
      }
  }
}

}  // namespace
}  // namespace tolv
