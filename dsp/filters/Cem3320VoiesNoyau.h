#pragma once
// The lanes kernel of the voice filter's model frame (Cem3320Voies.h), written
// once over a lane type and compiled once per instruction set.
//
// A translation unit defines, in tolv's anonymous namespace, a struct V with the
// lane count W, the lane types D (double), F (float), I (int32) and M (mask), the
// arithmetic operators of D and F and the static operations used below, then
// includes this file and instantiates NoyauCem3320<V>. Everything here has
// internal linkage on purpose: no function compiled for a wide instruction set
// may be shared with (and picked by the linker for) the baseline code.
//
// Each line mirrors the reference (Cem3320.h and the model files): the same
// operations in the same order and precision, so every lane is bit-identical to
// the filter run alone. Where the reference branches per filter, the lanes
// compute both sides and select, or (for the calculator, a pure function of the
// cutoff modulation within a frame) recompute every lane when any lane needs it.
// The calculator differs in form only: it runs a few samples ahead of the
// filter, its semitone ratio is computed here rather than by the C library
// (Rapport: the same bits), and three of its divisions become exact doublings.

#include <limits>

#include "dsp/filters/Cem3320BP12.h"
#include "dsp/filters/Cem3320Voies.h"
#include "dsp/foundation/OptimFunction.h"
#include "dsp/tables/Cem3320Separation.h"
#include "dsp/tables/Exp2Table.h"

namespace tolv {
namespace {

template <class V>
struct NoyauCem3320 {
  using D = typename V::D;
  using F = typename V::F;
  using I = typename V::I;
  using M = typename V::M;
  static constexpr int W = V::W;

  struct Coef {
    D b0, b1, b2, a1, a2, k, g, c0, c1, c2;
    D gb, kb, kbb, kp;  // Derive
  };
  struct Etat {
    D u1, u2, hp1, hp2, h1, h2, y1, y2, op1, op2, o1, o2;
  };
  struct EtatDrive {
    D bx1, bx2, by1, by2, nx1, nx2, ny1, ny2;
  };
  // Per-lane constants of the frame, for one vector of lanes.
  struct Voie {
    D cutoff, T2, rBoucle, amort, ampGraine, ampFeed, invSatDrive, invSat01, driveLisse;
    D a1, a2, bp0, bp2, nt0, nt1, nt2;  // drive section
    I ligne;
    F E, niveauCible, coef10msEch;
    M rNonNulle;
  };

  static D C(double x) { return V::Cst(x); }

  // Sat (Cem3320.h): the table read at an index kept within the table, then
  // the out-of-range and NaN answers selected. The range checks stay off the
  // serial path from v to the result but for one select: in range the index
  // is Sat's own, and out of range what was read is not used.
  static D SatPosition(const double* T, D v, D p) {
    const M bas = V::Inf(v, C(-13.99));
    const M haut = V::Sup(v, C(13.99));
    const M nan = V::Nan(v);
    const I e = V::TronqueBorne(p, 16383);  // the table holds 16385 entries
    const D f = p - V::DeI(e);
    D t0, t1;
    V::RassemblePaire(T, e, t0, t1);  // T[e] and T[e + 1]
    // The answers outside the table (the three cases exclude one another)
    // replace the read in one step.
    const D hors = V::Choix(haut, C(1.0), V::Choix(bas, C(-1.0), C(0.0)));
    return V::Choix(V::Ou(V::Ou(bas, haut), nan), hors, t0 + f * (t1 - t0));
  }
  static D Sat(const double* T, D v) { return SatPosition(T, v, C(kPenteSat) * v + C(kCentreSat)); }

  // LectureSat (Cem3320.h): s = t0 + f pas.
  struct LectureSat {
    D t0, f, pas;
  };
  static LectureSat Lecture(const double* T, D v, D p) {
    const M bas = V::Inf(v, C(-13.99));
    const M haut = V::Sup(v, C(13.99));
    const M dehors = V::Ou(V::Ou(bas, haut), V::Nan(v));
    const I e = V::TronqueBorne(p, 16383);
    const D f = p - V::DeI(e);
    D t0, t1;
    V::RassemblePaire(T, e, t0, t1);
    const D hors = V::Choix(haut, C(1.0), V::Choix(bas, C(-1.0), C(0.0)));
    // Outside, f = 0 and the step (finite) is kept: t0 + 0 pas = t0.
    return LectureSat{V::Choix(dehors, hors, t0), V::Choix(dehors, C(0.0), f), t1 - t0};
  }

