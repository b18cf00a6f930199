#pragma once
// FM oscillator: twelve operators in a free phase-modulation matrix.
//
// Eight sine operators (two banks of four, each bank with its own base
// frequency, detune and slow drift) and four external operators that pass an
// audio input through their own envelope. Any operator modulates the phase of
// any sine operator by a matrix amount (radians per unit of its output; a sine
// operator hears the operators before it in this sample and the others one
// sample late), and each sine operator sends its output at two levels to the
// two audio outputs. Per operator: ratio, offset or fixed frequency, detune,
// a six-stage envelope (delay, attack, decay, sustain with optional fade,
// release toward a start level) of two cascaded one-poles, depths for
// velocity, wheel, key position and two external modulations, a key-scaling
// curve and a resonant low-pass on its modulation input.
//
// The operator records are allocated by Init (which also restores their
// defaults); operator setters called before Init do nothing, module settings
// are stored. Inputs (lists of 15, ids 2..13): 2 pitch in semitones, 3..6 audio
// of external operators 8..11, 7 velocity, 8 wheel, 9 key position, 10 and 11
// external modulations, 12 gate and 13 retrigger (plain sums above 0.4).
// Outputs 0 and 1, per sample. Renders while an output is held, the note is
// active and the module is forced on; the last reader letting go restores
// every default.

#include "dsp/extra/ModuleExtra.h"
#include "dsp/filters/Coefficients12dB.h"
#include "dsp/foundation/EtatProcessus.h"
#include "dsp/foundation/TablesStatiques.h"

namespace tolv {

// One operator.
struct stContextOp {
  enum Etage : int { kDelai = 14, kAttaque = 15, kDecay = 16, kSustain = 17, kRelease = 18, kRepos = 19 };
  static constexpr int kCourbe = 108;  // key indices 0..107 (MIDI notes 21..128)

  double phase = 0.0;  // table position, 0 <= phase < table size
  double ratio = 1.0, offset = 0.0, fixe = 261.62;
  double detune = 0.0;  // 0 until DetuneOperator: the operator stays at 0 Hz
  int modeFixe = 0;
  double sortie = 0.0;  // last sample, read by the matrix
  int actif = 0;
  // Depth targets (velocity, wheel, key, external 1 and 2), envelope amounts
  // (level, ratio, frequency), and their current values.
  float profVelo = 0.0f, profWheel = 0.0f, profKey = 0.0f, profExt[2] = {0.0f, 0.0f};
  float envNiveau = 0.0f, envRatio = 0.0f, envFreq = 0.0f;
  float cVelo = 0.0f, cWheel = 0.0f, cKey = 0.0f, cExt[2] = {0.0f, 0.0f};
  float cEnvNiveau = 0.0f, cEnvRatio = 0.0f, cEnvFreq = 0.0f;
  float facteurVelo = 0.0f;
  float niveauSortie[2] = {0.0f, 0.0f};
  float matrice[12] = {};   // amount received from each operator
  float matriceC[12] = {};  // the same, gliding
  float courbe[kCourbe] = {};
  float cle = 1.0f;  // key-scaling value, gliding
  int keyScale = 0;
  // Envelope: coefficients in use, times (ms) and base coefficients.
  float cAttaque = 0.0f, cSustainTemps = 0.0f, cDecay = 0.0f, cRelease = 0.0f;
  int delai = 0;
  float delaiMs = 0.0f, attaqueMs = 1.0f, sustainTempsMs = 1.0f, decayMs = 5.0f, releaseMs = 10.0f;
  float baseDecay = 0.0f, baseRelease = 0.0f, baseSustainTemps = 0.0f;
  float sustain = 1.0f, debut = 0.0f;
  double A = 0.0, E = 0.0;  // first stage and output
  int etage = kRepos, compteurDelai = 0, releaseMonte = 0;
  int keySync = 0, mute = 0;
  // Low-pass on the modulation input.
  int filtre = 0;
  double cutoffRatio = 1000.0, resonance = 0.707;
  double fx1 = 0.0, fx2 = 0.0, fy1 = 0.0, fy2 = 0.0;
  Coefficients12dB lp{1.0, 0.0, 0.0, 0.0, 0.0, 0.0};
};

class COscFM {
 public:
  static constexpr int N = 15;
  static constexpr int kTrame = 44;
  static constexpr int kSinus = 8;
  static constexpr int kOperateurs = 12;
  enum Entree : int {
    kEntreePitch = 2,
    kEntreeExterne = 3,  // 3..6
    kEntreeVelo = 7,
    kEntreeWheel = 8,
    kEntreeKey = 9,
    kEntreeExt1 = 10,
    kEntreeExt2 = 11,
    kEntreeGate = 12,
    kEntreeRetrig = 13
  };

