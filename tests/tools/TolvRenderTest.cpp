// The render tool run as a user runs it: bursts of notes larger than the
// engine's note ring, the shortest render, and the longest its WAV writer
// takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "host/signal/SignalKit.h"
#include "tests/tools/LectureWav.h"

namespace {

using tolv::essai::LitWav;
using tolv::essai::Wav;

// Renders a notes file; the WAV read back.
Wav Rend(const std::string& nom, const std::string& notes, const std::string& options) {
  const std::string fichierNotes = tolv::kit::CheminSortie(nom + ".txt");
  const std::string wav = tolv::kit::CheminSortie(nom + ".wav");
  std::ofstream(fichierNotes) << notes;
  const std::string commande = std::string(TOLV_OUTIL_RENDU) + " -r 48000 -b 512 --release 10 " + options +
                               " -f " + fichierNotes + " -o " + wav + " > /dev/null";
  EXPECT_EQ(std::system(commande.c_str()), 0) << commande;
  return LitWav(wav);
}

double FrequenceCle(int cle) { return 261.6256 * std::pow(2.0, (cle - 60) / 12.0); }

TEST(TolvRender, HundredNotesEndingTogetherAllEnd) {
  // Starts a millisecond apart (one frame each), all ending at 0.6 s: the
  // voices hold the last keys, whose note-offs come last in the burst.
  std::string notes;
  char ligne[64];
  for (int k = 0; k < 100; ++k) {
    snprintf(ligne, sizeof ligne, "%d %.3f %.3f\n", 20 + k, 0.1 + 0.001 * k, 0.5 - 0.001 * k);
    notes += ligne;
  }
  const Wav w = Rend("rendu_cent_fins", notes, "-d 1.5");
  ASSERT_EQ(w.frequence, 48000);
  ASSERT_EQ(w.gauche.size(), 72000u);
  const std::vector<float> pendant(w.gauche.begin() + 14400, w.gauche.begin() + 24000);
  const std::vector<float> apres(w.gauche.begin() + 43200, w.gauche.end());
  EXPECT_GT(tolv::kit::Db(tolv::kit::Rms(pendant)), -40.0);
  EXPECT_LT(tolv::kit::Db(tolv::kit::Crete(apres)), -90.0);  // no note hangs
}

TEST(TolvRender, NotesPastTheSixtyThirdOfAChordSound) {
  // 80 keys at once on 16 voices: the last 16 keys (84..99) keep voices. Had
  // the ring dropped the keys past the 63rd, keys 67..82 would sound instead.
  std::string notes;
  for (int cle = 20; cle < 100; ++cle) notes += std::to_string(cle) + " 0.1 0.6\n";
  const Wav w = Rend("rendu_accord_80", notes, "-d 0.8");
  const std::vector<float> x(w.gauche.begin() + 14400, w.gauche.begin() + 30720);
  const double cle67 = tolv::kit::MagnitudeA(x, FrequenceCle(67), 48000.0);
  const double cle84 = tolv::kit::MagnitudeA(x, FrequenceCle(84), 48000.0);
  EXPECT_GT(tolv::kit::Db(cle84), -60.0);
  EXPECT_LT(tolv::kit::Db(cle67), tolv::kit::Db(cle84) - 30.0);
}

// The shortest render there is, one sample (a shorter one is refused), is
// stereo as every other.
TEST(TolvRender, RenderOfOneSampleIsStereo) {
  const Wav w = Rend("rendu_un", "60 0 0.5\n", "-d 0.0000209");
  EXPECT_EQ(w.canaux, 2);
  EXPECT_EQ(w.gauche.size(), 1u);
}

// The WAV writer counts its data in a 32-bit RIFF header: one sample more
// than it can count is refused before a file is made, where it once wrapped
// the header's sizes.
TEST(TolvRender, TheWavWriterRefusesMoreThanItsHeaderCounts) {
  EXPECT_EQ(tolv::kit::EchantillonsWavMax(2), 536870905u);  // (2^32 - 1 - 50) / 8 bytes a stereo sample
  EXPECT_EQ(tolv::kit::EchantillonsWavMax(1), 1073741811u);
  const std::string chemin = tolv::kit::CheminSortie("rendu_trop_long.wav");
  const float x = 0.0f;  // never read: the refusal comes first
  errno = 0;
  EXPECT_FALSE(tolv::kit::EcrireWav(chemin, &x, &x, tolv::kit::EchantillonsWavMax(2) + 1, 192000));
  EXPECT_EQ(errno, EFBIG);
  EXPECT_FALSE(std::ifstream(chemin).good());
}

// Float samples are no PCM: the WAVE format asks of them a format chunk of
// 18 bytes (its extension size, 0, last) and a fact chunk with the sample
// frames a channel, or readers warn of a header missing its extended part.
// The header's bytes, exactly, for the writer's two layouts and for a file
// the render tool writes.
TEST(TolvRender, TheWavHeaderHoldsTheFloatFormatsExtensionAndFactChunk) {
  // Each chunk's bytes in hexadecimal, spaced by field.
  struct Cas {
    const char* nom;
    int canaux;
    size_t n;
    int frequence;
    const char* riff;  // bytes after the first eight: 50 + the samples'
    const char* fmt;   // float, channels, rate, bytes a second, a frame, bits, extension size
    const char* fact;  // frames a channel
    const char* data;
  };
  const Cas cas[] = {
      {"mono", 1, 3, 44100, "52494646 3e000000 57415645",
       "666d7420 12000000 0300 0100 44ac0000 10b10200 0400 2000 0000", "66616374 04000000 03000000",
       "64617461 0c000000"},
      {"stereo", 2, 5, 48000, "52494646 5a000000 57415645",
       "666d7420 12000000 0300 0200 80bb0000 00dc0500 0800 2000 0000", "66616374 04000000 05000000",
       "64617461 28000000"},
      {"silent", 2, 0, 48000, "52494646 32000000 57415645",
       "666d7420 12000000 0300 0200 80bb0000 00dc0500 0800 2000 0000", "66616374 04000000 00000000",
       "64617461 00000000"},
      // What the render tool writes for one stereo sample at 48 kHz.
      {"rendu", 2, 1, 48000, "52494646 3a000000 57415645",
       "666d7420 12000000 0300 0200 80bb0000 00dc0500 0800 2000 0000", "66616374 04000000 01000000",
       "64617461 08000000"},
  };
  auto hexa = [](const std::string& o, size_t n) {
    std::string h;
    char c[3];
    for (size_t i = 0; i < n && i < o.size(); ++i) {
      std::snprintf(c, sizeof c, "%02x", static_cast<unsigned char>(o[i]));
      h += c;
    }
    return h;
  };
  for (const Cas& c : cas) {
    std::string attendu = std::string(c.riff) + c.fmt + c.fact + c.data;
    attendu.erase(std::remove(attendu.begin(), attendu.end(), ' '), attendu.end());
    std::vector<float> g(c.n + 1), d(c.n + 1);
    for (size_t i = 0; i < c.n; ++i) {
      g[i] = 0.25f * static_cast<float>(i + 1);
      d[i] = -g[i];
    }
    const bool outil = std::string(c.nom) == "rendu";
    const std::string chemin = tolv::kit::CheminSortie(std::string("entete_") + c.nom + ".wav");
    if (outil) {
      Rend("entete_rendu", "60 0 0.5\n", "-d 0.0000209");
      std::remove(tolv::kit::CheminSortie("entete_rendu.txt").c_str());
    } else {
      ASSERT_TRUE(
          tolv::kit::EcrireWav(chemin, g.data(), c.canaux == 2 ? d.data() : nullptr, c.n, c.frequence))
          << c.nom;
    }
    const std::string o = tolv::kit::LireFichier(chemin);
    EXPECT_EQ(o.size(), tolv::kit::kOctetsEnteteWav + 4u * c.canaux * c.n) << c.nom;
    EXPECT_EQ(hexa(o, tolv::kit::kOctetsEnteteWav), attendu) << c.nom;
    // The project's reader finds the samples after the fact chunk.
    const Wav w = LitWav(chemin);
    EXPECT_EQ(w.canaux, c.canaux) << c.nom;
    EXPECT_EQ(w.frequence, c.frequence) << c.nom;
    ASSERT_EQ(w.gauche.size(), c.n) << c.nom;
    for (size_t i = 0; i < c.n && !outil; ++i) EXPECT_EQ(w.gauche[i], g[i]) << c.nom << " sample " << i;
    std::remove(chemin.c_str());
  }
}

}  // namespace
