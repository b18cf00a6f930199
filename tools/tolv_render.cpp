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
// parameter index as an editor edit would, in the order given (for example
// --set 54:1 switches on the saw of oscillator 1 in the edited layers, --set
// 149:1 selects the UPPER keyboard).
//
// A bad value is named on standard error, and the tool ends with 2 before it
// writes anything.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/SyntheVorn.h"
#include "engine/AlgoSyntheVorn.h"
#include "host/signal/SignalKit.h"
#include "tools/LigneCommande.h"
#include "tools/ProgrammationDemo.h"

namespace {

// Longest render; it keeps every sample position well within a long.
constexpr double kSecondesMax = 3600.0;
// The rate of LFO 1 in the demo programming, as the engine takes it: a 2 Hz sine.
constexpr float kRateLfo1 = 4.0f;

struct Note {
  int cle = 60;
  double debut = 0.0, duree = 0.5;
  int velocite = 100;
};

// The whole text was read: nothing but blanks after the last field.
bool Fini(std::istringstream& in) {
  if (in.fail() && !in.eof()) return false;
  in.clear();
  in >> std::ws;
  return in.eof();
}

bool LitNote(const std::string& texte, char separateur, Note& n) {
  std::string t = texte;
  if (separateur != ' ') std::replace(t.begin(), t.end(), separateur, ' ');
  std::istringstream in(t);
  if (!(in >> n.cle >> n.debut >> n.duree)) return false;
  if (!(in >> n.velocite)) n.velocite = 100;
  return Fini(in) && n.velocite >= 1 && n.velocite <= 127 && n.cle >= 0 && n.cle <= 127 && n.debut >= 0.0 &&
         n.duree > 0.0 && n.debut + n.duree <= kSecondesMax;
}

constexpr const char* kUsage =
    "usage: tolv_render [-r rate] [-b block] [-d seconds] [-o file.wav] [-f notes.txt]\n"
    "                   [--arp direction:octaves:rate[:swing[:gate[:chord]]]]\n"
    "                   [--slot type:source:destination:amount ...] [--release ms] [--onsets]\n"
    "                   [--seq tempo:gate:step,step,...] [--factory] [--set index:value ...]\n"
    "                   [key:start:length[:velocity] ...]\n";

// A bad argument: named with what was expected, the usage after it; the tool
// then ends with 2 before it writes anything.
int Refuse(const char* quoi, const char* valeur, const char* attendu) {
  std::fprintf(stderr, "tolv_render: bad %s '%s'%s%s\n%s", quoi, valeur, attendu[0] ? ": " : "", attendu,
               kUsage);
  return 2;
}

// A number written whole ("48000", "0.5", "1e3"), finite; false for anything else.
bool LitNombre(const char* texte, double& x) {
  char* fin = nullptr;
  x = std::strtod(texte, &fin);
  return fin != texte && *fin == '\0' && std::isfinite(x);
}

struct Arpege {
  bool on = false;
  int direction = tolv::kArpMonte, octaves = 1;
  float rate = 4.0f, swing = 0.0f, gate = 0.5f;
  std::string accord;  // empty: monophonic
};

bool LitArpege(const std::string& texte, Arpege& a) {
  std::string t = texte;
  std::replace(t.begin(), t.end(), ':', ' ');
  std::istringstream in(t);
  std::string direction;
  if (!(in >> direction >> a.octaves >> a.rate)) return false;
  const char* const noms[] = {"up", "down", "updown", "random"};
  a.direction = -1;
  for (int k = 0; k < 4; ++k)
    if (direction == noms[k]) a.direction = k;
  if (in >> a.swing && in >> a.gate) in >> a.accord;
  a.on = true;
  return Fini(in) && a.direction >= 0 && a.octaves >= 1 && a.octaves <= 10 && a.rate > 0.0f &&
         a.rate <= 100.0f && a.swing >= 0.0f && a.swing <= 1.0f && a.gate >= 0.0f && a.gate <= 1.0f;
}

struct Motif {
  bool on = false;
  float tempo = 120.0f, gate = 0.5f;
  std::vector<float> pitch, trigger;
};

bool LitMotif(const std::string& texte, Motif& m) {
  std::string t = texte;
  std::replace(t.begin(), t.end(), ':', ' ');
  std::istringstream in(t);
  std::string pas;
  if (!(in >> m.tempo >> m.gate >> pas) || !Fini(in)) return false;
  std::replace(pas.begin(), pas.end(), ',', ' ');
  std::istringstream lu(pas);
  float pitch = 0.5f;
  for (std::string p; lu >> p;) {
    float trigger = 1.0f;
    if (p == "r") {
      trigger = 0.0f;
    } else if (p == "t") {
      trigger = 0.5f;  // carries the last note on
    } else {
      char* fin = nullptr;
      const long cle = std::strtol(p.c_str(), &fin, 10);
      if (*fin || cle < 12 || cle > 108) return false;
      pitch = 0.5f + static_cast<float>(cle - 60) / 96.0f;  // one semitone is 1/96 of the track's range
    }
    m.pitch.push_back(pitch);
    m.trigger.push_back(trigger);
  }
  m.on = true;
  return !m.pitch.empty() && m.pitch.size() <= 128 && m.tempo >= 1.0f && m.tempo <= 350.0f && m.gate > 0.0f &&
         m.gate <= 1.5f;
}

struct Reglage {
  int index = 0;
  float valeur = 0.0f;
};

bool LitReglage(const std::string& texte, Reglage& r) {
  std::string t = texte;
  std::replace(t.begin(), t.end(), ':', ' ');
  std::istringstream in(t);
  return (in >> r.index >> r.valeur) && Fini(in) && r.index >= 0 && r.index < tolv::kNbrIndexParametres &&
         r.valeur == r.valeur;
}

struct Slot {
  int type = 0, source = 0, destination = 0;
  float amount = 0.0f;
};

bool LitSlot(const std::string& texte, Slot& s) {
  std::string t = texte;
  std::replace(t.begin(), t.end(), ':', ' ');
  std::istringstream in(t);
  if (!(in >> s.type >> s.source >> s.destination >> s.amount) || !Fini(in)) return false;
  return s.type >= 0 && s.type < tolv::kTypesSlot && s.source >= 0 && s.source < 16 * 30 &&
         s.destination >= 0 && s.destination < tolv::kEntreesMenuDestination && s.amount >= -1.0f &&
         s.amount <= 1.0f;
}

}  // namespace

