/*
 * Renders a voice filter frame by frame. PrepareTrame smooths the settings, fills the modulation
 * buffers, sums the audio input into the output buffer and copies the settings into cem_;
 * TraitementModele then filters that buffer in place, and TermineTrame flushes tiny values and
 * arms the clearing due once rendering stops. Setters store targets that later frames pick up,
 * while a switch from off to on jumps straight to them. Init has to come first, since it allocates
 * the buffers and derives the coefficients the frames use.
 */
#include "dsp/filters/FiltreDynamique.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "dsp/filters/Cem3320BP12.h"
#include "dsp/filters/Cem3320BP6.h"
#include "dsp/filters/Cem3320HP12.h"
#include "dsp/filters/Cem3320LP12.h"
#include "dsp/filters/Cem3320LP24.h"
#include "dsp/foundation/Glissement.h"

namespace tolv {
namespace {

// The threshold sits just above the smallest normal float (about 1.18e-38), so a decaying
// recursive state becomes zero before it turns denormal and slow. A NaN fails the comparison and
// passes through.
inline void Vide37(float& v) {
  if (std::fabs(v) < 1e-37f) v = 0.0f;
}
inline void Vide38(double& v) {
  if (std::fabs(v) < 1e-38) v = 0.0;
}

// Step of a one-pole smoother that is updated once per m samples, with time constant T in ms. At
// 44100 Hz, T = 10 and m = 1 give 1 - exp(-1/441), about 0.00227; a frame of m = 44 gives about
// 0.095, so both glide at the same speed.
inline float Coefficient(double m, double T, double echParMs) {
  return static_cast<float>(1.0 - std::exp(-m / (T * echParMs)));
}

}  // namespace

// The counter is built on first use, so a filter constructed during static initialisation still
// finds it ready.
CCompteurInstances& CFiltreDynamique::Instances() {
  static CCompteurInstances compteur;
  return compteur;
}

CFiltreDynamique::CFiltreDynamique() { Instances().Incremente(); }

CFiltreDynamique::~CFiltreDynamique() {
  Fin();
  Instances().Decremente();
}

int CFiltreDynamique::Init(float sampleRate, int longueurTrame, stTable* tableAtan, stTable* tablePuissance) {
  longueurTrame_ = longueurTrame;
  cutoffCible_ = cutoff_ = 1000.0f;
  resonanceCible_ = resonance_ = 0.707f;
  niveauCible_ = facteurNiveau_ = 1.0f;
  driveAmount_ = 0.1f;
  positionDrive_ = 1;
  modele_ = kModeleLP12;
  tune_ = 1.0f;
  quality_ = compatV111_ = compatOldVorn3_ = 0;
  xDerive_ = 0.1;
  kDerive_ = 1.0;
  coefDerive_ = 2e-6f;
  profondeurDerive_ = 1.0f;
  derive_ = 0.0f;
  compteurSilence_ = 0;
  etatDC_ = 0.0f;

  cem_ = stTrameCem3320{};
  // Without a table the pointer stays null; ModeleConnu then answers false and frames leave
  // without being filtered.
  cem_.atan = tableAtan ? tableAtan->data : nullptr;
  cem_.niveau = 1.0f;
  cem_.driveEffectif = 0.1f;
  cem_.driveLisse = 0.0f;
  cem_.graine = 0.1;
  tablePuissance_ = tablePuissance;
  // Has to follow both the frame length, which sets the per-frame coefficients, and the reset of
  // cem_, which would wipe the drive coefficients written here.
  ChgtFreq(sampleRate);

  AlloueBuffer(bufferSortie_, longueurTrame);
  RemplitEchange(sortie_, bufferSortie_, kRythmeEchantillon, kBipolaire);
  silence_.Init(longueurTrame);
  for (int p = 0; p < 3; ++p) {
    AlloueBuffer(modulation_[p], longueurTrame + 1);
    glisse_[p] = 0.0f;
    modParEchantillon_[p] = 0;
  }
  for (auto& liste : listes_) liste.Vide(&silence_.rec);

  activation_.Reinitialise();
  forceOn_ = 1;
  actif_ = 0;
  return 0;
}

void CFiltreDynamique::ChgtFreq(float sampleRate) {
  // Written as a negation so that a NaN rate is refused too.
  if (!(sampleRate > 0.0f)) return;  // a rate of 0 keeps every coefficient
  sampleRate_ = sampleRate;
  echParMs_ = 0.001f * sampleRate;
  invSampleRate_ = 1.0f / sampleRate;
  rapport44k_ = sampleRate / 44100.0f;
  T2_ = static_cast<double>(0.5f * invSampleRate_);
  T2carre_ = T2_ * T2_;

  const double spms = static_cast<double>(echParMs_);
  coef2msEch_ = Coefficient(1.0, 2.0, spms);
  coef10msEch_ = Coefficient(1.0, 10.0, spms);
  // These two steps are applied once per frame, so they depend on longueurTrame_ as well as on the
  // rate.
  coef10msTrame_ = Coefficient(longueurTrame_, 10.0, spms);
  coef30msTrame_ = Coefficient(longueurTrame_, 30.0, spms);

  // Pole 10^(-48 / fs): the corner stays near 17.6 Hz at every rate.
  dc0_ = static_cast<float>(std::pow(10.0, -16.0 / sampleRate * 3.0));
  // The two coefficients add up to 1, so the tracked level settles exactly on a constant input and
  // the blocker's output goes to 0.
  dc1_ = 1.0f - dc0_;

  // Drive section: 504 Hz band-pass and notch, bilinear without prewarping.
  const double K = 3166.7253948185116 * T2_;
  const double D = 1.0 + kRacineDeux * K + K * K;
  stCoefDrive& c = cem_.coefDrive;
  c.a1 = 2.0 * (K * K - 1.0) / D;
  // The same as (1 - sqrt(2) K + K * K) / D, since 2.828427124 is twice the square root of 2.
  c.a2 = 1.0 - 2.828427124 * K / D;
  c.bp0 = kRacineDeux * K / D;
  c.bp2 = -kRacineDeux * K / D;
  c.nt0 = (K * K + 1.0) / D;
  c.nt1 = 2.0 * (K * K - 1.0) / D;
  c.nt2 = (K * K + 1.0) / D;

  cem_.T2 = T2_;
  cem_.coef10msEch = coef10msEch_;
  cem_.coef10msTrame = coef10msTrame_;
}

void CFiltreDynamique::Fin() {
  LibereBuffer(bufferSortie_);
  // sortie_ was filled with this buffer, so its pointer is cleared along with the memory.
  sortie_.buffer = nullptr;
  for (float*& m : modulation_) LibereBuffer(m);
  silence_.Fin();
}

// Cutoff, resonance and level are targets to glide to; model, drive amount and drive position
// reach cem_ unsmoothed at the next PrepareTrame. The third argument is ignored.
void CFiltreDynamique::SetFiltre(float cutoff, float resonance, float, int modele, float niveau, float drive,
                                 int positionDrive) {
  cutoffCible_ = cutoff;
  resonanceCible_ = resonance;
  modele_ = modele;
  niveauCible_ = niveau;
  driveAmount_ = 8.9f * drive + 0.1f;
  positionDrive_ = positionDrive;
}

void CFiltreDynamique::SetSurEch(int s) { cem_.surEch = s < 1 ? 1 : (s > 4 ? 4 : s); }

void CFiltreDynamique::Actif(int a) {
  // Runs before the new value is stored, because it compares the old state with the new one.
  InitActifOnOf(actif_, a);
  actif_ = a;
}

void CFiltreDynamique::ForceOnOf(int f) {
  InitActifOnOf(forceOn_, f);
  forceOn_ = f;
}

void CFiltreDynamique::SaisitAmounts() {
  for (auto& liste : listes_) liste.FigeAmounts();
}

// Reacts only to exact changes between 0 and 1; repeating a state does nothing, so calling
// Actif(1) twice does not cut a running glide.
void CFiltreDynamique::InitActifOnOf(int ancien, int nouveau) {
  if (ancien == 0 && nouveau == 1) {
    SaisitAmounts();
    resonance_ = resonanceCible_;
    // The drift is left out here; the following frames bring it back in through the cutoff
    // smoothing.
    cutoff_ = cutoffCible_ * tune_;
    facteurNiveau_ = 1.0f;
    cem_.niveau = niveauCible_;
    cem_.driveLisse = cem_.driveEffectif;
    etatDC_ = 0.0f;
  } else if (ancien == 1 && nouveau == 0) {
    // Only the output is cleared at once. The signal states wait for the next PrepareTrame, which
    // finds the filter off.
    Efface(bufferSortie_, longueurTrame_);
  }
}

// Unlike a switch-on, this leaves the DC state and the smoothed drive as they are.
void CFiltreDynamique::Restart() {
  SaisitAmounts();
  resonance_ = resonanceCible_;
  cutoff_ = cutoffCible_ * tune_;
  cem_.niveau = niveauCible_ * facteurNiveau_;
  Efface(bufferSortie_, longueurTrame_);
}

stEchangeAudio* CFiltreDynamique::GetStructureEchangeSortie() {
  // Holding the output is one of the three conditions for rendering, so each call needs its
  // matching LibereStructureEchangeSortie.
  activation_.Prend();
  return &sortie_;
}

int CFiltreDynamique::LibereStructureEchangeSortie() {
  const int avant = activation_.utilisateurs;
  activation_.Rend();
  return avant;
}

int CFiltreDynamique::ConnectionEntree(int type, stEchangeAudio* source, int cle, int opt1, int opt2) {
  // Refusing a null source matters later: Modulation reads e.source without testing it.
  if (type < kEntreeAudio || type > kEntreeDrive || !source) return 0;
  return Liste(type).Connection(source, cle, opt1, opt2);
}

void CFiltreDynamique::AmountConnectionEntree(int cle, int type, int, float amount) {
  if (type < kEntreeAudio || type > kEntreeDrive) return;
  Liste(type).InitAmount(cle, amount);
}

void CFiltreDynamique::DeconnectionEntree(int type, int cle) {
  if (type < kEntreeAudio || type > kEntreeDrive) return;
  Liste(type).Deconnection(cle);
}

const float* CFiltreDynamique::BufferModulation(int type) const {
  // Type 2 maps to buffer 0 and type 4 to buffer 2; the audio input has no modulation buffer and
  // gives null.
  return type >= kEntreeCutoff && type <= kEntreeDrive ? modulation_[type - kEntreeCutoff] : nullptr;
}

float CFiltreDynamique::GlisseModulation(int type) const {
  return type >= kEntreeCutoff && type <= kEntreeDrive ? glisse_[type - kEntreeCutoff] : 0.0f;
}

void CFiltreDynamique::Traitement() {
  if (!PrepareTrame()) return;
  TraitementModele();
  TermineTrame();
}

bool CFiltreDynamique::PrepareTrame(bool dcPlusTard) {
  const int n = longueurTrame_;
  if (!(activation_.actif && actif_ && forceOn_)) {
    // TermineTrame arms this flag after each rendered frame, so the first idle frame clears
    // everything and the next ones return at once.
    if (activation_.EffacementDu()) {
      Efface(bufferSortie_, n);
      etatDC_ = 0.0f;
      cem_.EffaceSignal();
    }
    return false;
  }

  // Analogue drift: a logistic map at r = 4 low-passed very slowly.
  xDerive_ = Borne(4.0 * kDerive_ * xDerive_ * (1.0 - xDerive_), 1e-16, 0.9999999999999999);
  // The target 1 - 2x lies within -1..1, so a step of 2e-6 moves the drift by at most about 4e-6
  // per frame.
  derive_ =
      static_cast<float>(derive_ - (derive_ - (1.0 - 2.0 * xDerive_)) * static_cast<double>(coefDerive_));
  Vide37(derive_);

  resonance_ += (resonanceCible_ - resonance_) * coef30msTrame_;
  Vide37(resonance_);
  const float cibleCutoff = cutoffCible_ * tune_ * (1.0f + derive_ * profondeurDerive_);
  cutoff_ += (cibleCutoff - cutoff_) * coef30msTrame_;
  // A non-finite setting must not stick once a sane one arrives.
  if (!std::isfinite(cutoff_)) cutoff_ = cibleCutoff;
  if (!std::isfinite(resonance_)) resonance_ = resonanceCible_;

  for (int p = 0; p < 3; ++p) Modulation(p);

  stListeEntrees<N>& audio = Liste(kEntreeAudio);
  // With no input the frame is zeros but still goes through the model, so its stored energy can
  // ring out.
  if (audio.EstVide()) {
    Efface(bufferSortie_, n);
    etatDC_ = 0.0f;
  } else {
    audio.SommeAudio(bufferSortie_, n, coef10msTrame_);
    if (dcPlusTard)
      dcEnAttente_ = 1;
    else
      BloqueurDC();
  }

  // Comes last because it copies the smoothed cutoff and resonance by value.
  PrepareModele();
  return true;
}

// t follows the slow part of the input and is subtracted after its update. A step from 0 to 1 at
// 44100 Hz gives about 0.9975, then 0.995, decaying towards 0.
void CFiltreDynamique::BloqueurDC() {
  float t = etatDC_;
  for (int i = 0; i < longueurTrame_; ++i) {
    const float x = bufferSortie_[i];
    t = dc0_ * t + dc1_ * x;
    Vide37(t);
    bufferSortie_[i] = x - t;
  }
  // A NaN or infinity would otherwise stay in the recursion for good; resetting it lets the next
  // frame start clean.
  etatDC_ = std::isfinite(t) ? t : 0.0f;
  dcEnAttente_ = 0;
}

// The blockers waiting, up to 16 filters at once in lanes of four (the
// operations of BloqueurDC, lane by lane: the same bits). A filter whose frame
// has another length runs alone.
void CFiltreDynamique::BloqueursDC(CFiltreDynamique* const* filtres, int nombre) {
  using V4 = float __attribute__((vector_size(16)));
  using M4 = int32_t __attribute__((vector_size(16)));
  // The frame limit bounds the stack array x below, 64 samples by 16 lanes.
  constexpr int kVoies = 16, kTrameMax = 64;
  CFiltreDynamique* voie[kVoies];
  int nb = 0, n = 0;
  // Runs the gathered group and empties it: nothing for none, the scalar blocker for one, the
  // vector loop from two up.
  auto lance = [&]() {
    if (nb == 1) voie[0]->BloqueurDC();
    if (nb <= 1) {
      nb = 0;
      return;
    }
    const int blocs = (nb + 3) / 4;
    // The zero fill matters for a partly used last block: five filters take two blocks, and the
    // three spare lanes just compute zeros.
    alignas(16) float x[kTrameMax][kVoies] = {};
    alignas(16) float t0[kVoies] = {}, a0[kVoies] = {}, b0[kVoies] = {};
    for (int k = 0; k < nb; ++k) {
      const CFiltreDynamique& f = *voie[k];
      for (int i = 0; i < n; ++i) x[i][k] = f.bufferSortie_[i];
      t0[k] = f.etatDC_, a0[k] = f.dc0_, b0[k] = f.dc1_;
    }
    V4 t[kVoies / 4], a[kVoies / 4], b[kVoies / 4];
    for (int q = 0; q < blocs; ++q) {
      std::memcpy(&t[q], t0 + 4 * q, sizeof(V4));
      std::memcpy(&a[q], a0 + 4 * q, sizeof(V4));
      std::memcpy(&b[q], b0 + 4 * q, sizeof(V4));
    }
    const M4 absolu = {0x7fffffff, 0x7fffffff, 0x7fffffff, 0x7fffffff};
    const V4 seuil = {1e-37f, 1e-37f, 1e-37f, 1e-37f};
    // Samples form the outer loop because each depends on the state left by the previous one; the
    // blocks are independent of each other.
    for (int i = 0; i < n; ++i)
      for (int q = 0; q < blocs; ++q) {
        V4 xv;
        std::memcpy(&xv, &x[i][4 * q], sizeof xv);
        V4 tv = a[q] * t[q] + b[q] * xv;
        // Clearing the sign bit gives the absolute value. The comparison sets all bits in small
        // lanes, whose inverse then zeroes them; a NaN lane compares false and is kept, as in the
        // scalar version.
        const M4 petit = reinterpret_cast<V4>(reinterpret_cast<M4>(tv) & absolu) < seuil;
        tv = reinterpret_cast<V4>(reinterpret_cast<M4>(tv) & ~petit);  // Vide37
        t[q] = tv;
        const V4 y = xv - tv;
        std::memcpy(&x[i][4 * q], &y, sizeof y);
      }
    for (int q = 0; q < blocs; ++q) std::memcpy(t0 + 4 * q, &t[q], sizeof(V4));
    for (int k = 0; k < nb; ++k) {
      CFiltreDynamique& f = *voie[k];
      for (int i = 0; i < n; ++i) f.bufferSortie_[i] = x[i][k];
      f.etatDC_ = std::isfinite(t0[k]) ? t0[k] : 0.0f;
      f.dcEnAttente_ = 0;
    }
    nb = 0;
  };
  for (int k = 0; k < nombre; ++k) {
    CFiltreDynamique& f = *filtres[k];
    // Filters that are idle or have no audio input were never marked and are passed over.
    if (!f.dcEnAttente_) continue;
    if (f.longueurTrame_ > kTrameMax) {
      f.BloqueurDC();
      continue;
    }
    // A group shares one length n, so a different length first runs what has been gathered.
    if (nb > 0 && f.longueurTrame_ != n) lance();
    n = f.longueurTrame_;
    voie[nb++] = &f;
    if (nb == kVoies) lance();
  }
  lance();
}

// Port 0..2 reads list port + 1, since list 0 is the audio input.
void CFiltreDynamique::Modulation(int port) {
  const int n = longueurTrame_;
  stListeEntrees<N>& liste = listes_[port + 1];
  float* buf = modulation_[port];
  if (liste.EstVide()) {
    Efface(buf, n);
    glisse_[port] = 0.0f;
    modParEchantillon_[port] = 0;
    return;
  }
  float sommeTrame = 0.0f;
  bool parTrame = false, parEch = false;
  for (int j = 0; j < liste.nombre; ++j) {
    const stEntree& e = liste.slot[j];
    const float a = e.amountCible;
    if (e.source->rythme == kRythmeTrame) {
      sommeTrame += a * e.source->Premier();
      parTrame = true;
      continue;
    }
    const float* src = e.source->buffer;  // an event stream carries no samples: zeros
    // The first per-sample source overwrites last frame's content and the later ones add to it, so
    // no clearing pass is needed.
    if (!parEch) {
      for (int i = 0; i < n; ++i) buf[i] = src ? a * src[i] : 0.0f;
      parEch = true;
    } else if (src) {
      for (int i = 0; i < n; ++i) buf[i] += a * src[i];
    }
  }
  // Per-frame sources are summed into one value that glides sample by sample. It is added to
  // per-sample content if there is some; otherwise it must overwrite, as buf still holds the
  // previous frame.
  if (parTrame) {
    float v = glisse_[port];
    Vide37(v);
    if (parEch)
      v = GlisseTrame(v, sommeTrame, coef2msEch_, n, [buf](int i, float x) { buf[i] += x; });
    else
      v = GlisseTrame(v, sommeTrame, coef2msEch_, n, [buf](int i, float x) { buf[i] = x; });
    Vide37(v);
    glisse_[port] = std::isfinite(v) ? v : 0.0f;
  } else {
    // The next per-frame source to be connected will glide up from 0.
    glisse_[port] = 0.0f;
  }
  modParEchantillon_[port] = parEch ? 1 : 0;
}

void CFiltreDynamique::PrepareModele() {
  facteurNiveau_ = 1.0f;
  stTrameCem3320& t = cem_;
  t.modele = modele_;
  t.buffer = bufferSortie_;
  t.n = longueurTrame_;
  t.modCutoff = modulation_[0];
  t.modResonance = modulation_[1];
  t.modDrive = modulation_[2];
  t.cutoff = cutoff_;
  t.resonance = resonance_;
  t.niveauCible = std::isfinite(niveauCible_) ? niveauCible_ : 0.0f;  // a broken level mutes
  t.driveAmount = driveAmount_;
  t.drivePosition = positionDrive_;
}

// Relies on the model codes being contiguous, 9 to 13; a new code outside that range needs this
// test changed as well as the switch.
bool CFiltreDynamique::ModeleConnu() const {
  // Any other code lets the DC-blocked input pass unchanged.
  return cem_.atan && modele_ >= kModeleLP24 && modele_ <= kModeleBP6;
}

void CFiltreDynamique::TraitementModele() {
  if (!ModeleConnu()) return;
  stTrameCem3320& t = cem_;
  switch (modele_) {
    case kModeleLP24:
      CalculFiltreCEM3320_LP24(t);
      break;
    case kModeleLP12:
      CalculFiltreCEM3320_LP12(t);
      break;
    case kModeleHP12:
      CalculFiltreCEM3320_HP12(t);
      break;
    case kModeleBP12:
      CalculFiltreCEM3320_BP12(t);
      break;
    case kModeleBP6:
      CalculFiltreCEM3320_BP6(t);
      break;
  }
}

void CFiltreDynamique::TermineTrame() {
  GardeSilence();
  activation_.effacementEnAttente = 1;
}

// Judges the frame by its first sample. Twenty tiny frames raise the count from 0 to 20, and from
// the twenty-first on each such frame is flushed, until a first sample of 1e-20 or more resets the
// count.
void CFiltreDynamique::GardeSilence() {
  // Signed test: every negative first sample counts toward the flush, like a
  // tiny positive one.
  const float x0 = bufferSortie_[0];
  if (x0 >= 1e-20f) {
    compteurSilence_ = 0;
    return;
  }
  // An exact zero neither counts nor resets.
  if (x0 == 0.0f) return;
  if (compteurSilence_ < 20) {
    ++compteurSilence_;
    return;
  }
  compteurSilence_ = 20;
  for (int i = 0; i < longueurTrame_; ++i) Vide37(bufferSortie_[i]);
  stEtatCem3320& e = cem_.etat;
  for (double* v : {&e.u1, &e.u2, &e.hp1, &e.hp2, &e.h1, &e.h2, &e.y1, &e.y2, &e.op1, &e.op2, &e.o1, &e.o2})
    Vide38(*v);
  Vide37(etatDC_);
}

}  // namespace tolv
