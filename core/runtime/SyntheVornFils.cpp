// The hand-over between the host's audio thread and its main thread (the
// thread model is described at the top of SyntheVorn.h): host parameter slots,
// commands and their payloads, the engine lock and the state entries.
#include <chrono>
#include <cstddef>
#include <cstring>
#include <thread>

#include "core/SyntheVorn.h"
#include "engine/AlgoSyntheVorn.h"

namespace tolv {

namespace {
// Ticks without a rendered block after which the audio side counts as stopped.
constexpr int kTicsRepos = 20;
// How long a main-thread operation waits for a block to end before it takes the lock anyway.
constexpr auto kAttenteFinBloc = std::chrono::milliseconds(20);
}  // namespace

void CVerrouMoteur::Prend() {
  while (!Essaie()) std::this_thread::sleep_for(std::chrono::microseconds(50));
}

// Takes the engine lock from the main thread. While blocks render it waits for
// one to end, so that a short operation slips in between two blocks instead of
// making one of them silent.
void CSyntheVorn::PrendVerrou(CauseVerrou cause) {
  causeVerrou_.store(cause, std::memory_order_relaxed);
  const uint32_t avant = blocsRendus_.load(std::memory_order_acquire);
  if (SansBlocs()) {
    verrou_.Prend();
    return;
  }
  const auto debut = std::chrono::steady_clock::now();
  for (;;) {
    const bool finBloc = blocsRendus_.load(std::memory_order_acquire) != avant;
    if ((finBloc || std::chrono::steady_clock::now() - debut > kAttenteFinBloc) && verrou_.Essaie()) return;
    std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
}

// Takes the engine lock only where no block can be heard for it: before the
// first block, when blocks have stopped, or while the fade holds the output
// silent (it stays so while the lock is held: only a block holding the lock
// moves the fade on). While blocks render it first waits for one to end (for
// at most 20 ms, else it gives up until a later pass), so that a short
// operation slips in between two blocks and no block finds the lock taken.
bool CSyntheVorn::PrendVerrouSilencieux(CauseVerrou cause) {
  auto arret = [&] { return SansBlocs(); };
  auto libre = [&] { return arret() || fonduProgramme_.Muet(); };
  if (!libre()) return false;
  if (!arret()) {
    const uint32_t avant = blocsRendus_.load(std::memory_order_acquire);
    const auto debut = std::chrono::steady_clock::now();
    while (blocsRendus_.load(std::memory_order_acquire) == avant) {
      if (std::chrono::steady_clock::now() - debut > kAttenteFinBloc) return false;  // at a later pass
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
  }
  causeVerrou_.store(cause, std::memory_order_relaxed);
  if (!verrou_.Essaie()) return false;
  if (libre()) return true;
  verrou_.Rend();  // the fade-in began meanwhile
  return false;
}

// How long a main-thread operation waits for the next block before it counts
// the audio side as stopped: 100 ms beyond twice the last block's length (an
// audio thread held up for some tens of milliseconds on a busy machine still
// renders, and a lock taken then would cost it a block that is heard).
std::chrono::microseconds AttenteBloc(float frequence, int tailleBloc) {
  const double bloc = tailleBloc > 0 && frequence > 0.0f ? 2e6 * tailleBloc / frequence : 0.0;
  return std::chrono::microseconds(100000 + static_cast<long long>(bloc < 1e6 ? bloc : 1e6));
}

template <class Condition>
bool CSyntheVorn::AttendBlocs(Condition&& fini) {
  if (SansBlocs()) return fini();
  const auto attente = AttenteBloc(frequence_, dernierBloc_.load(std::memory_order_relaxed));
  uint32_t dernier = blocsAppeles_.load(std::memory_order_acquire);
  auto depuis = std::chrono::steady_clock::now();
  while (!fini()) {
    if (ArretSignale()) return fini();  // the host has just stopped its blocks
    const uint32_t b = blocsAppeles_.load(std::memory_order_acquire);
    const auto maintenant = std::chrono::steady_clock::now();
    if (b != dernier) {
      dernier = b;
      depuis = maintenant;
    } else if (maintenant - depuis > attente) {
      // No block for that long: the blocks count as stopped, as if the host
      // had said so, until the next one (later calls do not wait again).
      BlocsArretes();
      return false;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  return true;
}

void CSyntheVorn::ServitCopie(uint32_t demande) {
  memcpy(copieAudio_.get(), zone_.get(), sizeof(ZoneChunk_2_0));
  copieEchange_.store(echangeServi_.load(std::memory_order_relaxed), std::memory_order_relaxed);
  copieServie_.store(demande, std::memory_order_release);
}

const char* CSyntheVorn::NomCauseVerrou(int cause) {
  static constexpr const char* kNoms[kNbrCausesVerrou] = {
      "other", "libraries", "swap", "rescan", "commands", "state_load", "state_copy", "no_audio", "setup"};
  return cause >= 0 && cause < kNbrCausesVerrou ? kNoms[cause] : "";
}

// ---- Audio thread: host parameters ----

void CSyntheVorn::ParametreHote(int index, float valeur) {
  if (index < 0 || index >= kNbrParametresVst) return;
  valeursHote_[index].store(valeur, std::memory_order_relaxed);
  drapeauxHote_[index >> 5].fetch_or(1u << (index & 31), std::memory_order_release);
}

// The host's values of the block, in index order, as the processor stores them:
// outside a program change, store and program.
void CSyntheVorn::AppliqueParametresHote() {
  for (int mot = 0; mot < (kNbrParametresVst + 31) / 32; ++mot) {
    uint32_t bits = drapeauxHote_[mot].exchange(0, std::memory_order_acquire);
    while (bits != 0) {
      const int bit = __builtin_ctz(bits);
      bits &= bits - 1;
      const int index = mot * 32 + bit;
      AppliqueValeurHote(index, valeursHote_[index].load(std::memory_order_relaxed));
    }
  }
}

void CSyntheVorn::AppliqueValeurHote(int index, float v) {
  if (index < kNbrAutomatisables) envoisHote_[index >> 5] |= 1u << (index & 31);
  changementProgramme_ = 0;
  MemorisationParametre(index, v);
  ProgLibrairieParametre(index);
  if (index == kIndexPitchBend) {
    // The engine bends by the joystick's vertical axis: a host's pitch bend
    // moves it too, as a MIDI pitch bend does.
    MemorisationParametre(kIndexJoystickVertical, v);
    ProgLibrairieParametre(kIndexJoystickVertical);
    TouchePourHote(kIndexJoystickVertical);
  }
  changementProgramme_ = 1;
}

// Main thread (thread model, SyntheVorn.h): only while no block renders.
void CSyntheVorn::ValeurControleur(int index, float valeur) {
  if (index < 0 || index >= kNbrAutomatisables || moteur_ == nullptr || !Demarre() || !SansBlocs()) return;
  if (EchangeEnAttente()) {
    // The swap asked before the value is put in place as the housekeeping
    // would (the fade dropped, the program copied in), so that the value
    // lands on it instead of under it.
    TravailSansAudio();
    if (attenteReprogrammation_.load(std::memory_order_acquire) > 0) EchangeProgramme();
  }
  PrendVerrou(kVerrouSansAudio);
  CRendVerrou rend(verrou_);
  AcheveEchangeSansAudio();
  AppliqueParametresHote();
  if (getParameter(index) != valeur) AppliqueValeurHote(index, valeur);
}

// After a block: what the core moved itself becomes pending for the host,
// with the value it has now. A value the host sent meanwhile is its own (even
// when the core moved it too, or stored it differently): never told back.
void CSyntheVorn::ReleveAnnonces() {
  const bool resynchro = resynchroAnnonces_.exchange(0, std::memory_order_acquire) != 0;
  for (int mot = 0; mot < kNbrAutomatisables / 32; ++mot) {
    uint32_t touches = resynchro ? 0 : touchesCoeur_[mot] & ~envoisHote_[mot];
    aAnnoncer_[mot] &= resynchro ? 0 : ~envoisHote_[mot];
    aAnnoncer_[mot] |= touches;
    touchesCoeur_[mot] = envoisHote_[mot] = 0;
    while (touches != 0) {
      const int i = mot * 32 + __builtin_ctz(touches);
      touches &= touches - 1;
      annonces_[i] = getParameter(i);
    }
  }
}

bool CSyntheVorn::ValeurHoteAAnnoncer(int index, float& valeur) const {
  if (index < 0 || index >= kNbrAutomatisables || !(aAnnoncer_[index >> 5] & (1u << (index & 31))))
    return false;
  valeur = annonces_[index];
  return true;
}

// ---- Commands ----

void CSyntheVorn::Envoie(const stCommande& commande, const void* charge, size_t taille) {
  if (moteur_ == nullptr || !Demarre()) {
    Execute(commande, charge, false);
    return;
  }
  stCommande c = commande;
  c.charge = -1;
  bool envoyee = false;
  if (charge == nullptr || taille == 0) {
    envoyee = commandes_.Ecrit(c);
  } else if (taille <= CCommandesCoeur::kTailleCharge && (c.charge = commandes_.PrendCharge()) >= 0) {
    memcpy(commandes_.Charge(c.charge), charge, taille);
    envoyee = commandes_.Ecrit(c);
    if (!envoyee) commandes_.RendCharge(c.charge);
  }
  if (envoyee) return;
  // Queue or pool full: wait for blocks to drain it; when none renders, run
  // everything queued, then this one, under the lock.
  const bool avecCharge = charge != nullptr && taille > 0;
  if (AttendBlocs([&] {
        c.charge = -1;
        if (avecCharge) {
          if ((c.charge = commandes_.PrendCharge()) < 0) return false;
          memcpy(commandes_.Charge(c.charge), charge, taille);
        }
        if (commandes_.Ecrit(c)) return true;
        commandes_.RendCharge(c.charge);
        return false;
      }))
    return;
  PrendVerrou(kVerrouCommandes);
  CRendVerrou rend(verrou_);
  VideCommandes(false);
  Execute(commande, charge, false);
}

// On the audio thread a block runs a bounded amount of command work, counted
// by what each command costs: an editor parameter 1, a payload 4, and an edit
// that programs every layer again (the layer paste, some 70 us) the whole
// block's share, so that a block runs at most one of those. A flood of edits
// is spread over the next blocks instead of stretching one, in the order
// sent; whoever holds the lock elsewhere runs them all.
void CSyntheVorn::VideCommandes(bool surAudio) {
  constexpr int kTravailParBloc = 32;
  auto cout = [](const stCommande& c) {
    if (c.charge >= 0) return 4;
    return c.genre == stCommande::kParametreEditeur && c.a == kIndexCopieLayer ? kTravailParBloc : 1;
  };
  int travail = 0;
  stCommande c;
  while ((!surAudio || travail < kTravailParBloc) && commandes_.Lit(c)) {
    travail += cout(c);
    Execute(c, c.charge >= 0 ? commandes_.Charge(c.charge) : nullptr, surAudio);
    commandes_.RendCharge(c.charge);
  }
}

void CSyntheVorn::Execute(const stCommande& c, const void* charge, bool surAudio) {
  switch (c.genre) {
    case stCommande::kParametreEditeur:
      changementProgramme_ = 0;
      origineGUI_ = 1;
      setParameter(c.a, c.valeur);
      changementProgramme_ = 1;
      origineGUI_ = 0;
      break;
    case stCommande::kEvenementEditeur:
      // On the audio thread the event joins the block's queue, behind the
      // host's events and within the note ring's room; elsewhere it plays now.
      if (surAudio) {
        stEvenementFile e;
        e.genre = stEvenementFile::kEditeur;
        e.note = static_cast<int16_t>(c.a);
        e.velocite = static_cast<int16_t>(c.b);
        e.canal = static_cast<int8_t>(c.c);
        e.pedale = static_cast<int8_t>(c.d);
        e.drapeaux = c.e;
        evenements_.Ajoute(e);
      } else {
        TraitEvenement(c.a, c.b, c.c, c.d, c.e);
      }
      break;
    case stCommande::kSelectionLayers: {
      int selection[kNbrLayers];
      for (int k = 0; k < kNbrLayers; ++k) selection[k] = (c.b >> k) & 1;
      SetVoiceEditSelect(selection, c.a);
      break;
    }
    case stCommande::kFondu:
      // The latest request replaces the one pending (its slot is free from here).
      RestartRetenu();
      RepartEchange();  // a swap half made goes on from the new request
      genreEchangeAudio_ = c.a;
      echangeAudio_ = c.a != kEchangePrincipal;
      echangeDu_.store(false, std::memory_order_relaxed);
      if (c.a == kEchangeProgramme && charge != nullptr)
        memcpy(&programmeAudio_, charge, sizeof(ParamProgramme_2_0));
      emplacementAudio_ = c.c & 1;
      echangeAudioNumero_ = static_cast<uint32_t>(c.b);
      echangeRecu_.store(static_cast<uint32_t>(c.b), std::memory_order_release);
      InitReprogrammationFade();
      break;
    case stCommande::kLayer:
      if (charge != nullptr) {
        MemoChunkLayer(static_cast<const Layer_1_0*>(charge));
        layerPret_ = 1;
      }
      break;
    case stCommande::kSequence:
      if (charge != nullptr) {
        CopyChunkPresetSequenceur(static_cast<const ParamProgramme_2_0*>(charge));
        ProgramSequencer();
      }
      break;
    case stCommande::kPiste:
      if (charge != nullptr) SetTrackToProcessor(c.a, static_cast<const float*>(charge));
      break;
    case stCommande::kPlanMidi:
      if (charge != nullptr) InstallePlanMidi(*static_cast<const stPlanMidi*>(charge));
      break;
    case stCommande::kInfos:
      if (charge != nullptr) {
        constexpr size_t kTaille = kNbrInfosProgramme * sizeof(InfoPreset);
        memcpy(InfosProgramme(ProgrammeCourant()), charge, kTaille);
        // A program received before and still waiting for its fade's silence
        // is the one the editor named: it swaps in with the new names.
        if (echangeAudio_ && genreEchangeAudio_ == kEchangeProgramme)
          memcpy(InfosProgramme(programmeAudio_), charge, kTaille);
      }
      break;
    default:
      break;
  }
}

// ---- Main thread: the processor's messages ----

void CSyntheVorn::ParametreEditeur(int index, float valeur) {
  stCommande c;
  c.genre = stCommande::kParametreEditeur;
  c.a = index;
  c.valeur = valeur;
  Envoie(c);
}

void CSyntheVorn::EvenementEditeur(int note, int velocite, int canal, int pedale, int drapeaux) {
  stCommande c;
  c.genre = stCommande::kEvenementEditeur;
  c.a = note;
  c.b = velocite;
  c.c = canal;
  c.d = pedale;
  c.e = drapeaux;
  Envoie(c);
}

void CSyntheVorn::SelectionEditeur(int layer, const int selection[kNbrLayers]) {
  stCommande c;
  c.genre = stCommande::kSelectionLayers;
  c.a = layer;
  for (int k = 0; k < kNbrLayers; ++k)
    if (selection[k]) c.b |= 1 << k;
  Envoie(c);
}

// The program is checked into the main thread's copy, which travels with the
// fade command to the audio thread; the block that reaches the fade's silence
// swaps it in (EchangeAudio).
void CSyntheVorn::ProgrammeRecu(const ParamProgramme_2_0* programme) {
  if (programme == nullptr) return;
  MemoChunkPreset(programme);
  DemandeFondu();
}

// The last received program comes back through the fade. On a state or a
// preset still waiting in its slot it goes into a copy of that slot, which
// replaces it: the program lands on what was asked before it.
void CSyntheVorn::DemandeFondu() {
  echange_ = Echange::Programme;
  const bool audio = moteur_ != nullptr && Demarre();
  if (audio && gui_ == nullptr && (genreDernier_ == kEchangeZone || genreDernier_ == kEchangeProgrammes) &&
      EchangeEnAttente()) {
    const int genre = genreDernier_, avant = emplacementDernier_;
    const int s = PrendEmplacement();
    ZoneChunk_2_0& z = *emplacements_[s];
    memcpy(&z, emplacements_[avant].get(), sizeof z);
    z.programmes[z.selecteurAB < 0.5f ? 0 : 1] = programmeEnAttente_;
    EnvoieEchange(genre, s);
    return;
  }
  EnvoieEchange(audio ? kEchangeProgramme : kEchangePrincipal, -1);
}

// Every fade command is a numbered request; a slot remembers the last one it went with.
void CSyntheVorn::EnvoieEchange(int genre, int emplacement) {
  stCommande c;
  c.genre = stCommande::kFondu;
  c.a = genre;
  c.b = static_cast<int32_t>(++echangesDemandes_);
  c.c = emplacement < 0 ? 0 : emplacement;
  genreDernier_ = genre;
  if (genre == kEchangeZone || genre == kEchangeProgrammes) {
    emplacementDernier_ = emplacement;
    numeroEmplacement_[emplacement] = echangesDemandes_;
  }
  if (genre == kEchangeProgramme)
    Envoie(c, &programmeEnAttente_, sizeof(ParamProgramme_2_0));
  else
    Envoie(c);
}

bool CSyntheVorn::AudioVivant() const { return Demarre() && !SansBlocs(); }

void CSyntheVorn::BlocsArretes() {
  arretBlocs_.store(blocsAppeles_.load(std::memory_order_acquire) + 1, std::memory_order_release);
}

bool CSyntheVorn::ArretSignale() const {
  const uint32_t arret = arretBlocs_.load(std::memory_order_acquire);
  return arret != 0 && arret - 1 == blocsAppeles_.load(std::memory_order_acquire);
}

bool CSyntheVorn::SansBlocs() const {
  return moteur_ == nullptr || blocsAppeles_.load(std::memory_order_acquire) == 0 ||
         ticsSansBloc_ >= kTicsRepos || ArretSignale();
}

// The slot the last slot request did not take. It is free once the audio side
// has swapped in, or taken in a later request than, the one it last went with;
// until then (at most a block, the time to drain the queue) this waits. When
// no block comes the pending hand-over is made here, under the lock.
int CSyntheVorn::PrendEmplacement() {
  const int s = emplacementDernier_ == 0 ? 1 : 0;
  const uint32_t n = numeroEmplacement_[s];
  auto libre = [&] {
    return n == 0 || echangeServi_.load(std::memory_order_acquire) >= n ||
           echangeRecu_.load(std::memory_order_acquire) > n;
  };
  if (!libre() && !AttendBlocs(libre)) {
    PrendVerrou(kVerrouSansAudio);
    AcheveEchangeSansAudio();
    verrou_.Rend();
  }
  return s;
}

// Under the lock while no block renders: the commands run, and a swap handed
// to the blocks in a slot is made at once (the output is not heard).
void CSyntheVorn::AcheveEchangeSansAudio() {
  VideCommandes(false);
  if (!echangeAudio_ || genreEchangeAudio_ < kEchangeZone || moteur_ == nullptr) return;
  AppliqueEchange();
  moteur_->RestartsDemandes();
  echangeDu_.store(false, std::memory_order_relaxed);
  tramesAvantRestart_ = 0;
  attenteReprogrammation_.store(0, std::memory_order_release);
  fonduProgramme_.Arrete();
}

// A preset from the library, prepared in a slot: the record as it is (with
// what is still on its way), the library's load into it, then the hand-over.
// On a state still waiting in its slot the whole record goes, so that the
// state's settings are not lost.
void CSyntheVorn::PrepareEchangePreset(Echange genre, int sousGroupe, int groupe, int position) {
  const int genreEchange =
      genreDernier_ == kEchangeZone && EchangeEnAttente() ? kEchangeZone : kEchangeProgrammes;
  const int s = PrendEmplacement();
  ZoneChunk_2_0* z = emplacements_[s].get();
  CopieEtat(z, GetSizeChunk());
  zoneTravail_ = z;
  PointeBibliotheques();
  if (genre == Echange::Preset) {
    ChangeGroupePreset(sousGroupe, groupe, position);
  } else {
    int place[3];
    if (position != 0 && PlacePas(position, place)) ChangeGroupePreset(place[0], place[1], place[2]);
  }
  zoneTravail_ = zone_.get();
  // A program whose files went loaded nothing: the slot is not handed over.
  if (genreDisparu_ != 0) {
    SuitItemDisparu();
    return;
  }
  EnvoieEchange(genreEchange, s);
}

// Received records are checked here, at the door, before they are queued.
void CSyntheVorn::LayerRecu(const Layer_1_0* layer) {
  if (layer == nullptr) return;
  Layer_1_0 verifie;
  VerifieLayerRecu(&verifie, layer);
  stCommande c;
  c.genre = stCommande::kLayer;
  Envoie(c, &verifie, sizeof(Layer_1_0));
}

void CSyntheVorn::SequenceRecue(const ParamProgramme_2_0* programme) {
  if (programme == nullptr) return;
  VerifieProgrammeRecu(&programmeVerifie_, programme);
  stCommande c;
  c.genre = stCommande::kSequence;
  Envoie(c, &programmeVerifie_, sizeof(ParamProgramme_2_0));
}

void CSyntheVorn::InfosRecues(const InfoPreset* infos) {
  if (infos == nullptr) return;
  InfoPreset verifiees[kNbrInfosProgramme];
  VerifieInfosRecues(verifiees, infos);
  // The last program received keeps them too: a state copied while it still
  // waits for its fade, and a later fade that swaps it in again, hold them.
  memcpy(InfosProgramme(programmeEnAttente_), verifiees, sizeof verifiees);
  // A state still waiting in its slot is the one they name (the controller
  // filed an item of it): they go into a copy of that slot, which replaces it.
  if (moteur_ != nullptr && Demarre() && gui_ == nullptr && genreDernier_ == kEchangeZone &&
      EchangeEnAttente()) {
    const int avant = emplacementDernier_;
    const int s = PrendEmplacement();
    ZoneChunk_2_0& z = *emplacements_[s];
    memcpy(&z, emplacements_[avant].get(), sizeof z);
    memcpy(InfosProgramme(z.programmes[z.selecteurAB < 0.5f ? 0 : 1]), verifiees, sizeof verifiees);
    EnvoieEchange(kEchangeZone, s);
  }
  stCommande c;
  c.genre = stCommande::kInfos;
  Envoie(c, verifiees, sizeof verifiees);
}

void CSyntheVorn::PisteRecue(int genre, const float* valeurs) {
  if (valeurs == nullptr || genre < 0 || genre > 2) return;
  float verifie[kNbrPasSequenceur * kNbrPistesSequenceur];
  VerifiePisteRecue(genre, valeurs, verifie);
  stCommande c;
  c.genre = stCommande::kPiste;
  c.a = genre;
  Envoie(c, verifie, sizeof verifie);
}

// ---- Main thread: the host state ----

// While blocks render, the state is read into a swap slot, over a copy of the
// record as it is (with everything received before: the editor's commands,
// host values, a swap still on its way), for the fields a state does not
// carry. The libraries find its items again on the slot's tag records; then
// the slot goes with the fade command, and the block that reaches the fade's
// silence swaps it in (EchangeAudio). The engine lock is never taken. When no
// block renders, or when only the factory fall-back can read the block, the
// state loads under the lock.
int CSyntheVorn::ChargeEtat(const void* donnees, int taille) {
  if (!AudioVivant() || gui_ != nullptr) return ChargeEtatSousVerrou(donnees, taille);
  if (donnees == nullptr || taille < 4) return 1;
  const int s = PrendEmplacement();
  ZoneChunk_2_0* z = emplacements_[s].get();
  CopieEtat(z, GetSizeChunk());
  const int resultat = LitEtat(z, donnees, taille);
  if (resultat == kBlocTropCourt) return 1;
  if (resultat <= 0) return ChargeEtatSousVerrou(donnees, taille);
  zoneTravail_ = z;
  SetPtrZoneChunk(z->selecteurAB);
  MajNomChunk();
  RechercheNumeroEnCours(0);  // the processor's core files nothing (ClasseItemsEtat)
  MiseAJourIndexCourant();
  // The program's description lines are left out: they serve the editor,
  // which only the controller's core has (it builds its own from the state).
  z->version = 1.02f;
  zoneTravail_ = zone_.get();
  EnvoieEchange(kEchangeZone, s);
  return 0;
}

// The output first fades out as for a program change (while blocks render)
// and the state loads under the lock while it is silent, then fades in.
// Everything received before the load comes before it: the editor's commands
// and the host values still waiting for a block. A loaded state replaces a
// swap still waiting for its turn.
int CSyntheVorn::ChargeEtatSousVerrou(const void* donnees, int taille) {
  bool sousFondu = false;
  if (moteur_ != nullptr && Demarre()) {
    EnvoieEchange(kEchangePrincipal, -1);
    sousFondu = AttendBlocs([&] { return attenteReprogrammation_.load(std::memory_order_acquire) > 0; });
  }
  PrendVerrou(kVerrouChargeEtat);
  VideCommandes(false);
  if (moteur_ != nullptr) AppliqueParametresHote();
  SuitBibliotheques();  // what earlier stores asked comes before the new state
  chargeSousFondu_ = sousFondu;
  const int r = setChunk(donnees, taille, true);
  chargeSousFondu_ = false;
  // What the load's settings ask of the libraries (the sort fields) is done
  // here, not at a later housekeeping pass: the state reads back as loaded at once.
  SuitBibliotheques();
  if (moteur_ != nullptr) {
    moteur_->RestartsDemandes();  // the output is silent (or no block renders): the clearing is done here
    echange_ = Echange::Rien;
    echangeAudio_ = false;
    RepartEchange();
    reglagesEchange_ = false;  // the load set its settings
    echangeDu_.store(false, std::memory_order_relaxed);
    tramesAvantRestart_ = 0;  // the load's own restart is done above
    attenteReprogrammation_.store(0, std::memory_order_release);
    echangeServi_.store(echangesDemandes_, std::memory_order_release);  // every request is behind it
    if (sousFondu) fonduProgramme_.Remonte();                           // from silence to the fade-in
  }
  verrou_.Rend();
  return r;
}

// A state taken at any moment holds every change received before it: the
// editor's commands, the host values of a flush call (or of a block that found
// the lock taken) that no block has applied yet, and a received program still
// waiting for its fade (written in place of the current program, which it is
// about to become).
int CSyntheVorn::CopieEtat(void* destination, int taille) {
  if (destination == nullptr || taille < GetSizeChunk()) return 0;
  auto* copie = static_cast<unsigned char*>(destination);
  bool servie = false;
  if (moteur_ != nullptr && Demarre()) {
    const uint32_t demande = copieServie_.load(std::memory_order_acquire) + 1;
    seuilCopie_.store(commandes_.Ecrites(), std::memory_order_relaxed);
    copieDemandee_.store(demande, std::memory_order_release);
    servie = AttendBlocs([&] { return copieServie_.load(std::memory_order_acquire) == demande; });
    if (servie) memcpy(copie, copieAudio_.get(), sizeof(ZoneChunk_2_0));
  }
  uint32_t echangeDansCopie = servie ? copieEchange_.load(std::memory_order_relaxed) : 0;
  if (!servie) {
    // No block renders: what the blocks or a later housekeeping pass would
    // finish (a state or preset waiting in its slot, what the stores ask of
    // the libraries) is finished here, so the copy is what a later one gives.
    PrendVerrou(kVerrouCopieEtat);
    AcheveEchangeSansAudio();
    if (moteur_ != nullptr) AppliqueParametresHote();
    SuitBibliotheques();
    memcpy(copie, zone_.get(), sizeof(ZoneChunk_2_0));
    echangeDansCopie = echangeServi_.load(std::memory_order_relaxed);
    if (moteur_ != nullptr)
      copieServie_.store(copieDemandee_.load(std::memory_order_relaxed), std::memory_order_relaxed);
    verrou_.Rend();
  }
  // The last request, when the copy does not hold it yet (each request is built on the one before).
  if (moteur_ == nullptr || gui_ != nullptr || echangeDansCopie == echangesDemandes_) return GetSizeChunk();
  if (genreDernier_ == kEchangeZone) {
    memcpy(copie, emplacements_[emplacementDernier_].get(), sizeof(ZoneChunk_2_0));
  } else if (genreDernier_ == kEchangeProgrammes) {
    memcpy(copie + offsetof(ZoneChunk_2_0, programmes), emplacements_[emplacementDernier_]->programmes,
           sizeof(ZoneChunk_2_0::programmes));
  } else if (echange_ == Echange::Programme) {
    float selecteur = 0.0f;
    memcpy(&selecteur, copie + offsetof(ZoneChunk_2_0, selecteurAB), sizeof selecteur);
    const size_t programme = selecteur < 0.5f ? 0 : 1;
    memcpy(copie + offsetof(ZoneChunk_2_0, programmes) + programme * sizeof(ParamProgramme_2_0),
           &programmeEnAttente_, sizeof(ParamProgramme_2_0));
  }
  return GetSizeChunk();
}

// The audio side's queue work, done by the housekeeping while no block renders
// (a host that stopped processing): commands run, and a program swap that
// waits for its fade completes at once.
void CSyntheVorn::TravailSansAudio() {
  causeVerrou_.store(kVerrouSansAudio, std::memory_order_relaxed);
  if (!verrou_.Essaie()) return;
  AcheveEchangeSansAudio();
  // A swap the blocks would have made is the main thread's now (the same program).
  echangeAudio_ = false;
  RepartEchange();
  const bool avantEchange = tramesAvantRestart_ == 0;
  RestartRetenu();
  if (echangeDu_.exchange(false, std::memory_order_relaxed) && avantEchange)
    attenteReprogrammation_.store(1, std::memory_order_release);
  if (fonduProgramme_.Actif()) {
    const bool attente = attenteReprogrammation_.load(std::memory_order_acquire) > 0;
    if (fonduProgramme_.EtatPhase(attente) == CFonduProgramme::kDescente) {
      fonduProgramme_.Arrete();
      attenteReprogrammation_.store(1, std::memory_order_release);
    } else if (!attente) {
      fonduProgramme_.Arrete();  // a fade-in no block will play
    }
  }
  verrou_.Rend();
}

}  // namespace tolv
