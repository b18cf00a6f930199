#include "dsp/effects/DiffusionSimple.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace tolv {

int CDiffusionSimple::LongueurPour(float sampleRate) {
  const double besoin = 65536.0 * static_cast<double>(sampleRate) / 192000.0;  // kDureeLigneMs, exactly
  int n = 16;
  while (n < (1 << 24) && static_cast<double>(n) < besoin) n <<= 1;
  return n;
}

void CDiffusionSimple::Alloue() {
  Fin();
  alloues_ = static_cast<size_t>(longueur_);
  for (int c = 0; c < 2; ++c) {
    Canal& k = canal_[c];
    k.ligne = AlloueLigne(alloues_);
    k.ecriture = 0;
    if (alloues_ >= reservesAPartirDe_) reserve_[c].Alloue(alloues_);
  }
}

void CDiffusionSimple::AllocationLignes() {
  if (canal_[0].ligne == nullptr) Alloue();
}

int CDiffusionSimple::Init(float sampleRate, int, bool alloue) {
  Fin();
  for (Canal& k : canal_) {
    k = Canal{};
    k.gainSortie[0] = 1.0f;
  }
  longueur_ = LongueurPour(sampleRate);
  masque_ = longueur_ - 1;
  if (alloue) Alloue();
  bypass_ = 1;
  nbSections_ = 0;
  nbSorties_ = 1;
  rRetour_ = 0.8f;
  gRetour_ = 0.5f;
  ChgtFreq(sampleRate);
  return 0;
}

void CDiffusionSimple::Fin() {
  for (Canal& k : canal_) {
    LibereLigne(k.ligne, alloues_);
    k.ligne = nullptr;
  }
  alloues_ = 0;
  for (CLigneReserve& r : reserve_) r.Libere();
}

void CDiffusionSimple::ReStart() {
  for (int c = 0; c < 2; ++c) {
    Canal& k = canal_[c];
    reserve_[c].Efface(k.ligne, static_cast<size_t>(longueur_));
    k.y1 = k.y2 = 0.0;
  }
}

void CDiffusionSimple::ChgtFreq(float sampleRate) {
  if (LongueurPour(sampleRate) != longueur_) {
    longueur_ = LongueurPour(sampleRate);
    masque_ = longueur_ - 1;
    if (canal_[0].ligne != nullptr) Alloue();
  }
  sampleRate_ = sampleRate;
  echParMs_ = sampleRate / 1000.0f;
  coefGlisse_ = static_cast<float>(1.0 - std::exp(-1.0 / (20.0 * echParMs_)));
  Convertit();
  CalculFiltreRetour(rRetour_, gRetour_);
}

int32_t CDiffusionSimple::Echantillons(float ms) const {
  const float e = ms * echParMs_ + 0.5f;
  if (!(e > 0.0f)) return 0;  // negative or NaN
  const int32_t delaiMax = longueur_ > 0 ? longueur_ - 1 : 0;
  return e < static_cast<float>(delaiMax) ? static_cast<int32_t>(e) : delaiMax;
}

void CDiffusionSimple::Convertit() {
  ecartValide_ = 0;
  for (Canal& k : canal_) {
    for (Section& s : k.sections) {
      if (s.debutMs == 0.0f && s.finMs == 0.0f) continue;  // never programmed: keeps 0 / 1 sample
      s.debut = Echantillons(s.debutMs);
      s.fin = Echantillons(s.finMs);
    }
    for (int t = 0; t < kSortiesMax; ++t) k.sortie[t] = Echantillons(k.sortieMs[t]);
    k.lecture = Echantillons(k.lectureMs);
    k.insertion = Echantillons(k.insertionMs);
  }
}

void CDiffusionSimple::ParametrageDiffusion(int sorties, int sections) {
  ecartValide_ = 0;
  nbSorties_ = std::clamp(sorties, 0, kSortiesMax);
  nbSections_ = std::clamp(sections, 0, kSectionsMax);
}

void CDiffusionSimple::ParametrageSortie(int canal, int index, float ms, float gain) {
  if (index < 0 || index >= nbSorties_) return;
  ecartValide_ = 0;
  Canal& k = CanalDe(canal);
  k.sortieMs[index] = ms;
  k.sortie[index] = Echantillons(ms);
  k.gainSortie[index] = gain;
}

void CDiffusionSimple::ParametragePasseTout(int canal, int index, float debutMs, float finMs,
                                            float coefficient) {
  if (index < 0 || index >= nbSections_) return;
  ecartValide_ = 0;
  Section& s = CanalDe(canal).sections[index];
  s.debutMs = debutMs;
  s.finMs = finMs;
  s.debut = Echantillons(debutMs);
  s.fin = Echantillons(finMs);
  s.coefficient = coefficient;
}

void CDiffusionSimple::ParametrageGains(int canal, float lectureMs, float insertionMs) {
  ecartValide_ = 0;
  Canal& k = CanalDe(canal);
  k.lectureMs = lectureMs;
  k.insertionMs = insertionMs;
  k.lecture = Echantillons(lectureMs);
  k.insertion = Echantillons(insertionMs);
}

