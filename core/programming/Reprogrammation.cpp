// Reprogramming passes and voice assignment.
//
// When a whole program changes under the engine (program swap, state load,
// program from the controller) ReprogrammationSynchrone hands every voice back
// to its owner and makes the engine play the whole program again; the
// sequencer and single indices (tempo changes) have passes of their own.
//
// The core keeps its own record of who owns each voice (LOWER, UPPER, a
// sequencer track, the note router, or nobody) and of the 20 connection slots
// that put voices on sequencer tracks (0..7: track s / 2, side s % 2) and on
// the router (8..19); both are rebuilt from the stored program on every full
// reprogramming.
//
// Nothing here allocates or takes a lock: the runtime may run these passes on
// the audio thread between two blocks (its hand-over decides where they run).
#include "core/SyntheVorn.h"
#include "core/programming/ProgrammationInterne.h"
#include "engine/AlgoSyntheVorn.h"

namespace tolv {

using namespace prog;

namespace {

// Layer indices that programming a whole layer covers, in the order they run.
struct stPlage {
  int debut, fin;
};
constexpr stPlage kPlagesLayer[] = {{0, 31},    {52, 100},  {128, 132}, {260, 269},
                                    {271, 300}, {333, 363}, {375, 382}};

// Indices above 221 that the full pass programs from the stored program (no re-store):
// the oversampling, the master effects and their input routes.
constexpr int kIndexEffets[] = {243, 301, 310, 316, 369, 322, 323, 372, 373, 326, 327, 328, 329, 330};

// Tempo-synced indices reprogrammed after a tempo change (253 for each keyboard).
constexpr int kIndexTempoAvant[] = {93, 344, 101};
constexpr int kIndexTempoApres[] = {364, 333, 334, 335, 336};

// Voices a keyboard takes for a voice count, in the order the count adds them.
constexpr int kOrdreVoix[2][8] = {{0, 8, 1, 9, 2, 10, 3, 11}, {4, 12, 5, 13, 6, 14, 7, 15}};

constexpr int kSansCle = -1;
constexpr int kCleDisposition = 1 << 12;

// What an index's programming does when it does the same whichever index of
// its run is given: the groups that program every value of theirs (filter,
// envelope, noise, LFO, its depths, glide, level and pan, MURMEL, RHYTHM,
// joystick depths), an oscillator's wave or width case, the keyboard layout.
// kSansCle for an index whose programming is its own.
int CleProgrammationEntiere(int index) {
  const stCasProgrammation& cas = CasProgrammation(index);
  const int groupe = static_cast<int>(cas.groupe) * 16 + cas.unite;
  switch (cas.groupe) {
    case Groupe::Filtre:
    case Groupe::Enveloppe:
    case Groupe::Bruit:
    case Groupe::Lfo:
    case Groupe::ProfondeursLfo:
    case Groupe::Glide:
    case Groupe::NiveauPan:
    case Groupe::Murmel:
    case Groupe::Rythm:
    case Groupe::ProfondeursJoystick:
      return groupe * 4;
    case Groupe::Oscillateur: {
      // Oscillator 2's indices are 3 or 10 above oscillator 1's (ProgOscillateur).
      const int i = cas.unite == 0 ? index : (index <= 5 ? index - 3 : index - 10);
      if (i == 1 || (i >= 57 && i <= 59)) return groupe * 4 + 1;
      if ((i >= 53 && i <= 56) || i == 60) return groupe * 4 + 2;
      return kSansCle;
    }
    case Groupe::Aucun:
      // The keyboard layout (ProgLibrairieParametreLimited).
      return IndexDisposition(index) ? kCleDisposition : kSansCle;
    default:
      return kSansCle;
  }
}

// In a pass over consecutive indices, the next index programs again exactly
// what this one would (nothing in between): this one is only stored.
bool RepriseParSuivant(int index) {
  const int cle = CleProgrammationEntiere(index);
  return cle != kSansCle && cle == CleProgrammationEntiere(index + 1);
}

}  // namespace

void CSyntheVorn::ReprogrammationSynchrone() {
  if (demarrage_) return;  // the start-up leaves it to the first housekeeping pass
  chargementEnCours_ = 1;
  reprogrammation_ = 1;
  MarqueSousEtape(kSousLiberation);
  // Every voice is released by its owner, then given back by the programming below.
  for (int v = 0; v < kNbrVoix; ++v) {
    switch (proprietaireVoix_[v]) {
      case kPisteSequenceur:
        SetAffectSEMSeq(v, -1, 0, 0);
        break;
      case kRouteur:
        SetAffectSEMGuit(v, -1);
        break;
      default:
        break;
    }
    if (proprietaireVoix_[v] != kLibre) ActivationVoie(v, 0);
    proprietaireVoix_[v] = kLibre;
  }
  for (float& s : slotsConnexion_) s = 0.0f;

  // Both keyboards' voice flags, modes, texts and the keyboard selection.
  for (int c = 0; c < kNbrClaviers; ++c) {
    clavierCourant_ = c;
    for (int& verrou : verrous_) verrou = 0;
    for (int i = 133; i <= 159; ++i) ReprogrammationLib(i, !RepriseParSuivant(i));
  }
  for (int k = 0; k < kNbrLayers; ++k) selectionLayers_[k] = selectionSauvee_[k] = 1;
  ProgramLayer();
  // Narrows the selection to the keyboard the LOWER switch names.
  setParameter(150, getParameter(150));
  // A write-only index (122) is not re-stored: its read-back of 0 would erase the stored value.
  auto restaure = [this](int debut, int fin) {
    auto restaurable = [](int i) { return PlaceDe(i).genre != GenreParametre::ProgrammeEcriture; };
    for (int i = debut; i <= fin; ++i)
      if (restaurable(i)) ReprogrammationLib(i, !(i < fin && restaurable(i + 1) && RepriseParSuivant(i)));
  };
  restaure(32, 51);
  restaure(101, 127);
  restaure(160, 221);

  // What the passes above leave out: each keyboard's arpeggiator and texts
  // (the keyboard selection may have kept one keyboard from its own pass) and
  // the master effects. Programmed from the stored values, nothing re-stored.
  if (moteur_ != nullptr) {
    const int courant = clavierCourant_;
    for (int c = 0; c < kNbrClaviers; ++c) {
      clavierCourant_ = c;
      for (int i : {156, 158, 159, 245}) ProgLibrairieParametre(i);
    }
    clavierCourant_ = courant;
    for (int i : kIndexEffets) ProgLibrairieParametre(i);
  }

  MarqueSousEtape(kSousFin);
  for (int i = 0; i <= 31; ++i) marques_[i] = 1;
  for (int i = 52; i <= 100; ++i) marques_[i] = 1;
  for (int i = 128; i <= 132; ++i) marques_[i] = 1;
  for (int& verrou : verrous_) verrou = 0;
  for (int i = 521; i <= 528; ++i) marques_[i] = 1;
  for (int& s : selectSequenceur_) s = 0;
  pisteSelectionnee_ = -1;
  if (moteur_ != nullptr) moteur_->DemandeRestart();
  reprogrammation_ = 0;
  chargementEnCours_ = 0;
  attenteReprogrammation_ = 0;
  demandeRafraichissement_ = 1;
  changementProgramme_ = 0;
  MarqueSousEtape(-1);
}

void CSyntheVorn::ProgramLayer() {
  if (moteur_ == nullptr) return;
  moteur_->AdopteReglageFiltre();
  moitie_ = 0;
  changementProgramme_ = 1;
  for (int& verrou : verrous_) verrou = 0;
  for (const stPlage& plage : kPlagesLayer) {
    for (int i = plage.debut; i <= plage.fin; ++i) {
      if (i == plage.fin || !RepriseParSuivant(i)) ProgLibrairieParametre(i);
      if (i < kNbrMarques) marques_[i] = 1;
    }
  }
  marqueGlobale_ = 1;
  changementProgramme_ = 0;
  for (int& verrou : verrous_) verrou = 0;
  demandeRafraichissement_ = 1;
}

// A layer index is not re-stored here: its store would copy the current
// layer's value into every other selected layer. Its programming reads the
// stored layers as they are.
void CSyntheVorn::ReProgramationParameter(int index) {
  const GenreParametre genre = PlaceDe(index).genre;
  if (!EstParametreLayer(genre)) {
    const float v = getParameter(index);
    MemorisationParametre(index, v);
  }
  moitie_ = 0;
  if (programmationMoteur_) ProgLibrairieParametre(index);
}

void CSyntheVorn::ReprogrammationTempo() {
  for (int i : kIndexTempoAvant) ReProgramationParameter(i);
  const int courant = clavierCourant_;
  for (int c = 0; c < kNbrClaviers; ++c) {
    clavierCourant_ = c;
    ReProgramationParameter(253);
  }
  clavierCourant_ = courant;
  for (int i : kIndexTempoApres) ReProgramationParameter(i);
}

// Stored play mode (menu position) and unison count to the engine's allocation
// mode and unison voices; anything else falls back to mode 0 and 6 voices.
void CSyntheVorn::ProgKeybMode(ParamProgramme_2_0* programme, int clavier) {
  if (moteur_ == nullptr || programme == nullptr || clavier < 0 || clavier >= kNbrClaviers) return;
  const Clavier_2_0& c = programme->claviers[clavier];
  static constexpr int kModes[8] = {2, 0, 1, 3, 7, 4, 5, 6};
  const float u = LitClavier(c, kClavierUnisson), m = LitClavier(c, kClavierMode);
  int unisson = 6;
  for (int n = 0; n < 5; ++n)
    if (u == static_cast<float>(n)) unisson = n + 1;
  int mode = 0;
  for (int n = 0; n < 8; ++n)
    if (m == static_cast<float>(n)) mode = kModes[n];
  moteur_->SelectModeJeux(mode, clavier, unisson);
}

// A voice count to a keyboard's voice flags: layer k plays voices k and k + 8,
// so LOWER draws from 0..3 and 8..11, UPPER from 4..7 and 12..15.
void CSyntheVorn::AffecteVoies(ParamProgramme_2_0* programme, int clavier, int nombre) {
  if (programme == nullptr || clavier < 0 || clavier >= kNbrClaviers || nombre < 0 || nombre > 8) return;
  if (clavier == 1 && nombre == 0) return;  // UPPER keeps its flags for a count of 0
  Clavier_2_0& c = programme->claviers[clavier];
  for (int v = 0; v < kNbrVoix; ++v) EcritClavier(c, kClavierVoix + v, 0.0f);
  // A single LOWER voice is voice 0, unless a sequencer track has it.
  if (clavier == 0 && nombre == 1 && proprietaireVoix_[0] == kPisteSequenceur) return;
  for (int n = 0; n < nombre; ++n) EcritClavier(c, kClavierVoix + kOrdreVoix[clavier][n], 1.0f);
}

// Track k's voice 11 - k on its side-A slot 2k: connected (x above 0.5) or
// released (below 0.25). Voices 8..11 are LOWER's while its legacy voice count
// reaches them (thresholds 4..7): a released one goes back to LOWER, a
// connected one is taken from it.
void CSyntheVorn::ProgSeqVoice(ParamProgramme_2_0* programme, float x, int v, int s) {
  if (programme == nullptr || v < 0 || v >= kNbrVoix || s < 0 || s >= 8) return;
  ParamProgramme_2_0& p = *programme;
  const bool lower = v >= 8 && v <= 11;
  const int connexion = kPosSeqConnexions + 2 * (11 - v);
  const bool dansLower = lower && LitFlottant(p, kPosNbrVoixLower) > static_cast<float>(v - 4);
  Clavier_2_0& bas = p.claviers[0];
  if (x < 0.25f) {
    if (proprietaireVoix_[v] != kPisteSequenceur) return;
    const int u = VoixPlusUn(slotsConnexion_[s]);
    if (u != 0) {
      proprietaireVoix_[u - 1] = kLibre;
      SetAffectSEMSeq(u - 1, s / 2, 0, s % 2);
      ActivationVoie(u - 1, 0);
      slotsConnexion_[s] = 0.0f;
    }
    if (lower) EcritFlottant(p, connexion, 0.0f);
    const bool rend = lower && dansLower;
    EcritClavier(bas, kClavierVoix + v, rend ? 1.0f : 0.0f);
    proprietaireVoix_[v] = rend ? kLower : kLibre;
    SetAffectSEM(0, v, rend ? 1 : 0);
  } else if (x > 0.5f) {
    if (proprietaireVoix_[v] == kPisteSequenceur) return;
    if (lower) {
      if (dansLower) {
        EcritClavier(bas, kClavierVoix + v, 0.0f);
        proprietaireVoix_[v] = kLibre;
        SetAffectSEM(0, v, 0);
      }
      EcritFlottant(p, connexion, static_cast<float>(v + 1));
    }
    ProgConnectVoiesSeq(s, static_cast<float>(v + 1));
  }
}

void CSyntheVorn::ProgConnectVoiesSeq(int s, float voixPlusUn) {
  if (s < 0 || s >= 8) return;
  const int piste = s / 2, cote = s % 2;
  const int u = VoixPlusUn(slotsConnexion_[s]);
  if (u != 0) {
    proprietaireVoix_[u - 1] = kLibre;
    SetAffectSEMSeq(u - 1, piste, 0, cote);
    ActivationVoie(u - 1, 0);
  }
  const int w = VoixPlusUn(voixPlusUn);
  if (w != 0) {
    for (int autre = 0; autre < 8; ++autre)
      if (VoixPlusUn(slotsConnexion_[autre]) == w) slotsConnexion_[autre] = 0.0f;
    proprietaireVoix_[w - 1] = kPisteSequenceur;
    SetAffectSEMSeq(w - 1, piste, 1, cote);
    ActivationVoie(w - 1, 1);
  }
  slotsConnexion_[s] = static_cast<float>(w);
}

void CSyntheVorn::ProgConnectVoiesGuit(int s, int canal, float voixPlusUn) {
  if (s < 0 || s >= kNbrSlotsConnexion) return;
  const int u = VoixPlusUn(slotsConnexion_[s]);
  if (u != 0) {
    proprietaireVoix_[u - 1] = kLibre;
    SetAffectSEMGuit(u - 1, -1);
    ActivationVoie(u - 1, 0);
  }
  const int w = VoixPlusUn(voixPlusUn);
  if (w != 0) {
    proprietaireVoix_[w - 1] = kRouteur;
    SetAffectSEMGuit(w - 1, canal < 0 ? 0 : (canal > 15 ? 15 : canal));
    ActivationVoie(w - 1, 1);
  }
  slotsConnexion_[s] = static_cast<float>(w);
}

// Moves a voice from whatever owns it onto a slot; the new owner's patching
// (track or channel) is the caller's.
void CSyntheVorn::GestionConnectionVoie(float voixPlusUn, float* slot, int versRouteur) {
  if (slot == nullptr) return;
  const int w = VoixPlusUn(voixPlusUn);
  if (w == 0) {
    const int u = VoixPlusUn(*slot);
    *slot = 0.0f;
    if (u != 0) {
      proprietaireVoix_[u - 1] = kLibre;
      ActivationVoie(u - 1, 0);
    }
    return;
  }
  const int v = w - 1;
  switch (proprietaireVoix_[v]) {
    case kLower:
      SetAffectSEM(0, v, 0);
      break;
    case kUpper:
      SetAffectSEM(1, v, 0);
      break;
    case kPisteSequenceur:
      SetAffectSEMSeq(v, -1, 0, 0);
      break;
    case kRouteur:
      SetAffectSEMGuit(v, -1);
      break;
    default:
      break;
  }
  if (proprietaireVoix_[v] != kLibre) ActivationVoie(v, 0);
  *slot = static_cast<float>(w);
  proprietaireVoix_[v] = versRouteur ? kRouteur : kPisteSequenceur;
  ActivationVoie(v, 1);
}

}  // namespace tolv
