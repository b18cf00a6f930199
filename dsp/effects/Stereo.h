#pragma once
// Stereo placement stage: places the 16 voices (its sources) in a virtual room and
// listens to them with two microphones, one per output channel.
//
// For every source and microphone the stage keeps a list of sound paths found by
// the image-source method (direct path, first- and second-order wall reflections,
// with wall-side, visibility and obstruction tests). A path has a delay (ms) and a
// gain (microphone directivity cos(theta/2), capped at 0.99, over the distance).
// Per sample a source enters its own delay line and is read back once per path;
// the gains and delays glide towards the listed values so that moving sources stay
// click-free, and the first frame after silence takes them at once (snap flag).
// A path that has reached its gain and delay keeps them for the frame: it skips
// the glide and its spline weights are computed once per frame.
// A source in pan mode bypasses the room with a plain pan law.
//
// Paths are recomputed only when something moved (LissagePosition, once per
// frame), when a source is switched on or while it is silent; never per sample.
// The reflection sums can feed a diffusion network (send stage with an 80 Hz
// high-pass) whose output joins the microphone sums; the engine keeps it bypassed.
//
// Thread: everything runs on the rendering thread; Init, ChgtFreq and Fin while
// nothing renders.

#include "dsp/effects/Diffusion.h"
#include "dsp/effects/DiffusionEnvoi.h"
#include "dsp/effects/StereoGeometrie.h"
#include "dsp/foundation/GardeFinie.h"
#include "dsp/foundation/GestionFifo.h"

namespace tolv {

class CStereo {
 public:
  static constexpr int kSources = 16;
  static constexpr int kCheminsMax = 128;
  static constexpr int kSalles = 8;
  static constexpr int kMursMax = 6;

  CStereo() = default;
  ~CStereo() { Fin(); }
  CStereo(const CStereo&) = delete;
  CStereo& operator=(const CStereo&) = delete;

  // Lifecycle.
  // With alloue false the delay lines and the network's lines are only sized;
  // AllocationFifo allocates them.
  int Init(float sampleRate, int longueurTrame, bool alloue = true);
  // The sources' delay lines at the size of the rate set, where they have
  // none, and the network's lines if the diffusion is on: zeroed and resident
  // (allocates, off the rendering thread). A diffusion switched on later, on a
  // stage whose network has no lines, stays off until the next AllocationFifo.
  void AllocationFifo();
  void Fin();
  void ChgtFreq(float sampleRate);
  void ReStart();
  // Clears up to `budget` samples of the diffusion lines' spares; answers the budget left.
  size_t NettoieReserves(size_t budget) { return diffusion_.NettoieReserves(budget); }
  void InitialisationCoefficients();

  // One frame of n samples. sources: 16 buffers, null for a silent voice. micR and
  // sendR are given or null together (mono); outR only with micR. selection: 16
  // flags or null (all). Only selected, active sources with a buffer are heard,
  // also in the bypassed and cross-fading states. Returns true when no source
  // was heard and nothing else reached the outputs: they are all +0.
  bool Traitement(const float* const* sources, float* outL, float* outR, float* micL, float* micR,
                  float* sendL, float* sendR, int n, const int* selection);
  void LissagePosition();
  // True when a frame would hear no source, update none and run nothing else:
  // it then only glides the placement (LissagePosition) and writes zeros.
  bool Silencieux() const {
    return initialise_ && !bypass_ && actifs_ == 0 && changes_ == 0 && !DiffusionEnService() && !fondu_;
  }
  // One sample of one source into the two channels and the two reflection sums.
  void TraiteStereoSource(float x, int source, float* out1, float* out2, float* refl1, float* refl2);

  // Placement.
  void SetPositionSourcePolaire(float r, float angle, int source);
  void SetPositionSource(float x, float y, int source);
  void SetPanPot(int modePan, float p, int source);
  void SetPositionMicro(float x1, float y1, float x2, float y2, float ouverture);
  void SetRoom(int salle, float vitesse, int offsetAuto, float offsetFixe, int modePolaire);
  void SetStudioSize(float s);
  void ActivationSource(int source, int on);
  void ActivationSourcePr(int id);  // 5 + k switches source k on, 25 + k off
  int GetValideSource(int source) const { return actif_[source]; }
  void CalculPointsImage(int source);
  void CalculPosition();
  int CalculPoints(const Coord& source, const Coord& micro, float axe, int nbMurs, int ordre,
                   Reflexion* liste);
  float GetMicroSourceAttenuation(int source);

