#include "engine/VcaModulation.h"

namespace tolv {

void EvalueModulation(const stListeVca& liste, const stRegleModulation& r, stModulationListe& m, int n, float c2,
                      int32_t* relance) {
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
    const float a = s.amountCible;
    const bool unipolaire = s.opt1 == 1;
    stRegleModulation::Terme terme = r.termeOrdinaire;
    if (r.optionAdditive && s.opt2 == 1) terme = stRegleModulation::kAdditif;
    const bool somme = terme == stRegleModulation::kAdditif;

    auto valeur = [&](float x) {
      switch (terme) {
        case stRegleModulation::kAdditif: return TermeAdditif(a, x, unipolaire);
        case stRegleModulation::kProfondeur: return TermeProfondeur(a, x, unipolaire);
        default: return a * x;
      }
    };

    // An event stream carries no values: it reads as a frame-rate 0.
    if (src->rythme == kRythmeTrame || src->buffer == nullptr) {
      const float t = valeur(src->Premier());
      if (!termeTrame)
        v = t;
      else
        v = somme ? v + t : v * t;
      termeTrame = true;
    } else {
      const float* x = src->buffer;
      if (!termeEchantillon) {
        for (int i = 0; i < n; ++i) trame[i] = valeur(x[i]);
      } else if (somme) {
        for (int i = 0; i < n; ++i) trame[i] += valeur(x[i]);
      } else {
        for (int i = 0; i < n; ++i) trame[i] *= valeur(x[i]);
      }
      termeEchantillon = true;
    }
  }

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
  if (!termeEchantillon) {
    for (int i = 0; i < n; ++i) {
      etat += (v - etat) * c2;
      trame[i] = etat;
    }
  } else if (r.jonctionSomme) {
    for (int i = 0; i < n; ++i) {
      etat += (v - etat) * c2;
      trame[i] += etat;
    }
  } else {
    for (int i = 0; i < n; ++i) {
      etat += (v - etat) * c2;
      trame[i] *= etat;
    }
  }
  m.etat = Aplanit(etat);
}

}  // namespace tolv
