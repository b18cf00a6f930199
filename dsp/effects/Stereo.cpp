/*
 * Mixes mono sources into a stereo microphone pair placed in a room, with optional diffusion and a
 * faded bypass to the plain sum. The setters mostly write targets and raise stageChange_;
 * LissagePosition, run once per block, then glides the levels and calls CalculPosition while a
 * position, axis or speed differs from its target. Traitement wraps TraitementFini, which mixes
 * the sounding sources, adds the diffusion and applies the fade, and it resets the later stages if
 * the output had to be cleaned. Init must run first; until then the output is silence.
 */
#include "dsp/effects/Stereo.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tolv {
namespace {

// Single precision is enough for the axes and starting angles; the same constant must serve both
// current and target values so they compare equal.
constexpr float kPi = 3.14159265358979323846f;
constexpr float kBord = 7.0f;  // the room square is -7..+7

// One-pole glide coefficient for a time constant of ms, updated once per n samples. At 48 kHz, n =
// 1 and 10 ms give 1 - exp(-1/480), about 0.0021.
float Coefficient(float n, float ms, float echParMs) {
  return static_cast<float>(1.0 - std::exp(-n / (static_cast<double>(ms) * echParMs)));
}

// Accepts null because the right-hand and send buffers are optional.
void Zero(float* p, int n) {
  if (p) std::memset(p, 0, sizeof(float) * static_cast<size_t>(n));
}

}  // namespace

int CStereo::Init(float sampleRate, int longueurTrame, bool alloue) {
  sampleRate_ = sampleRate;
  echParMs_ = sampleRate * 0.001f;
  periode_ = 1.0 / sampleRate;
  longueurTrame_ = longueurTrame;
  gainFondu_ = cibleFondu_ = 0.0f;
  for (CGestionFifo& f : fifo_) {
    f.Init(sampleRate, 200.0f, true, alloue);  // each sample once, sized for the rate
    f.SetTypeInterp(CGestionFifo::kSplineInverse);
  }
  // Needs the rate and block length stored above, from which it computes the glide coefficients.
  InitialisationCoefficients();
  diffusion_.Init(sampleRate, longueurTrame, alloue);
  typeDiffusion_ = CDiffusion::kLarge;  // as the network
  niveauDiffusion_ = 0.5f;
  envoi_.Init(sampleRate, longueurTrame, false, 1e-15);
  valeursDiffusion_[0] = valeursDiffusion_[1] = 0.1f;
  // Set last: TraitementFini gives silence while this is 0.
  initialise_ = 1;
  return 0;
}

void CStereo::AllocationFifo() {
  for (CGestionFifo& f : fifo_) f.AllocationFifo();
  // The starting state has diffusion bypassed, so a call right after Init allocates the source
  // delay lines only.
  if (!diffusionBypass_) diffusion_.AllocationLignes();
}

void CStereo::Fin() {
  for (CGestionFifo& f : fifo_) f.Fin();
  diffusion_.Fin();
  // Later blocks are silent again instead of reaching the released lines.
  initialise_ = 0;
}

void CStereo::CalculCoefficients() {
  // The coefTrame values assume one update per longueurTrame_ samples. With 44 samples at 44.1 kHz
  // the 10 ms one is about 0.095; blocks of another size would stretch or shorten the glides.
  const float n = static_cast<float>(longueurTrame_);
  coefEch10_ = Coefficient(1.0f, 10.0f, echParMs_);
  coefDelai10_ = coefEch10_;
  coefTrame80_ = Coefficient(n, 80.0f, echParMs_);
  coefTrame10_ = Coefficient(n, 10.0f, echParMs_);
  coefTrame1_ = Coefficient(n, 1.0f, echParMs_);
  coefTrame60_ = Coefficient(n, 60.0f, echParMs_);
  coefTrame30_ = Coefficient(n, 30.0f, echParMs_);
}

void CStereo::ChgtFreq(float sampleRate) {
  sampleRate_ = sampleRate;
  echParMs_ = sampleRate * 0.001f;
  periode_ = 1.0 / sampleRate;
  for (CGestionFifo& f : fifo_) f.ChgtFreq(sampleRate);
  // The coefficients depend on the new rate, so they follow its storage and precede the position
  // update.
  CalculCoefficients();
  CalculPosition();
  diffusion_.ChgtFreq(sampleRate);
  envoi_.ChgtFreq(sampleRate);
}

