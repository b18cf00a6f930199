// Engine programming of the modulation routing: the twelve fixed LFO routes,
// the six free slots and the destinations and depths of the MURMEL and RHYTHM
// outputs. These cases change connections in the engine's patch bay, so the
// core remembers, per layer, the menus it last connected, and a slot whose
// menus did not change is left alone. While a whole program is programmed each
// group runs once (Verrou).
#include "core/SyntheVorn.h"
#include "core/programming/ProgrammationInterne.h"
#include "engine/AlgoSyntheVorn.h"
#include "engine/MatriceModulation.h"

namespace tolv {

using namespace prog;

namespace {

// Layer floats of the free slots: source, destination, amount.
constexpr int kPlaceSlot[kNbrSlotsLibres] = {149, 152, 155, 158, 161, 164};
// MURMEL A, B and RHYTHM octo, hexa, terna, hoover, stutter: destination, depth and slot type.
constexpr int kPlaceDestModulateur[kNbrDestModulateurs] = {115, 116, 130, 131, 132, 133, 134};
constexpr int kPlaceProfondeurModulateur[kNbrDestModulateurs] = {111, 112, 123, 124, 125, 126, 127};
constexpr int kTypeModulateur = 6;  // slot types 6..12
constexpr int kSourceFixe = -1;

// A stored menu as the engine's tables accept it; anything else is "None" (0).
// A source of 30 or more names another voice's output (voice = menu / 30).
int MenuSource(float x) {
  int m = EntierSature(x);
  return m >= 0 && m < 30 * CAlgoSyntheVorn::kVoix ? m : 0;
}
int MenuDestination(float x) {
  int m = EntierSature(x);
  return m >= 0 && m < kEntreesMenuDestination ? m : 0;
}

}  // namespace

// All twelve routes of both LFOs, whichever switch changed: routes 0-3 (the
// pitches and pulse widths) take depth A, routes 4 and 5 (cutoff, amplifier) depth B.
void CSyntheVorn::ProgRoutesLfo(int index) {
  if (!Verrou(kVerrouLfo)) return;
  int choisis[kNbrLayers];
  ChoisitLayersMoteur(index, choisis);
  for (int L = 0; L < kNbrLayers; ++L) {
    if (!choisis[L]) continue;
    const float* x = ProgrammeCourant().layers[L].valeurs;
    for (int lfo = 0; lfo < 2; ++lfo) {
      const int interrupteurs = lfo == 0 ? 137 : 143;
      const int profondeurs = lfo == 0 ? 84 : 98;
      for (int route = 0; route < kRoutesLfo; ++route) {
        const float amount = Clip(x[profondeurs + (route < 4 ? 0 : 1)]);
        for (int v : {L, L + 8})
          moteur_->SetModulationLFO(v, lfo, route, amount, On(x[interrupteurs + route]));
      }
    }
  }
}

// A slot's source or destination: only a change of menus reconnects, first
// releasing what was connected; the connect takes the amount 0..1, the amount
// call -1..1.
void CSyntheVorn::ProgSlot(int index, int slot) {
  if (!Verrou(kVerrouSlot + slot)) return;
  int choisis[kNbrLayers];
  ChoisitLayersMoteur(index, choisis);
  const int b = kPlaceSlot[slot];
  for (int L = 0; L < kNbrLayers; ++L) {
    if (!choisis[L]) continue;
    const float* x = ProgrammeCourant().layers[L].valeurs;
    int* memoire = menusSlot_[L][slot];
    if (x[b] == static_cast<float>(memoire[0]) && x[b + 1] == static_cast<float>(memoire[1])) continue;
    for (int v : {L, L + 8}) moteur_->SetModulationMenu(v, slot, memoire[0], memoire[1], 0.0f, 0);
    memoire[0] = MenuSource(x[b]);
    memoire[1] = MenuDestination(x[b + 1]);
    for (int v : {L, L + 8}) moteur_->SetModulationMenu(v, slot, memoire[0], memoire[1], Clip(x[b + 2]), 1);
    for (int v : {L, L + 8})
      moteur_->SetModulationAmount(v, slot, memoire[0], memoire[1], Bipolaire(x[b + 2]));
  }
}

void CSyntheVorn::ProgAmountSlot(int index, int slot) {
  int choisis[kNbrLayers];
  ChoisitLayersMoteur(index, choisis);
  const int b = kPlaceSlot[slot];
  for (int L = 0; L < kNbrLayers; ++L) {
    if (!choisis[L]) continue;
    const int* memoire = menusSlot_[L][slot];
    const float amount = Bipolaire(ProgrammeCourant().layers[L].valeurs[b + 2]);
    for (int v : {L, L + 8}) moteur_->SetModulationAmount(v, slot, memoire[0], memoire[1], amount);
  }
}

// A MURMEL or RHYTHM destination is reconnected and re-weighted even when its
// menu did not change; a change first releases the old destination.
void CSyntheVorn::ProgDestModulateur(int index, int d) {
  if (!Verrou(kVerrouModulateur + d)) return;
  int choisis[kNbrLayers];
  ChoisitLayersMoteur(index, choisis);
  const int type = kTypeModulateur + d;
  const bool murmel = d < 2;
  for (int L = 0; L < kNbrLayers; ++L) {
    if (!choisis[L]) continue;
    const float* x = ProgrammeCourant().layers[L].valeurs;
    int& memoire = menusModulateur_[L][d];
    const float profondeur = Bipolaire(x[kPlaceProfondeurModulateur[d]]);
    if (x[kPlaceDestModulateur[d]] != static_cast<float>(memoire)) {
      for (int v : {L, L + 8}) {
        if (murmel)
          moteur_->SetModulationMenu2(v, type, kSourceFixe, memoire, 0.0f, 0);
        else
          moteur_->SetModulationMenu(v, type, kSourceFixe, memoire, 0.0f, 0);
      }
    }
    memoire = MenuDestination(x[kPlaceDestModulateur[d]]);
    for (int v : {L, L + 8}) {
      // The RHYTHM octo destination connects voice L through the second entry.
      if (murmel || (d == 2 && v == L))
        moteur_->SetModulationMenu2(v, type, kSourceFixe, memoire, profondeur, 1);
      else
        moteur_->SetModulationMenu(v, type, kSourceFixe, memoire, profondeur, 1);
    }
    for (int v : {L, L + 8}) moteur_->SetModulationAmount(v, type, kSourceFixe, memoire, profondeur);
  }
}

void CSyntheVorn::ProgProfondeurModulateur(int index, int d) {
  int choisis[kNbrLayers];
  ChoisitLayersMoteur(index, choisis);
  const int type = kTypeModulateur + d;
  for (int L = 0; L < kNbrLayers; ++L) {
    if (!choisis[L]) continue;
    const float profondeur = Bipolaire(ProgrammeCourant().layers[L].valeurs[kPlaceProfondeurModulateur[d]]);
    for (int v : {L, L + 8})
      moteur_->SetModulationAmount(v, type, kSourceFixe, menusModulateur_[L][d], profondeur);
  }
}

}  // namespace tolv
