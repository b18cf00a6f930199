/*
 * Copies samples into slots and reads the current one at a fractional position that moves by a
 * computed step for each output sample. Traitement first gathers triggers and pitch, then renders
 * one frame into the output buffers; PlaySample reaches the same renderer directly and copies the
 * result to the caller. Both paths share the position, the level and the pending trigger, so using
 * one moves the other. Init has to run before samples are loaded, since it empties the slots and
 * resets the level, root and mode.
 */
#include "dsp/extra/Lecteur.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace tolv {

CCompteurInstances& CLecteur::Instances() {
  static CCompteurInstances compteur;
  return compteur;
}

CLecteur::CLecteur() {
  Instances().Incremente();
  triggEntree_.Vide(&silence_.rec);
  pitchEntree_.Vide(&silence_.rec);
}

CLecteur::~CLecteur() {
  Fin();
  Instances().Decremente();
}

int CLecteur::Init(float sampleRate, int entier) {
  entier_ = entier;
  // The buffers are released before the slot is reset, because the reset sets their pointers to
  // null. This also makes a second Init drop the samples loaded earlier.
  for (stSlot& s : slots_) {
    LibereBuffer(s.gauche);
    LibereBuffer(s.droite);
    s = stSlot{};
  }
  courant_ = 0;
  premierChargement_ = 1;
  present_ = 0;
  oneShot_ = 1;
  lecture_ = triggEnAttente_ = 0;
  ChgtFreq(sampleRate);
  AlloueBuffer(pitch_, kTrame);
  silence_.Init(kTrame);
  sorties_.Init(kTrame, kRythmeEchantillon, kBipolaire);
  AlloueBuffer(evenements_, kTrame, kPasEvenement);
  sortieSynchro_ = stEchangeAudio{};
  sortieSynchro_.type = kTypeEvenements;
  sortieSynchro_.buffer = nullptr;
  sortieSynchro_.evenements = evenements_;
  triggEntree_.Vide(&silence_.rec);
  pitchEntree_.Vide(&silence_.rec);
  sourceSynchro_ = nullptr;
  position_ = pas_ = 0.0;
  racine_ = frequence_ = 261.0f;
  F_ = invF_ = 1.0;
  facteur_ = 1.0f;
  // With a target level of 0 the player stays silent after Init until SetTableSample sets the
  // level to 1 or SetLevel gives another target.
  niveau_ = niveauCible_ = 0.0f;
  glisse_ = 0.0f;
  trigg_ = 0.0f;
  noteActive_ = 0;
  silencieux_ = 1;
  activation_.Reinitialise();
  std::fill(std::begin(utilisateursSortie_), std::end(utilisateursSortie_), 0);
  synchro_ = synchroCopie_ = 0;
  initialise_ = 1;
  return 0;
}

void CLecteur::ChgtFreq(float sampleRate) {
  if (!(sampleRate > 0.0f)) return;
  fs_ = sampleRate;
  c50_ = CoefLissage(50.0, fs_);
  c1_ = CoefLissage(1.0, fs_);
  // For the pitch glide when it moves once per frame: 44 samples at 44100 Hz give about 0.63, so a
  // jump of 12 semitones covers about 7.6 in the first frame.
  c1Trame_ = CoefLissage(1.0, fs_, kTrame);
}

void CLecteur::Fin() {
  initialise_ = 0;
  for (stSlot& s : slots_) {
    LibereBuffer(s.gauche);
    LibereBuffer(s.droite);
    s = stSlot{};
  }
  present_ = 0;
  LibereBuffer(pitch_);
  silence_.Fin();
  sorties_.Fin();
  LibereBuffer(evenements_);
  sortieSynchro_.evenements = nullptr;
}

void CLecteur::SetPosRevers(float fraction, int reverse) {
  fraction_ = Encadre(fraction, 0.0f, 1.0f);
  reverse_ = reverse;
}

