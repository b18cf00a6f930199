// The arpeggiator of a keyboard: settings, the per-frame pass (switching,
// taking the held keys over, the step clock, gate timers) and the monophonic
// and polyphonic steps.
//
// Every key the arpeggiator starts is remembered (the monophonic key, or an
// entry of the polyphonic list) and released through GestionNoteOff exactly
// once, by its gate timer, by the next step, by the last key going up, by a
// rate change or by switching off; keys it skips (above 127) are never
// remembered, so the keyboard's count of sounding notes stays right.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/keyboard/Clavier.h"

namespace tolv {
namespace {

constexpr double kInfini = std::numeric_limits<double>::infinity();

int Intervalle(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'c') return 10 + (c - 'a');
  return 0;
}

}  // namespace

// ---------------------------------------------------------------- life cycle

void CClavier::InitArpegiateur() {
  arp_.Init();
  arpAutonome_ = arpActif_ = arpEnCours_ = arpPermis_ = 0;
  ChgtFreqArpegiateur();
}

void CClavier::ChgtFreqArpegiateur() {
  arp_.dureeTrame = static_cast<double>(longueurTrame_) / static_cast<double>(echParMs_);
  arp_.tramesGate = CompteBorne(arp_.msGate * echParMs_ / static_cast<float>(longueurTrame_));
}

// ---------------------------------------------------------------- settings

void CClavier::SetArpeggiator(int on, int polyphonique, int ordreAge, int fenetre, int direction, int octaves,
                              int repetitions, int typeJeu) {
  arpActif_ = (on == 1 && arpPermis_) ? 1 : 0;
  arp_.polyphonique = polyphonique;
  arp_.ordreAge = ordreAge;
  arp_.reglageFenetre = fenetre == 0 ? 1 : fenetre;
  arp_.direction = (direction >= kArpMonte && direction <= kArpAleatoire) ? direction : kArpMonte;
  arp_.octaves = std::clamp(octaves, 1, stArpegiateur::kOctavesMax);
  arp_.octave = std::min(arp_.octave, arp_.octaves - 1);
  arp_.repetitions = repetitions;
  arp_.typeJeu = typeJeu;
}

void CClavier::SetArpeggiatorRate(double rate, double ratio, double tempo, int synchro, float swing,
                                  float gate) {
  if (arp_.occupe) return;
  arp_.occupe = 1;
  double f = rate;
  if (tempo != 0.0 && synchro != 0) f = ratio >= 0.0 ? tempo / 60.0 * ratio : (tempo / 60.0) / (-ratio);
  // A rate of 0 (or one that is not a number) gives no step at all; the gate
  // keeps its last length, so every value stays finite.
  const bool cadence = f > 0.0 && std::isfinite(1000.0 / f);
  const double T = cadence ? 1000.0 / f : kInfini;
  arp_.longueur[0] = cadence ? T * (1.0 - swing / 2.0) : kInfini;
  arp_.longueur[1] = cadence ? T * (1.0 + swing / 2.0) : kInfini;
  if (cadence) {
    const float g = std::isnan(gate) ? 0.01f : std::clamp(gate, 0.01f, 0.97f);
    const float G = static_cast<float>(g * T);
    if (std::isfinite(G)) arp_.msGate = G;
    ChgtFreqArpegiateur();
    if (arp_.maintienMono > arp_.tramesGate) arp_.maintienMono = arp_.tramesGate;
  }
  LibereMono();
  LibereJouees();
  arp_.occupe = 0;
}

void CClavier::SetArpeggiatorChordSequence(const char* texte) {
  int n = 0;
  if (texte)
    for (const char* c = texte; *c && n < stArpegiateur::kPasMax - 1; ++c)
      if ((*c >= '0' && *c <= '9') || (*c >= 'a' && *c <= 'c')) arp_.accord[n++] = *c;
  if (n == 0) arp_.accord[n++] = '0';  // an empty chord plays the keys themselves
  arp_.longueurAccord = n;
  if (arp_.position >= n) arp_.position = 0;
}

