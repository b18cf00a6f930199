#include "engine/AlgoSyntheVorn.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

#include "dsp/foundation/Invariants.h"

namespace tolv {
namespace {

void Copie(float* destination, const float* source, int n) {
  std::memcpy(destination, source, sizeof(float) * static_cast<size_t>(n));
}

// Flushes denormals on the rendering thread for the scope of one block: FTZ and
// DAZ in the SSE control register, restored on exit.
class CPasDeDenormaux {
 public:
  CPasDeDenormaux() {
#if defined(__SSE2__)
    ancien_ = _mm_getcsr();
    _mm_setcsr(ancien_ | 0x8040u);  // flush-to-zero (bit 15) and denormals-are-zero (bit 6)
#endif
  }
  ~CPasDeDenormaux() {
#if defined(__SSE2__)
    _mm_setcsr(ancien_);
#endif
  }
  CPasDeDenormaux(const CPasDeDenormaux&) = delete;
  CPasDeDenormaux& operator=(const CPasDeDenormaux&) = delete;

 private:
  unsigned ancien_ = 0;
};

}  // namespace

CAlgoSyntheVorn::CAlgoSyntheVorn() {
  initialise_ = 0;
  demandeRestart_ = demandeRestartReverbe_ = 0;
}

CAlgoSyntheVorn::~CAlgoSyntheVorn() = default;

int CAlgoSyntheVorn::Init(float sampleRate, bool lignes) {
  TOLV_ASSERT(!EnZoneAudio(), "Init allocates: never while a block renders");
  nombreCroisees_ = croiseesPerdues_ = 0;
  ecouteursAJour_ = 0;
  voies_.InitMeilleur();
  qualite_ = 0;
  dawJoue_ = tempoChange_ = 0;
  tempo_ = 120.0;
  sampleRate_ = sampleRate;
  echParMs_ = sampleRate / 1000.0f;
  periode_ = 1.0f / sampleRate;
  anneau_.Vide();
  clavierChange_ = 0;

  stTable* sinus = tables_.GetPtrTable(kTableSinus8192);
  stTable* atan = tables_.GetPtrTable(kTableAtan14);
  stTable* pow192 = tables_.GetPtrTable(kTablePuissance192);
  stTable* pow96 = tables_.GetPtrTable(kTablePuissance96);
  for (int v = 0; v < kVoix; ++v)
    sem_[v].Init(sampleRate, static_cast<float>(v) / 16.0f, sinus, atan, pow192, pow96);
  longueurTrame_ = sem_[0].GetNbrEchTraitement();

  joystick_.Init(sampleRate, longueurTrame_);
  claviers_.Init(sampleRate, longueurTrame_, sem_.Lien());
  arpegiateurAutonome_ = 0;
  declenchementSequenceur_ = 0;

  bruit_.Init(sampleRate, longueurTrame_);
  bruit_.SetNewFilter(1, 1);
  lfo_.Init(sampleRate, sinus, longueurTrame_, 1, 1, 0, 0);
  lfo_.LfoWave(1, 0, 0, 0, 0, 0);
  InitSequenceur();
  modeJeux_[0] = 4, modeJeux_[1] = 4, modeJeux_[2] = 1;
  for (auto& p : programmeClavier_) p[0] = -1, p[1] = 0, p[2] = 127;
  voixAffectees_ = 0;
  for (int v = 0; v < kVoix; ++v) {
    route_[v] = 0;
    voieActive_[v] = 0;
    reglage_[v] = reglageFiltre_[v] = 1.0f;
    suiviClavier_[0][v] = suiviClavier_[1][v] = 0;
    voixMeneuse_[v] = -1;
    for (int& s : voixSource_[v]) s = -1;
    nombreEcouteurs_[v] = 0;
  }
  matrice_.Init();
  clip_ = 0;

  effets_.Init(sampleRate, longueurTrame_, sinus, lignes);
  for (float*& b : scratch_) AlloueBuffer(b, longueurTrame_);
  for (float*& b : reflexions_) AlloueBuffer(b, longueurTrame_);
  for (auto& m : mix_)
    for (float*& b : m) AlloueBuffer(b, longueurTrame_);
  for (int32_t& m : mixMuet_) m = 0;

  stereo_.Init(sampleRate, longueurTrame_, lignes);
  stereo_.SetByPass(0);
  stereo_.SetByPassDiffusion(1);
  stereo_.SetLeveldB(1.0f, 1.0f, 0);
  stereo_.SetPositionMicro(0.55f, 0.5f, 0.45f, 0.5f, 2.5132741f);  // an opening of 0.8 pi
  stereo_.SetRoom(0, 990.0f, 0, 2.5f, 1);

  silence_.Init(longueurTrame_);
  balance_.Init(&silence_.rec);
  balance_.PlaceDepart(stereo_);

  bypass_ = 0;
  sortie_.Init(sampleRate, longueurTrame_);
  amountBend_ = 48.0f;

  PatchDefaut();

  initialise_ = 1;
  lignes_ = lignes ? 1 : 0;
  ChgtFreq(sampleRate);
  return 0;
}

void CAlgoSyntheVorn::AllocationFifo() {
  TOLV_ASSERT(!EnZoneAudio(), "AllocationFifo allocates: never while a block renders");
  if (!initialise_) return;
  effets_.AllocationFifo();
  stereo_.AllocationFifo();
  lignes_ = 1;
}

void CAlgoSyntheVorn::ChgtFreq(float sampleRate) {
  sampleRate_ = sampleRate;
  echParMs_ = sampleRate / 1000.0f;
  periode_ = 1.0f / sampleRate;
  sortie_.ChgtFreq(sampleRate);
  balance_.ChgtFreq(sampleRate, longueurTrame_);
  joystick_.ChgtFreq(sampleRate);
  for (CSem& s : sem_) s.ChgtFreq(sampleRate);
  claviers_.ChgtFreq(sampleRate);
  sequenceur_.ChgtFreq(sampleRate);
  effets_.ChgtFreq(sampleRate);
  bruit_.ChgtFreq(sampleRate);
  lfo_.ChgtFreq(sampleRate);
  stereo_.ChgtFreq(sampleRate);
}

void CAlgoSyntheVorn::Restart() {
  if (!initialise_) return;
  sequenceur_.ReStart();
  for (CSem& s : sem_) s.Restart();
  effets_.Restart();
  stereo_.ReStart();
  claviers_.ReInitCircular();
  demandeRestart_ = 0;
}

void CAlgoSyntheVorn::Fin() {
  initialise_ = 0;
  lignes_ = 0;
  sortie_.Fin();
  for (float*& b : scratch_) LibereBuffer(b);
  for (float*& b : reflexions_) LibereBuffer(b);
  for (auto& m : mix_)
    for (float*& b : m) LibereBuffer(b);
  for (CSem& s : sem_) s.Fin();
  joystick_.Fin();
  claviers_.Fin();
  sequenceur_.Fin();
  bruit_.Fin();
  lfo_.Fin();
  stereo_.Fin();
  effets_.Fin();
  silence_.Fin();
}

void CAlgoSyntheVorn::InitialisationCoefficients() {
  bypass_ = 0;
  sortie_.CoupeGain();
}

void CAlgoSyntheVorn::SetQuality(int q) {
  qualite_ = q;
  for (CSem& s : sem_) {
    s.SetQuality(q);
    s.SetOscilateurTable(0, q == 2);
    s.SetOscilateurTable(1, q == 2);
  }
}

void CAlgoSyntheVorn::SetFiltreSurEch(int choix) {
  for (CSem& s : sem_) s.SetFiltreSurEch(choix);
}

void CAlgoSyntheVorn::KeybHold(int etat, int clavier) {
  clavierChange_ = 1;
  claviers_.SetFootSwitch(etat, -1, clavier);
}

void CAlgoSyntheVorn::Mixage(float* destination, const float* source, float*, float*, int n) {
  Copie(destination, source, n);
}

// ---- rendering

int CAlgoSyntheVorn::Replace(float* inL, float* inR, float* outL, float* outR, int n, int, int sorties) {
  if (!initialise_ || !lignes_ || bypass_) {
    if (outL) std::memset(outL, 0, sizeof(float) * static_cast<size_t>(n));
    if (outR && (!initialise_ || !lignes_ || sorties == 2))
      std::memset(outR, 0, sizeof(float) * static_cast<size_t>(n));
    return n;
  }
  n = std::min(n, longueurTrame_);
  float* droite = sorties == 2 ? outR : nullptr;
  CPasDeDenormaux pasDeDenormaux;
  const bool muet = Traitement(inL, inR, outL, droite, n);
  sortie_.Gain(outL, droite, n, muet);
  return n;
}

bool CAlgoSyntheVorn::Traitement(float*, float*, float* outL, float* outR, int n) {
  return sortie_.Traitement(outL, outR, n,
                            [this](float* l, float* r, bool nul) { return Synthese(l, r, nul); });
}

bool CAlgoSyntheVorn::Synthese(float* outL, float* outR, bool nul) {
  const int n = longueurTrame_;
  MarqueEtape(kEtapeClaviers);
  stEvenementNote e;
  while (anneau_.Lit(e)) {
    claviers_.TraitementNote(stNote{e.note, e.on, e.velocite, e.canal});
    clavierChange_ = 1;
  }
  if (demandeRestart_ || demandeRestartReverbe_) {
    MarqueEtape(kEtapeRestart);
    if (demandeRestart_) Restart();
    if (demandeRestartReverbe_) {
      effets_.RestartReverbe();
      demandeRestartReverbe_ = 0;
    }
    MarqueEtape(kEtapeClaviers);
  }
  claviers_.SetArpegiatorAutonome(declenchementSequenceur_ ? (arpegiateurAutonome_ ? 1 : 0) : 1);
  sequenceur_.TraitementHorloge();
  claviers_.LissageControles(sequenceur_.GetPasSuivant(0), 0);
  joystick_.LissageControles();
  sequenceur_.TraitementPlayRec(NoteReference());
  MuetteBruit();
  bruit_.Traitement();
  // The global LFO's mix smoothing, a serial chain of one step per sample, is
  // finished before its first reader in the frame (a sounding voice's balance
  // or a voice that runs) and otherwise advanced a few samples per voice at
  // rest, where the processor overlaps it with the voices' checks.
  if (reference_)
    lfo_.Traitement();
  else
    lfo_.TraitementSaufLissage();
  TraitementBalance();

  MarqueEtape(kEtapeVoix);
  TraitementVoix();
  lfo_.LissageJusque(n);
  claviers_.ReInitTrigg();
  sequenceur_.ReInitTrigg();
  MarqueEtape(kEtapeStereo);

  const float* voix[kVoix];
  int selectionA[kVoix], selectionB[kVoix];
  bool sourcesPretes = false;
  // Both mixes and the master effects run in stereo whatever the output; a mono
  // output takes the left channel. The reflection sums have buffers of their own
  // (the diffusion send reads them), so reflections reach a mix once.
  // A mix that is all +0 and already held so is not copied again. A silent
  // stereo stage only glides its placement: its outputs and scratch buffers
  // would be zeros that nobody reads (the effects write the whole output).
  const int* selections[2] = {selectionA, selectionB};
  for (int m = 0; m < 2; ++m) {
    if (!reference_ && stereo_.Silencieux()) {
      stereo_.LissagePosition();
      if (!mixMuet_[m]) {
        for (float* b : mix_[m]) Efface(b, n);
        mixMuet_[m] = 1;
      }
      continue;
    }
    if (!sourcesPretes) {
      for (int v = 0; v < kVoix; ++v) {
        voix[v] = sem_.Lit(v).Actif() ? sortieVoix_[v] : nullptr;
        selectionA[v] = (route_[v] == 1 || route_[v] == 3) ? 1 : 0;
        selectionB[v] = route_[v] == 2 ? 1 : 0;
      }
      sourcesPretes = true;
    }
    const bool muet = stereo_.Traitement(voix, outL, outR ? outR : scratch_[1], scratch_[0], scratch_[1],
                                         reflexions_[0], reflexions_[1], n, selections[m]);
    if (muet && mixMuet_[m]) continue;
    Copie(mix_[m][0], outL, n);
    Copie(mix_[m][1], outR ? outR : scratch_[1], n);
    mixMuet_[m] = muet ? 1 : 0;
  }
  const int32_t muets = mixMuet_[0] && mixMuet_[1];
  if (!muets || !mixMuet_[2]) {
    for (int c = 0; c < 2; ++c)
      for (int i = 0; i < n; ++i) mix_[2][c][i] = mix_[0][c][i] + mix_[1][c][i];
    mixMuet_[2] = muets;
  }
  MarqueEtape(kEtapeEffets);
  const bool sansEffet = effets_.Traitement(mix_[0], mix_[1], mix_[2], outL, outR, n, nul && muets);
  // Restarts swap the effects' long lines for clean spares; the lines given
  // back are cleared here, a bounded stretch per frame (256 KB: a restart's
  // whole clearing spreads over some ten frames at 44.1 kHz, so that the
  // spares are clean again before the next program change's restart).
  constexpr size_t kNettoyageParTrame = 32768;
  MarqueEtape(kEtapeNettoyage);
  stereo_.NettoieReserves(effets_.NettoieReserves(kNettoyageParTrame));
  MarqueEtape(kEtapeSortie);
  return muets && sansEffet;
}

void CAlgoSyntheVorn::TraitementVoix() {
  if (!ecouteursAJour_) Ecouteurs();
  const int n = longueurTrame_;
  if (reference_ || nombreCroisees_ > 0 || croiseesPerdues_) {
    lfo_.LissageJusque(n);
    for (int v = 0; v < kVoix; ++v) {
      CSem& s = sem_.Lit(v);
      sem_.Oublie(v);
      s.TraitementEnveloppes();
      DeclenchementCroise(v);
      const int on = (s.ActifTrame() && voieActive_[v]) ? 1 : 0;
      bruit_.ActiveVoie(v, on);
      stereo_.ActivationSource(v, on);
      s.Traitement();
    }
    return;
  }
  stTrameCem3320* trames[kVoix];
  CSem* enCours[kVoix];
  CFiltreDynamique* dc[kVoix];  // filters whose DC blocker waits
  int nombre = 0, nombreEnCours = 0, nombreDC = 0;
  // Checks of voices at rest read the first sample of their trigger sources.
  const int pasLissage = (n + kVoix - 1) / kVoix;
  CLfo::stLissage lissage = lfo_.PrendLissage();
  lissage.Jusque(1);
  for (int v = 0; v < kVoix; ++v) {
    CSem& s = sem_.Lit(v);
    if (nombreEcouteurs_[v] == 0 && sem_.AuRepos(v)) {
      // Its frame would change nothing; its switches go off as that frame sets them.
      if (bruit_.Active(v)) bruit_.ActiveVoie(v, 0);
      if (stereo_.GetValideSource(v)) stereo_.ActivationSource(v, 0);
      lissage.Jusque(lissage.fait + pasLissage);
      continue;
    }
    lissage.Jusque(n);
    sem_.Oublie(v);
    s.TraitementEnveloppes();
    DeclenchementCroise(v);
    const int on = (s.ActifTrame() && voieActive_[v]) ? 1 : 0;
    bruit_.ActiveVoie(v, on);
    stereo_.ActivationSource(v, on);
    if (stTrameCem3320* t = s.TraitementDebut()) trames[nombre++] = t;
    if (s.Filtre().DCEnAttente()) dc[nombreDC++] = &s.Filtre();
    enCours[nombreEnCours++] = &s;
  }
  lissage.Jusque(n);
  lfo_.RendLissage(lissage);
  CFiltreDynamique::BloqueursDC(dc, nombreDC);
  voies_.Traitement(trames, nombre);
  for (int k = 0; k < nombreEnCours; ++k) enCours[k]->TraitementFin();
}

void CAlgoSyntheVorn::SetReference(int on) {
  reference_ = on ? 1 : 0;
  for (CSem& s : sem_) s.SetRaccourcis(!reference_);
  bruit_.SetRaccourcis(!reference_);
  claviers_.SetRaccourcis(!reference_);
  lfo_.SetRaccourcis(!reference_);
  stereo_.SetRaccourcis(!reference_);
  effets_.SetRaccourcis(!reference_);
}

// The voices whose free slots read each voice, in voice order.
void CAlgoSyntheVorn::Ecouteurs() {
  for (int v = 0; v < kVoix; ++v) {
    int& nombre = nombreEcouteurs_[v];
    nombre = 0;
    for (int s = 0; s < kVoix; ++s)
      for (int k = 0; k < 6; ++k)
        if (voixSource_[s][k] == v) {
          ecouteurs_[v][nombre++] = s;
          break;
        }
  }
  ecouteursAJour_ = 1;
}

// The voice whose modules own the record, or -1 (the voices hold their modules,
// and the modules their output records, by value).
int CAlgoSyntheVorn::VoixDe(const stEchangeAudio* source) const {
  const char* p = reinterpret_cast<const char*>(source);
  const char* debut = reinterpret_cast<const char*>(sem_.Donnees());
  const char* fin = reinterpret_cast<const char*>(sem_.Donnees() + kVoix);
  if (p < debut || p >= fin) return -1;
  return static_cast<int>((p - debut) / static_cast<std::ptrdiff_t>(sizeof(CSem)));
}

void CAlgoSyntheVorn::NoteCroisee(int destination, int cle, int voix) {
  if (nombreCroisees_ == kCroiseesMax) {
    croiseesPerdues_ = 1;
    return;
  }
  croisees_[nombreCroisees_++] = stCroisee{destination, cle, voix};
}

void CAlgoSyntheVorn::OublieCroisee(int destination, int cle, int voix) {
  for (int k = 0; k < nombreCroisees_;) {
    const stCroisee& c = croisees_[k];
    if (c.destination == destination && c.cle == cle && c.voix == voix)
      croisees_[k] = croisees_[--nombreCroisees_];
    else
      ++k;
  }
}

// A voice whose output feeds another voice's free modulation slot must run even
// when nobody plays it: the listener's trigger starts it silently, and it is
// released when its driving voice stops (unless it is played itself).
void CAlgoSyntheVorn::DeclenchementCroise(int v) {
  const int nombre = nombreEcouteurs_[v];
  if (nombre == 0) return;
  const int32_t* liste = ecouteurs_[v];
  const stSortiesVoix& sorties = claviers_.Sorties();
  auto trigger = [&sorties](int s) { return sorties.Buffer(kSortieTrigger, s)[0]; };
  auto gate = [&sorties](int s) { return sorties.Buffer(kSortieGate, s)[0]; };
  CSem& voix = sem_[v];
  if (voixMeneuse_[v] < 0 && (trigger(v) != 0.0f || voix.Actif())) {
    voix.VCA1Level(0, 1.0f, 0);
    return;
  }
  for (int k = 0; k < nombre; ++k) {
    const int s = liste[k];
    const bool dernier = trigger(s) != 0.0f;
    if (dernier) {
      voix.VCA1Level(0, 0.0f, 0);  // its own audio stays muted
      for (int e = 0; e < 4; ++e) voix.AdsrTrig(e, 1);
      voixMeneuse_[v] = s;
      voix.ActivationSEM(1);
    }
    if (gate(s) != 0.0f) {
      voix.ActivationSEM(1);
    } else if (voixMeneuse_[v] >= 0 && !sem_.Lit(voixMeneuse_[v]).Actif()) {
      voixMeneuse_[v] = -1;
      voix.VCA1Level(0, 1.0f, 0);
      if (gate(v) == 0.0f) {
        voix.ForceReleaseEnveloppesOff();
        voix.ActivationSEM(0);
      }
    }
    if (dernier) break;
  }
}

// A voice's noise channel is heard by nobody when every holder of its outputs is
// its own mixer, reading it at a level that stays 0.
void CAlgoSyntheVorn::MuetteBruit() {
  if (bruit_.Actives() == 0) return;
  for (int v = 0; v < kVoix; ++v) {
    if (!bruit_.Active(v)) continue;  // an inactive channel is not generated anyway
    const stEchangeAudio* sorties[3] = {bruit_.Sortie(CNoise::kSortieSelection, v),
                                        bruit_.Sortie(CNoise::kSortieBlanc, v),
                                        bruit_.Sortie(CNoise::kSortieRose, v)};
    bruit_.SetMuette(v, sem_.Lit(v).Mixeur().LecturesMuettes(sorties, 3) == bruit_.Lecteurs(v) ? 1 : 0);
  }
}

void CAlgoSyntheVorn::TraitementBalance() {
  int32_t sonne[kVoix];
  int32_t une = 0;
  for (int v = 0; v < kVoix; ++v) une |= sonne[v] = sem_.Lit(v).Actif() ? 1 : 0;
  if (une) lfo_.LissageJusque(longueurTrame_);  // the balance reads the sources of sounding voices
  balance_.TraitementBalance(stereo_, sonne);
}

// ---- notes and host time

void CAlgoSyntheVorn::TraitementNoteMidi(int note, int on, int velocite, int canal) {
  anneau_.Ecrit(note, on, velocite, canal);
}

void CAlgoSyntheVorn::TraitementTimeInfo(int joue, double tempo, double, double, double, double, double, int,
                                         int) {
  tempo = std::clamp(tempo, 1.0, 350.0);
  if (tempo != tempo_) {
    tempo_ = tempo;
    tempoChange_ = 1;
  }
  dawJoue_ = joue ? 1 : 0;
}

int CAlgoSyntheVorn::IsTempoChanged() {
  const int r = tempoChange_;
  tempoChange_ = 0;
  return r;
}

int CAlgoSyntheVorn::IsDawPlaying() {
  const int r = dawJoue_;
  dawJoue_ = 0;
  return r;
}

}  // namespace tolv
