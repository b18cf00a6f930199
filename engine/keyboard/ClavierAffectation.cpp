// Voice allocation of a keyboard: which voices a new key takes, what a released
// key hands on, the voice trigger and release, and the change of mode or unison.

#include <algorithm>

#include "engine/keyboard/Clavier.h"

namespace tolv {

// ---------------------------------------------------------------- trigger and release

void CClavier::TriggOnOff(int v, int on) {
  if (v < 0 || v >= kVoix || !sorties_) return;
  if (!on) {
    Relache(v);
    return;
  }
  if (glideDepuisOn_[v]) {
    // Every trigger starts the glide from an offset of up to 32 semitones.
    const float a = glideDepuis_[v] * 32.0f;
    if (portamento_[v]) {
      positionA_[v] += a;
      positionB_[v] += a;
    } else {
      positionA_[v] = positionB_[v] = static_cast<float>(cleVoix_[v]) + a;
    }
    positionA_[v] = std::clamp(positionA_[v], 0.0f, 128.0f);
    positionB_[v] = std::clamp(positionB_[v], 0.0f, 128.0f);
  }
  BufferSortie(kSortieTriggerClavier)[0] = 1.0f;
  if (notesSonnantes_ > 0) BufferSortie(kSortieGateClavier)[0] = 1.0f;
  sorties_->Buffer(kSortieTrigger, v)[0] = 1.0f;
  sorties_->nouvelleNote[v] = cleVoix_[v];
  Remplit(sorties_->Buffer(kSortieGate, v), longueurTrame_, 1.0f);
}

void CClavier::Relache(int v, bool effaceGateClavier) {
  if (effaceGateClavier && notesSonnantes_ == 0 && !arpEnCours_)
    Efface(BufferSortie(kSortieGateClavier), longueurTrame_);
  Efface(sorties_->Buffer(kSortieGate, v), longueurTrame_);
  Efface(sorties_->Buffer(kSortieTrigger, v), longueurTrame_);
  Efface(BufferSortie(kSortieTriggerClavier), longueurTrame_);
  sorties_->pressionCible[v] = sorties_->pressionCourante[v] = 0.0f;
}

void CClavier::RelacheEtMarque(int v) {
  Relache(v);
  sonne_[v] = false;
  velociteVoix_[v] = -1;
}

void CClavier::Joue(int v, int cle, int velocite) {
  cleVoix_[v] = cle;
  sonne_[v] = true;
  velociteVoix_[v] = velocite;
  TriggOnOff(v, 1);
}

void CClavier::GenereTriggClavier() {
  if (nombreVoix_ > 0) sorties_->Buffer(kSortieTrigger, listeVoix_[0])[0] = 1.0f;
  BufferSortie(kSortieTriggerClavier)[0] = 1.0f;
}

void CClavier::TriggAllOnOff(int on) {
  if (on) {
    BufferSortie(kSortieTriggerClavier)[0] = 1.0f;
    BufferSortie(kSortieGateClavier)[0] = 1.0f;
    return;
  }
  Efface(BufferSortie(kSortieTriggerClavier), longueurTrame_);
  if (touches_.Nombre() == 0) Efface(BufferSortie(kSortieGateClavier), longueurTrame_);
}

// ---------------------------------------------------------------- note-on

void CClavier::GestionNoteOn(int cle, int velocite, int /*canal*/) {
  if (cle < 0 || cle >= kCles || !sorties_) return;
  if (nombreVoix_ == 0) {
    // No voice, but keyboard-driven modules still hear the key.
    BufferSortie(kSortieTriggerClavier)[0] = 1.0f;
    BufferSortie(kSortieGateClavier)[0] = 1.0f;
    return;
  }
  if (bourdon_ && notesSonnantes_ == 0) {
    const int v = listeVoix_[0];
    Relache(v);
    cleVoix_[v] = 60;
    sonne_[v] = false;
    velociteVoix_[v] = -1;
  }
  switch (mode_) {
    case kPolyCirculaire:
    case kPolyFenetre:
    case kPolyReset:
    case kPolyDerniere:
    case kPolyAleatoire:
      NoteOnPolyphonique(cle, velocite);
      break;
    case kMonoBasse:
    case kMonoHaute:
    case kMonoDerniere:
      NoteOnMonophonique(cle, velocite);
      break;
    default:
      break;
  }
}

double CClavier::TireAleatoire() {
  aleatoire_ = 4.0 * static_cast<double>(facteurAleatoire_) * aleatoire_ * (1.0 - aleatoire_);
  aleatoire_ = std::min(std::max(aleatoire_, 1e-16), 0.9999999999999999);
  return aleatoire_;
}

int CClavier::RechercheCirculaire() {
  const int n = nombreVoix_;
  for (int essai = 0; essai < n; ++essai) {
    if (++pointeur_ >= n || pointeur_ < 0) pointeur_ = 0;
    if (sorties_->EstLibre(listeVoix_[pointeur_])) return listeVoix_[pointeur_];
  }
  return -1;
}

// A window of W positions that slides by one each time the search runs past
// its end, so that voices are reused in small groups.
int CClavier::RechercheFenetre() {
  const int n = nombreVoix_;
  const int W = n < 3 ? n : n < 7 ? 3 : n < 13 ? 7 : 13;
  const int limite = n < 3 ? n : std::min(debutFenetre_ + W, n);
  for (int essai = 0; essai < W; ++essai) {
    ++pointeur_;
    if (pointeur_ >= limite || pointeur_ < 0) {
      ++debutFenetre_;
      if (debutFenetre_ >= n + 1 - W) debutFenetre_ = 0;
      pointeur_ = debutFenetre_;
    }
    if (sorties_->EstLibre(listeVoix_[pointeur_])) return listeVoix_[pointeur_];
  }
  return -1;
}

// The free voice for one unison pass, -1 when every voice is busy. Sets
// `volee` when the voice was taken without being free (random mode).
int CClavier::ChercheVoixLibre(int cle, bool& volee) {
  const int n = nombreVoix_;
  volee = false;
  switch (mode_) {
    case kPolyFenetre: {
      const int v = RechercheFenetre();
      return v >= 0 ? v : RechercheCirculaire();
    }
    case kPolyReset:
      pointeur_ = -1;
      for (int essai = 0; essai < n; ++essai) {
        pointeur_ = std::min(pointeur_ + 1, n - 1);
        if (sorties_->EstLibre(listeVoix_[pointeur_])) return listeVoix_[pointeur_];
      }
      return -1;
    case kPolyDerniere:
      for (int i = 0; i < n; ++i) {
        const int v = listeVoix_[i];
        if (!sonne_[v] && cleVoix_[v] == cle && sorties_->EstLibre(v)) {
          pointeur_ = i;
          return v;
        }
      }
      return RechercheCirculaire();
    case kPolyAleatoire: {
      int libres[kVoix];
      int positions[kVoix];
      int c = 0;
      for (int i = 0; i < n; ++i)
        if (sorties_->EstLibre(listeVoix_[i])) {
          positions[c] = i;
          libres[c++] = listeVoix_[i];
        }
      const double x = TireAleatoire();
      if (c > 0) {
        const int j = std::min(static_cast<int>(c * x), c - 1);
        pointeur_ = positions[j];
        return libres[j];
      }
      volee = true;
      pointeur_ = std::min(static_cast<int>(n * TireAleatoire()), n - 1);
      return listeVoix_[pointeur_];
    }
    default:
      return RechercheCirculaire();
  }
}

bool CClavier::ClePossedeVoix(int cle) const {
  for (int i = 0; i < nombreVoix_; ++i)
    if (sonne_[listeVoix_[i]] && cleVoix_[listeVoix_[i]] == cle) return true;
  return false;
}

// The voice to steal: that of the oldest held key that still owns a voice, the
// first voice of the list when no voice plays a held key.
int CClavier::Vole() {
  const int ancienne = touches_.PlusAncienne([this](int cle) { return ClePossedeVoix(cle); });
  pointeur_ = 0;
  if (ancienne != kAucuneCle)
    for (int i = 0; i < nombreVoix_; ++i)
      if (sonne_[listeVoix_[i]] && cleVoix_[listeVoix_[i]] == ancienne) {
        pointeur_ = i;
        break;
      }
  return listeVoix_[pointeur_];
}

void CClavier::NoteOnPolyphonique(int cle, int velocite) {
  for (int u = 0; u < unisson_; ++u) {
    bool volee = false;
    int v = ChercheVoixLibre(cle, volee);
    if (v >= 0 && !volee) {
      if (u == 0) ++notesSonnantes_;
    } else if (v < 0) {
      v = Vole();
    }
    Joue(v, cle, velocite);
  }
}

void CClavier::NoteOnMonophonique(int cle, int velocite) {
  const int g = notesSonnantes_;
  const int U = std::min(unisson_, nombreVoix_);
  const int V = std::min(triphonique_ ? 3 * unisson_ : unisson_, nombreVoix_);
  const int premiere = listeVoix_[0];
  bool depuisSilence = g == 0;
  int w = kAucuneCle;
  if (g == 1 && sonne_[premiere]) {
    w = cleVoix_[premiere];
  } else if (g > 0) {
    // Bring every voice of the list back to one sounding key.
    for (int i = 0; i < nombreVoix_; ++i) {
      const int v = listeVoix_[i];
      if (!sonne_[v]) continue;
      if (w == kAucuneCle || (mode_ == kMonoHaute ? cleVoix_[v] > w : cleVoix_[v] < w)) w = cleVoix_[v];
    }
    if (w == kAucuneCle) {
      depuisSilence = true;  // the count was stale: nothing sounds
    } else {
      for (int i = 0; i < nombreVoix_; ++i) {
        const int v = listeVoix_[i];
        if (!sonne_[v]) continue;
        RelacheEtMarque(v);
        if (notesSonnantes_ > 0) --notesSonnantes_;
      }
      Joue(premiere, w, velocite);
      ++notesSonnantes_;
      for (int p = 1; p < V; ++p) {
        const int v = listeVoix_[p];
        cleVoix_[v] = w;
        sonne_[v] = true;
        velociteVoix_[v] = velocite;
        if (p < U) TriggOnOff(v, 1);
      }
    }
  }
  if (depuisSilence) notesSonnantes_ = 1;

  // A key played from silence always sounds, whatever its number.
  const bool prend = depuisSilence || mode_ == kMonoDerniere || (mode_ == kMonoBasse ? cle < w : cle > w);
  if (prend) {
    for (int p = 0; p < V; ++p) {
      const int v = listeVoix_[p];
      cleVoix_[v] = cle;
      sonne_[v] = true;
      velociteVoix_[v] = velocite;
      sorties_->nouvelleNote[v] = cle;
    }
    if (!legato_ || depuisSilence) {
      for (int p = 0; p < U; ++p) TriggOnOff(listeVoix_[p], 1);
      if (legato_) {
        // From silence a legato voice starts on its key instead of gliding there.
        for (int p = 0; p < V; ++p) {
          const int v = listeVoix_[p];
          positionA_[v] = positionB_[v] = static_cast<float>(cle);
          MajSuiviClavier(static_cast<float>(cle), static_cast<float>(cle), v);
        }
      }
    }
  }
  pointeur_ = 0;
}

// ---------------------------------------------------------------- note-off

void CClavier::GestionNoteOff(int cle, int velocite) {
  if (!sorties_) return;
  if (nombreVoix_ == 0) {
    Efface(BufferSortie(kSortieTriggerClavier), longueurTrame_);
    if (touches_.Nombre() == 0) Efface(BufferSortie(kSortieGateClavier), longueurTrame_);
    return;
  }
  // The arpeggiator releases each key it started, one by one; a monophonic
  // mode may count those keys as one note, so its releases never stop at a
  // count of 0 (a voice would be left sounding).
  if (notesSonnantes_ == 0 && !arpEnCours_) return;

  if (cle == kToutesNotes) {
    for (int i = 0; i < nombreVoix_; ++i) {
      const int v = listeVoix_[i];
      Relache(v, false);
      sonne_[v] = false;
      velociteVoix_[v] = -1;
      positionA_[v] = positionB_[v] = 60.0f;
      MajSuiviClavier(60.0f, 60.0f, v);
    }
    notesSonnantes_ = 0;
    Efface(BufferSortie(kSortieTriggerClavier), longueurTrame_);
    if (touches_.Nombre() == 0) Efface(BufferSortie(kSortieGateClavier), longueurTrame_);
  } else if (touches_.Nombre() < notesSonnantes_ || arpEnCours_) {
    if (notesSonnantes_ > 0) --notesSonnantes_;
    for (int i = 0; i < nombreVoix_; ++i) {
      const int v = listeVoix_[i];
      if (sonne_[v] && cleVoix_[v] == cle) RelacheEtMarque(v);
    }
  } else {
    // A held key without a voice takes the voices over, without a retrigger.
    const auto sansVoix = [this](int k) { return !ClePossedeVoix(k); };
    int candidat = kAucuneCle;
    if (mode_ == kMonoDerniere) {
      candidat = touches_.PlusAncienne(sansVoix);
    } else {
      for (int i = 0; i < touches_.NombreListe(); ++i) {
        const int k = touches_.CleListe(i);
        if (!sansVoix(k)) continue;
        candidat = k;
        if (mode_ != kMonoHaute) break;  // lowest; high priority walks on to the highest
      }
    }
    for (int i = 0; i < nombreVoix_; ++i) {
      const int v = listeVoix_[i];
      if (candidat != kAucuneCle) sorties_->monoChangeNote[v] = kAucuneCle;
      if (!sonne_[v] || cleVoix_[v] != cle) continue;
      if (candidat != kAucuneCle) {
        cleVoix_[v] = candidat;
        velociteVoix_[v] = velocite;
        sorties_->monoChangeNote[v] = candidat;
      } else {
        RelacheEtMarque(v);
      }
    }
  }
  if (bourdon_ && notesSonnantes_ == 0) Bourdon(1);
}

void CClavier::Bourdon(int on) {
  if (nombreVoix_ == 0) return;
  const int v = listeVoix_[0];
  if (on) {
    Joue(v, 60, 60);
  } else {
    Relache(v);
    cleVoix_[v] = 60;
    sonne_[v] = false;
    velociteVoix_[v] = -1;
  }
}

// ---------------------------------------------------------------- mode and unison

void CClavier::TypeAffectation(int mode, int unisson, int arpPermis) {
  unisson = std::clamp(unisson, 1, kVoix);
  arpPermis_ = arpPermis;
  if (mode != mode_) {
    mode_ = mode;
    GestionNoteOff(kToutesNotes, 0);
  } else if (EstMonophonique(mode) && unisson < unisson_) {
    for (int p = unisson; p < std::min(unisson_, nombreVoix_); ++p) {
      const int v = listeVoix_[p];
      if (!sonne_[v]) continue;
      Relache(v);
      sonne_[v] = false;  // the velocity is kept
    }
    for (int p = unisson; p < nombreVoix_; ++p) voix_.ActivitePermanente(listeVoix_[p], 0);
  }
  unisson_ = unisson;
  mode_ = mode;
  // Monophonic voices keep running while silent.
  for (int p = 0; p < nombreVoix_; ++p) voix_.ActivitePermanente(listeVoix_[p], 0);
  if (EstMonophonique(mode_))
    for (int p = 0; p < std::min(unisson_, nombreVoix_); ++p) voix_.ActivitePermanente(listeVoix_[p], 1);
}

}  // namespace tolv
