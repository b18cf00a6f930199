#pragma once
// One voice of the instrument.
//
// A voice holds its modules by value and runs them once per engine frame in a
// fixed order: envelopes 1..4 (TraitementEnveloppes), LFOs 1..3, MURMEL, RHYTHM,
// then, while the voice is active, the oscillator, the voice filter, the source
// mixer and amplifiers 1..3. A module that reads the output of a module later in
// that order reads its previous frame: with the usual patch the filter hears the
// mixer one frame (44 samples) late, while amplifier 1 hears the filter's current
// frame.
//
// Envelope 1 decides activity: the audio path is switched on when it starts and
// off, with the other envelopes forced idle, once it has ended; monophonic play
// can hold a voice on permanently instead. An inactive voice costs the envelope
// and modulator calls only, and those idle while nobody reads them.
//
// Pitch: each oscillator's frequency is its range law (range code, coarse and
// fine factors, the base frequency) times the calibration, general and layer
// tunes (SemAccord.cpp). Patch ids name module outputs and inputs (SemIds.h,
// dispatched in SemPatch.cpp). Setters forward to one module each
// (SemReglages.cpp).
//
// The further synthesis modules (sample player, chaotic and FM oscillators,
// voltage processor, sample-and-hold and the static, 12 dB and formant filters)
// belong to every voice but are never initialised or run: the voice only
// constructs them, forwards connections and setters (SemReglagesExtra.cpp), and
// a module that was never initialised hands out no output and only stores its
// settings, so they cost no memory beyond their members and read nothing.
// The ring modulator takes its place when it is built.

#include "dsp/extra/Chaos.h"
#include "dsp/extra/FiltreDynamique12db.h"
#include "dsp/extra/FiltreFormant.h"
#include "dsp/extra/FiltreStatique.h"
#include "dsp/extra/Lecteur.h"
#include "dsp/extra/OscFM.h"
#include "dsp/extra/SampleAndHold.h"
#include "dsp/extra/VoltageProcessor.h"
#include "dsp/filters/FiltreDynamique.h"
#include "dsp/foundation/Echange.h"
#include "dsp/foundation/EtatProcessus.h"
#include "dsp/foundation/TablesStatiques.h"
#include "dsp/sources/Enveloppe.h"
#include "dsp/sources/Lfo.h"
#include "dsp/sources/Murmel.h"
#include "dsp/sources/Oscillateur.h"
#include "dsp/sources/RythmLfo.h"
#include "engine/SemIds.h"
#include "engine/Vca1.h"
#include "engine/Vca2.h"
#include "engine/VcaMixeur.h"

namespace tolv {

class CSem {
 public:
  static constexpr int kAmplis = 3;
  static constexpr int kEnveloppes = 4;
  static constexpr int kLfos = 3;
  static constexpr float kFrequenceBase = 261.62f;

  CSem();
  ~CSem();
  CSem(const CSem&) = delete;
  CSem& operator=(const CSem&) = delete;