// Clears what follows the reflection sums; positions, paths and delay lines stay.
void CStereo::ReStart() {
  envoi_.ReStartPasseHaut();
  diffusion_.ReStart();
}

void CStereo::InitialisationCoefficients() {
  CalculCoefficients();
  bypass_ = fondu_ = 0;
  diffusionBypass_ = 1;
  for (int k = 0; k < 3; ++k) niveauCible_[k] = niveauCourant_[k] = 1.0f;
  ordre_ = 2;
  offsetAuto_ = 1;
  offsetFixe_ = 0.0f;
  normalise_ = 1;
  gainNormalisation_ = 1.0f;
  decalageDelai_ = 0.0f;
  // x, y and r, angle describe the same point, (0, 1), so switching between Cartesian and polar
  // glides finds consistent values at the start.
  const Coord depart{0.0f, 1.0f, 1.0f, kPi / 2};
  for (int s = 0; s < kSources; ++s) {
    actif_[s] = 0;
    modePan_[s] = 0;
    pan_[s] = panCible_[s] = 0.5f;
    saut_[s] = 1;
    // Current values and targets start equal, so no source glides before its first setting.
    change_[s] = 0;
    source_[s] = sourceCible_[s] = depart;
  }
  actifs_ = changes_ = 0;
  std::memset(nbChemins_, 0, sizeof(nbChemins_));
  for (auto& micro : chemins_)
    for (auto& liste : micro)
      for (Reflexion& r : liste) r = Reflexion{0.0f, 0, 0.0f, -1};
  std::memset(gainCourant_, 0, sizeof(gainCourant_));
  std::memset(delaiCourant_, 0, sizeof(delaiCourant_));
  vitesseSon_ = vitesseSonCible_ = 330.0f;
  axeMicro_[0] = axeMicroCible_[0] = kPi;
  axeMicro_[1] = axeMicroCible_[1] = 0.0f;
  micro_[0] = microCible_[0] = Coord{-0.5f, 0.0f, 0.5f, kPi};
  micro_[1] = microCible_[1] = Coord{0.5f, 0.0f, 0.5f, 0.0f};
  tailleStudio_ = 0.0f;
  CalculStudio();
  // Fills the rooms before salles_[3] is read below.
  SallesFixes();
  indexSalle_ = 0;
  murs_ = salles_[3].murs;  // the walls in use until the first placement
  nbMurs_ = salles_[3].nombre;
  convexe_ = 1;
  modePolaire_ = 0;
  // Raised so that the first block goes through LissagePosition in full.
  stageChange_ = enMouvement_ = 1;
  microsChange_ = uneFois_ = 0;
  compteurAttenuation_ = 10;
  attenuation_ = 1.0f;
  // Comes last because it works from the positions, speed and walls set above.
  CalculPosition();
}

// Clamps a target into the room and keeps it at least 0.5 from each microphone in
// x or y, moving it to the side where the source currently is.
void CStereo::PlaceCible(Coord& c, int source) {
  c.x = std::clamp(c.x, -kBord, kBord);
  c.y = std::clamp(c.y, -kBord, kBord);
  for (const Coord& m : microCible_) {
    // The source is too close only when both differences are below 0.5. With a microphone at (0.5,
    // 0), a source now at (0, 1) and a target of (0.6, 0.2), the target becomes (0, 0.5).
    if (std::fabs(c.x - m.x) < 0.5f && std::fabs(c.y - m.y) < 0.5f) {
      c.x = source_[source].x > m.x ? m.x + 0.5f : m.x - 0.5f;
      c.y = source_[source].y > m.y ? m.y + 0.5f : m.y - 0.5f;
    }
  }
}

void CStereo::SetPositionSourcePolaire(float r, float angle, int source) {
  stageChange_ = 1;
  Change(source, 1);
  Coord& c = sourceCible_[source];
  // r is a fraction of the half side: 0.5 gives a radius of 3.5.
  c.r = 7.0f * r;
  c.angle = angle;
  c.x = c.r * std::cos(angle);
  c.y = c.r * std::sin(angle);
  // Adjusts x and y only. r and angle keep the request, and these are what a polar glide follows.
  PlaceCible(c, source);
}

