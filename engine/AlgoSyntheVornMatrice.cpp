// The modulation matrix: the thirteen slots of every voice, the LFO routes and
// the fixed routes, wired through the patch bay (MatriceModulation.h).
//
// The operations that keep state take one voice 0..15; a voice selection of the
// patch bay (-1 all, -n the first n) applies the call to each voice in turn.
#include "engine/AlgoSyntheVorn.h"

namespace tolv {
namespace {

constexpr int kSourceLfo[2] = {122, 127};
constexpr int kBaseLfo[2] = {1000, 2000};

bool MemeConnexion(const stConnexionMatrice& a, const stConnexionMatrice& b) {
  return a.source == b.source && a.destination == b.destination && a.base == b.base &&
         a.voixSource == b.voixSource && a.opt1 == b.opt1 && a.opt2 == b.opt2;
}

// The connection a slot's menus name, with the scale of its amount; false when
// a menu names nothing ("None", an index outside the menus, a voice outside
// 0..15). A source index of 30 or more reads the output of voice index / 30:
// for the free slots, and for every slot type when `toutTypeCroise`.
bool ResoutSlot(int type, int s, int d, bool toutTypeCroise, stConnexionMatrice& c, float& echelle) {
  if (type < 0 || type >= kTypesSlot) return false;
  int voixSource = -1;
  if ((type < kSlotsLibres || toutTypeCroise) && s >= 30) {
    voixSource = s / 30;
    s %= 30;
    if (voixSource >= CAlgoSyntheVorn::kVoix) return false;
  }
  if (sTableSourceSlot[type] >= 0) s = sTableSourceSlot[type];
  if (s < 0 || s >= kEntreesMenuSource || d < 0 || d >= kEntreesMenuDestination) return false;
  c.source = sTableMenuSource[s];
  c.destination = sTableMenuDestination[d];
  if (c.source < 0 || c.destination < 0) return false;
  // Velocity onto the amplifier level goes to the input that carries envelope
  // 1 in the start-up patch, so that it scales the envelope.
  if (c.destination == 67 && c.source == 105) c.destination = 69;
  c.base = sTableBaseSlot[type];
  c.voixSource = voixSource;
  c.opt1 = sTableTypeSource[s];
  c.opt2 = sTableAlgoSource[s];
  echelle = sTableAmountSource[d];
  return true;
}

}  // namespace

// ---- slots

void CAlgoSyntheVorn::SlotMatrice(int voix, int type, int s, int d, float amount, int on, bool menu2) {
  stConnexionMatrice voulue;
  float echelle = 0.0f;
  if (!ResoutSlot(type, s, d, menu2, voulue, echelle)) return;
  on = on ? 1 : 0;
  int32_t& connecte = matrice_.connecte[voix][type];
  stConnexionMatrice& faite = matrice_.connexion[voix][type];
  if (connecte != on || (on && !MemeConnexion(faite, voulue))) {
    if (connecte) {
      GestionConnection(0, faite.source, faite.destination, 0.0f, faite.base, faite.voixSource, voix,
                        faite.opt1, faite.opt2);
      faite = stConnexionMatrice{};
      connecte = 0;
    }
    if (on) {
      GestionConnection(1, voulue.source, voulue.destination, 0.0f, voulue.base, voulue.voixSource, voix,
                        voulue.opt1, voulue.opt2);
      faite = voulue;
      connecte = 1;
    }
  }
  // The frame pass starts a source voice whenever one of its listeners plays.
  if (type < kSlotsLibres && (!menu2 || !connecte)) {
    const int vs = faite.voixSource;
    voixSource_[voix][type] = (connecte && vs >= 0 && vs != voix) ? vs : -1;
    ecouteursAJour_ = 0;
  }
  if (on)
    InitAmountStructureEchange(voulue.destination, voulue.source, voulue.base, amount * echelle, 0, 0, voix);
}

void CAlgoSyntheVorn::SetModulationMenu(int voix, int type, int s, int d, float amount, int on) {
  const stSelectionVoix sel = SelectionVoix(voix);
  for (int v = sel.debut; v < sel.fin; ++v) SlotMatrice(v, type, s, d, amount, on, false);
}

void CAlgoSyntheVorn::SetModulationMenu2(int voix, int type, int s, int d, float amount, int on) {
  const stSelectionVoix sel = SelectionVoix(voix);
  for (int v = sel.debut; v < sel.fin; ++v) SlotMatrice(v, type, s, d, amount, on, true);
}

void CAlgoSyntheVorn::SetModulationAmount(int voix, int type, int s, int d, float amount) {
  stConnexionMatrice c;
  float echelle = 0.0f;
  if (!ResoutSlot(type, s, d, false, c, echelle)) return;
  const stSelectionVoix sel = SelectionVoix(voix);
  for (int v = sel.debut; v < sel.fin; ++v)
    InitAmountStructureEchange(c.destination, c.source, c.base, amount * echelle, 0, 0, v);
}

// ---- LFO routes

void CAlgoSyntheVorn::SetModulationLFO(int voix, int lfo, int route, float amount, int on) {
  if (route < 0 || route >= kRoutesLfo) return;
  const int k = lfo ? 1 : 0;
  const int destination = sTableDestLFO[route], source = kSourceLfo[k], base = kBaseLfo[k];
  on = on ? 1 : 0;
  const stSelectionVoix sel = SelectionVoix(voix);
  for (int v = sel.debut; v < sel.fin; ++v) {
    int32_t& connecte = matrice_.lfoConnecte[k][v][route];
    if (connecte != on) {
      if (connecte) {
        LibereStructureEchangeEntree(destination, base + source, v);
        LibereStructureEchangeSortie(source, v);
      } else {
        InitStructureEchange(destination, base + source, RechercheStructureEchange(source, v), v, 0, 0);
      }
      connecte = on;
    }
    if (on) InitAmountStructureEchange(destination, source, base, amount * sTableAmountLFO[route], 0, 0, v);
  }
}

void CAlgoSyntheVorn::SetModulationAmountLFO(int voix, int lfo, float a, float b) {
  const int k = lfo ? 1 : 0;
  const float amounts[kRoutesLfo] = {48.0f * a, 48.0f * a, a, a, 96.0f * b, b};
  const stSelectionVoix sel = SelectionVoix(voix);
  for (int v = sel.debut; v < sel.fin; ++v)
    for (int r = 0; r < kRoutesLfo; ++r)
      InitAmountStructureEchange(sTableDestLFO[r], kSourceLfo[k], kBaseLfo[k], amounts[r], 0, 0, v);
}

// ---- fixed routes: made on the voice itself, keyed by the source id

void CAlgoSyntheVorn::RouteFixe(int voix, int32_t* interrupteurs, int on, int source, int destination,
                                float amount, bool avecAmount) {
  const stSelectionVoix sel = SelectionVoix(voix);
  on = on ? 1 : 0;
  for (int v = sel.debut; v < sel.fin; ++v) {
    if (interrupteurs[v] == on) continue;
    interrupteurs[v] = on;
    CSem& s = sem_[v];
    if (on) {
      stEchangeAudio* record = RechercheStructureEchange(source, v);
      if (!record) continue;
      s.InitStructureEchange(destination, source, record, 0, 0);
      if (avecAmount) s.InitAmountStructureEchange(destination, source, 0, amount, 0, 0);
    } else {
      s.LibereStructureEchangeEntree(destination, source);
      LibereStructureEchangeSortie(source, v);
    }
  }
}

void CAlgoSyntheVorn::SetOscillateurPwm(int voix, int osc, int on) {
  // Each oscillator's width follows the other oscillator's output.
  if (osc == 0) RouteFixe(voix, matrice_.pwm[0], on, 6, 1, 0.45f, true);
  if (osc == 1) RouteFixe(voix, matrice_.pwm[1], on, 0, 9, 0.45f, true);
}

void CAlgoSyntheVorn::SetOscillateurRingMod(int voix, int osc, int on) {
  if (osc == 0) RouteFixe(voix, matrice_.anneau[0], on, 6, 7, 1.0f, true);
  if (osc == 1) RouteFixe(voix, matrice_.anneau[1], on, 0, 15, 1.0f, true);
}

// The 48 turns the key pitch, (key - 60) / 48, back into semitones.
void CAlgoSyntheVorn::SetKeybOscillateur1(int voix, int on) {
  RouteFixe(voix, suiviClavier_[0], on, 107, 0, 48.0f, true);
}
void CAlgoSyntheVorn::SetKeybOscillateur2(int voix, int on) {
  RouteFixe(voix, suiviClavier_[1], on, 108, 8, 48.0f, true);
}

void CAlgoSyntheVorn::SetTriggLFO(int voix, int lfo, int on) {
  const int k = lfo ? 1 : 0;
  RouteFixe(voix, matrice_.triggLfo[k], on, 103, k ? 279 : 274, 0.0f, false);
}

void CAlgoSyntheVorn::SetTriggRythmLfo(int voix, int, int on) {
  RouteFixe(voix, matrice_.triggRythm, on, 103, 298, 0.0f, false);
}

int CAlgoSyntheVorn::TransformationIndices(int code, int destination) {
  static constexpr int kNiveaux[] = {67,  109, 111, 113, 202, 205, 206, 214, 217, 218,
                                     226, 229, 230, 238, 241, 242, 271, 276, 339};
  bool niveau = false;
  for (int id : kNiveaux) niveau = niveau || id == destination;
  if (!niveau) return code;
  switch (code) {
    case '?':
      return 'A';
    case 'C':
      return 'E';
    case 'V':
      return 'W';
    default:
      return code;
  }
}

}  // namespace tolv
