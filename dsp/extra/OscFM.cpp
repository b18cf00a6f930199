/*
 * Manages the settings, inputs, outputs and note state of a bank of operators that modulate one
 * another through a matrix. Setters store values in the operator contexts and derive coefficients
 * from times in milliseconds, which ChgtFreq derives again when the rate changes. Actif and
 * ForceOnOf share one transition that prepares the operators on a start and rests them on a stop.
 * Traitement needs both switches on and a reader holding an output; it then sums the inputs before
 * rendering the samples. When the last reader lets go, the operators return to their defaults.
 */
#include "dsp/extra/OscFM.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace tolv {

CCompteurInstances& COscFM::Instances() {
  static CCompteurInstances compteur;
  return compteur;
}

CSourceLogistique& COscFM::SourceAleatoire() {
  static CSourceLogistique source(4.0, 0.2, 1e-16, 1.0 - 1e-16);
  return source;
}

// x <- 4 x (1 - x), held within 1e-16 .. 1 - 1e-16 at every step.
double COscFM::Tirage() {
  // The generator is shared by all instances, so a draw made by one module changes the next draw
  // of another. From 0.2 the sequence goes 0.64, then 0.9216. The bounds matter because 0 maps to
  // itself and 1 maps to 0: reaching either would freeze the sequence.
  CSourceLogistique& s = SourceAleatoire();
  const double v = s.Valeur();
  const double suivant = std::min(std::max(4.0 * v * (1.0 - v), 1e-16), 1.0 - 1e-16);
  s.Fixe(suivant);
  return suivant;
}

COscFM::COscFM() {
  Instances().Incremente();
  for (auto& l : listes_) l.Vide(&silence_.rec);
}

COscFM::~COscFM() {
  Fin();
  Instances().Decremente();
}

int COscFM::Init(float sampleRate, int entier, stTable* sinus) {
  entier_ = entier;
  // Seeds this module's own phase sequence, used on note stops, so modules given different numbers
  // start from different phases.
  xPhase_ = entier * 0.2;
  // Only the pointer is kept and Fin does not free it, so the table has to outlive its use here.
  // Without a table the size and its inverse are 0.
  sinus_ = sinus ? sinus->data : nullptr;
  tailleSinus_ = sinus ? sinus->taille : 0;
  invTaille_ = tailleSinus_ > 0 ? 1.0 / tailleSinus_ : 0.0;
  force_ = 1;
  indexCle_ = 39;
  delete[] ops_;
  ops_ = new stContextOp[kOperateurs];
  AlloueBuffer(pitch_, kTrame);
  AlloueBuffer(wheel_, kTrame);
  for (float*& b : ext_) AlloueBuffer(b, kTrame);
  for (float*& b : audio_) AlloueBuffer(b, kTrame);
  silence_.Init(kTrame);
  sorties_.Init(kTrame, kRythmeEchantillon, kBipolaire);
  for (auto& l : listes_) l.Vide(&silence_.rec);
  // Runs after the operators are allocated and before ReInitialisation, whose defaults are
  // computed with the rate set here.
  ChgtFreq(sampleRate);
  coefDerive_ = 0.01f;
  profondeurDerive_ = 0.002f;
  banque_[0] = banque_[1] = 1.0f;
  activation_.Reinitialise();
  utilisateursSortie_[0] = utilisateursSortie_[1] = 0;
  porte_ = 0;
  initialise_ = 1;
  // Replaces every operator context with defaults, including the matrix and output levels, so
  // operator settings belong after Init. The release of the last reader does the same.
  ReInitialisation();
  return 0;
}

void COscFM::ChgtFreq(float sampleRate) {
  if (!(sampleRate > 0.0f)) return;
  fs_ = sampleRate;
  parMs_ = fs_ / 1000.0;
  invFs_ = 1.0 / fs_;
  c20Trame_ = CoefLissage(20.0, fs_, kTrame);
  c20_ = Coef(20.0f);
  c5_ = Coef(5.0f);
  c5Trame_ = CoefLissage(5.0, fs_, kTrame);
  c2_ = Coef(2.0f);
  q_ = std::pow(10.0, -480.0 / fs_);
  if (!ops_) return;
  for (int k = 0; k < kOperateurs; ++k) {
    stContextOp& o = ops_[k];
    o.delai = CompteBorne(o.delaiMs * static_cast<float>(parMs_));
    o.cAttaque = Coef(o.attaqueMs);
    o.baseDecay = Coef(o.decayMs);
    o.baseRelease = Coef(o.releaseMs);
    // A sustain time of 0 is a stored value of its own; its coefficient is computed from 0.1 ms,
    // as in SustainTimeOperator.
    o.baseSustainTemps = Coef(o.sustainTempsMs > 0.0f ? o.sustainTempsMs : 0.1f);
  }
}