  COscFM();
  ~COscFM();
  COscFM(const COscFM&) = delete;
  COscFM& operator=(const COscFM&) = delete;

  // sinus: one cycle over N entries plus a repeat of the first (table 0 or 6).
  int Init(float sampleRate, int entier, stTable* sinus);
  void ChgtFreq(float sampleRate);
  void Fin();
  void Restart() { ReInitialisation(); }
  void Traitement();
  int GetNbrEchTraitement() const { return kTrame; }

  // Module settings.
  void SetFrequence(float hz, int banque);
  void DeTuneBank(float x);  // bank 0 up by x/2 semitones, bank 1 down as much
  void DeTuneFreq(float profondeur, float coef);
  void SetKeyScaleNumMidi(int note);
  void SetLevel(float level) { niveau_ = level; }
  void SetTypeAlgo(int algo) { algo_ = algo, drapeauAlgo_ = 1.0f; }
  void SetParameters(float) {}
  void ForceOnOf(int on);
  void Actif(int on);
  int OnOff() const { return activation_.actif; }

  // Operator settings (index 0..11; other indices change nothing).
  void RatioOperator(int op, float ratio);
  void OffsetOperator(int op, float hz);
  void FreqFixedOperator(int op, float hz);
  void ModeFreqFixedOperator(int op, int on);
  void DetuneOperator(int op, float x);  // x = 0.5: one semitone
  void MuteOperator(int op, int on);
  void ModVeloOperator(int op, float profondeur);
  void ModWheelOperator(int op, float profondeur);
  void ModKeybOperator(int op, float profondeur);
  void ModExtOperator(int op, int laquelle, float profondeur);
  void AmountEnvOperator(int op, float amount, int laquelle);  // 0 level, 1 ratio, 2 frequency
  void DelayOperator(int op, float ms);
  void AttackOperator(int op, float ms);
  void InitLevOperator(int op, float niveau);
  void SustainTimeOperator(int op, float ms);
  void DecayOperator(int op, float ms);
  void SustainOperator(int op, float niveau);
  void ReleaseOperator(int op, float ms);
  void CutoffRatioOperator(int op, float ratio, int on);
  void ResOperator(int op, float q);
  void KeybSyncOperator(int op, int on);
  // Destination 0..7: phase-modulation amount from `source` (value 0..1 on the
  // amount tables); destinations 8 and 9: output levels 1 and 2 of `source`.
  void LevelOperator(int source, int destination, float valeur);
  void KeybScaleOperator(int op, int nombre, const float* valeurs, int on);
  void OldKeybScaleOperator(int op, float a, float b, float c, float d, float e, float f, int on);
  const float* GetKeybScaleOperator(int op, int* nombre);

  int ConnectionEntree(int id, stEchangeAudio* source, int cle, int opt1 = 0, int opt2 = 0);
  void AmountConnectionEntree(int cle, int id, int inutilise, float amount);
  void DeconnectionEntree(int id, int cle);
  // Output 0 or 1, or null before Init (no buffer to read) and for other ids.
  stEchangeAudio* GetStructureEchangeSortie(int id);
  void LibereStructureEchangeSortie(int id);

  // Helpers of the operator settings.
  static float AmountVersAmountRate(float t);
  static float ParamVersTable(float x, const float* table, int nombre);
  static float TableVersParam(float x, const float* table, int nombre);
  float TransformationFrequence(float hz) const;

