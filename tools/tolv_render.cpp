// Headless render: plays timed notes through an engine and writes a WAV file.
//
//   tolv_render [-r rate] [-b block] [-d seconds] [-o file.wav] [-f notes.txt]
//               [--arp direction:octaves:rate[:swing[:gate[:chord]]]]
//               [--slot type:source:destination:amount ...] [--release ms] [--onsets]
//               [--seq tempo:gate:step,step,...] [--factory] [--set index:value ...]
//               [note ...]
//
// A note is key:start:length[:velocity] (seconds; velocity 1..127, 100 if left
// out), on the command line or one per line of the notes file as
// "key start length [velocity]" ("#" starts a comment). With no note at all the
// tool plays a short demo phrase. The length of the render defaults to the end of
// the last note plus one second.
//
// --arp switches the LOWER keyboard's arpeggiator on: direction up, down,
// updown or random, octaves 1.., rate in Hz, swing 0..1, gate 0..1 of a step;
// a chord text (intervals 0..9, a..c) makes it polyphonic. --slot sets a
// modulation slot of every voice: slot type 0..12, source and destination menu
// indices and a bipolar amount -1..1 (LFO 1 of every voice runs a 2 Hz sine,
// so --slot 0:3:10:0.5 sweeps the cutoff with it). --release sets the release
// of the amplitude envelope (120 ms by default). --onsets prints the onset time
// and the key of every separated note of the render, or "chord" for notes that
// start together. --seq plays a pattern on
// sequencer track 0 with voice 0 (taken off the keyboard): a step a beat at
// the tempo (BPM), gates of `gate` steps, each step a key, `r` for a rest or
// `t` for a tie; the pattern starts with the render.
//
// --factory programs the engine the way the plug-in does, through its core:
// the factory program, reprogrammed as after a program change, instead of the
// demo programming above. --set (which implies --factory) then changes one
// parameter index (0..598) to a value 0..1 as an editor edit would, in the
// order given (for example --set 54:1 switches on the saw of oscillator 1 in
// the edited layers, --set 149:1 selects the UPPER keyboard).
//
// The tool reports the notes that play: those given and the keyed steps of a
// pattern that start within the render (a note given that starts after the
// render's end is named as not played). A bad value is named on standard error
// with what was expected, and the tool ends with 2 before it writes anything;
// so does a render shorter than one sample or longer than a WAV file holds,
// notes given of which none starts before the render's end, and an output
// file that is the notes file. The WAV file is written under a temporary name
// beside it and takes its place once whole (tools/Ecritures.h); a render that
// does not fit in memory is told, with code 1.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "core/SyntheVorn.h"
#include "engine/AlgoSyntheVorn.h"
#include "host/signal/SignalKit.h"
#include "tools/DureeWav.h"
#include "tools/Ecritures.h"
#include "tools/LigneCommande.h"
#include "tools/NotesTexte.h"
#include "tools/ProgrammationDemo.h"

