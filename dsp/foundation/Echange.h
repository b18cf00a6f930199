#pragma once
// The module convention shared by every DSP module.
//
// A module is a plain class held by value by its owner. It publishes each output
// as an stEchangeAudio record pointing at a one-frame buffer it owns, and keeps,
// per input, a fixed list of stEntree slots pointing at other modules' records.
// The owner wires outputs to inputs by connection key, runs the modules once per
// engine frame (producers first) and a module renders only while somebody holds
// one of its outputs (stActivation). Buffers are allocated in Init and freed in
// Fin; nothing here allocates while a frame is rendered.

#include <cmath>
#include <cstdint>
#include <cstring>

namespace tolv {

// stEchangeAudio::type
constexpr int32_t kTypeBuffer = 3;      // one float per sample in `buffer`
constexpr int32_t kTypeEvenements = 4;  // one int32 per sample in `evenements`
// stEchangeAudio::rythme
constexpr int32_t kRythmeEchantillon = 1;  // every entry is meaningful
constexpr int32_t kRythmeTrame = 2;        // one value per frame, in every entry
// stEchangeAudio::polarite
constexpr int32_t kUnipolaire = 1;  // 0..1
constexpr int32_t kBipolaire = 2;   // -1..1

constexpr int32_t kPasEvenement = -300000;  // event-stream entry with no event
constexpr int kCleLibre = -1;               // key of a free input slot

// Output record of a module: owned by the producer, read through plain pointers.
struct stEchangeAudio {
  int32_t type = kTypeBuffer;
  int32_t rythme = kRythmeEchantillon;
  int32_t polarite = kBipolaire;
  float* buffer = nullptr;        // sample-buffer records; null in event streams
  int32_t* evenements = nullptr;  // event-stream records; null in sample buffers
  float gain[2] = {1.0f, 1.0f};   // informative only; nobody reads them
  int32_t canal = -1;             // channel bound by a channelled producer

  // First value of the frame; an event stream (no sample buffer) reads as 0.
  float Premier() const { return buffer ? buffer[0] : 0.0f; }
};

// Fills a record for a sample buffer of the given rate and polarity.
inline void RemplitEchange(stEchangeAudio& e, float* buffer, int32_t rythme, int32_t polarite,
                           float gain0 = 1.0f, float gain1 = 1.0f) {
  e.type = kTypeBuffer;
  e.rythme = rythme;
  e.polarite = polarite;
  e.buffer = buffer;
  e.evenements = nullptr;
  e.gain[0] = gain0;
  e.gain[1] = gain1;
  e.canal = -1;
}

// One input slot.
struct stEntree {
  int32_t cle = kCleLibre;
  stEchangeAudio* source = nullptr;
  float amountCible = 0.0f;    // the amount last set for this connection
  float amountCourant = 0.0f;  // the gliding amount of audio inputs
  int32_t opt1 = 0;            // source type chosen by the patch bay (2 = bipolar used as unipolar)
  int32_t opt2 = 0;            // source algorithm code; informative
};

// An input list of capacity N: slots 0..nombre-1 are live, in connection order;
// slot N is a spare that absorbs a connection made while the list is full and is
// never summed.
template <int N>
struct stListeEntrees {
  static constexpr int kCapacite = N;
  int32_t nombre = 0;
  stEntree slot[N + 1];

  // Empties the list; every slot points at the module's silent record.
  void Vide(stEchangeAudio* silence) {
    nombre = 0;
    for (stEntree& s : slot) s = stEntree{kCleLibre, silence, 0.0f, 0.0f, 0, 0};
  }

  // Appends a connection with amount 0. Returns 1 when the list was already full.
  int Connection(stEchangeAudio* source, int cle, int opt1 = 0, int opt2 = 0) {
    const int plein = nombre >= N ? 1 : 0;
    slot[plein ? N : nombre] = stEntree{cle, source, 0.0f, 0.0f, opt1, opt2};
    if (!plein) ++nombre;
    return plein;
  }