void CStereo::SetPositionSource(float x, float y, int source) {
  stageChange_ = 1;
  Change(source, 1);
  Coord& c = sourceCible_[source];
  // Maps 0..1 onto the room, so 0.5 is the centre and 0.75 gives 3.5. The polar fields are set to
  // 0, not derived from x and y.
  c = Coord{14.0f * x - kBord, 14.0f * y - kBord, 0.0f, 0.0f};
  PlaceCible(c, source);
}

void CStereo::SetPanPot(int modePan, float p, int source) {
  // stageChange_ is not raised, since LissagePosition leaves panned sources out of its position
  // test.
  modePan_[source] = modePan;
  panCible_[source] = p;
  Change(source, 1);
}

void CStereo::SetPositionMicro(float x1, float y1, float x2, float y2, float ouverture) {
  microsChange_ = 1;
  uneFois_ = 0;
  stageChange_ = 1;
  microCible_[0].x = std::clamp(14.0f * x1 - kBord, -kBord, kBord);
  microCible_[0].y = std::clamp(14.0f * y1 - kBord, -kBord, kBord);
  microCible_[1].x = std::clamp(14.0f * x2 - kBord, -kBord, kBord);
  microCible_[1].y = std::clamp(14.0f * y2 - kBord, -kBord, kBord);
  // The axes open symmetrically about pi/2: an opening of pi gives pi and 0, the starting state,
  // and pi/2 gives 3pi/4 and pi/4.
  axeMicroCible_[0] = kPi / 2 + ouverture / 2;
  axeMicroCible_[1] = kPi / 2 - ouverture / 2;
  // Moving the microphones can bring them too close to sources that were set earlier, so the
  // spacing rule of PlaceCible is applied again to every target.
  for (int s = 0; s < kSources; ++s) {
    Coord& c = sourceCible_[s];
    for (const Coord& m : microCible_) {
      if (std::fabs(c.x - m.x) < 0.5f && std::fabs(c.y - m.y) < 0.5f) {
        c.x = source_[s].x > m.x ? m.x + 0.5f : m.x - 0.5f;
        c.y = source_[s].y > m.y ? m.y + 0.5f : m.y - 0.5f;
      }
    }
  }
}

void CStereo::SetRoom(int salle, float vitesse, int offsetAuto, float offsetFixe, int modePolaire) {
  offsetAuto_ = offsetAuto;
  offsetFixe_ = offsetFixe;
  modePolaire_ = modePolaire;
  // The speed never falls below 155, whatever is asked.
  vitesseSonCible_ = std::max(155.0f, vitesse);
  stageChange_ = 1;
  if (salle == indexSalle_) return;  // the same room: a new speed glides
  indexSalle_ = salle;
  // A new room takes speed, positions and axes at once, so nothing glides from the old room's
  // layout.
  vitesseSon_ = vitesseSonCible_;
  for (int s = 0; s < kSources; ++s) {
    source_[s].x = sourceCible_[s].x;
    source_[s].y = sourceCible_[s].y;
  }
  for (int m = 0; m < 2; ++m) {
    micro_[m].x = microCible_[m].x;
    micro_[m].y = microCible_[m].y;
    axeMicro_[m] = axeMicroCible_[m];
  }
  CalculPosition();
}

void CStereo::SetStudioSize(float s) {
  // CalculStudio and CalculPosition run only on a real change of size.
  if (s == tailleStudio_) return;
  tailleStudio_ = s;
  CalculStudio();
  CalculPosition();
}

void CStereo::SautPolaire(int s) {
  source_[s].r = sourceCible_[s].r;
  source_[s].angle = sourceCible_[s].angle;
  // x and y are rebuilt from the polar values because the target's own x and y may have been
  // pushed away from a microphone.
  source_[s].x = source_[s].r * std::cos(source_[s].angle);
  source_[s].y = source_[s].r * std::sin(source_[s].angle);
}

// A change made while a source is not heard applies at once.
void CStereo::AppliqueChangement(int s, bool chemins) {
  // Withdraws the pending mark before the values are taken over, so the change is not applied
  // again in the next block.
  Change(s, 0);
  pan_[s] = panCible_[s];
  if (modePolaire_) SautPolaire(s);
  if (chemins) RecalculeChemins(s);
}

