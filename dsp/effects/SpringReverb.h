#pragma once
// Mono spring reverb of the module family: the input passes a short pre line
// (type 0 and 2: three feedback combs through a resonant colour filter; type 1:
// three embedded allpass sections and a tap) and a long main line with eight
// embedded allpass sections, damped feedback and two output taps; the result is
// mixed with the dry signal. Three spring types select the parameter sets.
//
// Inputs (module convention): 0 wet modulation (a product of its sources added
// to the wet setting), 1 audio. With no modulation at all the wet setting is
// used as given. The output is held within +-5. Lines that fall silent are
// cleared. A non-finite input or modulation sample enters as 0 and a
// non-finite setting is ignored; a state found non-finite after a frame clears
// that frame and starts the reverb again. Nothing in this instrument
// constructs or runs it.

#include <cstdint>

#include "dsp/foundation/Echange.h"

namespace tolv {

class CSpringReverb {
 public:
  static constexpr int kSlots = 15;
  enum : int { kEntreeModulation = 0, kEntreeAudio = 1 };

  CSpringReverb() = default;
  ~CSpringReverb() { Fin(); }
  CSpringReverb(const CSpringReverb&) = delete;
  CSpringReverb& operator=(const CSpringReverb&) = delete;

  int Init(float sampleRate, int longueurTrame);
  void Fin();
  void Restart();
  void ChgtFreq(float sampleRate);

  // Wet, level and spring type 0..2; a new type clears the lines and loads its set.
  void SetGain(float wet, float niveau, int type);
  void InitDefautDiffusion();

  stEchangeAudio* GetStructureEchangeSortie();
  void LibereStructureEchangeSortie();
  int ConnectionEntree(int entree, stEchangeAudio* source, int cle, int opt1, int opt2);
  void AmountConnectionEntree(int cle, int entree, int, float amount);
  void DeconnectionEntree(int entree, int cle);

  // One frame into the output record's buffer; entree and modulation may be null.
  void Traitement(const float* entree, const float* modulation);

  const float* Sortie() const { return sortie_; }
  int Type() const { return type_; }
  float Wet() const { return wet_; }

 private:
  struct stSection {
    int32_t debut = 0;
    float debutMs = 0.0f;
    int32_t fin = 1;
    float finMs = 0.0f;
    float coefficient = 0.0f;
  };
  struct stLigne {
    float* x = nullptr;
    int32_t longueur = 0, masque = 0, index = 0;
    float delaiMax = 0.0f;  // ms
    int32_t silence = 0;
    int32_t nbSections = 0, nbSorties = 0;
    stSection sections[8];
    int32_t sortie[2] = {};
    float gainSortie[2] = {};
    float& At(int32_t recul) { return x[(index - recul) & masque]; }
    void Sections();  // the embedded allpasses, in place
  };
  void TraitModulation();
  void GestionDiffusion(float* sortie);
  int32_t Echantillons(const stLigne& l, float ms) const;
  void EffaceLignes();

  float echParMs_ = 44.1f;
  float sampleRate_ = 44100.0f;
  float periode_ = 1.0f / 44100.0f;
  int32_t longueurTrame_ = 44;
  int32_t etaitOn_ = 0;
  stActivation activation_;
  float coefEch50_ = 0.0f, coefTrame50_ = 0.0f, coefEch30_ = 0.0f, coefTrame30_ = 0.0f;
  stBancEntrees<kSlots, 2> entrees_;
  float* entree_ = nullptr;
  stEchangeAudio sortieRec_;
  float* sortie_ = nullptr;
  float* modulation_ = nullptr;  // frame length + 1
  int32_t modulationActive_ = 0;
  float facteur_ = 1.0f;
  float wet_ = 0.0f, wetBase_ = 0.0f;
  float niveau_ = 0.0f, niveauCible_ = 1.0f;
  int32_t type_ = 0;
  float gainSortie_ = 4.0f;
  stLigne principale_, pre_;
  int32_t lecture_ = 0, insertion_ = 0;
  int32_t modePre_ = 1;
  float b1_ = 0.0f, a2_ = 0.0f, gainRetour_ = 0.0f, y1_ = 0.0f, y2_ = 0.0f;
  float cx1_ = 0.0f, cx2_ = 0.0f, cy1_ = 0.0f, cy2_ = 0.0f;  // colour filter state
  float c0_ = 0.0f, c1_ = 0.0f, c2_ = 0.0f, ca1_ = 0.0f, ca2_ = 0.0f;
};

}  // namespace tolv
