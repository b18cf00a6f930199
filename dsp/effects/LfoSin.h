#pragma once
// Sine LFO of the chorus and the phaser: a sine table read at a running phase,
// three readings of the same phase shifted by fixed offsets, and an independent
// triangle whose rate wanders randomly by up to +-50 % around the set frequency
// (the chorus's bucket-brigade clock drift).
//
// The table is built and owned (8,192 entries plus a closing copy of the first)
// or borrowed from another LFO or the shared tables; a borrowed table must outlive
// the LFO. Each output call advances by one call's time step (frame length /
// sample rate; the owners use a frame length of 1, one sample per call). The
// random drift is this LFO's own logistic map, so instances on different audio
// threads never share state.

#include <cmath>
#include <cstdint>

namespace tolv {

// The wandering triangle's state, taken out so that several triangles can be
// advanced together (CTrianglesLfo) and put back.
struct stEtatTriangle {
  double triangle, minuterie, vitesseDescente, vitesseMontee, finMontee, finDescente;
  double aleatoire, facteurLogistique, coefAleatoire;
  float aleatoireLisse, frequence, partMontee, pasTemps;
  int32_t montee;
};

class CLfoSin {
 public:
  CLfoSin() = default;
  ~CLfoSin() { Fin(); }
  CLfoSin(const CLfoSin&) = delete;
  CLfoSin& operator=(const CLfoSin&) = delete;

  // table null: builds a table of `taille` entries (8,192 when 0). depart: the
  // triangle's start value and the drift's seed.
  int Init(float sampleRate, int longueurTrame, double* table, int taille, float depart);
  // The table of kTailleTable entries (and the closing one) that Init builds
  // when given none, built once per process (thread-safe) for every LFO to
  // share; read-only.
  static constexpr int kTailleTable = 8192;
  static double* TableSinus();
  void Fin();
  void ChgtFreq(float sampleRate);

  void SetFrequence(float hz);  // at least 1e-6 Hz
  // Phase offsets in half periods (1 = half a period).
  void SetDephasage(float s) { dephasage_[0] = Offset(s); }
  void SetDephasage2(float s) { dephasage_[1] = Offset(s); }
  void SetDephasage3(float s) { dephasage_[2] = Offset(s); }

  double GestionLfo();  // advances the phase; the interpolated sine, -1..1
  // The sine at the current phase minus an offset, without advancing.
  double SortieLFODephasee() const { return Decale(dephasage_[0]); }
  double SortieLFODephasee2() const { return Decale(dephasage_[1]); }
  double SortieLFODephasee3() const { return Decale(dephasage_[2]); }
  double GestionLfoTriangle();  // advances the wandering triangle, about -1..1
  stEtatTriangle EtatTriangle() const {
    return {triangle_,    minuterie_,  vitesseDescente_,   vitesseMontee_, finMontee_,
            finDescente_, aleatoire_,  facteurLogistique_, coefAleatoire_, aleatoireLisse_,
            frequence_,   partMontee_, pasTemps_,          montee_};
  }
  // Puts back the state EtatTriangle gave, advanced (its settings unchanged).
  void SetEtatTriangle(const stEtatTriangle& e) {
    triangle_ = e.triangle, minuterie_ = e.minuterie, vitesseDescente_ = e.vitesseDescente;
    vitesseMontee_ = e.vitesseMontee, finMontee_ = e.finMontee, finDescente_ = e.finDescente;
    aleatoire_ = e.aleatoire, aleatoireLisse_ = e.aleatoireLisse, montee_ = e.montee;
  }

  int GetTailleTableSinus() const { return taille_; }
  double* GetAdrTableSinus() const { return table_; }
  float Frequence() const { return frequence_; }
  float Phase() const { return phase_; }

 private:
  int32_t Offset(float s) const;
  double Decale(int32_t offset) const;

  float sampleRate_ = 44100.0f;
  float echParMs_ = 44.1f;
  float periode_ = 1.0f / 44100.0f;
  float pasTemps_ = 1.0f / 44100.0f;
  float phase_ = 0.0f;
  int32_t taille_ = 0;
  int32_t dernier_ = 0;
  double* table_ = nullptr;
  int32_t possede_ = 0;
  float frequence_ = 0.1f;
  float periodeLfo_ = 10.0f;
  int32_t longueurTrame_ = 1;
  double derniereSortie_ = 0.0;
  int32_t dephasage_[3] = {};

  double triangle_ = 0.0;
  double minuterie_ = 0.0;
  double vitesseDescente_ = 0.4, vitesseMontee_ = 0.4;
  int32_t montee_ = 0;
  double finMontee_ = -1.0, finDescente_ = -1.0;
  float partMontee_ = 0.5f;
  double aleatoire_ = 0.2;
  double facteurLogistique_ = 0.999999999999999;
  double coefAleatoire_ = 0.0;
  float aleatoireLisse_ = 0.2f;
};

// Inline: the phaser and the chorus call these once or twice per sample.
inline double CLfoSin::GestionLfo() {
  phase_ += pasTemps_ * static_cast<float>(taille_) * frequence_;
  if (phase_ > static_cast<float>(dernier_)) {
    // Whole periods at once when a rate is huge, so the loop below stays short.
    if (phase_ >= 4.0f * static_cast<float>(taille_)) phase_ = std::fmod(phase_, static_cast<float>(taille_));
    while (phase_ > static_cast<float>(dernier_)) phase_ -= static_cast<float>(taille_);
  }
  if (!(phase_ > -static_cast<float>(taille_))) phase_ = 0.0f;  // NaN or infinite rate
  const int i = static_cast<int>(phase_);                       // toward zero: -1 < phase < 0 reads entry 0
  const double f = static_cast<double>(phase_) - i;
  derniereSortie_ = (1.0 - f) * table_[i] + f * table_[i + 1];
  return derniereSortie_;
}

inline double CLfoSin::Decale(int32_t offset) const {
  float p = phase_ - static_cast<float>(offset);
  const float t = static_cast<float>(taille_);
  if (p >= 4.0f * t || p <= -4.0f * t) p = std::fmod(p, t);
  while (std::trunc(p) > static_cast<float>(dernier_)) p -= t;
  int i = static_cast<int>(p);
  const double f = static_cast<double>(p) - i;
  while (i < 0) i += taille_;
  return static_cast<float>((1.0 - f) * table_[i] + f * table_[i + 1]);
}

}  // namespace tolv
