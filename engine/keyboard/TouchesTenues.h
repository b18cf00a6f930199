#pragma once
// The held keys of one keyboard: per key its age stamp, velocity and channel,
// the held list (held keys in ascending key order, rebuilt after every change)
// and the note-offs deferred by the hold pedal.
//
// Age stamps come from a 64-bit counter that only ever grows, so the order of
// key presses is kept for ever: the oldest held key is the one with the
// smallest stamp (stealing, take-over and the reference note rely on it).
// The pedal can defer the note-off of every key, so none sticks.

#include <cstdint>

#include "engine/keyboard/Note.h"

namespace tolv {

class CTouchesTenues {
 public:
  static constexpr int64_t kNonTenue = -1;

  struct stNoteOffDifferee {
    int32_t cle = kAucuneCle;
    int32_t reserve = 0;
    int32_t velocite = 0;
    int32_t canal = kOmni;
  };

  void Init();

  bool EstTenue(int cle) const { return age_[cle] != kNonTenue; }
  // A key goes down with the next age stamp; an already held key is left alone.
  void Appuie(int cle, int velocite, int canal);
  // The key goes up (nothing if it is not held).
  void Relache(int cle);

  int Nombre() const { return nombre_; }
  int64_t Age(int cle) const { return age_[cle]; }
  int Velocite(int cle) const { return velocite_[cle]; }
  int Canal(int cle) const { return canal_[cle]; }

  // Held list, ascending keys.
  int NombreListe() const { return nombreListe_; }
  int CleListe(int i) const { return listeCles_[i]; }
  bool ListeChangee() const { return listeChangee_; }
  void AcquitteListe() { listeChangee_ = false; }  // the arpeggiator takes the change

  int PlusBasse() const { return nombreListe_ ? listeCles_[0] : kAucuneCle; }
  int PlusHaute() const { return nombreListe_ ? listeCles_[nombreListe_ - 1] : kAucuneCle; }
  // Oldest held key for which accepte(key) is true; kAucuneCle when none.
  template <class F>
  int PlusAncienne(F accepte) const {
    int choix = kAucuneCle;
    int64_t ageChoix = 0;
    for (int i = 0; i < nombreListe_; ++i) {
      const int cle = listeCles_[i];
      if (!accepte(cle)) continue;
      if (choix == kAucuneCle || age_[cle] < ageChoix) {  // ascending walk: ties keep the lower key
        choix = cle;
        ageChoix = age_[cle];
      }
    }
    return choix;
  }
  int PlusAncienne() const {
    return PlusAncienne([](int) { return true; });
  }

  // Deferred note-offs, in the order they were deferred.
  bool Differee(int cle) const;
  // Appends (key, velocity, channel) unless the key is already deferred.
  void Differe(int cle, int velocite, int canal);
  // Removes the key's last deferred record; true if there was one.
  bool AnnuleDifferee(int cle);
  int NombreDifferees() const { return nombreDifferees_; }
  const stNoteOffDifferee& NoteDifferee(int i) const { return differees_[i]; }
  void VideDifferees();

 private:
  void Reconstruit();

  int64_t age_[kCles];
  int32_t velocite_[kCles];
  int32_t canal_[kCles];
  int64_t prochainAge_ = 0;
  int nombre_ = 0;

  int32_t listeCles_[kCles];
  int nombreListe_ = 0;
  bool listeChangee_ = false;

  stNoteOffDifferee differees_[kCles];
  int nombreDifferees_ = 0;
};

}  // namespace tolv