void CStereo::ActivationSource(int source, int on) {
  on = on ? 1 : 0;
  // Repeated calls must not count twice, or actifs_ would no longer match the flags.
  if (actif_[source] == on) return;
  actif_[source] = on;
  actifs_ += on ? 1 : -1;
  if (!on) return;
  // A source switched on starts at its set pan, and in polar mode at its set position, instead of
  // gliding there from an old one.
  Change(source, 0);
  pan_[source] = panCible_[source];
  if (modePolaire_) SautPolaire(source);
  RecalculeChemins(source);
}

void CStereo::ActivationSourcePr(int id) {
  // Ids from 5 switch on and ids from 25 switch off: 7 starts source 2 and 27 stops it. Other ids
  // do nothing. The ranges stay apart only while kSources is at most 20.
  if (id >= 5 && id < 5 + kSources) ActivationSource(id - 5, 1);
  if (id >= 25 && id < 25 + kSources) ActivationSource(id - 25, 0);
}

void CStereo::SetLeveldB(float a, float b, int normalise) {
  // Converts decibels to an amplitude factor: -20 dB gives 0.1. LissagePosition glides to it,
  // hence the stageChange_ below.
  niveauCible_[kNiveauA] = static_cast<float>(std::pow(10.0, 0.05 * a));
  niveauCible_[kNiveauB] = static_cast<float>(std::pow(10.0, 0.05 * b));
  normalise_ = normalise;
  stageChange_ = 1;
}

void CStereo::SetLevelLastdB(float db) {
  niveauCible_[kNiveauReflexions] = static_cast<float>(std::pow(10.0, 0.05 * db));
  stageChange_ = 1;
}

// The fade runs from 0 to 1.1 (or 1 to -0.1) so that it ends in a finite time.
void CStereo::SetByPass(int on) {
  fondu_ = 1;
  if (on) {
    // bypass_ is set only when the fade ends, while switching back clears it at once so that the
    // room is heard during the fade. Crossing the limit takes ln(11), about 2.4 time constants of
    // 80 ms, or some 192 ms.
    cibleFondu_ = -0.1f;
    gainFondu_ = 1.0f;
  } else {
    bypass_ = 0;
    cibleFondu_ = 1.1f;
    gainFondu_ = 0.0f;
  }
}

void CStereo::LissagePosition() {
  if (!stageChange_ && !enMouvement_) return;
  // Cleared first and raised again only if something still moves, so the work stops by itself once
  // the targets are reached.
  stageChange_ = enMouvement_ = 0;
  bool differe = false;
  for (int s = 0; s < kSources && !differe; ++s) {
    // Inactive and panned sources do not keep the position update running.
    if (!actif_[s] || modePan_[s]) continue;
    const Coord& c = source_[s];
    const Coord& t = sourceCible_[s];
    // In polar mode the glide runs on radius and angle; the clamped target x, y
    // play no part there.
    differe = modePolaire_ ? (c.r != t.r || c.angle != t.angle) : (c.x != t.x || c.y != t.y);
  }
  for (int m = 0; m < 2; ++m)
    differe = differe || micro_[m].x != microCible_[m].x || micro_[m].y != microCible_[m].y;
  // One axis is enough to test, as SetPositionMicro always sets both from the same opening.
  differe = differe || axeMicro_[0] != axeMicroCible_[0] || vitesseSon_ != vitesseSonCible_;
  if (differe) {
    enMouvement_ = 1;
    CalculPosition();
  }
  for (int k = 0; k < 3; ++k) {
    if (std::fabs(niveauCible_[k] - niveauCourant_[k]) > 0.001f) enMouvement_ = 1;
    niveauCourant_[k] += (niveauCible_[k] - niveauCourant_[k]) * coefTrame10_;
  }
  // Once all differences are at most 0.001, the levels take their exact targets, which ends the
  // glide.
  if (!enMouvement_)
    for (int k = 0; k < 3; ++k) niveauCourant_[k] = niveauCible_[k];
}

