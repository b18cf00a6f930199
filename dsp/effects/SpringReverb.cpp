/*
 * Computes a mono spring reverb frame by frame from two circular delay lines whose delays and
 * gains come from a constant table. Init allocates the buffers, then ChgtFreq derives the
 * smoothing coefficients and calls InitDefautDiffusion, which turns the chosen table row into
 * sample delays; a change of rate or type repeats that last step. Traitement gathers audio and
 * modulation and hands them to GestionDiffusion, which runs the lines sample by sample. SetGain
 * stores wet and level as targets that the processing glides to. Init must come first, as
 * Traitement returns at once while there is no output buffer.
 */
#include "dsp/effects/SpringReverb.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "dsp/foundation/GardeFinie.h"

namespace tolv {
namespace {

// debut and fin are delays into the line in ms and g is the section's coefficient. The combs of
// pre mode 1 use only fin and g.
struct stSectionMs {
  float debut, fin, g;
};
// The gain applies to the main taps and to the pre tap of mode 2; mode 1 reads its pre tap at unit
// gain.
struct stTapMs {
  float ms, gain;
};
// clang-format off
// The three spring types, laid out as their table: pre mode, pre sections, pre
// tap, main sections, main taps, feedback filter (r, g), output gain and the
// colour prototype (I, v, u, t) of H(s) = (s^2 + t) / (I s^2 + v s + u).
struct stRessort {
  // GestionDiffusion tests for 1 alone, which selects the combs and the colour filter; another
  // value takes the allpass path.
  int modePre;
  stSectionMs pre[3];
  stTapMs tapPre;
  stSectionMs principale[8];
  stTapMs taps[2];
  float r, g, gainSortie;
  // The zeros of H lie at sqrt(t): in the first row sqrt(8.186245e7) is about 9048 rad/s, or 1440
  // Hz, before the bilinear transform warps it slightly.
  double I, v, u, t;
};
constexpr stRessort kRessorts[3] = {
    {1, {{0.6f, 2.8f, 0.1f}, {0.5f, 5.8f, 0.15f}, {0.9f, 20.3f, 0.5f}}, {21.1f, 0.3f},
     {{0.6f, 18.1f, 0.1f}, {0.7f, 4.1f, 0.1f}, {4.9f, 7.8f, 0.01f}, {8.9f, 16.8f, 0.1f},
      {18.3f, 80.1f, 0.8f}, {19.7f, 31.5f, 0.1f}, {41.8f, 59.5f, 0.1f}, {61.8f, 79.5f, 0.2f}},
     {{18.2f, 0.4f}, {81.3f, 0.7f}}, 0.02f, 0.75f, 4.0f, 31.622776, 7152.904, 6.471795e8, 8.186245e7},
    {2, {{0.6f, 2.8f, 0.1f}, {0.5f, 5.8f, 0.15f}, {0.4f, 9.3f, 0.2f}}, {10.1f, 0.2f},
     {{0.6f, 18.1f, 0.3f}, {0.7f, 4.1f, 0.2f}, {4.9f, 7.8f, 0.1f}, {8.9f, 16.8f, 0.1f},
      {18.3f, 80.1f, 0.7f}, {19.7f, 31.5f, 0.1f}, {41.8f, 59.5f, 0.1f}, {61.8f, 79.5f, 0.2f}},
     {{18.2f, 0.7f}, {81.3f, 0.4f}}, 0.02f, 0.55f, 4.0f, 10.0, 3183.4805, 2.2802733e8, 9.121093e7},
    {1, {{0.6f, 2.8f, 0.1f}, {0.5f, 5.8f, 0.15f}, {0.4f, 9.3f, 0.2f}}, {10.1f, 0.2f},
     {{0.6f, 18.3f, 0.1f}, {0.7f, 4.1f, 0.2f}, {4.9f, 7.8f, 0.1f}, {8.9f, 16.8f, 0.1f},
      {18.1f, 80.1f, 0.5f}, {19.7f, 31.5f, 0.1f}, {41.8f, 59.5f, 0.1f}, {61.8f, 79.5f, 0.2f}},
     {{20.1f, 0.7f}, {79.3f, 0.2f}}, 0.025f, 0.7f, 1.0f, 5.623413, 3957.2898, 6.962028e7, 4.952173e7},
};
// clang-format on

constexpr float kFeedbackMs = 125.7f;

// One-pole glide coefficient for a time constant of ms when the update runs once per n samples. At
// 44.1 kHz and 50 ms it is about 0.00045 for n = 1 and 0.0198 for n = 44, so both rates of update
// glide equally fast.
float Coefficient(double n, double ms, double echParMs) {
  return static_cast<float>(1.0 - std::exp(-n / (ms * echParMs)));
}
// The bound sits just above the smallest normal float (about 1.18e-38), so denormals count as
// silence. A NaN does not.
inline bool Silencieux(float x) { return x > -1e-37f && x < 1e-37f; }

}  // namespace

void CSpringReverb::stLigne::Sections() {
  for (int s = 0; s < nbSections; ++s) {
    const stSection& p = sections[s];
    float& a = At(p.debut);
    float& b = At(p.fin);
    // Both ends are overwritten, so the old start value is kept first. The far end becomes b - g*c
    // and the near end c + g times that result, which is the allpass lattice step.
    const float c = a;
    const float e = b - c * p.coefficient;
    a = c + p.coefficient * e;
    b = e;
  }
}

int CSpringReverb::Init(float sampleRate, int longueurTrame) {
  Fin();
  longueurTrame_ = longueurTrame;
  etaitOn_ = 0;
  activation_.Reinitialise();
  entrees_.Init(longueurTrame);
  AlloueBuffer(entree_, longueurTrame);
  AlloueBuffer(sortie_, longueurTrame);
  RemplitEchange(sortieRec_, sortie_, kRythmeEchantillon, kBipolaire);
  AlloueBuffer(modulation_, longueurTrame + 1);
  modulationActive_ = 0;
  facteur_ = 1.0f;
  wet_ = wetBase_ = 0.0f;
  niveau_ = 0.0f;
  niveauCible_ = 1.0f;
  type_ = 0;
  for (stLigne* l : {&principale_, &pre_}) {
    // The lengths must stay powers of two, since At wraps its index with longueur - 1 as a mask.
    const int32_t n = l == &principale_ ? 65536 : 4096;
    AlloueBuffer(l->x, n);
    l->longueur = n;
    l->masque = n - 1;
    l->index = 0;
    l->silence = 0;
  }
  y1_ = y2_ = cx1_ = cx2_ = cy1_ = cy2_ = 0.0f;
  // Comes last because it needs the frame length for the per-frame coefficients and the allocated
  // lines for their maximum delays and the parameter set.
  ChgtFreq(sampleRate);
  return 0;
}

void CSpringReverb::Fin() {
  entrees_.Fin();
  LibereBuffer(entree_);
  LibereBuffer(sortie_);
  sortieRec_.buffer = nullptr;
  LibereBuffer(modulation_);
  LibereBuffer(principale_.x);
  LibereBuffer(pre_.x);
}

void CSpringReverb::EffaceLignes() {
  for (stLigne* l : {&principale_, &pre_}) {
    if (l->x) std::memset(l->x, 0, sizeof(float) * static_cast<size_t>(l->longueur));
    l->silence = 0;
  }
  y1_ = y2_ = cx1_ = cx2_ = cy1_ = cy2_ = 0.0f;
}

void CSpringReverb::Restart() {
  if (modulation_) std::memset(modulation_, 0, sizeof(float) * static_cast<size_t>(longueurTrame_ + 1));
  // Wet and level are left alone here; Traitement resets them itself when it restarts after a
  // non-finite state.
  facteur_ = 1.0f;
  EffaceLignes();
}

void CSpringReverb::ChgtFreq(float sampleRate) {
  sampleRate_ = sampleRate;
  echParMs_ = sampleRate / 1000.0f;
  periode_ = 1.0f / sampleRate;
  coefEch50_ = Coefficient(1.0, 50.0, echParMs_);
  coefTrame50_ = Coefficient(longueurTrame_, 50.0, echParMs_);
  coefEch30_ = Coefficient(1.0, 30.0, echParMs_);
  coefTrame30_ = Coefficient(longueurTrame_, 30.0, echParMs_);
  // The line length is fixed in samples, so its reach in ms shrinks as the rate rises. It must be
  // updated before InitDefautDiffusion converts the delays.
  for (stLigne* l : {&principale_, &pre_}) l->delaiMax = static_cast<float>(l->longueur) / echParMs_;
  InitDefautDiffusion();
}

void CSpringReverb::SetGain(float wet, float niveau, int type) {
  if (!std::isfinite(wet) || !std::isfinite(niveau)) return;  // a non-finite setting is no setting
  if (type != type_) {
    // The old contents belong to the previous delays, so they are cleared before the new set is
    // loaded. A type outside 0..2 is stored, but the previous parameters then stay in use.
    Restart();
    type_ = type;
    InitDefautDiffusion();
  }
  wetBase_ = wet;
  niveauCible_ = niveau;
}

// Rounded to samples, held below the line's length (a full length would wrap to 0).
int32_t CSpringReverb::Echantillons(const stLigne& l, float ms) const {
  // Adding 0.5 before truncation rounds to nearest: 80.1 ms at 44.1 kHz gives 3532.41 + 0.5, hence
  // 3532. The negated test below also sends a NaN to 0.
  const float e = std::min(ms, l.delaiMax) * echParMs_ + 0.5f;
  if (!(e > 0.0f)) return 0;
  return std::min(static_cast<int32_t>(e), l.longueur - 1);
}

void CSpringReverb::InitDefautDiffusion() {
  if (type_ < 0 || type_ > 2 || !principale_.x) return;
  const stRessort& r = kRessorts[type_];
  modePre_ = r.modePre;
  auto section = [this](stLigne& l, const stSectionMs& s) {
    stSection p;
    p.debutMs = s.debut;
    p.finMs = s.fin;
    p.debut = Echantillons(l, s.debut);
    p.fin = Echantillons(l, s.fin);
    p.coefficient = s.g;
    return p;
  };
  pre_.nbSections = 3;
  for (int k = 0; k < 3; ++k) pre_.sections[k] = section(pre_, r.pre[k]);
  pre_.nbSorties = 1;
  pre_.sortie[0] = Echantillons(pre_, r.tapPre.ms);
  pre_.gainSortie[0] = r.tapPre.gain;
  principale_.nbSections = 8;
  for (int k = 0; k < 8; ++k) principale_.sections[k] = section(principale_, r.principale[k]);
  principale_.nbSorties = 2;
  for (int k = 0; k < 2; ++k) {
    principale_.sortie[k] = Echantillons(principale_, r.taps[k].ms);
    principale_.gainSortie[k] = r.taps[k].gain;
  }
  // The feedback is read 125.7 ms back, 5543 samples at 44.1 kHz, and re-enters at the newest
  // sample.
  lecture_ = Echantillons(principale_, kFeedbackMs);
  insertion_ = 0;
  // The feedback filter has a double pole at r, so its denominator is 1 - 2r z^-1 + r^2 z^-2.
  b1_ = 2.0f * r.r;
  a2_ = r.r * r.r;
  // Scaling by (1 - r)^2 cancels the filter's gain at DC, which leaves g as the loop gain there,
  // capped below 1. With r = 0.02 and g = 0.75 this is 0.9604 * 0.75 = 0.7203.
  gainRetour_ = (1.0f - 2.0f * r.r + r.r * r.r) * std::min(r.g, 0.99999f);
  gainSortie_ = r.gainSortie;
  // Bilinear transform without pre-warping: s becomes (1 - z^-1) / (k (1 + z^-1)) with k half a
  // sample period. Multiplying through by k^2 (1 + z^-1)^2 and dividing by D gives the
  // coefficients below; the numerator is symmetric, hence c0 = c2.
  const double k = 0.5 * periode_;
  const double D = r.I + r.v * k + r.u * k * k;
  c0_ = c2_ = static_cast<float>((1.0 + r.t * k * k) / D);
  c1_ = static_cast<float>(2.0 * (r.t * k * k - 1.0) / D);
  ca1_ = static_cast<float>(2.0 * (r.u * k * k - r.I) / D);
  ca2_ = static_cast<float>((r.I - r.v * k + r.u * k * k) / D);
}

stEchangeAudio* CSpringReverb::GetStructureEchangeSortie() {
  activation_.Prend();
  return &sortieRec_;
}

void CSpringReverb::LibereStructureEchangeSortie() { activation_.Rend(); }

int CSpringReverb::ConnectionEntree(int entree, stEchangeAudio* source, int cle, int opt1, int opt2) {
  return entrees_.Connection(entree, source, cle, opt1, opt2);
}

void CSpringReverb::AmountConnectionEntree(int cle, int entree, int, float amount) {
  if (std::isfinite(amount)) entrees_.InitAmount(entree, cle, amount);
}

void CSpringReverb::DeconnectionEntree(int entree, int cle) { entrees_.Deconnection(entree, cle); }

void CSpringReverb::Traitement(const float* entree, const float* modulation) {
  if (!sortie_) return;
  const int n = longueurTrame_;
  if (!activation_.actif) {
    // Only the first inactive frame clears the output and the lines; later ones cost nothing. Wet
    // and level jump to their settings, so the next activation starts without a glide.
    if (etaitOn_) {
      etaitOn_ = 0;
      wet_ = wetBase_;
      niveau_ = niveauCible_;
      Efface(sortie_, n);
      EffaceLignes();
    }
    return;
  }
  if (entree)
    std::memcpy(entree_, entree, sizeof(float) * static_cast<size_t>(n));
  else
    std::memset(entree_, 0, sizeof(float) * static_cast<size_t>(n));
  // Without a modulation buffer and without connections the wet setting is used
  // as given; otherwise the buffer starts at 1 for the product of the sources.
  modulationActive_ = modulation != nullptr || entrees_[kEntreeModulation].nombre > 0;
  if (modulation)
    std::memcpy(modulation_, modulation, sizeof(float) * static_cast<size_t>(n));
  else
    Remplit(modulation_, n, modulationActive_ ? 1.0f : 0.0f);
  stListeEntrees<kSlots>& audio = entrees_[kEntreeAudio];
  for (int j = 0; j < audio.nombre; ++j) {
    stEntree& s = audio.slot[j];
    // The amount moves once per frame and stays constant within it; differences up to 1e-4 are
    // left as they are.
    if (std::fabs(s.amountCourant - s.amountCible) > 1e-4f)
      s.amountCourant += (s.amountCible - s.amountCourant) * coefTrame30_;
    // A source without a buffer adds nothing, yet its amount has already glided.
    if (!s.source->buffer) continue;
    for (int i = 0; i < n; ++i) entree_[i] += s.source->buffer[i] * s.amountCourant;
  }
  etaitOn_ = 1;
  TraitModulation();
  // A non-finite sample is cleared where it enters; should the state still
  // turn non-finite, the frame is cleared and the reverb starts again.
  EffaceNonFinis(entree_, n);
  EffaceNonFinis(modulation_, n);
  // The factor carries over between frames, so a single non-finite value would otherwise spoil all
  // later ones.
  if (!std::isfinite(facteur_)) facteur_ = 1.0f;
  GestionDiffusion(sortie_);
  // std::clamp returns a NaN unchanged, so the output limit does not hide one from this test.
  if (!EchantillonsFinis(sortie_, n) || !std::isfinite(wet_) || !std::isfinite(niveau_)) {
    Efface(sortie_, n);
    Restart();
    wet_ = wetBase_;
    niveau_ = niveauCible_;
  }
}

void CSpringReverb::TraitModulation() {
  const stListeEntrees<kSlots>& l = entrees_[kEntreeModulation];
  const int n = longueurTrame_;
  if (l.nombre == 0) {
    facteur_ = 1.0f;
    return;
  }
  float produit = 1.0f;
  for (int j = 0; j < l.nombre; ++j) {
    const stEntree& e = l.slot[j];
    if (e.amountCible <= 0.0f) modulation_[0] = 0.0f;
    // Frame-rate sources contribute one value per frame, gathered in produit, while sample-rate
    // sources multiply the buffer directly.
    if (e.source->rythme == kRythmeTrame) {
      produit *= e.amountCible * e.source->Premier();
    } else if (e.source->buffer) {
      for (int i = 0; i < n; ++i) modulation_[i] *= e.amountCible * e.source->buffer[i];
    }
  }
  const stEntree& dernier = l.slot[l.nombre - 1];
  if (dernier.source->rythme == kRythmeTrame && dernier.amountCible > 0.0f) {
    for (int i = 0; i < n; ++i) {
      // The product steps once per frame; the 50 ms glide per sample smooths those steps.
      facteur_ += (produit - facteur_) * coefEch50_;
      modulation_[i] *= facteur_;
    }
  } else {
    facteur_ = produit;
  }
}

void CSpringReverb::GestionDiffusion(float* sortie) {
  niveau_ += (niveauCible_ - niveau_) * coefTrame50_;
  const int silencePre = modePre_ == 1 ? 5000 : 1000;
  for (int i = 0; i < longueurTrame_; ++i) {
    // The sum is clamped before the glide, so wet stays within 0..1 and the dry share 1 - wet
    // cannot turn negative.
    const float cible = std::clamp(wetBase_ + modulation_[i], 0.0f, 1.0f);
    wet_ += (cible - wet_) * coefEch50_;
    float x = entree_[i];
    // The clamped value also serves as the dry signal in the final mix.
    if (modePre_ == 1) x = std::clamp(x, -2.0f, 2.0f);
    if (Silencieux(x)) x = 0.0f;

    float c;
    pre_.At(0) = x;
    if (modePre_ == 1) {
      float v = x;
      // The combs read earlier filter outputs, since the newest slot is overwritten with y below.
      // The colour filter thus lies inside their feedback loop.
      for (int s = 0; s < pre_.nbSections; ++s)
        v += pre_.sections[s].coefficient * pre_.At(pre_.sections[s].fin);
      float y = c0_ * v + c1_ * cx1_ + c2_ * cx2_ - ca1_ * cy1_ - ca2_ * cy2_;
      // Shift the older values first, or the two-sample history would be lost.
      cx2_ = cx1_, cx1_ = v, cy2_ = cy1_, cy1_ = y;
      pre_.At(0) = y;
      c = pre_.At(pre_.sortie[0]);
      principale_.At(0) = c;
    } else {
      pre_.Sections();
      c = pre_.gainSortie[0] * pre_.At(pre_.sortie[0]);
      // Here the main line receives the direct input plus the scaled tap, whereas mode 1 feeds it
      // the tap alone.
      principale_.At(0) = x + c;
    }
    if (Silencieux(c)) {
      c = 0.0f;
      // Clears the line only after a long silent run, in mode 1 more than 5000 samples or about
      // 113 ms at 44.1 kHz, well beyond the 21.1 ms tap. The cy1_ test avoids repeating the memset
      // once the filter is at rest.
      if (++pre_.silence > silencePre && cy1_ != 0.0f) {
        std::memset(pre_.x, 0, sizeof(float) * static_cast<size_t>(pre_.longueur));
        cx1_ = cx2_ = cy1_ = cy2_ = 0.0f;
        pre_.silence = 0;
      }
    } else {
      pre_.silence = 0;
    }

    principale_.Sections();
    const float f = principale_.At(lecture_) * gainRetour_ + b1_ * y1_ - a2_ * y2_;
    y2_ = y1_;
    y1_ = f;
    principale_.At(insertion_) += f;
    float d = 0.0f;
    for (int t = 0; t < principale_.nbSorties; ++t)
      d += principale_.gainSortie[t] * principale_.At(principale_.sortie[t]);

    float out = (d + c) * gainSortie_;
    if (Silencieux(out)) {
      out = 0.0f;
      // The feedback filter's state tells whether anything is left to clear, so a line at rest is
      // not wiped again and again.
      if (++principale_.silence > 1000 && (y1_ != 0.0f || y2_ != 0.0f)) {
        std::memset(principale_.x, 0, sizeof(float) * static_cast<size_t>(principale_.longueur));
        y1_ = y2_ = 0.0f;
        principale_.silence = 0;
      }
    } else {
      principale_.silence = 0;
    }
    sortie[i] = std::clamp((x * (1.0f - wet_) + out * wet_) * niveau_, -5.0f, 5.0f);
    // Both lines advance only after all reads and writes of this sample; what was At(0) is then
    // At(1).
    pre_.index = (pre_.index + 1) & pre_.masque;
    principale_.index = (principale_.index + 1) & principale_.masque;
  }
}

}  // namespace tolv
