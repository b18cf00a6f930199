// The program-change fade: its ramps alone, its lengths, and a program swap
// measured in the rendered audio (fade out, silence until the housekeeping has
// reprogrammed, fade in).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <utility>

#include "core/runtime/FonduProgramme.h"
#include "host/signal/SignalKit.h"
#include "presets/EchecsEcriture.h"
#include "presets/GestionPreset.h"
#include "tests/core/CoeurDemarreFixture.h"

namespace tolv::essai {
namespace {

// The gains the fade applies, sample after sample, in single precision.
std::vector<float> Rampe(int longueur, bool montee) {
  const float pas = 1.0f / static_cast<float>(longueur);
  std::vector<float> g;
  float x = montee ? 0.0f : 1.0f;
  while (montee ? x < 1.0f : x > 0.0f) {
    x = montee ? std::min(1.0f, x + pas) : std::max(0.0f, x - pas);
    g.push_back(x);
  }
  return g;
}

TEST(FonduProgramme, RampsOutWaitsAndRampsIn) {
  CFonduProgramme f;
  f.Demarre(5512);
  const std::vector<float> descente = Rampe(5512, false), montee = Rampe(5512, true);
  ASSERT_GE(descente.size(), 5512u);
  ASSERT_LE(descente.size(), 5513u);
  std::vector<float> x(44);
  std::vector<float> sortie;
  bool fin = false;
  while (!fin) {
    std::fill(x.begin(), x.end(), 1.0f);
    fin = f.Applique(x.data(), nullptr, 44, false);
    sortie.insert(sortie.end(), x.begin(), x.end());
  }
  for (size_t k = 0; k < descente.size(); ++k) ASSERT_EQ(sortie[k], descente[k]) << k;
  for (size_t k = descente.size(); k < sortie.size(); ++k) ASSERT_EQ(sortie[k], 0.0f);
  EXPECT_EQ(f.EtatPhase(true), CFonduProgramme::kAttente);
  std::fill(x.begin(), x.end(), 1.0f);
  f.Applique(x.data(), x.data(), 44, true);  // out2 may alias: both get the same zeros
  EXPECT_EQ(kit::Crete(x), 0.0);
  sortie.clear();
  while (f.Actif()) {
    std::fill(x.begin(), x.end(), 1.0f);
    f.Applique(x.data(), nullptr, 44, false);
    sortie.insert(sortie.end(), x.begin(), x.end());
  }
  for (size_t k = 0; k < montee.size(); ++k) ASSERT_EQ(sortie[k], montee[k]) << k;
  for (size_t k = montee.size(); k < sortie.size(); ++k) ASSERT_EQ(sortie[k], 1.0f);
}

// A fade asked while one runs: the gain never jumps. During the fade-out it
// goes on, in the silence it stays silent and reports the silence again, during
// the fade-in it turns down from the gain it had reached.
TEST(FonduProgramme, AFadeAskedWhileOneRunsNeverJumps) {
  struct Cas {
    const char* quand;
    int avant;   // samples of the first fade (100 each way, a wait at 100..119) before the second
    float gain;  // the gain when the second is asked
  };
  const Cas cas[] = {{"fading out", 30, 0.7f}, {"silent", 110, 0.0f}, {"fading in", 150, 0.3f}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.quand);
    CFonduProgramme f;
    f.Demarre(100);
    float x = 1.0f, precedent = 1.0f;
    int silences = 0;
    for (int k = 0; k < c.avant; ++k) {
      x = 1.0f;
      if (f.Applique(&x, nullptr, 1, k >= 100 && k < 120)) ++silences;
    }
    ASSERT_NEAR(x, c.gain, 1e-5);
    precedent = x;
    f.Demarre(100);
    bool silence = false;
    for (int k = 0; k < 400 && f.Actif(); ++k) {
      x = 1.0f;
      const bool atteint = f.Applique(&x, nullptr, 1, false);
      if (!silence) {
        EXPECT_LE(x, precedent) << k;  // down without a jump
        EXPECT_GE(x, precedent - 0.0100001f) << k;
      }
      if (atteint) {
        EXPECT_EQ(x, 0.0f);
        silence = true;
      }
      precedent = x;
    }
    EXPECT_TRUE(silence);  // the silence is reported again, for the new swap
    EXPECT_FALSE(f.Actif());
    EXPECT_EQ(silences, c.avant >= 100 ? 1 : 0);
  }
}

TEST(FonduProgramme, LengthsFollowTheSampleRate) {
  DossierTemp d;
  auto processeur = CoeurDemarre(d.Utilisateur(), "", true);
  processeur->InitReprogrammationFade();
  EXPECT_EQ(processeur->Fondu().Longueur(), 5512);  // int(44100 x 0.125)
  processeur->setSampleRate(48000.0f);
  processeur->InitReprogrammationFade();
  EXPECT_EQ(processeur->Fondu().Longueur(), 6000);
  processeur->setProgram(3);  // the processor's core swaps programs by message only
  EXPECT_EQ(processeur->Fondu().Longueur(), 6000);

  // The controller's core: its start-up ends with setProgram(0), a sixteenth of a second.
  auto controleur = CoeurDemarre(d.Utilisateur(), "", false);
  EXPECT_EQ(controleur->Fondu().Longueur(), 2756);
  EXPECT_TRUE(controleur->Fondu().Actif());
  controleur->setSampleRate(96000.0f);
  controleur->setProgram(0);  // the same number: nothing
  EXPECT_EQ(controleur->Fondu().Longueur(), 2756);
  controleur->setProgram(1);
  EXPECT_EQ(controleur->Fondu().Longueur(), 6000);
}

class SwapProgramme : public CoeurMoteurFixture {
 protected:
  // Programs "Sombre", "Clair" and "Moyen" (cutoff 0.2, 0.9, 0.5) of bank
  // "Banque" saved in the user folder by another instance.
  void SauveTroisProgrammes() {
    auto c = CoeurDemarre(dossier.Utilisateur(), dossier.Usine(), false);
    for (auto [nom, coupure] :
         {std::pair<const char*, float>{"Sombre", 0.2f}, {"Clair", 0.9f}, {"Moyen", 0.5f}}) {
      c->setParameter(6, coupure);
      c->ChangeNomPreset(1, nom);
      c->ChangeNomBanque(1, "Banque");
      ASSERT_EQ(c->NouveauPreset(1, 0), 0) << nom;
    }
  }
  // A held chord rendered in 512-sample blocks, one housekeeping tick before
  // each block (from the second on) unless `entretien` is false; `swap` runs
  // before block `blocSwap`. The fade's phase before each block is kept in
  // `phases`, the engine's unserved samples before the swap in `reserve`.
  template <class Swap>
  std::vector<float> Joue(int blocSwap, Swap&& swap, bool entretien = true) {
    SetUp();
    for (int t = 0; t < 10; ++t) coeur->IdleFunctionNonGUI();  // the start-up's reprogramming
    stProgrammeDemo p;
    p.gain = 0.25f;
    ProgrammationDemo(*coeur->Moteur(), p);  // a sound the reference can follow
    LaisseReposer(*coeur->Moteur(), 0.3);
    std::vector<float> l, r;
    int bloc = 0;
    phases.clear();
    Rend({NoteOn(0, 57), NoteOn(0, 64)}, 512L * 60, 512, l, r, [&](long) {
      if (bloc > 0 && entretien) coeur->IdleFunctionNonGUI();
      phases.push_back(coeur->Fondu().EtatPhase(coeur->AttenteReprogrammation() > 0));
      if (bloc == blocSwap) reserve = coeur->Moteur()->EchantillonsEnReserve();
      if (bloc++ == blocSwap) swap();
    });
    return l;
  }
  std::vector<CFonduProgramme::Phase> phases;
  int reserve = 0;
};

// A program received from the controller: the output fades out, the block
// that reaches the silence swaps the program in at the next engine frame
// start, and three frames later the engine restarts and fades in; no
// housekeeping pass takes part, so where the gap ends follows from the sample
// count alone.
TEST_F(SwapProgramme, ReceivedProgramIsSwappedInAtTheFirstFrameOfTheSilence) {
  constexpr long kTrame = 44;
  const std::vector<float> reference = Joue(
      -1, [] {}, false);
  ParamProgramme_2_0 recu = coeur->ProgrammeCourant();
  snprintf(recu.nom, sizeof recu.nom, "%s", "Recu");
  const long b0 = 512L * 10;
  const std::vector<float> x = Joue(
      10, [&] { coeur->ProgrammeRecu(&recu); }, false);

  // Until the swap the engine plays the old program: the fade-out is measured
  // against the same render without it.
  for (long k = 0; k < b0; ++k) ASSERT_EQ(x[k], reference[k]);
  const std::vector<float> descente = Rampe(5512, false);
  for (size_t k = 0; k < descente.size(); ++k)
    ASSERT_NEAR(x[b0 + k], reference[b0 + k] * descente[k], 1e-6) << k;
  // Its last sample is the first silent one; the frame after it swaps the
  // program in, and three frames later the new program starts.
  const long silence = b0 + static_cast<long>(descente.size()) - 1;
  long trame = b0 + reserve;
  while (trame <= silence) trame += kTrame;
  ASSERT_LE(trame - silence, kTrame);
  trame += 3 * kTrame;
  for (long k = silence; k < trame; ++k) ASSERT_EQ(x[k], 0.0f) << k;
  EXPECT_NE(x[trame], 0.0f);  // the reprogramming released the chord: its tail, faded in
  // The fade-in (exact ramps: FonduProgramme.RampsOutWaitsAndRampsIn) from that frame on.
  const long finMontee = trame + 5512;
  for (int b = 11; b < 60; ++b) {
    const long debut = 512L * b;
    const CFonduProgramme::Phase attendue = debut <= silence     ? CFonduProgramme::kDescente
                                            : debut <= finMontee ? CFonduProgramme::kMontee
                                                                 : CFonduProgramme::kInactif;
    if (debut > silence - 512 && debut <= trame) continue;  // the block where it turns
    if (debut > finMontee - 512 && debut <= finMontee + 512) continue;
    EXPECT_EQ(phases[b], attendue) << b;
  }
  EXPECT_TRUE(coeur->FonduInactif());
  EXPECT_STREQ(coeur->ProgrammeCourant().nom, "Recu");
}

TEST_F(SwapProgramme, MidiProgramChangeAndPresetStepsSwapThroughTheFade) {
  // Bank select 2 / 1, then program change 7: the request waits for the next
  // 10-tick pass (before block 20), which prepares the swap and starts the
  // fade; the blocks make the swap at the silence, with no housekeeping pass
  // to wait for: a gap of at least three frames, then the fade-in.
  const std::vector<float> x = Joue(10, [&] {
    VornMidiEvent e;
    for (auto [b0, b1, b2] : {std::array<int, 3>{0xB0, 0, 2}, {0xB0, 32, 1}, {0xC0, 7, 0}}) {
      e.midiData[0] = static_cast<uint8_t>(b0);
      e.midiData[1] = static_cast<uint8_t>(b1);
      e.midiData[2] = static_cast<uint8_t>(b2);
      coeur->processOneEvents(&e);
    }
  });
  EXPECT_EQ(coeur->GroupeBanque(), 2);
  EXPECT_EQ(coeur->SousGroupeBanque(), 1);
  for (int b = 11; b <= 20; ++b) EXPECT_EQ(phases[b], CFonduProgramme::kInactif) << b;
  EXPECT_EQ(phases[21], CFonduProgramme::kDescente);
  long silence = 0, plusLongue = 0;
  for (long k = 512L * 21; k < 512L * 45; ++k) {
    silence = x[k] == 0.0f ? silence + 1 : 0;
    plusLongue = std::max(plusLongue, silence);
  }
  EXPECT_GE(plusLongue, 3 * 44);
  EXPECT_LT(plusLongue, 5 * 44);
  EXPECT_EQ(phases[35], CFonduProgramme::kMontee);
  EXPECT_TRUE(coeur->FonduInactif());

  // "Preset DOWN" from the editor: the step (seen at the next tick) goes through the fade too.
  Joue(10, [&] { coeur->ParametreEditeur(127, 1.0f); });
  EXPECT_EQ(phases[12], CFonduProgramme::kDescente);
  EXPECT_TRUE(coeur->FonduInactif());
}

// A preset picked from the library by a MIDI program change or a preset step
// is read off the audio thread into a swap slot and handed over with the
// fade. Asked at a sample where every block size has a block start (the
// housekeeping ticks that carry the request out run there), it renders the
// same at every block size, and the programs become the library item's.
TEST_F(SwapProgramme, LibraryPresetsRenderTheSameAtEveryBlockSize) {
  ASSERT_NO_FATAL_FAILURE(SauveTroisProgrammes());
  constexpr long kTotal = 512L * 60, kChangement = 1024L * 10;
  struct Cas {
    const char* nom;
    std::function<void(CSyntheVorn&)> demande;  // in the block before the change
    int tics;                                   // housekeeping ticks at the change
  };
  const Cas cas[] = {{"MIDI program change",
                      [](CSyntheVorn& c) {
                        VornMidiEvent e;
                        e.midiData[0] = 0xC0;
                        e.midiData[1] = 1;
                        e.midiData[2] = 0;
                        c.processOneEvents(&e);
                      },
                      10},
                     {"preset step",
                      [](CSyntheVorn& c) {
                        c.ParametreEditeur(127, 1.0f);
                        c.ParametreEditeur(127, 0.0f);
                      },
                      1}};
  auto joue = [&](const Cas* c, int bloc, std::string* nom) {
    SetUp();
    for (int t = 0; t < 10; ++t) coeur->IdleFunctionNonGUI();  // the start-up's reprogramming
    std::vector<float> l, r;
    const std::vector<Note> notes = {NoteOn(100, 57), NoteOn(3000, 64), NoteOff(20000, 57),
                                     NoteOn(24000, 60)};
    Rend(notes, kTotal, bloc, l, r, [&](long pos) {
      if (c != nullptr && pos + bloc == kChangement) c->demande(*coeur);
      if (c != nullptr && pos == kChangement)
        for (int t = 0; t < c->tics; ++t) coeur->IdleFunctionNonGUI();
    });
    if (nom != nullptr) *nom = coeur->ProgrammeCourant().infoProgramme.nom;
    return l;
  };
  const std::vector<float> sans = joue(nullptr, 512, nullptr);
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    std::vector<float> reference;
    for (int bloc : {128, 32, 64, 256, 512, 1024}) {
      SCOPED_TRACE(bloc);
      std::string nom;
      const std::vector<float> x = joue(&c, bloc, &nom);
      EXPECT_TRUE(nom == "Sombre" || nom == "Clair" || nom == "Moyen") << nom;
      EXPECT_EQ(coeur->BlocsSansVerrou(), 0u);
      if (reference.empty()) {
        reference = x;
        long k = 0;
        while (k < kTotal && x[k] == sans[k]) ++k;
        EXPECT_EQ(k, kChangement);  // the fade starts with the block at the change
        continue;
      }
      long k = 0;
      while (k < kTotal && x[k] == reference[k]) ++k;
      EXPECT_EQ(k, kTotal) << "first differing sample";
    }
  }
}

