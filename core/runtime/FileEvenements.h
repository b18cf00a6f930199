#pragma once
// The MIDI events of a host block, between the processor (which hands them
// over before the block) and the core's block renderer (which plays each one at
// the first engine frame that starts at or after its sample offset).
//
// The queue belongs to the audio thread. It holds 1,024 events; events the
// renderer could not play in a block (the engine's note ring was full, or the
// block was not rendered) stay, at offset 0, for the next block. A note-off,
// pedal or all-notes-off that finds the queue full is never dropped: it waits
// in a spill area (one bit per key and channel, the last pedal value and an
// all-notes-off bit per channel) and joins the queue at the end of the block.
// Only note-ons and immediate messages can be lost, and only beyond 1,024
// events.

#include <cstdint>

namespace tolv {

// The core's host-style event records.
struct VornMidiEvent {
  int32_t type = 1;  // 1: a MIDI message
  int32_t byteSize = 0;
  int32_t deltaFrames = 0;  // sample offset within the block
  int32_t flags = 0;        // 1: played live
  int32_t noteLength = 0;
  int32_t noteOffset = 0;
  uint8_t midiData[4] = {0, 0, 0, 0};  // status, data 1, data 2, unused
  int8_t detune = 0;
  uint8_t noteOffVelocity = 0;
  uint8_t reserved1 = 0;
  uint8_t reserved2 = 0;
};

struct VornEvents {
  int32_t numEvents = 0;
  intptr_t reserved = 0;
  VornMidiEvent* const* events = nullptr;
};

struct stEvenementFile {
  enum Genre : uint8_t {
    kNote,      // note on (velocity > 0) or off
    kPedale,    // sustain pedal, or all notes off of a channel (pedal -1)
    kImmediat,  // a message applied at the block start (controllers, bend, pressure, program)
    kEditeur,   // an event of the editor's keyboard (note or pedal with modifier flags)
    kFait,      // an immediate message already applied
  };
  int32_t decalage = 0;
  int16_t note = -1;  // -1: no note (pedal, all notes off)
  int16_t velocite = 0;
  int8_t canal = 0;
  int8_t pedale = -1;  // -1 no pedal event, 0 up, 1 down
  uint8_t genre = kNote;
  uint8_t octets[3] = {0, 0, 0};  // the message itself, for immediate ones
  int32_t drapeaux = 0;           // editor modifier flags
};

class CFileEvenements {
 public:
  static constexpr int kCapacite = 1024;

  CFileEvenements() { Vide(); }
  void Vide();

  // Appends an event; a note-off, pedal or all-notes-off that finds the queue
  // full goes to the spill area; a note-on or an immediate message is then lost
  // (false).
  bool Ajoute(const stEvenementFile& e);

  int Nombre() const { return nombre_; }
  stEvenementFile& operator[](int i) { return entrees_[i]; }
  const stEvenementFile& operator[](int i) const { return entrees_[i]; }
  int Perdus() const { return perdus_; }

  // End of a block: the first `joues` entries were played; the rest move to
  // the front at offset 0, then the spill area joins them.
  void FinBloc(int joues);

 private:
  // A note-off, a pedal or an all-notes-off: what must never be lost.
  static bool Fin(const stEvenementFile& e) {
    if (e.genre == stEvenementFile::kImmediat || e.genre == stEvenementFile::kFait) return false;
    return e.note < 0 || e.velocite == 0 || e.pedale != -1;
  }
  void Deborde(const stEvenementFile& e);
  void VideDebordement();

  stEvenementFile entrees_[kCapacite];
  int nombre_ = 0;
  int perdus_ = 0;
  // Spill area, by channel.
  uint32_t notesOff_[16][4];
  int8_t pedales_[16];
  uint16_t toutesNotes_ = 0;
  bool deborde_ = false;
};

}  // namespace tolv