  // Borne (Cem3320.h): NaN goes to the lower bound.
  static D Borne(D v, double bas, double haut) {
    const D h = V::Choix(V::Sup(v, C(haut)), C(haut), v);
    return V::Choix(V::SupEg(v, C(bas)), h, C(bas));
  }

  // a + b as hi + lo exactly.
  static void DeuxSomme(D a, D b, D& hi, D& lo) {
    hi = a + b;
    const D bb = hi - a;
    lo = (a - (hi - bb)) + (b - bb);
  }
  // a = hi + lo with hi on 26 bits, so that products of halves are exact.
  static void Coupe(D a, D& hi, D& lo) {
    const D c = C(134217729.0) * a;  // 2^27 + 1
    hi = c - (c - a);
    lo = a - hi;
  }

  // a b as hi + lo exactly: by a fused multiply-add where the set has one,
  // else by Dekker's product of halves. Both give the exact error, so the same
  // bits.
  static void Produit(D a, D b, D& hi, D& lo) {
    hi = a * b;
    if constexpr (V::kFma) {
      lo = V::ErreurProduit(a, b, hi);
    } else {
      D a1, a2, b1, b2;
      Coupe(a, a1, a2);
      Coupe(b, b1, b2);
      lo = ((a1 * b1 - hi) + a1 * b2 + a2 * b1) + a2 * b2;
    }
  }

  // The semitone ratio PowDouziemeDeux(m) = pow(1.059463094, m) of the C
  // library, bit for bit. That pow is correctly rounded but within about 0.011
  // ulp of a rounding midpoint (its worst error is 0.52 ulp). Here b^m =
  // 2^(k/128) exp(r) is computed to about 2^-68: m is a float, so t = m ln b
  // splits exactly into t1 + t2 (ln b cut into 29-bit parts) plus a negligible
  // t3; r = t - k ln2/128 and the product with the table's 2^(k/128) are kept as
  // sums of two doubles; the result is rounded once. A lane within 0.05
  // half-ulp of a midpoint, beyond |m| = 2048 or NaN is left to the C library
  // (`reste`, about 5 % of the lanes: Complete). tools/verifie_rapports compares every float m in
  // -2048 .. 2048 with the C library.
  //
  // K vectors go through each step in turn: the steps of one vector form one
  // long dependent chain, so the processor overlaps the K chains.
  template <int K>
  [[gnu::always_inline]] static void Rapport(const D (&m)[K], D (&y)[K], unsigned (&reste)[K]) {
    constexpr double kL1 = 0x1.d9303fc000000p-5, kL2 = -0x1.1b24262000000p-35,
                     kL3 = -0x1.244c63a3e4e43p-65;                             // ln 1.059463094
    constexpr double kC1 = 0x1.62e42fefa0000p-8, kC2 = 0x1.cf79abc9e3b3ap-47;  // ln 2 / 128, C1 on 38 bits
    constexpr double kInv = 0x1.71547652b82fep+7;                              // 128 / ln 2
    constexpr double kArrondi = 0x1.8p52;                                      // rounds to an integer
    M plage[K];
    I k[K];
    D rh[K], rl[K], el[K], yh0[K], yl0[K];
    for (int v = 0; v < K; ++v) {  // r = t - k ln2 / 128 as rh + rl
      plage[v] = V::Et(V::SupEg(m[v], C(-2048.0)), V::SupEg(C(2048.0), m[v]));
      const D x = V::Choix(plage[v], m[v], C(0.0));
      const D t1 = x * C(kL1), t2 = x * C(kL2), t3 = x * C(kL3);  // t1, t2 exact
      const D kd = (t1 * C(kInv) + C(kArrondi)) - C(kArrondi);
      k[v] = V::Tronque(kd);
      const D s = t1 - kd * C(kC1);  // exact: k C1 is, and t1 lies within a factor 2 of it
      DeuxSomme(s, t2 + (t3 - kd * C(kC2)), rh[v], rl[v]);
    }
    for (int v = 0; v < K; ++v) {  // exp(r) - 1 = rh + rl + q, |r| <= ln2 / 256
      const D r = rh[v];
      const D q =
          r * r * (C(0.5) + r * (C(1.0 / 6) + r * (C(1.0 / 24) + r * (C(1.0 / 120) + r * C(1.0 / 720)))));
      el[v] = rl[v] + q;
    }
    for (int v = 0; v < K; ++v) {  // (Th + Tl)(1 + rh + el), the product Th rh exact
      const I j = V::EtI(k[v], 127);
      const D Th = V::Rassemble(kExp2Haut, j), Tl = V::Rassemble(kExp2Bas, j);
      D ph, pl;
      Produit(Th, rh[v], ph, pl);
      const D lo = pl + (Tl + Th * el[v] + Tl * rh[v]);
      // Th + ph as sh + se exactly: |ph| < Th, so the short form of the sum.
      const D sh = Th + ph;
      const D se = ph - (sh - Th);
      const D c = se + lo;
      yh0[v] = sh + c;
      yl0[v] = c - (yh0[v] - sh);
    }
    for (int v = 0; v < K; ++v) {
      const D echelle = V::Pow2(V::DecaleI(k[v], 7));
      const D yh = yh0[v] * echelle, yl = yl0[v] * echelle;
      // yh is the rounding of yh + yl; sure when |yl| stays 5 % inside the half
      // ulp (half that below a power of two).
      const D e = V::Exposant(yh);
      const D u = e * C(0x1p-53);
      const D seuil = V::Choix(V::Et(V::Eg(yh, e), V::Inf(yl, C(0.0))), C(0.475) * u, C(0.95) * u);
      const M sur = V::Et(plage[v], V::Inf(V::Abs(yl), seuil));
      reste[v] = V::Bits(sur) ^ ((1u << W) - 1);
      y[v] = yh;
    }
  }