  // Removes every live slot with the key, keeping the order of the others.
  // Returns how many were removed.
  int Deconnection(int cle) {
    int retires = 0;
    for (int j = 0; j < nombre;) {
      if (slot[j].cle == cle) {
        for (int k = j; k < N; ++k) slot[k] = slot[k + 1];
        --nombre;
        ++retires;
      } else {
        ++j;
      }
    }
    return retires;
  }

  // Sets the target amount of every slot (live or not) with the key.
  void InitAmount(int cle, float amount) {
    for (stEntree& s : slot)
      if (s.cle == cle) s.amountCible = amount;
  }

  bool EstVide() const { return nombre == 0; }

  // Live slots take their target amounts at once (nothing glides in from a stale value).
  void FigeAmounts() {
    for (int j = 0; j < nombre; ++j) slot[j].amountCourant = slot[j].amountCible;
  }

  // Control sum: amount x the source's first value, over the live slots.
  float SommeControle() const {
    float somme = 0.0f;
    for (int j = 0; j < nombre; ++j) somme += slot[j].amountCible * slot[j].source->Premier();
    return somme;
  }

  // Control sum in which a slot whose opt1 is 2 takes a bipolar source as a
  // unipolar one: amount x (v + 1) / 2 for an amount >= 0, amount x (v - 1) / 2
  // for a negative one (an inverted, still positive contribution).
  float SommeControleUnipolaire() const {
    float somme = 0.0f;
    for (int j = 0; j < nombre; ++j) {
      const stEntree& e = slot[j];
      const float v = e.source->Premier();
      if (e.opt1 == 2)
        somme +=
            e.amountCible >= 0.0f ? e.amountCible * (v + 1.0f) * 0.5f : e.amountCible * (v - 1.0f) * 0.5f;
      else
        somme += e.amountCible * v;
    }
    return somme;
  }

  // Trigger sum: the plain sum of the sources' first values.
  float SommeTrigg() const {
    float somme = 0.0f;
    for (int j = 0; j < nombre; ++j) somme += slot[j].source->Premier();
    return somme;
  }

  // Audio sum over n samples: each slot's current amount glides toward its target
  // by `coef` once per frame, then scales the whole frame of its source.
  void SommeAudio(float* sortie, int n, float coef) {
    if (nombre == 0) {
      std::memset(sortie, 0, sizeof(float) * static_cast<size_t>(n));
      return;
    }
    for (int j = 0; j < nombre; ++j) {
      stEntree& s = slot[j];
      if (std::fabs(s.amountCourant - s.amountCible) > 1e-4f)
        s.amountCourant += (s.amountCible - s.amountCourant) * coef;
      else
        s.amountCourant = s.amountCible;
      const float a = s.amountCourant;
      const float* src = s.source->buffer;
      if (!src) {  // an event stream carries no samples
        if (j == 0) std::memset(sortie, 0, sizeof(float) * static_cast<size_t>(n));
        continue;
      }
      if (j == 0)
        for (int i = 0; i < n; ++i) sortie[i] = src[i] * a;
      else
        for (int i = 0; i < n; ++i) sortie[i] += src[i] * a;
    }
  }
};

// Counts that never go below 0.
inline void Decremente(int32_t& n) { n = n > 0 ? n - 1 : 0; }

// A count of samples or frames from a float: truncated, 0 for a negative or NaN
// value, and saturating at 2^30 (hours at any rate) so that no out-of-range value
// reaches an integer conversion and counters built on it cannot overflow.
inline int32_t CompteBorne(float v) {
  if (!(v > 0.0f)) return 0;
  return v < 1073741824.0f ? static_cast<int32_t>(v) : 1073741824;
}

// Demand-driven activation: on while at least one reader holds an output; the
// output buffers are cleared once after the last reader lets go.
struct stActivation {
  int32_t actif = 0;
  int32_t effacementEnAttente = 0;
  int32_t utilisateurs = 0;

