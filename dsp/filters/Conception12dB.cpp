/*
 * Turns one design record into the coefficients of a second-order section normalised to a leading
 * 1. CalculConception picks the design by code. The analogue designs take their corner from
 * CalculCoin, write numerator and denominator as polynomials in s, and let AssembleAnalogique
 * carry both through the bilinear transform. The Orfanidis and Quenderby designs, like the two
 * first-order ones, work straight from the ratio of frequency to design rate and write z
 * coefficients directly. Nothing is kept between calls, so the result depends on the record alone.
 */
#include "dsp/filters/Conception12dB.h"

#include <algorithm>
#include <cmath>

namespace tolv {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr float kPiF = 3.14159265358979323846f;
constexpr double kDemiLn2 = 0.34657359027997264;  // ln(2)/2: octaves to the bandwidth form

// Analogue polynomial c2 s^2 + c1 s + c0.
struct Polynome {
  double c2, c1, c0;
};

// s -> (1/r)(1 - z^-1)/(1 + z^-1), scaled by r^2 (1 + z^-1)^2.
struct PolynomeZ {
  double z0, z1, z2;
};

// The factor r^2 (1 + z^-1)^2 is common to numerator and denominator, so it cancels when the two
// are divided. For example c0 = 1 with c2 = c1 = 0 gives r^2, 2 r^2, r^2: the double zero at half
// the rate that a low-pass needs.
PolynomeZ Bilineaire(const Polynome& p, double r) {
  const double r2 = r * r;
  return {p.c2 + p.c1 * r + p.c0 * r2, 2.0 * (p.c0 * r2 - p.c2), p.c2 - p.c1 * r + p.c0 * r2};
}

void Assemble(const PolynomeZ& num, const PolynomeZ& den, Coefficients12dB* s) {
  // Dividing by the denominator's leading term gives the unit a0 the filters take for granted;
  // den.z0 must not be zero.
  const double n = den.z0;
  *s = {1.0, den.z1 / n, den.z2 / n, num.z0 / n, num.z1 / n, num.z2 / n};
}

// With echange set, the two polynomials swap roles and the section becomes 1/H, so a cut undoes
// the matching boost exactly. The numerator's roots then become the poles and must lie in the left
// half-plane, which positive coefficients ensure.
void AssembleAnalogique(const Polynome& num, const Polynome& den, double r, bool echange,
                        Coefficients12dB* s) {
  const PolynomeZ zn = Bilineaire(num, r);
  const PolynomeZ zd = Bilineaire(den, r);
  if (echange)
    Assemble(zd, zn, s);
  else
    Assemble(zn, zd, s);
}

// Pre-warped angular corner w and the bilinear constant r = 0.5 / fsd. The
// tangent and its scaling are single precision on purpose: the stored grids were
// fitted against exactly these corners.
struct Coin {
  double w, r;
};

// w works out as 2 fsd tan(pi f / fsd), the analogue frequency that Bilineaire maps back onto f.
// Without it the corner would land below f, and further off the closer f is to fsd/2.
Coin CalculCoin(const stConception& d) {
  const float W = TransformationFrequence(d.frequence, d.fsd);
  const float r = 0.5f / d.fsd;
  return {2.0 * kPi * static_cast<double>(W), static_cast<double>(r)};
}

double GainLineaire(float gDb) { return std::pow(10.0, static_cast<double>(gDb) / 20.0); }

// Peaking design with prescribed Nyquist gain (reference gain 1, no pre-warping).
void Orfanidis(double G, double GB, double w0, double dw, Coefficients12dB* s) {
  // F and G00 are divisors below, so G must differ from both GB and 1. Callers handle 0 dB before
  // coming here.
  const double pi2 = kPi * kPi;
  const double G2 = G * G, GB2 = GB * GB;
  const double F = std::fabs(G2 - GB2);
  const double G00 = std::fabs(G2 - 1.0);
  const double F00 = std::fabs(GB2 - 1.0);
  const double e = (w0 * w0 - pi2) * (w0 * w0 - pi2);
  // G1c is the squared gain prescribed at half the rate, a weighted mean of 1 and G2. A peak that
  // is narrow or far from pi makes the dw terms small against e, and the value tends to 1.
  const double G1c = (e + dw * dw * pi2 * G2 * F00 / F) / (e + dw * dw * pi2 * F00 / F);
  const double G1 = std::sqrt(G1c);
  const double G11 = std::fabs(G2 - G1c);
  const double G01 = std::fabs(G2 - G1);
  const double F01 = std::fabs(GB2 - G1);
  const double F11 = std::fabs(GB2 - G1c);
  const double t = std::tan(w0 / 2.0);
  const double W2 = std::sqrt(G11 / G00) * t * t;
  const double DW = (1.0 + std::sqrt(F00 / F11) * W2) * std::tan(dw / 2.0);
  const double C = F11 * DW * DW - 2.0 * W2 * (F01 - std::sqrt(F00 * F11));
  const double D = 2.0 * W2 * (G01 - std::sqrt(G00 * G11));
  const double A = std::sqrt((C + D) / F);
  const double B = std::sqrt((G2 * C + GB2 * D) / F);
  // Both coefficient sums at z = 1 come to 4 W2 / n, so the gain at 0 Hz is exactly 1. At z = -1
  // they are 4 G1 / n and 4 / n, which leaves the prescribed gain G1.
  const double n = 1.0 + W2 + A;
  *s = {1.0,
        -2.0 * (1.0 - W2) / n,
        (1.0 + W2 - A) / n,
        (G1 + W2 + B) / n,
        -2.0 * (G1 - W2) / n,
        (G1 - B + W2) / n};
}

}  // namespace

