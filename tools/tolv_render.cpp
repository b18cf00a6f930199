// Headless render: plays timed notes through an engine and writes a WAV file.
//
//   tolv_render [-r rate] [-b block] [-d seconds] [-o file.wav] [-f notes.txt] [note ...]
//
// A note is key:start:length[:velocity] (seconds; velocity 1..127, 100 if left
// out), on the command line or one per line of the notes file as
// "key start length [velocity]" ("#" starts a comment). With no note at all the
// tool plays a short demo phrase. The length of the render defaults to the end of
// the last note plus one second.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/AlgoSyntheVorn.h"
#include "tests/kit/SignalKit.h"
#include "tools/ProgrammationDemo.h"

namespace {

// Longest render; it keeps every sample position well within a long.
constexpr double kSecondesMax = 3600.0;

struct Note {
  int cle = 60;
  double debut = 0.0, duree = 0.5;
  int velocite = 100;
};

bool LitNote(const std::string& texte, char separateur, Note& n) {
  std::string t = texte;
  if (separateur != ' ') std::replace(t.begin(), t.end(), separateur, ' ');
  std::istringstream in(t);
  if (!(in >> n.cle >> n.debut >> n.duree)) return false;
  if (!(in >> n.velocite)) n.velocite = 100;
  return n.cle >= 0 && n.cle <= 127 && n.debut >= 0.0 && n.duree > 0.0 && n.debut + n.duree <= kSecondesMax;
}

void Usage() {
  std::fprintf(stderr,
               "usage: tolv_render [-r rate] [-b block] [-d seconds] [-o file.wav] [-f notes.txt] "
               "[key:start:length[:velocity] ...]\n");
}

}  // namespace

int main(int argc, char** argv) {
  float rate = 48000.0f;
  int bloc = 256;
  double duree = -1.0;
  std::string sortie = "tolv_render.wav";
  std::vector<Note> notes;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto valeur = [&](const char* nom) -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "%s needs a value\n", nom);
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "-r") {
      rate = static_cast<float>(std::atof(valeur("-r")));
    } else if (a == "-b") {
      bloc = std::atoi(valeur("-b"));
    } else if (a == "-d") {
      duree = std::atof(valeur("-d"));
    } else if (a == "-o") {
      sortie = valeur("-o");
    } else if (a == "-f") {
      std::ifstream f(valeur("-f"));
      if (!f) {
        std::fprintf(stderr, "cannot read %s\n", argv[i]);
        return 1;
      }
      std::string ligne;
      while (std::getline(f, ligne)) {
        ligne = ligne.substr(0, ligne.find('#'));
        if (ligne.find_first_not_of(" \t\r") == std::string::npos) continue;
        Note n;
        if (!LitNote(ligne, ' ', n)) {
          std::fprintf(stderr, "bad note line: %s\n", ligne.c_str());
          return 1;
        }
        notes.push_back(n);
      }
    } else if (a == "-h" || a == "--help") {
      Usage();
      return 0;
    } else {
      Note n;
      if (!LitNote(a, ':', n)) {
        std::fprintf(stderr, "bad note: %s\n", a.c_str());
        Usage();
        return 2;
      }
      notes.push_back(n);
    }
  }
  if (!(rate >= 8000.0f && rate <= 192000.0f) || bloc < 1) {
    Usage();
    return 2;
  }
  if (notes.empty()) {  // a short demo phrase: an arpeggio and a chord
    const int arpege[] = {48, 55, 60, 64, 67, 72};
    for (int k = 0; k < 6; ++k) notes.push_back(Note{arpege[k], 0.2 * k, 0.35, 100});
    for (int cle : {53, 57, 60, 65}) notes.push_back(Note{cle, 1.4, 1.2, 90});
  }
  double fin = 0.0;
  for (const Note& n : notes) fin = std::max(fin, n.debut + n.duree);
  if (duree <= 0.0) duree = std::min(fin + 1.0, kSecondesMax);
  if (!(duree <= kSecondesMax)) {  // also refuses a duration that is not a number
    Usage();
    return 2;
  }

  auto moteur = std::make_unique<tolv::CAlgoSyntheVorn>();
  moteur->Init(44100.0f);  // the engine starts at 44.1 kHz and follows the host's rate
  moteur->ChgtFreq(rate);
  tolv::stProgrammeDemo programme;
  programme.gain = 0.25f;  // room for a few notes at once
  tolv::ProgrammationDemo(*moteur, programme);
  tolv::LaisseReposer(*moteur);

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
      while (prochain < evenements.size() && evenements[prochain].echantillon <= pos) {
        const Evenement& e = evenements[prochain++];
        moteur->TraitementNoteMidi(e.cle, e.on, e.velocite, 0);
      }
      const int n = static_cast<int>(std::min<long>(finBloc - pos, moteur->RetourneLongueurTrame()));
      pos += moteur->Replace(nullptr, nullptr, gauche.data() + pos, droite.data() + pos, n, 0, 2);
    }
  }
  if (!tolv::kit::EcrireWav(sortie, gauche.data(), droite.data(), static_cast<size_t>(total),
                            static_cast<int>(rate))) {
    std::fprintf(stderr, "cannot write %s\n", sortie.c_str());
    return 1;
  }
  std::printf("%s: %.2f s at %.0f Hz, %zu notes, peak %.1f dBFS\n", sortie.c_str(), duree, rate, notes.size(),
              tolv::kit::Db(std::max(tolv::kit::Crete(gauche), tolv::kit::Crete(droite))));
  moteur->Fin();
  return 0;
}
