/*
 * Sets up and steers the two-channel oscillator: it allocates the exchange buffers, derives the
 * coefficients that depend on the sample rate, wires inputs and outputs and stores the settings.
 * The setters write mostly raw targets into a channel's state and some raise flags there, while
 * the smoothed values sit in separate fields. Init has to run before Actif has any effect, and Fin
 * ends that period. Both channels share one impulse table set, so ChgtFreq and SetQuality replay
 * the deferred corrections before they replace it. Listener counts taken and given back through
 * the output records decide when buffers are cleared and when both channels restart.
 */
#include "dsp/sources/Oscillateur.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace tolv {
namespace {

// Maps a slot index to the public output kind. The two differ at the end: kind 10 is slot 5 and
// kind 5 is slot 6, so kIndexSynchro must follow the place of kind 5 here.
constexpr int kTypesSortie[stCanalOscillateur::kSorties] = {0, 1, 2, 3, 4, 10, 5};
constexpr int kIndexSynchro = 6;

// Share of the remaining distance a one-pole smoother covers in n samples with a time constant of
// ms. At 44100 Hz echParMs is 44.1, so Coef(44, 1, 44.1) is 1 - exp(-0.998), about 0.63, and
// Coef(1, 1, 44.1) about 0.022.
float Coef(double n, double ms, double echParMs) {
  return static_cast<float>(1.0 - std::exp(-n / (ms * echParMs)));
}

}  // namespace

CSourceLogistique& COscillateur::SourceAleatoire() {
  // A function-local static is built on first use, so oscillators constructed during static
  // initialisation can already draw from it.
  static CSourceLogistique source(4.0, 0.2, 1e-16, 0.99999999999999989);
  return source;
}

CCompteurInstances& COscillateur::Instances() {
  static CCompteurInstances compteur;
  return compteur;
}

COscillateur::COscillateur() { instance_ = Instances().Incremente(); }

COscillateur::~COscillateur() {
  Fin();
  Instances().Decremente();
}

// One step of the shared logistic map, clamped to [bas, haut]. The step itself is
// atomic (several voices may render on different threads); the rare clamp is
// written back on its own.
double COscillateur::Tire(double bas, double haut) {
  const double x = SourceAleatoire().Tire();
  if (x >= bas && x <= haut) return x;
  // A NaN fails both comparisons and ends up as haut, which also puts the shared map back on a
  // finite value.
  const double borne = x < bas ? bas : haut;
  SourceAleatoire().Fixe(borne);
  return borne;
}

int COscillateur::IndexSortie(int type) {
  for (int k = 0; k < stCanalOscillateur::kSorties; ++k)
    if (kTypesSortie[k] == type) return k;
  return -1;
}

int COscillateur::Init(float sampleRate, int, stTable* tableSinus) {
  qualite_ = 0;
  tableSinus_ = tableSinus;
  // On the first call jeu_ is still null, so the replay inside ChgtFreq returns at once and the
  // table set is then chosen for quality 0.
  ChgtFreq(sampleRate);
  silence_.Init(kTrame);
  for (stCanal& c : canaux_) {
    AlloueBuffer(c.pitchEch, kTrame);
    AlloueBuffer(c.anneauEch, kTrame);
    for (int k = 0; k < stCanal::kSorties; ++k) {
      // The sync slot carries integer event positions, not audio: its record points at evenements
      // and its float buffer stays null, which is why other loops skip this index.
      if (k == kIndexSynchro) {
        AlloueBuffer(c.evenements, kTrame, kPasEvenement);
        c.sorties[k] = stEchangeAudio{};
        c.sorties[k].type = kTypeEvenements;
        c.sorties[k].rythme = kRythmeEchantillon;
        c.sorties[k].buffer = nullptr;
        c.sorties[k].evenements = c.evenements;
        continue;
      }
      AlloueBuffer(c.buffers[k], kTrame);
      RemplitEchange(c.sorties[k], c.buffers[k], kRythmeEchantillon, kBipolaire);
    }
    // mix is an alias of the slot 0 buffer, not an allocation of its own, so Fin only nulls it.
    c.mix = c.buffers[0];
    c.pitch.Vide(&silence_.rec);
    c.width.Vide(&silence_.rec);
    c.anneau.Vide(&silence_.rec);
    c.sourceSynchro = nullptr;
    c.frequence = 1.0f;
    c.largeurCible = 0.1f;
    c.switch1 = 0;
    c.switch2 = 1;
    c.mode = c.synchro = 0;
    std::fill(std::begin(c.ondeCible), std::end(c.ondeCible), 0.0f);
    std::fill(std::begin(c.ondeCourante), std::end(c.ondeCourante), 0.0f);
    std::fill(std::begin(c.niveauCible), std::end(c.niveauCible), 0.0f);
    std::fill(std::begin(c.niveauCourant), std::end(c.niveauCourant), 0.0f);
    std::fill(std::begin(c.utilisateurs), std::end(c.utilisateurs), 0);
    c.maxPitch = 0.0f;
  }
  activation_.Reinitialise();
  erreurs_ = 0;
  profondeur_ = 0.002f;
  poids_ = 0.01f;
  // Has to follow the allocation, since the restart clears the mix and event buffers.
  ReInitialisation();
  initialise_ = 1;
  return 0;
}