void CLecteur::Remplit(stSlot& s, const float* donnees) {
  if (s.stereo) {
    for (int i = 0; i < s.trames; ++i) {
      s.gauche[i] = donnees[2 * i];
      s.droite[i] = donnees[2 * i + 1];
    }
  } else {
    std::copy(donnees, donnees + s.trames, s.gauche);
    std::fill(s.droite, s.droite + s.trames, 0.0f);
  }
}

void CLecteur::SetTableSample(const float* donnees, int nombre, int stereo, float frequenceEch, float racine,
                              int oneShot, int statut) {
  niveauCible_ = niveau_ = 1.0f;
  if (racine >= 0.0f) racine_ = racine;
  stSlot& actuel = slots_[courant_];
  // An odd stereo count loses its last float: 7 floats make 3 frames. A stereo count of 1 makes
  // none and is treated as no sample.
  const int trames = stereo ? nombre / 2 : nombre;
  if (nombre <= 0 || trames <= 0 || !donnees) {
    present_ = 0;
    oneShot_ = 1;
    actuel.statut = -1;
    actuel.frequenceEch = -1.0f;
    return;
  }
  oneShot_ = oneShot;
  if (!initialise_) return;  // Init empties every slot: nothing to keep before it

  stereo = stereo ? 1 : 0;
  stSlot* cible = &actuel;
  // The same count and channel layout overwrites the current slot without allocating. Any other
  // shape goes to the next slot (0, 1, 2, then 0 again), so a replaced sample keeps its buffers
  // until the rotation returns to its slot, at the third later change of shape.
  if (!(actuel.gauche && nombre == actuel.nombre && stereo == actuel.stereo)) {
    int index = 0;
    if (premierChargement_)
      premierChargement_ = 0;
    else
      index = (courant_ + 1) % kEmplacements;
    cible = &slots_[index];
    LibereBuffer(cible->gauche);
    LibereBuffer(cible->droite);
    cible->stereo = stereo;
    cible->nombre = nombre;
    cible->trames = trames;
    cible->derniere = trames - 1;
    AlloueBuffer(cible->gauche, trames);
    AlloueBuffer(cible->droite, trames);
    courant_ = index;
  }
  Remplit(*cible, donnees);
  cible->statut = statut;
  cible->frequenceEch = frequenceEch;
  position_ = 0.0;
  F_ = 1.0;  // forces a new step
  present_ = 1;
}

int CLecteur::GetTableStatut() const {
  const stSlot& s = slots_[courant_];
  return s.gauche ? s.statut : -1;
}

float CLecteur::GetTableFrequence() const {
  const stSlot& s = slots_[courant_];
  return s.gauche ? s.frequenceEch : -1.0f;
}

void CLecteur::Actif(int on) {
  if (!initialise_) {
    noteActive_ = on;
    return;
  }
  if (on && !noteActive_) {
    pitchEntree_.FigeAmounts();
    niveau_ = niveauCible_;
  } else if (!on && noteActive_) {
    // Traitement returns early while the note is off, so without this clear readers would keep
    // hearing the last frame.
    sorties_.Efface(kTrame);
  }
  noteActive_ = on;
}

int CLecteur::ConnectionEntree(int id, stEchangeAudio* source, int cle, int opt1, int opt2) {
  if (id == kEntreeSynchro) {
    // Handled before the null check below, so connecting a null source, or one that carries no
    // events, disconnects the synchronisation input.
    sourceSynchro_ = source && source->type == kTypeEvenements ? source : nullptr;
    return 0;
  }
  if (!source) return 0;
  if (id == kEntreeTrigg) {
    triggEntree_.Connection(source, cle, opt1, opt2);
    return 0;
  }
  if (id == kEntreePitch) return pitchEntree_.Connection(source, cle, opt1, opt2);
  return 0;
}

void CLecteur::AmountConnectionEntree(int cle, int id, int, float amount) {
  if (id == kEntreePitch) pitchEntree_.InitAmount(cle, amount);
}

void CLecteur::DeconnectionEntree(int id, int cle) {
  if (id == kEntreeSynchro) sourceSynchro_ = nullptr;
  if (id == kEntreeTrigg) triggEntree_.Deconnection(cle);
  if (id == kEntreePitch) pitchEntree_.Deconnection(cle);
}