void COscFM::Fin() {
  initialise_ = 0;
  delete[] ops_;
  ops_ = nullptr;
  LibereBuffer(pitch_);
  LibereBuffer(wheel_);
  for (float*& b : ext_) LibereBuffer(b);
  for (float*& b : audio_) LibereBuffer(b);
  silence_.Fin();
  sorties_.Fin();
}

// Defaults of one operator, with its coefficients at the current rate.
void COscFM::Defauts(stContextOp& o) const {
  o = stContextOp{};
  o.cAttaque = Coef(o.attaqueMs);
  o.baseDecay = o.cDecay = Coef(o.decayMs);
  o.baseRelease = o.cRelease = Coef(o.releaseMs);
  // The base and working coefficients start equal. Later the setters and ChgtFreq write only the
  // base of the decay, release and sustain time, whereas the attack has a single coefficient.
  o.baseSustainTemps = o.cSustainTemps = Coef(o.sustainTempsMs);
}

void COscFM::ReInitialisation() {
  sorties_.Efface(kTrame);
  f_[0] = f_[1] = fc_[0] = fc_[1] = 261.0f;
  F0_ = F1_ = 261.0;
  silencieux_ = 1;
  noteActive_ = 0;
  if (ops_)
    for (int k = 0; k < kOperateurs; ++k) Defauts(ops_[k]);
}

void COscFM::Transition(int avant, int apres) {
  if (!initialise_) return;
  // Only a real change of state acts. On a start the working copies jump to their targets, so
  // nothing glides in from values left by the previous note, and the inputs and parameters are
  // then evaluated once before the first frame.
  if (!avant && apres) {
    for (int id = kEntreePitch; id <= kEntreeExt2; ++id) listes_[id - kEntreePitch].FigeAmounts();
    niveauCopie_ = niveau_;
    for (int k = 0; k < kOperateurs; ++k) {
      stContextOp& o = ops_[k];
      std::copy(std::begin(o.matrice), std::end(o.matrice), std::begin(o.matriceC));
      o.cVelo = o.profVelo;
      o.cWheel = o.profWheel;
      o.cKey = o.profKey;
      o.cExt[0] = o.profExt[0];
      o.cExt[1] = o.profExt[1];
      o.cEnvNiveau = o.envNiveau;
      o.cEnvRatio = o.envRatio;
      o.cEnvFreq = o.envFreq;
      o.cle = o.courbe[indexCle_];
    }
    SommeEntrees(true);
    TraitementParametre(0, true);
  } else if (avant && !apres) {
    sorties_.Efface(kTrame);
    for (int k = 0; k < kOperateurs; ++k) {
      stContextOp& o = ops_[k];
      if (o.keySync) {
        o.phase = 0.5;
      } else {
        // Each operator without key sync takes the next value of the sequence, so their phases
        // differ. From 0.2 the next value is 0.6272, which in a table of 1024 entries is phase
        // 642.25. The lower bound keeps the sequence from sticking at 0.
        xPhase_ = std::min(std::max(3.92 * xPhase_ * (1.0 - xPhase_), 1e-16), 1.0 - 1e-16);
        o.phase = tailleSinus_ * xPhase_;
      }
      o.A = o.E = o.debut;
      o.etage = stContextOp::kRepos;
      o.compteurDelai = 0;
    }
  }
}

void COscFM::Actif(int on) {
  // The old flag is passed before being overwritten, since the transition compares the two states.
  // ForceOnOf follows the same order with its own flag.
  Transition(noteActive_, on);
  noteActive_ = on;
}

void COscFM::ForceOnOf(int on) {
  Transition(force_, on);
  force_ = on;
}

void COscFM::SetFrequence(float hz, int banque) { f_[banque ? 1 : 0] = hz; }