// The plain sum of the selected, sounding sources, scaled, into every channel.
int CStereo::AjouteSec(const float* const* sources, const int* selection, float gain, float* outL,
                       float* outR, int n) const {
  int ajoutees = 0;
  for (int s = 0; s < kSources; ++s) {
    // A null source counts as silent, and a null selection means all sources. The returned count
    // lets the caller report silence.
    if (!actif_[s] || !sources[s] || (selection && !selection[s])) continue;
    const float* x = sources[s];
    for (int i = 0; i < n; ++i) {
      const float v = gain * x[i];
      outL[i] += v;
      if (outR) outR[i] += v;
    }
    ++ajoutees;
  }
  return ajoutees;
}

bool CStereo::Traitement(const float* const* sources, float* outL, float* outR, float* micL, float* micR,
                         float* sendL, float* sendR, int n, const int* selection) {
  const bool muet = TraitementFini(sources, outL, outR, micL, micR, sendL, sendR, n, selection);
  if (!CGardeFinie::Sortie(outL, outR, n)) return muet;
  // Drops the state of the diffusion and the send filter, so a bad value there cannot come back in
  // the next block.
  ReStart();
  CGardeFinie::Sortie(micL, micR, n);
  CGardeFinie::Sortie(sendL, sendR, n);
  return false;
}

bool CStereo::TraitementFini(const float* const* sources, float* outL, float* outR, float* micL, float* micR,
                             float* sendL, float* sendR, int n, const int* selection) {
  if (!initialise_) {
    Zero(outL, n);
    Zero(outR, n);
    return true;
  }
  // Only the outputs are written here; the microphone and send buffers keep their contents.
  if (bypass_) {
    Zero(outL, n);
    Zero(outR, n);
    return AjouteSec(sources, selection, 1.0f, outL, outR, n) == 0;
  }
  Zero(micL, n);
  Zero(sendL, n);
  // The right send depends on the right microphone. A non-null outR needs micR as well, since it
  // is copied or scaled from it below.
  if (!micR) sendR = nullptr;
  Zero(micR, n);
  Zero(sendR, n);
  LissagePosition();
  bool muet = true;
  for (int s = 0; s < kSources; ++s) {
    if (!actif_[s]) {
      if (change_[s]) AppliqueChangement(s, true);
      continue;
    }
    // An unselected source keeps its pending change for a later block.
    if (selection && !selection[s]) continue;
    if (!sources[s]) {
      saut_[s] = 1;  // silent now: the next sounding frame takes its paths at once
      if (change_[s]) AppliqueChangement(s, modePan_[s] == 0);
      continue;
    }
    MelangeSource(garde_.Entree(0, sources[s], n), s, micL, micR, sendL, sendR, n);
    saut_[s] = 0;
    muet = false;
  }
  // The diffusion can still sound after the sources stop, so the block is not reported as silent.
  if (DiffusionEnService()) {
    TraitementDiffusion(sendL, sendR, micL, micR, n);
    muet = false;
  }
  if (!fondu_) {
    // The output may share the microphone buffer, in which case no copy is needed.
    if (outL != micL) std::memcpy(outL, micL, sizeof(float) * static_cast<size_t>(n));
    if (outR && outR != micR) std::memcpy(outR, micR, sizeof(float) * static_cast<size_t>(n));
    return muet;
  }
  const float g = gainFondu_;
  for (int i = 0; i < n; ++i) outL[i] = micL[i] * g;
  if (outR)
    for (int i = 0; i < n; ++i) outR[i] = micR[i] * g;
  AjouteSec(sources, selection, 1.0f - g, outL, outR, n);
  // Updated after the mix, so the value that passes 0 or 1 and ends the fade is never used as a
  // gain.
  gainFondu_ += (cibleFondu_ - gainFondu_) * coefTrame80_;
  if (gainFondu_ < 0.0f) {
    bypass_ = 1;
    fondu_ = 0;
    for (int s = 0; s < kSources; ++s) {
      // Empties the delay lines and zeroes the path gains and delays, so leaving the bypass does
      // not replay old sound.
      fifo_[s].ReInitFifo();
      for (int m = 0; m < 2; ++m)
        for (int i = 0; i < kCheminsMax; ++i) gainCourant_[m][s][i] = delaiCourant_[m][s][i] = 0.0f;
      if (change_[s]) AppliqueChangement(s, true);
    }
  } else if (gainFondu_ > 1.0f) {
    bypass_ = 0;
    fondu_ = 0;
  }
  return false;
}

}  // namespace tolv
