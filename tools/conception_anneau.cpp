// Designs the 66-tap linear-phase low-pass of the ring modulator's twice
// oversampling (dsp/effects/RingModCoefficients.cpp) and prints it in that
// file's layout with its measured response.
//
// The two centre taps, the four pairs beside them and the end taps are given;
// the 26 other unique taps are chosen for the smallest weighted peak error
// (passband 0..0.2 of the doubled rate around 1, stopband 0.25..0.5 around 0,
// stopband weighted `poids` times), by iteratively reweighted least squares
// (Lawson's algorithm). Deterministic.
//   conception_anneau [poids]      (default 80: the stopband reaches 78.8 dB)

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "tools/LigneCommande.h"

namespace {

constexpr int kTaps = 66;
constexpr int kMoitie = kTaps / 2;  // unique taps h[0..32], h[k] = h[65 - k]

// Fixed unique taps (index, value).
struct Fixe {
  int k;
  double v;
};
constexpr Fixe kFixes[] = {
    {32, 0.404464895440028},    {31, 0.185831745443371},    {30, -0.0374637061816171},
    {29, -0.0882307071001242},  {28, -0.00572614119920118}, {27, 0.0523946745359997},
    {0, -0.000404385841527682},
};

double Reponse(const std::vector<double>& h, double f) {
  double a = 0.0;
  for (int k = 0; k < kMoitie; ++k)
    a += 2.0 * h[static_cast<size_t>(k)] * std::cos(2.0 * M_PI * f * (32.5 - k));
  return a;
}

// Solves the n x n system in place (Gaussian elimination, partial pivoting).
std::vector<double> Resout(std::vector<std::vector<double>> m, std::vector<double> b) {
  const size_t n = b.size();
  for (size_t c = 0; c < n; ++c) {
    size_t p = c;
    for (size_t r = c + 1; r < n; ++r)
      if (std::fabs(m[r][c]) > std::fabs(m[p][c])) p = r;
    std::swap(m[c], m[p]);
    std::swap(b[c], b[p]);
    for (size_t r = c + 1; r < n; ++r) {
      const double f = m[r][c] / m[c][c];
      for (size_t k = c; k < n; ++k) m[r][k] -= f * m[c][k];
      b[r] -= f * b[c];
    }
  }
  std::vector<double> x(n);
  for (size_t c = n; c-- > 0;) {
    double s = b[c];
    for (size_t k = c + 1; k < n; ++k) s -= m[c][k] * x[k];
    x[c] = s / m[c][c];
  }
  return x;
}

}  // namespace

static int Principal(int argc, char** argv) {
  tolv::outils::CLigneCommande ligne("conception_anneau",
                                     "usage: conception_anneau [stop-band weight, 80 by default]\n");
  const int code = ligne.Controle(argc, argv, {}, 0, 1);
  if (code >= 0) return code;
  double poids = 80.0;
  if (!ligne.Arguments().empty() &&
      (!tolv::outils::LitReel(ligne.Arguments()[0], 0.0, 100000.0, poids) || poids <= 0.0))
    return ligne.Refuse("stop-band weight", ligne.Arguments()[0], "above 0 and at most 100000");
  std::vector<double> h(kMoitie, 0.0);
  std::vector<bool> fixe(kMoitie, false);
  for (const Fixe& f : kFixes) h[static_cast<size_t>(f.k)] = f.v, fixe[static_cast<size_t>(f.k)] = true;
  std::vector<int> libres;
  for (int k = 0; k < kMoitie; ++k)
    if (!fixe[static_cast<size_t>(k)]) libres.push_back(k);

  struct Point {
    double f, d, w;
  };
  std::vector<Point> grille;
  for (int i = 0; i <= 800; ++i) grille.push_back({0.2 * i / 800.0, 1.0, 1.0});
  for (int i = 0; i <= 1000; ++i) grille.push_back({0.25 + 0.25 * i / 1000.0, 0.0, poids});
  // Least-squares weights, refined by the weighted error at each pass.
  std::vector<double> u(grille.size(), 1.0 / static_cast<double>(grille.size()));

  const size_t n = libres.size();
  for (int iteration = 0; iteration < 1500; ++iteration) {
    std::vector<std::vector<double>> m(n, std::vector<double>(n, 0.0));
    std::vector<double> b(n, 0.0);
    for (size_t i = 0; i < grille.size(); ++i) {
      const Point& p = grille[i];
      double fixeA = 0.0;
      for (int k = 0; k < kMoitie; ++k)
        if (fixe[static_cast<size_t>(k)])
          fixeA += 2.0 * h[static_cast<size_t>(k)] * std::cos(2.0 * M_PI * p.f * (32.5 - k));
      std::vector<double> c(n);
      for (size_t j = 0; j < n; ++j) c[j] = 2.0 * std::cos(2.0 * M_PI * p.f * (32.5 - libres[j]));
      for (size_t j = 0; j < n; ++j) {
        const double v = u[i] * p.w * p.w;
        for (size_t l = 0; l < n; ++l) m[j][l] += v * c[j] * c[l];
        b[j] += v * c[j] * (p.d - fixeA);
      }
    }
    const std::vector<double> x = Resout(m, b);
    for (size_t j = 0; j < n; ++j) h[static_cast<size_t>(libres[j])] = x[j];
    double somme = 0.0;
    for (size_t i = 0; i < grille.size(); ++i) {
      const double e = std::fabs(Reponse(h, grille[i].f) - grille[i].d) * grille[i].w;
      u[i] *= e + 1e-300;
      somme += u[i];
    }
    for (double& v : u) v /= somme;
  }

  // Measured response.
  double ondulation = 0.0, arret = 0.0;
  for (int i = 0; i <= 2000; ++i) {
    const double f = 0.2 * i / 2000.0;
    ondulation = std::fmax(ondulation, std::fabs(20.0 * std::log10(std::fabs(Reponse(h, f)))));
  }
  for (int i = 0; i <= 2000; ++i) arret = std::fmax(arret, std::fabs(Reponse(h, 0.25 + 0.25 * i / 2000.0)));
  auto traverse = [&h](double niveau) {
    double a = 0.2, b = 0.25;
    for (int i = 0; i < 60; ++i) {
      const double m = 0.5 * (a + b);
      (20.0 * std::log10(std::fabs(Reponse(h, m))) > niveau ? a : b) = m;
    }
    return a;
  };
  double pair = 0.0, impair = 0.0;
  for (int k = 0; k < kTaps; ++k)
    (k % 2 ? impair : pair) += h[static_cast<size_t>(k < kMoitie ? k : kTaps - 1 - k)];
  std::printf("// gain at 0 Hz %.5f, passband 0..0.2 within +-%.4f dB, -3 dB at %.4f, -6 dB at %.4f,\n",
              Reponse(h, 0.0), ondulation, traverse(-3.0), traverse(-6.0));
  std::printf("// stopband 0.25..0.5 at least %.1f dB down; even taps sum to %.5f, odd taps to %.5f\n",
              -20.0 * std::log10(arret), pair, impair);
  for (int k = 0; k < kTaps; ++k)
    std::printf("%s%.17g,%s", k % 3 == 0 ? "    " : " ",
                h[static_cast<size_t>(k < kMoitie ? k : kTaps - 1 - k)], k % 3 == 2 ? "\n" : "");
  return 0;
}

int main(int argc, char** argv) {
  return tolv::outils::GardeMemoire("conception_anneau", [&] { return Principal(argc, argv); });
}