void COscFM::DeTuneBank(float x) {
  // The two banks move apart symmetrically, x semitones in total: x = 1 gives factors of about
  // 1.0293 and 0.9715.
  banque_[0] = static_cast<float>(std::pow(1.0594631, x / 2.0));
  banque_[1] = 1.0f / banque_[0];
}

void COscFM::DeTuneFreq(float profondeur, float coef) {
  profondeurDerive_ = profondeur * 0.25f;
  coefDerive_ = coef;
}

void COscFM::SetKeyScaleNumMidi(int note) {
  // The accepted notes map to curve indices 0 to 105. Note 60 gives 39, the index Init starts
  // with.
  if (note < 21 || note > 126) return;
  if (initialise_) {
    SommeEntrees(true);
    TraitementParametre(0, true);
  }
  indexCle_ = note - 21;
}

// Operator settings.
void COscFM::RatioOperator(int op, float ratio) {
  // Cuts the ratio to five decimals, toward zero: 1.4142135 becomes 1.41421.
  if (stContextOp* o = Op(op)) o->ratio = std::trunc(static_cast<double>(ratio) * 100000.0) / 100000.0;
}
void COscFM::OffsetOperator(int op, float hz) {
  if (stContextOp* o = Op(op)) o->offset = hz;
}
void COscFM::FreqFixedOperator(int op, float hz) {
  if (stContextOp* o = Op(op)) o->fixe = hz;
}
void COscFM::ModeFreqFixedOperator(int op, int on) {
  if (stContextOp* o = Op(op)) o->modeFixe = on;
}
void COscFM::DetuneOperator(int op, float x) {
  // The setting counts in steps of two semitones, so 0.5 raises the frequency by one semitone and
  // 0 leaves it unchanged.
  if (stContextOp* o = Op(op)) o->detune = std::pow(kDemiTonExtra, 2.0f * x);
}
void COscFM::MuteOperator(int op, int on) {
  if (stContextOp* o = Op(op)) o->mute = on;
}
void COscFM::ModVeloOperator(int op, float p) {
  if (stContextOp* o = Op(op)) o->profVelo = p;
}
void COscFM::ModWheelOperator(int op, float p) {
  if (stContextOp* o = Op(op)) o->profWheel = p;
}
void COscFM::ModKeybOperator(int op, float p) {
  if (stContextOp* o = Op(op)) o->profKey = p;
}
void COscFM::ModExtOperator(int op, int laquelle, float p) {
  if (stContextOp* o = Op(op)) o->profExt[laquelle ? 1 : 0] = p;
}
void COscFM::AmountEnvOperator(int op, float amount, int laquelle) {
  stContextOp* o = Op(op);
  if (!o) return;
  if (laquelle == 0) o->envNiveau = amount;
  if (laquelle == 1) o->envRatio = amount;
  if (laquelle == 2) o->envFreq = amount;
}
void COscFM::DelayOperator(int op, float ms) {
  stContextOp* o = Op(op);
  if (!o) return;
  o->delaiMs = ms;
  o->delai = CompteBorne(ms * static_cast<float>(parMs_));
}
void COscFM::AttackOperator(int op, float ms) {
  stContextOp* o = Op(op);
  if (!o) return;
  // Only the lower bound has an effect, as the upper one is infinite; NaN also becomes 0.1 ms. The
  // time is kept beside its coefficient so that ChgtFreq can recompute it.
  o->attaqueMs = Encadre(ms, 0.1f, HUGE_VALF);
  o->cAttaque = Coef(o->attaqueMs);
}
void COscFM::InitLevOperator(int op, float niveau) {
  if (stContextOp* o = Op(op)) o->debut = niveau;
}
void COscFM::SustainTimeOperator(int op, float ms) {
  stContextOp* o = Op(op);
  if (!o) return;
  o->sustainTempsMs = ms == 0.0f ? 0.0f : Encadre(ms, 0.1f, HUGE_VALF);
  o->baseSustainTemps = Coef(ms == 0.0f ? 0.1f : o->sustainTempsMs);
}
void COscFM::DecayOperator(int op, float ms) {
  stContextOp* o = Op(op);
  if (!o) return;
  o->decayMs = Encadre(ms, 0.2f, HUGE_VALF);
  o->baseDecay = Coef(o->decayMs);
}
void COscFM::SustainOperator(int op, float niveau) {
  if (stContextOp* o = Op(op)) o->sustain = niveau;
}
void COscFM::ReleaseOperator(int op, float ms) {
  stContextOp* o = Op(op);
  if (!o) return;
  o->releaseMs = Encadre(ms, 0.2f, HUGE_VALF);
  o->baseRelease = Coef(o->releaseMs);
}
void COscFM::CutoffRatioOperator(int op, float ratio, int on) {
  stContextOp* o = Op(op);
  if (!o) return;
  o->cutoffRatio = ratio;
  o->filtre = on;
  // The filter is computed only for an active operator with its filter on; otherwise the new ratio
  // is just stored. Operators 0 to 3 pass 0 as second argument, later ones 1.
  if (on && o->actif) CalculPasseBas(*o, op > 3 ? 1 : 0);
}
void COscFM::ResOperator(int op, float q) {
  stContextOp* o = Op(op);
  if (!o) return;
  o->resonance = q;
  if (o->filtre && o->actif) CalculPasseBas(*o, op > 3 ? 1 : 0);
}
void COscFM::KeybSyncOperator(int op, int on) {
  if (stContextOp* o = Op(op)) o->keySync = on;
}

