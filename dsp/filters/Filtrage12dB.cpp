/*
 * Runs the complete filter on audio blocks: a first pair of sections, the FIR correction, a second
 * pair and an output gain. Setters only store values or move the design state; Filtrage12dB takes
 * up pending parameters at the start of a block, calls CalculImpulsion and then filters. Input
 * passes through a doubled ring buffer, which gives the FIR its past samples in one contiguous
 * run. Coefficients, gain and FIR all glide with the same constant k_. When input, history and
 * state are all at rest, the known output value is written again without filtering.
 */
#include "dsp/filters/Filtrage12dB.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "dsp/foundation/Echange.h"

namespace tolv {
namespace {

// a0 is left out because the filters do not read it. The sum is compared with 0.001 to decide
// whether a section still has to glide.
inline double DistanceCoefficients(const Coefficients12dB& a, const Coefficients12dB& b) {
  return std::fabs(a.a1 - b.a1) + std::fabs(a.a2 - b.a2) + std::fabs(a.b0 - b.b0) + std::fabs(a.b1 - b.b1) +
         std::fabs(a.b2 - b.b2);
}

// Each call closes the share k of the remaining gap, so the approach is exponential and never
// overshoots for k between 0 and 1.
inline void Glisse(double& c, double cible, float k) { c = c - (c - cible) * k; }

template <bool Limite>
void FiltreSection(Coefficients12dB& c, const Coefficients12dB& cible, double* etat, const float* entree,
                   float* sortie, int n, bool glisse, float k) {
  // etat points at x1 of a section and is read as four doubles in a row, so x1, x2, y1, y2 must
  // stay adjacent and in this order. Each input sample is read before its output is written, which
  // allows entree and sortie to be the same buffer.
  double x1 = etat[0], x2 = etat[1], y1 = etat[2], y2 = etat[3];
  for (int i = 0; i < n; ++i) {
    if (glisse) {
      Glisse(c.a1, cible.a1, k);
      Glisse(c.a2, cible.a2, k);
      Glisse(c.b0, cible.b0, k);
      Glisse(c.b1, cible.b1, k);
      Glisse(c.b2, cible.b2, k);
    }
    const double x = entree[i];
    double y = c.b0 * x + c.b1 * x1 + c.b2 * x2 - c.a1 * y1 - c.a2 * y2;
    if (Limite) y = std::atan(y);  // soft limit to (-pi/2, pi/2), state included
    sortie[i] = static_cast<float>(y);
    x2 = x1, x1 = x, y2 = y1, y1 = y;
  }
  // c was moved in place as well, so a glide not finished in this block goes on in the next one.
  etat[0] = x1, etat[1] = x2, etat[2] = y1, etat[3] = y2;
}

}  // namespace

CCompteurInstances& CFiltrage12dB::Instances() {
  // One counter shared by all instances, created on first use so that it does not depend on the
  // initialisation order of other globals.
  static CCompteurInstances compteur;
  return compteur;
}

CFiltrage12dB::CFiltrage12dB() : grilles_(&sGrillesNeutres12dB) {
  Instances().Incremente();
  for (auto& c : D_) Identite(c);
  for (auto& c : O_) Identite(c);
  for (auto& c : A_) Identite(c);
  for (auto& s : S_) {
    Identite(s.courant);
    Identite(s.cible);
    s.x1 = s.x2 = s.y1 = s.y2 = 0.0;
  }
}

CFiltrage12dB::~CFiltrage12dB() {
  Fin();
  Instances().Decremente();
}

int CFiltrage12dB::Init(float sampleRate, int longueurBloc) {
  N_ = std::max(longueurBloc, 1);
  actif_ = 0;
  chaos_[0] = 1.0f, chaos_[1] = 2e-06f;
  tableOn_ = 1;
  typeChange_ = 0;
  typeDemande_ = typeCourant_ = 7;
  fNouv_ = fCour_ = 1000.0f;
  gNouv_ = gCour_ = 1.0f;
  rNouv_ = rCour_ = 0.7f;
  grille_ = stEtatGrille12dB{};
  conception_ = stConception{};
  correctionOn_ = limitation_ = 0;
  grille_.iirOn = iirEnService_ = premierePaireActive_ = 0;
  compteurPaire_[0] = compteurPaire_[1] = 0;
  gainCible_ = gainCourant_ = grille_.volume = 1.0f;
  for (auto& c : D_) Identite(c);
  for (auto& c : O_) Identite(c);
  for (auto& c : A_) Identite(c);
  for (auto& s : S_) {
    Identite(s.courant);
    Identite(s.cible);
    s.x1 = s.x2 = s.y1 = s.y2 = 0.0;
  }
  second_ = arriere_ = secondEnService_ = arriereEnService_ = 0;
  secondeImpulsion_ = secondeCible_ = cibleHautePasse_ = 0;
  nouvelleCorrection_ = 0;
  // Correction defaults: 50 taps, flat-free window, centred 501-point sinc.
  grille_.longueur = 50;
  grille_.fraction = 0.0f;
  grille_.position = 0.5f;
  // Falls back to the last table entry when no size exceeds 401.
  int index = kNombreTaillesSinCard - 1;
  for (int i = 0; i < kNombreTaillesSinCard; ++i)
    if (sTableTailleSinCard[i] > 401) {
      index = i;
      break;
    }
  grille_.indexSinc = index;
  grille_.longueurSinc = sTableTailleSinCard[index];
  etat_ = kEtatConception;
  redemande_ = 0;
  sinusTest_ = sinusPas_ = sinusLecture_ = 0;
  sinusPeriode_ = 4400;

  // The correction and the history must exist before initialise_ is set: until then Filtrage12dB
  // returns at once.
  correction_.Init();
  // Room for a block plus the longest correction's past samples.
  Lh_ = N_ + CCorrection12dB::kTapsMax + 2;
  // Twice Lh_ because every sample is stored at p_ and again at p_ + Lh_. A reader going back from
  // q_ then never has to wrap.
  AlloueBuffer(historique_, 2 * Lh_);
  p_ = 0;
  q_ = Lh_;

  ChgtFreq(sampleRate);
  initialise_ = 1;
  return 0;
}

void CFiltrage12dB::ChgtFreq(float sampleRate) {
  fs_ = sampleRate;
  inverseFs_ = 1.0f / sampleRate;
  echelle_ = sampleRate / 44100.0f;
  parMs_ = sampleRate / 1000.0f;
  // A time constant of 2 ms in samples. At 44100 Hz parMs_ is 44.1, so k_ = 1 - exp(-1 / 88.2),
  // about 0.0113. The fade of the FIR passes 0.99 after some 4.6 time constants, about 9 ms.
  k_ = static_cast<float>(1.0 - std::exp(-1.0 / (2.0 * parMs_)));
  RelanceConception();
}

void CFiltrage12dB::ReStart() {
  for (auto& s : S_) {
    s.x1 = s.x2 = s.y1 = s.y2 = 0.0;
    // With no past signal left there is nothing to glide from, so the coefficients jump to their
    // targets.
    s.courant = s.cible;
  }
  if (initialise_ && historique_) Efface(historique_, 2 * Lh_);
  // The history has just been cleared, so the whole ring counts as +0. The remembered rest frames
  // are dropped because the section states have changed.
  zerosHistorique_ = initialise_ && historique_ ? Lh_ : 0;
  repos_ = 0;
}

void CFiltrage12dB::Fin() {
  // Cleared first, so that Filtrage12dB does nothing once the buffers are gone. Init has to run
  // again before any further use.
  initialise_ = 0;
  correction_.Fin();
  LibereBuffer(historique_);
}

// Drops a design under way and starts from the first step. The setters that change how a design is
// made use it; parameter changes go through RedemandeConception instead.
void CFiltrage12dB::RelanceConception() {
  etat_ = kEtatConception;
  redemande_ = 0;
}

void CFiltrage12dB::RedemandeConception() {
  // A design under way finishes and installs first; otherwise a request that
  // changes every block would restart it forever and never be heard.
  if (etat_ == kEtatReponses || etat_ == kEtatAttente || etat_ == kEtatFIR)
    redemande_ = 1;
  else
    etat_ = kEtatConception;
}

// The request is only noted here and taken up by the next block. Going from 7 to 5 and back to 7
// in between still leaves typeChange_ set and causes one redesign.
void CFiltrage12dB::SetTypeFiltre(int kind) {
  if (kind != typeDemande_) {
    typeDemande_ = kind;
    typeChange_ = 1;
  }
}

// The values wait here until the next block compares them with the current ones. A NaN differs
// even from itself, so storing it would ask for a new design at every block.
void CFiltrage12dB::SetParamFiltre(float frequence, float gain, float resonance) {
  // A value that is not a number keeps the previous one.
  if (!std::isnan(frequence)) fNouv_ = frequence;
  if (!std::isnan(gain)) gNouv_ = gain;
  if (!std::isnan(resonance)) rNouv_ = resonance;
}

void CFiltrage12dB::SetTableOn(int on) {
  tableOn_ = on;
  RelanceConception();
}

void CFiltrage12dB::SetCorrection(int on) {
  correctionOn_ = on;
  RelanceConception();
}

void CFiltrage12dB::SetIIR(int on) {
  grille_.iirOn = on;
  RelanceConception();
}

void CFiltrage12dB::SetInversionAutorise(int on) {
  inversion_ = on;
  RelanceConception();
}

// mode puts the FIR in series after the first pair; a non-zero drapeau keeps the parallel
// application even then.
void CFiltrage12dB::SetFIRSurIIR(int mode, int drapeau) {
  firSurIir_ = mode;
  firSurIirDrapeau_ = drapeau;
  RelanceConception();
}

void CFiltrage12dB::SetCalageCorrection(float position, int longueur) {
  grille_.position = std::min(std::max(position, 0.0f), 1.0f);
  int index = kNombreTaillesSinCard - 1;
  // The comparison is strict: a length equal to an entry moves on past it, and a length that no
  // entry exceeds gets the last one.
  for (int i = 0; i < kNombreTaillesSinCard; ++i)
    if (sTableTailleSinCard[i] > longueur) {
      index = i;
      break;
    }
  grille_.indexSinc = index;
  grille_.longueurSinc = sTableTailleSinCard[index];
  RelanceConception();
}

void CFiltrage12dB::SetLongueurCorrection(int longueur, int, float fraction) {
  grille_.longueur = BorneLongueurCorrection(longueur);
  // Stored as given, since Ponderation limits the share to 0..1 itself. The unnamed argument is
  // ignored.
  grille_.fraction = fraction;
  RelanceConception();
}

void CFiltrage12dB::SetSortieSinusCard(float x, int on, int pas) {
  sinusTest_ = on;
  sinusPas_ = pas;
  // x = 0 gives a period of 44 samples and x = 1 gives 5720 + 44 = 5764.
  sinusPeriode_ = static_cast<int>(x * 130.0f * 44.0f + 44.0f);
}

void CFiltrage12dB::SetGrilles(const stJeuGrilles12dB* grilles) {
  // Only the pointer is kept, so the grids must outlive their use here. Null selects the neutral
  // set.
  grilles_ = grilles ? grilles : &sGrillesNeutres12dB;
  RelanceConception();
}

int CFiltrage12dB::GetNewCorrection() {
  // Reading clears the flag, so a second reader would miss the change.
  const int n = nouvelleCorrection_;
  nouvelleCorrection_ = 0;
  return n;
}

const float* CFiltrage12dB::GetCorrection(int* longueur) const {
  *longueur = correction_.LongueurActive();
  // Points into the correction's own buffers, not to a copy: later designs switch buffers and
  // overwrite these taps.
  return correction_.FIRActif();
}

namespace {

// True when every sample of x is +0 (not -0).
bool PositifsNuls(const float* x, int n) {
  // The OR of all bit patterns is zero only when each one is. A -0 has its sign bit set
  // (0x80000000) and fails the test, as does any other value.
  uint32_t bits = 0;
  for (int i = 0; i < n; ++i) {
    uint32_t b;
    std::memcpy(&b, &x[i], sizeof b);
    bits |= b;
  }
  return bits == 0;
}

}  // namespace

// Collects what decides the output for a silent input. A new member that influences the sound has
// to be added here and in MemeRepos, or a stale value could be replayed after it changes.
void CFiltrage12dB::PrendRepos(stRepos& r) const {
  std::memset(&r, 0, sizeof r);  // padding included, for memcmp
  std::memcpy(r.S, S_, sizeof S_);
  r.fir = correction_.FIRActif();
  r.grilles = grilles_;
  r.gainCourant = gainCourant_, r.gainCible = gainCible_, r.fondu = correction_.Fondu();
  r.fCour = fCour_, r.gCour = gCour_, r.rCour = rCour_, r.fs = fs_, r.k = k_;
  r.chaos[0] = chaos_[0], r.chaos[1] = chaos_[1];
  r.etat = etat_, r.typeCourant = typeCourant_, r.actif = actif_, r.tableOn = tableOn_;
  r.correctionOn = correctionOn_, r.limitation = limitation_, r.inversion = inversion_;
  r.iirEnService = iirEnService_, r.secondEnService = secondEnService_,
  r.arriereEnService = arriereEnService_;
  r.premierePaireActive = premierePaireActive_, r.second = second_, r.arriere = arriere_;
  r.longueurFIR = correction_.LongueurActive();
  r.compteurs[0] = compteurPaire_[0], r.compteurs[1] = compteurPaire_[1];
  r.N = N_;
}

// PrendRepos(r) would give r: compared in place, the frame at rest copies nothing.
bool CFiltrage12dB::MemeRepos(const stRepos& r) const {
  // The sections are compared byte by byte, so 0 and -0 count as different. The loose floats use
  // ==, where a NaN never matches and sends the frame through the full path.
  return std::memcmp(r.S, S_, sizeof S_) == 0 && r.fir == correction_.FIRActif() && r.grilles == grilles_ &&
         r.gainCourant == gainCourant_ && r.gainCible == gainCible_ && r.fondu == correction_.Fondu() &&
         r.fCour == fCour_ && r.gCour == gCour_ && r.rCour == rCour_ && r.fs == fs_ && r.k == k_ &&
         r.chaos[0] == chaos_[0] && r.chaos[1] == chaos_[1] && r.etat == etat_ &&
         r.typeCourant == typeCourant_ && r.actif == actif_ && r.tableOn == tableOn_ &&
         r.correctionOn == correctionOn_ && r.limitation == limitation_ && r.inversion == inversion_ &&
         r.iirEnService == iirEnService_ && r.secondEnService == secondEnService_ &&
         r.arriereEnService == arriereEnService_ && r.premierePaireActive == premierePaireActive_ &&
         r.second == second_ && r.arriere == arriere_ && r.longueurFIR == correction_.LongueurActive() &&
         r.compteurs[0] == compteurPaire_[0] && r.compteurs[1] == compteurPaire_[1] && r.N == N_;
}

void CFiltrage12dB::AjouteHistorique(const float* x, int n) {
  if (n <= 0) return;
  // Counts the newest samples in an unbroken run of +0, capped at the ring's length. One other
  // value anywhere in the block resets it to 0, even if zeros follow.
  zerosHistorique_ = PositifsNuls(x, n) ? std::min(zerosHistorique_ + n, Lh_) : 0;
  // The caller must keep p_ + n within Lh_; a longer write would run from the first copy into the
  // second.
  std::memcpy(historique_ + p_, x, sizeof(float) * static_cast<size_t>(n));
  std::memcpy(historique_ + p_ + Lh_, x, sizeof(float) * static_cast<size_t>(n));
  p_ += n;
  q_ = p_ + Lh_;
}

void CFiltrage12dB::Filtrage12dB(const float* entree, float* sortie, int n) {
  if (!initialise_) return;
  // Blocks longer than the capacity given to Init are filtered in pieces.
  while (n > N_) {
    // Each piece goes through the whole path, so parameters are taken up and the design may
    // advance once per piece.
    Filtrage12dB(entree, sortie, N_);
    entree += N_;
    sortie += N_;
    n -= N_;
  }
  if (n <= 0) return;

  // A bell at exactly 0 dB passes the signal untouched.
  if (typeCourant_ == 14 && typeDemande_ == 14 && gCour_ == 0.0f && gNouv_ == 0.0f) {
    if (entree != sortie) std::memmove(sortie, entree, sizeof(float) * static_cast<size_t>(n));
    return;
  }
  // At rest: +0 in, nothing pending, the history all +0; a frame that finds
  // the state the frame before left unchanged writes that frame's value again.
  const bool auRepos = raccourcis_ && !sinusTest_ && !firSurIir_ && etat_ == kEtatRepos && !redemande_ &&
                       !typeChange_ && fNouv_ == fCour_ && rNouv_ == rCour_ && gNouv_ == gCour_ &&
                       zerosHistorique_ >= Lh_ && PositifsNuls(entree, n);
  // sortie moves forward when the ring wraps, so the start and length of the frame are kept for
  // the check at the end.
  float* const trame = sortie;
  const int nTrame = n;
  int slot = -1;
  if (auRepos) {
    // Two lengths are remembered because cutting long blocks alternates between them: 700 samples
    // with N_ = 512 come as 512 and 188.
    for (int k = 0; k < 2; ++k)
      if ((repos_ >> k & 1) && nRepos_[k] == n) slot = k;
    if (slot >= 0 && !MemeRepos(etatRepos_)) {
      repos_ = 0;
      slot = -1;
    }
    if (slot >= 0) {
      float v;
      std::memcpy(&v, &bitsRepos_[slot], sizeof v);
      for (int i = 0; i < n; ++i) sortie[i] = v;
      p_ += n;  // the +0 it would write are already there
      // Lands where the normal path would, so a later frame finds the ring as if every sample had
      // been written.
      if (p_ >= Lh_) p_ -= Lh_;
      q_ = p_ + Lh_;
      ++tramesRepos_;
      return;
    }
  } else {
    repos_ = 0;
  }
  // Taken before the frame runs. If the state is the same afterwards, an equal silent frame must
  // give the same output again.
  stRepos avant;
  if (auRepos) PrendRepos(avant);

  // Each request compares before copying the new value; with the order reversed, a change would go
  // unnoticed.
  if (fNouv_ != fCour_) RedemandeConception();
  fCour_ = fNouv_;
  if (rNouv_ != rCour_) RedemandeConception();
  rCour_ = rNouv_;
  if (gNouv_ != gCour_) RedemandeConception();
  gCour_ = gNouv_;
  if (typeChange_) {
    typeChange_ = 0;
    typeCourant_ = typeDemande_;
    RedemandeConception();
  }
  // Runs after the new parameters are in place and before the audio, so whatever it installs is
  // heard in this same block.
  CalculImpulsion();

  if (firSurIir_) {
    // Here the first pair reads entree directly, because the history receives the pair's output
    // and not the input.
    FiltrageBloc(sortie, entree, n);
    return;
  }
  int reste = n;
  // A block that reaches the end of the ring is filtered in two parts. With Lh_ = 600, p_ = 500
  // and 128 samples, 100 fill the ring and 28 go on from its start. After the wrap q_ = Lh_ still
  // marks the end of the newest samples, now in the first copy.
  if (p_ + reste >= Lh_) {
    const int m = Lh_ - p_;
    AjouteHistorique(entree, m);
    p_ = 0;
    q_ = Lh_;
    FiltrageBloc(sortie, nullptr, m);
    entree += m;
    sortie += m;
    reste -= m;
  }
  AjouteHistorique(entree, reste);
  FiltrageBloc(sortie, nullptr, reste);

  if (!auRepos) return;
  stRepos apres;
  PrendRepos(apres);
  uint32_t b0;
  std::memcpy(&b0, trame, sizeof b0);
  // A byte comparison works because PrendRepos clears the padding first. The output must also hold
  // one single bit pattern, as only one value per length is stored.
  bool constante = std::memcmp(&avant, &apres, sizeof avant) == 0;
  for (int i = 1; constante && i < nTrame; ++i) {
    uint32_t b;
    std::memcpy(&b, &trame[i], sizeof b);
    constante = b == b0;
  }
  if (!constante) {
    repos_ = 0;
    return;
  }
  // Both slots share etatRepos_, so a different state makes the other slot's value worthless too.
  if (repos_ && std::memcmp(&apres, &etatRepos_, sizeof apres) != 0) repos_ = 0;
  const int k = (repos_ & 1) ? 1 : 0;  // a free slot (this length has none: it was looked up)
  etatRepos_ = apres;
  nRepos_[k] = nTrame;
  bitsRepos_[k] = b0;
  repos_ |= 1 << k;
}

void CFiltrage12dB::FiltrageBloc(float* sortie, const float* entree, int n) {
  // Choosing the limiter once per block lets the sample loop be compiled without the test.
  if (limitation_)
    FiltrageBlocT<true>(sortie, entree, n);
  else
    FiltrageBlocT<false>(sortie, entree, n);
}

// One pair of sections (0-1 before the correction, 2-3 after it), gliding its
// coefficients while they are more than 0.001 away from their targets, followed
// by the tiny-signal check of the pair.
template <bool Limite>
void CFiltrage12dB::Paire(int premier, const float* entree, float* sortie, int n, double distance,
                          bool premierePaire) {
  stSection& a = S_[premier];
  stSection& b = S_[premier + 1];
  // One distance covers the pair, so both sections glide or stop together. Below the threshold the
  // coefficients jump the remaining gap, which ends the exponential approach.
  const bool glisse = distance > 0.001;
  if (!glisse) {
    a.courant = a.cible;
    if (secondEnService_) b.courant = b.cible;
  }
  // Passing the address of x1 hands over all four state values.
  FiltreSection<Limite>(a.courant, a.cible, &a.x1, entree, sortie, n, glisse, k_);
  if (secondEnService_) FiltreSection<Limite>(b.courant, b.cible, &b.x1, sortie, sortie, n, glisse, k_);
  // With the IIR off, the targets are the identity. Once they are reached the pair runs this last
  // block and is skipped from the next one on.
  if (!glisse && premierePaire && !iirEnService_) premierePaireActive_ = 0;

  if (n < 1) return;
  int& compteur = compteurPaire_[premierePaire ? 0 : 1];
  const float v = sortie[0];
  if (v >= 1e-20f) {
    compteur = 0;
  } else if (v != 0.0f && compteur++ >= 20) {
    compteur = 20;
    for (int i = 0; i < n; ++i)
      if (std::fabs(sortie[i]) < 1e-37f) sortie[i] = 0.0f;
    stSection* sections[2] = {&a, secondEnService_ ? &b : nullptr};
    for (stSection* s : sections) {
      if (!s) continue;
      // The outputs feed back into the recursion, so clearing the block alone would let the tiny
      // values return.
      if (std::fabs(s->y1) < 1e-38) s->y1 = 0.0;
      if (std::fabs(s->y2) < 1e-38) s->y2 = 0.0;
    }
  }
}

template <bool Limite>
void CFiltrage12dB::FiltrageBlocT(float* sortie, const float* entree, int n) {
  if (sinusTest_) {
    // Test output: the stored target response, read at its own pace.
    correction_.FonduTermine();
    const float* t = correction_.Cible();
    for (int i = 0; i < n; ++i) {
      // Past the sinc's length the output is silence until the index wraps. With a non-zero
      // sinusPas_ it goes 0, 4, 8 and restarts at 2; otherwise it steps by 1 and restarts at 0.
      sortie[i] = sinusLecture_ < grille_.longueurSinc ? t[sinusLecture_] : 0.0f;
      if (sinusPas_) {
        sinusLecture_ += 4;
        if (sinusLecture_ > 4 * sinusPeriode_) sinusLecture_ = 2;
      } else {
        sinusLecture_ = sinusLecture_ < sinusPeriode_ ? sinusLecture_ + 1 : 0;
      }
    }
    return;
  }

  if (iirEnService_) {
    premierePaireActive_ = 1;
  } else {
    // A running first pair glides to the identity before it stops.
    Identite(S_[0].cible);
    if (second_) Identite(S_[1].cible);
  }
  // Without a direct input, the newest n samples end at q_ in the history. Reading them there lets
  // the caller filter in place.
  const float* x = entree ? entree : historique_ + q_ - n;
  if (premierePaireActive_) {
    double d = DistanceCoefficients(S_[0].courant, S_[0].cible);
    if (second_) d += std::fabs(S_[1].courant.a1 - S_[1].cible.a1);
    Paire<Limite>(0, x, sortie, n, d, true);
  } else if (sortie != x) {
    // The dry signal must still reach sortie, because the correction adds to it and does not
    // replace it.
    std::memmove(sortie, x, sizeof(float) * static_cast<size_t>(n));
  }

  if (correctionOn_) {
    const int La = correction_.LongueurActive();
    if (!firSurIir_ || La < 1 || firSurIirDrapeau_) {
      correction_.Application(sortie, historique_ + q_ - n, n, k_);
    } else {
      // FIR in series after the first pair: its output goes through the history.
      int fait = 0;
      while (fait < n) {
        // Limited to the room left in the ring, as AjouteHistorique does not wrap by itself.
        const int m = std::min(n - fait, Lh_ - p_);
        AjouteHistorique(sortie + fait, m);
        if (p_ >= Lh_) {
          p_ = 0;
          q_ = Lh_;
        }
        // Cleared because Application adds. The signal itself comes back through the 1 that
        // ConstruitFIR put on the first tap in this mode.
        std::memset(sortie + fait, 0, sizeof(float) * static_cast<size_t>(m));
        correction_.Application(sortie + fait, historique_ + q_ - m, m, k_);
        fait += m;
      }
    }
  } else {
    correction_.FonduTermine();
  }

  if (arriereEnService_) {
    // Closeness is judged on b1 alone for the first rear section, and on a1 and b1 for the second.
    // A target that differs only in other coefficients is therefore taken at once, without a
    // glide.
    double d = std::fabs(S_[2].courant.b1 - S_[2].cible.b1);
    if (second_)
      d += std::fabs(S_[3].courant.a1 - S_[3].cible.a1) + std::fabs(S_[3].courant.b1 - S_[3].cible.b1);
    Paire<Limite>(2, sortie, sortie, n, d, false);
  }

  if (std::fabs(gainCourant_ - gainCible_) > 0.001f) {
    float g = gainCourant_;
    for (int i = 0; i < n; ++i) {
      // The same glide as the coefficients. From 1 to 0.5 with k_ = 0.0113, the first sample gets
      // about 0.994. Once within 0.001, the gain settles on its target, and a target of exactly 1
      // skips the multiplication.
      g = g - (g - gainCible_) * k_;
      sortie[i] *= g;
    }
    gainCourant_ = g;
  } else {
    gainCourant_ = gainCible_;
    if (gainCible_ != 1.0f)
      for (int i = 0; i < n; ++i) sortie[i] *= gainCible_;
  }
}

}  // namespace tolv