float TransformationFrequence(float f, float fsd) {
  // f must stay below fsd/2, where the tangent goes to infinity. At f = 11025 and fsd = 44100 the
  // argument is pi/4, the tangent is 1 and the result is 44100 / pi, about 14037 Hz.
  const float argument = kPiF * f / fsd;
  const float t = std::tan(argument);
  return fsd * t / kPiF;
}

void TransformationBilineaire(Coefficients12dB* c, double r) {
  // The record stores its powers of s in rising order while Polynome wants the highest first,
  // hence the reversed arguments. Both polynomials are computed before *c is overwritten, because
  // it is input and output at once. The caller still has to divide by a0.
  const PolynomeZ den = Bilineaire({c->a2, c->a1, c->a0}, r);
  const PolynomeZ num = Bilineaire({c->b2, c->b1, c->b0}, r);
  *c = {den.z0, den.z1, den.z2, num.z0, num.z1, num.z2};
}

void PasseBas(const stConception& d, Coefficients12dB* s) {
  const Coin k = CalculCoin(d);
  const double q = d.res1;
  // Compensation multiplies the whole denominator by q. The gain at the corner is then 1 instead
  // of q, and the gain at 0 Hz drops to 1/q: with q = 2 the low end sits 6 dB down.
  const double inv = 1.0 / (k.w * k.w);
  // With compensation only the denominator carries Q: the resonance peak stays at 0 dB.
  const Polynome den = d.compensation ? Polynome{q * inv, 1.0 / k.w, q} : Polynome{inv, 1.0 / (k.w * q), 1.0};
  AssembleAnalogique({0.0, 0.0, 1.0}, den, k.r, false, s);
}

void PasseHaut(const stConception& d, Coefficients12dB* s) {
  const Coin k = CalculCoin(d);
  const double inv = 1.0 / (k.w * k.w);
  // A numerator of s^2/w^2 alone puts both zeros at 0 Hz, and the gain tends to 1 at the top. The
  // compensation flag plays no part here.
  AssembleAnalogique({inv, 0.0, 0.0}, {inv, 1.0 / (k.w * d.res1), 1.0}, k.r, false, s);
}

void PasseHaut6(const stConception& d, Coefficients12dB* s) {
  double p, c;
  if (d.frequence < d.fsd / 2.0f) {
    const double x = kPi * d.frequence / d.fsd - 1.0;
    p = x * x;
    c = 1.0 / (2.0 - p);
  } else {
    // Above half the design rate the pole stays where it is at fsd/2 and the gain
    // falls 1.2 dB per kHz.
    p = 0.3258084466825463;
    // The fixed pole equals (pi/2 - 1)^2, which the first branch would reach at fsd/2, and 0.5973
    // is 1 / (2 - p) for it. The exponent is 0 dB at 20 kHz, so 24 kHz gives 24 - 28.8 = -4.8 dB.
    c = 0.5973032165993636 *
        std::pow(10.0, (static_cast<double>(d.frequence) * 24.0 * (-5e-05) + 24.0) * 0.05);
  }
  double b = c;
  if (d.compensation) b = b * kCompensation3dB * kCompensation1p5dB;
  *s = {1.0, -p, 0.0, b, -b, 0.0};
}

void PasseBas6(const stConception& d, Coefficients12dB* s) {
  const double a = 1.0 - d.fsd / (kPi * d.frequence);
  // With this c, both 1 + a c and b0 + b1 equal 2c, so the gain at 0 Hz is 1 before compensation.
  // Compensation then adds 4.5 dB in total.
  const double c = 1.0 / (2.0 - a);
  double b = c;
  if (d.compensation) b = b * kCompensation3dB * kCompensation1p5dB;
  *s = {1.0, a * c, 0.0, b, b, 0.0};
}

