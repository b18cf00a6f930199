// Checks the voice filter's lane kernels against the C library on every float
// cutoff modulation in -2048 .. 2048 semitones: the semitone ratio each kernel
// computes must be the bits of PowDouziemeDeux (the C library's pow). Run it
// after a change of the kernels or of the C library; it takes some 30 s on 8
// threads per instruction set.
//
//   verifie_rapports [limit]   (default 2048)

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "dsp/filters/Cem3320Voies.h"
#include "dsp/foundation/OptimFunction.h"
#include "tools/LigneCommande.h"

namespace {

// Returns the count of floats whose ratio differs, printing the first few.
long Verifie(const tolv::stNoyauxCem3320& noyaux, float limite) {
  uint32_t haut;
  std::memcpy(&haut, &limite, sizeof haut);
  const unsigned fils = std::max(1u, std::thread::hardware_concurrency());
  std::atomic<long> faux{0}, total{0};
  std::vector<std::thread> t;
  for (unsigned f = 0; f < fils; ++f)
    t.emplace_back([&, f] {
      constexpr int kLot = 4096;
      std::vector<float> m(kLot);
      std::vector<double> r(kLot);
      long n = 0, mauvais = 0;
      for (uint64_t debut = uint64_t{f} * kLot / 2; debut <= haut; debut += uint64_t{fils} * kLot / 2) {
        int k = 0;
        for (uint64_t b = debut; b < debut + kLot / 2 && b <= haut; ++b)
          for (uint32_t signe : {0u, 0x80000000u}) {
            const uint32_t bits = static_cast<uint32_t>(b) | signe;
            std::memcpy(&m[k++], &bits, sizeof bits);
          }
        noyaux.rapports(m.data(), r.data(), k);
        for (int i = 0; i < k; ++i) {
          const double attendu = m[i] == 0.0f ? 1.0 : tolv::COptimFunction::PowDouziemeDeux(m[i]);
          if (std::memcmp(&attendu, &r[i], sizeof attendu) != 0 && ++mauvais <= 5)
            std::printf("  m = %a: %a instead of %a\n", static_cast<double>(m[i]), r[i], attendu);
        }
        n += k;
      }
      faux += mauvais;
      total += n;
    });
  for (std::thread& x : t) x.join();
  std::printf("  %ld floats, %ld different\n", total.load(), faux.load());
  return faux.load();
}

}  // namespace

static int Principal(int argc, char** argv) {
  tolv::outils::CLigneCommande ligne("verifie_rapports",
                                     "usage: verifie_rapports [limit in semitones, 2048 by default]\n");
  const int code = ligne.Controle(argc, argv, {}, 0, 1);
  if (code >= 0) return code;
  double x = 2048.0;
  if (!ligne.Arguments().empty() &&
      (!tolv::outils::LitReel(ligne.Arguments()[0], 0.0, 2048.0, x) || x <= 0.0))
    return ligne.Refuse("limit", ligne.Arguments()[0], "semitones, above 0 and at most 2048");
  const float limite = static_cast<float>(x);
  long faux = 0;
  const struct {
    tolv::EJeuSimd jeu;
    const tolv::stNoyauxCem3320* noyaux;
    const char* nom;
  } jeux[] = {{tolv::EJeuSimd::kPlain, tolv::NoyauxCem3320Sse2(), "SSE2 lanes"},
              {tolv::EJeuSimd::kPlain, tolv::NoyauxCem3320Plain(), "plain"},
              {tolv::EJeuSimd::kAvx2, tolv::NoyauxCem3320Avx2(), "AVX2"},
              {tolv::EJeuSimd::kAvx512, tolv::NoyauxCem3320Avx512(), "AVX-512"}};
  for (const auto& j : jeux) {
    if (!j.noyaux || !tolv::JeuSimdDisponible(j.jeu)) {
      std::printf("%s: not available here\n", j.nom);
      continue;
    }
    std::printf("%s:\n", j.nom);
    faux += Verifie(*j.noyaux, limite);
  }
  return faux == 0 ? 0 : 1;
}

int main(int argc, char** argv) {
  return tolv::outils::GardeMemoire("verifie_rapports", [&] { return Principal(argc, argv); });
}