const float sTableAmountSelfFM[11] = {0.0f,  0.098f, 0.34f, 0.59f, 0.92f, 1.75f,
                                      2.19f, 2.69f,  3.8f,  4.75f, 10.0f};
const float sTableAmountFM[11] = {0.0f, 0.14f, 0.56f, 1.25f, 1.64f, 3.47f, 5.0f, 6.6f, 8.56f, 10.0f, 14.0f};
const float sTableAmountRate[11] = {1.0f / 64, 1.0f / 32, 1.0f / 16, 1.0f / 8, 1.0f / 4, 1.0f,
                                    4.0f,      8.0f,      16.0f,     32.0f,    64.0f};

float COscFM::AmountVersAmountRate(float t) { return LectureOnzePoints(sTableAmountRate, t); }

void COscFM::LevelOperator(int source, int destination, float valeur) {
  if (!ops_ || source < 0) return;
  if (destination >= 0 && destination < kSinus) {
    if (source >= kOperateurs) return;
    // The matrix is stored on the receiving side, indexed by the sending operator. Levels to the
    // outputs (destinations 8 and 9) are stored on the sender instead, without passing through a
    // table.
    ops_[destination].matrice[source] =
        LectureOnzePoints(source == destination ? sTableAmountSelfFM : sTableAmountFM, valeur);
  } else if (destination == 8 || destination == 9) {
    if (source > 8) return;
    ops_[source].niveauSortie[destination - 8] = valeur;
  } else {
    return;
  }
  Activite();
}

// An operator is active when a sine operator takes modulation from it or when
// it sends to an output; an inactive one reads 0.
void COscFM::Activite() {
  for (int k = 0; k < kOperateurs; ++k) {
    stContextOp& o = ops_[k];
    bool actif = o.niveauSortie[0] != 0.0f || o.niveauSortie[1] != 0.0f;
    // Only direct links count: an operator stays active when the one it modulates is itself
    // inactive, and self-modulation alone is enough.
    for (int j = 0; j < kSinus && !actif; ++j) actif = ops_[j].matrice[k] != 0.0f;
    o.actif = actif ? 1 : 0;
    if (!actif) o.sortie = 0.0;
  }
}

void COscFM::KeybScaleOperator(int op, int nombre, const float* valeurs, int on) {
  stContextOp* o = Op(op);
  if (!o) return;
  if (on) {
    // Each value covers three neighbouring notes, so valeurs[13] serves notes 60 to 62. The count
    // is limited to what the curve holds, and a shorter list leaves the rest of the curve as it
    // was.
    const int n = valeurs ? std::min(std::max(nombre, 0), stContextOp::kCourbe / 3) : 0;
    for (int i = 0; i < n; ++i) o->courbe[3 * i] = o->courbe[3 * i + 1] = o->courbe[3 * i + 2] = valeurs[i];
  } else {
    std::fill(std::begin(o->courbe), std::end(o->courbe), 1.0f);
  }
  o->keyScale = on;
}

void COscFM::OldKeybScaleOperator(int op, float a, float b, float c, float d, float e, float f, int on) {
  stContextOp* o = Op(op);
  if (!o) return;
  if (!on) {
    std::fill(std::begin(o->courbe), std::end(o->courbe), 1.0f);
    return;
  }
  CalculDroitesArc(a, b, Encadre(c, -0.99f, 0.99f), d, Encadre(e, -0.9f, 0.9f), Encadre(f, -0.9f, 0.9f),
                   o->courbe);
}

