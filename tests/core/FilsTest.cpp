// The processor's core driven by two threads at once, as a host drives it: an
// audio thread renders blocks with host parameters, notes and controllers
// while a main thread sends every kind of message, swaps programs, loads and
// copies the state, edits and reloads the controller maps and runs the
// housekeeping. Built with -DTOLV_TSAN=ON this is the thread sanitizer's test
// of the hand-over; in the other builds it checks that everything ends as it
// should.
#include <atomic>
#include <chrono>
#include <thread>

#include "tests/core/CoeurDemarreFixture.h"
#include "tests/kit/SignalKit.h"

namespace tolv::essai {
namespace {

TEST(Fils, AudioAndMainThreadsShareTheCoreWithoutARace) {
  DossierTemp d;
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

}  // namespace
}  // namespace tolv::essai
