// Life cycle, note entry, held keys, hold pedal, key range and the voice list
// of a keyboard.

#include "engine/keyboard/Clavier.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/keyboard/GestionClaviers.h"

namespace tolv {
namespace {

constexpr int kTypesPropres[] = {9, 10, 11, 12, 13, 14, 15, 19, 20, 21, 22, 29, 30};

float Coefficient(float ms, float echParMs) { return 1.0f - std::exp(-1.0f / (ms * echParMs)); }

}  // namespace

// ---------------------------------------------------------------- life cycle

int CClavier::Init(CGestionClaviers* gestion, const stLienVoix& voix, float sampleRate, int longueurTrame) {
  variation_ = 1.0f;
  voix_ = voix;
  gestion_ = gestion;
  sorties_ = gestion ? &gestion->Sorties() : nullptr;
  longueurTrame_ = longueurTrame;
  for (int v = 0; v < kVoix; ++v) tempsGlide_[v] = 1.0f;
  ChgtFreq(sampleRate);

  canal_ = kOmni;
  cleHaute_ = 80;
  cleBasse_ = 10;
  cleReference_ = kAucuneCle;
  valeurReference_ = 0.0f;
  InitArpegiateur();
  touches_.Init();

  nombreVoix_ = 0;
  unisson_ = 1;
  triphonique_ = 0;
  pointeur_ = -1;
  debutFenetre_ = 0;
  trieParOrdre_ = true;
  for (int v = 0; v < kVoix; ++v) {
    listeVoix_[v] = 0;
    ordre_[v] = v;
    cleVoix_[v] = 60;  // every voice released from key 60
    sonne_[v] = false;
    velociteVoix_[v] = -1;
    positionA_[v] = positionB_[v] = 60.0f;
    courbe_[v] = portamento_[v] = pasAPas_[v] = glisse_[v] = 0;
    tempsGlide_[v] = 1.0f;
    glideDepuis_[v] = 0.0f;
    glideDepuisOn_[v] = 0;
    for (int k = 0; k < 4; ++k) cibleGlide_[k][v] = 1;
  }
  mode_ = kPolyCirculaire;
  notesSonnantes_ = 0;
  legato_ = bourdon_ = bourdonEnAttente_ = 0;
  aleatoire_ = 0.1;
  facteurAleatoire_ = 1.0f;
  version_ = 0;
  glideActive_ = 1;

  plagePression_ = plageMolette_ = plageVelocite_ = 1.0f;
  bendCible_ = bendCourant_ = moletteCourante_ = moletteCible_ = 0.0f;
  expressionCourante_ = expressionCible_ = expression2Cible_ = expression2Courante_ = 0.0f;
  pressionCanalCible_ = pressionCanalCourante_ = 0.0f;
  for (int k = 0; k < 4; ++k) {
    echelleSuivi_[k] = 0.25f;
    centreSuivi_[k] = 60;
  }
  pedaleConnectee_ = 1;
  pedaleBrute_ = pedale_ = differe_ = 0;

  silence_.Init(longueurTrame);
  for (int v = 0; v < kVoix; ++v) {
    entreePitch_[v].Vide(&silence_.rec);
    entreeTempsGlide_[v].Vide(&silence_.rec);
  }
  entreeGlideForce_ = nullptr;
  for (int i = 0; i < kSortiesPropres; ++i) {
    const int type = kTypesPropres[i];
    const int32_t polarite = (type == 11 || type == 12 || type == 20) ? kBipolaire
                             : (type == 19 || type == 22)             ? 0
                                                                      : kUnipolaire;
    AlloueBuffer(buffersSortie_[i], longueurTrame);
    RemplitEchange(sortie_[i], buffersSortie_[i], kRythmeTrame, polarite);
    utilisateurs_[i] = ecrite_[i] = 0;
  }
  for (int v = 0; v < kVoix; ++v) SetPortamentoTime(v, tempsGlide_[v]);
  return 0;
}

void CClavier::ChgtFreq(float sampleRate) {
  sampleRate_ = sampleRate;
  echParMs_ = sampleRate / 1000.0f;
  periode_ = 1.0f / sampleRate;
  c50_ = Coefficient(50.0f, echParMs_);
  c10_ = Coefficient(10.0f, echParMs_);
  c30_ = Coefficient(30.0f, echParMs_);
  coefPression_ = c30_;
  ChgtFreqArpegiateur();
  for (int v = 0; v < kVoix; ++v) {
    baseGlide_[v] = echParMs_ * variation_;
    SetPortamentoTime(v, tempsGlide_[v]);
  }
}

void CClavier::Fin() {
  silence_.Fin();
  for (int i = 0; i < kSortiesPropres; ++i) {
    LibereBuffer(buffersSortie_[i]);
    sortie_[i].buffer = nullptr;
  }
  sorties_ = nullptr;
}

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
  // So are keys struck on a channel the new one refuses: their note-offs could
  // never arrive, and they would sound until an all-notes-off.
  if (canal != kOmni)
    for (int k = 0; k < kCles; ++k) {
      const int c = touches_.Canal(k);
      if (!touches_.EstTenue(k) || c == kOmni || c == canal) continue;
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
    // Permanent activity belongs to the voices of a monophonic list; a voice
    // leaving it would otherwise run for ever, since mode changes only reach
    // the voices of the list.
    if (EstMonophonique(mode_)) voix_.ActivitePermanente(voix, 0);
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
