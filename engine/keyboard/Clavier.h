#pragma once
// One keyboard of the instrument (LOWER or UPPER).
//
// A keyboard accepts the note events of its MIDI channel and key range, keeps
// its held keys (TouchesTenues.h), holds note-offs back while the hold pedal is
// down and owns the list of voices assigned to it, kept in the order of its
// order table. Accepted keys go to the voice allocation (ClavierAffectation.cpp:
// eight assignment modes, unison, stealing and take-over), which raises and
// clears each voice's gate and trigger in the manager's per-voice records.
// Once per frame LissageControles (ClavierGlide.cpp) smooths the performance
// controllers into the keyboard's own outputs, moves every voice along its
// glide and writes its pitch, velocity and pressure values.
//
// The arpeggiator (Arpegiateur.h, ClavierArpegiateur.cpp), when it runs, plays
// the held keys instead of the note entry; its step goes at the start of
// LissageControles.
//
// Voice keys: a voice remembers the key it plays and whether it still sounds;
// a released voice keeps its last key (the "last assign" mode and the glide of a
// released voice use it), so key 0 is a key like any other.

#include <cstdint>

#include "dsp/foundation/Echange.h"
#include "engine/keyboard/Arpegiateur.h"
#include "engine/keyboard/LienVoix.h"
#include "engine/keyboard/Note.h"
#include "engine/keyboard/SortiesVoix.h"
#include "engine/keyboard/TouchesTenues.h"

namespace tolv {

class CGestionClaviers;

enum ModeAffectation : int {
  kPolyCirculaire = 0,  // "Polyphonic, circular mode"
  kPolyFenetre = 1,     // "Polyphonic Circular"
  kPolyReset = 2,       // "Polyphonic, reset mode"
  kPolyDerniere = 3,    // "Polyphonic Last assign"
  kMonoBasse = 4,       // "Monophonic Low priority"
  kMonoHaute = 5,       // "Monophonic High priority"
  kMonoDerniere = 6,    // "Monophonic Last priority"
  kPolyAleatoire = 7,   // "Polyphonic Random assign"
};
inline bool EstMonophonique(int mode) { return mode >= kMonoBasse && mode <= kMonoDerniere; }

class CClavier {
 public:
  // The keyboard's own outputs.
  enum Sortie : int {
    kSortiePressionCanal = 9,
    kSortieMolette = 10,
    kSortieMoletteBipolaire = 11,
    kSortiePitchBend = 12,
    kSortieExpression = 13,
    kSortieExpression2 = 14,
    kSortiePedale = 15,
    kSortieTriggerClavier = 19,
    kSortiePitchClavier = 20,
    kSortieVelociteClavier = 21,
    kSortieGateClavier = 22,
    kSortieArpA = 29,
    kSortieArpB = 30,
  };
  // Per-voice inputs: 16 pitch modulation, 18 glide-time modulation; 17 one
  // gate-like source that makes every voice glide.
  enum Entree : int { kEntreePitch = 16, kEntreeGlideForce = 17, kEntreeTempsGlide = 18 };

  CClavier() = default;
  ~CClavier() { Fin(); }
  CClavier(const CClavier&) = delete;
  CClavier& operator=(const CClavier&) = delete;

  // ---- life cycle (Clavier.cpp)
  int Init(CGestionClaviers* gestion, const stLienVoix& voix, float sampleRate, int longueurTrame);
  void ChgtFreq(float sampleRate);
  void Fin();

  // ---- note entry, held keys, pedal, range (Clavier.cpp)
  void TraitementNote(const stNote& note);
  void SetFootSwitch(int etat, int canal);
  void ConnectFootSwitchHold(int connecte) { pedaleConnectee_ = connecte; }
  void ProgrammationClavier(int cleBasse, int cleHaute, int canal);
  bool IsNoteMIDIActive(int cle) const { return cle >= 0 && cle < kCles && touches_.EstTenue(cle); }
  int ReturnOlderNote() const { return touches_.PlusAncienne(); }
  float GetModuleNoteBasse() const { return valeurReference_; }
  int CleReference() const { return cleReference_; }
  const CTouchesTenues& Touches() const { return touches_; }
  int Canal() const { return canal_; }
  int CleBasse() const { return cleBasse_; }
  int CleHaute() const { return cleHaute_; }

  // ---- voice list and order (Clavier.cpp)
  void AffectationSEM(int voix);
  void LiberationSEM(int voix);
  int IsAlreadyAffected(int voix) const;
  int IsInfOdreSEM(int a, int b) const { return Rang(a) < Rang(b) ? 1 : 0; }
  void SetOrdreSEM(const char* texte);
  void ReInitCircular() { pointeur_ = -1; }
  int NombreSEM() const { return nombreVoix_; }
  int VoixListe(int position) const { return listeVoix_[position]; }
  int OrdreSEM(int position) const { return ordre_[position]; }

