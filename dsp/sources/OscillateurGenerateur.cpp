// The generator of the dual oscillator: modulation summing, pitch and width
// control, the phase automaton and the band-limited corrections.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "dsp/foundation/OptimFunction.h"
#include "dsp/sources/Oscillateur.h"

namespace tolv {
namespace {

enum Fifo : int { kFifoScie = 0, kFifoPulse = 1, kFifoCarre = 2, kFifoTri = 3 };

inline float Plancher(float v) { return std::fabs(v) < 1e-37f ? 0.0f : v; }
inline double Arrondi(double v) { return std::floor(v + 0.5); }

// A position in table steps, kept within three samples either way; anything not
// finite (a zero division upstream) is taken as the sample itself.
inline int Position(double pas, int P) {
  if (!std::isfinite(pas) || pas < -3.0 * P || pas > 3.0 * P) return 0;
  return static_cast<int>(pas);
}
inline int PositionBornee(double pas, int P) {
  if (!std::isfinite(pas)) return 0;
  return static_cast<int>(std::min(3.0 * P, std::max(-3.0 * P, pas)));
}

}  // namespace

// Once per block and channel: ring, pitch and width inputs.
void COscillateur::Modulation(stCanal& c) {
  c.anneauPresent = 0;
  for (int j = 0; j < c.anneau.nombre; ++j) {
    const stEntree& e = c.anneau.slot[j];
    if (e.source->rythme != kRythmeEchantillon || !e.source->buffer) continue;
    const float* src = e.source->buffer;
    if (!c.anneauPresent)
      for (int i = 0; i < kTrame; ++i) c.anneauEch[i] = e.amountCible * src[i];
    else
      for (int i = 0; i < kTrame; ++i) c.anneauEch[i] += e.amountCible * src[i];
    c.anneauPresent = 1;
  }

  c.pitchAudio = 0;
  if (c.pitch.nombre == 0) {
    c.pitchLisse = 0.0f;
    c.pitchTotal = 0.0f;
  } else {
    float m = c.maxPitch, total = 0.0f;
    bool ecrit = false;
    for (int j = 0; j < c.pitch.nombre; ++j) {
      const stEntree& e = c.pitch.slot[j];
      const float* src = e.source->buffer;
      if (e.source->rythme != kRythmeEchantillon || !src) {
        total += e.amountCible * e.source->Premier();
        continue;
      }
      for (int i = 0; i < kTrame; ++i) {
        const float v = e.amountCible * src[i] + (ecrit ? c.pitchEch[i] : 0.0f);
        c.pitchEch[i] = v;
        m = std::max(m, std::fabs(v));
      }
      ecrit = true;
      // A source that rises less than 1.5 semitones above what was seen before
      // is steady enough to be read once per frame.
      if (m - c.maxPitch < 1.5f)
        total += e.amountCible * src[0];
      else
        c.pitchAudio = 1;
    }
    c.maxPitch = m;
    c.pitchTotal = total;
    if (c.pitchAudio) {
      for (int i = 0; i < kTrame; ++i) {
        c.pitchLisse += (total - c.pitchLisse) * cEch1ms_;
        c.pitchEch[i] += c.pitchLisse;
      }
    } else {
      c.pitchLisse += (total - c.pitchLisse) * cTrame1ms_;
    }
  }

  c.croisement = 0.0f;
  if (c.width.nombre == 0) {
    c.widthLisse = 0.0f;
  } else {
    float total = 0.0f;
    for (int j = 0; j < c.width.nombre; ++j) {
      const stEntree& e = c.width.slot[j];
      if (e.source->canal != -1) {  // an oscillator output: cross pulse width
        c.croisement = e.amountCible;
        continue;
      }
      if (c.mode == 0 || e.source->rythme == kRythmeTrame) total += e.amountCible * e.source->Premier();
    }
    c.widthLisse += (total - c.widthLisse) * cTrame1ms_;
  }
}

void COscillateur::AppliqueLargeur(stCanal& c) {
  c.largeurUsage = c.largeurTotale;
  c.switch2Usage = c.switch2;
  c.largeurChangee = 0;
}

// Pitch and width of channel k at sample n; returns true while it must run again
// at the next sample (a width glide or audio-rate pitch).
bool COscillateur::Controle(int k, int n) {
  stCanal& c = canaux_[k];
  bool glisse = false;
  if (c.depart) {
    c.largeurLissee = c.largeurCible;
  } else if (std::fabs(c.largeurLissee - c.largeurCible) > 1e-4f) {
    c.largeurLissee = Plancher(c.largeurLissee + (c.largeurCible - c.largeurLissee) * cTrame1000ms_);
    glisse = true;
  } else {
    c.largeurLissee = c.largeurCible;
  }
  const float totale = std::min(1.0f, std::max(0.0f, c.largeurLissee + c.widthLisse));
  const double centre = 0.5 + c.aleat * 0.01 * profondeur_;
  if (totale != c.largeurTotale || centre != c.centre) {
    c.largeurTotale = totale;
    c.centre = centre;
    c.largeurChangee = 1;
  }
  if (c.switch2 != c.switch2Usage) c.largeurChangee = 1;

  const float p = c.pitchAudio ? c.pitchEch[n] : c.pitchLisse;
  double f = c.freqUsage;
  if (p != 0.0f) f *= COptimFunction::PowDouziemeDeuxPure(p);
  if (!(f >= 0.1)) f = 0.1;  // NaN too
  f = std::min(f, fs_ * 0.001f < 88.0f ? 7200.0 : 14000.0);
  if (c.synchro) f = std::min(f, 10000.0);
  const bool change = f != c.f || c.synchro != c.synchroUsage;
  c.synchroUsage = c.synchro;
  if (change || c.largeurChangee) {
    c.f = f;
    if (c.etat == 4 || c.depart) AppliqueLargeur(c);
    Parametres(c, c.depart != 0);
  }
  return glisse || c.pitchAudio;
}

void COscillateur::Parametres(stCanal& c, bool premier) {
  const int P = jeu_->P;
  // In double: at 192 kHz near 0.1 Hz the period exceeds a 32-bit count of steps.
  c.T = std::max(1.0, Arrondi(P * static_cast<double>(fs_) * (1.0 / c.f)));
  c.invT = 1.0 / c.T;
  c.D = P * c.invT;
  if (premier) {
    const double x = Tire(1e-13, 0.9999999999999);
    c.phi = 0.3 - 0.6 * x;
    c.aleat = x;
    c.centreUsage = 0.5;
    c.largeurAvant = c.largeurUsage;
    c.centreAvant = c.centreUsage;
  }
  const double w = c.largeurUsage, cc = c.centreUsage, T = c.T;
  const double b0 = Arrondi(w * T), b1 = Arrondi(0.2 * T), b2 = Arrondi(cc * T), b3 = Arrondi(0.8 * T);
  c.B[0] = 0.5 - b0 * c.invT;
  c.B[1] = 0.5 - b1 * c.invT;
  c.B[2] = 0.5 - b2 * c.invT;
  c.B[3] = 0.5 - b3 * c.invT;
  c.B[4] = -0.5;

  const bool avant = w < cc;  // the edge comes before the centre
  const int s2 = c.switch2Usage;
  if (w < 0.2) {
    c.suivant[0] = s2 ? 1 : 2;
    c.suivant[1] = 2;
    c.suivant[2] = 4;
    c.suivant[4] = 0;
  } else if (avant) {
    c.suivant[0] = 2;
    c.suivant[2] = 4;
    c.suivant[4] = 0;
  } else if (w < 0.8) {
    c.suivant[2] = 0;
    c.suivant[0] = 4;
    c.suivant[4] = 2;
  } else {
    c.suivant[2] = s2 ? 3 : 0;
    c.suivant[3] = 0;
    c.suivant[0] = 4;
    c.suivant[4] = 2;
  }
  if (!premier && (c.largeurAvant < c.centreAvant) != avant) {
    // Edge and centre changed order: keep the period in order.
    if (c.etat == 0) {
      c.etat = 2;
      c.etatPrecedent = avant ? 0 : 4;
    } else if (c.etat == 2) {
      c.etat = 0;
      c.etatPrecedent = avant ? 4 : 2;
    }
  }
  c.largeurAvant = w;
  c.centreAvant = cc;

  // Saw: one falling ramp, or with switch 1 a second one restarting at the edge.
  if (!c.switch1) {
    for (int k = 0; k < 3; ++k) c.scieO[k] = 0.25, c.scieP[k] = 0.5;
  } else if (avant) {
    const double u = 1.0 / (1.0 - w);
    c.scieO[0] = 0.5 - 0.25 * u, c.scieP[0] = 0.5 * u;
    c.scieO[1] = c.scieO[2] = 0.25 * u, c.scieP[1] = c.scieP[2] = 0.5 * u;
  } else {
    const double u = 1.0 / std::max(w, 1e-9);
    c.scieO[0] = c.scieO[1] = 0.5 - 0.25 * u, c.scieP[0] = c.scieP[1] = 0.5 * u;
    c.scieO[2] = 0.25 * u, c.scieP[2] = 0.5 * u;
  }
  // Triangle: first, middle and last segments; the corner follows the width with
  // switch 2 (within 0.2..0.8), else it sits at the centre.
  if (s2) {
    const double W = std::min(0.8, std::max(0.2, w));
    c.triO[0] = 0.25 / W, c.triP[0] = -0.5 / W;
    if (W < cc)
      c.triO[1] = 0.25 / (1.0 - W), c.triP[1] = 0.5 / (1.0 - W);
    else
      c.triO[1] = 0.25 / W, c.triP[1] = -0.5 / W;
    c.triO[2] = 0.25 / (1.0 - W), c.triP[2] = 0.5 / (1.0 - W);
  } else {
    const double C = cc;
    c.triO[1] = 0.25 / C, c.triP[1] = -0.5 / C;
    if (C > w)
      c.triO[0] = 0.25 / C, c.triP[0] = -0.5 / C;
    else
      c.triO[0] = 0.25 / (1.0 - C), c.triP[0] = 0.5 / (1.0 - C);
    c.triO[2] = 0.25 / (1.0 - C), c.triP[2] = 0.5 / (1.0 - C);
  }
  // Pair per state: saw 0 and 3 -> 0, 2 -> 1, 1 and 4 -> 2; triangle below.
  c.paireScie[0] = c.paireScie[3] = 0;
  c.paireScie[2] = 1;
  c.paireScie[1] = c.paireScie[4] = 2;
  c.paireTri[0] = avant ? 0 : (w < 0.8 && s2 ? 0 : 2);
  c.paireTri[1] = c.paireTri[3] = 0;
  c.paireTri[2] = 1;
  c.paireTri[4] = 2;

  if (premier) EtatDepart(c);
  c.depart = 0;
}

// The state at the random start phase, with its pulse and fixed-square levels.
void COscillateur::EtatDepart(stCanal& c) {
  const bool avant = c.centreUsage > c.largeurUsage;
  const int premier = avant ? 0 : 2, second = avant ? 2 : 0;
  if (c.phi > c.B[premier]) {
    c.etat = premier;
    c.etatPrecedent = 4;
    c.niveauPulse = 0.5;
    c.niveauCarre = 0.5;
    c.pulseHaut = 1;
  } else if (c.phi > c.B[second]) {
    c.etat = second;
    c.etatPrecedent = premier;
    c.niveauPulse = 0.0;
    c.niveauCarre = avant ? 0.5 : 0.0;
    c.pulseHaut = 0;
  } else {
    c.etat = 4;
    c.etatPrecedent = second;
    c.niveauPulse = c.niveauCarre = 0.0;
    c.pulseHaut = 0;
  }
  c.phaseFront = 0.5;
}

void COscillateur::SegmentsValeurs(const stCanal& c, int etat, double phi, double& scie, double& tri,
                                   double& penteTri) const {
  const int s = c.paireScie[etat], t = c.paireTri[etat];
  scie = c.scieO[s] + c.scieP[s] * phi;
  tri = c.triO[t] + c.triP[t] * phi;
  penteTri = c.triP[t];
}

// Adds a band-limited step of height h whose instant lies `position` table steps
// before the sample about to be written: the part before the instant to the
// samples already written, the residual after it to the ones that follow.
void COscillateur::Correction(stCanal& c, int fifo, int position, double h, double bas, double haut, bool compte) {
  if (h == 0.0) return;
  const stJeuImpulsion& j = *jeu_;
  double* F = c.fifo[fifo];
  const int w = c.ecriture;
  int i = position + j.O - j.P;
  for (int k = 1; i > 0; ++k, i -= j.P) {
    double& v = F[(w - k) & kMasqueFifo];
    v += h * j.scie[i];
    if (v > haut || v < bas) {
      v = v > haut ? haut : bas;
      if (compte) ++erreurs_;
    }
  }
  i = position + j.O;
  for (int k = 0; i < j.N; ++k, i += j.P) F[(w + k) & kMasqueFifo] += h * (j.scie[i] - 1.0);
}

// A band-limited change of slope of the triangle; g is the slope change per
// table step times the length of the ramp table after its instant.
void COscillateur::CorrectionRampe(stCanal& c, int position, double g) {
  if (g == 0.0) return;
  const stJeuImpulsion& j = *jeu_;
  double* F = c.fifo[kFifoTri];
  const int w = c.ecriture;
  const double inv = 1.0 / (j.N - j.O);
  int i = position + j.O - j.P;
  for (int k = 1; i > 0; ++k, i -= j.P) F[(w - k) & kMasqueFifo] += g * j.rampe[i];
  i = position + j.O;
  for (int k = 0; i < j.N; ++k, i += j.P)
    F[(w + k) & kMasqueFifo] += g * (j.rampe[i] - std::max(0, i - j.O) * inv);
}

// Handles every boundary channel k crossed in this sample whose instant lies more
// than `avant` steps back.
void COscillateur::Evenements(int k, double avant) {
  stCanal& c = canaux_[k];
  for (int garde = 0; garde < 8 && c.B[c.etat] >= c.phi; ++garde) {
    const double pas = (c.B[c.etat] - c.phi) * c.T;
    if (pas <= avant) break;
    FinEtat(k, PositionBornee(Arrondi(pas), jeu_->P));
  }
}

// The current state of channel k ends `position` steps before the current sample.
void COscillateur::FinEtat(int k, int position) {
  stCanal& c = canaux_[k];
  const int ancien = c.etat;
  const double q = c.B[ancien];
  double scie0, tri0, pente0, scie1, tri1, pente1;
  SegmentsValeurs(c, ancien, q, scie0, tri0, pente0);
  double q1 = q;
  if (ancien == 4) {
    // Period end: a pending width takes effect with the new period.
    if (c.largeurChangee) {
      AppliqueLargeur(c);
      Parametres(c, false);
    }
    c.phi += 1.0;
    q1 = q + 1.0;
  }
  c.etatPrecedent = ancien;
  c.etat = c.suivant[ancien];
  SegmentsValeurs(c, c.etat, q1, scie1, tri1, pente1);
  const stJeuImpulsion& j = *jeu_;
  Correction(c, kFifoScie, position, scie1 - scie0);
  Correction(c, kFifoTri, position, tri1 - tri0);
  CorrectionRampe(c, position, -(pente1 - pente0) * c.invT * (j.N - j.O));
  if (ancien == 2 && c.niveauCarre != 0.0) {  // the centre: the fixed square falls
    Correction(c, kFifoCarre, position, -c.niveauCarre);
    c.niveauCarre = 0.0;
  }
  if (ancien == 4) {
    Correction(c, kFifoCarre, position, 0.5 - c.niveauCarre);
    c.niveauCarre = 0.5;
    if (!c.pulseHaut) {
      Correction(c, kFifoPulse, position, 0.5 - c.niveauPulse);
      c.niveauPulse = 0.5;
      c.pulseHaut = 1;
    }
    c.phaseFront = 0.5;
    c.interpole = 0;
    if (k == 0) c.positionSynchro = position;
  }
}

// OSC2 restarts at OSC1's period end, `position` steps before the current sample.
void COscillateur::Synchro(int position) {
  stCanal& c = canaux_[1];
  const int P = jeu_->P;
  position = std::min(P, std::max(-P, position));
  const double q = c.phi + position * c.invT;
  double scie0, tri0, pente0, scie1, tri1, pente1;
  SegmentsValeurs(c, c.etat, q, scie0, tri0, pente0);
  if (c.largeurChangee) {
    AppliqueLargeur(c);
    c.centreUsage = c.centre;  // the jittered centre is taken at a sync reset
    Parametres(c, false);
  }
  c.etat = c.centreUsage > c.largeurUsage ? 0 : 2;
  c.etatPrecedent = 4;
  SegmentsValeurs(c, c.etat, 0.5, scie1, tri1, pente1);
  const stJeuImpulsion& j = *jeu_;
  Correction(c, kFifoScie, position, scie1 - scie0);
  Correction(c, kFifoTri, position, tri1 - tri0);
  CorrectionRampe(c, position, -(pente1 - pente0) * c.invT * (j.N - j.O));
  Correction(c, kFifoPulse, position, 0.5 - c.niveauPulse, -0.02, 0.52);
  Correction(c, kFifoCarre, position, 0.5 - c.niveauCarre, -0.02, 0.52);
  c.niveauPulse = c.niveauCarre = 0.5;
  c.pulseHaut = 1;
  c.phaseFront = 0.5;
  c.interpole = 0;
  c.phi = 0.5 - position * c.invT;
}

void COscillateur::InsereFront(stCanal& c, int position, double h, double bas, double haut, bool compte) {
  Correction(c, kFifoPulse, position, h, bas, haut, compte);
}

// The variable pulse: its falling edge follows the width or, under cross pulse
// width, the other channel's waveform (the pulse may then switch several times
// per period); it rises at the period end or where the edge falls back below
// the phase.
void COscillateur::FrontsPulse(int k) {
  stCanal& c = canaux_[k];
  const stCanal& o = canaux_[1 - k];
  const int P = jeu_->P;
  if (c.croisement == 0.0f) {
    const double candidat = 0.5 - c.largeurTotale;
    if (candidat < c.phaseFront) c.phaseFront = candidat;
    c.phaseFront = std::min(0.45, std::max(-0.45, c.phaseFront));
    if (c.pulseHaut && c.phaseFront >= c.phi) {
      InsereFront(c, PositionBornee(Arrondi((c.phaseFront - c.phi) * c.T), P), -0.5, -0.32, 0.82, true);
      c.niveauPulse -= 0.5;
      c.pulseHaut = 0;
    }
    return;
  }
  const double psi = o.phi;
  double r = o.formePrincipale == 2 ? (psi <= 0.0 ? -0.5 : 0.5)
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
    InsereFront(c, Position(Arrondi(pas), P), -0.5, -0.32, 0.82, true);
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
    InsereFront(c, Position(pas, P), 0.5, -0.32, 0.82, true);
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
      const bool etat = premier == 0 ? bas == static_cast<bool>(c.pulseHaut) : bas != static_cast<bool>(c.pulseHaut);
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