  // Rapport's lanes left to the C library.
  static D Complete(D m, D ratio, unsigned reste) {
    alignas(64) double tm[W], ty[W];
    V::St(tm, m);
    V::St(ty, ratio);
    for (int l = 0; l < W; ++l)
      if (reste & (1u << l)) ty[l] = COptimFunction::PowDouziemeDeux(tm[l]);
    return V::Ld(ty);
  }

  // The calibration values of the frequency band the lanes were in at the last
  // sample: while every lane stays in its band they are used again.
  struct Grille {
    I mi;
    D bas, haut;  // the band's edges
    F liste, diff;
    F f[4], c[4], l[4];  // row w at m and m + 1, row w + 1 at m and m + 1
  };

  static void LitGrille(const stBlocCem3320& b, const Voie& l, D f, Grille& g) {
    D bande = C(0.0);
    for (double bord : kCemBordsFreq) bande = bande + V::Choix(V::SupEg(f, C(bord)), C(1.0), C(0.0));
    g.mi = V::Tronque(bande);
    g.bas = V::Rassemble(b.bordsFreq, g.mi);
    g.haut = V::Rassemble(b.bordsFreq + 1, g.mi);
    g.liste = V::RassembleF(kCemListeFreq.data(), g.mi);
    g.diff = V::RassembleF(kCemListeFreqDiff.data(), g.mi);
    const I base = l.ligne + g.mi;
    auto lit = [&base](const float(&grille)[kCemNiveaux][kCemPoints], F(&v)[4]) {
      const float* p = &grille[0][0];
      v[0] = V::RassembleF(p, base);
      v[1] = V::RassembleF(p + 1, base);
      v[2] = V::RassembleF(p + kCemPoints, base);
      v[3] = V::RassembleF(p + kCemPoints + 1, base);
    };
    lit(kCemFreqSeparation, g.f);
    lit(kCemCSeparation, g.c);
    lit(kCemLSeparation, g.l);
  }

  // A cache that every lane misses.
  static Grille GrilleVide() {
    Grille g;
    g.mi = V::Tronque(C(0.0));
    g.bas = C(std::numeric_limits<double>::infinity());
    g.haut = C(-std::numeric_limits<double>::infinity());
    g.liste = g.diff = V::CstF(0.0f);
    for (int k = 0; k < 4; ++k) g.f[k] = g.c[k] = g.l[k] = V::CstF(0.0f);
    return g;
  }