stEchangeAudio* CLecteur::GetStructureEchangeSortie(int id) {
  if (!initialise_) return nullptr;
  // The reader is counted before the id is checked, and the release gives one back for an unknown
  // id too. Each call after Init therefore needs its matching release, even when it returned null.
  activation_.Prend();
  if (id < kSortieGauche || id > kSortieSynchro) return nullptr;
  ++utilisateursSortie_[id];
  return id == kSortieSynchro ? &sortieSynchro_ : &sorties_.rec[id];
}

void CLecteur::LibereStructureEchangeSortie(int id) {
  if (!initialise_) return;
  if (id >= kSortieGauche && id <= kSortieSynchro) {
    if (utilisateursSortie_[id] <= 1) {
      utilisateursSortie_[id] = 0;
      if (id == kSortieSynchro)
        std::fill(evenements_, evenements_ + kTrame, kPasEvenement);
      else
        Efface(sorties_.buffer[id], kTrame);
    } else {
      --utilisateursSortie_[id];
    }
  }
  if (activation_.Rend()) {
    const int note = noteActive_;
    Reinitialisation();
    noteActive_ = note;
  }
}

// Back to the start-up pitch and position; the loaded samples stay.
void CLecteur::Reinitialisation() {
  trigg_ = 0.0f;
  sorties_.Efface(kTrame);
  racine_ = frequence_ = 261.0f;
  F_ = invF_ = 1.0;
  silencieux_ = 1;
  synchroCopie_ = 0;
  position_ = pas_ = 0.0;
}

void CLecteur::TraitementModulation() {
  trigg_ = triggEntree_.SommeTrigg();
  // This tests a level, not an edge: a sum that stays above 0.4 asks again at every frame. Only a
  // one-shot consumes the request; in a loop it stays pending.
  if (trigg_ > 0.4f) triggEnAttente_ = 1;
  if (pitchEntree_.EstVide()) {
    glisse_ = 0.0f;
    pitchParEchantillon_ = 0;
    return;
  }
  float S = 0.0f;
  // When a per-sample source exists, pitch_ holds its sum and the gliding per-frame part is added
  // sample by sample. Otherwise pitch_ is not used and the glide alone gives one pitch for the
  // frame.
  pitchParEchantillon_ = SommeParRythme(pitchEntree_, pitch_, kTrame, S) ? 1 : 0;
  if (pitchParEchantillon_) {
    float g = glisse_;
    for (int i = 0; i < kTrame; ++i) {
      g += (S - g) * c1_;
      pitch_[i] += g;
    }
    glisse_ = g;
  } else {
    glisse_ += (S - glisse_) * c1Trame_;
  }
}

// Step for sample i: frames of the sample per output sample.
void CLecteur::Pas(int i) {
  const float demiTons = pitchParEchantillon_ ? pitch_[std::min(i, kTrame - 1)] : glisse_;
  const double F = Encadre(frequence_ * FacteurDemiTons(demiTons) * facteur_, 0.1f, 16000.0f);
  // The step is recomputed only when the frequency changes. A new root alone would go unnoticed,
  // which is why SetTableSample resets F_. A frequency of 522 over a root of 261 gives a step of
  // 2; a root of 0 gives 1.
  if (F != F_) {
    F_ = F;
    invF_ = 1.0 / F;
    pas_ = racine_ == 0.0f ? 1.0 : F / racine_;
  }
}