// A MIDI program change or a preset step onto a program whose files went since
// the scan (deleted by another instance, which leaves a tombstone, or removed
// outside the instrument) loads nothing and starts no fade: the output is the
// same as without it, sample for sample, and the program stays. The program
// leaves the processor's lists, and the controller is told both: the lists to
// follow, and the notice for its editor.
TEST_F(SwapProgramme, APickOfAProgramWhoseFilesWentLeavesTheSoundAsItWas) {
  ASSERT_NO_FATAL_FAILURE(SauveTroisProgrammes());
  constexpr long kTotal = 512L * 40, kChangement = 1024L * 10;
  struct Cas {
    const char* nom;
    std::function<void(CSyntheVorn&)> demande;  // in the block before the change
    int tics;                                   // housekeeping ticks at the change
    int pas;                                    // what it picks: program 1, or one step on
  };
  const Cas cas[] = {{"MIDI program change",
                      [](CSyntheVorn& c) {
                        VornMidiEvent e;
                        e.midiData[0] = 0xC0;
                        e.midiData[1] = 1;
                        e.midiData[2] = 0;
                        c.processOneEvents(&e);
                      },
                      10, 0},
                     {"preset step",
                      [](CSyntheVorn& c) {
                        c.ParametreEditeur(127, 1.0f);
                        c.ParametreEditeur(127, 0.0f);
                      },
                      1, 1}};
  const auto Chemin = [&](int numero, const char* extension) {
    char nom[32];
    snprintf(nom, sizeof nom, "preset%.4d%s", numero, extension);
    return dossier.Utilisateur() + nom;
  };
  const struct {
    const char* nom;
    bool tombe;  // a tombstone, else the parameter file alone removed
  } pertes[] = {{"deleted: a tombstone", true}, {"parameter file removed", false}};
  // Renders with `c` asked before the change, after `perte` took the files of
  // the program it picks; that program's number in `numero`.
  auto joue = [&](const Cas* c, bool tombe, int* numero, std::string* nom) {
    SetUp();
    for (int t = 0; t < 10; ++t) coeur->IdleFunctionNonGUI();  // the start-up's reprogramming
    const CGestionPreset& b = *coeur->Bibliotheque(1);
    if (c != nullptr) {
      const int n = b.RetourneNombrePresetCourant();
      *numero = c->pas == 0 ? b.SelectionPreset(coeur->SousGroupeBanque(), coeur->GroupeBanque(), 1)
                            : b.SelectionPreset(b.RetourneGroupeCourant(7), b.RetourneGroupeCourant(8),
                                                (b.RetournePresetCourant() + 1) % n);
      if (tombe) std::ofstream(Chemin(*numero, ".inf"), std::ios::binary) << "!removed#";
      std::remove(Chemin(*numero, ".prt").c_str());
    }
    std::vector<float> l, r;
    const std::vector<Note> notes = {NoteOn(100, 57), NoteOn(3000, 64), NoteOff(20000, 57)};
    Rend(notes, kTotal, 512, l, r, [&](long pos) {
      if (c != nullptr && pos + 512 == kChangement) c->demande(*coeur);
      if (c != nullptr && pos == kChangement)
        for (int t = 0; t < c->tics; ++t) coeur->IdleFunctionNonGUI();
    });
    *nom = coeur->ProgrammeCourant().infoProgramme.nom;
    return l;
  };
  int aucun = -1;
  std::string nomReference;
  const std::vector<float> reference = joue(nullptr, false, &aucun, &nomReference);
  const auto fichiers = essai::Contenu(dossier.Utilisateur());
  for (const Cas& c : cas) {
    for (const auto& perte : pertes) {
      SCOPED_TRACE(std::string(c.nom) + ", " + perte.nom);
      int numero = -1;
      std::string nom;
      const std::vector<float> x = joue(&c, perte.tombe, &numero, &nom);
      ASSERT_GE(numero, 1000);
      long k = 0;
      while (k < kTotal && x[k] == reference[k]) ++k;
      EXPECT_EQ(k, kTotal) << "first differing sample";
      EXPECT_EQ(nom, nomReference);
      EXPECT_EQ(coeur->Bibliotheque(1)->RetourneNombrePresetTotal(), 2);
      EXPECT_EQ(coeur->Bibliotheque(1)->RetourneIdentificateurParNum(numero), -1);
      EXPECT_EQ(coeur->PrendEchecEcriture(), kElementAbsentPreset);
      uint64_t empreintes[3];
      EXPECT_TRUE(coeur->PrendBibliothequesLues(empreintes));
      EXPECT_EQ(coeur->BlocsSansVerrouEntendus(), 0u);
      // The files back for the next case.
      for (const auto& [chemin, texte] : fichiers)
        std::ofstream(dossier.Utilisateur() + chemin, std::ios::binary) << texte;
    }
  }
}

