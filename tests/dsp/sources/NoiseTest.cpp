/*
 * Drives the noise source frame by frame and checks its spectrum, its per-channel outputs, its
 * modulation inputs and the conditions under which it stops generating. A test builds a source
 * from fixed seeds, takes outputs, activates channels, runs Traitement and then reads the buffers
 * behind the returned records. Many checks run a second source from the same seeds in parallel and
 * demand identical samples, so the two must be advanced by the same number of generated channel
 * frames. The spectral tests render a long signal, average its power spectrum and compare levels
 * across third-octave bands.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>
#include <vector>

#include "dsp/sources/Noise.h"
#include "host/signal/SignalKit.h"
#include "tests/kit/SourceReglable.h"

namespace tolv {
namespace {

constexpr float kFs = 44100.0f;
constexpr int kN = 44;

using SourceTest = kit::SourceReglable;

// A noise source as the engine sets it up. Process state is reset first, so
// every source made this way starts from the same seeds.
std::unique_ptr<CNoise> NouveauBruit() {
  ReinitialiseEtatsProcessus();
  auto b = std::make_unique<CNoise>();
  b->Init(kFs, kN);
  b->SetNewFilter(1, 1);
  return b;
}

// Copies the current frame, so the result survives later calls to Traitement and two frames can be
// compared exactly with ==.
std::vector<float> Trame(const stEchangeAudio* e) { return std::vector<float>(e->buffer, e->buffer + kN); }

// In-place radix-2 transform without scaling. The size must be a power of two, because both the
// index reversal and the stage loop work by halving and doubling.
void Fft(std::vector<std::complex<double>>& a) {
  const size_t n = a.size();
  // Puts the input in bit-reversed order. j counts as i does, but carries from the top bit down:
  // with n = 8, i = 1, 2, 3 gives j = 4, 2, 6. Swapping only when i < j exchanges each pair once;
  // without that test the second visit would undo the first.
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  // Each stage merges pairs of transforms of length len / 2 into one of length len, so the shorter
  // ones have to be finished first. The twiddle w is advanced by multiplication rather than
  // recomputed, which double precision tolerates at these sizes.
  for (size_t len = 2; len <= n; len <<= 1) {
    const double ang = -2.0 * M_PI / static_cast<double>(len);
    const std::complex<double> wl(std::cos(ang), std::sin(ang));
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> w(1.0);
      for (size_t k = 0; k < len / 2; ++k, w *= wl) {
        const auto u = a[i + k], v = a[i + k + len / 2] * w;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
      }
    }
  }
}

// Welch estimate of the power spectral density (Hann, half overlap), per bin.
std::vector<double> Densite(const std::vector<float>& x, size_t taille) {
  // Real input has a symmetric spectrum, so the bins from 0 to taille / 2 hold everything.
  std::vector<double> p(taille / 2 + 1, 0.0);
  std::vector<std::complex<double>> a(taille);
  int segments = 0;
  // Only whole segments count. 264000 samples with taille = 4096 and a hop of 2048 give 127
  // segments. The input must hold at least one segment, or the division by segments below has
  // nothing to average.
  for (size_t debut = 0; debut + taille <= x.size(); debut += taille / 2, ++segments) {
    for (size_t i = 0; i < taille; ++i) {
      const double w =
          0.5 - 0.5 * std::cos(2.0 * M_PI * static_cast<double>(i) / static_cast<double>(taille));
      a[i] = w * x[debut + i];
    }
    Fft(a);
    for (size_t k = 0; k < p.size(); ++k) p[k] += std::norm(a[k]);
  }
  // The window's own power is not divided out, so the values are relative: good for comparing
  // bands, not as absolute densities.
  for (double& v : p) v /= segments;
  return p;
}

// Mean density in dB over the third-octave band centred on f.
double NiveauBande(const std::vector<double>& p, size_t taille, double f) {
  const double df = kFs / static_cast<double>(taille);
  // Rounding inwards keeps only bins inside the band. At 100 Hz with 4096 points a bin is about
  // 10.77 Hz wide and the edges 89.1 and 112.2 Hz fall at 8.27 and 10.43, leaving bins 9 and 10. A
  // much lower f or a smaller transform could leave no bin at all.
  const size_t k0 = static_cast<size_t>(std::ceil(f * std::pow(2.0, -1.0 / 6.0) / df));
  const size_t k1 = static_cast<size_t>(std::floor(f * std::pow(2.0, 1.0 / 6.0) / df));
  double s = 0.0;
  for (size_t k = k0; k <= k1; ++k) s += p[k];
  // Dividing by the bin count matters: bands widen with frequency, so a plain sum would make white
  // noise rise by 3 dB per octave and pink noise look flat.
  return 10.0 * std::log10(s / static_cast<double>(k1 - k0 + 1));
}

// Channel `voie` alone, `trames` frames after a settling second.
std::vector<float> Rendu(CNoise& b, int type, int voie, int trames) {
  // The output is taken and never released, so the source stays on after the call. The record's
  // buffer pointer is read again each frame, since a type change can redirect it.
  const stEchangeAudio* e = b.GetStructureEchangeSortie(type, voie);
  b.ActiveVoie(voie, 1);
  for (int t = 0; t < 1000; ++t) b.Traitement();
  std::vector<float> x;
  x.reserve(static_cast<size_t>(trames * kN));
  for (int t = 0; t < trames; ++t) {
    b.Traitement();
    x.insert(x.end(), e->buffer, e->buffer + kN);
  }
  return x;
}

constexpr size_t kTailleFft = 4096;
constexpr int kTramesSpectre = 6000;  // about 6 s

TEST(Noise, WhiteIsFlatFrom100HzTo8kHzWithNegligibleDc) {
  auto b = NouveauBruit();
  const std::vector<float> x = Rendu(*b, CNoise::kSortieBlanc, 0, kTramesSpectre);
  const std::vector<double> p = Densite(x, kTailleFft);
  std::vector<double> niveaux;
  // Twenty centres a third of an octave apart, from 100 Hz to 100 x 2^(19/3), about 8063 Hz.
  for (int k = 0; k <= 19; ++k) niveaux.push_back(NiveauBande(p, kTailleFft, 100.0 * std::pow(2.0, k / 3.0)));
  double moyenne = 0.0;
  for (double n : niveaux) moyenne += n / static_cast<double>(niveaux.size());
  for (size_t k = 0; k < niveaux.size(); ++k)
    EXPECT_NEAR(niveaux[k], moyenne, 2.0) << "band " << 100.0 * std::pow(2.0, k / 3.0) << " Hz";
  const double rms = kit::Rms(x);
  EXPECT_GT(rms, 0.1);
  // The mean is judged against the rms, so the limit does not depend on the output's gain.
  EXPECT_LT(std::fabs(kit::Moyenne(x)), 0.002 * rms);
}

TEST(Noise, PinkFallsThreeDbPerOctaveFrom100HzTo5kHz) {
  auto b = NouveauBruit();
  const std::vector<float> x = Rendu(*b, CNoise::kSortieRose, 0, kTramesSpectre);
  const std::vector<double> p = Densite(x, kTailleFft);
  // Least-squares slope of the band levels against octaves.
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  int m = 0;
  for (int k = 0; k <= 16; ++k, ++m) {  // centres 100 Hz .. 4 kHz, upper edge 4.5 kHz
    const double octave = k / 3.0;
    const double y = NiveauBande(p, kTailleFft, 100.0 * std::pow(2.0, octave));
    sx += octave;
    sy += y;
    sxx += octave * octave;
    sxy += octave * y;
  }
  // The usual regression slope, in dB per octave because x is counted in octaves. m is the number
  // of bands summed, 17 here.
  const double pente = (m * sxy - sx * sy) / (m * sxx - sx * sx);
  EXPECT_NEAR(pente, -3.0, 0.5);
}

// The active channels, in channel order, take consecutive stretches of one
// stream: each must equal one frame of a twin source feeding a single channel.
TEST(Noise, ActiveChannelsTakeConsecutiveStretchesOfOneStream) {
  // Two channels with gaps between them, the last channel alone, and all of them. Each list is in
  // ascending order, as the comparison with the twin relies on channel order.
  const std::vector<std::vector<int>> cas = {
      {3, 9}, {15}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}};
  for (const std::vector<int>& actives : cas) {
    auto a = NouveauBruit();
    auto jumeau = NouveauBruit();
    const stEchangeAudio* sortie[CNoise::kVoies];
    for (int v = 0; v < CNoise::kVoies; ++v)
      sortie[v] = a->GetStructureEchangeSortie(CNoise::kSortieBlanc, v);
    for (int v : actives) a->ActiveVoie(v, 1);
    a->Traitement();

    const stEchangeAudio* reference = jumeau->GetStructureEchangeSortie(CNoise::kSortieBlanc, 0);
    jumeau->ActiveVoie(0, 1);
    // One frame of the twin stands for one active channel: with {3, 9}, channel 3 must equal the
    // twin's first frame and channel 9 its second.
    for (int v : actives) {
      jumeau->Traitement();
      EXPECT_EQ(Trame(sortie[v]), Trame(reference)) << "channel " << v << " of " << actives.size();
    }
    // Equal maps show that the source generated exactly one stretch per active channel and spent
    // nothing on the idle ones, whose outputs are taken too.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(a->Carte(i), jumeau->Carte(i));
    for (int v = 0; v < CNoise::kVoies; ++v) {
      if (std::find(actives.begin(), actives.end(), v) == actives.end()) {
        EXPECT_EQ(kit::Crete(Trame(sortie[v])), 0.0) << "inactive channel " << v;
      }
    }
  }
}

TEST(Noise, NoActiveChannelLeavesGeneratorAndBuffersAlone) {
  auto b = NouveauBruit();
  const stEchangeAudio* e = b->GetStructureEchangeSortie(CNoise::kSortieBlanc, 2);
  b->ActiveVoie(2, 1);
  b->Traitement();
  const std::vector<float> avant = Trame(e);
  double cartes[4];
  for (int i = 0; i < 4; ++i) cartes[i] = b->Carte(i);
  // The output is still taken, so this is not a release: the buffer keeps its last frame instead
  // of being cleared.
  b->ActiveVoie(2, 0);
  for (int t = 0; t < 3; ++t) b->Traitement();
  EXPECT_EQ(Trame(e), avant);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(b->Carte(i), cartes[i]);
}

// With every active channel muted nothing is generated and the channels read
// zeros; the stream then goes on where it stopped. With one channel still heard
// every channel is generated as always.
TEST(Noise, MutedChannelsPauseTheGeneratorOnlyWhenAllAreMuted) {
  auto b = NouveauBruit();
  auto temoin = NouveauBruit();  // never muted
  const stEchangeAudio* e[2] = {b->GetStructureEchangeSortie(CNoise::kSortieSelection, 3),
                                b->GetStructureEchangeSortie(CNoise::kSortieSelection, 9)};
  const stEchangeAudio* t[2] = {temoin->GetStructureEchangeSortie(CNoise::kSortieSelection, 3),
                                temoin->GetStructureEchangeSortie(CNoise::kSortieSelection, 9)};
  EXPECT_EQ(b->Lecteurs(3), 1);
  for (int v : {3, 9}) b->ActiveVoie(v, 1), temoin->ActiveVoie(v, 1);
  // The witness is left standing while the source is fully muted. Advancing it then would shift
  // the two streams apart and break the later comparisons.
  auto trame = [&](bool temoinAussi) {
    b->Traitement();
    if (temoinAussi) temoin->Traitement();
  };

  trame(true);
  b->SetMuette(3, 1);  // one muted: generated as always
  trame(true);
  for (int k = 0; k < 2; ++k) EXPECT_EQ(Trame(e[k]), Trame(t[k]));
  EXPECT_EQ(b->TramesMuettes(), 0);

  b->SetMuette(9, 1);  // all muted: zeros, the maps wait
  double cartes[4];
  for (int i = 0; i < 4; ++i) cartes[i] = b->Carte(i);
  for (int f = 0; f < 5; ++f) trame(false);
  EXPECT_EQ(b->TramesMuettes(), 5);
  for (int k = 0; k < 2; ++k) EXPECT_EQ(kit::Crete(Trame(e[k])), 0.0);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(b->Carte(i), cartes[i]);

  // Channel 9 is still muted here, yet its buffer must match as well.
  b->SetMuette(3, 0);  // heard again: the stream goes on from where it stopped
  trame(true);
  for (int k = 0; k < 2; ++k) EXPECT_EQ(Trame(e[k]), Trame(t[k]));

  // Both channels are muted again after the next line, the case that gave zeros before; now the
  // full stream is expected and the witness advances too.
  b->SetRaccourcis(0);  // off: muted channels are generated all the same
  b->SetMuette(3, 1);
  trame(true);
  for (int k = 0; k < 2; ++k) EXPECT_EQ(Trame(e[k]), Trame(t[k]));
  b->LibereStructureEchangeSortie(CNoise::kSortieSelection, 3);
  EXPECT_EQ(b->Lecteurs(3), 0);
}

// White = (1 + m) x noise; a unipolar source v counts as 2v - 1.
TEST(Noise, LevelInputScalesTheChannel) {
  struct Cas {
    int32_t polarite;
    float valeur, amount, facteur;
  };
  // Traced: unipolar 0 maps to -1, so 1 - 1 = 0; unipolar 1 maps to +1, and amount 0.5 gives 1.5;
  // bipolar -0.5 is used as it is and gives 0.5.
  const Cas cas[] = {{kUnipolaire, 0.0f, 1.0f, 0.0f},
                     {kBipolaire, 0.0f, 1.0f, 1.0f},
                     {kBipolaire, 1.0f, 1.0f, 2.0f},
                     {kUnipolaire, 1.0f, 0.5f, 1.5f},
                     {kBipolaire, -0.5f, 1.0f, 0.5f}};
  for (const Cas& c : cas) {
    auto b = NouveauBruit();
    auto reference = NouveauBruit();
    SourceTest source(c.valeur, c.polarite);
    const stEchangeAudio* blanc = b->GetStructureEchangeSortie(CNoise::kSortieBlanc, 4);
    const stEchangeAudio* rose = b->GetStructureEchangeSortie(CNoise::kSortieRose, 4);
    const stEchangeAudio* attendu = reference->GetStructureEchangeSortie(CNoise::kSortieBlanc, 4);
    EXPECT_EQ(b->ConnectionEntree(CNoise::kEntreeNiveau, &source.rec, 77, 4), 0);
    b->AmountConnectionEntree(77, CNoise::kEntreeNiveau, 0, c.amount, 4);
    b->ActiveVoie(4, 1);
    reference->ActiveVoie(4, 1);
    for (int t = 0; t < 3; ++t) {
      b->Traitement();
      reference->Traitement();
    }
    for (int i = 0; i < kN; ++i) EXPECT_FLOAT_EQ(blanc->buffer[i], c.facteur * attendu->buffer[i]);
    // A zero factor has to silence the pink output of the channel too, not just the white one.
    if (c.facteur == 0.0f) {
      EXPECT_EQ(kit::Crete(Trame(rose)), 0.0);
    }
  }
}

TEST(Noise, ColourSumMovesTheFirstMapParameter) {
  const double base = 0.999999999999999;
  struct Cas {
    float somme;
    double r1;
  };
  // The cases follow base x (1 + sum), held between 0.1 and base: -0.5 halves it, -1 and -3 stop
  // at the floor, and +0.5 cannot raise it.
  const Cas cas[] = {{-0.5f, 0.5 * base}, {-1.0f, 0.1}, {-3.0f, 0.1}, {0.5f, base}};
  for (const Cas& c : cas) {
    auto b = NouveauBruit();
    b->GetStructureEchangeSortie(CNoise::kSortieSelection, 0);
    // No channel is active in this test: a taken output is enough for the parameter to be updated.
    b->Traitement();
    EXPECT_EQ(b->ParametreCarte1(), base);
    SourceTest source(c.somme);
    b->ConnectionEntree(CNoise::kEntreeCouleur, &source.rec, 5, 0);
    b->AmountConnectionEntree(5, CNoise::kEntreeCouleur, 0, 1.0f, 0);
    b->Traitement();
    EXPECT_DOUBLE_EQ(b->ParametreCarte1(), c.r1) << "sum " << c.somme;
  }
}

TEST(Noise, TypeSwitchesTheSelectedOutputWithoutCopying) {
  auto b = NouveauBruit();
  const stEchangeAudio* selection = b->GetStructureEchangeSortie(CNoise::kSortieSelection, 7);
  const stEchangeAudio* blanc = b->GetStructureEchangeSortie(CNoise::kSortieBlanc, 7);
  const stEchangeAudio* rose = b->GetStructureEchangeSortie(CNoise::kSortieRose, 7);
  // Comparing pointers, not samples: the selected record shares the buffer of the chosen colour.
  // SetType redirects it at once, without a frame in between, so a reader that caches the pointer
  // would keep the old colour.
  EXPECT_EQ(selection->buffer, blanc->buffer);
  b->SetType(CNoise::kRose, 7);
  EXPECT_EQ(selection->buffer, rose->buffer);
  b->SetType(CNoise::kBlanc, 7);
  EXPECT_EQ(selection->buffer, blanc->buffer);
}

TEST(Noise, PinkRunsOnlyWhenSomebodyNeedsIt) {
  auto b = NouveauBruit();
  b->GetStructureEchangeSortie(CNoise::kSortieSelection, 1);
  b->GetStructureEchangeSortie(CNoise::kSortieBlanc, 1);
  b->ActiveVoie(1, 1);
  CNoise& ref = *b;
  // Taking and releasing happen between two frames, so the brief use is gone before Traitement
  // runs and does not itself switch pink on.
  auto pinkOf = [&](int voie) {
    // The pink record of any channel can be read without taking it: same buffer.
    stEchangeAudio* r = ref.GetStructureEchangeSortie(CNoise::kSortieRose, voie);
    ref.LibereStructureEchangeSortie(CNoise::kSortieRose, voie);
    return Trame(r);
  };
  for (int t = 0; t < 3; ++t) b->Traitement();
  EXPECT_EQ(kit::Crete(pinkOf(1)), 0.0);
  // Channel 9 is neither active nor taken, and still channel 1 gets pink: the need is decided for
  // the whole source, not per channel.
  b->SetType(CNoise::kRose, 9);  // another channel's type asks for pink through the selected output
  b->Traitement();
  EXPECT_GT(kit::Crete(pinkOf(1)), 0.0);
}

TEST(Noise, LastReleaseClearsOnceThenSleeps) {
  auto b = NouveauBruit();
  stEchangeAudio* blanc = b->GetStructureEchangeSortie(CNoise::kSortieBlanc, 0);
  stEchangeAudio* rose = b->GetStructureEchangeSortie(CNoise::kSortieRose, 0);
  b->ActiveVoie(0, 1);
  b->Traitement();
  EXPECT_GT(kit::Crete(Trame(blanc)), 0.0);
  EXPECT_GT(kit::Crete(Trame(rose)), 0.0);
  b->LibereStructureEchangeSortie(CNoise::kSortieBlanc, 0);
  EXPECT_EQ(b->OnOff(), 1);
  b->LibereStructureEchangeSortie(CNoise::kSortieRose, 0);
  EXPECT_EQ(b->OnOff(), 0);
  const double x1 = b->Carte(0);
  // The first frame after the last release only clears the buffers; the map must not move, as the
  // final check confirms.
  b->Traitement();
  EXPECT_EQ(kit::Crete(Trame(blanc)), 0.0);
  EXPECT_EQ(kit::Crete(Trame(rose)), 0.0);
  blanc->buffer[0] = 0.5f;  // a sleeping source writes nothing
  b->Traitement();
  EXPECT_EQ(blanc->buffer[0], 0.5f);
  EXPECT_EQ(b->Carte(0), x1);
}

TEST(Noise, ChannelOutsideRangeAndUnknownKindsChangeNothing) {
  auto b = NouveauBruit();
  SourceTest source;
  for (int voie : {-1, 16, 1000}) {
    EXPECT_EQ(b->GetStructureEchangeSortie(CNoise::kSortieSelection, voie), nullptr);
    // The return value 0 does not prove that a connection was made: the count below stays 0 for
    // these channels.
    EXPECT_EQ(b->ConnectionEntree(CNoise::kEntreeNiveau, &source.rec, 1, voie), 0);
    b->DeconnectionEntree(CNoise::kEntreeNiveau, 1, voie);
    b->AmountConnectionEntree(1, CNoise::kEntreeNiveau, 0, 1.0f, voie);
    b->SetType(CNoise::kRose, voie);
    b->ActiveVoie(voie, 1);
    EXPECT_EQ(b->NombreConnexions(CNoise::kEntreeNiveau, voie), 0);
  }
  EXPECT_EQ(b->GetStructureEchangeSortie(3, 0), nullptr);
  EXPECT_EQ(b->UtilisateursTotal(), 0);
  EXPECT_EQ(b->OnOff(), 0);

  b->GetStructureEchangeSortie(CNoise::kSortieBlanc, 0);
  // Releases with a bad channel or kind must not lower the user counts, or the output still held
  // would be switched off.
  for (int voie : {-1, 16}) b->LibereStructureEchangeSortie(CNoise::kSortieBlanc, voie);
  b->LibereStructureEchangeSortie(3, 0);
  b->LibereStructureEchangeSortie(-1, 0);
  EXPECT_EQ(b->UtilisateursTotal(), 1);
  EXPECT_EQ(b->Utilisateurs(CNoise::kSortieBlanc), 1);
  EXPECT_EQ(b->OnOff(), 1);
  // A colour connection ignores the channel argument.
  EXPECT_EQ(b->ConnectionEntree(CNoise::kEntreeCouleur, &source.rec, 1, 99), 0);
  EXPECT_EQ(b->NombreConnexions(CNoise::kEntreeCouleur, 0), 1);
}

TEST(Noise, SixteenthConnectionGoesToTheSpareSlot) {
  auto b = NouveauBruit();
  SourceTest source;
  // Distinct ids fill all N slots with result 0. One more returns 1 and leaves the count at N.
  for (int k = 0; k < CNoise::N; ++k)
    EXPECT_EQ(b->ConnectionEntree(CNoise::kEntreeNiveau, &source.rec, k, 3), 0);
  EXPECT_EQ(b->ConnectionEntree(CNoise::kEntreeNiveau, &source.rec, 99, 3), 1);
  EXPECT_EQ(b->NombreConnexions(CNoise::kEntreeNiveau, 3), CNoise::N);
}

}  // namespace
}  // namespace tolv
