#pragma once
// A started core over temporary folders (never the real home folder), and a
// host that renders it block by block with MIDI events at absolute sample
// times, the way a processor drives it.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/SyntheVorn.h"
#include "dsp/foundation/EtatProcessus.h"
#include "engine/AlgoSyntheVorn.h"
#include "tools/ProgrammationDemo.h"

namespace tolv::essai {

// A fresh folder under the system's temporary folder, removed with everything in it.
class DossierTemp {
 public:
  DossierTemp() {
    std::string modele = (std::filesystem::temp_directory_path() / "tolv-coeur-XXXXXX").string();
    std::vector<char> t(modele.begin(), modele.end());
    t.push_back('\0');
    const char* cree = mkdtemp(t.data());
    racine_ = std::string(cree ? cree : "/tmp/tolv-coeur-echec") + "/";
  }
  ~DossierTemp() {
    std::error_code ec;
    std::filesystem::remove_all(racine_, ec);
  }
  DossierTemp(const DossierTemp&) = delete;
  DossierTemp& operator=(const DossierTemp&) = delete;
  const std::string& Racine() const { return racine_; }
  std::string Utilisateur() const { return racine_ + "User/"; }
  std::string Usine() const { return racine_ + "Factory/"; }

 private:
  std::string racine_;
};

// Every file under a folder (relative path) with its contents; the folder
// lock's queue (LockQueue) with none: it holds the mark each holder of the
// lock leaves, rewritten at every take.
inline std::map<std::string, std::string> Contenu(const std::string& dossier) {
  std::map<std::string, std::string> m;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dossier)) {
    if (!e.is_regular_file()) continue;
    if (e.path().filename() == "LockQueue") {
      m[std::filesystem::relative(e.path(), dossier).string()];
      continue;
    }
    std::ifstream f(e.path(), std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    m[std::filesystem::relative(e.path(), dossier).string()] = s.str();
  }
  return m;
}

// The preset items (tag and parameter files) directly in a folder, with their contents.
inline std::map<std::string, std::string> Items(const std::string& dossier) {
  std::map<std::string, std::string> m;
  for (const auto& f : Contenu(dossier))
    if (f.first.rfind("preset", 0) == 0) m.insert(f);
  return m;
}

// Starts a core with or without engine in `utilisateur` (and no factory items).
inline std::unique_ptr<CSyntheVorn> CoeurDemarre(const std::string& utilisateur, const std::string& usine,
                                                 bool moteur) {
  auto c = std::make_unique<CSyntheVorn>(moteur ? 1 : 0);
  c->ChoisitDossiers(utilisateur.c_str(), usine.c_str());
  c->SyntheVornInitConst(nullptr, nullptr);
  return c;
}

struct Note {
  long echantillon;  // absolute sample
  uint8_t octets[3];
};
inline Note NoteOn(long t, int cle, int velocite = 100, int canal = 0) {
  return Note{
      t, {static_cast<uint8_t>(0x90 | canal), static_cast<uint8_t>(cle), static_cast<uint8_t>(velocite)}};
}
inline Note NoteOff(long t, int cle, int canal = 0) {
  return Note{t, {static_cast<uint8_t>(0x80 | canal), static_cast<uint8_t>(cle), 0}};
}
inline Note Message(long t, int b0, int b1, int b2) {
  return Note{t, {static_cast<uint8_t>(b0), static_cast<uint8_t>(b1), static_cast<uint8_t>(b2)}};
}

// A processor's core at 44.1 kHz in a temporary user folder, with the engine
// programmed to sound and at rest.
class CoeurMoteurFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ReinitialiseEtatsProcessus();
    coeur = CoeurDemarre(dossier.Utilisateur(), dossier.Usine(), true);
    stProgrammeDemo p;
    p.gain = 0.25f;
    p.release = 20.0f;
    ProgrammationDemo(*coeur->Moteur(), p);
    LaisseReposer(*coeur->Moteur(), 0.3);
  }

  // Renders `total` samples in host blocks of `bloc`; each event goes to the
  // block that holds its sample, at its offset in that block. `avant` runs
  // before each block with the block's first sample.
  template <class Avant>
  void Rend(const std::vector<Note>& notes, long total, int bloc, std::vector<float>& l,
            std::vector<float>& r, Avant&& avant) {
    l.assign(static_cast<size_t>(total), 0.0f);
    r.assign(static_cast<size_t>(total), 0.0f);
    size_t prochain = 0;
    for (long pos = 0; pos < total; pos += bloc) {
      const int n = static_cast<int>(std::min<long>(bloc, total - pos));
      avant(pos);
      for (; prochain < notes.size() && notes[prochain].echantillon < pos + n; ++prochain) {
        VornMidiEvent e;
        e.deltaFrames = static_cast<int32_t>(notes[prochain].echantillon - pos);
        for (int k = 0; k < 3; ++k) e.midiData[k] = notes[prochain].octets[k];
        coeur->processOneEvents(&e);
      }
      float* s[2] = {l.data() + pos, r.data() + pos};
      coeur->processReplacing(nullptr, s, n);
    }
  }
  void Rend(const std::vector<Note>& notes, long total, int bloc, std::vector<float>& l,
            std::vector<float>& r) {
    Rend(notes, total, bloc, l, r, [](long) {});
  }

  DossierTemp dossier;
  std::unique_ptr<CSyntheVorn> coeur;
};

}  // namespace tolv::essai