  // Calculator of model `Mo` for the semitone ratio of the cutoff modulation:
  // ParametreButterworth and the model's output numerator, or CalculParametreBP6. Some divisions of the
  // reference become a product by 2 of another quotient (2X / D = 2 (X / D)):
  // scaling by 2 is exact on these normal values, so the bits are the same.
  template <int Mo>
  [[gnu::always_inline]] static Coef Coefficients(const stBlocCem3320& b, const Voie& l, Grille& g, D ratio,
                                                  double invN) {
    const D f = Borne(l.cutoff * ratio * C(invN), 1.0, 2500.0);
    const M grille = V::SupEg(f, C(50.0));

    // LectureSeparation(f, r), its resonance row fixed for the frame.
    if (!V::Aucun(V::Ou(V::Inf(f, g.bas), V::SupEg(f, g.haut)))) LitGrille(b, l, f, g);
    const F Fr = V::VersF(V::DeF(g.liste) - f) / g.diff;
    const F unMoinsF = V::CstF(1.0f) - Fr;
    const F unMoinsE = V::CstF(1.0f) - l.E;
    auto valeur = [&](const F(&v)[4]) {
      const F ligneW = unMoinsF * v[0] + Fr * v[1];
      const F ligneW1 = unMoinsF * v[2] + Fr * v[3];
      return V::DeF(l.E * ligneW + unMoinsE * ligneW1);
    };
    const D fd = V::Choix(grille, valeur(g.f), f);
    Coef c;
    c.g = V::Choix(grille, valeur(g.l), C(1.0));
    c.k = V::Choix(grille, valeur(g.c) * l.rBoucle / C(2.0), l.rBoucle / C(2.0));

    // ConceptionPasseBas.
    const D Wn = C(kDeuxPi) * fd * l.T2;
    const D X = Wn * Wn;
    const D Dn = C(1.0) + l.amort * Wn + X;
    c.b0 = c.b2 = X / Dn;
    c.b1 = C(2.0) * c.b0;                          // 2 X / D
    c.a1 = C(2.0) * ((X - C(1.0)) / Dn);           // 2 (X - 1) / D
    c.a2 = C(1.0) - C(2.0) * (l.amort * Wn / Dn);  // 1 - 2 a W / D
    if constexpr (Mo == 11 || Mo == 12) {          // high-pass numerator over the loop's poles
      c.c0 = c.c2 = C(1.0) / Dn;
      c.c1 = C(-2.0) * c.c0;          // -2 / D
    } else if constexpr (Mo == 13) {  // band-pass numerator
      c.c0 = l.amort * Wn;
      c.c1 = C(0.0);
      c.c2 = (C(0.0) - l.amort) * Wn;
    } else {
      c.c0 = c.c1 = c.c2 = C(0.0);
    }
    // Derive.
    c.gb = c.b0 * c.g;
    c.kb = c.b0 * c.k;
    c.kbb = c.b0 * c.kb;
    c.kp = C(kPenteSat) * c.kbb;
    return c;
  }

  // BoucleDirecte (Cem3320.h); returns h, sets p and u.
  static D BoucleDirecte(Etat& e, const Coef& c, D X, const LectureSat& l, D& p, D& u) {
    const D s = l.t0 + l.f * l.pas;
    const D Q = c.gb * X + (c.b1 * e.u1 + c.b2 * e.u2 - c.a1 * e.h1 - c.a2 * e.h2);
    const D A = c.b0 * Q + (c.b1 * e.hp1 + c.b2 * e.hp2 - c.a2 * e.y2 - c.a1 * e.y1);
    const D h = Q - c.kb * s;
    const D y = A - c.kbb * s;
    p = ((C(kPenteSat) * A + C(kCentreSat)) - c.kp * l.t0) - l.f * (c.kp * l.pas);
    u = c.g * X - c.k * s;
    e.u2 = e.u1;
    e.u1 = u;
    e.h2 = e.h1;
    e.h1 = h;
    e.hp2 = e.hp1;
    e.hp1 = h;
    e.y2 = e.y1;
    e.y1 = y;
    return h;
  }

