#include "engine/keyboard/Clavier.h"

#include <algorithm>
#include <cstring>

namespace tolv {

// ---------------------------------------------------------------- note entry

void CClavier::TraitementNote(const stNote& n) {
  const bool accepte = NoteValide(n.note) && (canal_ == kOmni || n.canal == kOmni || n.canal == canal_) &&
                       (n.note == kToutesNotes || (n.note >= cleBasse_ && n.note <= cleHaute_));
  if (accepte) {
    if (n.note == kToutesNotes) {
      if (!n.on) {
        // Every held key goes, pedal or not; the deferred records stay (their
        // keys are no longer held, so the pedal's release skips them).
        for (int k = 0; k < kCles; ++k)
          if (touches_.EstTenue(k)) {
            touches_.Relache(k);
            if (!arpEnCours_) GestionNoteOff(k, 0);
          }
      }
    } else if (n.on) {
      const int k = n.note;
      if (!touches_.EstTenue(k)) {
        touches_.AnnuleDifferee(k);  // a stale record left by an all-notes-off
        touches_.Appuie(k, n.velocite, n.canal);
        if (arpEnCours_) {
          BufferSortie(kSortieTriggerClavier)[0] = 1.0f;
          BufferSortie(kSortieGateClavier)[0] = 1.0f;
        } else {
          GestionNoteOn(k, n.velocite, n.canal);
        }
      } else if (pedale_) {
        // Struck again while its note-off is held back: the voices playing it
        // start again with the new velocity and the pending note-off is dropped.
        bool joue = false;
        for (int i = 0; i < nombreVoix_; ++i) {
          const int v = listeVoix_[i];
          if (sonne_[v] && cleVoix_[v] == k) {
            TriggOnOff(v, 1);
            velociteVoix_[v] = n.velocite;
            joue = true;
          }
        }
        touches_.AnnuleDifferee(k);
        if (!joue) GestionNoteOn(k, n.velocite, n.canal);
      }
    } else if (touches_.EstTenue(n.note)) {
      if (pedale_) {
        differe_ = 1;
        touches_.Differe(n.note, n.velocite, n.canal);
      } else {
        NoteOffTouche(n.note, n.velocite);
      }
    }
  }
  MajReference();
}

void CClavier::NoteOffTouche(int cle, int velocite) {
  touches_.Relache(cle);
  if (!arpEnCours_) GestionNoteOff(cle, velocite);
}

void CClavier::MajReference() {
  int cle;
  if (mode_ == kMonoDerniere)
    cle = touches_.PlusAncienne();
  else if (mode_ == kMonoHaute)
    cle = touches_.PlusHaute();
  else
    cle = touches_.PlusBasse();
  cleReference_ = cle;
  valeurReference_ =
      cle == kAucuneCle ? 0.0f : static_cast<float>(cle - centreSuivi_[0]) * echelleSuivi_[0] / 24.0f;
}

// ---------------------------------------------------------------- hold pedal

void CClavier::SetFootSwitch(int etat, int canal) {
  if (!DansCanal(canal)) return;
  pedale_ = pedaleConnectee_ ? etat : 0;
  pedaleBrute_ = etat;
  if (!differe_ || pedale_) return;
  for (int i = 0; i < touches_.NombreDifferees(); ++i) {
    const CTouchesTenues::stNoteOffDifferee& d = touches_.NoteDifferee(i);
    if (touches_.EstTenue(d.cle)) NoteOffTouche(d.cle, d.velocite);
  }
  touches_.VideDifferees();
  differe_ = 0;
  MajReference();
}

// ---------------------------------------------------------------- range and channel

void CClavier::ProgrammationClavier(int cleBasse, int cleHaute, int canal) {
  cleBasse = std::clamp(cleBasse, 0, kCles - 1);
  cleHaute = std::clamp(cleHaute, 0, kCles - 1);
  // Keys leaving the range are released while the old range still accepts them.
  const stNote base{kToutesNotes, 0, 0, kOmni};
  for (int k = cleHaute + 1; k <= cleHaute_; ++k) {
    stNote n = base;
    n.note = k;
    TraitementNote(n);
  }
  for (int k = cleBasse_; k < cleBasse && k <= cleHaute_; ++k) {
    stNote n = base;
    n.note = k;
    TraitementNote(n);
  }
  canal_ = canal;
  cleHaute_ = cleHaute;
  cleBasse_ = cleBasse;
}

// ---------------------------------------------------------------- voice list

int CClavier::PositionVoix(int voix) const {
  for (int i = 0; i < nombreVoix_; ++i)
    if (listeVoix_[i] == voix) return i;
  return -1;
}

int CClavier::IsAlreadyAffected(int voix) const { return PositionVoix(voix) >= 0 ? 1 : 0; }

// Position of a voice in the order table; a voice missing from the table (after
// an order text with repeated or invalid characters) goes after all the others.
int CClavier::Rang(int voix) const {
  for (int i = 0; i < kVoix; ++i)
    if (ordre_[i] == voix) return i;
  return kVoix + voix;
}

void CClavier::TrieVoix() {
  if (!trieParOrdre_) return;
  for (int i = 0; i < nombreVoix_; ++i)
    for (int j = i + 1; j < nombreVoix_; ++j)
      if (Rang(listeVoix_[j]) < Rang(listeVoix_[i])) std::swap(listeVoix_[i], listeVoix_[j]);
}

void CClavier::AffectationSEM(int voix) {
  if (voix < 0 || voix >= kVoix || nombreVoix_ >= kVoix) return;
  listeVoix_[nombreVoix_++] = voix;
  TrieVoix();
}

void CClavier::LiberationSEM(int voix) {
  if (voix < 0 || voix >= kVoix) return;
  const int p = PositionVoix(voix);
  if (p >= 0) {
    for (int i = p; i < nombreVoix_ - 1; ++i) listeVoix_[i] = listeVoix_[i + 1];
    Relache(voix);
    --nombreVoix_;
    if (pointeur_ > p) --pointeur_;
    if (debutFenetre_ > p) --debutFenetre_;
  }
  // The voice leaves as it started: released from key 60, so that it cannot
  // come back to this keyboard as a sounding voice without a key.
  positionA_[voix] = positionB_[voix] = 60.0f;
  cleVoix_[voix] = 60;
  sonne_[voix] = false;
  MajSuiviClavier(60.0f, 60.0f, voix);
}

void CClavier::SetOrdreSEM(const char* texte) {
  if (!texte) return;
  const size_t longueur = std::strlen(texte);
  if (longueur > static_cast<size_t>(kVoix)) return;
  for (int& o : ordre_) o = -1;
  for (size_t i = 0; i < longueur; ++i) {
    const char c = texte[i];
    if (c >= 'a' && c <= 'g')
      ordre_[i] = 9 + (c - 'a');
    else if (c >= '1' && c <= '9')
      ordre_[i] = c - '1';
  }
  // Voices the text does not name follow in ascending order; when they do not
  // all fit, the later ones overwrite the last entry.
  int position = static_cast<int>(longueur);
  for (int v = 0; v < kVoix; ++v) {
    bool present = false;
    for (int o : ordre_) present = present || o == v;
    if (present) continue;
    ordre_[std::min(position, kVoix - 1)] = v;
    ++position;
  }
  TrieVoix();
}

}  // namespace tolv