  void Reinitialise() { *this = stActivation{}; }
  void Prend() {
    ++utilisateurs;
    actif = 1;
    effacementEnAttente = 1;
  }
  // One reader fewer; true when it was the last (the module is off now).
  bool Rend() {
    if (utilisateurs <= 1) {
      utilisateurs = 0;
      actif = 0;
      return true;
    }
    --utilisateurs;
    return false;
  }
  // Off with its outputs cleared: its frame does nothing, so an owner may skip it.
  bool Dort() const { return !actif && !effacementEnAttente; }
  // For an off module: true exactly once after it turned off (the caller clears
  // its outputs then); false while it stays off.
  bool EffacementDu() {
    if (!effacementEnAttente) return false;
    effacementEnAttente = 0;
    return true;
  }
};

// Buffers owned by a module: allocated zeroed in Init, freed in Fin. When
// memory runs out the allocation throws and the buffer is left null (never a
// freed pointer that Fin would free again).
inline void AlloueBuffer(float*& p, int n) {
  delete[] p;
  p = nullptr;
  p = new float[static_cast<size_t>(n > 0 ? n : 1)]();
}
inline void AlloueBuffer(int32_t*& p, int n, int32_t valeur) {
  delete[] p;
  p = nullptr;
  p = new int32_t[static_cast<size_t>(n > 0 ? n : 1)];
  for (int i = 0; i < (n > 0 ? n : 1); ++i) p[i] = valeur;
}
template <typename T>
inline void LibereBuffer(T*& p) {
  delete[] p;
  p = nullptr;
}
inline void Efface(float* p, int n) {
  if (p) std::memset(p, 0, sizeof(float) * static_cast<size_t>(n));
}
inline void Remplit(float* p, int n, float v) {
  for (int i = 0; i < n; ++i) p[i] = v;
}

// The K output records of a module, each owning a one-frame buffer.
template <int K>
struct stSortiesTrame {
  stEchangeAudio rec[K];
  float* buffer[K] = {};

  void Init(int longueurTrame, int32_t rythme, int32_t polarite) {
    for (int k = 0; k < K; ++k) {
      AlloueBuffer(buffer[k], longueurTrame);
      RemplitEchange(rec[k], buffer[k], rythme, polarite);
    }
  }
  void Fin() {
    for (int k = 0; k < K; ++k) {
      LibereBuffer(buffer[k]);
      rec[k].buffer = nullptr;
    }
  }
  void Efface(int longueurTrame) {
    for (float* b : buffer) tolv::Efface(b, longueurTrame);
  }
};

// The silent record every free slot points at.
struct stSilence {
  stEchangeAudio rec;
  float* buffer = nullptr;

  void Init(int longueurTrame) {
    AlloueBuffer(buffer, longueurTrame);
    RemplitEchange(rec, buffer, kRythmeEchantillon, 0);
  }
  void Fin() {
    LibereBuffer(buffer);
    rec.buffer = nullptr;
  }
};

// K input lists of capacity N addressed by input kind 0..K-1, with the silent
// record their free slots point at. Unknown kinds and null sources change nothing.
template <int N, int K>
struct stBancEntrees {
  stListeEntrees<N> liste[K];
  stSilence silence;

  void Init(int longueurTrame) {
    silence.Init(longueurTrame);
    for (stListeEntrees<N>& l : liste) l.Vide(&silence.rec);
  }
  void Fin() { silence.Fin(); }

  static bool Valide(int type) { return type >= 0 && type < K; }
  int Connection(int type, stEchangeAudio* source, int cle, int opt1, int opt2) {
    return Valide(type) && source ? liste[type].Connection(source, cle, opt1, opt2) : 0;
  }
  void Deconnection(int type, int cle) {
    if (Valide(type)) liste[type].Deconnection(cle);
  }
  void InitAmount(int type, int cle, float amount) {
    if (Valide(type)) liste[type].InitAmount(cle, amount);
  }

  stListeEntrees<N>& operator[](int type) { return liste[type]; }
  const stListeEntrees<N>& operator[](int type) const { return liste[type]; }
};

}  // namespace tolv