void CLecteur::TraitementEchantillons(int n, bool externe) {
  float* g = sorties_.buffer[0];
  float* d = sorties_.buffer[1];
  if (!present_) {
    Efface(g, n);
    Efface(d, n);
    return;
  }
  const stSlot& s = slots_[courant_];
  const int derniere = s.derniere;
  float niveau = Plancher(niveau_, 1e-37f);
  if (oneShot_ && triggEnAttente_) {
    // With a last frame of 999 and a fraction of 0.25 the offset is 249, so forward play starts at
    // 249 and reverse play at 750.
    const int decalage = static_cast<int>(derniere * fraction_);
    position_ = reverse_ ? derniere - decalage : decalage;
    triggEnAttente_ = 0;
    lecture_ = 1;
  }
  if (oneShot_ && (reverse_ ? position_ <= 0.0 : position_ >= derniere)) {
    Efface(g, n);
    Efface(d, n);
    return;
  }
  const double trames = s.trames;
  double pos = position_;
  bool arrete = false;
  for (int i = 0; i < n; ++i) {
    // Placed before the stop test so that the level keeps gliding through the silent rest of a
    // frame in which a one-shot ended.
    niveau -= (niveau - niveauCible_) * c50_;
    if (arrete) {
      g[i] = d[i] = 0.0f;
      continue;
    }
    if (i == 0 || pitchParEchantillon_) Pas(i);
    // Every read stays inside the sample; the frame after the last is the
    // first in a loop and the last itself in a one-shot.
    int k = static_cast<int>(Encadre(pos, 0.0, static_cast<double>(derniere)));
    const float u = static_cast<float>(Encadre(pos - k, 0.0, 1.0));
    // In a loop of 4 frames, position 3.25 mixes 0.75 of frame 3 with 0.25 of frame 0.
    const int k1 = k < derniere ? k + 1 : (oneShot_ ? derniere : 0);
    g[i] = (s.gauche[k] * (1.0f - u) + s.gauche[k1] * u) * niveau;
    if (s.stereo)
      d[i] = (s.droite[k] * (1.0f - u) + s.droite[k1] * u) * niveau;
    else
      d[i] = externe ? g[i] : 0.0f;
    dernierIndex_ = i;
    if (reverse_) {
      pos -= pas_;
      if (pos <= 0.0) {
        if (oneShot_) {
          lecture_ = 0;
          arrete = true;
        } else if (pos < 0.0) {
          // fmod keeps the sign of its first operand, hence the added length: with 4 frames, -0.5
          // becomes 3.5. Exactly -4 would give 4, one past the end, and the next line turns it
          // into 0.
          pos = std::fmod(pos, trames) + trames;
          if (!(pos < trames)) pos = 0.0;  // rounding, or a step too large to represent
        }
      }
    } else {
      pos += pas_;
      // A one-shot stops on reaching the last frame, while a loop runs on to the full length so
      // that the stretch from the last frame back to the first is heard.
      if (pos >= derniere) {
        if (oneShot_) {
          lecture_ = 0;
          arrete = true;
        } else if (pos >= trames) {
          pos = std::fmod(pos, trames);
          if (!(pos >= 0.0)) pos = 0.0;
        }
      }
    }
  }
  niveau_ = Plancher(niveau, 1e-37f);
  position_ = pos;
}

void CLecteur::Traitement() {
  if (!initialise_) return;
  if (!activation_.actif) {
    if (activation_.EffacementDu()) {
      Reinitialisation();
      noteActive_ = 0;
    }
    return;
  }
  if (!noteActive_) return;
  synchroCopie_ = synchro_;
  TraitementModulation();
  TraitementEchantillons(kTrame, false);
  silencieux_ = 0;
}

int CLecteur::PlaySample(float* gauche, float* droite, int n) {
  // Neither readers nor the note state matter here, and the modulation inputs are not read: the
  // pitch stays as the last Traitement left it, and a trigger must already be pending.
  if (!initialise_ || !gauche) return 0;
  // Rendered in pieces of at most one frame into the module's own buffers
  // (the pitch buffer holds one frame), then copied out.
  for (int fait = 0; fait < n;) {
    const int m = std::min(kTrame, n - fait);
    TraitementEchantillons(m, true);
    std::copy(sorties_.buffer[0], sorties_.buffer[0] + m, gauche + fait);
    if (droite) std::copy(sorties_.buffer[1], sorties_.buffer[1] + m, droite + fait);
    fait += m;
  }
  return lecture_;
}

}  // namespace tolv
