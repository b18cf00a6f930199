#pragma once
// Master reverb: the two input channels are summed into a pre-delay line of up
// to 700 ms; five taps per channel at fixed fractions of the pre-delay give the
// early part (left 0.83 .. 0.999 P, right 0.81 .. 0.999 P); twice the early part
// feeds the diffusion network (three cross-coupled networks with a room type and
// damped feedback) through its send stage, whose output is added to the early
// part; a dry/wet mix gives the output. Line reads invert the signal, so the wet
// path has the opposite polarity of the input.
//
// Three modulation lists (module convention) modulate the dry/wet amount (input
// 0), the pre-delay time in semitones (input 1) and the input level (input 2);
// they are evaluated once per frame into per-sample buffers. A type-change
// stepper fades the network out, switches the room and fades it in again (after
// Init it fades the network in from silence).
//
// Setters store at once and act in the next frame; call them on the rendering
// thread or while it does not render. Nothing allocates after Init but ChgtFreq,
// which sizes the pre-delay line for the new rate, and AllocationFifo (never
// while a block renders).

#include <cstdint>

#include "dsp/effects/Diffusion.h"
#include "dsp/effects/DiffusionEnvoi.h"
#include "dsp/foundation/Echange.h"
#include "dsp/foundation/GardeFinie.h"
#include "dsp/foundation/GestionFifo.h"
#include "dsp/foundation/JeuSimd.h"

namespace tolv {

class CReverbe {
 public:
  static constexpr int kSlots = 15;
  static constexpr float kPreDelaiMax = 700.0f;  // ms
  enum : int { kEntreeMix = 0, kEntreePreDelai = 1, kEntreeNiveau = 2 };

  CReverbe() = default;
  ~CReverbe() { Fin(); }
  CReverbe(const CReverbe&) = delete;
  CReverbe& operator=(const CReverbe&) = delete;

  // With alloue false the lines are only sized; AllocationFifo allocates them.
  int Init(float sampleRate, int longueurTrame, bool alloue = true);
  // The pre-delay line and the network's lines (with their spares) at the size
  // of the rate set, where they have none: zeroed and resident (allocates).
  void AllocationFifo();
  void Fin();
  void ChgtFreq(float sampleRate);
  // Clears the line, the pre-delay and mix modulation, the send's high-pass
  // states and the network.
  void Restart();
  // Clears up to `budget` samples of the lines' spares; answers the budget left.
  size_t NettoieReserves(size_t budget) { return diffusion_.NettoieReserves(ligne_.NettoieReserve(budget)); }

  void SetTemps(float ms);  // pre-delay, at most 700 ms
  // Reverb (early part) and diffusion (network) levels and the send high-pass;
  // then SetDiffusion (amortissement, retour).
  void SetLevel(float retour, float amortissement, float niveauReverbe, float niveauDiffusion,
                float passeHautHz);
  // x: low-pass of the send (15,000 - 10,000 x Hz) and damping; y: feedback,
  // both through the tables of the room type.
  void SetDiffusion(float x, float y);
  void SetDryWet(float w) { dryWetCible_ = w; }
  void SetModeDryWet(int mode) { modeDryWet_ = mode; }  // 0: dry and wet crossfaded; else wet only
  void SetTypeDiffusion(float type);                    // at once, without fade or clearing
  void SetTypeDiffusionPending(int type);               // through the fade-out, switch, fade-in stepper
  // On (the default): a frame of silence into a reverb whose line, send and
  // network hold only zeros is not computed sample by sample; it renders the
  // same bits. Off: every frame is computed in full (the reference).
  void SetRaccourcis(int on) { raccourcis_ = on; }
  // The instruction set of the network's kernels and of the gliding
  // pre-delay's tap reads (Init picks the machine's widest); every set renders
  // the same bits.
  void SetJeuSimd(EJeuSimd jeu) {
    diffusion_.SetJeuSimd(jeu);
    tapsAvx2_ = jeu != EJeuSimd::kPlain && JeuSimdDisponible(EJeuSimd::kAvx2);
  }

