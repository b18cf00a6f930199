// The generator of the dual oscillator: modulation summing, pitch and width
// control, the phase automaton and the band-limited corrections.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "dsp/foundation/OptimFunction.h"
#include "dsp/sources/Oscillateur.h"

namespace tolv {
namespace {

inline float Plancher(float v) { return std::fabs(v) < 1e-37f ? 0.0f : v; }

// x[i] = a s[i] + (x[i] once written, else +0); returns the largest |x[i]| and m,
// kept as std::max keeps it (a NaN is never taken), four lanes at a time: the
// largest of the lanes is the largest of the samples.
float AjouteMax(float* x, const float* s, float a, bool ecrit, float m, int n) {
  using V4 = float __attribute__((vector_size(16)));
  using M4 = int32_t __attribute__((vector_size(16)));
  const M4 absolu = {0x7fffffff, 0x7fffffff, 0x7fffffff, 0x7fffffff};
  const V4 av = {a, a, a, a};
  V4 mv = {m, m, m, m};
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    V4 sv, yv = {0.0f, 0.0f, 0.0f, 0.0f};
    std::memcpy(&sv, s + i, sizeof sv);
    if (ecrit) std::memcpy(&yv, x + i, sizeof yv);
    const V4 v = av * sv + yv;
    std::memcpy(x + i, &v, sizeof v);
    const V4 mag = reinterpret_cast<V4>(reinterpret_cast<M4>(v) & absolu);
    mv = mv < mag ? mag : mv;
  }
  for (int k = 0; k < 4; ++k) m = std::max(m, mv[k]);
  for (; i < n; ++i) {
    x[i] = a * s[i] + (ecrit ? x[i] : 0.0f);
    m = std::max(m, std::fabs(x[i]));
  }
  return m;
}

}  // namespace

using namespace osc;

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
      m = AjouteMax(c.pitchEch, src, e.amountCible, ecrit, m, kTrame);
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
  if (p != 0.0f) {
    if (p != c.pitchRapport) {  // a held pitch offset keeps its ratio
      c.pitchRapport = p;
      c.rapportPitch = COptimFunction::PowDouziemeDeuxPure(p);
    }
    f *= c.rapportPitch;
  }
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

  const int s2 = c.switch2Usage;
  const int switches = c.switch1 + 2 * s2;
  if (!premier && w == c.largeurAvant && cc == c.centreAvant && switches == c.switchesSegments) {
    // Only the period moved (a drift or pitch step): the segments, their order
    // and their pairs stay as they are.
    c.depart = 0;
    return;
  }
  c.switchesSegments = switches;
  const bool avant = w < cc;  // the edge comes before the centre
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

// The boundaries crossed (the first one is).
void COscillateur::EvenementsFranchis(int k, double avant) {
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

}  // namespace tolv
