// Block rendering: the host's MIDI into the event queue, the block cut into
// sub-blocks on the engine's frame boundaries, events played at the first
// frame that starts at or after their offset, controller smoothing once per
// frame and the program-change fade.
//
// Sub-blocks end where the engine's frames end (the engine renders a frame
// whenever a sub-block starts with its frame buffer empty), so an event reaches
// the engine before exactly the same frame whatever the host's block size: the
// rendered audio does not depend on how the host cuts its blocks.
#include <cstring>

#include "core/SyntheVorn.h"
#include "core/parameters/FormatC.h"
#include "dsp/foundation/Invariants.h"
#include "engine/AlgoSyntheVorn.h"

namespace tolv {

namespace {

constexpr float kSur127 = 0.007874016f;  // 1/127 in single precision
constexpr int kTailleAnneau = CAnneauNotes::kTaille - 1;

void Silence(float* x, int n) {
  if (x != nullptr && n > 0) memset(x, 0, sizeof(float) * static_cast<size_t>(n));
}

}  // namespace

// ---- Events in ----

void CSyntheVorn::processOneEvents(const VornMidiEvent* evenement) {
  if (evenement != nullptr) ProcessMidiData(evenement->midiData, evenement->deltaFrames);
}

int CSyntheVorn::processEvents(const VornEvents* evenements) {
  if (evenements == nullptr || evenements->events == nullptr) return 1;
  for (int i = 0; i < evenements->numEvents; ++i) {
    const VornMidiEvent* e = evenements->events[i];
    if (e != nullptr && e->type == 1) ProcessMidiData(e->midiData, e->deltaFrames);
  }
  return 1;
}

// Audio thread, before the block: sorts a message into the block's queue.
// Notes, the sustain pedal and the all-notes-off controllers wait for their
// offset; everything else is applied at the block start.
void CSyntheVorn::ProcessMidiData(const uint8_t* octets, int decalage) {
  if (octets == nullptr) return;
  const int b0 = octets[0];
  const int genre = b0 == 0xF8 ? 0xF8 : (b0 & 0xF0);
  stEvenementFile e;
  e.decalage = decalage < 0 ? 0 : decalage;
  e.canal = static_cast<int8_t>(b0 & 0x0F);
  switch (genre) {
    case 0x80:
    case 0x90:
      e.genre = stEvenementFile::kNote;
      e.note = static_cast<int16_t>(octets[1] & 0x7F);
      e.velocite = static_cast<int16_t>(genre == 0x90 ? (octets[2] & 0x7F) : 0);
      break;
    case 0xB0: {
      const int cc = octets[1] & 0x7F;
      if (cc == 123) return;
      e.genre = stEvenementFile::kPedale;
      if (cc == 64) {
        e.pedale = static_cast<int8_t>((octets[2] & 0x7F) > 63 ? 1 : 0);
      } else if (cc < 124) {
        e.genre = stEvenementFile::kImmediat;
      }
      break;
    }
    case 0xA0:
    case 0xC0:
    case 0xD0:
    case 0xE0:
      e.genre = stEvenementFile::kImmediat;
      break;
    default:
      return;  // clock and everything else
  }
  if (e.genre == stEvenementFile::kImmediat)
    for (int i = 0; i < 3; ++i) e.octets[i] = octets[i];
  evenements_.Ajoute(e);
}

void CSyntheVorn::TraitementTimeInfo(int joue, double tempo, double numerateur, double denominateur,
                                     double position, double echantillon, double autre, int longueur,
                                     int drapeau) {
  if (moteur_ == nullptr) return;
  tempsHote_ =
      stTempsHote{joue, tempo, numerateur, denominateur, position, echantillon, autre, longueur, drapeau};
  tempsHoteRecu_ = 1;
}

// ---- Messages applied at the block start ----

void CSyntheVorn::AppliqueEvenementsImmediats() {
  for (int i = 0; i < evenements_.Nombre(); ++i) {
    stEvenementFile& e = evenements_[i];
    if (e.genre != stEvenementFile::kImmediat) continue;
    ExecuteMessage(e.octets[0], e.octets[1], e.octets[2]);
    e.genre = stEvenementFile::kFait;
  }
}

// Applies one MIDI message at once, queued kinds included.
void CSyntheVorn::ExecuteMessage(int b0, int b1, int b2) {
  const int canal = b0 & 0x0F;
  b1 &= 0x7F;
  b2 &= 0x7F;
  switch (b0 == 0xF8 ? 0xF8 : (b0 & 0xF0)) {
    case 0x80:
      TraitEvenement(b1, 0, canal, -1, 0);
      break;
    case 0x90:
      TraitEvenement(b1, b2, canal, -1, 0);
      break;
    case 0xA0:
      if (moteur_) moteur_->SetAfterTouch(static_cast<float>(b2) * kSur127, b1, -1);
      break;
    case 0xB0:
      if (b1 == 1) {
        rafraichissementPerformance_ = 1;
        MemorisationParametre(35, static_cast<float>(b2) * kSur127);
        TouchePourHote(35);
        moitie_ = 0;
        if (programmationMoteur_) ProgLibrairieParametre(35);
        ProgrammationControler(b1, b2, canal);
      } else if (b1 == 11) {
        const float v = static_cast<float>(b2) * kSur127;
        if (moteur_ != nullptr) {
          if (expressionAsAfter_) moteur_->SetAfterTouch(v, -1, -1);
          moteur_->SetModExp(v, -1);
        }
      } else if (b1 == 64) {
        TraitEvenement(-1, 0, canal, b2 > 63 ? 1 : 0, 0);
      } else if (b1 >= 124) {
        TraitEvenement(-1, 0, canal, -1, 0);
      } else if (b1 != 123) {
        ProgrammationControler(b1, b2, canal);
      }
      break;
    case 0xC0:
      positionProgrammeMidi_.store(b1, std::memory_order_relaxed);
      demandeProgrammeMidi_.store(1, std::memory_order_release);
      break;
    case 0xD0:
      if (moteur_) moteur_->SetAfterTouch(static_cast<float>(b1) * kSur127, -1, -1);
      break;
    case 0xE0: {
      rafraichissementPerformance_ = 1;
      const float v = static_cast<float>((b2 << 7) + b1) / 16384.0f;
      for (int index : {34, 44}) {
        MemorisationParametre(index, v);
        TouchePourHote(index);
        moitie_ = 0;
        if (programmationMoteur_) ProgLibrairieParametre(index);
      }
      break;
    }
    default:
      break;
  }
}

void CSyntheVorn::CreateMidiEventForVST3(int index, float valeur) {
  const int v = EntierSature(static_cast<double>(valeur) * 127.0);
  // The three performance parameters go back to the controller handling at
  // once (they are programmed wherever the engine is: in a block or under the lock).
  if (index == 123)
    ExecuteMessage(0xB0, 64, v);
  else if (index == 124)
    ExecuteMessage(0xB0, 4, v);
  else if (index == 125)
    ExecuteMessage(0xD0, v, 0);
}

// ---- Notes ----

int CSyntheVorn::TraitEvenement(int note, int velocite, int canal, int pedale, int drapeaux) {
  if (pedale != -1) {
    // The SUSTAIN_PEDAL option turns the pedal's polarity around.
    const bool bas = zone_->sustainPedalOption > 0.5f ? pedale != 1 : pedale != 0;
    ParamProgramme_2_0& p = ProgrammeCourant();
    for (Clavier_2_0& c : p.claviers) c.hold = bas ? 1.0f : 0.0f;
    if (moteur_ != nullptr) moteur_->SetFootSwitch(bas ? 1 : 0, canal, -1);
    rafraichissementPerformance_ = 1;
    rafraichissementClavier_ = 1;
    if (note == -1) return 0;
  }
  return NoteOnOff(note, velocite > 0 ? 1 : 0, velocite, canal, drapeaux);
}

int CSyntheVorn::NoteOnOff(int note, int on, int velocite, int canal, int drapeaux) {
  if (moteur_ != nullptr) moteur_->TraitementNoteMidi(note, on, velocite, canal);
  if (on == 1 && (drapeaux & 0x60) != 0) {
    // A click with the split modifier moves the keyboard split to this key,
    // held where the split setting can reach (36..85).
    const int k = note < 36 ? 36 : (note > 85 ? 85 : note);
    ParamProgramme_2_0& p = ProgrammeCourant();
    const float split = static_cast<float>(static_cast<double>(k - 36) / 49.0);
    EcritFlottant(p, kPosModeSplitPoint, split);
    EcritClavier(p.claviers[1], kClavierNoteBasse, static_cast<float>(k));
    EcritClavier(p.claviers[1], kClavierNoteHaute, 127.0f);
    EcritClavier(p.claviers[0], kClavierNoteBasse, 1.0f);
    EcritClavier(p.claviers[0], kClavierNoteHaute, static_cast<float>(k - 1));
    if (gui_ != nullptr) {
      MiseAjourComposantGraphique(153, static_cast<float>(k));
      MiseAjourComposantGraphique(120, split);
    }
    if (moteur_ != nullptr) {
      auto canalDe = [&](int clavier) {
        const int c = EntierSature(LitClavier(p.claviers[clavier], kClavierCanal));
        return c == 0 ? -1 : c;
      };
      moteur_->SetProgClavier(1, canalDe(1), k, 127);
      moteur_->SetProgClavier(0, canalDe(0), 1, k - 1);
    }
  }
  return 0;
}

// Plays one queued event if the engine can take it now: a note needs room in
// the note ring, a pedal an empty ring (so that it follows the notes queued
// before it).
bool CSyntheVorn::JoueEvenement(const stEvenementFile& e) {
  if (e.genre == stEvenementFile::kFait || e.genre == stEvenementFile::kImmediat) return true;
  if (moteur_ != nullptr) {
    const int enAttente = moteur_->NotesEnAttente();
    if (e.pedale != -1 && enAttente > 0) return false;
    const bool note = e.note >= 0 || e.pedale == -1;
    if (note && enAttente >= kTailleAnneau) return false;
  }
  TraitEvenement(e.note, e.velocite, e.canal, e.pedale,
                 e.genre == stEvenementFile::kEditeur ? e.drapeaux : 0);
  return true;
}

int CSyntheVorn::DistribueEvenements(int index, int p, bool tous) {
  while (index < evenements_.Nombre()) {
    const stEvenementFile& e = evenements_[index];
    if (!tous && e.decalage > p) break;  // it holds back every event queued after it
    if (!JoueEvenement(e)) break;
    ++index;
  }
  return index;
}

// ---- The block ----

void CSyntheVorn::processReplacing(float** entrees, float** sorties, int n) {
  const CZoneAudio zoneAudio;  // debug builds: whatever allocates asserts it is not inside
  float* out1 = sorties != nullptr ? sorties[0] : nullptr;
  float* out2 = sorties != nullptr ? sorties[1] : nullptr;
  if (n <= 0 || out1 == nullptr) return;  // nothing to render: the events wait for the next block
  blocsAppeles_.fetch_add(1, std::memory_order_release);
  if (!Demarre() || moteur_ == nullptr) {
    Silence(out1, n);
    Silence(out2, n);
    evenements_.Vide();
    return;
  }
  if (!verrou_.Essaie()) {
    // The main thread is swapping or loading the program: silence, events kept.
    // Only a block the fade holds silent anyway goes unheard.
    int cause = causeVerrou_.load(std::memory_order_relaxed);
    cause = cause >= 0 && cause < kNbrCausesVerrou ? cause : kVerrouAutre;
    blocsSansVerrou_[cause].fetch_add(1, std::memory_order_relaxed);
    if (!fonduProgramme_.Muet()) blocsSansVerrouEntendus_[cause].fetch_add(1, std::memory_order_relaxed);
    Silence(out1, n);
    Silence(out2, n);
    evenements_.FinBloc(0);
    return;
  }

  MarqueEtape(kEtapeCommandes);
  etapesEchangeBloc_ = 0;
  // A state copy asked for before this block holds the commands and host values sent before the request.
  const uint32_t copie = copieDemandee_.load(std::memory_order_acquire);
  VideCommandes(true);
  AppliqueParametresHote();
  if (premierBloc_) {
    premierBloc_ = false;
    if (attenteReprogrammation_.load(std::memory_order_acquire) > 0 && !fonduProgramme_.Actif()) {
      MarqueEtape(kEtapeReprogrammation);
      ReprogrammationSynchrone();
      MarqueEtape(kEtapeCommandes);
    }
  }
  if (copie != copieServie_.load(std::memory_order_relaxed) &&
      commandes_.LuJusque(seuilCopie_.load(std::memory_order_relaxed))) {
    MarqueEtape(kEtapeCopie);
    ServitCopie(copie);
    MarqueEtape(kEtapeCommandes);
  }
  if (tempsHoteRecu_) {
    const stTempsHote& t = tempsHote_;
    moteur_->TraitementTimeInfo(t.joue, t.tempo, t.numerateur, t.denominateur, t.position, t.echantillon,
                                t.autre, t.longueur, t.drapeau);
    tempsHoteRecu_ = 0;
  }
  dawJoue_ = moteur_->IsDawPlaying();
  if (moteur_->IsTempoChanged()) {
    // Tempo-synced settings follow the host's new tempo.
    tempoHote_ = moteur_->GetTempo();
    rafraichissementPerformance_ = 1;
    MarqueEtape(kEtapeReprogrammation);
    ReprogrammationTempo();
    MarqueEtape(kEtapeCommandes);
  }
  float* in1 = entrees != nullptr ? entrees[0] : nullptr;
  float* in2 = entrees != nullptr ? entrees[1] : nullptr;
  entreesUtilisees_ = in1 == nullptr ? 0 : (in2 == nullptr ? 1 : 2);
  sortiesUtilisees_ = out2 == nullptr ? 1 : 2;
  AppliqueEvenementsImmediats();

  const int trame = moteur_->RetourneLongueurTrame();
  int index = 0;
  for (int p = 0; p < n;) {
    const int reserve = moteur_->EchantillonsEnReserve();
    int l = reserve > 0 ? reserve : trame;
    if (l > n - p) l = n - p;
    if (reserve == 0 && echangeDu_.load(std::memory_order_relaxed)) {
      MarqueEtape(kEtapeEchange);
      EchangeAudio();
    }
    MarqueEtape(kEtapeEvenements);
    index = DistribueEvenements(index, p, false);
    if (reserve == 0) LissageControlMIDI();  // once per engine frame
    MarqueEtape(kEtapeSortie);
    moteur_->Replace(in1 ? in1 + p : nullptr, in2 ? in2 + p : nullptr, out1 + p, out2 ? out2 + p : nullptr, l,
                     entreesUtilisees_, sortiesUtilisees_);
    if (fonduProgramme_.Actif()) {
      const bool attente = attenteReprogrammation_.load(std::memory_order_acquire) > 0 ||
                           echangeDu_.load(std::memory_order_relaxed);
      if (fonduProgramme_.Applique(out1 + p, out2 ? out2 + p : nullptr, l, attente)) {
        if (echangeAudio_)
          echangeDu_.store(true, std::memory_order_relaxed);  // at the next frame start
        else
          attenteReprogrammation_.store(1, std::memory_order_release);  // the main thread swaps
      }
    }
    p += l;
  }
  // Events beyond the last frame start still reach the ring before the next frame.
  MarqueEtape(kEtapeEvenements);
  index = DistribueEvenements(index, n, true);
  evenements_.FinBloc(index);
  MarqueEtape(kEtapePublie);
  Publie();
  ReleveAnnonces();
  if (etapesEchangeBloc_ > etapesEchangeMax_.load(std::memory_order_relaxed))
    etapesEchangeMax_.store(etapesEchangeBloc_, std::memory_order_relaxed);
  dernierBloc_.store(n, std::memory_order_relaxed);
  blocsRendus_.fetch_add(1, std::memory_order_release);
  verrou_.Rend();
}

// The fade's silence has been reached and a frame starts: what the request
// carries (a received program, a state, a library preset) replaces what it
// stands for and the engine is reprogrammed (EtapeEchange); a state's
// settings follow three frames later, so that no block of up to 128 samples
// carries both. Three frames after the last step the restart asked by the
// reprogramming clears the signal state (run first by that frame) and the
// fade-in starts. Steps and restart fall on frame counts, so where the gap
// ends follows from the sample count alone. The output stays silent in
// between.
void CSyntheVorn::EchangeAudio() {
  constexpr int kTrames = 3;  // 132 samples: never within one block of 128
  if (tramesAvantRestart_ == 0) {
    if (tramesAvantEtape_ > 0 && --tramesAvantEtape_ > 0) return;
    MarqueEtape(kEtapeReprogrammation);
    const bool fini = EtapeEchange();
    MarqueEtape(kEtapeEchange);
    moteur_->RetientRestart();  // asked again once the swap is all in place
    if (fini)
      tramesAvantRestart_ = kTrames;
    else
      tramesAvantEtape_ = kTrames;
    return;
  }
  if (--tramesAvantRestart_ > 0) return;
  moteur_->DemandeRestart();  // run first by this frame
  echangeDu_.store(false, std::memory_order_relaxed);
  attenteReprogrammation_.store(0, std::memory_order_release);
}

void CSyntheVorn::AppliqueEchange() {
  while (!EtapeEchange()) {
  }
}

bool CSyntheVorn::EtapeEchange() {
  ++etapesEchangeBloc_;
  if (etapeEchange_ == kEtapeEchangeReglages) {
    ReglagesEchange();
  } else {
    switch (genreEchangeAudio_) {
      case kEchangeZone:
        // As a state load: every note off, the record, the edit state it
        // implies, the engine; the settings kept outside the programs follow
        // in the next step.
        MarqueSousEtape(kSousNotesOff);
        moteur_->TraitementNoteMidi(-1, 0, 0, -1);
        MarqueSousEtape(kSousCopie);
        memcpy(zone_.get(), emplacements_[emplacementAudio_].get(), sizeof(ZoneChunk_2_0));
        numeroProgramme_ = 1;  // a later setProgram(0) counts as a change
        lien_ = LitFlottant(ProgrammeCourant(), kPosModeLien) > 0.5f;
        for (int k = 0; k < kNbrLayers; ++k) selectionLayers_[k] = selectionSauvee_[k] = 1;
        reglagesEchange_ = true;
        ReprogrammationSynchrone();
        break;
      case kEchangeProgrammes: {
        // As a library preset: both programs, every note off, the engine.
        MarqueSousEtape(kSousCopie);
        const ZoneChunk_2_0& z = *emplacements_[emplacementAudio_];
        zone_->programmes[0] = z.programmes[0];
        zone_->programmes[1] = z.programmes[1];
        MarqueSousEtape(kSousNotesOff);
        ToutesNotesOff();
        ReprogrammationSynchrone();
        // A preset the processor's core served itself: the controller has not seen it.
        for (uint32_t& mot : touchesCoeur_) mot = ~0u;
        break;
      }
      default:
        MarqueSousEtape(kSousCopie);
        ProgrammeCourant() = programmeAudio_;
        ReprogrammationSynchrone();
        break;
    }
    if (reglagesEchange_) {
      etapeEchange_ = kEtapeEchangeReglages;
      return false;
    }
  }
  etapeEchange_ = kEtapeEchangeReprogrammation;
  echangeAudio_ = false;
  echangeServi_.store(echangeAudioNumero_, std::memory_order_release);
  return true;
}

// The settings of a state swapped in, set again as a state load sets them.
void CSyntheVorn::ReglagesEchange() {
  MarqueSousEtape(kSousReglages);
  for (int i = 222; i <= 243; ++i) setParameter(i, getParameter(i));
  MarqueSousEtape(-1);
  reglagesEchange_ = false;
}

void CSyntheVorn::RestartRetenu() {
  if (tramesAvantRestart_ == 0) return;
  tramesAvantRestart_ = 0;
  if (moteur_ != nullptr) moteur_->DemandeRestart();
}

void CSyntheVorn::Publie() {
  stEtatPublie& e = etatPublie_;
  if (moteur_->IsGUIClavierChanged()) {
    uint32_t notes[4] = {0, 0, 0, 0};
    for (int k = 0; k < 128; ++k)
      if (moteur_->IsNoteActive(k) > 0) notes[k >> 5] |= 1u << (k & 31);
    for (int i = 0; i < 4; ++i) e.notes[i].store(notes[i], std::memory_order_relaxed);
    e.clavierChange.store(1, std::memory_order_release);
  }
  uint32_t gates = 0;
  for (int v = 0; v < CAlgoSyntheVorn::kVoix; ++v)
    if (moteur_->IsSEMTrigg(v)) gates |= 1u << v;
  e.voixDeclenchees.store(gates, std::memory_order_relaxed);
  int layer = e.layerEdite.load(std::memory_order_relaxed);
  layer = layer < 0 ? 0 : (layer > 15 ? 15 : layer);
  float a = 0.0f, b = 0.0f;
  moteur_->GetMurmel(layer, 0, &a, &b);
  e.murmel[0].store(a, std::memory_order_relaxed);
  e.murmel[1].store(b, std::memory_order_relaxed);
  uint32_t pistes = 0;
  for (int t = 0; t < kNbrPistesSequenceur; ++t)
    if (moteur_->IsSeqRecorded(t)) pistes |= 1u << t;
  e.pistesEnregistrees.store(pistes, std::memory_order_relaxed);
  if (moteur_->SeqGetPasSuivant(1)) e.pasSuivant.store(1, std::memory_order_relaxed);
  e.pasCourant.store(moteur_->GetSeqCompteur(0), std::memory_order_relaxed);
  e.nombrePas.store(moteur_->GetSeqCompteur(1), std::memory_order_relaxed);
  e.sequenceurEnMarche.store(moteur_->IsSeqRunning(), std::memory_order_relaxed);
  ParamProgramme_2_0& p = ProgrammeCourant();
  e.enregistrement.store(static_cast<double>(LitFlottant(p, kPosSequencerVoiceSelect)) > 0.6,
                         std::memory_order_relaxed);
  if (e.pistesPretes.load(std::memory_order_acquire) == 0 &&
      e.demandePistes.exchange(0, std::memory_order_acq_rel) != 0) {
    // The engine's tracks into the current program, then into the published copy.
    static constexpr int kDebuts[3] = {kPosPistesHauteur, kPosPistesVelocite, kPosPistesTrigger};
    float piste[kNbrPasSequenceur];
    for (int genre = 0; genre < 3; ++genre)
      for (int t = 0; t < kNbrPistesSequenceur; ++t) {
        moteur_->GetSeqData(genre, t, piste);
        for (int i = 0; i < kNbrPasSequenceur; ++i) {
          EcritFlottant(p, kDebuts[genre] + kNbrPasSequenceur * t + i, piste[i]);
          e.pistes[genre][kNbrPasSequenceur * t + i] = piste[i];
        }
      }
    e.pistesPretes.store(1, std::memory_order_release);
  }
}

int CSyntheVorn::IsNoteActive(int note) { return moteur_ != nullptr ? etatPublie_.NoteActive(note) : 0; }

int CSyntheVorn::IsGUIClavierChanged() {
  return moteur_ != nullptr ? etatPublie_.clavierChange.exchange(0, std::memory_order_acq_rel) : 0;
}

// ---- Set-up, programs and the fade ----

void CSyntheVorn::setSampleRate(float frequence) {
  if (!(frequence >= 1.0f)) frequence = 1.0f;  // NaN too
  PrendVerrou(kVerrouReglage);
  CRendVerrou rend(verrou_);  // an allocation that fails throws from here
  frequence_ = frequence;
  periode_ = 1.0f / frequence;
  if (moteur_ != nullptr) {
    moteur_->ChgtFreq(frequence);
    moteur_->AllocationFifo();
  }
}

void CSyntheVorn::AttacheTrace(stTraceBloc* trace) {
  trace_ = trace;
  if (moteur_ != nullptr) moteur_->AttacheTrace(trace);
}

int CSyntheVorn::Latence() const { return moteur_ != nullptr ? moteur_->RetourneLongueurTrame() + 1 : 0; }

void CSyntheVorn::Activation() {
  if (moteur_ == nullptr || !Demarre()) return;
  PrendVerrou(kVerrouReglage);
  CRendVerrou rend(verrou_);
  moteur_->AllocationFifo();
  // The start-up's reprogramming (awaited with no fade and no swap) is made by
  // the first block, at its first sample.
  premierBloc_ = attenteReprogrammation_.load(std::memory_order_acquire) > 0 && !fonduProgramme_.Actif() &&
                 echange_ == Echange::Rien;
  moteur_->RecaleTrames();
  evenements_.Vide();
}

void CSyntheVorn::initProcess() {
  frequence_ = 44100.0f;
  periode_ = 1.0f / 44100.0f;
  if (moteur_ != nullptr) moteur_->Init(44100.0f, lignesDifferees_ == 0);
  changementProgramme_ = 0;
  origineGUI_ = 0;
  editionExterne_ = 0;
  indexCourantEditeur_ = -1;
  rafraichissementPerformance_ = 0;
  rafraichissementClavier_ = 0;
  evenements_.Vide();
  ViderCartes();
  planPublie_.Publie(*cartes_);
  carteModifiee_.store(0, std::memory_order_release);
  cibleApprentissage_ = -1;
  tousLayers_ = 0;
  groupeClavierForce_ = -1;
  rapportDemiTon_ = 1.0594630943592953;
  tempoHote_ = 120.0;
  dawJoue_ = 0;
}

void CSyntheVorn::InitReprogrammationFade() {
  fonduProgramme_.Demarre(static_cast<int>(frequence_ * 0.125f));
}

void CSyntheVorn::setProgram(int numero) {
  if (moteur_ != nullptr && gui_ == nullptr) return;  // the processor's core swaps programs by message
  if (numero == numeroProgramme_) return;
  numeroProgramme_ = numero;
  changementProgramme_ = 1;
  fonduProgramme_.Demarre(static_cast<int>(frequence_ * 0.0625f));
  if (moteur_ == nullptr) EnvoieChunk();
}

bool CSyntheVorn::setBypass(bool bypass) {
  setParameter(117, bypass ? 0.0f : 1.0f);
  return true;
}

}  // namespace tolv