void COscillateur::ChgtFreq(float sampleRate) {
  fs_ = sampleRate;
  const double echParMs = sampleRate * 0.001;
  // Half a sample period, the constant of the bilinear transform used for the ring filters below.
  K_ = 0.5 / sampleRate;
  RejoueTout();  // the deferred corrections were made with the current tables
  jeu_ = &CTablesImpulsion::Jeu(CTablesImpulsion::JeuPour(sampleRate, qualite_));
  invRampe_ = 1.0 / (jeu_->N - jeu_->O);
  for (stCanal& c : canaux_) c.largeurChangee = 1;  // periods in table steps depend on the rate
  // The cEch values are applied per sample and the cTrame values per frame of kTrame samples, so
  // the same time constant needs two different coefficients.
  cEch1ms_ = Coef(1, 1, echParMs);
  cTrame1ms_ = Coef(kTrame, 1, echParMs);
  cTrame1000ms_ = Coef(kTrame, 1000, echParMs);
  cTrame5ms_ = Coef(kTrame, 5, echParMs);
  cEch50ms_ = Coef(1, 50, echParMs);

  // Ring modulation: notch N and band-pass B around 2504 Hz (one denominator) and
  // an 8 kHz Butterworth low-pass L on the modulator, by the bilinear transform.
  const double K = K_, K2 = K * K;
  // w02 is the squared angular frequency: its root, about 15733 rad/s, divided by 2 pi gives 2504
  // Hz. c is close to twice that root, so Q is about 0.5 and both filters are very wide.
  const double w02 = 247530310.03400275, c = 31365.661053440494;
  const double A0 = 1.0 + c * K + w02 * K2;
  an_[1] = 2.0 * (w02 * K2 - 1.0) / A0;
  an_[2] = (1.0 - c * K + w02 * K2) / A0;
  // Notch and band-pass are complementary: adding their numerators gives 1, an_[1], an_[2], which
  // is the denominator, so N + B returns the input unchanged. Changing one set alone breaks this.
  bn_[0] = bn_[2] = (1.0 + w02 * K2) / A0;
  bn_[1] = an_[1];
  bb_[0] = c * K / A0;
  bb_[1] = 0.0;
  bb_[2] = -c * K / A0;
  // With wc = 2 pi 8000, d1 is sqrt(2) / wc and d2 is 1 / wc squared. Numerator and denominator
  // both sum to 4 K2 / A0l, so the gain at DC is 1.
  const double d1 = 2.8139134210023929e-05, d2 = 3.9578587360288198e-10;
  const double A0l = K2 + d1 * K + d2;
  bl_[0] = bl_[2] = K2 / A0l;
  bl_[1] = 2.0 * K2 / A0l;
  al_[1] = 2.0 * (K2 - d2) / A0l;
  al_[2] = (K2 - d1 * K + d2) / A0l;
}

void COscillateur::SetQuality(int qualite) {
  if (qualite == qualite_) return;
  qualite_ = qualite;
  // Rejoue takes M, P and O from jeu_, and EntreDiffere set aside exactly M cells of the old set;
  // replaying after the switch would restore the wrong number of cells.
  RejoueTout();
  jeu_ = &CTablesImpulsion::Jeu(CTablesImpulsion::JeuPour(fs_, qualite_));
  invRampe_ = 1.0 / (jeu_->N - jeu_->O);
  for (stCanal& c : canaux_) c.largeurChangee = 1;
}

// Also nulls the pointers inside the output records, because listeners may still hold those
// records after the buffers are gone.
void COscillateur::Fin() {
  for (stCanal& c : canaux_) {
    LibereBuffer(c.pitchEch);
    LibereBuffer(c.anneauEch);
    LibereBuffer(c.evenements);
    for (int k = 0; k < stCanal::kSorties; ++k) {
      LibereBuffer(c.buffers[k]);
      c.sorties[k].buffer = nullptr;
      c.sorties[k].evenements = nullptr;
    }
    c.mix = nullptr;
  }
  silence_.Fin();
  initialise_ = 0;
}