// A state handed to the blocks is swapped in by the housekeeping, under the
// lock, when no block comes after it (a host that stopped processing).
TEST_F(SwapProgramme, AStateNoBlockTakesIsSwappedInByTheHousekeeping) {
  for (int t = 0; t < 10; ++t) coeur->IdleFunctionNonGUI();  // the start-up's reprogramming
  std::vector<float> l(512), r(512);
  float* s[2] = {l.data(), r.data()};
  auto bloc = [&] {
    coeur->processReplacing(nullptr, s, 512);
    coeur->IdleFunctionNonGUI();
  };
  for (int b = 0; b < 4; ++b) bloc();
  std::vector<unsigned char> etat(static_cast<size_t>(CSyntheVorn::GetSizeChunk()));
  ASSERT_EQ(coeur->CopieEtat(etat.data(), static_cast<int>(etat.size())), CSyntheVorn::GetSizeChunk());
  const float coupure = coeur->getParameter(6);
  coeur->ParametreHote(6, coupure > 0.5f ? 0.2f : 0.8f);
  bloc();
  ASSERT_NE(coeur->getParameter(6), coupure);
  ASSERT_EQ(coeur->ChargeEtat(etat.data(), static_cast<int>(etat.size())), 0);
  EXPECT_NE(coeur->getParameter(6), coupure);  // handed to the blocks
  for (int t = 0; t < 30; ++t) coeur->IdleFunctionNonGUI();
  EXPECT_EQ(coeur->getParameter(6), coupure);
  EXPECT_TRUE(coeur->FonduInactif());
  EXPECT_EQ(coeur->AttenteReprogrammation(), 0);
  EXPECT_EQ(coeur->BlocsSansVerrou(), 0u);
}

