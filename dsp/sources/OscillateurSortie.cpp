// Frame processing of the dual oscillator: the block generator loop, the output
// rendering with its glides, and the ring modulation.
#include <algorithm>
#include <cmath>

#include "dsp/sources/Oscillateur.h"

namespace tolv {
namespace {

constexpr int kIndexSynchro = 6;
// Renderers in their order (triangle, pulse, fixed square, saw, sine): wave,
// FIFO (-1: none), output index.
constexpr int kOrdre[5][3] = {{3, 3, 4}, {1, 1, 2}, {2, 2, 5}, {0, 0, 3}, {4, -1, 1}};

inline float Plancher(float v) { return std::fabs(v) < 1e-37f ? 0.0f : v; }

// One glided gain applied to a frame: moves toward the target every sample until
// within 0.01, then snaps. With a snapped target of 0 nothing is added.
void Glisse(const float* v, float* sortie, bool ecrit, float& courant, float cible, float coef, int n) {
  if (std::fabs(courant - cible) <= 0.01f) {
    courant = cible;
    if (cible == 0.0f) {
      if (ecrit) std::fill(sortie, sortie + n, 0.0f);
      return;
    }
    if (ecrit)
      for (int i = 0; i < n; ++i) sortie[i] = v[i] * cible;
    else
      for (int i = 0; i < n; ++i) sortie[i] += v[i] * cible;
    return;
  }
  for (int i = 0; i < n; ++i) {
    if (std::fabs(courant - cible) > 0.01f)
      courant = Plancher(courant + (cible - courant) * coef);
    else
      courant = cible;
    const float s = v[i] * courant;
    sortie[i] = ecrit ? s : sortie[i] + s;
  }
}

}  // namespace

void COscillateur::Traitement() {
  if (!activation_.actif) {
    if (activation_.EffacementDu()) {
      erreurs_ = 0;
      ReInitialisation();
    }
    return;
  }
  if (!canaux_[0].actif) return;  // OSC2 is generated with OSC1 or not at all
  for (stCanal& c : canaux_) {
    if (c.premiereTrame) c.ecriture = c.lecture;
    const int prises[5] = {c.utilisateurs[3], c.utilisateurs[2], c.utilisateurs[5], c.utilisateurs[4],
                           c.utilisateurs[1]};
    for (int o = 0; o < kOndes; ++o)
      c.requis[o] = c.ondeCourante[o] != 0.0f || c.ondeCible[o] != 0.0f || prises[o] > 0;
    ChoixDifferes(c);
  }
  if (!amorce_) {
    while (((canaux_[0].ecriture - canaux_[0].lecture) & kMasqueFifo) < kAvance) {
      GenereTrame();
      canaux_[0].premiereTrame = canaux_[1].premiereTrame = 0;
    }
    amorce_ = 1;
  } else {
    GenereTrame();
  }
  for (stCanal& c : canaux_) {
    if (c.actif) Rendu(c);
    // Whether rendered or not, the frame read is cleared for the generator's next
    // pass over it.
    const int n1 = std::min(kTrame, kTailleFifo - c.lecture);  // before the wrap
    for (auto& f : c.fifo) {
      std::fill(f + c.lecture, f + c.lecture + n1, 0.0);
      std::fill(f, f + (kTrame - n1), 0.0);
    }
    c.premiereTrame = 0;
    c.lecture = (c.lecture + kTrame) & kMasqueFifo;
  }
}

void COscillateur::GenereTrame() {
  // Drift: one shared logistic draw per channel; the frequency glides toward the
  // drifted setting.
  for (stCanal& c : canaux_) {
    const double x = Tire(1e-16, 0.99999999999999989);
    c.derive = Plancher(
        static_cast<float>(c.derive - cTrame5ms_ * c.derive - poids_ * (c.derive - (1.0 - 2.0 * x))));
    if (c.premiereTrame) {
      c.freqLissee = c.frequence;
    } else {
      c.freqLissee = Plancher(c.freqLissee +
                              (c.frequence * (1.0f + c.derive * profondeur_) - c.freqLissee) * cTrame5ms_);
    }
    c.freqUsage = c.freqLissee;
    Modulation(c);
    c.relance = 1;
  }
  stCanal& c1 = canaux_[0];
  stCanal& c2 = canaux_[1];
  for (int k = 0; k < 2; ++k) canaux_[k].relance = Controle(k, 0);
  // Without hard sync or cross pulse width, and past the start-up draw, neither
  // channel reads the other within the frame: each runs its whole frame alone.
  if (!c2.synchroUsage && c1.croisement == 0.0f && c2.croisement == 0.0f && !c1.depart && !c2.depart) {
    GenereSeul(0);
    GenereSeul(1);
    return;
  }
  for (int n = 0; n < kTrame; ++n) {
    if (n > 0)
      for (int k = 0; k < 2; ++k)
        if (canaux_[k].relance) canaux_[k].relance = Controle(k, n);
    c1.phi -= c1.D;
    c2.phi -= c2.D;
    c1.positionSynchro = -1.0;
    Evenements(0, -1e300);
    if (c2.synchroUsage && c1.positionSynchro >= 0.0) {
      const double p = c1.positionSynchro;
      Evenements(1, p);  // OSC2's own boundaries crossed before the reset
      Synchro(static_cast<int>(p));
    }
    Evenements(1, -1e300);
    FrontsPulse(0);
    FrontsPulse(1);
    for (stCanal& c : canaux_) {
      double scie, tri, pente;
      SegmentsValeurs(c, c.etat, c.phi, scie, tri, pente);
      const int w = c.ecriture;
      c.fifo[0][w] += scie;
      c.fifo[1][w] += c.niveauPulse;
      c.fifo[2][w] += c.niveauCarre;
      c.fifo[3][w] += tri;
      c.ecriture = (w + 1) & kMasqueFifo;
    }
  }
}

// Channel k's frame on its own (its control at sample 0 has run). A sample runs
// the whole step; the samples after it that cross no boundary and meet no pulse
// edge (the state, the pulse edge and the levels stay as they are) only move the
// phase, and their naive values go into the FIFOs together, before the next
// step's corrections: every FIFO cell receives its additions in the same order.
void COscillateur::GenereSeul(int k) {
  stCanal& c = canaux_[k];
  double phases[kTrame];
  const int base = c.ecriture;
  for (int n = 0; n < kTrame;) {
    if (n > 0 && c.relance) c.relance = Controle(k, n);
    c.phi -= c.D;
    if (k == 0) c.positionSynchro = -1.0;
    c.ecriture = (base + n) & kMasqueFifo;
    Evenements(k, -1e300);
    FrontsPulse(k);
    phases[n] = c.phi;
    int m = n + 1;
    if (!c.relance) {
      // Until the next boundary or falling edge (FrontsPulse leaves the edge
      // where it is now).
      const double borne = c.B[c.etat], front = c.phaseFront, D = c.D;
      const bool haut = c.pulseHaut != 0;
      double phi = c.phi;
      for (; m < kTrame; ++m) {
        const double p = phi - D;
        if (borne >= p || (haut && front >= p)) break;
        phi = p;
        phases[m] = p;
      }
      c.phi = phi;
    }
    EcritSegment(c, (base + n) & kMasqueFifo, phases + n, m - n);
    n = m;
  }
  c.ecriture = (base + kTrame) & kMasqueFifo;
}

// The naive values of `nombre` samples in the current state from FIFO cell w on.
void COscillateur::EcritSegment(stCanal& c, int w, const double* phases, int nombre) {
  const int s = c.paireScie[c.etat], t = c.paireTri[c.etat];
  const double scieO = c.scieO[s], scieP = c.scieP[s], triO = c.triO[t], triP = c.triP[t];
  const double pulse = c.niveauPulse, carre = c.niveauCarre;
  const int n1 = std::min(nombre, kTailleFifo - w);  // before the wrap
  for (int part = 0; part < 2; ++part) {
    const int debut = part == 0 ? w : 0, nb = part == 0 ? n1 : nombre - n1;
    const double* ph = phases + (part == 0 ? 0 : n1);
    double* scie = c.fifo[0] + debut;
    double* pul = c.fifo[1] + debut;
    double* car = c.fifo[2] + debut;
    double* tri = c.fifo[3] + debut;
    for (int i = 0; i < nb; ++i) {
      scie[i] += scieO + scieP * ph[i];
      pul[i] += pulse;
      car[i] += carre;
      tri[i] += triO + triP * ph[i];
    }
  }
}

void COscillateur::Rendu(stCanal& c) {
  float valeurs[kTrame];
  bool mixEcrit = true;  // the first renderer writes the mix, the others add
  const bool mixPris = c.utilisateurs[0] > 0;
  bool rendu = false;
  for (const auto& r : kOrdre) {
    const int onde = r[0], fifo = r[1], sortie = r[2];
    if (!c.requis[onde]) continue;
    rendu = true;
    c.queue = 3;
    if (fifo >= 0) {
      // The frame read wraps at most once around the FIFO: two straight runs.
      const double* f = c.fifo[fifo];
      const int n1 = std::min(kTrame, kTailleFifo - c.lecture);
      for (int i = 0; i < n1; ++i) valeurs[i] = static_cast<float>(2.0 * f[c.lecture + i] - 0.5);
      for (int i = n1; i < kTrame; ++i) valeurs[i] = static_cast<float>(2.0 * f[i - n1] - 0.5);
    } else {
      std::fill(valeurs, valeurs + kTrame, 0.0f);  // nothing generates the sine
    }
    if (mixPris) {
      Glisse(valeurs, c.mix, mixEcrit, c.ondeCourante[onde], c.ondeCible[onde], cEch50ms_, kTrame);
      mixEcrit = false;
    }
    if (c.utilisateurs[sortie] > 0)
      Glisse(valeurs, c.buffers[sortie], true, c.niveauCourant[sortie], c.niveauCible[sortie], cEch50ms_,
             kTrame);
  }
  if (c.utilisateurs[kIndexSynchro] > 0) {
    // The pair generator writes no sync events: the stream carries 0 while held.
    c.sorties[kIndexSynchro].gain[0] = static_cast<float>(1.0 / c.f);
    std::fill(c.evenements, c.evenements + kTrame, 0);
    c.synchroRendue = 1;
  } else {
    c.synchroRendue = 0;
  }
  if (!rendu && c.queue > 0) {
    --c.queue;
    Efface(c.mix, kTrame);
  }
  if (c.anneauPresent && mixPris) Anneau(c);
}

// out = N(x) L(m) + B(x): outside a band around 2.5 kHz the carrier is multiplied
// by the low-passed modulator; the band itself passes unmodulated.
void COscillateur::Anneau(stCanal& c) {
  for (int i = 0; i < kTrame; ++i) {
    const double x = c.mix[i], m = c.anneauEch[i];
    const double yn =
        bn_[0] * x + bn_[1] * c.xMix[0] + bn_[2] * c.xMix[1] - an_[1] * c.yNotch[0] - an_[2] * c.yNotch[1];
    const double yb = bb_[0] * x + bb_[2] * c.xMix[1] - an_[1] * c.yBande[0] - an_[2] * c.yBande[1];
    const double yl =
        bl_[0] * m + bl_[1] * c.xAnneau[0] + bl_[2] * c.xAnneau[1] - al_[1] * c.yBas[0] - al_[2] * c.yBas[1];
    c.xMix[1] = c.xMix[0], c.xMix[0] = x;
    c.yNotch[1] = c.yNotch[0], c.yNotch[0] = yn;
    c.yBande[1] = c.yBande[0], c.yBande[0] = yb;
    c.xAnneau[1] = c.xAnneau[0], c.xAnneau[0] = m;
    c.yBas[1] = c.yBas[0], c.yBas[0] = yl;
    c.mix[i] = static_cast<float>(yn * yl + yb);
  }
}

}  // namespace tolv