  // One frame of n samples (longer calls are cut into frames). controle: an
  // optional per-sample pre-delay modulation; the second pointer and the last
  // argument are not used. in and out may be the same buffers.
  void TraitementStereo(const float* controle, const float*, const float* inL, const float* inR, float* outL,
                        float* outR, int n, int);

  int ConnectionEntree(int entree, stEchangeAudio* source, int cle, int opt1, int opt2);
  void AmountConnectionEntree(int cle, int entree, int, float amount);
  void DeconnectionEntree(int entree, int cle);

  // Read-only views for tests.
  int TypeSalle() const { return typeSalle_; }
  const CDiffusion& Diffusion() const { return diffusion_; }
  const CEnvoiDiffusion& Envoi() const { return envoi_; }
  double PreDelai() const { return preDelai_; }
  float PreDelaiCible() const { return preDelaiReglage_; }
  float Wet() const { return wet_; }
  float NiveauReverbe() const { return niveauReverbe_; }
  float NiveauDiffusion() const { return niveauDiffusion_; }
  // Frames rendered by the silent path since Init (wraps), for tests.
  uint32_t TramesSilencieuses() const { return silences_; }
  int EtatChangement() const { return etatChangement_; }
  float GainChangement() const { return gainApplique_; }
  const stListeEntrees<kSlots>& Liste(int entree) const { return entrees_[entree]; }

 private:
  struct stModulation {
    float garde = 0.0f;
    int32_t actif = 0;
    float* buffer = nullptr;  // frame length + 1
  };
  void Trame(const float* controle, const float* inL, const float* inR, float* outL, float* outR, int n);
  bool Silence(const float* controle, const float* inL, const float* inR, int n) const;
  void PreDelaiFixe(const float* inL, const float* inR, int n);
  void PreDelaiGlisse(const float* inL, const float* inR, int n);
  void SortiesTaps(const double* sL, const double* sR, int p, int m);
  void TrameSilence(const float* inL, const float* inR, float* outL, float* outR, int n);
  void TraitementGlueModif();
  void ModulationAdditive(int entree, stModulation& m, bool efface, int n);
  void ModulationNiveau(int n);

  float sampleRate_ = 44100.0f;
  float echParMs_ = 44.1f;
  int32_t longueurTrame_ = 44;
  float coefWet_ = 0.0f;         // per sample, 30 ms
  float coefPreDelai_ = 0.0f;    // per sample, 100 ms
  float coefChangement_ = 0.0f;  // per frame, 60 ms
  float coefFondu_ = 0.0f;       // the change fade in use
  float dryWetCible_ = 1.0f, wet_ = 1.0f;
  int32_t modeDryWet_ = 0;

  CGestionFifo ligne_;
  CDiffusion diffusion_;
  CEnvoiDiffusion envoi_;
  float niveauReverbe_ = 0.05f, niveauDiffusion_ = 1.0f;
  // The glided pre-delay is kept in double precision so the glide reaches its
  // target (in single precision it stalls short of it).
  double preDelai_ = 50.0;
  float preDelaiReglage_ = 50.0f;

  float diffusionX_ = 0.1f, diffusionY_ = 0.1f;
  int32_t typeEnAttente_ = 0, typeSalle_ = CDiffusion::kLarge;
  int32_t etatChangement_ = 3, changementEnAttente_ = 0;
  float gainChangement_ = 0.0f, gainApplique_ = 0.0f;

  // Zeros written into the line since its last other sample (held at
  // kNulsMax): once they cover the longest read, every read gives 0.
  static constexpr int32_t kNulsMax = 1 << 30;
  static constexpr int kRun = 64;  // samples written before the taps read them back
  int32_t nulsLigne_ = 0;
  int32_t raccourcis_ = 1;
  int32_t tapsAvx2_ = 0;  // the gliding taps four samples at a time under AVX2
  uint32_t silences_ = 0;

  float* reverbe_[2] = {};
  float* envoiBuffer_[2] = {};
  stBancEntrees<kSlots, 3> entrees_;
  stModulation modulation_[3];   // indexed by input: mix, pre-delay, level
  CGardeFinie garde_;            // no non-finite sample enters the lines
  CGardeFinie gardeModulation_;  // nor the settings, through the control input
};

}  // namespace tolv
