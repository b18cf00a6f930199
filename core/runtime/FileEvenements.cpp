/*
 * Holds a bounded queue of note and pedal events between audio blocks. Ajoute appends in arrival
 * order; once the array is full, events accepted by Fin are folded into per-channel flags and
 * others are counted as lost. FinBloc drops the played entries, then turns the flags back into
 * events in the freed places.
 */
#include "core/runtime/FileEvenements.h"

#include <cstring>

namespace tolv {

void CFileEvenements::Vide() {
  nombre_ = 0;
  perdus_ = 0;
  VideDebordement();
}

void CFileEvenements::VideDebordement() {
  memset(notesOff_, 0, sizeof notesOff_);
  // Bytes of -1 mark no pedal value waiting, since 0 is a real one.
  memset(pedales_, -1, sizeof pedales_);
  toutesNotes_ = 0;
  deborde_ = false;
}

bool CFileEvenements::Ajoute(const stEvenementFile& e) {
  if (nombre_ < kCapacite) {
    entrees_[nombre_++] = e;
    return true;
  }
  if (Fin(e)) {
    Deborde(e);
    return true;
  }
  ++perdus_;
  return false;
}

void CFileEvenements::Deborde(const stEvenementFile& e) {
  const int c = e.canal & 15;
  deborde_ = true;
  if (e.pedale != -1) {
    pedales_[c] = e.pedale;
  } else if (e.note < 0) {
    toutesNotes_ = static_cast<uint16_t>(toutesNotes_ | (1u << c));
  } else {
    const int n = e.note & 127;
    // Key 60 sets bit 28 of word 1; repeated note-offs for a key merge into one.
    notesOff_[c][n >> 5] |= 1u << (n & 31);
  }
}

void CFileEvenements::FinBloc(int joues) {
  if (joues < 0) joues = 0;
  if (joues > nombre_) joues = nombre_;
  const int reste = nombre_ - joues;
  if (joues > 0 && reste > 0) memmove(entrees_, entrees_ + joues, sizeof(stEvenementFile) * reste);
  nombre_ = reste;
  for (int i = 0; i < nombre_; ++i) entrees_[i].decalage = 0;
  if (!deborde_) return;

  // The spill area joins the queue in the order that keeps its meaning: a
  // channel's all-notes-off, then single note-offs, then the last pedal value.
  const int16_t kAucune = -1;
  auto place = [&](int canal, int16_t note, int8_t pedale) {
    if (nombre_ >= kCapacite) return false;
    stEvenementFile& e = entrees_[nombre_++];
    e = stEvenementFile{};
    e.genre = stEvenementFile::kPedale;
    if (note >= 0) e.genre = stEvenementFile::kNote;
    e.canal = static_cast<int8_t>(canal);
    e.note = note;
    e.velocite = 0;
    e.pedale = pedale;
    return true;
  };
  bool restant = false;
  for (int c = 0; c < 16; ++c) {
    if (toutesNotes_ & (1u << c)) {
      if (place(c, kAucune, -1))
        toutesNotes_ = static_cast<uint16_t>(toutesNotes_ & ~(1u << c));
      else
        restant = true;
    }
  }
  for (int c = 0; c < 16; ++c)
    for (int n = 0; n < 128; ++n) {
      uint32_t& mot = notesOff_[c][n >> 5];
      if (!(mot & (1u << (n & 31)))) continue;
      // The bit is cleared only once its event has a place: with three places free and five notes
      // waiting, two stay for the next call.
      if (place(c, static_cast<int16_t>(n), -1))
        mot &= ~(1u << (n & 31));
      else
        restant = true;
    }
  for (int c = 0; c < 16; ++c) {
    if (pedales_[c] < 0) continue;
    if (place(c, kAucune, pedales_[c]))
      pedales_[c] = -1;
    else
      restant = true;
  }
  // Something remains only when the queue is full, so later events cannot overtake it before the
  // next FinBloc.
  deborde_ = restant;
}

}  // namespace tolv