void CClavier::SetStepArp(const float* valeurs, int nombre, int quelle) {
  if (!valeurs) return;
  const int n = std::clamp(nombre, 0, static_cast<int>(stArpegiateur::kPasMax));
  if (quelle == 0) std::memcpy(arp_.pasA, valeurs, sizeof(float) * static_cast<size_t>(n));
  if (quelle == 1) std::memcpy(arp_.pasB, valeurs, sizeof(float) * static_cast<size_t>(n));
  if (quelle == 2)
    std::memcpy(arp_.pasC, valeurs, sizeof(float) * static_cast<size_t>(n));  // raw 32-bit values
}

void CClavier::SetNbrStepArp(int n) {
  if (arp_.indexPas >= n) arp_.indexPas = arp_.pasAffiche = 0;
  if (n >= 0) {
    arp_.modePas = 1;
    if (n <= stArpegiateur::kPasMax) arp_.nombrePas = n;
  } else {
    arp_.modePas = 0;
  }
}

// ---------------------------------------------------------------- releases

void CClavier::LibereMono() {
  if (arp_.cleMono == kAucuneCle) return;
  arp_.maintienMono = 0;
  GestionNoteOff(arp_.cleMono, 0);
  arp_.cleMono = kAucuneCle;
}

void CClavier::LibereJouees() {
  for (int i = 0; i < kCles && arp_.nombreJouees > 0; ++i) {
    if (arp_.jouees[i] == kAucuneCle) continue;
    arp_.minuteries[i] = 0;
    GestionNoteOff(arp_.jouees[i], 0);
    arp_.jouees[i] = kAucuneCle;
    --arp_.nombreJouees;
  }
  arp_.nombreJouees = 0;
}

// Idle: the next step starts a new run, at once in free run.
void CClavier::RepartArpegiateur() {
  arp_.phase = std::isfinite(arp_.longueur[0]) ? arp_.longueur[0] - arp_.dureeTrame : 0.0;
  arp_.demi = 0;
  arp_.debut = 1;
  arp_.changementPermis = 0;
}

// ---------------------------------------------------------------- per-frame pass

// Copies the held list into the arpeggiator's lists, keeping the walk on the
// key it was at.
void CClavier::RepriseListe() {
  const int32_t* enUsage = arp_.ordreAge ? arp_.clesAge : arp_.cles;
  const int souvenir = arp_.nombre > 0 ? enUsage[std::clamp(arp_.position, 0, arp_.nombre - 1)] : kAucuneCle;
  const int n = touches_.NombreListe();
  for (int i = 0; i < n; ++i) {
    const int cle = touches_.CleListe(i);
    arp_.cles[i] = cle;
    arp_.velocites[i] = touches_.Velocite(cle);
    arp_.canaux[i] = touches_.Canal(cle);
    arp_.clesAge[i] = cle;
  }
  // Oldest first: held keys by age stamp (ties cannot happen: stamps only grow).
  std::sort(arp_.clesAge, arp_.clesAge + n,
            [this](int a, int b) { return touches_.Age(a) < touches_.Age(b); });
  arp_.nombre = n;
  if (souvenir != kAucuneCle)
    for (int i = n - 1; i >= 0; --i)
      if (enUsage[i] == souvenir) {
        arp_.position = i;
        break;
      }
}

void CClavier::SortiesPasArp(bool ecrire) {
  const int types[2] = {kSortieArpA, kSortieArpB};
  const float* valeurs[2] = {arp_.pasA, arp_.pasB};
  for (int k = 0; k < 2; ++k) {
    const int i = IndexSortie(types[k]);
    if (ecrire && utilisateurs_[i] > 0) {
      Remplit(buffersSortie_[i], longueurTrame_, valeurs[k][arp_.indexPas]);
      ecrite_[i] = 1;
    } else if (ecrite_[i]) {
      Efface(buffersSortie_[i], longueurTrame_);
      ecrite_[i] = 0;
    }
  }
}

