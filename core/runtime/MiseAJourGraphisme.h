#pragma once
// How a core reaches its GUI side. The core never touches a widget: whatever it
// wants shown, sent to the processor or told to the host goes through this
// interface, which only the edit controller implements (the processor's core
// gets none, so nothing here runs there). Main thread only.
//
// Each default body is what a GUI side without an editor does (nothing, or the
// neutral answer); the controller overrides what it serves, and forwards the
// display operations to its editor view when one is attached.

#include <cstdint>

namespace tolv {

struct stTempsHote;

class CMiseAJourGraphisme {
 public:
  virtual ~CMiseAJourGraphisme() = default;

  virtual void draw(void* /*rectangle*/) {}
  virtual int mouse(int, float) { return 0; }
  virtual int onWheel(float) { return 0; }
  // A parameter change made on the core's behalf, passed to the host as an edit.
  virtual void setParameter(int /*index*/, float /*valeur*/) {}
  // Tag of the editor widget at a point, -1 for none.
  virtual int GetIndexVST(int /*x*/, int /*y*/) { return -1; }
  // Shows a value on every widget bearing the tag.
  virtual void MiseAjourComposantGraphique(int /*tag*/, float /*valeur*/) {}
  virtual void MiseAjourPoint2D(int, int, int, int) {}
  virtual void MiseAjourPoint2DAlpha(int, int, uint8_t) {}
  virtual void OpenCloseFenetreMIDI(int /*ouvert*/, int /*index*/) {}
  virtual void setDurty() {}
  // An editor keyboard event for the processor.
  virtual void TraitEvenement(int /*note*/, int /*velocite*/, int /*canal*/, int /*pedale*/,
                              int /*drapeaux*/) {}
  virtual void MiseAjourMenuPreset(int) {}
  virtual int MustUpdateComposants() { return 0; }
  virtual void SetPositionPopUp(int, int, int) {}
  virtual void MiseAjourMenuPresetLayer(int) {}
  virtual void MiseAjourMenuPresetSequencer(int) {}
  virtual void MiseAJourMenuLookForPatch() {}
  virtual void CheckMenuGroupe2() {}
  virtual void LectureSequenceArpeggio(char*) {}
  virtual void LectureVoicesOrderTab(char*) {}
  virtual int IsFenetrePresetOuverte() { return 0; }
  virtual int IsFenetreOuverte() { return 0; }
  virtual void MiseAJourScreen(float, float) {}
  virtual void MiseAJourSettings(float) {}
  virtual void MiseAJourAfficheurs(float, int) {}
  virtual void MiseAjourOscillo(float*, int) {}
  virtual void UpdateMenuField(int /*champ*/) {}
  virtual void SelectZoomOctave(int /*etendue*/, float /*decalage*/) {}
  virtual void AddRemoveComposant(int /*tag*/, int) {}
  virtual void ChangementTypeComposant(int /*tag*/, int /*variante*/) {}
  virtual void MiseAJourInfoPresets() {}
  virtual void MiseAjourTableViewPreset(int) {}
  virtual void MiseAJourCourbeSequencer(int /*courbe*/, float* /*valeurs*/, int /*pas*/) {}
  virtual void MiseAJourTriggSequencer(int /*rangee*/, float* /*valeurs*/, int /*pas*/) {}
  virtual void MiseAJourTimeSlotSequencer(int /*pas*/) {}
  virtual void MiseAJourTempsStep(float /*porte*/, int /*case*/) {}
  // The sequencer tracks (512 floats) for the processor; 1 when sent.
  virtual int MessageMiseAjourAlgoSequenceurPitch(int /*index*/, float* /*valeurs*/) { return 0; }
  virtual int MessageMiseAjourAlgoSequenceurVelo(int /*index*/, float* /*valeurs*/) { return 0; }
  virtual int MessageMiseAjourAlgoSequenceurTrig(int /*index*/, float* /*valeurs*/) { return 0; }
  virtual void SelectCourbe(int /*piste*/, int /*on*/) {}
  virtual void MiseAJourEffects(float) {}
  virtual void MiseAJourLFO(float) {}
  virtual void MiseAJourEnv(float) {}
  virtual void MiseAJourKeyb(float, int) {}
  virtual void MiseAjourPositionSolo(int) {}
  virtual void MiseAjourModeSplitDouble(int /*mode*/, int /*lower*/) {}
  virtual void MiseAjourProgBack(int) {}
  virtual void CheckMenuSequencer() {}
  virtual void CheckMenuLayer() {}
  virtual void SelectVelocite(int) {}
  virtual void SelectEditSequencer(int /*piste*/) {}
  virtual void LectureCourbeSequencer(int /*courbe*/, float* /*valeurs*/, int /*pas*/) {}
  virtual void LectureTriggSequencer(int /*rangee*/, float* /*valeurs*/, int /*pas*/) {}
  virtual int LectureNbrStepSequenceur() { return 0; }
  // The layer selection (eight flags) and the edited layer for the processor; 1 when sent.
  virtual int MessageMiseAjourCurrentVoiceEdit(const int* /*selection*/, int /*layer*/) { return 0; }
  virtual void MiseAJourClavier(int /*tag*/, int /*note*/, int /*on*/) {}
  virtual void InvalidClavier() {}
  virtual void MiseAjourModePWM(int /*oscillateur*/, int /*on*/) {}
  virtual void MiseAjourMenuPolyUpperLower(int, int /*nombre*/) {}
  virtual const stTempsHote* getTimeInfo(int) { return nullptr; }
  virtual int GetStepArp(int) { return 0; }
  virtual void SetStepArp(float*, int, int) {}
  virtual void SetStepArpCurrrent(int) {}
  // Program and layer transfers to the processor.
  virtual void DemandeReprogrammation() {}
  virtual void EnvoieChunk() {}
  virtual void MessageEnvoieChunkLayer() {}
  virtual void EnvoieChunkSequenceur() {}
  // The host's MIDI mapping and learn.
  virtual void MiseAJourMidiCCMapping(int /*controleur*/, int /*index*/) {}
  virtual void InformHostMidiCCMapping() {}
  virtual void MidiLearnOnOff(int /*on*/, int /*index*/) {}
  virtual void OuvrirErreurFolder() {}
  // Tells the user that a write failed (an EchecEcriture code, EchecsEcriture.h):
  // 1 when an open editor shows it, 0 when none could.
  virtual int OuvrirEchecEcriture(int /*quoi*/) { return 0; }
  virtual void AfficheAlerte(int) {}
  virtual void ControllerUpdateDisplay() {}
};

}  // namespace tolv