  // Lifecycle and processing.
  int Init(float sampleRate, float position, stTable* sinus, stTable* saturation, stTable* exponentielle,
           stTable* quatrieme);
  void Fin();
  void ChgtFreq(float sampleRate);
  void Restart();
  int GetNbrEchTraitement() const { return longueurTrame_; }
  int TraitementEnveloppes();
  void Traitement();
  void TraitementSansLFO();
  // Traitement in two halves around the voice filter's model, so that the
  // engine can run the models of all voices together (CCem3320Voies):
  // TraitementDebut runs the LFOs, MURMEL, RHYTHM and, while the voice is
  // active, the oscillator and the filter's frame up to its model, and returns
  // the frame record when the model is to run (null otherwise). The filter's
  // DC blocker is left waiting (Filtre().DCEnAttente()) for the engine to run
  // with the other voices' (CFiltreDynamique::BloqueursDC) before the models.
  // Once the model has run, TraitementFin ends the filter's frame and runs
  // mixer and amplifiers.
  stTrameCem3320* TraitementDebut();
  void TraitementFin();
  // Off: the modules do every step even where nobody hears it (for comparisons).
  void SetRaccourcis(int on);
  // True when the voice's whole frame would change nothing: off, its envelopes
  // idle with triggers that start nothing (or asleep), its modulators asleep.
  // The engine then skips the voice for the frame. False while the shortcuts
  // are off.
  bool AuRepos() const;  // below the class
  // AuRepos in two parts, as CEnveloppe::AuReposEtat: the voice's own state
  // decides the result, and the envelopes' trigger lists handed to `liste` must
  // not sum above CEnveloppe::kSeuilHaut. The state part holds until a call
  // changes the voice or one of its modules.
  template <class F>
  bool AuReposEtat(F&& liste) const;
  void TraitementLFO(int n);
  void ActivationSEM(int on);
  void ActivitePermanente(int on);
  void InitActivitePermanente(int on);
  void StopEnveloppes();
  void ForceReleaseEnveloppesOff();
  void ReleaseOn(int on);
  void SetQuality(int qualite);
  void SetFiltreSurEch(int facteur);
  void SetOscModEch(int mode) { modeEchOsc_ = mode; }
  void CompatibiliteOldVorn3(int flag);
  void SetCompatibiliteV111(int index, int flag);
  void FltFactor4(int) {}
  int Actif() const { return actif_; }
  int ActifTrame() const { return actifTrame_; }

  // Pitch and tuning.
  float CalculFreqOsc(int range, float fine, float coarse) const;
  void OscillateurRange(int i, int range);
  void OscillateurCoarseTune(int i, float coarse);
  void OscillateurFineTune(int i, float fine);
  void ProgrammeOscillateurFreq(int i);
  float GetOscillateurFreq(int i) const;
  void TuneGeneral(float general, float ecartLa);
  void TuneLayer(float layer);
  void VariationReglageSEM(float x);
  void DetuneVoie(float x);
  void SampleReaderRange(int s, int range);
  void SampleReaderCoarseTune(int s, float coarse);
  void SampleReaderFineTune(int s, float fine);
  void ProgrammeOscillateurSampleFreq(int s);
  void OscChaosRange(int s, int range);
  void OscChaosCoarseTune(int s, float coarse);
  void OscChaosFineTune(int s, float fine);
  void ProgrammeOscillateurChaosFreq(int s);
  void OscFMRange(int s, int range);
  void OscFMFineTune(int s, float fine);
  void OscFMCoarseTune(int, float, int) {}
  void ProgrammeOscillateurFMFreq(int) {}
  // The frequency last computed for oscillator i, and the filter's tuning factor.
  float FrequenceCalculee(int i) const { return (i == 0 || i == 1) ? frequences_[i] : 0.0f; }
  int Range(int i) const { return Canal(i) ? ranges_[i] : 0; }
  float Coarse(int i) const { return Canal(i) ? coarse_[i] : 0.0f; }
  float TuneGeneralCourant() const { return tuneGeneral_; }
  float TuneLayerCourant() const { return tuneLayer_; }
  float TuneFiltre() const { return tuneFiltre_; }
  float FrequenceBase() const { return frequenceBase_; }
  float Calibration() const { return calibration_; }

  // Patch bay.
  stEchangeAudio* RechercheStructureEchange(int source);
  void LibereStructureEchangeSortie(int source);
  int InitStructureEchange(int destination, int cle, stEchangeAudio* source, int opt1, int opt2);
  void LibereStructureEchangeEntree(int destination, int cle);
  void InitAmountStructureEchange(int destination, int source, int base, float amount, int reserve1,
                                  int reserve2);
  int ConnectionModule(int destination, int source, int base, int opt1, int opt2);
  void DeconnectionModule(int destination, int source, int base);

  // Oscillator setters.
  void OscillateurWidth(int i, float width, int a, int b);
  void OscillateurSynchro(int i, int on);
  void OscillateurFormeOnde(int i, int a, int b, int c, int d, int e, int f);
  void OscillateurLevel(int i, float level, int genre);
  void SetModeOscilateur(int i, int mode);
  int getErreurPWM();
  void OscillateurOn(int k, int on);
  void SetOscilateurTable(int k, int table);
  void SetReTrigOsc(int k, int on);
  void OscillateurTest(int k, int valeur);