void CClavier::PasseArpegiateur(int pulsation, int efface) {
  stArpegiateur& a = arp_;
  // Switching. Keys played as ordinary notes before the arpeggiator starts are
  // released at once (their note-offs will not reach the allocation while it
  // runs); switching off hands the held keys back as ordinary notes.
  if (!arpEnCours_ && arpActif_) {
    GestionNoteOff(kToutesNotes, 0);
    a.cleMono = kAucuneCle;
    RepartArpegiateur();
    arpEnCours_ = 1;
  } else if (arpEnCours_ && !arpActif_) {
    LibereJouees();
    LibereMono();
    arpEnCours_ = 0;
    for (int i = 0; i < touches_.NombreListe(); ++i) {
      const int cle = touches_.CleListe(i);
      GestionNoteOn(cle, touches_.Velocite(cle), touches_.Canal(cle));
    }
  }

  // Taking a change of the held keys over: "Free" at every pass, "Changed by
  // Note" after every step, "Changed by Cycle" after a whole cycle; always at
  // the first step of a run.
  if (a.typeJeu == kArpLibre) a.changementPermis = 1;
  const int avant = a.nombre;
  if ((a.changementPermis || a.debut || !arpEnCours_) && touches_.ListeChangee()) {
    touches_.AcquitteListe();
    RepriseListe();
  }
  // The last key going up stops everything at once, whatever the play type.
  if (touches_.NombreListe() == 0) {
    if (avant != 0) {
      RepartArpegiateur();
      LibereMono();
      LibereJouees();
    }
    a.nombre = 0;
  }
  a.unissonCopie = unisson_;

  if (!arpEnCours_) {
    RepartArpegiateur();
    a.indexPas = a.pasAffiche = 0;
    SortiesPasArp(false);
    if (efface) {
      Efface(BufferSortie(kSortieTriggerClavier), longueurTrame_);
      if (touches_.Nombre() == 0) Efface(BufferSortie(kSortieGateClavier), longueurTrame_);
    }
    return;
  }

  // Step clock.
  bool du = false;
  if (arpAutonome_) {
    if (std::isfinite(a.longueur[0]) && std::isfinite(a.longueur[1])) {
      a.phase += a.dureeTrame;
      if (a.demi == 0 && a.phase >= a.longueur[0]) {
        a.phase -= a.longueur[0];
        a.demi = 2;
        du = true;
      } else if (a.demi == 2 && a.phase > a.longueur[1]) {
        a.phase -= a.longueur[1];
        a.demi = 0;
        du = true;
      }
    }
    if (du) {
      for (int32_t& m : a.minuteries) m = 0;
      a.maintienMono = 0;
    }
  } else {
    du = pulsation != 0;
  }

  // Gate timers.
  for (int i = 0; i < kCles && a.nombreJouees > 0; ++i) {
    if (a.jouees[i] == kAucuneCle) continue;
    if (a.minuteries[i]-- < 1) {
      GestionNoteOff(a.jouees[i], 0);
      a.jouees[i] = kAucuneCle;
      --a.nombreJouees;
    }
  }
  const bool avaitMono = a.cleMono != kAucuneCle;
  bool relacheeJuste = false;
  if (avaitMono && a.maintienMono-- < 1) {
    GestionNoteOff(a.cleMono, 0);
    a.cleMono = kAucuneCle;
    relacheeJuste = true;
  }
  if (du && avaitMono) {
    // A key still sounding when the next step falls due ends here; when its
    // gate ran out in this very frame, whatever still counts as sounding ends.
    a.maintienMono = 0;
    GestionNoteOff(relacheeJuste ? kToutesNotes : a.cleMono, 0);
    a.cleMono = kAucuneCle;
  }
  if (!du) return;

  if (a.nombre == 0) {
    RepartArpegiateur();
    a.indexPas = a.pasAffiche = 0;
    Efface(BufferSortie(kSortieTriggerClavier), longueurTrame_);
    if (touches_.Nombre() == 0) Efface(BufferSortie(kSortieGateClavier), longueurTrame_);
    return;
  }
  a.changementPermis = a.typeJeu == kArpChangeParNote ? 1 : 0;
  if (!a.modePas) {
    a.indexPas = a.pasAffiche = 0;
    if (a.polyphonique)
      GestionArpPoly(0);
    else
      GestionArpMono(0);
    SortiesPasArp(false);
  } else {
    a.indexPas = std::clamp(a.indexPas, 0, stArpegiateur::kPasMax - 1);
    a.pasAffiche = a.indexPas;
    const int muet = a.pasC[a.indexPas];
    if (a.polyphonique)
      GestionArpPoly(muet);
    else
      GestionArpMono(muet);
    SortiesPasArp(true);
    a.pasUtilises = a.nombrePas > 0 ? a.nombrePas : a.nombre;
    if (++a.indexPas >= a.pasUtilises || a.indexPas >= stArpegiateur::kPasMax) a.indexPas = 0;
  }
}