  // ---- voice allocation (ClavierAffectation.cpp)
  void GestionNoteOn(int cle, int velocite, int canal);
  void GestionNoteOff(int cle, int velocite);
  void TriggOnOff(int voix, int on);
  void TypeAffectation(int mode, int unisson, int arpPermis);
  void SetModeTriphonique(int on) { triphonique_ = on; }
  void SetLegato(int on) { legato_ = on; }
  void SetArpActif(int permis) { arpPermis_ = permis; }
  void SetArpegiatorAutonome(int autonome) { arpAutonome_ = autonome; }
  void GenereTriggClavier();
  void TriggAllOnOff(int on);
  void ReInitTrigg();
  int getTypeAffectation() const { return mode_; }
  int Unisson() const { return unisson_; }
  int NotesSonnantes() const { return notesSonnantes_; }
  // The voice's key while it sounds, -1 once released.
  int NumNoteTrig(int voix) const { return sonne_[voix] ? cleVoix_[voix] : kAucuneCle; }
  int CleVoix(int voix) const { return cleVoix_[voix]; }
  bool VoixSonne(int voix) const { return sonne_[voix]; }
  int VelociteVoix(int voix) const { return velociteVoix_[voix]; }

  // ---- arpeggiator (ClavierArpegiateur.cpp)
  void SetArpeggiator(int on, int polyphonique, int ordreAge, int fenetre, int direction, int octaves,
                      int repetitions, int typeJeu);
  // Rate in Hz, or tempo x ratio when synced (a negative ratio divides); swing
  // lengthens every second step; gate is the fraction of a step a key sounds.
  void SetArpeggiatorRate(double rate, double ratio, double tempo, int synchro, float swing, float gate);
  void SetArpeggiatorChordSequence(const char* texte);
  void SetArpeggiatorNbrStep(int n) { arp_.limitePas = n; }
  void SetStepArp(const float* valeurs, int nombre, int quelle);
  void SetNbrStepArp(int n);
  int GetStepArpCurrent() const { return arp_.pasAffiche; }
  int GetNbrStepArpActif() const { return arp_.nombrePas > 0 ? arp_.nombrePas : arp_.nombre; }
  // Whether any key is held (whatever the arpeggiator's state).
  int IsArpegiatorRunning() const { return touches_.NombreListe() > 0 ? 1 : 0; }
  int ArpEnCours() const { return arpEnCours_; }
  void GestionArpMono(int muet);
  void GestionArpPoly(int muet);
  const stArpegiateur& Arpegiateur() const { return arp_; }

  // ---- glide, controllers, outputs (ClavierGlide.cpp)
  void LissageControles(int pulsation, int efface);
  // Whether the pass just run left the keyboard where another pass (with
  // efface 0) changes nothing, whatever the pulsation, the glide-time and
  // pitch inputs; only a call on the keyboard can then move it.
  bool PointFixe() const;
  void MajSuiviClavier(float p, float q, int voix);
  void SetPortamentoTime(int voix, float temps);
  void SetPortamentoOnOff(int voix, int on);
  void SetGlideAmount(int voix, int on, float amount);
  void SetSelectPortamento(int voix, int osc1, int osc2, int filtre, int quatrieme);
  void SetNewPortamentoLogarithm(int voix, int courbe);
  void SetPortamento(int voix, float temps, int on, int legato, int pasAPas, int bourdon);
  void EnablePortamento(int on) { glideActive_ = on; }
  void SetReglage(int voix, float amount);
  void SetVersion(int version) { version_ = version; }
  void SetPitchBend(float valeur, int canal);
  void SetMolette(float valeur, int canal);
  void SetFootExp(float valeur, int canal);
  void SetModExp(float valeur, int canal);
  void SetPressure(float valeur, int canal);
  void SetAfterTouch(float valeur, int cle, int canal);
  void SetControllerRange(float molette, float velocite, float pression, float s1, float s2, float s3,
                          float s4);
  void SetAfterTouchRange(float pression) { plagePression_ = pression; }
  float GetMoletteCourante() const { return moletteCourante_; }
  float PositionGlide(int voix) const { return positionA_[voix]; }
  float PasGlide(int voix) const { return pasGlide_[voix]; }

  stEchangeAudio* GetStructureEchangeSortie(int type);
  void LibereStructureEchangeSortie(int type, int inutilise = 0);
  int ConnectionEntree(int type, stEchangeAudio* source, int cle, int voix, int opt1 = 0, int opt2 = 0);
  void DeconnectionEntree(int type, int cle, int voix);
  void AmountConnectionEntree(int cle, int type, int inutilise, float amount, int voix);

 private:
  // Own outputs, in the order of Sortie.
  static constexpr int kSortiesPropres = 13;
  static constexpr int IndexSortie(int type) {
    if (type >= 9 && type <= 15) return type - 9;
    if (type >= 19 && type <= 22) return type - 12;
    if (type == 29 || type == 30) return type - 18;
    return -1;
  }
  static bool SortieComptee(int type) { return type < kSortieTriggerClavier || type > kSortieGateClavier; }
  float* BufferSortie(int type) { return buffersSortie_[IndexSortie(type)]; }

