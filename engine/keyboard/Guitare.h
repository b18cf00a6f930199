#pragma once
// The channel-per-voice router: drives voices directly, without a keyboard's
// allocation. A voice bound to a MIDI channel plays every note of that channel,
// one at a time (any note-off of the channel ends it); a voice bound to a
// sequencer track follows the track's gate, pitch and velocity outputs, wired
// to its inputs 23 (gate), 25 (pitch) and 24 (velocity). Like a keyboard, the
// router writes the voice's gate, trigger, velocity, pitch and pressure into
// the manager's per-voice records, with a portamento of its own.
//
// Outputs 26 (trigger), 27 (pitch) and 28 (velocity) follow every note event
// the engine receives, whatever its channel, while somebody reads them: the
// step sequencer records from them.
//
// Voice keys: a voice remembers its last key (or none) and whether it holds
// it, so key 0 is a key like any other. The manager owns the router by value,
// hands it every note event after the two keyboards and runs its per-frame pass
// after theirs; it runs on the rendering thread only.

#include <cstdint>

#include "dsp/foundation/Echange.h"
#include "engine/keyboard/Note.h"
#include "engine/keyboard/SortiesVoix.h"

namespace tolv {

class CGestionClaviers;

class CGuitare {
 public:
  enum Entree : int {
    kEntreePitch = 16,       // per voice: pitch modulation, added to the glided pitch
    kEntreeGlideForce = 17,  // one gate-like source that makes every voice glide
    kEntreeTempsGlide = 18,  // per voice: glide-time modulation
    kEntreeGatePiste = 23,
    kEntreeVelocitePiste = 24,
    kEntreePitchPiste = 25,
  };
  enum Sortie : int { kSortieEnrTrigger = 26, kSortieEnrPitch = 27, kSortieEnrVelocite = 28 };
  static constexpr int kPistes = 4;

  CGuitare() = default;
  ~CGuitare() { Fin(); }
  CGuitare(const CGuitare&) = delete;
  CGuitare& operator=(const CGuitare&) = delete;

  int Init(CGestionClaviers* gestion, float sampleRate, int longueurTrame);
  void ChgtFreq(float sampleRate);
  void Fin();

  // ---- binding (a voice may be bound to a channel and to a track at once)
  void AffectationSEM(int voix, int canal);
  void LiberationSEM(int voix);
  int IsAlreadyAffected(int voix) const { return Valide(voix) && canal_[voix] >= 0 ? 1 : 0; }
  void AffectationSeqSEM(int voix, int piste);
  void LiberationSeqSEM(int voix);
  int IsAlreadySeqAffected(int voix) const { return Valide(voix) && piste_[voix] >= 0 ? 1 : 0; }
  int Canal(int voix) const { return canal_[voix]; }
  int Piste(int voix) const { return piste_[voix]; }

  // ---- settings (voice < 0: all 16)
  void SetPortamentoOnOff(int voix, int on);
  void SetSelectPortamento(int voix, int osc1, int osc2, int filtre, int quatrieme);
  void SetPortamentoTime(int voix, float temps);
  void SetPortamento(int voix, float temps, int on, int, int pasAPas, int);
  void SetGlideAmount(int voix, int on, float amount);
  void SetReglage(int voix, float amount);
  void SetControllerRange(float velocite, float pression, float s1, float s2, float s3, float s4);
  void SetAfterTouchRange(float pression) { plagePression_ = pression; }
  void EnablePortamento(int on) { glideActive_ = on; }
  void SetNewPortamentoLogarithm(int courbe) { courbe_ = courbe; }
  void SetAfterTouch(float valeur, int cle, int canal);
  int IsNoteMIDIActive(int) const { return 0; }

  // ---- events and frames
  void TraitementNote(const stNote& note);
  void LissageControles() { GestionPortamento(); }
  void ReInitTrigg();
  void TriggOnOff(int voix, int on);

  // ---- module connections
  int ConnectionEntree(int entree, stEchangeAudio* source, int cle, int voix, int opt1 = 0, int opt2 = 0);
  void DeconnectionEntree(int entree, int cle, int voix);
  void AmountConnectionEntree(int cle, int entree, int inutilise, float amount, int voix);
  stEchangeAudio* GetStructureEchangeSortie(int sortie);
  void LibereStructureEchangeSortie(int sortie, int inutilise = 0);

  // Read-only views for tests and displays.
  int CleVoix(int voix) const { return cle_[voix]; }
  bool VoixTenue(int voix) const { return tenue_[voix]; }
  float Hauteur(int voix) const { return hauteur_[voix]; }
  int Velocite(int voix) const { return velocite_[voix]; }
  int UtilisateursSorties() const { return utilisateurs_; }

 private:
  static bool Valide(int v) { return v >= 0 && v < kVoix; }
  void Relache(int v, bool marque);
  void DepartGlide(int v, int cle);
  void ReconstruitListes();
  void GestionPortamento();
  void GlisseEtEcrit(int v);
  void MajSuiviClavier(float p, float q, int v);
  void GestionPression();
  float* Sortie(int sortie) { return buffersSortie_[sortie - kSortieEnrTrigger]; }

  CGestionClaviers* gestion_ = nullptr;
  stSortiesVoix* sorties_ = nullptr;
  float sampleRate_ = 44100.0f;
  float echParMs_ = 44.1f;
  float periode_ = 1.0f / 44100.0f;
  int longueurTrame_ = 44;
  float variation_ = 1.0f;
  float baseGlide_[kVoix] = {};
  int canalPression_ = kOmni;  // channel pressure reaches the voices whatever the event's channel

  int canal_[kVoix] = {};
  float hauteur_[kVoix] = {};
  int cle_[kVoix] = {};     // last key, or kAucuneCle
  bool tenue_[kVoix] = {};  // the key is held
  int velocite_[kVoix] = {};
  int voixCanal_[kVoix] = {};
  int nombreCanal_ = 0;
  int piste_[kVoix] = {};
  int voixPiste_[kVoix] = {};
  int nombrePiste_ = 0;

  int portamento_[kVoix] = {};
  int pasAPas_[kVoix] = {};
  float pasGlide_[kVoix] = {};
  float tempsGlide_[kVoix] = {};
  float glideDepuis_[kVoix] = {};
  int glideDepuisOn_[kVoix] = {};
  int courbe_ = 0;
  float coefPression_ = 0.0f, plagePression_ = 1.0f;
  float plageVelocite_ = 2.0f;
  float echelle_[4] = {};
  int centre_[4] = {};
  int cibleGlide_[4][kVoix] = {};
  int glideActive_ = 1;

  stListeEntrees<1> entreePitch_[kVoix];
  stListeEntrees<1> entreeTempsGlide_[kVoix];
  stListeEntrees<1> entreeGate_[kVoix];
  stListeEntrees<1> entreeHauteur_[kVoix];
  stListeEntrees<1> entreeVelocite_[kVoix];
  int etatGate_[kVoix] = {};
  stEchangeAudio* entreeGlideForce_ = nullptr;
  stSilence silence_;

  float* buffersSortie_[3] = {};
  stEchangeAudio sortie_[3];
  int utilisateurs_ = 0;
  int derniereCle_ = kAucuneCle;
};

}  // namespace tolv
