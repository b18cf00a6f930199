// The processor's core driven by two threads at once, as a host drives it: an
// audio thread renders blocks with host parameters, notes and controllers
// while a main thread sends every kind of message, swaps programs (received,
// and from the library by program change and preset steps), loads and
// copies the state, edits and reloads the controller maps and runs the
// housekeeping. Built with -DTOLV_TSAN=ON this is the thread sanitizer's test
// of the hand-over; in the other builds it checks that everything ends as it
// should.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/TraceBloc.h"
#include "host/signal/SignalKit.h"
#include "presets/GestionPreset.h"
#include "tests/core/CoeurDemarreFixture.h"

namespace tolv::essai {
namespace {

TEST(Fils, AudioAndMainThreadsShareTheCoreWithoutARace) {
  DossierTemp d;
  {  // programs in the library for the program changes and the preset steps
    auto c = CoeurDemarre(d.Utilisateur(), "", false);
    for (const char* nom : {"Un", "Deux", "Trois"}) {
      c->ChangeNomPreset(1, nom);
      ASSERT_EQ(c->NouveauPreset(1, 0), 0) << nom;
    }
  }
  auto coeur = CoeurDemarre(d.Utilisateur(), "", true);
  ProgrammationDemo(*coeur->Moteur());
  coeur->setSampleRate(48000.0f);
  coeur->SetControlMidi(10, 74, -1);  // a controller the audio thread smooths
  ParamProgramme_2_0 programme = coeur->ProgrammeCourant();
  Layer_1_0 layer = programme.layers[1];
  std::vector<float> piste(512, 0.25f);
  std::vector<unsigned char> etat(static_cast<size_t>(CSyntheVorn::GetSizeChunk()));
  std::atomic<bool> fin{false};
  std::atomic<int> blocs{0};

  std::thread audio([&] {
    std::vector<float> l(256), r(256);
    float* s[2] = {l.data(), r.data()};
    int n = 0;
    while (!fin.load()) {
      coeur->ParametreHote(n % 100, static_cast<float>(n % 7) / 7.0f);
      coeur->ParametreHote(35, 0.5f);
      VornMidiEvent e;
      const int cle = 40 + n % 40;
      e.midiData[0] = 0x90;
      e.midiData[1] = static_cast<uint8_t>(cle);
      e.midiData[2] = 90;
      e.deltaFrames = n % 256;
      coeur->processOneEvents(&e);
      e.midiData[0] = 0x80;
      e.deltaFrames = 255;
      coeur->processOneEvents(&e);
      e.midiData[0] = 0xB0;
      e.midiData[1] = 74;
      e.midiData[2] = static_cast<uint8_t>(n % 128);
      coeur->processOneEvents(&e);
      if (n % 97 == 50) {  // a program change, carried out by the housekeeping
        e.midiData[0] = 0xC0;
        e.midiData[1] = static_cast<uint8_t>(n % 3);
        coeur->processOneEvents(&e);
      }
      coeur->TraitementTimeInfo(1, 100.0 + n % 50, 4, 4, n * 0.1, n * 256.0, 0, 256, 0);
      const int taille = 1 + (n * 37) % 256;
      coeur->processReplacing(nullptr, s, taille);
      coeur->FonduInactif();
      ++n;
      blocs.fetch_add(1);
    }
    // Every key up before the end.
    VornMidiEvent tout;
    tout.midiData[0] = 0xB0;
    tout.midiData[1] = 123 + 1;
    coeur->processOneEvents(&tout);
    for (int k = 0; k < 200; ++k) coeur->processReplacing(nullptr, s, 256);
  });

  const int selection[kNbrLayers] = {1, 0, 1, 0, 1, 0, 1, 0};
  const auto debut = std::chrono::steady_clock::now();
  for (int i = 0; std::chrono::steady_clock::now() - debut < std::chrono::milliseconds(600) || blocs < 200;
       ++i) {
    coeur->IdleFunctionNonGUI();
    coeur->ParametreEditeur(300 + i % 50, 0.5f);
    coeur->EvenementEditeur(60 + (i / 2) % 12, i % 2 ? 0 : 100, 0, -1, 0);  // on, then off
    if (i % 10 == 0) coeur->SelectionEditeur(i % 8, selection);
    if (i % 25 == 0) coeur->ProgrammeRecu(&programme);
    if (i % 40 == 0) coeur->LayerRecu(&layer);
    if (i % 45 == 0) coeur->SequenceRecue(&programme);
    if (i % 30 == 0) coeur->PisteRecue(i % 3, piste.data());
    if (i % 50 == 0) coeur->CopieEtat(etat.data(), static_cast<int>(etat.size()));
    if (i % 120 == 60) coeur->ChargeEtat(etat.data(), static_cast<int>(etat.size()));
    if (i % 55 == 20) {  // "preset up", pressed and released
      coeur->ParametreEditeur(127, 1.0f);
      coeur->ParametreEditeur(127, 0.0f);
    }
    if (i % 70 == 0) coeur->ParametreEditeur(504, static_cast<float>(i % 100));  // a map edit, saved later
    if (i % 90 == 0) coeur->LectureFichierMIDI(nullptr);
    if (i % 100 == 0) coeur->EcritureFichierMIDI(nullptr);
    coeur->EtatPublie().layerEdite.store(i % 8);
    coeur->IsGUIClavierChanged();
    coeur->IsNoteActive(60);
    coeur->EtatPublie().murmel[0].load();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  coeur->EvenementEditeur(-1, 0, 0, -1, 0);  // all notes off, behind everything sent
  fin.store(true);
  audio.join();

  // The last swap completes once the audio thread has gone quiet.
  for (int t = 0; t < 200; ++t) coeur->IdleFunctionNonGUI();
  EXPECT_EQ(coeur->AttenteReprogrammation(), 0);
  for (int k = 0; k < 128; ++k) EXPECT_FALSE(coeur->IsNoteActive(k)) << k;
  EXPECT_GT(blocs.load(), 100);
}

// Another instance's change notice in each library's user folder.
void EcritNotices(const std::string& utilisateur) {
  for (const char* sous : {"", "Sequencer/", "Layer/"})
    std::ofstream(utilisateur + sous + "Modif", std::ios::binary) << "!NUM_INSTANCE_MOD#000001#\n";
}

// The preset libraries are the main thread's: while the housekeeping rescans
// them (another instance changed the disk), the audio thread runs stores that
// change the current layer, the A/B program, the keyboard layout (voice flags)
// and the libraries' sort fields, from the host and from the editor.
TEST(Fils, LibraryRescansRunBesideStoresOnTheAudioThread) {
  DossierTemp d;
  {
    // Items in every library, saved by a controller's core in the same folder.
    auto controleur = CoeurDemarre(d.Utilisateur(), "", false);
    for (int genre : {1, 24, 41})
      for (int i = 0; i < 12; ++i) {
        const std::string nom = "Item " + std::to_string(i);
        controleur->ChangeNomPreset(genre, nom.c_str());
        controleur->ChangeNomBanque(genre, i % 2 ? "Odd" : "Even");
        ASSERT_EQ(controleur->NouveauPreset(genre, 0), CGestionPreset::kSauveOk);
      }
  }
  auto coeur = CoeurDemarre(d.Utilisateur(), "", true);
  ProgrammationDemo(*coeur->Moteur());
  for (int genre : {1, 24, 41})
    ASSERT_EQ(coeur->Bibliotheque(genre)->RetourneNombrePresetTotal(), 12) << genre;
  std::atomic<bool> fin{false};
  std::atomic<int> blocs{0};
  std::atomic<bool> tri{false};  // the host automates the sort fields

  std::thread audio([&] {
    std::vector<float> l(64), r(64);
    float* s[2] = {l.data(), r.data()};
    for (int n = 0; !fin.load(); ++n) {
      if (tri.load()) coeur->ParametreHote(237 + n % 6, static_cast<float>(n % 7));  // sort fields
      coeur->ParametreHote(223, static_cast<float>(n % 2));                          // A/B program
      coeur->ParametreHote(120, static_cast<float>(n % 50) / 49.0f);  // split point: voice flags
      coeur->processReplacing(nullptr, s, 64);
      blocs.fetch_add(1);
    }
  });

  // Each pass: the notices, then 1,000 housekeeping ticks (the last one reads
  // them and rescans, without the lock) with editor edits queued and the sort
  // fields automated just before it, so that the audio thread stores them
  // while the folders are read.
  const int selection[kNbrLayers] = {1, 1, 0, 0, 1, 0, 0, 1};
  char nom[64];
  for (int passe = 0; passe < 4; ++passe) {
    EcritNotices(d.Utilisateur());
    for (int t = 0; t < 1000; ++t) {
      tri.store(t >= 990);
      if (t >= 990) {
        coeur->ParametreEditeur(257, static_cast<float>(t % 8) / 8.0f + 1.0f / 16.0f);  // current layer
        coeur->ParametreEditeur(539 + t % 8, 1.0f);                                     // layer buttons
        coeur->SelectionEditeur(t % 8, selection);
        coeur->ParametreEditeur(424 + t % 6, static_cast<float>(t % 3));  // browser column filter
      }
      coeur->IdleFunctionNonGUI();
      coeur->getProgramName(nom);  // a host's question, on the main thread
      std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
  }
  fin.store(true);
  audio.join();
  EXPECT_GT(blocs.load(), 100);
  for (int genre : {1, 24, 41})
    EXPECT_EQ(coeur->Bibliotheque(genre)->RetourneNombrePresetTotal(), 12) << genre;
}

// A flood of layer pastes from the editor, each of which programs every layer
// again, is spread over the blocks that follow, one paste a block, and ends as
// if run at once: every selected layer holds the copied one.
using FilsBlocs = CoeurMoteurFixture;
TEST_F(FilsBlocs, ALayerPasteFloodProgramsTheLayersAtMostOnceABlock) {
  for (int t = 0; t < 10; ++t) coeur->IdleFunctionNonGUI();  // the start-up's reprogramming
  std::vector<float> l(128), r(128);
  float* s[2] = {l.data(), r.data()};
  for (int b = 0; b < 4; ++b) coeur->processReplacing(nullptr, s, 128);
  ParamProgramme_2_0& p = coeur->ProgrammeCourant();
  for (int k = 0; k < kNbrLayers; ++k) p.layers[k].valeurs[0] = 0.1f * static_cast<float>(k + 1);
  const float copie = p.layers[coeur->LayerCourant()].valeurs[0];
  stTraceBloc trace;
  coeur->AttacheTrace(&trace);
  coeur->ParametreEditeur(529, 1.0f);  // the edited layer into the transfer buffer
  for (int n = 0; n < 40; ++n) coeur->ParametreEditeur(kIndexCopieLayer, 1.0f);
  int plus = 0, total = 0;
  for (int b = 0; b < 60; ++b) {
    trace.Debut();
    coeur->processReplacing(nullptr, s, 128);
    trace.Fin();
    plus = std::max<int>(plus, trace.entrees[kEtapeReprogrammation]);
    total += trace.entrees[kEtapeReprogrammation];
  }
  coeur->AttacheTrace(nullptr);
  EXPECT_EQ(plus, 1);
  EXPECT_EQ(total, 40);
  int selectionnes = 0;
  for (int k = 0; k < kNbrLayers; ++k) {
    const float attendu = coeur->LayerSelectionne(k) ? copie : 0.1f * static_cast<float>(k + 1);
    selectionnes += coeur->LayerSelectionne(k) ? 1 : 0;
    EXPECT_EQ(p.layers[k].valeurs[0], attendu) << k;
  }
  EXPECT_GT(selectionnes, 1);
}

}  // namespace
}  // namespace tolv::essai
