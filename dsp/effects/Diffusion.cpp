/*
 * Feeds each channel into three feedback networks, mixes their delayed reads through a coupling
 * table chosen by the type, filters that mix back into their lines and sums their taps as the
 * output. Entree advances one channel by one sample; TraitementCanal renders a frame of one
 * channel, going through Bloc when the networks' delays let several samples be computed together.
 * All three work on the states held in reseau_ and lower vide_ at the first nonzero input, which
 * decides how much ReStart has to clear. The room tables are loaded into the networks by
 * Parametrage, while the coupling is looked up from type_ during processing.
 */
#include "dsp/effects/Diffusion.h"

#include <algorithm>
#include <cmath>

#include "dsp/effects/DiffusionNoyau.h"

namespace tolv {
namespace {

// clang-format off
// Feedback coupling: [type][channel][into A, B, C][from A, B, C].
constexpr float kCouplage[4][2][3][3] = {
    {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}},                    // 0 Test
     {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
    {{{0.2f, 0.2f, 0.05f}, {1, 1, 0.05f}, {0, 0, 0}},        // 1 Medium, left
     {{0.2f, 0.195f, 0.055f}, {1, 0.95f, 0.055f}, {0, 0, 0}}},  //          right
    {{{0.0205f, 0.1f, 0.2f}, {1, 0.1f, 0.5f}, {0.45f, 1, 0.5f}},     // 2 Large, left
     {{0.0205f, 0.11f, 0.19f}, {1, 0.11f, 0.49f}, {0.45f, 1, 0.5f}}},  //         right
    {{{1, 0.1f, 0}, {0, 0, 0}, {0, 0, 0}},                  // 3 Small, left
     {{1, 0.11f, 0}, {0, 0, 0}, {0, 0, 0}}},                 //          right
};

// Position in ms along the line and the factor the read is multiplied by.
struct stTap { float ms, gain; };
// An all-pass section between two places of one line, debut and fin in ms, with coefficient g.
struct stPasseTout { float debut, fin, g; };
// The arrays are sized for the largest network. A smaller one leaves zero entries at the end, and
// sorties and sections keep the loops from reaching them: A fills 2 taps of 3 and 6 sections of 8.
struct stReseauSalle {
  int sorties, sections;
  stTap tapsG[3], tapsD[3];
  stPasseTout passeToutG[8], passeToutD[8];
  float retourG, retourD;  // feedback read delay, ms; the insert delay is 0
};

// The room set-up shared by Medium, Large and Small.
constexpr stReseauSalle kSalle[3] = {
    {2, 6,  // A
     {{9.1f, 0.7f}, {81.3f, 0.1f}}, {{9.3f, 0.7f}, {85.1f, 0.1f}},
     {{0.6f, 8.3f, 0.1f}, {1.3f, 4.1f, 0.4f}, {5.1f, 7.3f, 0.3f}, {16.1f, 71.1f, 0.1f}, {19.7f, 31.5f, 0.7f}, {41.8f, 59.5f, 0.5f}},
     {{0.7f, 8.1f, 0.1f}, {1.1f, 4.7f, 0.4f}, {5.5f, 7.1f, 0.3f}, {17.1f, 71.1f, 0.3f}, {18.7f, 30.7f, 0.7f}, {42.3f, 59.9f, 0.5f}},
     101.3f, 105.7f},
    {3, 6,  // B
     {{36.1f, 0.34f}, {137.1f, 0.3f}, {192.1f, 0.28f}}, {{37.1f, 0.34f}, {137.9f, 0.3f}, {191.2f, 0.28f}},
     {{1, 35.1f, 0.3f}, {2, 10.3f, 0.7f}, {11.3f, 33.3f, 0.5f}, {40, 70.1f, 0.5f}, {152.1f, 191.1f, 0.3f}, {153.5f, 162.8f, 0.6f}},
     {{1.1f, 34.1f, 0.3f}, {2.3f, 9.7f, 0.7f}, {10.5f, 32.7f, 0.5f}, {40.1f, 89.6f, 0.5f}, {150.7f, 189.1f, 0.3f}, {154.1f, 160.9f, 0.6f}},
     299.1f, 305.1f},
    {3, 8,  // C
     {{28.1f, 0.34f}, {163.7f, 0.14f}, {288.9f, 0.14f}}, {{28.1f, 0.34f}, {160.7f, 0.14f}, {295.1f, 0.14f}},
     {{1, 9.1f, 0.3f}, {10.1f, 22.3f, 0.3f}, {45.1f, 132.1f, 0.5f}, {50.3f, 112.5f, 0.25f}, {166.9f, 286.1f, 0.5f}, {170.1f, 246.7f, 0.25f}, {250.7f, 280.3f, 0.25f}, {0.7f, 26.5f, 0.1f}},
     {{1, 9.1f, 0.3f}, {10.1f, 22.3f, 0.3f}, {46.7f, 133.3f, 0.5f}, {50.1f, 115.1f, 0.25f}, {167.3f, 285.3f, 0.5f}, {170.3f, 243.2f, 0.25f}, {250.7f, 282.5f, 0.25f}, {0.7f, 26.4f, 0.1f}},
     287.1f, 301.5f},
};
// clang-format on

struct LanesPlain {
  // W must agree with the vector size below: 16 bytes hold two 8-byte doubles.
  static constexpr int W = 2;
  typedef double V __attribute__((vector_size(16)));
};

}  // namespace

const stNoyauxDiffusion* NoyauxDiffusionPlain() { return &NoyauDiffusion<LanesPlain>::kNoyaux; }

// Falls back step by step: a kAvx512 request the machine or build cannot serve tries AVX2, then
// the plain kernels. The plain set always gives a valid address, so noyaux_ is never null
// afterwards.
void CDiffusion::SetJeuSimd(EJeuSimd jeu) {
  const stNoyauxDiffusion* n = nullptr;
  if (jeu == EJeuSimd::kAvx512 && JeuSimdDisponible(jeu)) n = NoyauxDiffusionAvx512();
  if (!n && jeu != EJeuSimd::kPlain && JeuSimdDisponible(EJeuSimd::kAvx2)) n = NoyauxDiffusionAvx2();
  noyaux_ = n ? n : NoyauxDiffusionPlain();
}

int CDiffusion::Init(float sampleRate, int longueurTrame, bool alloue) {
  sampleRate_ = sampleRate;
  echParMs_ = sampleRate / 1000.0f;
  for (CDiffusionSimple& r : reseau_) r.Init(sampleRate, longueurTrame, alloue);
  SetJeuSimd(JeuSimdMachine());
  vide_ = true;
  // Set directly rather than through SetType, which returns early when the type is already kLarge
  // and would then leave the networks without their parameters.
  type_ = kLarge;
  ParametrageLarge();
  return 0;
}

void CDiffusion::AllocationLignes() {
  for (CDiffusionSimple& r : reseau_) r.AllocationLignes();
}

void CDiffusion::Fin() {
  for (CDiffusionSimple& r : reseau_) r.Fin();
}

// Lines that only ever took +0 since the last clearing hold +0 still: only
// their feedback states are cleared.
void CDiffusion::ReStart() {
  for (CDiffusionSimple& r : reseau_) {
    if (vide_)
      r.ReStartEtats();
    else
      r.ReStart();
  }
  // Raised again for both branches, since the lines now hold only zeros whichever one ran.
  vide_ = true;
}

void CDiffusion::ChgtFreq(float sampleRate) {
  sampleRate_ = sampleRate;
  echParMs_ = sampleRate / 1000.0f;
  for (CDiffusionSimple& r : reseau_) r.ChgtFreq(sampleRate);
}

void CDiffusion::SetType(int type) {
  if (type == type_) return;
  type_ = type;
  switch (type) {
    case kTest:
      ParametrageTest();
      break;
    case kMedium:
      ParametrageMedium();
      break;
    case kLarge:
      ParametrageLarge();
      break;
    case kSmall:
      ParametrageSmall();
      break;
    // An unknown type is stored but changes no parameter; processing then takes the all-zero Test
    // coupling for it.
    default:
      break;
  }
}

void CDiffusion::SetRetour(float amortissement, float retour) {
  for (CDiffusionSimple& r : reseau_) r.SetRetour(amortissement, retour);
}

void CDiffusion::Parametrage(bool avecC) {
  // Networks 0 and 1 are switched back on each time; only network 2 depends on avecC. A bypassed
  // network still receives its whole set-up below.
  for (int k = 0; k < kReseaux; ++k) reseau_[k].SetByPass(k == 2 && !avecC ? 1 : 0);
  for (int k = 0; k < kReseaux; ++k) {
    const stReseauSalle& s = kSalle[k];
    CDiffusionSimple& r = reseau_[k];
    r.ParametrageDiffusion(s.sorties, s.sections);
    for (int t = 0; t < s.sorties; ++t) r.ParametrageSortie(0, t, s.tapsG[t].ms, s.tapsG[t].gain);
    for (int t = 0; t < s.sorties; ++t) r.ParametrageSortie(1, t, s.tapsD[t].ms, s.tapsD[t].gain);
    for (int p = 0; p < s.sections; ++p)
      r.ParametragePasseTout(0, p, s.passeToutG[p].debut, s.passeToutG[p].fin, s.passeToutG[p].g);
    // The insert delay of 0 is a condition for Bloc, which stores input plus feedback at the write
    // position in one go. Another delay here would make it differ from the sample by sample path.
    r.ParametrageGains(0, s.retourG, 0.0f);
    for (int p = 0; p < s.sections; ++p)
      r.ParametragePasseTout(1, p, s.passeToutD[p].debut, s.passeToutD[p].fin, s.passeToutD[p].g);
    r.ParametrageGains(1, s.retourD, 0.0f);
  }
}

// Bypass flags stay as they are: after Small, network C stays off.
void CDiffusion::ParametrageTest() {
  for (CDiffusionSimple& r : reseau_) {
    // One tap and no section, with zero coupling, gives a plain echo at 100 ms. With unit gain and
    // all three networks on, the taps add up to 3 x 0.5 = 1.5 times the input, or 1.0 with C off.
    r.ParametrageDiffusion(1, 0);
    for (int c = 0; c < 2; ++c) {
      r.ParametrageSortie(c, 0, 100.0f, 0.5f);
      r.ParametrageGains(c, 80.0f, 0.0f);
    }
  }
}

void CDiffusion::Entree(int c, float x) {
  // Tiny values and -0 become +0, so a line fed only silence holds exact zeros and vide_ can be
  // relied on.
  if (x > -1e-15f && x < 1e-15f) x = 0.0f;
  // A NaN also compares unequal to zero and lowers the flag.
  if (x != 0.0f) vide_ = false;
  // The reads of all three networks are gathered first, because each insertion mixes all of them;
  // the indices move only once the insertion is done.
  float f[kReseaux];
  for (int k = 0; k < kReseaux; ++k) {
    reseau_[k].EntreeFifo(c, x);
    f[k] = static_cast<float>(reseau_[k].GetEchRetour(c));
  }
  const int type = (type_ >= 0 && type_ <= 3) ? type_ : kTest;
  const float(*m)[3] = kCouplage[type][c];
  for (int k = 0; k < kReseaux; ++k) {
    // Row k of the table says what enters network k. For Medium, left, reads of 1, 0.5 and 0 give
    // network A 0.2 + 0.1 + 0 = 0.3.
    const float insertion = m[k][0] * f[0] + m[k][1] * f[1] + m[k][2] * f[2];
    reseau_[k].InsertEchRetour(c, insertion);
    reseau_[k].MiseAJourIndice(c);
  }
}

// The calls of a frame, the channel alone (the channels share no state), in
// runs over which no line index wraps, so that each position steps by one.
// Every value goes through the operations of the calls, in their order.
void CDiffusion::TraitementCanal(int c, const float* send, float gain, float niveau, float* out, int n,
                                 float& dernier) {
  const int type = (type_ >= 0 && type_ <= 3) ? type_ : kTest;
  const float(*m)[3] = kCouplage[type][c];
  // Bypassed networks are left out altogether: they contribute zero to the coupling and the
  // output, and their states and write index stand still.
  int actifs[kReseaux], nbActifs = 0;
  for (int k = 0; k < kReseaux; ++k)
    if (!reseau_[k].bypass_) actifs[nbActifs++] = k;
  CDiffusionSimple::stParcours parcours[kReseaux];
  int ecart = n;
  // The smallest Ecart limits how many samples can be computed together before one would need a
  // value written by another of the same block. With no active network it stays at n.
  for (int a = 0; a < nbActifs; ++a) ecart = std::min(ecart, reseau_[actifs[a]].Ecart(c));
  for (int debut = 0; debut < n;) {
    int run = n - debut;
    // Parcours fills in the pointers and returns how far they can step without a wrap. If n is 64
    // and one network has 20 positions left, the first run is 20 and the pointers are fetched
    // again for the rest.
    for (int a = 0; a < nbActifs; ++a)
      run = std::min(run, reseau_[actifs[a]].Parcours(c, parcours[actifs[a]]));
    // Working copies of the feedback states, carried across the blocks of the run and written back
    // for the active networks at its end.
    double gainRetour[kReseaux], y1[kReseaux], y2[kReseaux];
    for (int k = 0; k < kReseaux; ++k) {
      const CDiffusionSimple::Canal& canal = reseau_[k].canal_[c];
      gainRetour[k] = canal.gain, y1[k] = canal.y1, y2[k] = canal.y2;
    }
    if (ecart >= kBlocMin) {
      for (int b = 0; b < run;) {
        // Bounded by the dependence distance, the end of the run and the size of Bloc's local
        // arrays. With ecart 40, run 100 and kBloc at least 40, the blocks are 40, 40 and 20.
        const int k = std::min({ecart, run - b, kBloc});
        Bloc(c, parcours, actifs, nbActifs, b, k, send + debut + b, gain, niveau,
             out ? out + debut + b : nullptr, gainRetour, y1, y2, dernier);
        b += k;
      }
    }
    // Starts at run, and so does nothing, when the blocks have already covered it.
    for (int i = ecart >= kBlocMin ? run : 0; i < run; ++i) {
      float x = gain * send[debut + i];
      if (x > -1e-15f && x < 1e-15f) x = 0.0f;
      if (x != 0.0f) vide_ = false;
      float f[kReseaux] = {0.0f, 0.0f, 0.0f};
      for (int a = 0; a < nbActifs; ++a) {
        const int k = actifs[a];
        const CDiffusionSimple::stParcours& p = parcours[k];
        p.ecriture[i] = x;
        for (int s = 0; s < reseau_[k].nbSections_; ++s) {
          const CDiffusionSimple::stParcours::stSection& q = p.sections[s];
          const double g = q.g;
          // Both places are read before either is written. With g = 0.5, 1 at debut and 0 at fin,
          // e is -0.5, so debut takes 1 - 0.25 = 0.75 and fin takes -0.5.
          const double va = q.debut[i];
          const double e = q.fin[i] - va * g;
          q.debut[i] = va + g * e;
          q.fin[i] = e;
        }
        f[k] = static_cast<float>(p.lecture[i]);
      }
      for (int a = 0; a < nbActifs; ++a) {
        const int k = actifs[a];
        const CDiffusionSimple& r = reseau_[k];
        const float insertion = m[k][0] * f[0] + m[k][1] * f[1] + m[k][2] * f[2];
        // The gain moves a fixed share of the remaining distance per sample, so a new target is
        // approached without a step. It has to advance once per sample in every path.
        gainRetour[k] += (r.gainCible_ - gainRetour[k]) * r.coefGlisse_;
        // Two-pole recursion on the last two outputs; y2 must take the old y1 before y1 is
        // replaced.
        const double y = r.b1_ * y1[k] + gainRetour[k] * static_cast<double>(insertion) - r.a2_ * y2[k];
        y2[k] = y1[k];
        y1[k] = y;
        // Added to what the line already holds, so the input has to be written first.
        parcours[k].insertion[i] += y;
      }
      float sortie[kReseaux] = {0.0f, 0.0f, 0.0f};
      for (int a = 0; a < nbActifs; ++a) {
        const int k = actifs[a];
        const CDiffusionSimple::stParcours& p = parcours[k];
        double somme = 0.0;
        for (int t = 0; t < reseau_[k].nbSorties_; ++t) somme += p.gains[t] * p.sorties[t][i];
        // The taps are summed in double and rounded once per network; the three rounded values are
        // then added in float. Bloc has to round at the same points to give the same bits.
        sortie[k] = static_cast<float>(somme);
      }
      // gain acts on the send and again here, so 0.5 scales the result by 0.25. niveau affects
      // only what is added to out, and dernier keeps the value before it.
      const float d = gain * (sortie[0] + sortie[1] + sortie[2]);
      if (out) out[debut + i] += niveau * d;
      dernier = d;
    }
    for (int a = 0; a < nbActifs; ++a) {
      CDiffusionSimple& r = reseau_[actifs[a]];
      CDiffusionSimple::Canal& canal = r.canal_[c];
      canal.gain = gainRetour[actifs[a]], canal.y1 = y1[actifs[a]], canal.y2 = y2[actifs[a]];
      // The run stops at the wrap at the latest, so one masking is enough: with masque_ 1023, 1000
      // + 24 becomes 0.
      canal.ecriture = (canal.ecriture + run) & r.masque_;
    }
    debut += run;
  }
}

// k samples from position o of the run (k within every network's Ecart), each
// operation over the k samples at once: the feedback reads, then sample by
// sample the feedback filters and the writes (the feedback is inserted at the
// write, so the place takes x + y), then the sections in their planned order,
// then the taps. Every value goes through the operations the sample by sample
// calls give it.
void CDiffusion::Bloc(int c, const CDiffusionSimple::stParcours* parcours, const int* actifs, int nbActifs,
                      int o, int k, const float* send, float gain, float niveau, float* out,
                      double* gainRetour, double* y1, double* y2, float& dernier) {
  const int type = (type_ >= 0 && type_ <= 3) ? type_ : kTest;
  const float(*m)[3] = kCouplage[type][c];
  float x[kBloc];
  int son = 0;
  for (int i = 0; i < k; ++i) {
    const float v = gain * send[i];
    x[i] = std::fabs(v) < 1e-15f ? 0.0f : v;  // as -1e-15 < v < 1e-15, NaN passing
    // Collected without a branch and tested once after the loop.
    son |= x[i] != 0.0f;
  }
  if (son) vide_ = false;
  float f[kReseaux][kBloc];
  // The coupling below reads all three rows, so a bypassed network needs explicit zeros.
  for (int r = 0; r < kReseaux; ++r)
    if (reseau_[r].bypass_) std::fill(f[r], f[r] + k, 0.0f);
  for (int a = 0; a < nbActifs; ++a) {
    const int r = actifs[a];
    // Taken before the block writes anything, which holds because k stays within Ecart: no read
    // here depends on a sample of this same block.
    const double* l = parcours[r].lecture + o;
    for (int i = 0; i < k; ++i) f[r][i] = static_cast<float>(l[i]);
  }
  if (nbActifs == kReseaux) {
    // Every network: the three feedback chains side by side, held in registers
    // (the ring writes could alias the states behind the pointers).
    static_assert(kReseaux == 3, "three chains below");
    const CDiffusionSimple &r0 = reseau_[0], &r1 = reseau_[1], &r2 = reseau_[2];
    double g0 = gainRetour[0], g1 = gainRetour[1], g2 = gainRetour[2];
    double a0 = y1[0], a1 = y1[1], a2 = y1[2];  // y1 per network
    double b0 = y2[0], b1 = y2[1], b2 = y2[2];  // y2 per network
    double* const e0 = parcours[0].ecriture + o;
    double* const e1 = parcours[1].ecriture + o;
    double* const e2 = parcours[2].ecriture + o;
    for (int i = 0; i < k; ++i) {
      const float i0 = m[0][0] * f[0][i] + m[0][1] * f[1][i] + m[0][2] * f[2][i];
      const float i1 = m[1][0] * f[0][i] + m[1][1] * f[1][i] + m[1][2] * f[2][i];
      const float i2 = m[2][0] * f[0][i] + m[2][1] * f[1][i] + m[2][2] * f[2][i];
      g0 += (r0.gainCible_ - g0) * r0.coefGlisse_;
      g1 += (r1.gainCible_ - g1) * r1.coefGlisse_;
      g2 += (r2.gainCible_ - g2) * r2.coefGlisse_;
      const double z0 = r0.b1_ * a0 + g0 * static_cast<double>(i0) - r0.a2_ * b0;
      const double z1 = r1.b1_ * a1 + g1 * static_cast<double>(i1) - r1.a2_ * b1;
      const double z2 = r2.b1_ * a2 + g2 * static_cast<double>(i2) - r2.a2_ * b2;
      // The older outputs shift first; swapping these two lines would lose the previous value.
      b0 = a0, b1 = a1, b2 = a2;
      a0 = z0, a1 = z1, a2 = z2;
      const double xi = static_cast<double>(x[i]);
      e0[i] = xi + z0;
      e1[i] = xi + z1;
      e2[i] = xi + z2;
    }
    gainRetour[0] = g0, gainRetour[1] = g1, gainRetour[2] = g2;
    y1[0] = a0, y1[1] = a1, y1[2] = a2;
    y2[0] = b0, y2[1] = b1, y2[2] = b2;
  }
  // Runs zero times when the three chains above have done the work, otherwise the filters would
  // advance twice. With fewer active networks, it handles just those listed in actifs.
  for (int i = 0; i < (nbActifs == kReseaux ? 0 : k); ++i) {
    for (int a = 0; a < nbActifs; ++a) {
      const int r = actifs[a];
      const CDiffusionSimple& res = reseau_[r];
      const float insertion = m[r][0] * f[0][i] + m[r][1] * f[1][i] + m[r][2] * f[2][i];
      gainRetour[r] += (res.gainCible_ - gainRetour[r]) * res.coefGlisse_;
      const double y = res.b1_ * y1[r] + gainRetour[r] * static_cast<double>(insertion) - res.a2_ * y2[r];
      y2[r] = y1[r];
      y1[r] = y;
      parcours[r].ecriture[o + i] = static_cast<double>(x[i]) + y;
    }
  }
  for (int a = 0; a < nbActifs; ++a) {
    const int r = actifs[a];
    const CDiffusionSimple::stParcours& p = parcours[r];
    // Each section covers the whole block before the next begins, unlike the sample loop, so the
    // order must come from ordre_ and not from the section number.
    for (int rang = 0; rang < reseau_[r].nbSections_; ++rang) {
      const CDiffusionSimple::stParcours::stSection& q = p.sections[reseau_[r].ordre_[c][rang]];
      noyaux_->section(q.debut + o, q.fin + o, q.g, k);
    }
  }
  float sortie[kReseaux][kBloc];
  // Silent rows for bypassed networks let the final sum take three terms in every case.
  for (int r = 0; r < kReseaux; ++r) {
    if (reseau_[r].bypass_)
      std::fill(sortie[r], sortie[r] + k, 0.0f);
    else
      noyaux_->sorties(parcours[r].sorties, parcours[r].gains, reseau_[r].nbSorties_, o, k, sortie[r]);
  }
  for (int i = 0; i < k; ++i) {
    const float d = gain * (sortie[0][i] + sortie[1][i] + sortie[2][i]);
    // Adds to the caller's buffer and never clears it; with a null out only dernier is updated,
    // ending on the block's last sample.
    if (out) out[i] += niveau * d;
    dernier = d;
  }
}

}  // namespace tolv