  // Read-only views for tests.
  const stContextOp* Operateur(int op) const { return ops_ && Valide(op) ? &ops_[op] : nullptr; }
  int IndexCle() const { return indexCle_; }
  double FrequenceBanque(int banque) const { return banque ? F1_ : F0_; }

  static CCompteurInstances& Instances();
  static CSourceLogistique& SourceAleatoire();  // the drift of every instance

 private:
  static bool Valide(int op) { return op >= 0 && op < kOperateurs; }
  stContextOp* Op(int op) { return ops_ && Valide(op) ? &ops_[op] : nullptr; }
  static double Tirage();
  void Defauts(stContextOp& o) const;
  void Activite();
  void Transition(int avant, int apres);
  void ReInitialisation();
  void SommeEntrees(bool immediat);
  void TraitementParametre(int i, bool immediat);
  void CalculPasseBas(stContextOp& o, int banque);
  double FrequenceOperateur(const stContextOp& o, double F, double r, double g) const;
  double EtapeEnveloppe(stContextOp& o);
  void NoteOn(float k);
  void TraitementEchantillons();
  float Coef(float ms) const { return CoefLissage(ms, fs_); }

  int initialise_ = 0;
  double fs_ = 44100.0, parMs_ = 44.1, invFs_ = 1.0 / 44100.0;
  const double* sinus_ = nullptr;
  int tailleSinus_ = 0;
  double invTaille_ = 0.0;
  int entier_ = -1;
  double xPhase_ = 0.0;  // phase generator (logistic map, factor 3.92)

  float f_[2] = {261.0f, 261.0f};   // bank frequencies as set
  float fc_[2] = {261.0f, 261.0f};  // gliding
  double F0_ = 261.0, F1_ = 261.0;  // last used
  float banque_[2] = {1.0f, 1.0f};  // bank detune factors
  float profondeurDerive_ = 0.002f, coefDerive_ = 0.01f;
  float L_ = 0.0f, D_[2] = {0.0f, 0.0f};
  double q_ = 0.0;  // 10^(-480 / fs), the drift's low-pass pole
  int indexCle_ = 39;
  float courbeCopie_[36] = {};
  float niveau_ = 0.0f, niveauCopie_ = 0.0f, drapeauAlgo_ = 0.0f;
  int algo_ = 0;
  float c20Trame_ = 1.0f, c20_ = 1.0f, c5_ = 1.0f, c5Trame_ = 1.0f, c2_ = 1.0f;

  int noteActive_ = 0, force_ = 1, silencieux_ = 1;
  stActivation activation_;  // reinitialised once when the last reader lets go
  int utilisateursSortie_[2] = {0, 0};
  int porte_ = 0;

  stContextOp* ops_ = nullptr;
  stListeEntrees<N> listes_[12];  // ids 2..13
  stSilence silence_;
  stSortiesTrame<2> sorties_;
  // Per-frame sums: pitch, wheel and external modulations per sample, the
  // external operators' audio, velocity and key per frame.
  float* pitch_ = nullptr;
  float* wheel_ = nullptr;
  float* ext_[2] = {nullptr, nullptr};
  float* audio_[4] = {nullptr, nullptr, nullptr, nullptr};
  float glisse_[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // pitch, wheel, external 1 and 2
  int parEchantillon_[4] = {0, 0, 0, 0};
  float velo_ = 0.0f, key_ = 0.0f, gate_ = 0.0f, retrig_ = 0.0f;
};

// Phase-modulation amounts (radians) at value 0, 0.1, .. 1, and the envelope
// time factors over key position.
extern const float sTableAmountSelfFM[11];
extern const float sTableAmountFM[11];
extern const float sTableAmountRate[11];

// The key-scaling curve of two bent segments: from (-1, a) to the breakpoint
// (c, d) with bend e, then to (1, b) with bend f, over 108 key indices.
void CalculDroitesArc(float a, float b, float c, float d, float e, float f, float* courbe);

}  // namespace tolv