// b1 = 2r, a2 = r^2 and a target gain of (1 - r)^2 min(g, 0.99999): a DC gain of g.
// The pole is given for 44.1 kHz. Near DC the filter is 1 / (1 + j w r / (1 - r))^2
// (w in radians per sample), so at another rate the pole becomes the one with the
// same r / (1 - r) in seconds: the loop loses as much per second at every rate
// and a tail lasts as long.
void CDiffusionSimple::CalculFiltreRetour(float r, float g) {
  rRetour_ = r;
  gRetour_ = g;
  float p = r;
  if (r > 0.0f && r < 1.0f && sampleRate_ != 44100.0f) {
    const double a = static_cast<double>(r) / (1.0 - r) * (sampleRate_ / 44100.0);
    p = static_cast<float>(a / (1.0 + a));
  }
  b1_ = 2.0 * p;
  a2_ = static_cast<double>(p) * p;
  gainCible_ = (p * p + (1.0f - 2.0f * p)) * std::min(g, 0.99999f);
}

int CDiffusionSimple::Ecart(int c) {
  if (!ecartValide_) {
    for (int canal = 0; canal < 2; ++canal) ecart_[canal] = Planifie(canal);
    ecartValide_ = 1;
  }
  return ecart_[c];
}

int CDiffusionSimple::Planifie(int c) {
  const Canal& k = canal_[c];
  const int nb = nbSections_;
  for (int s = 0; s < nb; ++s) ordre_[c][s] = static_cast<int16_t>(s);
  if (k.insertion != 0) return 0;
  // Every delay, for the distance at which any order will do.
  int32_t d[2 * kSectionsMax + kSortiesMax + 2];
  int n = 0;
  d[n++] = 0;
  for (int s = 0; s < nb; ++s) d[n++] = k.sections[s].debut, d[n++] = k.sections[s].fin;
  d[n++] = k.lecture;
  for (int t = 0; t < nbSorties_; ++t) d[n++] = k.sortie[t];
  std::sort(d, d + n);
  int libre = kEcartMax;
  for (int i = 1; i < n; ++i) libre = std::min(libre, d[i] - d[i - 1]);
  // The bounds that no order lifts.
  int borne = std::min(kEcartMax, k.lecture);
  for (int s = 0; s < nb; ++s) {
    const int e[2] = {k.sections[s].debut, k.sections[s].fin};
    borne = std::min(borne, std::abs(e[0] - e[1]));
    for (int b : e) {
      if (b == 0) borne = 0;
      if (b <= k.lecture) borne = std::min(borne, k.lecture - b);
      for (int t = 0; t < nbSorties_; ++t)
        if (b > k.sortie[t]) borne = std::min(borne, b - k.sortie[t]);
    }
  }
  // From the bound down through the distances between sections, a few tries.
  int essai = borne;
  for (int tour = 0; tour < 16 && essai > libre && nb <= 16; ++tour) {
    if (Ordonne(c, essai)) return essai;
    int suivant = 0;  // the next distance below essai, where the pairs change
    for (int a = 0; a < nb; ++a)
      for (int b = a + 1; b < nb; ++b)
        for (int x : {k.sections[a].debut, k.sections[a].fin})
          for (int y : {k.sections[b].debut, k.sections[b].fin}) {
            const int g = std::abs(x - y);
            if (g < essai) suivant = std::max(suivant, g);
          }
    essai = suivant;
  }
  for (int s = 0; s < nb; ++s) ordre_[c][s] = static_cast<int16_t>(s);
  return std::min(libre, borne);
}

// The sections ordered so that of two ends less than k apart, the shorter
// delay's section (at equal delays, the lower index) comes first; lower
// indexes first where free. False when the pairs ask for a cycle.
bool CDiffusionSimple::Ordonne(int c, int k) {
  const Canal& canal = canal_[c];
  const int nb = nbSections_;
  uint32_t avant[16] = {};  // avant[b]: the sections that must precede b
  for (int a = 0; a < nb; ++a)
    for (int b = 0; b < nb; ++b) {
      if (a == b) continue;
      for (int x : {canal.sections[a].debut, canal.sections[a].fin})
        for (int y : {canal.sections[b].debut, canal.sections[b].fin})
          if (std::abs(x - y) < k && (x < y || (x == y && a < b))) avant[b] |= 1u << a;
    }
  uint32_t places = 0;
  for (int rang = 0; rang < nb; ++rang) {
    int s = 0;
    while (s < nb && ((places >> s & 1u) || (avant[s] & ~places))) ++s;
    if (s == nb) return false;
    ordre_[c][rang] = static_cast<int16_t>(s);
    places |= 1u << s;
  }
  return true;
}

int CDiffusionSimple::Parcours(int c, stParcours& p) const {
  const Canal& k = canal_[c];
  const int w = k.ecriture;
  int reste = longueur_;
  auto position = [&](int delai) {
    const int i = (w - delai) & masque_;
    reste = std::min(reste, longueur_ - i);
    return k.ligne + i;
  };
  p.ecriture = position(0);
  for (int s = 0; s < nbSections_; ++s) {
    const Section& q = k.sections[s];
    p.sections[s] = {position(q.debut), position(q.fin), q.coefficient};
  }
  p.lecture = position(k.lecture);
  p.insertion = position(k.insertion);
  for (int t = 0; t < nbSorties_; ++t) {
    p.sorties[t] = position(k.sortie[t]);
    p.gains[t] = k.gainSortie[t];
  }
  return reste;
}

}  // namespace tolv