// ---------------------------------------------------------------- steps

// End of a pass over the list: the octave moves once the pass was repeated
// often enough; leaving the octave range completes a cycle.
void CClavier::FinCycle(int sens) {
  stArpegiateur& a = arp_;
  if (++a.cycle < a.repetitions) return;
  a.cycle = 0;
  a.octave += sens;
  if (a.octave > a.octaves - 1) {
    a.octave = 0;
    a.changementPermis = 1;
  } else if (a.octave < 0) {
    a.octave = a.octaves - 1;
    a.changementPermis = 1;
  }
}

void CClavier::GestionArpMono(int muet) {
  stArpegiateur& a = arp_;
  const int n = a.nombre;
  if (n <= 0) return;
  const int haut = n - 1, bas = 0;
  const int L = a.limitePas;
  int joue = 0;
  switch (a.direction) {
    case kArpDescend:
      if (a.debut) {
        a.octave = a.cycle = 0;
        a.compteurPas = -1;
        a.position = haut;
      } else {
        const int avant = a.position;
        --a.position;
        if (avant <= bas) {
          a.position = haut;
          FinCycle(-1);
        }
      }
      joue = a.position;
      if (L > 0 && a.compteurPas >= L - 1) {
        a.position = n;  // the next step starts again from the top
        a.cycle = a.compteurPas = 0;
        a.changementPermis = 1;
      } else {
        ++a.compteurPas;
      }
      break;
    case kArpMonteDescend:
      if (a.debut) {
        a.octave = a.cycle = a.descend = 0;
        a.position = a.compteurPas = -1;
      }
      if (L > 0 && a.compteurPas >= L - 1) {
        a.descend = 0;
        a.position = -1;
        a.compteurPas = 0;
        a.changementPermis = 1;
      } else {
        ++a.compteurPas;
      }
      if (!a.descend) {
        const int avant = a.position;
        ++a.position;
        if (avant >= haut) {
          a.descend = 1;
          a.position = haut - 1;
          if (haut < 2) {
            a.descend = 0;
            a.position = 0;
            FinCycle(1);
          }
        }
      } else if (--a.position <= bas) {
        a.descend = 0;
        a.position = 0;
        FinCycle(1);
      }
      joue = a.position;
      break;
    case kArpAleatoire: {
      const double x = TireAleatoire();
      a.compteurPas = a.debut ? 0 : a.compteurPas + 1;
      if (L <= 0) {
        a.position = static_cast<int>((n - 1) * x + 0.5);
      } else {
        a.position = n < 2 ? 0 : static_cast<int>((n - 2) * x + 0.5) + 1;
        if (L <= a.compteurPas) {
          a.position = a.compteurPas = 0;
          a.changementPermis = 1;
        }
      }
      if (a.debut)
        a.octave = a.octaves - 1;
      else
        ++a.cycle;
      if (a.cycle >= a.repetitions) {
        a.cycle = 0;
        a.octave = static_cast<int>(x * (a.octaves - 1) + 0.5);
        a.changementPermis = 1;
      }
      joue = a.position;
      break;
    }
    default:  // up
      if (a.debut) {
        a.octave = a.cycle = 0;
        a.position = 0;
      } else {
        const int avant = a.position;
        ++a.position;
        if (avant >= haut) {
          a.position = 0;
          FinCycle(1);
        }
      }
      joue = a.position;
      if (L > 0 && ++a.compteurPas >= L - 1) {
        a.position = a.compteurPas = -1;  // the next step starts at position 0
        a.cycle = 0;
        a.changementPermis = 1;
      }
      break;
  }
  a.debut = 0;
  // The list may have shrunk under a walk that did not take the change over yet.
  joue = std::clamp(joue, 0, haut);
  const int32_t* liste = a.ordreAge ? a.clesAge : a.cles;
  const int cle = liste[joue] + 12 * a.octave;
  if (cle < 0 || cle >= kCles || muet) return;  // skipped: nothing starts, nothing to release
  a.cleMono = cle;
  a.maintienMono = a.tramesGate;
  GestionNoteOn(cle, a.velocites[joue], a.canaux[joue]);
}

