// The engine's patch bay (ids, keys, voice selections) and the default patch that
// Init wires into every voice.
#include "engine/AlgoSyntheVorn.h"

namespace tolv {

// ---- sources

stEchangeAudio* CAlgoSyntheVorn::RechercheStructureEchange(int source, int voix) {
  // SourceMoteur turns the id into a genre, a module and an output, and the genre decides whether
  // `voix` matters. Voice, key manager, noise and per-voice sequencer sources need a voice in
  // range and give null otherwise; the keyboards, joystick, global LFO, sequencer tracks and
  // guitar ignore it. Callers have to test for null, and a record that is no longer used goes back
  // through LibereStructureEchangeSortie with the same source and voice.
  const stIdSourceMoteur id = SourceMoteur(source);
  switch (id.genre) {
    case kSourceVoix:
      return VoixValide(voix) ? sem_[voix].RechercheStructureEchange(source) : nullptr;
    case kSourceClavier:
      return claviers_.Clavier(id.module).GetStructureEchangeSortie(id.sortie);
    case kSourceGestionnaire:
      return VoixValide(voix) ? claviers_.GetStructureEchangeSortie(id.sortie, -1, voix) : nullptr;
    case kSourceBruit:
      return VoixValide(voix) ? bruit_.GetStructureEchangeSortie(id.sortie, voix) : nullptr;
    case kSourceJoystick:
      return joystick_.Prend(id.sortie);
    case kSourceLfoGlobal:
      return lfo_.GetStructureEchangeSortie(id.sortie);
    case kSourceSequenceurVoix:  // the track is the voice argument: only voices 0..3 name one
      if (voix < 0 || voix >= CSeqPolyphoniqueTV::kPistes) return nullptr;
      return sequenceur_.GetStructureEchangeSortie(id.sortie, voix);
    case kSourceSequenceurPiste:
      return sequenceur_.GetStructureEchangeSortie(id.sortie, id.module);
    case kSourceGuitare:
      return claviers_.Guitare().GetStructureEchangeSortie(id.sortie);
    default:
      return nullptr;
  }
}

// Mirrors RechercheStructureEchange case by case, with the same decoding and the same voice
// checks, so a voice refused by the lookup is ignored here too. A genre added to one switch has to
// be added to the other, or its readers are never given back. Only the keyboard case differs: its
// release also takes the voice, which its lookup does not.
void CAlgoSyntheVorn::LibereStructureEchangeSortie(int source, int voix) {
  const stIdSourceMoteur id = SourceMoteur(source);
  switch (id.genre) {
    case kSourceVoix:
      if (VoixValide(voix)) sem_[voix].LibereStructureEchangeSortie(source);
      break;
    case kSourceClavier:
      claviers_.Clavier(id.module).LibereStructureEchangeSortie(id.sortie, voix);
      break;
    case kSourceGestionnaire:
      if (VoixValide(voix)) claviers_.LibereStructureEchangeSortie(id.sortie, -1, voix);
      break;
    case kSourceBruit:
      if (VoixValide(voix)) bruit_.LibereStructureEchangeSortie(id.sortie, voix);
      break;
    case kSourceJoystick:
      joystick_.Rend(id.sortie);
      break;
    case kSourceLfoGlobal:
      lfo_.LibereStructureEchangeSortie(id.sortie);
      break;
    case kSourceSequenceurVoix:
      // The same bound as in the lookup: a voice above 3 names no track and never received a
      // record, so there is nothing to give back.
      if (voix >= 0 && voix < CSeqPolyphoniqueTV::kPistes)
        sequenceur_.LibereStructureEchangeSortie(id.sortie, voix);
      break;
    case kSourceSequenceurPiste:
      sequenceur_.LibereStructureEchangeSortie(id.sortie, id.module);
      break;
    case kSourceGuitare:
      claviers_.Guitare().LibereStructureEchangeSortie(id.sortie);
      break;
    default:
      break;
  }
}

// Here `genre` is already a joystick output number, not a source id, so it bypasses SourceMoteur;
// the second argument is ignored.
stEchangeAudio* CAlgoSyntheVorn::GetStructureSortie(int genre, int) { return joystick_.Prend(genre); }

// ---- destinations

void CAlgoSyntheVorn::InitStructureEchange(int destination, int cle, stEchangeAudio* source, int voix,
                                           int opt1, int opt2) {
  const stIdDestinationMoteur d = DestinationMoteur(destination);
  if (!source || !VoixValide(voix)) return;  // a slot never points to a missing source
  // A record owned by another voice is noted under destination, key and listening voice. This has
  // to happen before ClePartagee changes the key below, because LibereStructureEchangeEntree looks
  // the note up with the caller's plain key.
  if (d.genre == kDestinationVoix || d.genre == kDestinationFrequences) {
    const int vs = VoixDe(source);
    if (vs >= 0 && vs != voix) NoteCroisee(destination, cle, voix);
  }
  // Where several voices write into one list, the voice is worked into the key, so that one
  // voice's entry can be told from another's. The sequencer and effect calls below take no voice
  // at all, so the key is their only trace of it. The amount and release methods apply the same
  // change; all three must agree or an entry can't be found again.
  if (EstListePartagee(d)) cle = ClePartagee(cle, voix);
  switch (d.genre) {
    case kDestinationVoix:
      sem_[voix].InitStructureEchange(destination, cle, source, opt1, opt2);
      break;
    case kDestinationBruit:
      bruit_.ConnectionEntree(d.entree, source, cle, voix, opt1, opt2);
      break;
    case kDestinationClavierBas:
      claviers_.Clavier(0).ConnectionEntree(d.entree, source, cle, voix, opt1, opt2);
      break;
    case kDestinationFrequences:
      // One destination id fans out to several inputs of the same voice, all under the same key.
      // The amount and release methods walk the same d.destinations list, so a connection is
      // always changed or removed as a whole.
      for (int k = 0; k < d.nombre; ++k)
        sem_[voix].InitStructureEchange(d.destinations[k], cle, source, opt1, opt2);
      break;
    case kDestinationBalance:
      balance_.Connection(voix, source, cle, opt1, opt2);
      break;
    case kDestinationSequenceur:
      sequenceur_.ConnectionEntree(d.entree, source, cle, opt1, opt2);
      break;
    case kDestinationGuitare:
      claviers_.Guitare().ConnectionEntree(d.entree, source, cle, voix, opt1, opt2);
      break;
    case kDestinationDelai:
    case kDestinationChorus:
    case kDestinationPhaser:
    case kDestinationReverbe:
      effets_.ConnectionEntree(d.genre, d.entree, source, cle, opt1, opt2);
      break;
    default:
      break;
  }
}

void CAlgoSyntheVorn::InitAmountStructureEchange(int destination, int source, int base, float amount, int s1,
                                                 int s2, int voix) {
  const stIdDestinationMoteur d = DestinationMoteur(destination);
  if (!VoixValide(voix)) return;
  // Rebuilds the key the connection was made with: LFO route source 122 with base 1000 gives 1122.
  // A different base addresses another connection, even between the same source and destination.
  // The voice cases take source and base separately and do not use this key.
  int cle = base + source;
  if (EstListePartagee(d)) cle = ClePartagee(cle, voix);
  switch (d.genre) {
    case kDestinationVoix:
      sem_[voix].InitAmountStructureEchange(destination, source, base, amount, s1, s2);
      break;
    case kDestinationBruit:
      bruit_.AmountConnectionEntree(cle, d.entree, s2, amount, voix);
      break;
    case kDestinationClavierBas:
      claviers_.Clavier(0).AmountConnectionEntree(cle, d.entree, s2, amount, voix);
      break;
    case kDestinationFrequences:
      for (int k = 0; k < d.nombre; ++k)
        sem_[voix].InitAmountStructureEchange(d.destinations[k], source, base, amount, s1, s2);
      break;
    case kDestinationBalance:
      balance_.InitAmount(voix, cle, amount);
      break;
    case kDestinationSequenceur:
      sequenceur_.AmountConnectionEntree(cle, d.entree, s2, amount);
      break;
    case kDestinationGuitare:
      claviers_.Guitare().AmountConnectionEntree(cle, d.entree, s2, amount, voix);
      break;
    case kDestinationDelai:
    case kDestinationChorus:
    case kDestinationPhaser:
    case kDestinationReverbe:
      effets_.AmountConnectionEntree(d.genre, cle, d.entree, amount);
      break;
    default:
      break;
  }
}

void CAlgoSyntheVorn::LibereStructureEchangeEntree(int destination, int cle, int voix) {
  const stIdDestinationMoteur d = DestinationMoteur(destination);
  if (!VoixValide(voix)) return;
  // Comes before ClePartagee because the note was stored under the plain key. It runs for every
  // kind of destination, although only voice and frequency destinations are ever noted.
  OublieCroisee(destination, cle, voix);
  if (EstListePartagee(d)) cle = ClePartagee(cle, voix);
  switch (d.genre) {
    case kDestinationVoix:
      sem_[voix].LibereStructureEchangeEntree(destination, cle);
      break;
    case kDestinationBruit:
      bruit_.DeconnectionEntree(d.entree, cle, voix);
      break;
    case kDestinationClavierBas:
      claviers_.Clavier(0).DeconnectionEntree(d.entree, cle, voix);
      break;
    case kDestinationFrequences:
      for (int k = 0; k < d.nombre; ++k) sem_[voix].LibereStructureEchangeEntree(d.destinations[k], cle);
      break;
    case kDestinationBalance:
      balance_.Deconnection(voix, cle);
      break;
    case kDestinationSequenceur:
      sequenceur_.DeconnectionEntree(d.entree, cle);
      break;
    case kDestinationGuitare:
      claviers_.Guitare().DeconnectionEntree(d.entree, cle, voix);
      break;
    case kDestinationDelai:
    case kDestinationChorus:
    case kDestinationPhaser:
    case kDestinationReverbe:
      effets_.DeconnectionEntree(d.genre, d.entree, cle);
      break;
    default:
      break;
  }
}

// ---- connections

void CAlgoSyntheVorn::GestionConnection(int operation, int source, int destination, float amount, int base,
                                        int voixSource, int voixDestination, int opt1, int opt2) {
  // -1 stands for no source or no destination. Without this test a source of -1 would still yield
  // a key, such as 999 with base 1000.
  if (source == -1 || destination == -1) return;
  // The base keeps apart connections that join the same two ends: source 122 has key 122 with base
  // 0 but 1122 with base 1000, so each can be scaled or removed alone.
  const int cle = base + source;
  const stSelectionVoix selection = SelectionVoix(voixDestination);
  switch (operation) {
    // Operation 2 changes only the amount of connections that exist already; `amount` is used
    // nowhere else in this method. Operation 1 ignores it, so a caller that connects has to set
    // the amount afterwards, as SlotMatrice does.
    case 2:
      for (int v = selection.debut; v < selection.fin; ++v)
        InitAmountStructureEchange(destination, source, base, amount, 0, 0, v);
      break;
    case 1:
      for (int v = selection.debut; v < selection.fin; ++v) {
        // One voice may read another voice's output; a selection wires every voice
        // to its own.
        const int vs = (voixDestination >= 0 && voixSource >= 0) ? voixSource : v;
        // With destination voice 3 and source voice 7 this fetches voice 7's output. With
        // destination -1 the source voice is ignored and each voice fetches its own.
        stEchangeAudio* record = RechercheStructureEchange(source, vs);
        if (!record) continue;  // unknown source: nothing is connected, nothing is held
        if (DestinationMoteur(destination).genre == kDestinationAucune) {
          LibereStructureEchangeSortie(source, vs);  // nothing to connect to: let the reader go again
          continue;
        }
        InitStructureEchange(destination, cle, record, v, opt1, opt2);
      }
      break;
    case 0:
      if (source < 0 || destination < 0) return;
      for (int v = selection.debut; v < selection.fin; ++v) {
        // The source voice must be worked out exactly as in operation 1, otherwise the release
        // would go to a voice whose output was not the one taken.
        const int vs = (voixDestination >= 0 && voixSource >= 0) ? voixSource : v;
        if (DestinationMoteur(destination).genre == kDestinationAucune) continue;  // it held nothing
        // The listener drops its entry first, and only then does the source lose a reader. The
        // caller has to know that the connection was really made; SlotMatrice keeps track of that
        // in `connecte`.
        LibereStructureEchangeEntree(destination, cle, v);
        LibereStructureEchangeSortie(source, vs);
      }
      break;
    default:
      break;
  }
}

int CAlgoSyntheVorn::ConnectionModule(int destination, int source, int base, int voixDestination,
                                      int voixSource, int opt1, int opt2) {
  // The destination is checked before the source is looked up, so a refused connection has no
  // reader to give back. Voice selections are not expanded here: the destination must be one valid
  // voice, and `voixSource` is used as given, without falling back to the destination voice. The
  // result is 0 on every path and says nothing about success.
  if (!VoixValide(voixDestination) || DestinationMoteur(destination).genre == kDestinationAucune) return 0;
  stEchangeAudio* record = RechercheStructureEchange(source, voixSource);
  if (record) InitStructureEchange(destination, source + base, record, voixDestination, opt1, opt2);
  return 0;
}

void CAlgoSyntheVorn::DeconnectionModule(int destination, int source, int base, int voixDestination,
                                         int voixSource) {
  // Takes the same base and source voice as ConnectionModule did: the first rebuilds the key, the
  // second names the output to release.
  if (source < 0 || destination < 0 || !VoixValide(voixDestination)) return;
  if (DestinationMoteur(destination).genre == kDestinationAucune) return;
  LibereStructureEchangeEntree(destination, source + base, voixDestination);
  LibereStructureEchangeSortie(source, voixSource);
}

// ---- the engine's own module interface: the balance input (kind 3)

int CAlgoSyntheVorn::ConnectionEntree(int genre, int cle, stEchangeAudio* source, int voix, int opt1,
                                      int opt2) {
  if (genre != 3) return 0;
  return balance_.Connection(voix, source, cle, opt1, opt2);
}

void CAlgoSyntheVorn::AmountConnectionEntree(int genre, int cle, float amount, int, int, int voix) {
  if (genre == 3) balance_.InitAmount(voix, cle, amount);
}

void CAlgoSyntheVorn::DeconnectionEntree(int genre, int cle, int voix) {
  if (genre == 3) balance_.Deconnection(voix, cle);
}

// The list needs room for kSlots + 1 entries, the last being a spare. While there is room the
// entry is appended and the result is 0. Once *nombre has reached kSlots, a new entry overwrites
// the spare at index kSlots, the count stays put and the result is 1.
int CAlgoSyntheVorn::Connection(const stEntree& valeur, stEntree* liste, int* nombre, int) {
  const int plein = *nombre >= CBalanceVoix::kSlots ? 1 : 0;
  liste[plein ? CBalanceVoix::kSlots : *nombre] = valeur;
  if (!plein) ++*nombre;
  return plein;
}

void CAlgoSyntheVorn::InitAmount(float amount, stEntree* liste, int cle) {
  // Runs to the spare entry inclusive rather than to the count, so a connection that arrived when
  // the list was full gets its amount too. Every entry with the key is changed, not just the
  // first.
  for (int j = 0; j <= CBalanceVoix::kSlots; ++j)
    if (liste[j].cle == cle) liste[j].amountCible = amount;
}

// Removes every entry with the key and closes the gap, keeping the order of the rest. If the count
// is 2 and both keys match, the first pass leaves one entry at index 0 and the second removes that
// as well.
void CAlgoSyntheVorn::Deconnection(stEntree* liste, int* nombre, int cle) {
  for (int j = 0; j < *nombre;) {
    if (liste[j].cle == cle) {
      // The copy starts at the removed entry and reads up to index kSlots, the spare. `j` then
      // stays where it is, because the next entry has moved into its place and still has to be
      // compared.
      for (int k = j; k < CBalanceVoix::kSlots; ++k) liste[k] = liste[k + 1];
      --*nombre;
    } else {
      ++j;
    }
  }
}

// ---- default patch

void CAlgoSyntheVorn::ConnecteDefaut(int v, stEchangeAudio* source, int cleSource, int destination,
                                     float amount, bool avecAmount) {
  // A missing source leaves the input unconnected. The connection is made on the voice itself with
  // base 0, so its key is the bare source id. RouteFixe, SetFiltreDynamique and
  // SetLfoMonoToOscFilt address these connections later by the same ids; changing a key here means
  // changing it there.
  if (!source) return;
  sem_[v].InitStructureEchange(destination, cleSource, source, 0, 0);
  if (avecAmount) sem_[v].InitAmountStructureEchange(destination, cleSource, 0, amount, 0, 0);
}

void CAlgoSyntheVorn::PatchDefaut() {
  for (int v = 0; v < kVoix; ++v) {
    CSem& s = sem_[v];
    auto voixSrc = [&s](int id) { return s.RechercheStructureEchange(id); };
    auto clavier = [this, v](int type) { return claviers_.GetStructureEchangeSortie(type, -1, v); };
    auto relie = [this, v](stEchangeAudio* src, int id, int dest, float amount) {
      ConnecteDefaut(v, src, id, dest, amount, true);
    };
    auto relieSansAmount = [this, v](stEchangeAudio* src, int id, int dest) {
      ConnecteDefaut(v, src, id, dest, 0.0f, false);
    };
    relie(voixSrc(63), 63, 69, 1.0f);                 // envelope 1 drives the output amplifier
    relieSansAmount(clavier(kSortieGate), 104, 195);  // gate and trigger into envelope 1
    relieSansAmount(clavier(kSortieTrigger), 103, 196);
    // 96 is the depth for an envelope amount of 1. SetFiltreDynamique later rewrites the amount of
    // this connection and of the key tracking one (109 into 307).
    relie(voixSrc(67), 67, 307, 96.0f);  // envelope 2 into the cutoff
    relieSansAmount(clavier(kSortieGate), 104, 207);
    relieSansAmount(clavier(kSortieTrigger), 103, 208);
    relie(clavier(kSortieSuiviFiltre), 109, 307, 96.0f);  // key tracking of the cutoff
    relieSansAmount(clavier(kSortieGate), 104, 219);      // envelopes 3 and 4
    relieSansAmount(clavier(kSortieTrigger), 103, 220);
    relieSansAmount(clavier(kSortieGate), 104, 231);
    relieSansAmount(clavier(kSortieTrigger), 103, 232);
    relie(voixSrc(153), 153, 68, 1.0f);  // filter -> output amplifier
    relie(voixSrc(52), 52, 306, 1.0f);   // source mixer -> filter
    relie(voixSrc(0), 0, 110, 1.0f);     // oscillators and noise -> source mixer
    relie(voixSrc(6), 6, 112, 1.0f);
    relie(bruit_.GetStructureEchangeSortie(CNoise::kSortieSelection, v), 166, 114, 1.0f);
    relieSansAmount(voixSrc(5), 5, 14);               // oscillator 1 syncs oscillator 2
    // Key 72 arrives as (72 - 60) / 48 = 0.25, and 0.25 * 48 gives 12 semitones.
    relie(clavier(kSortiePitchOsc1), 107, 0, 48.0f);  // key pitch, (key - 60) / 48 back to semitones
    relie(clavier(kSortiePitchOsc2), 108, 8, 48.0f);
    // Records that the two key pitch routes are already made. RouteFixe skips a voice whose switch
    // equals the request, so with 0 here switching off would do nothing and switching on would
    // connect a second time.
    suiviClavier_[0][v] = suiviClavier_[1][v] = 1;
    stEchangeAudio* gate = clavier(kSortieGate);
    for (int dest : {273, 278, 288}) relie(gate, 104, dest, 1.0f);  // the gate triggers LFO 1, 2, MURMEL
    stEchangeAudio* bend = joystick_.Prend(CJoystick::kBend);
    for (int dest : {0, 8, 307}) relie(bend, 182, dest, 48.0f);
    stEchangeAudio* lfo = lfo_.GetStructureEchangeSortie(CLfo::kSortieMix);
    for (int dest : {71, 74}) relie(lfo, 185, dest, 1.0f);      // the global LFO into amplifiers 2 and 3
    relie(joystick_.Prend(CJoystick::kGauche), 183, 70, 1.0f);  // whose levels the joystick halves set
    relie(joystick_.Prend(CJoystick::kDroite), 184, 73, 1.0f);
    // End of the global LFO path: amplifier 2 feeds both oscillator pitches and amplifier 3 the
    // cutoff. SetLfoMonoToOscFilt scales these same 12 and 24.
    stEchangeAudio* ampli2 = voixSrc(43);
    for (int dest : {0, 8}) relie(ampli2, 43, dest, 12.0f);
    relie(voixSrc(44), 44, 307, 24.0f);
    stEchangeAudio* sortie = voixSrc(42);
    // Stores the address of the voice's output buffer, not its samples; it is null when the voice
    // has no output 42.
    sortieVoix_[v] = sortie ? sortie->buffer : nullptr;
  }
  // Matches the 48 given to the three bend connections above.
  amountBend_ = 48.0f;

  claviers_.ProgrammationClavier(0, 1, 127, -1);  // LOWER: keys 1..127, any channel, mode 0
  claviers_.TypeClavier(0, 0, 1);
  // LOWER starts at key 1, so the two ranges do not overlap: key 60 falls in LOWER, and key 0
  // alone in UPPER.
  claviers_.ProgrammationClavier(1, 0, 0, -1);  // UPPER: key 0 only, mode 4
  claviers_.TypeClavier(1, 4, 1);
  claviers_.SetVersion(2);
  voixAffectees_ = 0;

  for (CSem& s : sem_) {
    s.AdsrNiveauSustain(0, 1.0f);
    s.AdsrTempsAttaque(0, 1.0f);
    s.AdsrTempsDecay(0, 0.0f);
    s.AdsrTempsRelease(0, 10.0f);
    // All four envelopes start with attaque2 at 1 and decay2, release2, freeRun and loop at 0,
    // following the argument order in SetEnveloppeType.
    for (int k = 0; k < 4; ++k) s.AdsrOrdre(k, 1, 0, 0, 0, 0);
    s.EnveloppeVersion(0, 1);
    s.EnveloppeVersion(1, 1);
    s.VCA1Level(0, 1.0f, 0);  // output amplifier: input 1, general 0 (envelope 1 opens it), output 1
    s.VCA1Level(0, 0.0f, 6);
    // Index 7 is the level that SetVolumeLayer overwrites later.
    s.VCA1Level(0, 1.0f, 7);
    s.VCA1Version(0, 2, 0);
    // Starts at 1 because amplifier 0 was set just above with general 0; here general is 1, and
    // the input level comes from the joystick connections.
    for (int k = 1; k <= 2; ++k) {  // depth amplifiers: input 0, general 1, output 1
      s.VCA1Level(k, 0.0f, 0);
      s.VCA1Level(k, 1.0f, 6);
      s.VCA1Level(k, 1.0f, 7);
    }
    s.VCA3Version(0, 2, 0);
  }
  for (CSem& s : sem_) {
    for (int k = 0; k < 2; ++k) {
      s.OscillateurRange(k, 11);
      s.OscillateurWidth(k, 0.0f, 1, 1);
      // The first flag is the one SetOscillateurWave fills from w2, so this equals w2 = 1 with the
      // other waves at 0.
      s.OscillateurFormeOnde(k, 1, 0, 0, 0, 0, 0);
      s.OscillateurLevel(k, 1.0f, 0);
    }
    // Sets only the spread inside the voice, with the value that VariationReglage(0.125) would
    // pass; the reglage_ factors are left alone.
    s.VariationReglageSEM(0.5f);
    s.DetuneVoie(0.5f);
  }
}

}  // namespace tolv
