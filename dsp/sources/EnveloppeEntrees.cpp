// The envelope's inputs: modulation lists (12..19) read once per frame in one of
// two versions, and trigger lists (20..23) that start, end and cut notes.
#include <algorithm>
#include <cmath>

#include "dsp/sources/Enveloppe.h"

namespace tolv {
namespace {

constexpr float kSeuilBas = 0.1f;  // a gate below this is off; in between it keeps its state

constexpr float kMinAttaqueModulee = 0.1f;  // ms
constexpr float kMinDecayModule = 0.3f;
constexpr float kMinReleaseModule = 0.3f;
constexpr float kMaxReleaseModule = 20000.0f;  // version 1 only

// A slot is read when its source carries samples.
inline bool Lisible(const stEntree& s) { return s.source && s.source->buffer; }

// Sum of amount x value over the readable live slots.
float Somme(const stListeEntrees<CEnveloppe::N>& l) {
  float s = 0.0f;
  for (int j = 0; j < l.nombre; ++j)
    if (Lisible(l.slot[j])) s += l.slot[j].amountCible * l.slot[j].source->buffer[0];
  return s;
}

}  // namespace

// ---------------------------------------------------------------- connections

int CEnveloppe::ConnectionEntree(int type, stEchangeAudio* source, int cle, int opt1, int opt2) {
  if (!EntreeValide(type) || !source) return 0;
  return ListeEntree(type).Connection(source, cle, opt1, opt2);
}

void CEnveloppe::DeconnectionEntree(int type, int cle) {
  if (EntreeValide(type)) ListeEntree(type).Deconnection(cle);
}

void CEnveloppe::AmountConnectionEntree(int cle, int type, int, float amount) {
  if (EntreeValide(type)) ListeEntree(type).InitAmount(cle, amount);
}

void CEnveloppe::ConnectionTrigg(int type, stEchangeAudio* source, int cle) {
  if (TriggValide(type) && source) ListeTrigg(type).Connection(source, cle);
}

void CEnveloppe::DeconnectionTrigg(int type, int cle) {
  if (TriggValide(type)) ListeTrigg(type).Deconnection(cle);
  // Cutting any trigger connection ends the note that is playing.
  NoteOff();
}

// ---------------------------------------------------------------- modulation

void CEnveloppe::Modulation() {
  if (version_)
    ModulationVersion1();
  else
    ModulationVersion0();
}

void CEnveloppe::ModulationVersion0() {
  // Output level: a unipolar slot adds, any other multiplies.
  const Liste& sortie = ListeEntree(kEntreeNiveauSortie);
  float x = 1.0f;
  for (int j = 0; j < sortie.nombre; ++j) {
    const stEntree& s = sortie.slot[j];
    if (!Lisible(s)) continue;
    const float au = s.amountCible * s.source->buffer[0];
    x = s.opt1 == 1 ? x + au : x * au;
  }
  niveauSortieEff_ = std::max(0.0f, x) * niveauSortie_;

  // Levels: every slot multiplies, so a slot with amount 0 silences the level.
  auto produit = [](const Liste& l) {
    float p = 1.0f;
    for (int j = 0; j < l.nombre; ++j)
      if (Lisible(l.slot[j])) p *= l.slot[j].amountCible * l.slot[j].source->buffer[0];
    return std::max(0.0f, p);
  };
  niveauAttaqueEff_ = produit(ListeEntree(kEntreeNiveauAttaque)) * niveauAttaque_;
  niveauSustainEff_ = produit(ListeEntree(kEntreeSustain)) * niveauSustain_;
  ModulationTemps(false);
}

void CEnveloppe::ModulationVersion1() {
  // Output level: a unipolar source is spread to -1..1; the sum is scaled by the
  // amount of the last slot read and the result never exceeds the setting.
  const Liste& sortie = ListeEntree(kEntreeNiveauSortie);
  float s = 0.0f, dernier = 0.0f;
  for (int j = 0; j < sortie.nombre; ++j) {
    const stEntree& e = sortie.slot[j];
    if (!Lisible(e)) continue;
    const float u = e.source->buffer[0];
    s += e.opt1 == 1 ? 2.0f * u - 1.0f : u * e.amountCible;
    dernier = e.amountCible;
  }
  niveauSortieEff_ = std::max(0.0f, std::min(1.0f, 1.0f + s * dernier)) * niveauSortie_;

  auto somme = [](const Liste& l) {
    float x = 1.0f;
    for (int j = 0; j < l.nombre; ++j) {
      const stEntree& e = l.slot[j];
      if (!Lisible(e)) continue;
      const float au = e.amountCible * e.source->buffer[0];
      x += e.opt1 == 1 ? 2.0f * au - 1.0f : au;
    }
    return std::max(0.0f, x);
  };
  niveauAttaqueEff_ = somme(ListeEntree(kEntreeNiveauAttaque)) * niveauAttaque_;
  niveauSustainEff_ = somme(ListeEntree(kEntreeSustain)) * niveauSustain_;
  ModulationTemps(true);
}

void CEnveloppe::ModulationTemps(bool version1) {
  // A sum of 1/8 doubles a time; a sum of exactly 0 leaves the setting.
  const float sA = Somme(ListeEntree(kEntreeAttaque));
  if (sA != 0.0f) {
    const float t = static_cast<float>(std::pow(2.0, static_cast<double>(8.0f * sA)) * tAttaque_);
    cAttaqueEff_ = Coef(std::max(kMinAttaqueModulee, t));
  } else {
    cAttaqueEff_ = cAttaque_;
  }

  const float sD = Somme(ListeEntree(kEntreeDecay));
  if (sD != 0.0f) {
    const float t = static_cast<float>(std::pow(2.0, static_cast<double>(8.0f * sD)) * tDecay_);
    cDecayEff_ = Coef(std::max(kMinDecayModule, t));
  } else {
    cDecayEff_ = cDecay_;
  }

  if (!releaseActive_) {
    cReleaseEff_ = c10ms_;
  } else {
    const float sR = Somme(ListeEntree(kEntreeRelease));
    if (sR != 0.0f) {
      float t = static_cast<float>(std::pow(2.0, 8.0 * static_cast<double>(sR)) * tRelease_);
      t = std::max(kMinReleaseModule, t);
      if (version1) t = std::min(kMaxReleaseModule, t);
      cReleaseEff_ = Coef(t);
    } else {
      cReleaseEff_ = cRelease_;
    }
  }

  cSlopeEff_ = cSlope_;

  // Hold and pause: one unit of modulation adds one second.
  auto decale = [this](const Liste& l, float base) {
    const float s = Somme(l);
    const float t = s != 0.0f ? std::max(0.0f, 1000.0f * s + base) : base;
    return Echantillons(t, echParMs_);
  };
  echHoldEffectif_ = decale(ListeEntree(kEntreeHold), holdMs_);
  echPauseEffectif_ = decale(ListeEntree(kEntreePause), pauseMs_);
}

// ---------------------------------------------------------------- triggers

void CEnveloppe::Declencheurs() {
  const Liste& lTrigg = ListeTrigg(kTrigg);
  const Liste& lPorte = ListeTrigg(kTriggPorte);
  const Liste& lRelease = ListeTrigg(kTriggRelease);
  const float t20 = lTrigg.SommeTrigg();
  const float t21 = lPorte.SommeTrigg();
  const float t23 = lRelease.SommeTrigg();

  if (freeRun_) {
    // Free-running: only the trigger acts, and the gate merely lets the note go.
    if (lTrigg.EstVide()) return;
    if (t20 > kSeuilHaut) {
      NoteOn(0);
      tenue_ = 1;
      if (!(t21 > kSeuilHaut)) note_ = tenue_ = 0;
    } else if (tenue_ && t21 < kSeuilBas) {
      note_ = 0;
    }
    return;
  }

  compteurPause_ = 0;
  if (!lTrigg.EstVide()) {
    if (t20 > kSeuilHaut) {
      NoteOn(0);
      tenue_ = 1;
      // A trigger with the gate low plays a one-shot: attack, decay, release.
      if (!(t21 > kSeuilHaut)) note_ = tenue_ = 0;
    } else if (tenue_ && note_ && t21 < kSeuilBas) {
      NoteOff();
    }
  } else if (!lPorte.EstVide()) {
    tenue_ = 1;
    if (!note_ && t21 > kSeuilHaut) NoteOn(0);
    if (note_ && t21 < kSeuilBas) NoteOff();
  }

  if (!lRelease.EstVide() && t23 > kSeuilHaut && !verrouRelease_) {
    verrouRelease_ = 1;
    if (etat_ != kArrete && etat_ != kInactif) etat_ = kReleaseRapide;
  }
}

}  // namespace tolv