// Resets the running state only: frequency, width target, wave and level targets, connections and
// listener counts survive, so the channel restarts with its current settings.
void COscillateur::ReInitialiseCanal(stCanal& c) {
  Efface(c.mix, kTrame);
  if (c.evenements)
    for (int i = 0; i < kTrame; ++i) c.evenements[i] = kPasEvenement;
  c.freqLissee = 1.0f;
  c.f = 1.0;
  c.largeurLissee = 0.1f;
  c.largeurUsage = 0.1;
  c.largeurTotale = 0.1f;
  c.centre = c.centreUsage = c.centreAvant = 0.5;
  c.largeurChangee = 1;
  c.relance = 1;
  c.actif = 0;
  c.etat = 4;
  c.etatPrecedent = 2;
  c.phi = 0.0;
  c.pulseHaut = c.interpole = 0;
  c.niveauPulse = c.niveauCarre = 0.0;
  c.phaseFront = 0.5;
  c.positionSynchro = -1.0;
  c.premiereTrame = 1;
  c.depart = 1;
  // FIFOs, indices, journal and sample count must be reset together. Temps combines temps with
  // ecriture, and a journal entry kept from before would be replayed into cells that no longer
  // hold its wave.
  for (auto& f : c.fifo) std::fill(std::begin(f), std::end(f), 0.0);
  c.ecriture = c.lecture = 0;
  std::fill(std::begin(c.differe), std::end(c.differe), 0);
  c.journalDebut = c.journalNombre = 0;
  c.journalEcrits = c.marques[0] = c.marques[1] = 0;
  c.reposDiffere = 0;
  c.temps = 0;
  c.queue = 0;
  c.synchroRendue = 0;
  for (double* z : {c.xMix, c.yNotch, c.yBande, c.xAnneau, c.yBas}) z[0] = z[1] = 0.0;
}

void COscillateur::ReInitialisation() {
  // The emptied FIFOs have lost the generator's lead over the outputs, so it has to be built up
  // again.
  amorce_ = 0;
  for (stCanal& c : canaux_) ReInitialiseCanal(c);
}

void COscillateur::Actif(int canal, int on) {
  if (!initialise_ || canal < 0 || canal > 1) return;
  stCanal& c = canaux_[canal];
  const int nouveau = on ? 1 : 0;
  // Only a change of state acts; repeating the same value does nothing. On switching on, the
  // smoothed values jump to their targets so the sound does not glide from where it was left.
  // Levels start at slot 1 because the mix level is never read.
  if (nouveau && !c.actif) {
    for (auto* l : {&c.pitch, &c.width, &c.anneau})
      for (stEntree& e : l->slot) e.amountCourant = e.amountCible;
    c.largeurLissee = c.largeurCible;
    c.freqLissee = c.frequence;
    for (int k = 1; k < stCanal::kSorties; ++k) c.niveauCourant[k] = c.niveauCible[k];
  } else if (!nouveau && c.actif) {
    c.aleat = SourceAleatoire().Valeur();
    // Listeners keep their pointers while the channel is off, so the audio buffers are cleared to
    // keep them from rereading the last frame.
    for (int k = 0; k < stCanal::kSorties; ++k)
      if (k != kIndexSynchro) Efface(c.buffers[k], kTrame);
  }
  c.actif = nouveau;
}

// Gives null for a bad channel, for sync and for the ignored kinds 9 and 10, which lets callers
// turn these into no-ops.
stListeEntrees<COscillateur::N>* COscillateur::Liste(int canal, int type) {
  if (canal < 0 || canal > 1) return nullptr;
  stCanal& c = canaux_[canal];
  switch (type) {
    case kEntreePitch:
      return &c.pitch;
    case kEntreeWidth:
      return &c.width;
    case kEntreeAnneau:
      return &c.anneau;
    default:
      return nullptr;
  }
}

int COscillateur::ConnectionEntree(int canal, int type, stEchangeAudio* source, int cle, int opt1, int opt2) {
  if (canal < 0 || canal > 1 || !source) return 0;
  if (type == kEntreeSynchro) {
    // Sync holds a single source, not a list: a new one replaces the old, and a source that does
    // not carry events disconnects the input.
    canaux_[canal].sourceSynchro = source->type == kTypeEvenements ? source : nullptr;
    return 0;
  }
  stListeEntrees<N>* l = Liste(canal, type);
  return l ? l->Connection(source, cle, opt1, opt2) : 0;
}

void COscillateur::DeconnectionEntree(int canal, int type, int cle) {
  if (canal < 0 || canal > 1) return;
  // cle is not compared here, as there is only one sync source to drop.
  if (type == kEntreeSynchro) {
    canaux_[canal].sourceSynchro = nullptr;
    return;
  }
  if (stListeEntrees<N>* l = Liste(canal, type)) l->Deconnection(cle);
}

void COscillateur::AmountConnectionEntree(int canal, int cle, int type, int, float amount) {
  if (stListeEntrees<N>* l = Liste(canal, type)) l->InitAmount(cle, amount);
}

