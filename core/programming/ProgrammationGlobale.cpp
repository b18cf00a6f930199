// Engine programming of everything that is not a layer: output and tuning,
// performance controls, the global LFO and its depths, the voices of the
// keyboards, play modes and arpeggiators, the filters' oversampling and the
// master effects with their input routes. These cases program once, per
// keyboard (the current one) or per voice, never through the layer rule.
#include "core/SyntheVorn.h"
#include "core/parameters/Courbes.h"
#include "core/programming/ProgrammationInterne.h"
#include "engine/AlgoSyntheVorn.h"

namespace tolv {

using namespace prog;

namespace {

// The effects of the route indices 326..330 and where each route is stored.
constexpr int kEffetRoute[5] = {3, 0, 1, 4, 2};  // reverb, delay, chorus, equaliser, phaser
constexpr int kPosRoute[5] = {3399, 3396, 3395, 3398, 3397};

// An effect route menu to the engine's route: positions 1 and 2 exchange (both
// mixes / mix A), 3..8 stay, anything else is off.
int RouteEffet(float m) {
  if (m == 1.0f) return 2;
  if (m == 2.0f) return 1;
  for (int r = 3; r <= 8; ++r)
    if (m == static_cast<float>(r)) return r;
  return 0;
}

// A keyboard text copied into a bounded, terminated buffer: a stored text that
// lost its terminator is cut at its place's end.
template <size_t N>
void CopieTexte(char (&dst)[N + 1], const char (&src)[N]) {
  size_t i = 0;
  for (; i < N && src[i] != '\0'; ++i) dst[i] = src[i];
  dst[i] = '\0';
}

}  // namespace

void CSyntheVorn::ProgGlobal(int groupe, int index) {
  ParamProgramme_2_0& p = ProgrammeCourant();
  Clavier_2_0& clavier = p.claviers[clavierCourant_ ? 1 : 0];
  switch (static_cast<Groupe>(groupe)) {
    case Groupe::Volume:
      moteur_->SetGainOut(ParamVersNiv05(LitFlottant(p, kPosVolumeGeneral), nullptr), 0.0f, 0.0f);
      break;
    case Groupe::TuneGlobal: {
      float x = LitFlottant(p, kPosGlobalTune);
      const float ratio = ParamVersTuneOsc(0, &x, nullptr, changementProgramme_, 0, 1);
      EcritFlottant(p, kPosGlobalTune, x);
      float fin = LitFlottant(p, kPosTranspose);
      fin = !(fin > -50.0f) ? -50.0f : (fin > 50.0f ? 50.0f : fin);
      moteur_->SetGeneralTune(ratio, fin);
      break;
    }
    case Groupe::PitchBend:
      moteur_->SetPitchBend(2.0f * LitFlottant(p, kPosPitchBend) - 1.0f, -1);
      moteur_->SetStick(2.0f * LitFlottant(p, kPosJoystickH) - 1.0f,
                        2.0f * LitFlottant(p, kPosJoystickV) - 1.0f);
      break;
    case Groupe::Molette:
      moteur_->SetMolette(LitFlottant(p, kPosMolette), -1);
      break;
    case Groupe::Spray:
      moteur_->VariationReglage(LitFlottant(p, kPosSpray));
      break;
    case Groupe::Joystick:
      moteur_->SetStick(2.0f * LitFlottant(p, kPosJoystickH) - 1.0f,
                        2.0f * LitFlottant(p, kPosJoystickV) - 1.0f);
      break;
    case Groupe::ActifGeneral:
      moteur_->SetByPass(LitFlottant(p, kPosActifGeneral) < 0.5f ? 1 : 0);
      break;
    case Groupe::Pedale:
      CreateMidiEventForVST3(index, zone_->valeursPerformance[index - 123]);
      break;
    case Groupe::SurEch: {
      const float choix = zone_->surEchantillonnageFiltre;
      moteur_->SetFiltreSurEch(choix == 1.0f ? 4 : (choix == 2.0f ? 2 : 3));
      break;
    }
    case Groupe::Lfo3: {
      // The fine rate adds a tenth of itself; a BPM snap changes only this temporary.
      float v = LitFlottant(p, kPosLfo3Grossier) + 0.1f * LitFlottant(p, kPosLfo3Fin);
      const int ratio = static_cast<int>(ParamToSyncLfo(v));
      const float hz = ParamVersFreqLfo(&v, 0, nullptr);
      moteur_->SetLfoMonoFreq(hz, ratio, static_cast<float>(moteur_->GetTempo()), 0);
      break;
    }
    case Groupe::ProfondeursJoystick:
      ProgProfondeursJoystick();
      break;
    case Groupe::VoixClavier:
      // On or off from the incoming value (the half flag), not from the stored float.
      SetAffectSEM(clavierCourant_ ? 1 : 0, index - 133, moitie_);
      break;
    case Groupe::ModeClavier:
      ProgKeybMode(&p, clavierCourant_ ? 1 : 0);
      break;
    case Groupe::AccordArp: {
      char texte[sizeof clavier.sequenceAccords + 1];
      CopieTexte(texte, clavier.sequenceAccords);
      moteur_->SetArpeggiatorChordSequence(clavierCourant_ ? 1 : 0, texte);
      break;
    }
    case Groupe::OrdreVoix: {
      char texte[sizeof clavier.ordreVoix + 1];
      CopieTexte(texte, clavier.ordreVoix);
      moteur_->SetVoicesOrderTab(clavierCourant_ ? 1 : 0, texte);
      break;
    }
    case Groupe::Arpeggiateur:
      ProgArpeggiateur();
      break;
    case Groupe::RateArp:
      ProgRateArpeggiateur();
      break;
    case Groupe::Delai:
      ProgDelai();
      break;
    case Groupe::Phaser: {
      float vitesse = LitFlottant(p, kPosPhaserVitesse);
      const float hz = ParamVersFreqLfo(&vitesse, 0, nullptr);
      EcritFlottant(p, kPosPhaserVitesse, vitesse);
      moteur_->SetPhaser(On(LitFlottant(p, kPosPhaserOn)), LitFlottant(p, kPosPhaserDryWet),
                         ParamVersFreqPhaser(LitFlottant(p, kPosPhaserBalayage)),
                         LitFlottant(p, kPosPhaserAmount), LitFlottant(p, kPosPhaserResonance), hz,
                         LitFlottant(p, kPosPhaserStereo));
      break;
    }
    case Groupe::Egaliseur:
      moteur_->SetFiltre(0, ParamVersFreqFiltreStatique(LitFlottant(p, kPosEqFreq1), 0),
                         ParamVersResFiltreStatique(LitFlottant(p, kPosEqFreq1 + 1)),
                         ParamVersGainFiltreStatique(LitFlottant(p, kPosEqFreq1 + 2)),
                         On(LitFlottant(p, kPosEqFiltre1On)));
      moteur_->SetFiltre(1, ParamVersFreqFiltreStatique(LitFlottant(p, kPosEqFreq2), 1),
                         ParamVersResFiltreStatique(LitFlottant(p, kPosEqFreq2 + 1)),
                         ParamVersGainFiltreStatique(LitFlottant(p, kPosEqFreq2 + 2)),
                         On(LitFlottant(p, kPosEqFiltre2On)));
      break;
    case Groupe::EqOn:
      moteur_->SetEQ(On(LitFlottant(p, kPosEqOn)));
      break;
    case Groupe::PreDelai:
      moteur_->SetReverbeTemps(ParamVersTempsPreDelai(LitFlottant(p, kPosPreDelai)));
      break;
    case Groupe::Reverbe:
      moteur_->SetReverbeLevel(LitFlottant(p, kPosReverbTemps), 1.0f - LitFlottant(p, kPosReverbAmorti), 0.0f,
                               LitFlottant(p, kPosReverbNiveau),
                               On(LitFlottant(p, kPosReverbFiltre)) ? 110.0f : 5.0f);
      break;
    case Groupe::ReverbOn:
      moteur_->SetReverbOn(On(LitFlottant(p, kPosReverbOn)));
      break;
    case Groupe::ReverbType: {
      const double t = LitFlottant(p, kPosReverbType);
      moteur_->SetReverbeTypeDiffusion(t < 1.0 / 3.0 ? 2 : (t < 2.0 / 3.0 ? 1 : 3));
      break;
    }
    case Groupe::Route: {
      const int i = index - 326;
      moteur_->SetFXRoute(kEffetRoute[i], RouteEffet(LitFlottant(p, kPosRoute[i])));
      break;
    }
    default:
      break;
  }
}

// Bend ranges and global-LFO depths go to the voices of the keyboard(s) that
// "Select Joystick" names (UPPER below 1/3, both in the middle, LOWER from 2/3);
// the voices of the other keyboard (in the middle: of none) get them at 0.
void CSyntheVorn::ProgProfondeursJoystick() {
  const ParamProgramme_2_0& p = ProgrammeCourant();
  const double s = LitFlottant(p, kPosSelectJoystick);
  const float bendOsc = ParamVersPitchBendRange(LitFlottant(p, kPosBendVersOsc), nullptr);
  const float bendFiltre = ParamVersPitchBendRange(LitFlottant(p, kPosBendVersFiltre), nullptr);
  const float lfoOsc = LitFlottant(p, kPosLfo3VersOsc), lfoFiltre = LitFlottant(p, kPosLfo3VersFiltre);
  for (int v = 0; v < kNbrVoix; ++v) {
    const int a = proprietaireVoix_[v];
    const bool clavier = a == kLower || a == kUpper;
    bool recoit, efface;
    if (s < 1.0 / 3.0) {
      recoit = a == kUpper;
      efface = a == kLower;
    } else if (s < 2.0 / 3.0) {
      recoit = clavier;
      efface = !clavier;
    } else {
      recoit = a == kLower;
      efface = a == kUpper;
    }
    if (!recoit && !efface) continue;
    moteur_->SetPitchBendRange(0, v, recoit ? bendOsc : 0.0f);
    moteur_->SetPitchBendRange(1, v, recoit ? bendFiltre : 0.0f);
    moteur_->SetLfoMonoToOscFilt(0, v, recoit ? lfoOsc : 0.0f);
    moteur_->SetLfoMonoToOscFilt(1, v, recoit ? lfoFiltre : 0.0f);
  }
}

// The current keyboard's arpeggiator: direction from the up and down switches
// (both: up and down, neither: random), octave range, play type.
void CSyntheVorn::ProgArpeggiateur() {
  const int kb = clavierCourant_ ? 1 : 0;
  const Clavier_2_0& c = ProgrammeCourant().claviers[kb];
  const bool monte = On(LitClavier(c, kClavierArpMonte)), descend = On(LitClavier(c, kClavierArpDescend));
  const int direction = monte ? (descend ? 2 : 0) : (descend ? 1 : 3);
  const int octaves =
      On(LitClavier(c, kClavierArpOctave)) ? Entier(LitClavier(c, kClavierArpNbrOctaves), 0, 9) + 2 : 1;
  const float type = LitClavier(c, kClavierArpType);
  const int typeJeu = type == 0.0f ? 5 : (type == 1.0f ? 4 : 6);
  moteur_->SetArpeggiator(kb, On(LitClavier(c, kClavierArpOn)), On(LitClavier(c, kClavierArpPoly)), direction,
                          octaves, 0, typeJeu);
}

void CSyntheVorn::ProgRateArpeggiateur() {
  const int kb = clavierCourant_ ? 1 : 0;
  Clavier_2_0& c = ProgrammeCourant().claviers[kb];
  float rate = LitClavier(c, kClavierArpRate);
  const float hz = ParamVersClkRate(&rate, changementProgramme_, nullptr);
  EcritClavier(c, kClavierArpRate, rate);
  const double ratio = ParamToDecompositionTempoClk(nullptr, rate);
  moteur_->SetArpeggiatorRate(kb, hz, ratio, static_cast<float>(moteur_->GetTempo()),
                              On(LitClavier(c, kClavierArpSync)), LitClavier(c, kClavierArpSwing),
                              LitClavier(c, kClavierArpGate));
}

// Delay times: synced, a time knob picks a tempo division read backwards and
// negated (a full knob gives +128); unsynced, the division read forwards.
void CSyntheVorn::ProgDelai() {
  const ParamProgramme_2_0& p = ProgrammeCourant();
  const float tG = LitFlottant(p, kPosDelaiTempsG), tD = LitFlottant(p, kPosDelaiTempsD);
  const bool synchro = On(LitFlottant(p, kPosDelaiSync));
  auto ratio = [synchro](float t) {
    return synchro ? -ParamToDecompositionTempoDelay(nullptr, 1.0f - t)
                   : ParamToDecompositionTempoDelay(nullptr, t);
  };
  moteur_->SetTempsDelai(ParamVersTempsGlide(tG), ParamVersTempsGlide(tD), ratio(tG), ratio(tD),
                         static_cast<float>(moteur_->GetTempo()), synchro ? 1 : 0);
  moteur_->SetLevelDelai(LitFlottant(p, kPosDelaiRetourG), LitFlottant(p, kPosDelaiRetourD));
  moteur_->SetDryWetDelai(LitFlottant(p, kPosDelaiDryWet), On(LitFlottant(p, kPosDelaiOn)));
}

}  // namespace tolv