int main(int argc, char** argv) {
  const int code = tolv::outils::ControleOptions(argc, argv, "tolv_render", kUsage,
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
                                                  {"--onsets", false}});
  if (code >= 0) return code;
  float rate = 48000.0f;
  int bloc = 256;
  double duree = -1.0;
  std::string sortie = "tolv_render.wav";
  std::vector<Note> notes;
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
    const char* v = i + 1 < argc ? argv[i + 1] : "";
    double x = 0.0;
    if (a == "-r") {
      ++i;
      if (!LitNombre(v, x) || !(x >= 8000.0 && x <= 192000.0))
        return Refuse("rate", v, "-r takes 8000 to 192000 (Hz)");
      rate = static_cast<float>(x);
    } else if (a == "-b") {
      ++i;
      if (!LitNombre(v, x) || x != std::floor(x) || !(x >= 1.0 && x <= 65536.0))
        return Refuse("block", v, "-b takes a whole number of samples, 1 to 65536");
      bloc = static_cast<int>(x);
    } else if (a == "-d") {
      ++i;
      if (!LitNombre(v, x) || !(x > 0.0 && x <= kSecondesMax))
        return Refuse("duration", v, "-d takes seconds, above 0 and at most 3600");
      duree = x;
    } else if (a == "-o") {
      ++i;
      if (!v[0]) return Refuse("output file", v, "-o takes a file name");
      sortie = v;
    } else if (a == "-f") {
      ++i;
      std::ifstream f(v);
      if (!f) return Refuse("notes file", v, "it cannot be read");
      std::string ligne;
      while (std::getline(f, ligne)) {
        ligne = ligne.substr(0, ligne.find('#'));
        if (ligne.find_first_not_of(" \t\r") == std::string::npos) continue;
        Note n;
        if (!LitNote(ligne, ' ', n))
          return Refuse("note line", ligne.c_str(),
                        (std::string("in ") + v + ", key start length [velocity]").c_str());
        notes.push_back(n);
      }
    } else if (a == "--arp") {
      ++i;
      if (!LitArpege(v, arpege))
        return Refuse("arpeggio", v, "direction:octaves:rate[:swing[:gate[:chord]]]");
    } else if (a == "--slot") {
      ++i;
      Slot slot;
      if (!LitSlot(v, slot)) return Refuse("slot", v, "type:source:destination:amount");
      slots.push_back(slot);
    } else if (a == "--release") {
      ++i;
      if (!LitNombre(v, x) || !(x >= 1.0 && x <= 10000.0))
        return Refuse("release", v, "--release takes 1 to 10000 (ms)");
      release = static_cast<float>(x);
    } else if (a == "--seq") {
      ++i;
      if (!LitMotif(v, motif)) return Refuse("pattern", v, "tempo:gate:step,step,...");
    } else if (a == "--factory") {
      usine = true;
    } else if (a == "--set") {
      ++i;
      Reglage r;
      if (!LitReglage(v, r)) return Refuse("setting", v, "index:value");
      reglages.push_back(r);
      usine = true;
    } else if (a == "--onsets") {
      attaques = true;
    } else {
      Note n;
      if (!LitNote(a, ':', n)) return Refuse("note", a.c_str(), "key:start:length[:velocity]");
      notes.push_back(n);
    }
  }
  if (notes.empty() && !motif.on) {  // a short demo phrase: an arpeggio and a chord
    const int arpege[] = {48, 55, 60, 64, 67, 72};
    for (int k = 0; k < 6; ++k) notes.push_back(Note{arpege[k], 0.2 * k, 0.35, 100});
    for (int cle : {53, 57, 60, 65}) notes.push_back(Note{cle, 1.4, 1.2, 90});
  }
  double fin = 0.0;
  for (const Note& n : notes) fin = std::max(fin, n.debut + n.duree);
  if (motif.on) fin = std::max(fin, 2.0 * static_cast<double>(motif.pitch.size()) * 60.0 / motif.tempo - 1.0);
  if (duree <= 0.0) duree = std::min(fin + 1.0, kSecondesMax);

  auto moteur = std::make_unique<tolv::CAlgoSyntheVorn>();
  moteur->Init(44100.0f);  // the engine starts at 44.1 kHz and follows the host's rate
  moteur->ChgtFreq(rate);
  tolv::stProgrammeDemo programme;
  programme.gain = 0.25f;  // room for a few notes at once
  programme.release = release;
  // The plug-in's core, when the factory program plays; it must not outlive the engine.
  std::unique_ptr<tolv::CSyntheVorn> coeur;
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

  const long total = static_cast<long>(duree * rate);
  std::vector<float> gauche(static_cast<size_t>(total)), droite(static_cast<size_t>(total));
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
  // An empty vector's data() may be null, which the writer takes for a mono file.
  float rien = 0.0f;
  if (!tolv::kit::EcrireWav(sortie, total > 0 ? gauche.data() : &rien, total > 0 ? droite.data() : &rien,
                            static_cast<size_t>(total), static_cast<int>(rate))) {
    std::fprintf(stderr, "cannot write %s\n", sortie.c_str());
    return 1;
  }
  std::printf("%s: %.2f s at %.0f Hz, %zu notes, peak %.1f dBFS\n", sortie.c_str(), duree, rate, notes.size(),
              tolv::kit::Db(std::max(tolv::kit::Crete(gauche), tolv::kit::Crete(droite))));
  if (attaques) {
    // Onsets in 1 ms blocks; the pitch from the zero crossings of the 150 ms
    // that follow (20 ms after the onset).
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
        std::printf("onset %8.1f ms  key %3d  (%.1f Hz)\n", ms, tolv::kit::CleDeFrequence(f), f);
      else
        std::printf("onset %8.1f ms  chord (no single pitch)\n", ms);
    }
  }
  if (coeur) coeur->SetMoteur(nullptr);
  moteur->Fin();
  return 0;
}
