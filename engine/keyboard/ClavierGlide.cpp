// Glide, performance controllers and the keyboard's own outputs and inputs.
// Once per frame LissageControles smooths the controllers that somebody reads,
// then GestionPortamento moves every voice of the list along its glide
// and writes its tracking, velocity and pressure values.

#include <algorithm>
#include <cmath>

#include "engine/keyboard/Clavier.h"
#include "engine/keyboard/GestionClaviers.h"

namespace tolv {

// ---------------------------------------------------------------- outputs and inputs

stEchangeAudio* CClavier::GetStructureEchangeSortie(int type) {
  const int i = IndexSortie(type);
  if (i < 0) return nullptr;
  // Reader counts decide whether the smoothing pass fills a buffer or clears it, so each counted
  // request needs a matching LibereStructureEchangeSortie with the same type.
  if (SortieComptee(type)) {
    ++utilisateurs_[i];
    // The bipolar wheel is computed from the plain wheel's buffer, so a reader of it also counts
    // as a reader of the plain wheel; otherwise LisseMolette would find no source values.
    if (type == kSortieMoletteBipolaire) ++utilisateurs_[IndexSortie(kSortieMolette)];
  }
  return &sortie_[i];
}

void CClavier::LibereStructureEchangeSortie(int type, int) {
  const int i = IndexSortie(type);
  if (i < 0 || !SortieComptee(type)) return;
  Decremente(utilisateurs_[i]);
  if (type == kSortieMoletteBipolaire) Decremente(utilisateurs_[IndexSortie(kSortieMolette)]);
}

int CClavier::ConnectionEntree(int type, stEchangeAudio* source, int cle, int voix, int opt1, int opt2) {
  if (type == kEntreeGlideForce) {
    // One source serves the whole keyboard, so the voice is ignored and a later connection
    // replaces the earlier one. The pointer is read at each glide pass and must stay valid until
    // DeconnectionEntree clears it.
    entreeGlideForce_ = source;
    return 0;
  }
  if (voix < 0 || voix >= kVoix) return 0;
  if (type == kEntreePitch) return entreePitch_[voix].Connection(source, cle, opt1, opt2);
  if (type == kEntreeTempsGlide) return entreeTempsGlide_[voix].Connection(source, cle, opt1, opt2);
  return 0;
}

void CClavier::DeconnectionEntree(int type, int cle, int voix) {
  if (type == kEntreeGlideForce) {
    entreeGlideForce_ = nullptr;
    return;
  }
  if (voix < 0 || voix >= kVoix) return;
  if (type == kEntreePitch) entreePitch_[voix].Deconnection(cle);
  if (type == kEntreeTempsGlide) entreeTempsGlide_[voix].Deconnection(cle);
}

void CClavier::AmountConnectionEntree(int cle, int type, int, float amount, int voix) {
  if (voix < 0 || voix >= kVoix) return;
  if (type == kEntreePitch) entreePitch_[voix].InitAmount(cle, amount);
  if (type == kEntreeTempsGlide) entreeTempsGlide_[voix].InitAmount(cle, amount);
}

// ---------------------------------------------------------------- settings

void CClavier::SetPortamentoTime(int voix, float temps) {
  // A negative voice selects every voice and an index of kVoix or more is ignored; the on/off,
  // amount, target and SetPortamento setters follow the same rule.
  if (voix >= kVoix) return;
  const int debut = voix < 0 ? 0 : voix, fin = voix < 0 ? kVoix : voix + 1;
  for (int v = debut; v < fin; ++v) {
    // The comparison also turns a NaN into 0, which the glide pass treats as a jump.
    tempsGlide_[v] = temps > 0.0f ? temps : 0.0f;
    // The step is in keys per frame. With a time of 100, a base of 48 and frames of 64 samples,
    // the divisor is 10 * 100 * 48 / 64 = 750 frames, so a linear glide moves 127 / 750, about
    // 0.17 key, per frame.
    pasGlide_[v] =
        tempsGlide_[v] == 0.0f
            ? 1.0f
            : 127.0f / (10.0f * tempsGlide_[v] * baseGlide_[v] / static_cast<float>(longueurTrame_));
  }
}

void CClavier::SetPortamentoOnOff(int voix, int on) {
  if (voix >= kVoix) return;
  for (int v = voix < 0 ? 0 : voix; v < (voix < 0 ? kVoix : voix + 1); ++v) portamento_[v] = on;
}

void CClavier::SetGlideAmount(int voix, int on, float amount) {
  if (voix >= kVoix) return;
  for (int v = voix < 0 ? 0 : voix; v < (voix < 0 ? kVoix : voix + 1); ++v) {
    glideDepuisOn_[v] = on;
    glideDepuis_[v] = amount;
  }
}

void CClavier::SetSelectPortamento(int voix, int osc1, int osc2, int filtre, int quatrieme) {
  if (voix >= kVoix) return;
  for (int v = voix < 0 ? 0 : voix; v < (voix < 0 ? kVoix : voix + 1); ++v) {
    cibleGlide_[0][v] = osc1;
    cibleGlide_[1][v] = osc2;
    cibleGlide_[2][v] = filtre;
    cibleGlide_[3][v] = quatrieme;
  }
}

void CClavier::SetNewPortamentoLogarithm(int voix, int courbe) {
  // A negative index does not mean all voices here; it is ignored.
  if (voix >= 0 && voix < kVoix) courbe_[voix] = courbe;
}

void CClavier::SetPortamento(int voix, float temps, int on, int legato, int pasAPas, int bourdon) {
  if (voix >= kVoix) return;
  for (int v = voix < 0 ? 0 : voix; v < (voix < 0 ? kVoix : voix + 1); ++v) {
    tempsGlide_[v] = temps > 0.0f ? temps : 0.0f;
    pasGlide_[v] = tempsGlide_[v] == 0.0f ? 1.0f : 127.0f / (10.0f * tempsGlide_[v]);
    portamento_[v] = on;
    pasAPas_[v] = pasAPas;
  }
  legato_ = legato;
  bourdon_ = bourdon;
  // The drone is only requested here. GestionPortamento takes the request up at its next pass that
  // has voices in the list.
  bourdonEnAttente_ = 1;
}

void CClavier::SetReglage(int voix, float amount) {
  // An amount of 0.5 gives a factor of 1.05. The step in pasGlide_ is left as it is;
  // SetPortamentoTime is what reads the new base.
  variation_ = 1.0f + 0.1f * amount;
  if (voix >= 0 && voix < kVoix) baseGlide_[voix] = variation_ * echParMs_;
}

void CClavier::SetPitchBend(float valeur, int canal) {
  // Only the target changes here, as in the four setters below; the audible value moves toward it
  // frame by frame in LissageControles.
  if (DansCanal(canal)) bendCible_ = valeur;
}
void CClavier::SetMolette(float valeur, int canal) {
  if (DansCanal(canal)) moletteCible_ = valeur;
}
void CClavier::SetFootExp(float valeur, int canal) {
  if (DansCanal(canal)) expressionCible_ = valeur;
}
void CClavier::SetModExp(float valeur, int canal) {
  if (DansCanal(canal)) expression2Cible_ = valeur;
}
void CClavier::SetPressure(float valeur, int canal) {
  if (DansCanal(canal)) pressionCanalCible_ = valeur;
}

void CClavier::SetAfterTouch(float valeur, int cle, int canal) {
  if (!DansCanal(canal) || !sorties_) return;
  // A negative key stands for pressure on the whole channel: it skips the range test and reaches
  // all voices of the list, sounding or not. A real key reaches only the sounding voices that hold
  // it.
  if (cle >= 0 && (cle < cleBasse_ || cle > cleHaute_)) return;
  for (int i = 0; i < nombreVoix_; ++i) {
    const int v = listeVoix_[i];
    if (cle < 0 || (sonne_[v] && cleVoix_[v] == cle)) sorties_->pressionCible[v] = valeur;
  }
}

void CClavier::SetControllerRange(float molette, float velocite, float pression, float s1, float s2, float s3,
                                  float s4) {
  plageMolette_ = molette;
  plageVelocite_ = velocite;
  plagePression_ = pression;
  const float s[4] = {s1, s2, s3, s4};
  for (int k = 0; k < 4; ++k) echelleSuivi_[k] = s[k] * 0.25f;
}

// ---------------------------------------------------------------- per-frame pass

void CClavier::LissageControles(int pulsation, int efface) {
  if (!sorties_) return;
  // The arpeggiator runs first so that the glide pass at the end of this method already works on
  // the voices as its note-ons and note-offs left them.
  PasseArpegiateur(pulsation, efface);
  LissePitchBend();
  LisseMolette();
  LisseControleur(kSortieExpression, expressionCourante_, expressionCible_, 1.0f);
  LisseControleur(kSortieExpression2, expression2Courante_, expression2Cible_, 1.0f);
  LisseControleur(kSortiePressionCanal, pressionCanalCourante_, pressionCanalCible_, 1.0f);

  // The pedal is written without smoothing. The written flag makes the buffer get cleared once
  // after its last reader leaves, not at every frame.
  const int i = IndexSortie(kSortiePedale);
  if (utilisateurs_[i] > 0) {
    Remplit(buffersSortie_[i], longueurTrame_, static_cast<float>(pedaleBrute_));
    ecrite_[i] = 1;
  } else if (ecrite_[i]) {
    ecrite_[i] = 0;
    Efface(buffersSortie_[i], longueurTrame_);
  }
  GestionPortamento();
}

// After a pass, another one changes nothing when:
// - the arpeggiator is off and stays off, and the held list is taken over: the
//   pass then sets the same step, phase and flags and clears nothing new;
// - no smoothed controller has readers (the pass has cleared them, and each
//   current value sits on its target); the pedal output is written with the
//   same value;
// - no voice of the list sounds, none waits for a drone, no input forces a glide
//   and every gliding voice sits on its key (the glide pass writes the same
//   positions); the pitch and glide-time inputs are read only by sounding or
//   moving voices, and the pressure pass only by sounding ones.
bool CClavier::PointFixe() const {
  if (!sorties_) return true;
  if (arpActif_ || arpEnCours_ || touches_.ListeChangee()) return false;
  for (int type :
       {kSortiePitchBend, kSortieMolette, kSortieExpression, kSortieExpression2, kSortiePressionCanal})
    if (utilisateurs_[IndexSortie(type)] > 0) return false;
  // This test must precede the drone test: with an empty list GestionPortamento returns before it
  // looks at the pending request, so another pass would still change nothing.
  if (nombreVoix_ == 0) return true;
  if (bourdonEnAttente_ || entreeGlideForce_) return false;
  for (int i = 0; i < nombreVoix_; ++i) {
    const int v = listeVoix_[i];
    if (sonne_[v]) return false;
    const float t = static_cast<float>(cleVoix_[v]);
    // Exact comparison works because the glide pass sets both positions to the key itself once a
    // silent voice is within 0.01 of it.
    if ((portamento_[v] || glideDepuisOn_[v]) && (positionA_[v] != t || positionB_[v] != t)) return false;
  }
  return true;
}

// Smoothing toward the target (30 ms) while the output has readers; an output
// without readers is cleared once and jumps to its target.
void CClavier::LisseControleur(int type, float& courant, float cible, float gain) {
  const int i = IndexSortie(type);
  float* b = buffersSortie_[i];
  if (utilisateurs_[i] == 0) {
    if (ecrite_[i]) {
      ecrite_[i] = 0;
      courant = cible;
      Efface(b, longueurTrame_);
    }
    return;
  }
  if (std::fabs(courant - cible) > 1e-4f) {
    for (int n = 0; n < longueurTrame_; ++n) {
      // The reference updates the controller's own member at each sample, so the next frame
      // continues where this one ended. The gain scales only the output, which keeps the member
      // comparable with its target.
      courant -= (courant - cible) * c30_;
      b[n] = courant * gain;
    }
  } else {
    courant = cible;
    Remplit(b, longueurTrame_, courant * gain);
  }
  ecrite_[i] = 1;
}

// Large bend jumps follow quickly (10 ms), small moves gently (50 ms).
void CClavier::LissePitchBend() {
  const int i = IndexSortie(kSortiePitchBend);
  float* b = buffersSortie_[i];
  if (utilisateurs_[i] == 0) {
    if (ecrite_[i]) {
      ecrite_[i] = 0;
      bendCourant_ = bendCible_;
      Efface(b, longueurTrame_);
    }
    return;
  }
  const float d = std::fabs(bendCourant_ - bendCible_);
  if (d < 1e-4f) {
    bendCourant_ = bendCible_;
    Remplit(b, longueurTrame_, bendCourant_);
  } else {
    // The coefficient is chosen once per frame from the distance at its start. A jump from 0 to 1
    // begins with the fast one and changes to the slow one at the first frame that starts 0.5 or
    // less from the target.
    const float c = d > 0.5f ? c10_ : c50_;
    for (int n = 0; n < longueurTrame_; ++n) {
      bendCourant_ -= (bendCourant_ - bendCible_) * c;
      b[n] = bendCourant_;
    }
  }
  ecrite_[i] = 1;
}

void CClavier::LisseMolette() {
  // This must come first, since the bipolar output below is derived from the buffer it fills,
  // range already applied: 0 becomes -1, 0.5 becomes 0 and 1 becomes 1.
  LisseControleur(kSortieMolette, moletteCourante_, moletteCible_, plageMolette_);
  const int i10 = IndexSortie(kSortieMolette), i11 = IndexSortie(kSortieMoletteBipolaire);
  if (utilisateurs_[i10] > 0) {
    if (utilisateurs_[i11] > 0) {
      for (int n = 0; n < longueurTrame_; ++n) buffersSortie_[i11][n] = 2.0f * buffersSortie_[i10][n] - 1.0f;
      ecrite_[i11] = 1;
    }
  } else if (ecrite_[i11]) {
    Efface(buffersSortie_[i11], longueurTrame_);
  }
}

void CClavier::ReInitTrigg() {
  if (float* b = BufferSortie(kSortieTriggerClavier)) b[0] = 0.0f;
}

void CClavier::MajSuiviClavier(float p, float q, int voix) {
  if (!sorties_ || voix < 0 || voix >= kVoix) return;
  const float a = p + entreePitch_[voix].SommeControle();
  for (int k = 0; k < 4; ++k) {
    // Here p is the gliding position and q the key it heads for. Each of the four targets takes
    // the glided pitch, with the pitch input added, only if glide is selected for it; otherwise it
    // gets q alone.
    const float valeur = (cibleGlide_[k][voix] && glideActive_) ? a : q;
    // With a scale setting of 1, stored as 0.25, and a centre of 60, key 72 gives 12 * 0.25 / 12 =
    // 0.25.
    const float suivi = (valeur - static_cast<float>(centreSuivi_[k])) * echelleSuivi_[k] / 12.0f;
    // Adding k relies on the four pitch output types having consecutive values.
    sorties_->Buffer(kSortiePitchOsc1 + k, voix)[0] = suivi;
    // This output is shared by all voices, so it keeps the value of the last voice updated.
    if (k == 0) BufferSortie(kSortiePitchClavier)[0] = suivi;
  }
}

void CClavier::EcritVelocite(int v) {
  // A velocity of 0 or less leaves the previous values in place. With a range of 1, velocity 64
  // writes 64 / 127, about 0.5.
  if (velociteVoix_[v] <= 0) return;
  const float valeur = static_cast<float>(velociteVoix_[v]) * plageVelocite_ / 127.0f;
  sorties_->Buffer(kSortieVelocite, v)[0] = valeur;
  BufferSortie(kSortieVelociteClavier)[0] = valeur;
}

void CClavier::GestionPortamento() {
  if (nombreVoix_ == 0) return;
  if (bourdonEnAttente_) {
    // The request is consumed by this pass either way, and Bourdon is called only if no note
    // sounds.
    bourdonEnAttente_ = 0;
    if (notesSonnantes_ == 0) Bourdon(bourdon_);
  }
  const bool glideForce = entreeGlideForce_ && entreeGlideForce_->Premier() > 0.1f;
  for (int i = 0; i < nombreVoix_; ++i) {
    const int v = listeVoix_[i];
    glisse_[v] = (glideForce || portamento_[v]) ? 1 : 0;
    // Without any glide a sounding voice sits directly on its key, while a silent one keeps its
    // position and outputs untouched.
    if (!glisse_[v] && !glideDepuisOn_[v]) {
      if (sonne_[v]) {
        positionA_[v] = static_cast<float>(cleVoix_[v]);
        MajSuiviClavier(positionA_[v], positionA_[v], v);
        EcritVelocite(v);
      }
      continue;
    }
    // Glide-time modulation scales the same per-frame step as the plain time.
    float r = pasGlide_[v];
    if (!entreeTempsGlide_[v].EstVide()) {
      // The lower bound keeps the divisor at 0.1 or more. At -0.9 the step is ten times as large,
      // at 1 it is halved.
      const float m = std::clamp(entreeTempsGlide_[v].SommeControle(), -0.9f, 1.0f);
      r = pasGlide_[v] / (1.0f + m);
    }
    const float t = static_cast<float>(cleVoix_[v]);
    float& A = positionA_[v];
    float& B = positionB_[v];
    // A released voice goes on gliding until it is this close, then snaps to the key and stops
    // writing its outputs.
    if (!sonne_[v] && std::fabs(A - t) <= 0.01f) {
      A = B = t;
      continue;
    }
    if (tempsGlide_[v] == 0.0f) {
      A = B = t;  // no glide time: the pitch jumps
    } else if (version_ <= 1) {
      // Linear glide, with min and max stopping it on the key: from 60 to 61 with a step of 0.4 it
      // goes 60.4, 60.8, 61.
      A = A < t ? std::min(A + r, t) : std::max(A - r, t);
    } else if (r == 1.0f) {
      A = B = t;
    } else if (courbe_[v]) {
      // B moves linearly and A trails behind it, which softens the start. From 60 to 72 with a
      // step of 0.5, B reaches 60.5 and A covers a quarter of the gap, 60.125.
      B = B < t ? std::min(B + r, t) : std::max(B - r, t);
      const float f = std::min(r / 2.0f, 1.0f);  // never past the target
      A = f >= 1.0f ? B : A + (B - A) * f;
    } else {
      // Each frame covers a fixed share of the remaining distance, so the glide slows as it nears
      // the key. A step of 2 gives 0.2: from 60 to 72 it goes 62.4, then 64.32.
      const float f = std::min(r / 10.0f, 1.0f);
      A = f >= 1.0f ? t : A + (t - A) * f;
    }
    // Stepped glide rounds down only the value sent out; A keeps its fraction, or steps smaller
    // than a key would never add up.
    MajSuiviClavier(pasAPas_[v] ? std::floor(A) : A, t, v);
    EcritVelocite(v);
  }
  GestionPression();
}

void CClavier::GestionPression() {
  for (int i = 0; i < nombreVoix_; ++i) {
    const int v = listeVoix_[i];
    // Silent voices are skipped, so their smoothed pressure stays where it was.
    if (sonne_[v]) sorties_->LissePression(v, plagePression_, coefPression_, longueurTrame_);
  }
}

}  // namespace tolv