  // Amplifier and mixer setters.
  void VCA1Level(int k, float level, int type);
  void VCA2Level(int k, float level, int type);
  void VCA3Level(int k, float level, int type);
  void VCA4Level(int k, float level, int type);
  void VCA6Level(int k, float level, int type);
  void VCA1Version(int k, int version, int mode);
  void VCA2Version(int k, int version, int mode);
  void VCA3Version(int k, int version, int mode);
  void VCA4Version(int k, int version);
  void VCA6Version(int k, int version);
  void VCA1On(int k, int on);
  void VCA2On(int k, int on);
  void VCA3On(int k, int on);
  void VCA4On(int k, int on);
  void VCA6On(int k, int on);
  void Vca1ReinitLissage(int k);

  // Envelope setters.
  void AdsrTempsDelay(int k, float temps, double ratio, float tempo, int synchro);
  void AdsrTempsAttaque(int k, float ms);
  void AdsrTempsDecay(int k, float ms);
  void AdsrTempsRelease(int k, float ms);
  void AdsrNiveauSustain(int k, float niveau);
  void AdsrOrdre(int k, int attaque2, int decay2, int release2, int freeRun, int loop);
  void EnveloppeVersion(int k, int version);
  void AdsrTrig(int k, int on);
  void AdsrTempsSlop(int k, float ms);
  void AdsrTempsOff(int k, float ms);
  void AdsrTempsOn(int k, float ms);
  void AdsrNiveauAttaque(int k, float niveau);
  void AdsrNiveauSlop(int k, float niveau);
  void AdsrNiveauDebut(int k, float niveau);
  void AdsrOutLevel(int k, float niveau);
  void AdsrLoop(int k, int on);
  void AdsrTypeMulti(int k, int mode, int nombre);
  int AdsrGetTrigged(int k);
  int AdsrGetEtat(int k);
  void AdsrPresenceSustain(int, int) {}

  // LFO setters.
  void LfoFrequenceSynchro(int k, int synchro, float tempo);
  void LfoFrequence(int k, float rate, double ratio);
  void LfoDelay(int k, float delai, float fade);
  void LfoWave(int k, int sinus, int triangle, int scie, int rampe, int carre, int bruit);
  void LfoWidth(int k, float width, float level);
  void LfoShot(int k, int on);
  void LfoChangeVersion(int k, int a, int b, int c, int d);

  // MURMEL and RHYTHM setters.
  void MurmelFrequenceSynchro(int k, int synchro, float tempo);
  void MurmelFrequence(int k, float rate, double ratio);
  void MurmelDelay(int k, float delai, float fade);
  void MurmelType(int k, int systeme, float amount, float glide, float level);
  void GetMurmel(int k, float* x, float* y);
  void RythmLfoFrequenceSynchro(int k, int synchro, float tempo);
  void RythmLfoFrequence(int k, float phase, float rate, double ratio);
  void RythmLfoDelay(int k, float delai, float fade);
  void RythmLfoType(int k, float niveau2, float niveau);

  // Filter setters.
  // Cutoff in Hz, resonance 0..4, model code, output level, drive 0..1, drive
  // position (1 before the model, 0 after it); the third value is not used.
  void SetFiltreDynamique(int k, float cutoff, float resonance, float inutilise, int modele, float niveau,
                          float drive, int positionDrive);
  void FiltreOn(int k, int on);
  void SetMode(int) {}

