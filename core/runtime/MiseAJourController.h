#pragma once
// How the processor's core reaches its audio processor: reports that the
// processor turns into messages to the edit controller. Only the processor
// implements it, and only the processor's core holds one (the controller's core
// gets none).
//
// Threads: the core calls these where its work runs, which may be the host's
// audio thread (a parameter stored inside a block). An implementation only
// notes what to report there and sends it later from the main thread.

namespace tolv {

struct stTempsHote;

class CMiseAJourController {
 public:
  virtual ~CMiseAJourController() = default;

  // One key of the editor's keyboard (tag 483) went on or off.
  virtual void MiseAJourClavier(int tag, int note, int on) = 0;
  // The editor's keyboard should be redrawn.
  virtual void InvalidClavier() = 0;
  // The sequencer pattern changed in the engine (transpose or shift): its
  // pitch, velocity and trigger tracks go to the editor, in this order.
  virtual void MiseAJourSequenceurPitch() = 0;
  virtual void MiseAJourSequenceurVelo() = 0;
  virtual void MiseAJourSequenceurTrig() = 0;
  // After every store of an effect route (indices 326 to 330), accepted or
  // refused: the five routes as whole numbers, then the 25 routing-menu values.
  virtual void MiseAjourRoutage(int reverbe, int phaser, int chorus, int delai, int egaliseur) = 0;
  virtual void MiseAjourMenuRoutage(const int menus[25]) = 0;
  // The host's time for this block; the processor answers none (null) and
  // passes the host's transport to the core itself.
  virtual const stTempsHote* getTimeInfo(int filtre) = 0;
};

}  // namespace tolv
