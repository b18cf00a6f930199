/*
 * Reduces one modulation list to a frame of gain values. Frame-rate terms gather into a single
 * value that the list's state glides toward, per-sample terms combine directly in the frame, and
 * the two results are joined at the end. The state carries over between calls, so a list must be
 * given the same stModulationListe every frame.
 */
#include "engine/VcaModulation.h"

#include "dsp/foundation/Glissement.h"

namespace tolv {
namespace {

// The first per-sample term uses kEcrit, so the previous frame's values never enter the sum or
// product.
enum Combinaison { kEcrit, kAjoute, kMultiplie };

// Combines the term of every sample of x into the frame; one loop per case so
// that each stays a plain vectorisable loop.
template <class F>
inline void Combine(float* trame, const float* x, int n, Combinaison c, F terme) {
  switch (c) {
    case kEcrit:
      for (int i = 0; i < n; ++i) trame[i] = terme(x[i]);
      break;
    case kAjoute:
      for (int i = 0; i < n; ++i) trame[i] += terme(x[i]);
      break;
    default:
      for (int i = 0; i < n; ++i) trame[i] *= terme(x[i]);
      break;
  }
}

}  // namespace

void EvalueModulation(const stListeVca& liste, const stRegleModulation& r, stModulationListe& m, int n,
                      float c2, int32_t* relance) {
  // The frame is left unwritten here, so callers must test connecte before reading it.
  if (liste.nombre < 1) {
    m.connecte = 0;
    m.etat = r.etatVide;
    return;
  }
  m.connecte = 1;
  float* trame = m.trame;
  float v = 0.0f;
  bool termeTrame = false, termeEchantillon = false;

  for (int j = 0; j < liste.nombre; ++j) {
    const stEntree& s = liste.slot[j];
    const stEchangeAudio* src = s.source;
    // Reads the target amount, not the gliding one: the state's glide smooths a change on
    // frame-rate terms, while per-sample terms take it at once.
    const float a = s.amountCible;
    const bool unipolaire = s.opt1 == 1;
    stRegleModulation::Terme terme = r.termeOrdinaire;
    if (r.optionAdditive && s.opt2 == 1) terme = stRegleModulation::kAdditif;
    const bool somme = terme == stRegleModulation::kAdditif;

    // An event stream carries no values: it reads as a frame-rate 0.
    if (src->rythme == kRythmeTrame || src->buffer == nullptr) {
      const float x = src->Premier();
      // Depth example with a bipolar x = 0: a = 0.6 gives 0.3 + 0.4 = 0.7, and a = -0.6 gives 0.4
      // + 0.3 = 0.7.
      const float t = terme == stRegleModulation::kAdditif      ? TermeAdditif(a, x, unipolaire)
                      : terme == stRegleModulation::kProfondeur ? TermeProfondeur(a, x, unipolaire)
                                                                : a * x;
      if (!termeTrame)
        v = t;
      else
        v = somme ? v + t : v * t;
      termeTrame = true;
    } else {
      const Combinaison c = !termeEchantillon ? kEcrit : (somme ? kAjoute : kMultiplie);
      const float* x = src->buffer;
      switch (terme) {
        case stRegleModulation::kAdditif:
          if (unipolaire)
            Combine(trame, x, n, c, [a](float y) { return a * (2.0f * y - 1.0f); });
          else
            Combine(trame, x, n, c, [a](float y) { return a * y; });
          break;
        case stRegleModulation::kProfondeur:
          Combine(trame, x, n, c, [a, unipolaire](float y) { return TermeProfondeur(a, y, unipolaire); });
          break;
        default:
          Combine(trame, x, n, c, [a](float y) { return a * y; });
          break;
      }
      termeEchantillon = true;
    }
  }

  // Returning here leaves *relance set, so the jump waits for a frame with a frame-rate term.
  if (!termeTrame) {
    m.etat = trame[n - 1];
    return;
  }
  float etat = m.etat;
  if (relance && *relance) {
    etat = v;
    *relance = 0;
  }
  etat = Aplanit(etat);
  // With the glide settled at 0.5 and a per-sample value of 0.2, the sum gives 0.7 and the product
  // 0.1.
  if (!termeEchantillon)
    etat = GlisseTrame(etat, v, c2, n, [trame](int i, float x) { trame[i] = x; });
  else if (r.jonctionSomme)
    etat = GlisseTrame(etat, v, c2, n, [trame](int i, float x) { trame[i] += x; });
  else
    etat = GlisseTrame(etat, v, c2, n, [trame](int i, float x) { trame[i] *= x; });
  m.etat = Aplanit(etat);
}

}  // namespace tolv