const float* COscFM::GetKeybScaleOperator(int op, int* nombre) {
  const stContextOp* o = Operateur(op);
  // Reads back one value per group of three notes. The result lives in a member array, so the next
  // call overwrites it; an unknown operator gives zeros and a count of 0.
  for (int i = 0; i < 36; ++i) courbeCopie_[i] = o ? o->courbe[3 * i] : 0.0f;
  if (nombre) *nombre = o ? 36 : 0;
  return courbeCopie_;
}

float COscFM::ParamVersTable(float x, const float* table, int nombre) {
  if (!table || nombre <= 0) return 0.0f;
  if (x >= 1.0f) return table[nombre - 1];
  if (!(x > 0.0f)) return table[0];
  // The points are evenly spaced over 0..1: with 5 points, 0.6 lands at 2.4 and mixes 0.6 of entry
  // 2 with 0.4 of entry 3.
  const float p = (nombre - 1) * x;
  const int j = std::min(static_cast<int>(p), nombre - 2);
  const float f = p - static_cast<float>(j);
  return (1.0f - f) * table[j] + f * table[j + 1];
}

float COscFM::TableVersParam(float x, const float* table, int nombre) {
  if (!table || nombre <= 0 || !(x >= table[0])) return 0.0f;
  if (x >= table[nombre - 1]) return 1.0f;
  // Finds the first entry above x, which requires an ascending table. The strict comparison steps
  // over equal entries, so the division below has a positive denominator. For {0, 1, 4}, 2.5 gives
  // 0.75, which ParamVersTable turns back into 2.5.
  int i = 1;
  while (i < nombre - 1 && !(table[i] > x)) ++i;
  return (i - 1 + (x - table[i - 1]) / (table[i] - table[i - 1])) / (nombre - 1);
}

float COscFM::TransformationFrequence(float hz) const {
  const float fs = static_cast<float>(fs_);
  // The tangent leaves low frequencies almost unchanged and stretches high ones, without limit
  // toward half the sample rate: at 44100 Hz, 11025 becomes about 14037.
  return fs * std::tan(3.14159265f * hz / fs) / 3.14159265f;
}

int COscFM::ConnectionEntree(int id, stEchangeAudio* source, int cle, int, int) {
  if (id < kEntreePitch || id > kEntreeRetrig || !source) return 0;
  return listes_[id - kEntreePitch].Connection(source, cle);
}

void COscFM::AmountConnectionEntree(int cle, int id, int, float amount) {
  // The retrigger input is left out: it can be connected but takes no amount.
  if (id >= kEntreePitch && id <= kEntreeExt2) listes_[id - kEntreePitch].InitAmount(cle, amount);
}

void COscFM::DeconnectionEntree(int id, int cle) {
  if (id >= kEntreePitch && id <= kEntreeRetrig) listes_[id - kEntreePitch].Deconnection(cle);
}

stEchangeAudio* COscFM::GetStructureEchangeSortie(int id) {
  if (!initialise_) return nullptr;
  activation_.Prend();
  if (id != 0 && id != 1) return nullptr;
  ++utilisateursSortie_[id];
  return &sorties_.rec[id];
}

void COscFM::LibereStructureEchangeSortie(int id) {
  if (!initialise_) return;
  if (id == 0 || id == 1) {
    if (utilisateursSortie_[id] <= 1) {
      utilisateursSortie_[id] = 0;
      Efface(sorties_.buffer[id], kTrame);
    } else {
      --utilisateursSortie_[id];
    }
  }
  if (activation_.Rend()) {
    // ReInitialisation clears the note flag, so it is saved and put back; a note still held then
    // sounds again once a reader returns.
    const int note = noteActive_;
    ReInitialisation();
    noteActive_ = note;
  }
}

void COscFM::Traitement() {
  if (!initialise_) return;
  if (!activation_.actif) {
    if (activation_.EffacementDu()) ReInitialisation();
    silencieux_ = 1;
    return;
  }
  // Returning without touching the buffers is enough here, because the transition to off has
  // already cleared them.
  if (!(noteActive_ && force_)) return;
  SommeEntrees(false);
  TraitementEchantillons();
  silencieux_ = 0;
}

}  // namespace tolv