  // Setters of the further modules (never run by this instrument).
  void SetFiltreDynamique12(int k, float cutoff, float resonance, float inutilise, int type);
  void SetFiltreStatique(int k, float frequence, float resonance, float gain, int type);
  void SetFiltreFormant(float voyelle, float articulation);
  void SetVoltageProcessor(int k, float attaque, float release, float level, int mode, int inutilise);
  void SetVoltageProcessorDelay(int k, float ms);
  void SetSampleAndHold(int k, float rate, double ratio, int synchro, float bpm, float level);
  void SampleReaderLevel(int k, float level);
  void SampleReaderPosRevers(int k, float position, int reverse);
  void SampleReaderWave(int k, const float* donnees, int nombre, int stereo, float frequenceEch, float racine,
                        int oneShot, int statut);
  int getSampleReaderState(int k);
  float getSampleReaderFreqEch(int k);
  void OscChaosOn(int k, int on);
  void OscChaosType(int k, int algo);
  void OscChaosParameter(int k, float p0, float p1, float p2, float p, int mode);
  void OscFMOn(int k, int on);
  void OscFMParameter(int k, float valeur);
  void OscFMDeTune(int k, float x);
  void OscFMKeyScaleNumMidi(int k, int note);
  void OscFMLevelOperator(int k, int source, int destination, float niveau);
  void OscFMMuteOperator(int k, int op, int on);
  void OscFMRatioOperator(int k, int op, float v);
  void OscFMOffsetOperator(int k, int op, float v);
  void OscFMFreqFixedOperator(int k, int op, float v);
  void OscFMDetuneOperator(int k, int op, float v);
  void OscFMModeFreqFixedOperator(int k, int op, int on);
  void OscFMModVeloOperator(int k, int op, float profondeur);
  void OscFMModWheelOperator(int k, int op, float profondeur);
  void OscFMModKeybOperator(int k, int op, float profondeur);
  void OscFMModExtOperator(int k, int op, int laquelle, float profondeur);
  void OscFMEnvAmountOperator(int k, int op, float amount, int laquelle);
  void OscFMResOperator(int k, int op, float resonance);
  void OscFMCutoffRatioOperator(int k, int op, float ratio, int on);
  void OscFMKeybSyncOperator(int k, int op, int on);
  void OscFMDelayOperator(int k, int op, float v);
  void OscFMAttackOperator(int k, int op, float v);
  void OscFMInitLevOperator(int k, int op, float v);
  void OscFMSustainTimeOperator(int k, int op, float v);
  void OscFMDecayOperator(int k, int op, float v);
  void OscFMSustainOperator(int k, int op, float v);
  void OscFMReleaseOperator(int k, int op, float v);
  void OscFMKeybScaleOperator(int k, int op, int nombre, const float* valeurs, int on);
  void OscFMOldKeybScaleOperator(int k, int op, float a, float b, float c, float d, float e, float f, int on);
  const float* GetKeybScaleOperator(int k, int op, int* nombre);

  // Member modules, for tests and the engine's own wiring.
  CVca1& Vca1(int k) { return vca1_[k]; }
  CVca3& Mixeur() { return vca3_; }
  CLfo& Lfo(int k) { return lfo_[k]; }
  CMurmel& Murmel() { return murmel_; }
  CRythmLfo& Rythm() { return rythm_; }
  COscillateur& Oscillateur() { return osc_; }
  CEnveloppe& Enveloppe(int k) { return env_[k]; }
  CFiltreDynamique& Filtre() { return filtre_; }
  CLecteur& Lecteur() { return lecteur_; }
  CChaos& Chaos() { return chaos_; }
  COscFM& OscFM() { return fm_; }
  CVoltageProcessor& VoltageProcessor() { return voltage_; }
  CSampleAndHold& SampleAndHold() { return sampleAndHold_; }
  CFiltreStatique& FiltreStatique() { return filtreStatique_; }
  CFiltreDynamique12db& Filtre12dB() { return filtre12dB_; }
  CFiltreFormant& FiltreFormant() { return formant_; }

  static CSourceLogistique& SourceAleatoire();  // the voices' sValeurAleat
  static CCompteurInstances& Instances();

 private:
  CVca1* Ampli(int k) { return (k >= 0 && k < kAmplis) ? &vca1_[k] : nullptr; }
  CEnveloppe* Env(int k) { return (k >= 0 && k < kEnveloppes) ? &env_[k] : nullptr; }
  CLfo* LfoSlot(int k) { return (k >= 0 && k < kLfos) ? &lfo_[k] : nullptr; }
  static bool Unique(int k) { return k == 0; }
  static bool Canal(int i) { return i == 0 || i == 1; }
  void ProgrammeFiltreTune();