stEchangeAudio* COscillateur::GetStructureEchangeSortie(int canal, int type) {
  const int k = IndexSortie(type);
  if (canal < 0 || canal > 1 || k < 0) return nullptr;
  stCanal& c = canaux_[canal];
  // Each successful call must be matched by one LibereStructureEchangeSortie with the same channel
  // and kind. The returned record belongs to the channel, and the level starts at its target
  // without a fade-in.
  ++c.utilisateurs[k];
  c.niveauCourant[k] = c.niveauCible[k];
  c.sorties[k].canal = canal;
  activation_.Prend();
  return &c.sorties[k];
}

void COscillateur::LibereStructureEchangeSortie(int canal, int type) {
  if (canal < 0 || canal > 1) return;
  stCanal& c = canaux_[canal];
  const int k = IndexSortie(type);
  if (k >= 0) {
    Decremente(c.utilisateurs[k]);
    // Other outputs may still be in use, so only this one is silenced; the event buffer is filled
    // with kPasEvenement instead of zeros.
    if (c.utilisateurs[k] == 0) {
      if (k == kIndexSynchro) {
        for (int i = 0; i < kTrame; ++i) c.evenements[i] = kPasEvenement;
      } else {
        Efface(c.buffers[k], kTrame);
      }
    }
  }
  if (activation_.Rend()) {
    // The last listener is gone: both channels restart from scratch; only the
    // released channel keeps its active flag.
    erreurs_ = 0;
    const int garde = c.actif;
    ReInitialisation();
    c.actif = garde;
  }
}

void COscillateur::SetFrequence(int canal, float hz) {
  if (canal >= 0 && canal <= 1) canaux_[canal].frequence = hz;
}

float COscillateur::GetFrequence(int canal) const {
  return canal >= 0 && canal <= 1 ? canaux_[canal].frequence : 0.0f;
}

// Depth and weight are common to both channels, hence the ignored channel argument.
void COscillateur::DeTuneFreq(int, float profondeur, float poids) {
  profondeur_ = profondeur;
  poids_ = poids;
}

void COscillateur::SetWidth(int canal, float width, int switch1, int switch2) {
  if (canal < 0 || canal > 1) return;
  stCanal& c = canaux_[canal];
  c.largeurCible = width;
  c.switch1 = switch1 ? 1 : 0;
  c.switch2 = switch2 ? 1 : 0;
  c.relance = 1;
}

void COscillateur::SetMode(int canal, int mode) {
  if (canal >= 0 && canal <= 1) canaux_[canal].mode = mode ? 1 : 0;
}

void COscillateur::SetSynchro(int canal, int on) {
  if (canal < 0 || canal > 1) return;
  canaux_[canal].synchro = on ? 1 : 0;
  canaux_[canal].largeurChangee = 1;
  canaux_[canal].relance = 1;
}

void COscillateur::SetFormeOnde(int canal, int scie, int pulse, int carreFixe, int triangle, int sinus, int) {
  if (canal < 0 || canal > 1) return;
  stCanal& c = canaux_[canal];
  // The order must match the Onde enum, since ondeCible and ondeCourante are indexed by it.
  const int v[kOndes] = {scie, pulse, carreFixe, triangle, sinus};
  for (int o = 0; o < kOndes; ++o) {
    c.ondeCible[o] = static_cast<float>(v[o]);
    if (!c.actif) c.ondeCourante[o] = c.ondeCible[o];
  }
  // When several waves are on, triangle wins over saw and saw over fixed square: saw with square
  // gives 1, triangle with saw gives 0. Pulse or sine alone also gives 0.
  c.formePrincipale = triangle ? 0 : scie ? 1 : carreFixe ? 2 : 0;
}

void COscillateur::SetLevel(int canal, float level, int type) {
  const int k = IndexSortie(type);
  // Sync events have no level. For the rest the slot is used, so kind 10 writes niveauCible[5].
  if (canal < 0 || canal > 1 || k < 0 || type == kSortieSynchro) return;
  canaux_[canal].niveauCible[k] = level;  // kind 0 is stored and never read
}

// These views mask the channel instead of rejecting it: 2 reads channel 0 and 3 reads channel 1.
double COscillateur::FrequenceJouee(int canal) const { return canaux_[canal & 1].f; }
double COscillateur::PeriodePas(int canal) const { return canaux_[canal & 1].T; }
double COscillateur::LargeurEnUsage(int canal) const { return canaux_[canal & 1].largeurUsage; }
float COscillateur::LargeurLissee(int canal) const { return canaux_[canal & 1].largeurLissee; }
float COscillateur::GlissementOnde(int canal, int onde) const {
  // Wave numbers from 5 up wrap around, so 5 reads the saw again.
  return canaux_[canal & 1].ondeCourante[onde % kOndes];
}

}  // namespace tolv