  // The tapped value of model Mo once BoucleDirecte has run (the models' Prise).
  template <int Mo>
  static D Prise(Etat& e, const Coef& c, D u, D h) {
    if constexpr (Mo == 9) {  // 24 dB low-pass
      return e.y1;
    } else if constexpr (Mo == 10) {  // 12 dB low-pass
      return h;
    } else if constexpr (Mo == 12) {  // 12 dB band-pass
      return SectionSortie(e, c, h);
    } else {  // 12 dB high-pass, 6 dB band-pass
      return SectionSortie(e, c, u);
    }
  }

  // SectionDrive (Cem3320.cpp).
  static D SectionDrive(const double* T, EtatDrive& h, const Voie& l, D x) {
    const D bp = l.bp0 * x + l.bp2 * h.bx2 - l.a1 * h.by1 - l.a2 * h.by2;
    const D nt = l.nt0 * x + l.nt1 * h.nx1 + l.nt2 * h.nx2 - l.a1 * h.ny1 - l.a2 * h.ny2;
    h.bx2 = h.bx1;
    h.bx1 = x;
    h.by2 = h.by1;
    h.by1 = bp;
    h.nx2 = h.nx1;
    h.nx1 = x;
    h.ny2 = h.ny1;
    h.ny1 = nt;
    return Sat(T, l.driveLisse * bp) * l.invSatDrive + Sat(T, C(0.1) * nt) * l.invSat01;
  }