void CClavier::GestionArpPoly(int muet) {
  stArpegiateur& a = arp_;
  const int len = a.longueurAccord;
  if (a.debut) {
    a.octave = a.cycle = a.descend = 0;
    a.compteurPas = -1;
    a.position = a.direction == kArpDescend ? len : -1;
  }
  // With a step limit the walk restarts after that many steps.
  const bool limite = a.limitePas > 0 && a.compteurPas >= a.limitePas - 1;
  ++a.compteurPas;
  if (limite) a.compteurPas = 0;
  switch (a.direction) {
    case kArpDescend:
      a.position = limite ? len - 1 : a.position - 1;
      if (a.position < 0) {
        a.position = len - 1;
        FinCycle(-1);
      }
      break;
    case kArpMonteDescend: {
      auto finPassage = [&a]() {
        a.descend = 0;
        a.position = 0;
        if (++a.cycle >= a.repetitions) {
          a.cycle = 0;
          if (++a.octave >= a.octaves) {
            a.octave = 0;
            a.changementPermis = 1;
          }
        }
      };
      if (limite) a.descend = 0, a.position = 0;
      if (!a.descend) {
        if (++a.position >= len) {
          a.descend = 1;
          a.position = len - 2;
          if (len < 2) finPassage();
        }
      } else {
        const int avant = a.position--;
        if (avant <= 1) finPassage();
      }
      break;
    }
    case kArpAleatoire: {
      const double x = TireAleatoire();
      a.position = limite ? 0 : static_cast<int>((len - 1) * x + 0.5);
      if (a.debut)
        a.octave = a.octaves - 1;
      else
        ++a.cycle;
      if (a.cycle >= a.repetitions) {
        a.cycle = 0;
        a.octave = static_cast<int>(x * (a.octaves - 1) + 0.5);
        a.changementPermis = 1;
      }
      break;
    }
    default:  // up
      a.position = limite ? 0 : a.position + 1;
      if (a.position >= len) {
        a.position = 0;
        FinCycle(1);
      }
      break;
  }
  a.debut = 0;
  const int intervalle = Intervalle(a.accord[std::clamp(a.position, 0, len - 1)]) + 12 * a.octave;
  // Keys of an earlier step still sounding (a sequencer pulse can come before
  // their gates close) end before the new chord starts.
  LibereJouees();
  const int nombre = std::min(a.nombre, nombreVoix_ / std::max(1, a.unissonCopie));
  for (int i = 0; i < nombre; ++i) {
    const int cle = a.cles[i] + intervalle;
    if (cle < 0 || cle >= kCles || muet) continue;
    a.jouees[i] = cle;
    a.minuteries[i] = a.tramesGate;
    ++a.nombreJouees;
    GestionNoteOn(cle, a.velocites[i], a.canaux[i]);
  }
}

}  // namespace tolv