namespace {

using tolv::outils::kSecondesMax;
using tolv::outils::LitEntier;
using tolv::outils::LitReel;
using Note = tolv::outils::NoteTexte;

// The rate of LFO 1 in the demo programming, as the engine takes it: a 2 Hz sine.
constexpr float kRateLfo1 = 4.0f;

constexpr const char* kUsage =
    "usage: tolv_render [-r rate] [-b block] [-d seconds] [-o file.wav] [-f notes.txt]\n"
    "                   [--arp direction:octaves:rate[:swing[:gate[:chord]]]]\n"
    "                   [--slot type:source:destination:amount ...] [--release ms] [--onsets]\n"
    "                   [--seq tempo:gate:step,step,...] [--factory] [--set index:value ...]\n"
    "                   [key:start:length[:velocity] ...]\n";

struct Arpege {
  bool on = false;
  int direction = tolv::kArpMonte, octaves = 1;
  float rate = 4.0f, swing = 0.0f, gate = 0.5f;
  std::string accord;  // empty: monophonic
};

constexpr const char* kAttenduArpege =
    "direction:octaves:rate[:swing[:gate[:chord]]], direction up, down, updown or random, octaves 1 to 10, "
    "rate above 0 to 100 Hz, swing and gate 0 to 1, chord 1 to 31 of 0-9 and a-c";

bool LitArpege(const std::string& texte, Arpege& a) {
  const std::vector<std::string> c = tolv::outils::Champs(texte, ':');
  if (c.size() < 3 || c.size() > 6) return false;
  const char* const noms[] = {"up", "down", "updown", "random"};
  a.direction = -1;
  for (int k = 0; k < 4; ++k)
    if (c[0] == noms[k]) a.direction = k;
  long octaves = 0;
  double rate = 0.0, swing = 0.0, gate = 0.5;
  if (a.direction < 0 || !LitEntier(c[1], 1, 10, octaves) || !LitReel(c[2], 0.0, 100.0, rate) ||
      rate <= 0.0 || (c.size() > 3 && !LitReel(c[3], 0.0, 1.0, swing)) ||
      (c.size() > 4 && !LitReel(c[4], 0.0, 1.0, gate)))
    return false;
  a.accord = c.size() > 5 ? c[5] : "";
  if (c.size() > 5 &&
      (a.accord.empty() || a.accord.size() > static_cast<size_t>(tolv::stArpegiateur::kPasMax - 1) ||
       a.accord.find_first_not_of("0123456789abc") != std::string::npos))
    return false;
  a.octaves = static_cast<int>(octaves);
  a.rate = static_cast<float>(rate);
  a.swing = static_cast<float>(swing);
  a.gate = static_cast<float>(gate);
  a.on = true;
  return true;
}

struct Motif {
  bool on = false;
  float tempo = 120.0f, gate = 0.5f;
  std::vector<float> pitch, trigger;
};

constexpr const char* kAttenduMotif =
    "tempo:gate:step,step,..., tempo 1 to 350 BPM, gate above 0 to 1.5 steps, 1 to 128 steps, each a key 12 "
    "to 108, r (rest) or t (tie)";

bool LitMotif(const std::string& texte, Motif& m) {
  const std::vector<std::string> c = tolv::outils::Champs(texte, ':');
  double tempo = 0.0, gate = 0.0;
  if (c.size() != 3 || !LitReel(c[0], 1.0, 350.0, tempo) || !LitReel(c[1], 0.0, 1.5, gate) || gate <= 0.0)
    return false;
  const std::vector<std::string> pas = tolv::outils::Champs(c[2], ',');
  if (pas.size() > 128) return false;
  m.pitch.clear();
  m.trigger.clear();
  float pitch = 0.5f;
  for (const std::string& p : pas) {
    float trigger = 1.0f;
    long cle = 0;
    if (p == "r") {
      trigger = 0.0f;
    } else if (p == "t") {
      trigger = 0.5f;  // carries the last note on
    } else if (LitEntier(p, 12, 108, cle)) {
      pitch = 0.5f + static_cast<float>(cle - 60) / 96.0f;  // one semitone is 1/96 of the track's range
    } else {
      return false;
    }
    m.pitch.push_back(pitch);
    m.trigger.push_back(trigger);
  }
  m.tempo = static_cast<float>(tempo);
  m.gate = static_cast<float>(gate);
  m.on = true;
  return true;
}

struct Reglage {
  int index = 0;
  float valeur = 0.0f;
};

bool LitReglage(const std::string& texte, Reglage& r) {
  const std::vector<std::string> c = tolv::outils::Champs(texte, ':');
  long index = 0;
  double valeur = 0.0;
  if (c.size() != 2 || !LitEntier(c[0], 0, tolv::kNbrIndexParametres - 1, index) ||
      !LitReel(c[1], 0.0, 1.0, valeur))
    return false;
  r.index = static_cast<int>(index);
  r.valeur = static_cast<float>(valeur);
  return true;
}

struct Slot {
  int type = 0, source = 0, destination = 0;
  float amount = 0.0f;
};

bool LitSlot(const std::string& texte, Slot& s) {
  const std::vector<std::string> c = tolv::outils::Champs(texte, ':');
  long type = 0, source = 0, destination = 0;
  double amount = 0.0;
  if (c.size() != 4 || !LitEntier(c[0], 0, tolv::kTypesSlot - 1, type) ||
      !LitEntier(c[1], 0, 16 * 30 - 1, source) ||
      !LitEntier(c[2], 0, tolv::kEntreesMenuDestination - 1, destination) ||
      !LitReel(c[3], -1.0, 1.0, amount))
    return false;
  s.type = static_cast<int>(type);
  s.source = static_cast<int>(source);
  s.destination = static_cast<int>(destination);
  s.amount = static_cast<float>(amount);
  return true;
}

// The onsets of a render, one line each: in 1 ms blocks, the pitch from the
// zero crossings of the 150 ms that follow (20 ms after the onset).
std::string TexteAttaques(const std::vector<float>& gauche, float rate) {
  std::string texte;
  char ligne[96];
  const size_t bloc = static_cast<size_t>(rate / 1000.0f);
  for (size_t k : tolv::kit::Attaques(gauche, bloc)) {
    const size_t debut = k * bloc + static_cast<size_t>(0.02 * rate);
    const size_t n =
        std::min(static_cast<size_t>(0.15 * rate), gauche.size() - std::min(debut, gauche.size()));
    const double f = tolv::kit::FrequenceParPassagesParZero(gauche.data() + debut, n, rate);
    const double ms = 1000.0 * static_cast<double>(k * bloc) / rate;
    // One note carries most of its level at the pitch its zero crossings give (a
    // part of 0.8 and more); a chord's crossings give a pitch none of its notes
    // has (a part near 0), which names no key.
    const double part = tolv::kit::MagnitudeA(gauche.data() + debut, n, f, rate) /
                        (std::sqrt(2.0) * tolv::kit::Rms(gauche.data() + debut, n));
    if (part >= 0.5)
      std::snprintf(ligne, sizeof ligne, "onset %8.1f ms  key %3d  (%.1f Hz)\n", ms,
                    tolv::kit::CleDeFrequence(f), f);
    else
      std::snprintf(ligne, sizeof ligne, "onset %8.1f ms  chord (no single pitch)\n", ms);
    texte += ligne;
  }
  return texte;
}

}  // namespace