  stTrameCem3320* TraitementSansLFODebut(bool dcPlusTard = false);

  int32_t actif_ = 0;
  int32_t actifTrame_ = 0;
  int32_t filtreRendu_ = 0;  // the filter's frame is prepared and waits for its end
  int32_t permanent_ = 0;
  int32_t verrouPermanent_ = 0;
  int32_t enveloppesEnCours_ = 0;
  int32_t raccourcis_ = 1;
  int32_t ranges_[2] = {3, 3};
  float coarse_[2] = {0.5f, 0.5f};
  float fine_[2] = {1.0f, 1.0f};
  float calibration_ = 1.0f;
  float tuneGeneral_ = 1.0f;
  float tuneLayer_ = 1.0f;
  int32_t rangeLecteur_ = 11;
  float coarseLecteur_ = 1.0f, fineLecteur_ = 1.0f;
  int32_t rangeChaos_ = 11;
  float coarseChaos_ = 1.0f, fineChaos_ = 1.0f;
  int32_t rangesFM_[2] = {11, 11};
  float finesFM_[2] = {1.0f, 1.0f};

  CVca1 vca1_[kAmplis];
  CVca2 vca2_;
  CVca3 vca3_;
  CVca4 vca4_;
  CVca6 vca6_;
  CEnveloppe env_[kEnveloppes];
  int32_t modeEchOsc_ = 0;
  COscillateur osc_;
  CLecteur lecteur_;
  CChaos chaos_;
  COscFM fm_;
  CLfo lfo_[kLfos];
  CMurmel murmel_;
  CRythmLfo rythm_;
  CVoltageProcessor voltage_;
  CSampleAndHold sampleAndHold_;
  // Place of the ring modulator.
  CFiltreStatique filtreStatique_;
  CFiltreDynamique filtre_;
  CFiltreDynamique12db filtre12dB_;
  CFiltreFormant formant_;
  int32_t longueurTrame_ = 44;
  int32_t qualite_ = 0;
  float frequenceBase_ = kFrequenceBase;
  float position_ = 0.0f;

  float frequences_[2] = {0.0f, 0.0f};  // as handed to the oscillator
  float tuneFiltre_ = 1.0f;             // as handed to the voice filter
};

// TraitementEnveloppes, TraitementDebut and TraitementFin of an inactive voice
// whose modules all rest leave every state as it is: envelope 1 reports no
// activity (even asleep, its state decides), nothing starts, and the audio path
// does not run. Inline, and it calls nothing: the engine's check loop advances
// the global LFO's smoother between checks, and a call would send the smoother
// through memory and back at every voice, on its serial chain.
[[gnu::always_inline]] inline bool CSem::AuRepos() const {
  // One test for the plain flags, one for the modulators (evaluated in full, as integers: cheaper
  // than branching).
  if (((raccourcis_ == 0) | actif_ | actifTrame_ | permanent_ | enveloppesEnCours_ | filtreRendu_) != 0)
    return false;
  if (!(static_cast<int>(lfo_[0].Dort()) & lfo_[1].Dort() & lfo_[2].Dort() & murmel_.Dort() & rythm_.Dort()))
    return false;
  if (static_cast<unsigned>(env_[0].GetEtat() - CEnveloppe::kArrete) > 1u)
    return false;  // nor stopped nor inactive
  for (const CEnveloppe& e : env_)
    if (!e.Dort() && !e.AuRepos()) return false;
  return true;
}

template <class F>
bool CSem::AuReposEtat(F&& liste) const {
  if (((raccourcis_ == 0) | actif_ | actifTrame_ | permanent_ | enveloppesEnCours_ | filtreRendu_) != 0)
    return false;
  if (!(static_cast<int>(lfo_[0].Dort()) & lfo_[1].Dort() & lfo_[2].Dort() & murmel_.Dort() & rythm_.Dort()))
    return false;
  if (static_cast<unsigned>(env_[0].GetEtat() - CEnveloppe::kArrete) > 1u) return false;
  for (const CEnveloppe& e : env_)
    if (!e.Dort() && !e.AuReposEtat(liste)) return false;
  return true;
}

}  // namespace tolv