  // TrameCem3320 for B vectors of lanes, interleaved.
  template <int Mo, int B>
  static void Trame(stBlocCem3320& b) {
    constexpr float kGainSortie = Mo == 12 ? kGainSortieBP12 : 1.0f;
    const double* T = b.atan;
    const int N = 1 << b.surEch;
    const double gainDecim = 2.0 / N;
    const double invN = 1.0 / static_cast<double>(1 << b.surEch);

    double w2[16], w1[16], w0[16];
    for (int j = 0; j < N; ++j) {
      const double p = static_cast<double>(j) / N;
      w2[j] = p * p / 2.0;
      w1[j] = (1.0 - 2.0 * p - 2.0 * p * p) / 2.0;
      w0[j] = (1.0 + p) * (1.0 + p) / 2.0;
    }

    Voie l[B];
    Etat e[B];
    EtatDrive d[B];
    Coef c[B];  // in force before the current run of samples
    Grille g[B];
    D x1[B], x2[B], graine[B], mPrec[B], p[B];
    F niveau[B];
    for (int v = 0; v < B; ++v) {
      const int o = v * W;
      l[v].cutoff = V::Ld(b.cutoff + o);
      l[v].T2 = V::Ld(b.T2 + o);
      l[v].rBoucle = V::Ld(b.rBoucle + o);
      l[v].amort = V::Ld(b.amort + o);
      l[v].ampGraine = V::Ld(b.ampGraine + o);
      l[v].ampFeed = V::Ld(b.ampFeed + o);
      l[v].invSatDrive = V::Ld(b.invSatDrive + o);
      l[v].invSat01 = V::Ld(b.invSat01 + o);
      l[v].driveLisse = V::Ld(b.driveLisse + o);
      l[v].a1 = V::Ld(b.dA1 + o);
      l[v].a2 = V::Ld(b.dA2 + o);
      l[v].bp0 = V::Ld(b.dBp0 + o);
      l[v].bp2 = V::Ld(b.dBp2 + o);
      l[v].nt0 = V::Ld(b.dNt0 + o);
      l[v].nt1 = V::Ld(b.dNt1 + o);
      l[v].nt2 = V::Ld(b.dNt2 + o);
      l[v].ligne = V::LdI(b.ligne + o);
      l[v].E = V::LdF(b.poidsLigne + o);
      l[v].niveauCible = V::LdF(b.niveauCible + o);
      l[v].coef10msEch = V::LdF(b.coef10msEch + o);
      l[v].rNonNulle = V::Diff(V::Ld(b.r + o), C(0.0));
      e[v] = Etat{V::Ld(b.u1 + o),  V::Ld(b.u2 + o),  V::Ld(b.hp1 + o), V::Ld(b.hp2 + o),
                  V::Ld(b.h1 + o),  V::Ld(b.h2 + o),  V::Ld(b.y1 + o),  V::Ld(b.y2 + o),
                  V::Ld(b.op1 + o), V::Ld(b.op2 + o), V::Ld(b.o1 + o),  V::Ld(b.o2 + o)};
      d[v] = EtatDrive{V::Ld(b.bx1 + o), V::Ld(b.bx2 + o), V::Ld(b.by1 + o), V::Ld(b.by2 + o),
                       V::Ld(b.nx1 + o), V::Ld(b.nx2 + o), V::Ld(b.ny1 + o), V::Ld(b.ny2 + o)};
      x1[v] = V::Ld(b.x1 + o);
      x2[v] = V::Ld(b.x2 + o);
      graine[v] = V::Ld(b.graine + o);
      niveau[v] = V::LdF(b.niveau + o);
      mPrec[v] = C(0.0);
      g[v] = GrilleVide();
      p[v] = C(kPenteSat) * e[v].y1 + C(kCentreSat);
    }

    // The calculator runs ahead over a few samples, apart from the filter's
    // serial loop, so that both keep the processor busy.
    constexpr int kAvance = 11;
    Coef cs[kAvance][B];
    for (int i0 = 0; i0 < b.n; i0 += kAvance) {
      const int i1 = b.n - i0 < kAvance ? b.n : i0 + kAvance;
      // Which samples change the coefficients, their ratios, then the rest:
      // loops of independent steps.
      bool calcul[kAvance] = {};
      D m[kAvance][B], ratio[kAvance][B];
      unsigned reste[kAvance][B];
      for (int i = i0; i < i1; ++i) {
        const int k = i - i0;
        bool change = i == 0;
        for (int v = 0; v < B; ++v) {
          m[k][v] = V::DeF(V::LdF(b.m[i] + v * W));
          change = change || !V::Aucun(V::Diff(m[k][v], mPrec[v]));
          mPrec[v] = m[k][v];
        }
        calcul[k] = change;
        if (change) Rapport<B>(m[k], ratio[k], reste[k]);
      }
      for (int k = 0; k < i1 - i0; ++k)
        if (calcul[k])
          for (int v = 0; v < B; ++v) {
            if (reste[k][v]) ratio[k][v] = Complete(m[k][v], ratio[k][v], reste[k][v]);
            ratio[k][v] = V::Choix(V::Eg(m[k][v], C(0.0)), C(1.0), ratio[k][v]);
          }
      // Each sample reads the row of the last calculation: the rows are
      // pointed to, not copied (a copy per sample cost as much as a step of
      // the loop on narrow vectors).
      const Coef* ligne = c;
      const Coef* lignes[kAvance];
      for (int k = 0; k < i1 - i0; ++k) {
        if (calcul[k]) {
          for (int v = 0; v < B; ++v) cs[k][v] = Coefficients<Mo>(b, l[v], g[v], ratio[k][v], invN);
          ligne = cs[k];
        }
        lignes[k] = ligne;
      }

      for (int i = i0; i < i1; ++i) {
        const Coef* ci = lignes[i - i0];
        D x[B];
        for (int v = 0; v < B; ++v) {
          const D m = V::DeF(V::LdF(b.m[i] + v * W));
          graine[v] = C(4.0 * 0.999) * graine[v] * (C(1.0) - graine[v]);
          D xv = V::DeF(V::LdF(b.x[i] + v * W));
          // Injection.
          const D inj = (C(2.0) * graine[v] - C(1.0)) * l[v].ampGraine + Borne(m, -1.0, 1.0) * l[v].ampFeed;
          xv = V::Choix(l[v].rNonNulle, xv + inj, xv);
          if (b.drivePosition == 1) xv = SectionDrive(T, d[v], l[v], xv);
          x[v] = xv;
        }

        D somme[B];
        for (int v = 0; v < B; ++v) somme[v] = C(0.0);
        for (int j = 0; j < N; ++j) {
          const D cw2 = C(w2[j]), cw1 = C(w1[j]), cw0 = C(w0[j]);
          // The lanes' feedback loops first, then their output saturations:
          // these hang off the loops, and the processor fills the loops'
          // waits with them more readily from their own run of code.
          D pris[B];
          for (int v = 0; v < B; ++v) {
            const D X = cw2 * x2[v] + cw1 * x1[v] + cw0 * x[v];
            D u;
            const D h = BoucleDirecte(e[v], ci[v], X, Lecture(T, e[v].y1, p[v]), p[v], u);
            pris[v] = Prise<Mo>(e[v], ci[v], u, h);
          }
          for (int v = 0; v < B; ++v) somme[v] = somme[v] + Sat(T, C(0.1) * pris[v]);
        }

        for (int v = 0; v < B; ++v) {
          x2[v] = x1[v];
          x1[v] = x[v];
          niveau[v] = niveau[v] + (l[v].niveauCible - niveau[v]) * l[v].coef10msEch;
          F sortie = V::VersF(C(gainDecim) * (somme[v] * l[v].invSat01) * V::DeF(niveau[v]));
          if (b.drivePosition == 0) sortie = V::VersF(SectionDrive(T, d[v], l[v], V::DeF(sortie)));
          V::StF(b.y[i] + v * W, sortie * V::CstF(kGainSortie));
        }
      }
      if (ligne != c)
        for (int v = 0; v < B; ++v) c[v] = ligne[v];
    }

    for (int v = 0; v < B; ++v) {
      const int o = v * W;
      V::St(b.u1 + o, e[v].u1);
      V::St(b.u2 + o, e[v].u2);
      V::St(b.hp1 + o, e[v].hp1);
      V::St(b.hp2 + o, e[v].hp2);
      V::St(b.h1 + o, e[v].h1);
      V::St(b.h2 + o, e[v].h2);
      V::St(b.y1 + o, e[v].y1);
      V::St(b.y2 + o, e[v].y2);
      V::St(b.op1 + o, e[v].op1);
      V::St(b.op2 + o, e[v].op2);
      V::St(b.o1 + o, e[v].o1);
      V::St(b.o2 + o, e[v].o2);
      V::St(b.bx1 + o, d[v].bx1);
      V::St(b.bx2 + o, d[v].bx2);
      V::St(b.by1 + o, d[v].by1);
      V::St(b.by2 + o, d[v].by2);
      V::St(b.nx1 + o, d[v].nx1);
      V::St(b.nx2 + o, d[v].nx2);
      V::St(b.ny1 + o, d[v].ny1);
      V::St(b.ny2 + o, d[v].ny2);
      V::St(b.x1 + o, x1[v]);
      V::St(b.x2 + o, x2[v]);
      V::St(b.graine + o, graine[v]);
      V::StF(b.niveau + o, niveau[v]);
    }
  }