  // Clavier.cpp
  bool DansCanal(int canal) const { return canal_ == kOmni || canal == canal_; }
  void NoteOffTouche(int cle, int velocite);
  void MajReference();
  int Rang(int voix) const;
  void TrieVoix();
  int PositionVoix(int voix) const;

  // ClavierAffectation.cpp
  void Relache(int voix, bool effaceGateClavier = true);
  void RelacheEtMarque(int voix);
  void Joue(int voix, int cle, int velocite);
  void NoteOnPolyphonique(int cle, int velocite);
  void NoteOnMonophonique(int cle, int velocite);
  int ChercheVoixLibre(int cle, bool& trouvee);
  int RechercheCirculaire();
  int RechercheFenetre();
  int Vole();
  double TireAleatoire();
  bool ClePossedeVoix(int cle) const;
  void Bourdon(int on);

  // ClavierArpegiateur.cpp
  void InitArpegiateur();
  void ChgtFreqArpegiateur();
  void PasseArpegiateur(int pulsation, int efface);
  void RepriseListe();
  void RepartArpegiateur();
  void LibereJouees();
  void LibereMono();
  void FinCycle(int sens);
  void SortiesPasArp(bool ecrire);

  // ClavierGlide.cpp
  void LisseControleur(int type, float& courant, float cible, float gain);
  void LissePitchBend();
  void LisseMolette();
  void GestionPortamento();
  void GestionPression();
  void EcritVelocite(int voix);

  CGestionClaviers* gestion_ = nullptr;
  stSortiesVoix* sorties_ = nullptr;
  stLienVoix voix_;

  // rate
  float sampleRate_ = 44100.0f;
  float echParMs_ = 44.1f;
  float periode_ = 1.0f / 44100.0f;
  int longueurTrame_ = 44;
  float variation_ = 1.0f;
  float baseGlide_[kVoix] = {};

  // filters and reference note
  int canal_ = kOmni;
  int cleHaute_ = 80, cleBasse_ = 10;
  int cleReference_ = kAucuneCle;
  float valeurReference_ = 0.0f;

  // arpeggiator: free run, switched on, running (follows "on" at the next pass), permitted
  int arpAutonome_ = 0, arpActif_ = 0, arpEnCours_ = 0, arpPermis_ = 0;
  stArpegiateur arp_;

  CTouchesTenues touches_;

  // voices
  int nombreVoix_ = 0;
  int unisson_ = 1;
  int triphonique_ = 0;
  int pointeur_ = -1;
  int debutFenetre_ = 0;
  int listeVoix_[kVoix] = {};
  int ordre_[kVoix] = {};
  bool trieParOrdre_ = true;
  int cleVoix_[kVoix] = {};
  bool sonne_[kVoix] = {};
  int velociteVoix_[kVoix] = {};

  // allocation
  int mode_ = kPolyCirculaire;
  int notesSonnantes_ = 0;
  int legato_ = 0;
  int bourdon_ = 0, bourdonEnAttente_ = 0;
  double aleatoire_ = 0.1;
  float facteurAleatoire_ = 1.0f;

  // glide
  float positionA_[kVoix] = {};
  float positionB_[kVoix] = {};
  int courbe_[kVoix] = {};
  int version_ = 0;
  int portamento_[kVoix] = {};
  int pasAPas_[kVoix] = {};
  int glisse_[kVoix] = {};
  float pasGlide_[kVoix] = {};
  float tempsGlide_[kVoix] = {};
  float glideDepuis_[kVoix] = {};
  int glideDepuisOn_[kVoix] = {};
  int cibleGlide_[4][kVoix] = {};
  int glideActive_ = 1;

  // controllers
  float coefPression_ = 0.0f, plagePression_ = 1.0f;
  float bendCible_ = 0.0f, bendCourant_ = 0.0f;
  float moletteCourante_ = 0.0f, moletteCible_ = 0.0f;
  float expressionCourante_ = 0.0f, expressionCible_ = 0.0f;
  float expression2Cible_ = 0.0f, expression2Courante_ = 0.0f;
  float pressionCanalCible_ = 0.0f, pressionCanalCourante_ = 0.0f;
  float c50_ = 0.0f, c10_ = 0.0f, c30_ = 0.0f;
  float plageMolette_ = 1.0f, plageVelocite_ = 1.0f;
  float echelleSuivi_[4] = {};
  int centreSuivi_[4] = {};

  // hold pedal
  int pedaleConnectee_ = 1;
  int pedaleBrute_ = 0, pedale_ = 0;
  int differe_ = 0;

  // inputs and outputs
  stListeEntrees<1> entreePitch_[kVoix];
  stListeEntrees<1> entreeTempsGlide_[kVoix];
  stEchangeAudio* entreeGlideForce_ = nullptr;
  stSilence silence_;
  float* buffersSortie_[kSortiesPropres] = {};
  stEchangeAudio sortie_[kSortiesPropres];
  int utilisateurs_[kSortiesPropres] = {};
  int ecrite_[kSortiesPropres] = {};
};

}  // namespace tolv
