// Design machine of the two-pole section: one step per block.
#include <algorithm>
#include <cmath>

#include "dsp/filters/Filtrage12dB.h"

namespace tolv {
namespace {

// Designs divide by the frequency and the resonances: whatever a grid or a caller
// hands over, keep them away from 0 (a second resonance of 0 means "as the first").
void Borne(float* f, float* res1, float* res2) {
  // The negated test also catches NaN, which fails each comparison and so becomes 1 Hz here; a
  // plain *f < 1.0f would let it through.
  if (!(*f >= 1.0f)) *f = 1.0f;
  if (!(*res1 >= 0.01f)) *res1 = 0.01f;
  // Exactly 0 passes unchanged because it carries a meaning; a negative value, a NaN or 0.005
  // becomes 0.01.
  if (*res2 != 0.0f && !(*res2 >= 0.01f)) *res2 = 0.01f;
}

}  // namespace

stContexteGrille12dB CFiltrage12dB::Contexte() const { return {grilles_, fs_, echelle_, correctionOn_}; }

// Fills the shared conception_ and solves it at fs. Two inputs come from outside the argument
// list: conception_.compensation, which the caller must set first, and grille_.iirOn, which turns
// the result into the identity. Anything that may clear iirOn therefore has to run before this
// call.
void CFiltrage12dB::CalculCoefficientIIR(float f, float res1, float res2, float gain, int code,
                                         Coefficients12dB* sortie) {
  if (!grille_.iirOn) {
    Identite(*sortie);
    return;
  }
  Borne(&f, &res1, &res2);
  conception_.res1 = res1;
  conception_.res2 = res2;
  conception_.frequence = f;
  conception_.gain = gain;
  conception_.code = code;
  conception_.fsd = fs_;
  conception_.inverseFsd = inverseFs_;
  conception_.inversion = inversion_;
  CalculConception(conception_, sortie);
}

// Same steps at four times the rate, for example 176400 Hz when fs_ is 44100. It ignores iirOn,
// because the correction still needs its target when the IIR is switched off.
void CFiltrage12dB::CalculCoefficientSurEch(float f, float res1, float res2, float gain, int code,
                                            Coefficients12dB* sortie) {
  Borne(&f, &res1, &res2);
  conception_.res1 = res1;
  conception_.res2 = res2;
  conception_.frequence = f;
  conception_.gain = gain;
  conception_.code = code;
  conception_.fsd = 4.0f * fs_;
  conception_.inverseFsd = 1.0f / conception_.fsd;
  conception_.inversion = inversion_;
  CalculConception(conception_, sortie);
}

// Runs one step, chosen by the state on entry, so a state set here takes effect on the next call.
// A corrected design takes the calls 0, 2, 6, with one or more calls in state 4 between 2 and 6 if
// the last cross-fade is unfinished; a design without FIR needs only the call in state 0.
void CFiltrage12dB::CalculImpulsion() {
  switch (etat_) {
    case kEtatConception:
      Etat0();
      break;
    case kEtatReponses:
      Etat2();
      break;
    case kEtatAttente:
      if (correction_.Fondu() > 0.99f) etat_ = kEtatFIR;
      break;
    case kEtatFIR:
      Etat6();
      break;
    default:
      break;
  }
}

// The target of the correction, and no IIR where it could not be designed at fs.
void CFiltrage12dB::O1SiCorrection() {
  // With no FIR there is nothing to take over from the IIR, so iirOn is left alone whatever the
  // frequency.
  if (grille_.longueur == 0) return;
  const stJeuParametres12dB& s = grille_.surEch;
  CalculCoefficientSurEch(s.frequence, s.res1, s.res2, s.gain, s.code, &O_[0]);
  // At 44100 Hz, a grid frequency of 23000 exceeds 22050: the sections designed after this become
  // the identity and the FIR alone carries the target. Callers must therefore run this before D1.
  if (grille_.iir.frequence > fs_ / 2.0f) grille_.iirOn = 0;
}

void CFiltrage12dB::Etat0() {
  // Designs divide by the frequency and the resonance: keep both away from 0.
  stRequete12dB r;
  r.frequence = fCour_ >= 1.0f ? fCour_ : 1.0f;
  r.resonance = rCour_ >= 0.01f ? rCour_ : 0.01f;
  // An infinite or NaN gain would spread into the coefficients, so it is replaced by 0.
  r.gain = std::isfinite(gCour_) ? gCour_ : 0.0f;

  // With the tables off, D_, A_ and O_ stay as SetParamFiltreSepare left them, and only the FIR
  // steps or the installation follow.
  if (tableOn_) {
    ConceptionParType(r);
    // Etat2 measures the impulse response on this copy.
    A_[0] = D_[0];
    secondEnService_ = second_;
    if (second_) A_[1] = D_[1];
    arriereEnService_ = arriere_;
    if (arriere_) {
      S_[2].cible = D_[2];
      if (second_) S_[3].cible = D_[3];
    }
  }
  // A correction needs more steps, so the machine moves on and the old design keeps running.
  // Without one, the design is installed within this same call.
  if (grille_.longueur != 0) {
    correction_.SinusCardinal(grille_.position, grille_.longueurSinc);
    etat_ = kEtatReponses;
    return;
  }
  Installe(0);
}

void CFiltrage12dB::ConceptionParType(const stRequete12dB& r) {
  const stContexteGrille12dB c = Contexte();
  // A reference, not a copy: each InitParamTable call rewrites grille_, and D1 reads whatever the
  // latest one left. Kinds that look up twice must call D1(0) before the second lookup.
  stJeuParametres12dB& iir = grille_.iir;
  auto D1 = [&](int i) {
    CalculCoefficientIIR(iir.frequence, iir.res1, iir.res2, iir.gain, iir.code, &D_[i]);
  };
  // Caps the resonance of the extra sections: a request of 4 gives 1, a request of 0.5 stays 0.5.
  const float rMin1 = std::min(r.resonance, 1.0f);
  // conception_ persists between designs, so the flag set by kinds 15 to 18 must be cleared for
  // the others.
  conception_.compensation = 0;
  const int type = typeCourant_;
  // Kind 4 and unknown kinds reuse their last design, so their target flags must survive too.
  if (type != 4 && type >= 2 && type <= 20) secondeCible_ = cibleHautePasse_ = 0;
  switch (type) {
    case 2:
      InitParamTableHp6(c, r, &grille_);
      O1SiCorrection();
      D1(0);
      second_ = arriere_ = 0;
      grille_.volume = 1.0f;
      break;
    case 3:
    case 5:
      // These kinds bypass the grids, so they must undo what an earlier lookup left: no FIR, and
      // the IIR back on, or the designs below would return the identity.
      grille_.longueur = 0;
      grille_.iirOn = 1;
      CalculCoefficientIIR(r.frequence, r.resonance, r.resonance, r.gain, 3, &D_[0]);
      if (type == 5) CalculCoefficientIIR(r.frequence, 0.707f, 0.707f, r.gain, 3, &D_[1]);
      second_ = type == 5;
      arriere_ = 0;
      grille_.volume = 1.0f;
      break;
    case 6:
    case 7:
      if (type == 6)
        InitParamTableLp6(c, r, &grille_);
      else
        InitParamTableLp(c, r, &grille_);
      O1SiCorrection();
      D1(0);
      second_ = arriere_ = 0;
      grille_.volume = 1.0f;
      break;
    case 8:
    case 9: {
      InitParamTableLp(c, r, &grille_);
      O1SiCorrection();
      D1(0);
      // The second section has the same frequency and gain but resonance 1, so only the first one
      // follows the requested resonance.
      stRequete12dB r1 = r;
      r1.resonance = 1.0f;
      if (type == 8)
        InitParamTableLp6(c, r1, &grille_);
      else
        InitParamTableLp(c, r1, &grille_);
      D1(1);
      second_ = 1;
      arriere_ = 0;
      grille_.volume = 1.0f;
      break;
    }
    case 10:
    case 11:
    case 12:
    case 13:
      InitParamTableShelf(c, type, r, &grille_);
      O1SiCorrection();
      D1(0);
      second_ = arriere_ = 0;
      grille_.volume = 1.0f;
      break;
    case 14:
      InitParamTableBell(c, 14, r, &grille_);
      O1SiCorrection();
      D1(0);
      second_ = arriere_ = 0;
      break;
    case 15:
      InitParamTableLp6(c, r, &grille_);
      conception_.compensation = 1;
      if (grille_.longueur != 0) {
        const stJeuParametres12dB& s = grille_.surEch;
        CalculCoefficientSurEch(s.frequence, s.res1, s.res2, s.gain, 15, &O_[0]);
        if (iir.frequence > fs_ / 2.0f) grille_.iirOn = 0;
      }
      D1(0);
      // Slot 2 is designed at the requested frequency, not the grid's. With second_ at 0 and
      // arriere_ at 1, slots 0 and 2 are in use.
      CalculCoefficientIIR(r.frequence, 1.0f, 1.0f, 0.0f, 2, &D_[2]);
      second_ = 0;
      arriere_ = 1;
      grille_.volume = 1.0f;
      break;
    case 16:
      conception_.compensation = 1;
      if (grille_.longueur != 0) {
        // With the correction settings of the previous design.
        const stJeuParametres12dB& s = grille_.surEch;
        CalculCoefficientSurEch(s.frequence, s.res1, s.res2, s.gain, 15, &O_[0]);
        if (iir.frequence > fs_ / 2.0f) grille_.iirOn = 0;
      }
      InitParamTableLp(c, r, &grille_);
      D1(0);
      CalculCoefficientIIR(r.frequence, rMin1, rMin1, 0.0f, 3, &D_[2]);
      second_ = 0;
      arriere_ = 1;
      // Here the requested gain in dB becomes the output gain: -6 dB gives about 0.501.
      grille_.volume = static_cast<float>(std::pow(10.0, r.gain / 20.0));
      break;
    case 17:
      InitParamTableLp(c, r, &grille_);
      conception_.compensation = 1;
      O1SiCorrection();
      D1(0);
      CalculCoefficientIIR(r.frequence, rMin1, rMin1, 0.0f, 3, &D_[2]);
      InitParamTableLp6(c, r, &grille_);
      D1(1);
      CalculCoefficientIIR(r.frequence, rMin1, rMin1, 0.0f, 2, &D_[3]);
      // Both flags together put all four slots in use; Installe copies slot 3 only in that case.
      second_ = arriere_ = 1;
      grille_.volume = 0.25118864f;  // -12 dB
      break;
    case 18: {
      InitParamTableLp(c, r, &grille_);
      conception_.compensation = 1;
      O1SiCorrection();
      D1(0);
      CalculCoefficientIIR(r.frequence, rMin1, rMin1, 0.0f, 3, &D_[2]);
      CalculCoefficientIIR(r.frequence, rMin1, rMin1, 0.0f, 3, &D_[3]);
      stRequete12dB r1 = r;
      r1.resonance = 1.0f;
      InitParamTableLp(c, r1, &grille_);
      D1(1);
      second_ = arriere_ = 1;
      grille_.volume = 1.0f;
      break;
    }
    case 19:
      InitParamTableBell(c, 19, r, &grille_);
      if (grille_.longueur != 0) {
        const stJeuParametres12dB& s = grille_.surEch;
        CalculCoefficientSurEch(s.frequence, s.res1, s.res2, s.gain, s.code, &O_[0]);
        // The same section runs twice, so the target is doubled as well; secondeCible_ makes Etat2
        // pass O_[1] along with O_[0].
        CalculCoefficientSurEch(s.frequence, s.res1, s.res2, s.gain, s.code, &O_[1]);
        if (iir.frequence > fs_ / 2.0f) grille_.iirOn = 0;
      }
      D1(0);
      D1(1);
      secondeCible_ = 1;
      second_ = 1;
      arriere_ = 0;
      break;
    case 20:
      InitParamTableLoud(0, r, &grille_);
      D1(0);
      InitParamTableLoud(1, r, &grille_);
      D1(1);
      second_ = 1;
      arriere_ = 0;
      break;
    default:
      break;  // kind 4 and unknown kinds keep their last design
  }
}

// Installs the design (and the FIR of longueurFIR taps, 0 for none) together.
void CFiltrage12dB::Installe(int longueurFIR) {
  gainCible_ = grille_.volume;
  S_[0].cible = D_[0];
  secondEnService_ = second_;
  if (second_) S_[1].cible = D_[1];
  arriereEnService_ = arriere_;
  if (arriere_) {
    S_[2].cible = D_[2];
    if (second_) S_[3].cible = D_[3];
  }
  iirEnService_ = grille_.iirOn;
  correction_.Installe(longueurFIR);
  nouvelleCorrection_ = 1;
  etat_ = kEtatRepos;
  if (redemande_) {
    // The request moved on while this design was computed: design the newest one.
    redemande_ = 0;
    etat_ = kEtatConception;
  }
}

// Passes the design at fs (A_) and the target at 4 fs (O_) to correction_, with null for each
// section that is not part of the design. State 4 is skipped when the previous cross-fade is
// already over.
void CFiltrage12dB::Etat2() {
  const int L = grille_.longueur;
  correction_.ReponseImpulsion(A_[0], secondeImpulsion_ ? &A_[1] : nullptr, L);
  correction_.Cible(O_[0], secondeCible_ ? &O_[1] : nullptr, cibleHautePasse_ ? &O_[2] : nullptr,
                    (cibleHautePasse_ && secondeCible_) ? &O_[3] : nullptr, grille_.longueurSinc, L);
  etat_ = correction_.Fondu() > 0.99f ? kEtatFIR : kEtatAttente;
}

// The window must be computed before the FIR that uses it. The length is read again from grille_,
// so it must not change between Etat0 and here without a restart.
void CFiltrage12dB::Etat6() {
  const int L = grille_.longueur;
  correction_.Ponderation(grille_.fraction, L);
  correction_.ConstruitFIR(L, grille_.longueurSinc, firSurIir_ != 0, A_[0]);
  Installe(L);
}

void CFiltrage12dB::CalculFiltreDirecte() {
  fCour_ = fNouv_;
  gCour_ = gNouv_;
  rCour_ = rNouv_;
  typeCourant_ = typeDemande_;
  typeChange_ = 0;
  RelanceConception();
  // Comes before the loop because state 4 waits on the fade, and the loop filters no samples that
  // could move it forward.
  correction_.FonduTermine();
  // A design needs at most four steps (0, 2, 4, 6) when the fade is over; the limit of 8
  // guarantees an end if the state never reaches idle.
  for (int pas = 0; pas < 8 && etat_ != kEtatRepos; ++pas) CalculImpulsion();
}

}  // namespace tolv