  // Levels, bypass and diffusion settings.
  void SetLeveldB(float a, float b, int normalise);
  void SetLevelLastdB(float db);
  void SetByPass(int on);
  void SetByPassDiffusion(int on) { diffusionBypass_ = on; }
  // The diffusion runs when it is on and its network has lines.
  bool DiffusionEnService() const { return !diffusionBypass_ && diffusion_.Alloue(); }
  void SetLevelDiffusion(float niveau) { niveauDiffusion_ = niveau; }
  void SetHighPassDiffusion(float hz) { envoi_.SetPasseHaut(hz); }
  // Damping (x) and feedback (y) values of the network, through its tables.
  void SetDiffusion(float x, float y);
  void SetTypeDiffusion(int type);
  // The diffusion send of one frame: the reflection sums into the network, its
  // output into the microphone sums (the right ones may be null).
  void TraitementDiffusion(float* sendL, float* sendR, float* outL, float* outR, int n);
  // Traitement before the output check; non-finite source samples enter as 0.
  bool TraitementFini(const float* const* sources, float* outL, float* outR, float* micL, float* micR,
                      float* sendL, float* sendR, int n, const int* selection);

  // Room display queries.
  int Verification(float x, float y) const;
  float RetourneEcartMinimum() const { return 0.1f; }
  int RetourneNbrMurs() const { return nbMurs_; }
  float PositionToMetre(float p) const { return p * 330.0f / vitesseSonCible_; }
  float MetreToPosition(float m) const { return m * vitesseSonCible_ / 330.0f; }
  int RetournePointsMur(int mur, Coord* a, Coord* b) const;

  // Off: every path glides and interpolates every sample, also once it has
  // reached its gain and delay (for comparisons).
  void SetRaccourcis(int on) { raccourcis_ = on; }
  long CheminsPoses() const { return cheminsPoses_; }  // path frames mixed as settled

  // Read-only views for tests and displays.
  int NombreChemins(int micro, int source) const { return nbChemins_[micro][source]; }
  const Reflexion& Chemin(int micro, int source, int i) const { return chemins_[micro][source][i]; }
  float GainCourant(int micro, int source, int i) const { return gainCourant_[micro][source][i]; }
  float DelaiCourant(int micro, int source, int i) const { return delaiCourant_[micro][source][i]; }
  const Coord& PositionSource(int source) const { return source_[source]; }
  const Coord& PositionCible(int source) const { return sourceCible_[source]; }
  const Coord& PositionMicro(int micro) const { return micro_[micro]; }
  float AxeMicro(int micro) const { return axeMicro_[micro]; }
  float VitesseSon() const { return vitesseSon_; }
  float DecalageDelai() const { return decalageDelai_; }
  float GainNormalisation() const { return gainNormalisation_; }
  float PanCourant(int source) const { return pan_[source]; }
  int ModePan(int source) const { return modePan_[source]; }
  int Saut(int source) const { return saut_[source]; }
  int EstByPasse() const { return bypass_; }
  int EnFondu() const { return fondu_; }
  float GainFondu() const { return gainFondu_; }
  int SalleCourante() const { return indexSalle_; }
  const Mur* MursCourants() const { return murs_; }
  float Niveau(int k) const { return niveauCourant_[k]; }
  const CDiffusion& Diffusion() const { return diffusion_; }
  const CEnvoiDiffusion& Envoi() const { return envoi_; }
  int TypeDiffusion() const { return typeDiffusion_; }

 private:
  struct Salle {
    Mur murs[kMursMax];
    int32_t nombre = 0;
    int32_t convexe = 1;
  };
  enum : int { kNiveauA = 0, kNiveauB = 1, kNiveauReflexions = 2 };

  void CalculCoefficients();
  void CalculStudio();
  void SallesFixes();
  void ChoixSalle(int salle);
  void PlaceCible(Coord& cible, int source);  // clamp and microphone rule
  void SautPolaire(int source);               // current position := target (polar mode)
  void AppliqueChangement(int source, bool toujoursChemins);
  void RecalculeChemins(int source);
  void CalculTrajet(const Coord& q, const Coord& micro, float axe, float* delai, float* gain) const;
  int VerificationValidite(PointImage* image, const Coord* depuis, Coord* impact, Droite* droite,
                           int mur) const;
  int VerificationObstruction(const Droite* d, const Coord* a, const Coord* b, int murExclu) const;
  int VerificationVisibilite(PointImage* image, const Coord& depuis, int niveau);
  void Glisse(Coord& courant, const Coord& cible) const;
  void MelangeSource(const float* x, int source, float* out1, float* out2, float* refl1, float* refl2, int n);
  void MelangeSourcePosee(const float* x, int source, float* out1, float* out2, float* refl1, float* refl2,
                          int n);
  static constexpr int kDirects = 4;  // paths MelangeDirects takes at most
  bool MelangeDirects(const CGestionFifo& fifo, int micro, int source, float* out, float* refl, int n,
                      float niveau, double niveauReflexions);
  void MelangeSourceEchantillons(const float* x, int source, float* out1, float* out2, float* refl1,
                                 float* refl2, int n, float niveau, double niveauReflexions);
  // Returns how many sources it added.
  int AjouteSec(const float* const* sources, const int* selection, float gain, float* outL, float* outR,
                int n) const;

