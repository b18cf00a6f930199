// Band-limited insertions of the dual oscillator: steps and slope changes from
// the tables, and the pulse edges with their cross pulse-width search.
#include <algorithm>
#include <cmath>

#include "dsp/sources/Oscillateur.h"

namespace tolv {

using namespace osc;

namespace {

// Where an insertion whose instant lies `position` table steps before the
// sample about to be written reads the tables: its phase ph, the entry m0 of the
// phase row that falls on that sample, how many samples before it (entries
// m0 - 1 down to the first index above 0) and from it (up to index N) it covers.
struct stLecture {
  int ph, m0, avant, apres;
};

inline stLecture Lecture(const stJeuImpulsion& j, int position) {
  const int i0 = position + j.O;  // above 0: positions stay within three samples
  const int P = j.P;
  stLecture l;
  if ((P & (P - 1)) == 0 && i0 >= 0) {
    // Every set has a power of two of steps per sample: shifts, not divisions.
    const int d = __builtin_ctz(static_cast<unsigned>(P));
    l.ph = i0 & (P - 1);
    l.m0 = i0 >> d;
    l.apres = std::max(0, ((j.N - l.ph + P - 1) >> d) - l.m0);
  } else {
    l.ph = i0 % P;
    l.m0 = i0 / P;
    l.apres = std::max(0, (j.N - l.ph + P - 1) / P - l.m0);
  }
  l.avant = l.m0 - (l.ph > 0 ? 0 : 1);
  return l;
}

// F[i] += h * S[i], each then held within bas .. haut. Counting the held values
// keeps the loop scalar; without the count it runs in vectors.
inline int AjouteBorne(double* F, const float* S, int n, double h, double bas, double haut, bool compte) {
  int horsBornes = 0;
  if (compte) {
    for (int i = 0; i < n; ++i) {
      const double v = F[i] + h * S[i];
      const bool dessus = v > haut, dessous = v < bas;
      horsBornes += dessus || dessous;
      F[i] = dessus ? haut : dessous ? bas : v;
    }
    return horsBornes;
  }
  for (int i = 0; i < n; ++i) {
    const double v = F[i] + h * S[i];
    F[i] = v > haut ? haut : v < bas ? bas : v;
  }
  return 0;
}

inline void Ajoute(double* F, const float* R, int n, double g) {
  for (int i = 0; i < n; ++i) F[i] += g * R[i];
}

}  // namespace

// Adds a band-limited step of height h whose instant lies `position` table steps
// before the sample about to be written: the part before the instant to the
// samples already written, the residual after it to the ones that follow. Each
// part is added in straight runs (the FIFO wraps at most once under either).
void COscillateur::Correction(stCanal& c, int fifo, int position, double h, double bas, double haut,
                              bool compte) {
  if (h == 0.0) return;
  // Only the sync reset holds a deferred FIFO (the fixed square) within bounds.
  if (c.differe[fifo] && Differe(c, bas == -kSansBorne ? fifo : kGenreCarreBorne, position, h)) return;
  const stJeuImpulsion& j = *jeu_;
  double* F = c.fifo[fifo];
  const int w = c.ecriture;
  const stLecture l = Lecture(j, position);
  const float* S = j.sciePhases + static_cast<size_t>(l.ph) * static_cast<size_t>(j.M);
  // Cell w - k takes entry m0 - k: from the earliest cell on, the part past the
  // wrap (cells lo + 256 ..) first, then the cells up to w - 1.
  const int lo = w - l.avant, debut = std::max(lo, 0);
  if (lo < 0) erreurs_ += AjouteBorne(F + kTailleFifo + lo, S + l.m0 - l.avant, -lo, h, bas, haut, compte);
  erreurs_ += AjouteBorne(F + debut, S + l.m0 - (w - debut), w - debut, h, bas, haut, compte);
  const float* s = S + l.m0;
  const int n1 = std::min(l.apres, kTailleFifo - w);
  double* Fw = F + w;
  for (int k = 0; k < n1; ++k) Fw[k] += h * (s[k] - 1.0);
  for (int k = n1; k < l.apres; ++k) F[k - n1] += h * (s[k] - 1.0);
}

// A band-limited change of slope of the triangle; g is the slope change per
// table step times the length of the ramp table after its instant.
void COscillateur::CorrectionRampe(stCanal& c, int position, double g) {
  if (g == 0.0) return;
  if (c.differe[kFifoTri] && Differe(c, kGenreRampe, position, g)) return;
  const stJeuImpulsion& j = *jeu_;
  double* F = c.fifo[kFifoTri];
  const int w = c.ecriture;
  const double inv = invRampe_;
  const stLecture l = Lecture(j, position);
  const float* R = j.rampePhases + static_cast<size_t>(l.ph) * static_cast<size_t>(j.M);
  const int lo = w - l.avant, debut = std::max(lo, 0);  // as in Correction
  if (lo < 0) Ajoute(F + kTailleFifo + lo, R + l.m0 - l.avant, -lo, g);
  Ajoute(F + debut, R + l.m0 - (w - debut), w - debut, g);
  const float* r = R + l.m0;
  const int n1 = std::min(l.apres, kTailleFifo - w);
  double* Fw = F + w;
  for (int k = 0; k < n1; ++k) Fw[k] += g * (r[k] - std::max(0, position + k * j.P) * inv);
  for (int k = n1; k < l.apres; ++k) F[k - n1] += g * (r[k] - std::max(0, position + k * j.P) * inv);
}

void COscillateur::InsereFront(stCanal& c, int position, double h, double bas, double haut, bool compte) {
  Correction(c, kFifoPulse, position, h, bas, haut, compte);
}

// The falling edge that follows the width, in this sample.
void COscillateur::FrontDescendant(stCanal& c) {
  InsereFront(c, PositionBornee(Arrondi((c.phaseFront - c.phi) * c.T), jeu_->P), -0.5, -0.32, 0.82, true);
  c.niveauPulse -= 0.5;
  c.pulseHaut = 0;
}

// Under cross pulse width the falling edge follows the other channel's
// waveform (the pulse may then switch several times per period); the pulse
// rises at the period end or where the edge falls back below the phase.
void COscillateur::FrontsPulseCroises(int k) {
  stCanal& c = canaux_[k];
  const stCanal& o = canaux_[1 - k];
  const int P = jeu_->P;
  const double psi = o.phi;
  double r = o.formePrincipale == 2   ? (psi <= 0.0 ? -0.5 : 0.5)
             : o.formePrincipale == 1 ? psi
                                      : (psi < 0.0 ? 0.5 + 2.0 * psi : 2.0 * (0.5 - psi) - 0.5);
  if (r > 0.6) r -= 1.0;
  if (r < -0.6) r += 1.0;
  if (o.T < 16.0 * P) {
    const double a = o.T / P * 0.0625;
    r *= a * a * a;
  }
  const double E = std::min(0.43, std::max(-0.43, 0.5 - c.largeurTotale + 0.5 * r));
  c.phaseFront = E;
  if (c.pulseHaut && E >= c.phi) {
    double pas = (E - c.phi) * c.T;
    if (c.interpole && c.phaseInterpole - c.phi < 0.0) pas = (c.phaseInterpole - c.phi) * c.T;
    InsereFront(c, PositionOuZero(Arrondi(pas), P), -0.5, -0.32, 0.82, true);
    c.niveauPulse -= 0.5;
    c.pulseHaut = 0;
    c.interpole = 0;
  } else if (!c.pulseHaut && c.phi >= E) {
    const double a = c.phi - E, b = (E + 0.99 * o.D) - (c.phi + c.D);
    double pas;
    if (a > b)
      pas = std::trunc(P - P * b / a);
    else if (a == b)
      pas = P / 2;
    else
      pas = Arrondi(P * a / b);
    c.phaseInterpole = c.phi;
    c.interpole = 1;
    InsereFront(c, PositionOuZero(pas, P), 0.5, -0.32, 0.82, true);
    c.niveauPulse += 0.5;
    c.pulseHaut = 1;
  } else if (E + (P - 1) * 0.99 * o.invT >= 0.5) {
    // The edge wraps within this sample, so the phase may cross it twice. The
    // sub-step search only runs then: without the wrap the distance between
    // edge and phase is linear in the sub-step and cannot change sign twice.
    int premier = 0, second = 0;
    for (int jpas = P - 1; jpas >= 1; --jpas) {  // from the previous sample forward in time
      const double phase = c.phi + jpas * c.invT;
      double front = E + jpas * 0.99 * o.invT;
      while (front >= 0.5) front -= 1.0;
      const bool bas = front >= phase;  // where the pulse should be low
      const bool etat =
          premier == 0 ? bas == static_cast<bool>(c.pulseHaut) : bas != static_cast<bool>(c.pulseHaut);
      if (etat) {
        if (premier == 0)
          premier = jpas;
        else {
          second = jpas;
          break;
        }
      }
    }
    if (premier && second) {
      const double h = c.pulseHaut ? -0.5 : 0.5;
      InsereFront(c, premier, h, -0.32, 0.82, true);
      InsereFront(c, second, -h, -0.02, 0.52, false);
    }
  }
}

}  // namespace tolv
