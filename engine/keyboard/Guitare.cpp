// The channel-per-voice router: binding, note events, the recording outputs,
// the per-frame glide and output writing, and the module connections.

#include "engine/keyboard/Guitare.h"

#include <algorithm>
#include <cmath>

#include "engine/keyboard/GestionClaviers.h"

namespace tolv {
namespace {

// A key from a float, held within 0..127 (NaN gives 0) before the conversion.
int CleBornee(float x) { return x >= 0.0f ? static_cast<int>(std::min(x, 127.0f)) : 0; }

}  // namespace

// ---------------------------------------------------------------- life cycle

int CGuitare::Init(CGestionClaviers* gestion, float sampleRate, int longueurTrame) {
  gestion_ = gestion;
  // Without a manager there are no records, and the methods that write them return early on this
  // null pointer.
  sorties_ = gestion ? &gestion->Sorties() : nullptr;
  longueurTrame_ = longueurTrame;
  // The frame length and variation_ must be set before ChgtFreq, which uses both to work out the
  // glide steps.
  variation_ = 1.0f;
  ChgtFreq(sampleRate);
  canalPression_ = kOmni;
  plagePression_ = 1.0f;
  plageVelocite_ = 2.0f;
  for (int k = 0; k < 4; ++k) {
    echelle_[k] = 0.25f;
    centre_[k] = 60;
  }
  glideActive_ = 1;
  courbe_ = 0;
  silence_.Init(longueurTrame);
  for (int v = 0; v < kVoix; ++v) {
    canal_[v] = piste_[v] = -1;
    hauteur_[v] = 60.0f;
    cle_[v] = 60;  // released from key 60
    tenue_[v] = false;
    velocite_[v] = -1;
    portamento_[v] = pasAPas_[v] = glideDepuisOn_[v] = etatGate_[v] = 0;
    tempsGlide_[v] = 1.0f;
    glideDepuis_[v] = 0.0f;
    baseGlide_[v] = echParMs_;
    for (int k = 0; k < 4; ++k) cibleGlide_[k][v] = 1;
    for (stListeEntrees<1>* l :
         {&entreePitch_[v], &entreeTempsGlide_[v], &entreeGate_[v], &entreeHauteur_[v], &entreeVelocite_[v]})
      l->Vide(&silence_.rec);
  }
  // The steps are worked out again because the loop above has just replaced the times and bases
  // that ChgtFreq used.
  for (int v = 0; v < kVoix; ++v) SetPortamentoTime(v, tempsGlide_[v]);
  ReconstruitListes();
  entreeGlideForce_ = nullptr;
  // Index i is the output type minus kSortieEnrTrigger, the mapping GetStructureEchangeSortie
  // relies on.
  const int32_t polarites[3] = {0, kBipolaire, kUnipolaire};
  for (int i = 0; i < 3; ++i) {
    AlloueBuffer(buffersSortie_[i], longueurTrame);
    RemplitEchange(sortie_[i], buffersSortie_[i], kRythmeTrame, polarites[i]);
  }
  utilisateurs_ = 0;
  derniereCle_ = kAucuneCle;
  return 0;
}

// The glide steps are per frame: they follow the rate, as the keyboards' do.
void CGuitare::ChgtFreq(float sampleRate) {
  sampleRate_ = sampleRate;
  echParMs_ = sampleRate / 1000.0f;
  periode_ = 1.0f / sampleRate;
  // One-pole smoothing coefficient per sample for a 30 ms time constant: at 44100 Hz that is 1323
  // samples, so about 0.00076.
  coefPression_ = 1.0f - std::exp(-1.0f / (30.0f * echParMs_));
  for (int v = 0; v < kVoix; ++v) {
    baseGlide_[v] = echParMs_ * variation_;
    // Passing each voice its own time leaves the time as it was and renews the step, which depends
    // on the base just changed.
    SetPortamentoTime(v, tempsGlide_[v]);
  }
}

void CGuitare::Fin() {
  silence_.Fin();
  for (int i = 0; i < 3; ++i) {
    LibereBuffer(buffersSortie_[i]);
    sortie_[i].buffer = nullptr;
  }
  // The records belong to the manager, so the pointer is dropped and nothing is freed through it.
  sorties_ = nullptr;
}

// ---------------------------------------------------------------- binding

void CGuitare::ReconstruitListes() {
  // Packs the bound voices into two dense lists in rising voice order, so the event and frame
  // loops skip unbound voices. It has to run after any change to canal_ or piste_, or those loops
  // work on old bindings.
  nombreCanal_ = nombrePiste_ = 0;
  for (int v = 0; v < kVoix; ++v) {
    if (canal_[v] >= 0) voixCanal_[nombreCanal_++] = v;
    if (piste_[v] >= 0) voixPiste_[nombrePiste_++] = v;
  }
}

// The voice's gate and trigger close for the whole frame; `marque` also forgets
// the velocity (a track gate falling keeps it).
void CGuitare::Relache(int v, bool marque) {
  tenue_[v] = false;
  // -1 stops GlisseEtEcrit from writing the velocity record, which then keeps its last value.
  if (marque) velocite_[v] = -1;
  if (!sorties_) return;
  Efface(sorties_->Buffer(kSortieGate, v), longueurTrame_);
  Efface(sorties_->Buffer(kSortieTrigger, v), longueurTrame_);
  sorties_->pressionCible[v] = 0.0f;
}

void CGuitare::AffectationSEM(int voix, int canal) {
  if (!Valide(voix)) return;
  if (canal < 0) {
    LiberationSEM(voix);
    return;
  }
  // Moving a held voice to another channel releases it first, because the old channel's note-off
  // would no longer find it. Binding it again to the same channel leaves the note sounding.
  if (canal_[voix] >= 0 && canal_[voix] != canal && tenue_[voix]) {
    Relache(voix, true);
    hauteur_[voix] = 60.0f;
  }
  canal_[voix] = canal;
  ReconstruitListes();
}

// Unbinding releases a held voice: its note-off could no longer reach it.
void CGuitare::LiberationSEM(int voix) {
  if (!Valide(voix)) return;
  if (canal_[voix] >= 0 && tenue_[voix]) Relache(voix, true);
  canal_[voix] = -1;
  // With no key GlisseEtEcrit returns at once, so the pitch written two lines below stays in the
  // record. At the default centre of 60 that pitch is 0 plus the pitch input.
  cle_[voix] = kAucuneCle;
  hauteur_[voix] = 60.0f;
  MajSuiviClavier(60.0f, 60.0f, voix);
  ReconstruitListes();
}

void CGuitare::AffectationSeqSEM(int voix, int piste) {
  if (!Valide(voix)) return;
  if (piste < 0 || piste >= kPistes) {
    LiberationSeqSEM(voix);
    return;
  }
  // The track gate is tested as well as tenue_: after an all-notes-off a voice can be no longer
  // held while its track gate is still high.
  if (piste_[voix] >= 0 && piste_[voix] != piste && (tenue_[voix] || etatGate_[voix])) {
    Relache(voix, true);
    etatGate_[voix] = 0;
    hauteur_[voix] = 60.0f;
  }
  piste_[voix] = piste;
  ReconstruitListes();
}

void CGuitare::LiberationSeqSEM(int voix) {
  if (!Valide(voix)) return;
  if (piste_[voix] >= 0 && (tenue_[voix] || etatGate_[voix])) Relache(voix, true);
  etatGate_[voix] = 0;
  piste_[voix] = -1;
  cle_[voix] = kAucuneCle;
  hauteur_[voix] = 60.0f;
  MajSuiviClavier(60.0f, 60.0f, voix);
  ReconstruitListes();
}

// ---------------------------------------------------------------- settings

void CGuitare::SetPortamentoOnOff(int voix, int on) {
  // A negative voice means all of them, 0..kVoix-1 just that one, and a higher number nothing. The
  // glide setters below use the same loop.
  if (voix >= kVoix) return;
  for (int v = voix < 0 ? 0 : voix; v < (voix < 0 ? kVoix : voix + 1); ++v) portamento_[v] = on;
}

void CGuitare::SetSelectPortamento(int voix, int osc1, int osc2, int filtre, int quatrieme) {
  if (voix >= kVoix) return;
  for (int v = voix < 0 ? 0 : voix; v < (voix < 0 ? kVoix : voix + 1); ++v) {
    cibleGlide_[0][v] = osc1;
    cibleGlide_[1][v] = osc2;
    cibleGlide_[2][v] = filtre;
    cibleGlide_[3][v] = quatrieme;
  }
}

void CGuitare::SetPortamentoTime(int voix, float temps) {
  if (voix >= kVoix) return;
  for (int v = voix < 0 ? 0 : voix; v < (voix < 0 ? kVoix : voix + 1); ++v) {
    // The comparison turns negative times and NaN into 0, which means no glide.
    tempsGlide_[v] = temps > 0.0f ? temps : 0.0f;
    // Step per frame, scaled so that a glide lasts as long at any rate or frame length. For time
    // 100, base 44.1 and 44 samples: 127 / (10 * 100 * 44.1 / 44) is about 0.127, and
    // GlisseEtEcrit uses a tenth of it, near 1.3 % of the remaining distance.
    pasGlide_[v] =
        tempsGlide_[v] == 0.0f
            ? 1.0f
            : 127.0f / (10.0f * tempsGlide_[v] * baseGlide_[v] / static_cast<float>(longueurTrame_));
  }
}

// The unnamed parameters are legato and bourdon; the router ignores both.
void CGuitare::SetPortamento(int voix, float temps, int on, int, int pasAPas, int) {
  if (voix >= kVoix) return;
  for (int v = voix < 0 ? 0 : voix; v < (voix < 0 ? kVoix : voix + 1); ++v) {
    tempsGlide_[v] = temps > 0.0f ? temps : 0.0f;
    pasGlide_[v] = tempsGlide_[v] == 0.0f ? 1.0f : 127.0f / (10.0f * tempsGlide_[v]);
    portamento_[v] = on;
    pasAPas_[v] = pasAPas;
  }
}

void CGuitare::SetGlideAmount(int voix, int on, float amount) {
  if (voix >= kVoix) return;
  for (int v = voix < 0 ? 0 : voix; v < (voix < 0 ? kVoix : voix + 1); ++v) {
    glideDepuisOn_[v] = on;
    glideDepuis_[v] = amount;
  }
}

void CGuitare::SetReglage(int voix, float amount) {
  // An amount of 1 gives 1.1, which raises a base of 44.1 samples to 48.51.
  variation_ = 1.0f + 0.1f * amount;
  if (Valide(voix)) baseGlide_[voix] = variation_ * echParMs_;
}

void CGuitare::SetControllerRange(float velocite, float pression, float s1, float s2, float s3, float s4) {
  plageVelocite_ = velocite;
  plagePression_ = pression;
  const float s[4] = {s1, s2, s3, s4};
  // A setting of 1 gives 0.25, the value Init uses, so 12 semitones make 0.25 in the pitch record.
  for (int k = 0; k < 4; ++k) echelle_[k] = s[k] * 0.25f;
}

void CGuitare::SetAfterTouch(float valeur, int cle, int canal) {
  // A negative canalPression_ accepts all channels.
  if (!sorties_ || (canalPression_ >= 0 && canalPression_ != canal)) return;
  for (int i = 0; i < nombreCanal_; ++i) {
    const int v = voixCanal_[i];
    // A negative key means pressure without a key and reaches all channel-bound voices; otherwise
    // the voice must be holding that very key on that channel. Only the target is set, and
    // GestionPression moves toward it.
    if (cle < 0 || (tenue_[v] && cle_[v] == cle && canal_[v] == canal)) sorties_->pressionCible[v] = valeur;
  }
}

// ---------------------------------------------------------------- events

// A triggered glide starts up to 32 semitones away, from the key or from where
// the voice is.
void CGuitare::DepartGlide(int v, int cle) {
  if (!glideDepuisOn_[v]) return;
  const float depart = portamento_[v] ? hauteur_[v] : static_cast<float>(cle);
  // With glideDepuis_ at 0.5 and a start of 60 the glide begins at 76. The clamp keeps large
  // amounts within 0..128.
  hauteur_[v] = std::clamp(32.0f * glideDepuis_[v] + depart, 0.0f, 128.0f);
}

void CGuitare::TraitementNote(const stNote& n) {
  if (!NoteValide(n.note) || !sorties_) return;
  if (n.note == kToutesNotes) {
    // All notes off on every channel also closes the voices the tracks hold
    // (a track gate still high must fall and rise again to strike); on one
    // channel it ends that channel's voices like any note-off.
    if (n.on) return;
    for (int v = 0; v < kVoix; ++v) {
      if (canal_[v] >= 0 && (n.canal == kOmni || n.canal == canal_[v])) Relache(v, true);
      // etatGate_ is left high on purpose: this is what makes the track wait for a fall before it
      // can strike again.
      if (piste_[v] >= 0 && n.canal == kOmni) Relache(v, false);
    }
    derniereCle_ = kAucuneCle;
    if (utilisateurs_ > 0) Efface(Sortie(kSortieEnrTrigger), longueurTrame_);
    return;
  }
  if (!n.on) {
    // One note at a time per channel: any note-off of the channel ends it.
    for (int i = 0; i < nombreCanal_; ++i)
      if (canal_[voixCanal_[i]] == n.canal) Relache(voixCanal_[i], true);
  } else {
    for (int i = 0; i < nombreCanal_; ++i) {
      const int v = voixCanal_[i];
      if (canal_[v] != n.canal) continue;
      // The key is stored before DepartGlide and the pitch is left to the next GlisseEtEcrit, so a
      // glide has its start and its target by then.
      cle_[v] = n.note;
      tenue_[v] = true;
      velocite_[v] = n.velocite;
      DepartGlide(v, n.note);
      // The trigger is one sample while the gate fills the frame; ReInitTrigg later clears the
      // trigger and leaves the gate open.
      sorties_->Buffer(kSortieTrigger, v)[0] = 1.0f;
      Remplit(sorties_->Buffer(kSortieGate, v), longueurTrame_, 1.0f);
    }
  }
  // The recording outputs follow notes on any channel, bound to a voice or not, but are written
  // only while somebody uses them.
  if (utilisateurs_ < 1) return;
  if (n.on) {
    Sortie(kSortieEnrTrigger)[0] = 1.0f;
    // With the default range of 2, velocity 127 records 2.0.
    Remplit(Sortie(kSortieEnrVelocite), longueurTrame_,
            static_cast<float>(n.velocite) * plageVelocite_ / 127.0f);
    // Key 72 with centre 60 and scale 0.25 records 12 * 0.25 / 12 = 0.25; keys below the centre go
    // negative.
    Remplit(Sortie(kSortieEnrPitch), longueurTrame_,
            static_cast<float>(n.note - centre_[0]) * echelle_[0] / 12.0f);
    derniereCle_ = n.note;
  } else if (n.note == derniereCle_) {
    // Only the latest key ends the recording trigger: after 60 on and 64 on, releasing 60 changes
    // nothing and releasing 64 clears it.
    derniereCle_ = kAucuneCle;
    Efface(Sortie(kSortieEnrTrigger), longueurTrame_);
  }
}

void CGuitare::ReInitTrigg() {
  if (float* b = Sortie(kSortieEnrTrigger)) b[0] = 0.0f;
}

void CGuitare::TriggOnOff(int voix, int on) {
  if (!Valide(voix) || !sorties_) return;
  if (!on) {
    Relache(voix, false);
    return;
  }
  // A voice that was unbound has no key, so 60 stands in as the start of the glide.
  DepartGlide(voix, cle_[voix] >= 0 ? cle_[voix] : 60);
  sorties_->Buffer(kSortieTrigger, voix)[0] = 1.0f;
  Remplit(sorties_->Buffer(kSortieGate, voix), longueurTrame_, 1.0f);
}

// ---------------------------------------------------------------- per frame

void CGuitare::MajSuiviClavier(float p, float q, int v) {
  if (!sorties_) return;
  // The pitch input is added to the gliding pitch alone; a target not selected for glide takes q
  // unmodified.
  const float m = p + entreePitch_[v].SommeControle();
  for (int k = 0; k < 4; ++k) {
    const float valeur = (cibleGlide_[k][v] && glideActive_) ? m : q;
    sorties_->Buffer(kSortiePitchOsc1 + k, v)[0] =
        (valeur - static_cast<float>(centre_[k])) * echelle_[k] / 12.0f;
  }
}

// Glide toward the voice's key (a tenth of the step of the remaining distance
// per frame, never past it; a glide time of 0 jumps), then the pitch and
// velocity records.
void CGuitare::GlisseEtEcrit(int v) {
  // The shared force input makes all voices glide while its first sample is above 0.1, whatever
  // their own switches say.
  const bool glideForce = entreeGlideForce_ && entreeGlideForce_->Premier() > 0.1f;
  const bool glisse = glideForce || portamento_[v] || glideDepuisOn_[v];
  if (cle_[v] == kAucuneCle) return;
  const float cible = static_cast<float>(cle_[v]);
  if (!glisse) {
    // Without glide a released voice keeps the last pitch written, so its tail does not move.
    if (!tenue_[v]) return;
    hauteur_[v] = cible;
    MajSuiviClavier(cible, cible, v);
  } else {
    // A glide goes on after the note-off until it reaches the key. A held voice is written even
    // once arrived, so the pitch input still gets through.
    if (!tenue_[v] && hauteur_[v] == cible) return;
    float f = 1.0f;
    if (!entreeTempsGlide_[v].EstVide()) {
      // With time 10 and a control sum of 0, f is 0.127: from 60 toward 72 the first frame moves
      // 1.524 semitones.
      f = 1.27f / (tempsGlide_[v] + entreeTempsGlide_[v].SommeControle());  // 12.7 / time, a tenth of it
    } else if (tempsGlide_[v] > 0.0f) {
      f = pasGlide_[v] * 0.1f;
    }
    // A negative total time or a NaN ends up as 0 and the pitch stands still. The limit of 1 below
    // prevents overshoot and also catches the infinity from a total time of 0, which therefore
    // jumps.
    if (!(f > 0.0f)) f = 0.0f;
    f = std::min(f, 1.0f);
    hauteur_[v] += (cible - hauteur_[v]) * f;
    // The rounding is applied to the written value alone: 61.8 is heard as 61 while hauteur_ keeps
    // its fraction, without which a slow glide would never leave its semitone.
    MajSuiviClavier(pasAPas_[v] ? std::floor(hauteur_[v]) : hauteur_[v], cible, v);
  }
  if (velocite_[v] > 0)
    sorties_->Buffer(kSortieVelocite, v)[0] = static_cast<float>(velocite_[v]) * plageVelocite_ / 127.0f;
}

void CGuitare::GestionPortamento() {
  if (!sorties_) return;
  for (int i = 0; i < nombreCanal_; ++i) GlisseEtEcrit(voixCanal_[i]);

  for (int i = 0; i < nombrePiste_; ++i) {
    const int v = voixPiste_[i];
    // A track voice without a gate connection skips edge detection and still glides to the key it
    // has.
    if (!entreeGate_[v].EstVide()) {
      const float* gate = entreeGate_[v].slot[0].source->buffer;
      // The gate is read sample by sample, so a connected buffer must hold longueurTrame_ values;
      // a null buffer skips the loop.
      for (int n = 0; gate && n < longueurTrame_; ++n) {
        const float g = gate[n];
        // etatGate_ remembers the level between frames, so a gate that stays high strikes once. A
        // value of exactly 0.5 changes nothing in either direction.
        if (g > 0.5f && !etatGate_[v]) {
          etatGate_[v] = 1;
          if (!entreeVelocite_[v].EstVide()) {
            const float x = entreeVelocite_[v].slot[0].source->Premier() * 128.0f;
            // The value is bounded before the conversion, since turning an out-of-range float into
            // an int is undefined; NaN fails the comparison and gives 0. An input of 0.5 becomes
            // 64.
            velocite_[v] = x > -1000.0f ? static_cast<int>(std::min(x, 1000.0f)) : 0;
          }
          DepartGlide(v, cle_[v] >= 0 ? cle_[v] : 60);
          tenue_[v] = true;
          sorties_->Buffer(kSortieTrigger, v)[0] = 1.0f;
          Remplit(sorties_->Buffer(kSortieGate, v), longueurTrame_, 1.0f);
        } else if (g < 0.5f && etatGate_[v]) {
          // tenue_ and the velocity are left alone, so GlisseEtEcrit keeps writing the last key's
          // pitch while the gate is low.
          etatGate_[v] = 0;
          Efface(sorties_->Buffer(kSortieGate, v), longueurTrame_);
          Efface(sorties_->Buffer(kSortieTrigger, v), longueurTrame_);
          sorties_->pressionCible[v] = 0.0f;
        }
      }
      // Track pitch -1..1 spans keys 12..108, 0 being key 60.
      if (etatGate_[v] && !entreeHauteur_[v].EstVide())
        cle_[v] = CleBornee(entreeHauteur_[v].slot[0].source->Premier() * 48.0f + 60.5f);
    }
    // Comes after the key was read, so a new track pitch counts in this same frame. An input of
    // 0.25 gives 72.5, cut to key 72; the extra half makes the cut round to the nearest key.
    GlisseEtEcrit(v);
  }
  GestionPression();
}

void CGuitare::GestionPression() {
  for (int i = 0; i < nombreCanal_; ++i) {
    const int v = voixCanal_[i];
    // Smoothing runs for held channel voices only; pressionCible is the goal that SetAfterTouch
    // sets and Relache zeroes.
    if (tenue_[v]) sorties_->LissePression(v, plagePression_, coefPression_, longueurTrame_);
  }
}

// ---------------------------------------------------------------- connections

int CGuitare::ConnectionEntree(int entree, stEchangeAudio* source, int cle, int voix, int opt1, int opt2) {
  // One force input serves all voices, so voice and key are ignored, and a null source simply
  // switches it off.
  if (entree == kEntreeGlideForce) {
    entreeGlideForce_ = source;
    return 0;
  }
  if (!Valide(voix) || !source) return -1;
  stListeEntrees<1>* l = nullptr;
  // Pitch and glide time start at amount 0 and wait for AmountConnectionEntree; the track inputs
  // are read straight from their source.
  float amount = 1.0f;
  switch (entree) {
    case kEntreePitch:
      l = &entreePitch_[voix], amount = 0.0f;
      break;
    case kEntreeTempsGlide:
      l = &entreeTempsGlide_[voix], amount = 0.0f;
      break;
    case kEntreeGatePiste:
      l = &entreeGate_[voix];
      break;
    case kEntreeVelocitePiste:
      l = &entreeVelocite_[voix];
      break;
    case kEntreePitchPiste:
      l = &entreeHauteur_[voix];
      break;
    default:
      return -1;
  }
  // One connection per input: a new one takes the place of the old.
  const int occupee = l->nombre > 0 ? 1 : 0;
  l->slot[0] = stEntree{cle, source, amount, amount, opt1, opt2};
  l->nombre = 1;
  // 1 tells the caller that an older connection was replaced, 0 that the input was free, and -1
  // above that nothing was connected.
  return occupee;
}

void CGuitare::DeconnectionEntree(int entree, int cle, int voix) {
  if (entree == kEntreeGlideForce) {
    entreeGlideForce_ = nullptr;
    return;
  }
  if (!Valide(voix)) return;
  stListeEntrees<1>* l = entree == kEntreePitch           ? &entreePitch_[voix]
                         : entree == kEntreeTempsGlide    ? &entreeTempsGlide_[voix]
                         : entree == kEntreeGatePiste     ? &entreeGate_[voix]
                         : entree == kEntreeVelocitePiste ? &entreeVelocite_[voix]
                         : entree == kEntreePitchPiste    ? &entreeHauteur_[voix]
                                                          : nullptr;
  // The key must match, so a late disconnect from a source already replaced does not cut off its
  // successor.
  if (l && l->nombre > 0 && l->slot[0].cle == cle) l->Vide(&silence_.rec);
}

void CGuitare::AmountConnectionEntree(int cle, int entree, int, float amount, int voix) {
  if (!Valide(voix)) return;
  if (entree == kEntreePitch) entreePitch_[voix].InitAmount(cle, amount);
  if (entree == kEntreeTempsGlide) entreeTempsGlide_[voix].InitAmount(cle, amount);
}

stEchangeAudio* CGuitare::GetStructureEchangeSortie(int sortie) {
  if (sortie < kSortieEnrTrigger || sortie > kSortieEnrVelocite) return nullptr;
  // One counter covers the three recording outputs, so using any of them makes TraitementNote fill
  // them all.
  ++utilisateurs_;
  return &sortie_[sortie - kSortieEnrTrigger];
}

void CGuitare::LibereStructureEchangeSortie(int sortie, int) {
  if (sortie >= kSortieEnrTrigger && sortie <= kSortieEnrVelocite) Decremente(utilisateurs_);
}

}  // namespace tolv