static int Principal(int argc, char** argv) {
  tolv::outils::CLigneCommande ligne("tolv_render", kUsage);
  const int code = ligne.Controle(argc, argv,
                                  {{"-r", true},
                                   {"-b", true},
                                   {"-d", true},
                                   {"-o", true},
                                   {"-f", true},
                                   {"--arp", true},
                                   {"--slot", true},
                                   {"--release", true},
                                   {"--seq", true},
                                   {"--set", true},
                                   {"--factory", false},
                                   {"--onsets", false}},
                                  0, -1);
  if (code >= 0) return code;
  tolv::outils::stOptionsRendu rendu;
  rendu.sortie = "tolv_render.wav";
  Arpege arpege;
  std::vector<Slot> slots;
  bool attaques = false;
  float release = 120.0f;
  Motif motif;
  bool usine = false;
  std::vector<Reglage> reglages;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Every option's value is there (checked above).
    const std::string v = i + 1 < argc ? argv[i + 1] : "";
    double x = 0.0;
    int refus =
        tolv::outils::EstOption(argv[i]) ? tolv::outils::LitOptionRendu(ligne, a, v, 65536, rendu) : -2;
    if (refus != -2) {
      ++i;  // a shared option and its value
    } else if (a == "--arp") {
      ++i;
      if (!LitArpege(v, arpege)) return ligne.Refuse("arpeggio", v, kAttenduArpege);
    } else if (a == "--slot") {
      ++i;
      Slot slot;
      if (!LitSlot(v, slot))
        return ligne.Refuse(
            "slot", v,
            "type:source:destination:amount, type 0 to 12, source 0 to 479, destination 0 to 51, "
            "amount -1 to 1");
      slots.push_back(slot);
    } else if (a == "--release") {
      ++i;
      if (!LitReel(v, 1.0, 10000.0, x)) return ligne.Refuse("release", v, "1 to 10000 (ms)");
      release = static_cast<float>(x);
    } else if (a == "--seq") {
      ++i;
      if (!LitMotif(v, motif)) return ligne.Refuse("pattern", v, kAttenduMotif);
    } else if (a == "--factory") {
      usine = true;
    } else if (a == "--set") {
      ++i;
      Reglage r;
      if (!LitReglage(v, r)) return ligne.Refuse("setting", v, "index:value, index 0 to 598, value 0 to 1");
      reglages.push_back(r);
      usine = true;
    } else if (a == "--onsets") {
      attaques = true;
    } else {
      refus = tolv::outils::LitNoteArgument(ligne, a, rendu.notes);
    }
    if (refus >= 0) return refus;
  }
  const int memes =
      tolv::outils::RefuseSortieEntree(ligne, rendu.sortie, {{"notes file", rendu.fichierNotes}});
  if (memes >= 0) return memes;
  const float rate = static_cast<float>(rendu.frequence);
  const int bloc = rendu.bloc;
  double duree = rendu.duree;
  const std::string& sortie = rendu.sortie;
  std::vector<Note>& notes = rendu.notes;
  const bool notesDonnees = !notes.empty();
  if (notes.empty() && !motif.on) {  // a short demo phrase: an arpeggio and a chord
    const int arpege[] = {48, 55, 60, 64, 67, 72};
    for (int k = 0; k < 6; ++k) notes.push_back(Note{arpege[k], 0.2 * k, 0.35, 100});
    for (int cle : {53, 57, 60, 65}) notes.push_back(Note{cle, 1.4, 1.2, 90});
  }
  double fin = 0.0;
  for (const Note& n : notes) fin = std::max(fin, n.debut + n.duree);
  if (motif.on) fin = std::max(fin, 2.0 * static_cast<double>(motif.pitch.size()) * 60.0 / motif.tempo - 1.0);
  if (duree <= 0.0) duree = std::min(fin + 1.0, kSecondesMax);
  const int longueur = tolv::outils::ControleDureeWav(ligne, duree, rendu.frequence, rendu.texteDuree);
  if (longueur >= 0) return longueur;
  // What plays: the notes and the keyed steps of the pattern (a step a beat,
  // over and over) that start within the render; a note given that starts
  // later is named as not played.
  const long total = static_cast<long>(duree * rate);
  size_t joues = tolv::outils::NotesJouees(ligne, notes, notesDonnees, total, duree,
                                           [rate](double debut) { return static_cast<long>(debut * rate); });
  if (notesDonnees && joues == 0) return tolv::outils::RefuseNotesHorsRendu(ligne, notes, duree);
  if (motif.on)
    for (size_t k = 0; static_cast<double>(k) * 60.0 / motif.tempo < duree; ++k)
      if (motif.trigger[k % motif.trigger.size()] == 1.0f) ++joues;

  // The file is written under a temporary name from here on; it takes its
  // place once whole.
  tolv::outils::CEcritures ecritures(ligne);
  const std::string ecriture = ecritures.Chemin(sortie);
  if (ecriture.empty()) return ecritures.Echec(sortie, errno);
  // Every allocation of the render, the engine's included, and the onsets'
  // are made here, before the file takes its place: one that fails is told
  // (with code 1) and leaves nothing.
  std::vector<float> gauche, droite;
  std::unique_ptr<tolv::CAlgoSyntheVorn> moteur;
  // The plug-in's core, when the factory program plays; it must not outlive the engine.
  std::unique_ptr<tolv::CSyntheVorn> coeur;
  std::string texteResume, texteAttaques;  // printed once the file is in place
  int ecrit = -1;
  try {
    gauche.resize(static_cast<size_t>(total));
    droite.resize(static_cast<size_t>(total));
    moteur = std::make_unique<tolv::CAlgoSyntheVorn>();
    moteur->Init(44100.0f);  // the engine starts at 44.1 kHz and follows the host's rate
    moteur->ChgtFreq(rate);
    tolv::stProgrammeDemo programme;
    programme.gain = 0.25f;  // room for a few notes at once
    programme.release = release;
    if (usine) {
      coeur = std::make_unique<tolv::CSyntheVorn>();
      coeur->InitTotalePresetDefault(1);
      coeur->SetMoteur(moteur.get());
      coeur->SetChangementProgramme(1);
      coeur->ReprogrammationSynchrone();
      for (const Reglage& r : reglages) {
        coeur->SetOrigineGUI(1);
        coeur->setParameter(r.index, r.valeur);
        coeur->SetOrigineGUI(0);
      }
    } else {
      tolv::ProgrammationDemo(*moteur, programme);
      // LFO 1 of every voice runs a sine, which reaches nothing until a --slot takes it.
      for (int v = 0; v < tolv::CAlgoSyntheVorn::kVoix; ++v) {
        moteur->SetLfoFreq(v, 0, kRateLfo1, 1, 120.0f, 0);
        moteur->SetLfoWave(v, 0, 0, 0, 0, 0, 0, 1, 0.5f, 1.0f);
      }
    }
    for (const Slot& sl : slots) {
      // As the plug-in core programs a slot: on with the amount as 0..1, then the bipolar amount.
      moteur->SetModulationMenu(-1, sl.type, sl.source, sl.destination, (sl.amount + 1.0f) * 0.5f, 1);
      moteur->SetModulationAmount(-1, sl.type, sl.source, sl.destination, sl.amount);
    }
    if (arpege.on) {
      moteur->SetArpeggiator(0, 1, arpege.accord.empty() ? 0 : 1, arpege.direction, arpege.octaves, 0,
                             tolv::kArpLibre);
      moteur->SetArpeggiatorRate(0, arpege.rate, 0.0, 120.0f, 0, arpege.swing, arpege.gate);
      if (!arpege.accord.empty()) moteur->SetArpeggiatorChordSequence(0, arpege.accord.c_str());
    }
    if (motif.on) {
      using S = tolv::CSeqPolyphoniqueTV;
      moteur->SetAffectSEM(0, 0, 0);
      moteur->SetAffectSEMSeq(0, 0, 1, 0);
      std::vector<float> pitch(S::kPas, 0.5f), velocite(S::kPas, 0.75f), trigger(S::kPas, 0.0f);
      std::copy(motif.pitch.begin(), motif.pitch.end(), pitch.begin());
      std::copy(motif.trigger.begin(), motif.trigger.end(), trigger.begin());
      moteur->SetSeqData(S::kDonneePitch, 0, pitch.data());
      moteur->SetSeqData(S::kDonneeVelocite, 0, velocite.data());
      moteur->SetSeqData(S::kDonneeTrigger, 0, trigger.data());
      moteur->SetSeqNbrClock(static_cast<int>(motif.pitch.size()));
      moteur->SetSeqSustainTime(motif.gate, motif.gate, motif.gate, motif.gate);
      moteur->SetSeqClock(0.0f, 0, 1, 1.0, motif.tempo);  // a step a beat
      moteur->SetSeqVoiceSelect(1, 0, 0, 0);
      moteur->SetSeqPlay(1);
    }
    tolv::LaisseReposer(*moteur);  // the arpeggiator is running before the first note
    if (motif.on) {                // the pattern starts over on its first step with the render
      moteur->SetSeqCompteur(0);
      moteur->SetSeqClockOn(0);
      moteur->SetSeqClockOn(1);
    }

    struct Evenement {
      long echantillon;
      int cle, on, velocite;
    };
    std::vector<Evenement> evenements;
    for (const Note& n : notes) {
      const long debut = static_cast<long>(n.debut * rate);
      evenements.push_back({debut, n.cle, 1, n.velocite});
      // A note lasts at least one sample, so that its own note-off never comes first.
      evenements.push_back({std::max(debut + 1, static_cast<long>((n.debut + n.duree) * rate)), n.cle, 0, 0});
    }
    // Note-offs before note-ons of the same sample, whatever the order the notes were
    // given in: a key that ends as it starts again is played again, not dropped.
    std::stable_sort(evenements.begin(), evenements.end(), [](const Evenement& a, const Evenement& b) {
      return a.echantillon != b.echantillon ? a.echantillon < b.echantillon : a.on < b.on;
    });

    size_t prochain = 0;
    for (long pos = 0; pos < total;) {
      // Like a host block: events due by its start are handed over first; the
      // engine then serves the block in sub-blocks of at most one frame.
      const long finBloc = std::min(total, pos + bloc);
      while (pos < finBloc) {
        // The note ring takes at most 63 events before a frame drains it; the
        // rest wait for the next frame, so a burst of notes loses none.
        while (prochain < evenements.size() && evenements[prochain].echantillon <= pos &&
               moteur->NotesEnAttente() < tolv::CAnneauNotes::kTaille - 1) {
          const Evenement& e = evenements[prochain++];
          moteur->TraitementNoteMidi(e.cle, e.on, e.velocite, 0);
        }
        const int n = static_cast<int>(std::min<long>(finBloc - pos, moteur->RetourneLongueurTrame()));
        pos += moteur->Replace(nullptr, nullptr, gauche.data() + pos, droite.data() + pos, n, 0, 2);
      }
    }
    if (attaques) texteAttaques = TexteAttaques(gauche, rate);
    char resume[64];
    std::snprintf(resume, sizeof resume, ": %.2f s at %.0f Hz, %zu note%s, ", duree, rate, joues,
                  joues == 1 ? "" : "s");
    texteResume = tolv::outils::TexteLisible(sortie) + resume +
                  tolv::outils::TexteCrete(std::max(tolv::kit::Crete(gauche), tolv::kit::Crete(droite))) +
                  "\n";
    // An empty vector's data() may be null, which the writer takes for a mono file.
    float rien = 0.0f;
    errno = 0;
    if (!tolv::kit::EcrireWav(ecriture, total > 0 ? gauche.data() : &rien, total > 0 ? droite.data() : &rien,
                              static_cast<size_t>(total), static_cast<int>(rate)))
      ecrit = ecritures.Echec(sortie, errno);
  } catch (const std::bad_alloc&) {
    if (coeur) coeur->SetMoteur(nullptr);
    if (moteur) moteur->Fin();
    ecritures.Abandonne();
    return tolv::outils::EchecMemoire(ligne, duree, rate);
  }
  if (ecrit < 0) ecrit = ecritures.Termine();
  if (coeur) coeur->SetMoteur(nullptr);
  moteur->Fin();
  if (ecrit >= 0) return ecrit;
  std::fputs(texteResume.c_str(), stdout);
  std::fputs(texteAttaques.c_str(), stdout);
  return 0;
}

int main(int argc, char** argv) {
  return tolv::outils::GardeMemoire("tolv_render", [&] { return Principal(argc, argv); });
}