void FiltrePlateau(const stConception& d, Coefficients12dB* s) {
  if (d.gain == 0.0f) {
    Identite(*s);
    return;
  }
  double G = GainLineaire(d.gain);
  const bool inverse = G < 1.0 && d.inversion;
  // The cut is designed as the boost of the same size and swapped at the end. At -6 dB, G goes
  // from 0.501 to 1.995.
  if (inverse) G = 1.0 / G;
  const double R = static_cast<float>(std::sqrt(G));
  const double q1 = d.res1;
  // A zero res2 means the numerator shares the denominator's resonance.
  const double qn = d.res2 != 0.0f ? d.res2 : d.res1;
  Coin k = CalculCoin(d);
  // The shift uses G after the inversion, so with inversion on, +6 dB and -6 dB move the corner
  // alike (a factor of 1.19). Without it a cut moves the corner the other way.
  if (d.code == 6) k.w *= std::pow(G, 0.25);
  if (d.code == 8) k.w /= std::pow(G, 0.25);
  const double w = k.w;
  const Polynome den = d.compensation ? Polynome{q1, w, q1 * w * w} : Polynome{1.0, w / q1, w * w};
  const bool haut = d.code == 6 || d.code == 7;
  // The factor G sits on s^2 for a high shelf and on the constant for a low one, so the far side
  // of the corner keeps a gain of 1 unless compensation scales the denominator.
  const Polynome num = haut ? Polynome{G, R * w / qn, w * w} : Polynome{1.0, R * w / qn, G * w * w};
  AssembleAnalogique(num, den, k.r, inverse, s);
}

void PasseBande(const stConception& d, Coefficients12dB* s) {
  const Coin k = CalculCoin(d);
  const double w = k.w;
  const double b = w / d.res1;
  const Polynome den{1.0, b, w * w};
  switch (d.code) {
    case 15:
      AssembleAnalogique({0.0, b, 0.0}, den, k.r, false, s);
      return;
    case 13:
      AssembleAnalogique({1.0, 0.0, w * w}, den, k.r, false, s);
      return;
    case 10: {
      if (d.gain == 0.0f) break;
      const double G = GainLineaire(d.gain);
      // At the centre s^2 + w^2 vanishes and the gain is the ratio of the middle terms, max(G,
      // 1/G). A cut is built as that boost and swapped, which makes it the exact mirror.
      AssembleAnalogique({1.0, std::max(G, 1.0 / G) * b, w * w}, den, k.r, G < 1.0, s);
      return;
    }
    default:
      break;
  }
  Identite(*s);
}

void BellOrfanidis(const stConception& d, Coefficients12dB* s) {
  // At 0 dB both G and GB would be 1 and Orfanidis would divide by zero; a zero res1 would make
  // the width infinite.
  if (d.gain == 0.0f || d.res1 == 0.0f) {
    Identite(*s);
    return;
  }
  const double G = GainLineaire(d.gain);
  // Band edge at the geometric mean of the reference and the peak gain (sqrt(G)).
  const double GB = std::pow(10.0, static_cast<double>(d.gain) / 40.0);
  const double w0 = 2.0 * kPi * d.frequence / d.fsd;
  Orfanidis(G, GB, w0, w0 / d.res1, s);
}

void BellOrfanidis2(const stConception& d, Coefficients12dB* s) {
  if (d.gain == 0.0f || d.res1 == 0.0f) {
    Identite(*s);
    return;
  }
  double G = GainLineaire(d.gain);
  G = std::max(G, 1.0 / G);
  const double GB = 0.99999999 * G;
  const double w0 = 2.0 * kPi * d.frequence / d.fsd;
  double dw = w0 / d.res1;
  // With GB this close to G, the width between the GB points is tiny. The factor converts w0 /
  // res1 to it, so that the pole width still follows res1: at 6 dB it is about 1.6e-4.
  dw *= std::sqrt(std::fabs(G * G - GB * GB) / std::fabs(GB * GB - 1.0));
  Orfanidis(G, GB, w0, dw, s);
  if (d.gain < 0.0f) {
    // Inverting the section swaps numerator and denominator and divides by the old b0 to bring a0
    // back to 1. The copy is needed because *s is read while being rewritten.
    const Coefficients12dB b = *s;
    *s = {1.0, b.b1 / b.b0, b.b2 / b.b0, 1.0 / b.b0, b.a1 / b.b0, b.a2 / b.b0};
  }
}