  // The kernel of model Mo: B = 1 .. stBlocCem3320::kVoies / W vectors.
  template <int Mo>
  static void Modele(stBlocCem3320& b, int vecteurs) {
    static_assert(stBlocCem3320::kVoies % W == 0, "whole vectors");
    if (vecteurs <= 1) return Trame<Mo, 1>(b);
    if constexpr (stBlocCem3320::kVoies / W >= 2)
      if (vecteurs == 2) return Trame<Mo, 2>(b);
    if constexpr (stBlocCem3320::kVoies / W >= 4) {
      if (vecteurs == 3) return Trame<Mo, 3>(b);
      return Trame<Mo, 4>(b);
    }
    return Trame<Mo, stBlocCem3320::kVoies / W>(b);
  }

  // The calculator's semitone ratios over an array (m == 0 gives 1), for checks.
  static void Rapports(const float* m, double* ratio, int n) {
    constexpr int K = 4;  // vectors at once, as a frame of 16 filters has
    for (int i = 0; i < n; i += K * W) {
      alignas(64) float tm[K * W] = {};
      alignas(64) double tr[K * W];
      for (int l = 0; l < K * W && i + l < n; ++l) tm[l] = m[i + l];
      D md[K], r[K];
      unsigned reste[K];
      for (int v = 0; v < K; ++v) md[v] = V::DeF(V::LdF(tm + v * W));
      Rapport<K>(md, r, reste);
      for (int v = 0; v < K; ++v) {
        if (reste[v]) r[v] = Complete(md[v], r[v], reste[v]);
        V::St(tr + v * W, V::Choix(V::Eg(md[v], C(0.0)), C(1.0), r[v]));
      }
      for (int l = 0; l < K * W && i + l < n; ++l) ratio[i + l] = tr[l];
    }
  }

  static constexpr stNoyauxCem3320 kNoyaux = {
      W, {&Modele<9>, &Modele<10>, &Modele<11>, &Modele<12>, &Modele<13>}, &Rapports};
};

}  // namespace
}  // namespace tolv