// While blocks of up to 128 samples render, a swap takes at most one step a
// block: a state's record and the engine's reprogramming in one, its settings
// in a later one; a received program and a library preset in one. What was
// asked is in place once the fade is over, at each block size.
TEST_F(SwapProgramme, ASwapTakesAtMostOneStepInEachBlockOfUpTo128Samples) {
  for (const int taille : {128, 64, 37}) {
    SCOPED_TRACE(taille);
    SetUp();
    for (int t = 0; t < 10; ++t) coeur->IdleFunctionNonGUI();  // the start-up's reprogramming
    std::vector<float> l(static_cast<size_t>(taille)), r(static_cast<size_t>(taille));
    float* s[2] = {l.data(), r.data()};
    auto blocs = [&](int n) {
      for (int b = 0; b < n; ++b) {
        coeur->processReplacing(nullptr, s, taille);
        if (b % 4 == 0) coeur->IdleFunctionNonGUI();
      }
    };
    blocs(4);
    std::vector<unsigned char> etat(static_cast<size_t>(CSyntheVorn::GetSizeChunk()));
    ASSERT_EQ(coeur->CopieEtat(etat.data(), static_cast<int>(etat.size())), CSyntheVorn::GetSizeChunk());
    const float coupure = coeur->getParameter(6);
    coeur->ParametreHote(6, coupure > 0.5f ? 0.2f : 0.8f);
    blocs(1);
    ASSERT_NE(coeur->getParameter(6), coupure);
    ASSERT_EQ(coeur->EtapesEchangeParBlocMax(), 0);

    ASSERT_EQ(coeur->ChargeEtat(etat.data(), static_cast<int>(etat.size())), 0);
    blocs(40000 / taille);  // both fades, the gap and the housekeeping's passes
    EXPECT_EQ(coeur->getParameter(6), coupure);
    EXPECT_TRUE(coeur->FonduInactif());
    EXPECT_EQ(coeur->EtapesEchangeParBlocMax(), 1);

    ParamProgramme_2_0 recu = coeur->ProgrammeCourant();
    snprintf(recu.nom, sizeof recu.nom, "%s", "Recu");
    coeur->ProgrammeRecu(&recu);
    coeur->ParametreEditeur(127, 1.0f);  // "preset down": a library preset, built on the program received
    coeur->ParametreEditeur(127, 0.0f);
    blocs(40000 / taille);
    EXPECT_TRUE(coeur->FonduInactif());
    EXPECT_EQ(coeur->EtapesEchangeParBlocMax(), 1);
  }
}

}  // namespace
}  // namespace tolv::essai