void FiltrePlateauQuenderby(const stConception& d, Coefficients12dB* s) {
  if (d.code != 20 && d.code != 21) return;
  if (d.gain == 0.0f) {
    Identite(*s);
    return;
  }
  const double A = std::pow(10.0, static_cast<double>(d.gain) / 40.0);
  const double w0 = 2.0 * kPi * d.frequence / d.fsd;
  const double cw = std::cos(w0);
  // res1 acts as the shelf slope and must be positive and below (A^2 + 1) / (A - 1)^2, or the root
  // has no real value. At 12 dB, A is 1.995 and the limit about 5.03.
  const double beta = std::sin(w0) * std::sqrt((A * A + 1.0) / d.res1 - (A - 1.0) * (A - 1.0));
  double b0, b1, b2, a0, a1, a2;
  if (d.code == 20) {
    b0 = A * ((A + 1) + (A - 1) * cw + beta);
    b1 = -2 * A * ((A - 1) + (A + 1) * cw);
    b2 = A * ((A + 1) + (A - 1) * cw - beta);
    a0 = (A + 1) - (A - 1) * cw + beta;
    a1 = 2 * ((A - 1) - (A + 1) * cw);
    a2 = (A + 1) - (A - 1) * cw - beta;
  } else {
    b0 = A * ((A + 1) - (A - 1) * cw + beta);
    b1 = 2 * A * ((A - 1) - (A + 1) * cw);
    b2 = A * ((A + 1) - (A - 1) * cw - beta);
    a0 = (A + 1) + (A - 1) * cw + beta;
    a1 = -2 * ((A - 1) + (A + 1) * cw);
    a2 = (A + 1) + (A - 1) * cw - beta;
  }
  *s = {1.0, a1 / a0, a2 / a0, b0 / a0, b1 / a0, b2 / a0};
}

void FiltreLowPassQuenderby(const stConception& d, Coefficients12dB* s) {
  const double w0 = 2.0 * kPi * d.frequence / d.fsd;
  const double sw = std::sin(w0), cw = std::cos(w0);
  // A sine where the cookbook's bandwidth form has a hyperbolic sine: kept as the
  // response this design has always had.
  const double alpha = sw * std::sin(kDemiLn2 * d.res1 * w0 / sw);
  // The numerator 1, 2, 1 times (1 - cw) / 2 sums to the same value as the denominator at z = 1,
  // so the gain at 0 Hz is 1.
  const double n = 1.0 + alpha;
  *s = {1.0, -2.0 * cw / n, (1.0 - alpha) / n, (1.0 - cw) / 2.0 / n, (1.0 - cw) / n, (1.0 - cw) / 2.0 / n};
}

void FiltreBellQuenderby(const stConception& d, Coefficients12dB* s) {
  const double A = std::pow(10.0, static_cast<double>(d.gain) / 40.0);
  const double w0 = 2.0 * kPi * d.frequence / d.fsd;
  const double sw = std::sin(w0), cw = std::cos(w0);
  // res1 is a bandwidth in octaves. The division by sw requires a frequency strictly between 0 and
  // fsd/2. At 0 dB, A is 1 and numerator equals denominator, so no separate identity case is
  // needed.
  const double alpha = sw * std::sinh(kDemiLn2 * d.res1 * w0 / sw);
  const double n = 1.0 + alpha / A;
  *s = {1.0,           -2.0 * cw / n,        (1.0 - alpha / A) / n, (1.0 + alpha * A) / n,
        -2.0 * cw / n, (1.0 - alpha * A) / n};
}

void CalculConception(const stConception& d, Coefficients12dB* s) {
  switch (d.code) {
    case 2:
      PasseHaut6(d, s);
      break;
    case 3:
      PasseHaut(d, s);
      break;
    case 4:
      PasseBas6(d, s);
      break;
    case 5:
      PasseBas(d, s);
      break;
    case 6:
    case 7:
    case 8:
    case 9:
      FiltrePlateau(d, s);
      break;
    case 10:
    case 13:
    case 14:
    case 15:
      PasseBande(d, s);
      break;
    case 11:
      BellOrfanidis(d, s);
      break;
    case 12:
      BellOrfanidis2(d, s);
      break;
    case 20:
    case 21:
      FiltrePlateauQuenderby(d, s);
      break;
    case 22:
      FiltreLowPassQuenderby(d, s);
      break;
    case 23:
      FiltreBellQuenderby(d, s);
      break;
    default:
      break;  // no design: the record keeps what it held
  }
}

}  // namespace tolv