  // Rate and coefficients.
  float sampleRate_ = 44100.0f;
  double periode_ = 1.0 / 44100.0;
  float echParMs_ = 44.1f;
  int longueurTrame_ = 44;
  float coefEch10_ = 0.0f;    // per sample, 10 ms: gains and pans
  float coefTrame80_ = 0.0f;  // per frame: bypass fade, axes, speed of sound
  float coefTrame10_ = 0.0f;  // per frame: levels, long position moves
  float coefTrame1_ = 0.0f;   // per frame: short position moves
  float coefDelai10_ = 0.0f;  // per sample, 10 ms: path delays
  float coefTrame60_ = 0.0f;  // per frame: diffusion changes
  float coefTrame30_ = 0.0f;  // per frame: room fade

  // Rooms.
  int32_t modePolaire_ = 0;
  float tailleStudio_ = 0.0f;
  Salle salles_[kSalles];
  const Mur* murs_ = nullptr;
  int32_t convexe_ = 1;
  int32_t nbMurs_ = 0;
  int32_t indexSalle_ = 0;
  int32_t ordre_ = 2;
  PointImage images0_[6];
  PointImage images1_[36];
  PointImage images2_[216];
  PointImage* images_[3] = {images0_, images1_, images2_};

  // Paths, per microphone and source.
  int32_t nbChemins_[2][kSources] = {};
  Reflexion chemins_[2][kSources][kCheminsMax];
  float gainCourant_[2][kSources][kCheminsMax] = {};
  float delaiCourant_[2][kSources][kCheminsMax] = {};

  int32_t saut_[kSources] = {};
  // Per frame, for the source being mixed: the paths that sit on their gain and
  // delay, and their spline reads prepared once.
  int32_t raccourcis_ = 1;
  long cheminsPoses_ = 0;
  uint8_t pose_[2][kCheminsMax] = {};
  CGestionFifo::stLectureSpline lectures_[2][kCheminsMax] = {};
  // Per-sample sums of one microphone's paths by reflection order, for frames
  // of at most kTrameParChemin samples.
  static constexpr int kTrameParChemin = 64;
  double sommesOrdre_[4][kTrameParChemin] = {};
  int32_t change_[kSources] = {};
  int32_t changes_ = 0;  // sources whose change_ is set
  void Change(int s, int32_t on) {
    changes_ += (on != 0) - (change_[s] != 0);
    change_[s] = on;
  }
  float decalageDelai_ = 0.0f;
  float gainNormalisation_ = 1.0f;
  int32_t normalise_ = 1;
  int32_t offsetAuto_ = 1;
  float offsetFixe_ = 0.0f;
  int32_t stageChange_ = 1;
  int32_t enMouvement_ = 1;
  float vitesseSon_ = 330.0f, vitesseSonCible_ = 330.0f;
  float axeMicro_[2] = {}, axeMicroCible_[2] = {};
  Coord source_[kSources], sourceCible_[kSources];
  int32_t actif_[kSources] = {};
  int32_t actifs_ = 0;  // active sources
  int32_t modePan_[kSources] = {};
  float pan_[kSources] = {}, panCible_[kSources] = {};
  Coord micro_[2], microCible_[2];
  CGestionFifo fifo_[kSources];
  int32_t microsChange_ = 0, uneFois_ = 0, compteurAttenuation_ = 10;
  float attenuation_ = 1.0f;

  // Levels, bypass, diffusion settings.
  int32_t bypass_ = 0, fondu_ = 0, diffusionBypass_ = 1;
  float niveauCible_[3] = {1.0f, 1.0f, 1.0f};
  float niveauCourant_[3] = {1.0f, 1.0f, 1.0f};
  float gainFondu_ = 0.0f, cibleFondu_ = 0.0f;
  float niveauDiffusion_ = 0.5f;
  CDiffusion diffusion_;
  CEnvoiDiffusion envoi_;
  float valeursDiffusion_[2] = {0.1f, 0.1f};  // as last given to SetDiffusion
  int32_t typeDiffusion_ = CDiffusion::kLarge;
  int32_t initialise_ = 0;
  CGardeFinie garde_;  // no non-finite sample enters the paths or the diffusion
};

}  // namespace tolv
