/*
 * Runs five effects on the mixes A and B, each effect reading a mix, the output of another effect
 * or nothing, as its route code says. Init allocates one stereo output per effect and must precede
 * Traitement, which first picks all the inputs, then writes to the output the mixes that no effect
 * reads, then runs the effects in index order and adds those that no other effect reads. The route
 * setter stores codes without looking for cycles; two separate checks do that on codes given by
 * the caller. Flags remember which effect outputs and equaliser bands have something to clear.
 */
#include "engine/EffetsMaster.h"

#include <cstring>
#include <initializer_list>

#include "engine/IdsMoteur.h"

namespace tolv {
namespace {

// Route code of each effect (its own code reads nothing).
constexpr int kCode[CEffetsMaster::kEffets] = {4, 6, 5, 8, 7};

// The effect a route code names, or -1 for the mixes, nothing and unknown codes.
int EffetDuCode(int code) {
  for (int e = 0; e < CEffetsMaster::kEffets; ++e)
    if (kCode[e] == code) return e;
  return -1;
}

void Copie(float* d, const float* s, int n) { std::memcpy(d, s, sizeof(float) * static_cast<size_t>(n)); }
void Efface2(float* const b[2], int n) {
  for (int c = 0; c < 2; ++c) std::memset(b[c], 0, sizeof(float) * static_cast<size_t>(n));
}
void Ajoute(float* d, const float* s, int n) {
  for (int i = 0; i < n; ++i) d[i] += s[i];
}

// For each effect (running order), the effect it reads or -1.
void Lectures(const int routes[CEffetsMaster::kEffets], int lit[CEffetsMaster::kEffets]) {
  for (int e = 0; e < CEffetsMaster::kEffets; ++e) {
    const int cible = EffetDuCode(routes[e]);
    // An effect that names itself reads nothing, so the loop checks do not see it as a cycle of
    // one.
    lit[e] = cible == e ? -1 : cible;
  }
}

}  // namespace

int CEffetsMaster::Init(float sampleRate, int longueurTrame, stTable* sinus, bool alloue) {
  // Releases the buffers of an earlier Init before new ones are allocated below.
  Fin();
  sampleRate_ = sampleRate;
  longueurTrame_ = longueurTrame;
  for (int e = 0; e < kEffets; ++e) {
    on_[e] = 0;
    ecrite_[e] = 0;
    for (float*& b : sortie_[e]) AlloueBuffer(b, longueurTrame);
  }
  // Start-up chain: mix A+B, delay, chorus, phaser, equaliser, reverb, then the output, since
  // nothing reads the reverb.
  route_[kPhaser] = kRouteChorus;
  route_[kDelai] = kRouteMixAB;
  route_[kChorus] = kRouteDelai;
  route_[kReverbe] = kRouteEgaliseur;
  route_[kEgaliseur] = kRoutePhaser;
  bandeOn_[0] = bandeOn_[1] = bandeEnService_[0] = bandeEnService_[1] = 0;
  egaliseurBypass_ = 0;
  sortiesVides_ = 1;
  for (int k = 0; k < 4; ++k) {
    CFiltrage12dB& s = egaliseur_[k];
    s.Init(sampleRate, longueurTrame);
    // Sections 0 and 1 are the left and right of band 0, sections 2 and 3 those of band 1;
    // SetFiltre and Egaliseur rely on this layout.
    s.SetTypeFiltre(k < 2 ? 11 : 10);
    s.SetTableOn(1);
    s.SetCorrection(1);
    s.SetActif(1);
  }
  delai_.Init(sampleRate, longueurTrame, alloue);
  reverbe_.Init(sampleRate, longueurTrame, alloue);
  reverbe_.SetModeDryWet(0);
  chorus_.Init(sampleRate, longueurTrame, alloue);
  phaser_.Init(sampleRate, sinus, longueurTrame, 1);
  return 0;
}

void CEffetsMaster::AllocationFifo() {
  delai_.AllocationFifo();
  chorus_.AllocationFifo();
  reverbe_.AllocationFifo();
}

void CEffetsMaster::ChgtFreq(float sampleRate) {
  sampleRate_ = sampleRate;
  delai_.ChgtFreq(sampleRate);
  reverbe_.ChgtFreq(sampleRate);
  chorus_.ChgtFreq(sampleRate);
  phaser_.ChgtFreq(sampleRate);
  for (CFiltrage12dB& s : egaliseur_) s.ChgtFreq(sampleRate);
}

void CEffetsMaster::Restart() {
  chorus_.Restart();
  reverbe_.Restart();
  delai_.Restart();
  phaser_.Restart();
  for (CFiltrage12dB& s : egaliseur_) s.ReStart();
}

void CEffetsMaster::Fin() {
  for (auto& s : sortie_)
    for (float*& b : s) LibereBuffer(b);
  reverbe_.Fin();
  delai_.Fin();
  chorus_.Fin();
  phaser_.Fin();
  for (CFiltrage12dB& s : egaliseur_) s.Fin();
}

void CEffetsMaster::SetRaccourcis(int on) {
  reverbe_.SetRaccourcis(on);
  phaser_.SetRaccourcis(on);
  chorus_.SetRaccourcis(on);
  delai_.SetRaccourcis(on);
  for (CFiltrage12dB& s : egaliseur_) s.SetRaccourcis(on);
}

// Stores any code unchecked; Traitement treats an unknown one as no input, and an unknown type
// changes nothing here.
void CEffetsMaster::SetFXRoute(int type, int route) {
  switch (type) {
    case kTypeDelai:
      route_[kDelai] = route;
      break;
    case kTypeChorus:
      route_[kChorus] = route;
      break;
    case kTypePhaser:
      route_[kPhaser] = route;
      break;
    case kTypeReverbe:
      route_[kReverbe] = route;
      break;
    case kTypeEgaliseur:
      route_[kEgaliseur] = route;
      break;
    default:
      break;
  }
}

void CEffetsMaster::SetFiltre(int bande, float frequence, float resonance, float gain, int on) {
  const int b = bande != 0 ? 1 : 0;
  bandeOn_[b] = on;
  // Both channels of the band get the same settings: band 1 covers k = 2 and 3. The gain goes
  // before the resonance in the call, the reverse of this method's own order.
  for (int k = 2 * b; k < 2 * b + 2; ++k) {
    egaliseur_[k].SetTypeFiltre(b ? 10 : 11);
    egaliseur_[k].SetParamFiltre(frequence, gain, resonance);
  }
}

void CEffetsMaster::SetTempsDelai(float tempsG, float tempsD, float facteurG, float facteurD, float tempo,
                                  int synchro) {
  delai_.SetTemps(tempsG, tempsD, 0.0f, facteurG, facteurD, 0.0, tempo, synchro, 0);
}

// Switching the delay off clears it, so only the switch itself does: the
// setting is programmed again with every delay parameter and after every tempo
// change, on the audio thread.
void CEffetsMaster::SetDryWetDelai(float dryWet, int on) {
  delai_.SetDryWet(dryWet);
  if (!on && on_[kDelai]) delai_.Restart();
  on_[kDelai] = on;
}

void CEffetsMaster::SetPhaser(int on, float dryWet, float centre, float profondeur, float resonance,
                              float rate, float phase) {
  on_[kPhaser] = on;
  phaser_.setParametre(centre, profondeur, resonance, rate, phase);
  phaser_.SetDryWet(dryWet);
}

// As the delay: only switching the chorus off clears it.
void CEffetsMaster::SetChorus(float rate, float delai, float profondeur, float dryWet, float largeur,
                              int algorithme, int sousMode, int on) {
  if (!on && on_[kChorus]) chorus_.Restart();
  on_[kChorus] = on;
  chorus_.SetParamChorus(delai, profondeur, algorithme, sousMode, largeur);
  chorus_.SetDryWet(dryWet);
  chorus_.SetFreqChorus(rate);
}

void CEffetsMaster::SetReverbeLevel(float retour, float amortissement, float, float dryWet,
                                    float passeHautHz) {
  reverbe_.SetLevel(retour, amortissement, 0.25f, 0.75f, passeHautHz);
  reverbe_.SetDryWet(dryWet);
}

// ---- modulation inputs

int CEffetsMaster::ConnectionEntree(int genre, int entree, stEchangeAudio* source, int cle, int opt1,
                                    int opt2) {
  // The key given here also identifies the connection when its amount is set or it is removed. A
  // genre outside these four connects nothing and returns 0.
  switch (genre) {
    case kDestinationDelai:
      return delai_.ConnectionEntree(entree, source, cle, opt1, opt2);
    case kDestinationReverbe:
      return reverbe_.ConnectionEntree(entree, source, cle, opt1, opt2);
    case kDestinationChorus:
      return chorus_.ConnectionEntree(entree, source, cle, opt1, opt2);
    case kDestinationPhaser:
      return phaser_.ConnectionEntree(entree, source, cle, opt1, opt2);
    default:
      return 0;
  }
}

void CEffetsMaster::AmountConnectionEntree(int genre, int cle, int entree, float amount) {
  // The effects take the key before the input here, the reverse of their ConnectionEntree and
  // DeconnectionEntree.
  switch (genre) {
    case kDestinationDelai:
      delai_.AmountConnectionEntree(cle, entree, 0, amount);
      break;
    case kDestinationReverbe:
      reverbe_.AmountConnectionEntree(cle, entree, 0, amount);
      break;
    case kDestinationChorus:
      chorus_.AmountConnectionEntree(cle, entree, 0, amount);
      break;
    case kDestinationPhaser:
      phaser_.AmountConnectionEntree(cle, entree, 0, amount);
      break;
    default:
      break;
  }
}

void CEffetsMaster::DeconnectionEntree(int genre, int entree, int cle) {
  switch (genre) {
    case kDestinationDelai:
      delai_.DeconnectionEntree(entree, cle);
      break;
    case kDestinationReverbe:
      reverbe_.DeconnectionEntree(entree, cle);
      break;
    case kDestinationChorus:
      chorus_.DeconnectionEntree(entree, cle);
      break;
    case kDestinationPhaser:
      phaser_.DeconnectionEntree(entree, cle);
      break;
    default:
      break;
  }
}

// ---- loop checks

int CEffetsMaster::VerifBouclageEffet(int phaser, int delai, int chorus, int egaliseur, int reverbe) {
  int routes[kEffets];
  routes[kPhaser] = phaser, routes[kDelai] = delai, routes[kChorus] = chorus;
  routes[kEgaliseur] = egaliseur, routes[kReverbe] = reverbe;
  int lit[kEffets];
  Lectures(routes, lit);
  // Each effect reads at most one other: a cycle exists when some effect comes
  // back to itself within five reads.
  for (int depart = 0; depart < kEffets; ++depart) {
    // Every effect has to serve as a start, because one that only leads into a cycle never comes
    // back to itself: with the phaser reading the delay while delay and chorus read each other,
    // the phaser's walk finds nothing but the delay's returns after two reads.
    int e = depart;
    for (int pas = 0; pas < kEffets && e >= 0; ++pas) {
      e = lit[e];
      if (e == depart) return 1;
    }
  }
  return 0;
}

// Tells whether the phaser's chain fails to end, which covers cycles the phaser only leads into:
// if it reads the delay while delay and chorus read each other, the result is 1. Five reads pass
// through six positions, so with five effects one must have come up twice.
int CEffetsMaster::VerifBouclagePhaser(int phaser, int delai, int chorus, int egaliseur, int reverbe) {
  int routes[kEffets];
  routes[kPhaser] = phaser, routes[kDelai] = delai, routes[kChorus] = chorus;
  routes[kEgaliseur] = egaliseur, routes[kReverbe] = reverbe;
  int lit[kEffets];
  Lectures(routes, lit);
  int e = kPhaser;
  for (int pas = 0; pas < kEffets; ++pas) {
    e = lit[e];
    if (e < 0) return 0;
  }
  return 1;  // still reading after five steps: the chain has entered a cycle
}

// ---- the routing pass

bool CEffetsMaster::Traitement(const float* const mixA[2], const float* const mixB[2],
                               const float* const mixAB[2], float* outL, float* outR, int n,
                               bool sommeDejaEcrite) {
  float* out[2] = {outL, outR};
  bool unOn = false;
  for (int e = 0; e < kEffets; ++e) unOn = unOn || on_[e];
  if (!unOn) {
    // The flag counts only on this path: it says the output already holds the mix, so the copy is
    // skipped. Once an effect is on, the output is rebuilt whatever the flag says.
    if (!sommeDejaEcrite) {
      Copie(outL, mixAB[0], n);
      if (outR) Copie(outR, mixAB[1], n);
    }
    // Nothing stale may reach the output when an effect comes back on: every
    // output is cleared once here.
    if (!sortiesVides_) {
      for (int e = 0; e < kEffets; ++e) {
        // Uses the allocated length rather than n, so no old samples remain beyond a shorter
        // frame.
        Efface2(sortie_[e], longueurTrame_);
        ecrite_[e] = 0;
      }
      sortiesVides_ = 1;
    }
    return true;
  }
  sortiesVides_ = 0;

  // Input selection, every choice before any effect runs.
  bool libreA = true, libreB = true;
  bool libre[kEffets] = {true, true, true, true, true};
  const float* const* entree[kEffets] = {};
  bool enService[kEffets] = {};
  for (int e : {kPhaser, kReverbe, kChorus, kDelai, kEgaliseur}) {
    enService[e] = on_[e] != 0;
    const int r = route_[e];
    const int lu = EffetDuCode(r);
    if (r == kRouteMixAB) {
      entree[e] = mixAB;
      // Claimed even when the effect is off, because it then passes the mix on; otherwise the mix
      // would be heard twice.
      libreA = libreB = false;
    } else if (r == kRouteMixA) {
      entree[e] = mixA;
      libreA = false;
    } else if (r == kRouteMixB) {
      entree[e] = mixB;
      libreB = false;
    } else if (lu >= 0 && lu != e) {
      // Points to the buffer itself, not a copy: an effect with a lower index than the one it
      // reads gets that output from the previous frame, one with a higher index gets this frame's.
      entree[e] = sortie_[lu];
      libre[lu] = false;
    } else {  // nothing, its own code, or a code outside 0..8
      enService[e] = false;
      // An effect that is on clears in each frame, one that is off only once after its last write.
      if (on_[e] || ecrite_[e]) {
        ecrite_[e] = 0;
        Efface2(sortie_[e], n);
      }
    }
  }

  float* const somme[2] = {outL, outR};
  for (int c = 0; c < 2; ++c) {
    if (!somme[c]) continue;
    // The clear comes before the mixes are added here or read by the effects, so outL and outR
    // must not share memory with them on this path.
    std::memset(somme[c], 0, sizeof(float) * static_cast<size_t>(n));
    if (libreA) Ajoute(somme[c], mixA[c], n);
    if (libreB) Ajoute(somme[c], mixB[c], n);
  }

  for (int e = 0; e < kEffets; ++e) {
    const float* const* in = entree[e];
    float* const* s = sortie_[e];
    bool produit = in != nullptr;
    if (e == kEgaliseur) {
      // Called even when off or without input, so that its bands can restart.
      Egaliseur(in, s, enService[e], n);
    } else if (enService[e]) {
      switch (e) {
        case kDelai:
          delai_.TraitementStereo(nullptr, nullptr, in[0], in[1], s[0], s[1], nullptr, nullptr, n, 0);
          break;
        case kReverbe:
          reverbe_.TraitementStereo(nullptr, nullptr, in[0], in[1], s[0], s[1], n, 0);
          break;
        case kChorus:
          chorus_.Traitement(in[0], in[1], s[0], s[1], nullptr, nullptr, n);
          break;
        default:
          phaser_.TraitementStereo(in[0], in[1], s[0], s[1], n);
          break;
      }
    } else if (in) {
      for (int c = 0; c < 2; ++c) Copie(s[c], in[c], n);  // an effect that is off passes its input
    }
    // A passed input counts as written too: once unfed, the output is cleared
    // instead of repeating its last frame to whoever still reads it.
    if (produit) ecrite_[e] = 1;
    // With the start-up routes only the reverb passes this test, so the output is the end of the
    // chain, with neither the mixes nor the earlier effects added beside it.
    if (produit && libre[e])
      for (int c = 0; c < 2; ++c)
        if (out[c]) Ajoute(out[c], s[c], n);
  }
  return false;
}

void CEffetsMaster::RestartBande(int bande) {
  // The flag gives one restart per stop instead of one in each frame the band is off.
  if (!bandeEnService_[bande]) return;
  egaliseur_[2 * bande].ReStart();
  egaliseur_[2 * bande + 1].ReStart();
  bandeEnService_[bande] = 0;
}

// Band 0 then band 1; a band that stops filtering restarts its sections, so it
// starts from silence when it comes back. With no band on the input passes.
void CEffetsMaster::Egaliseur(const float* const entree[2], float* const sortie[2], bool enService, int n) {
  if (!enService || egaliseurBypass_) {
    RestartBande(0);
    RestartBande(1);
    // A null input reaches only this branch, as Traitement takes an effect without input out of
    // service.
    if (entree)
      for (int c = 0; c < 2; ++c) Copie(sortie[c], entree[c], n);
    return;
  }
  const float* const fini[2] = {gardeEgaliseur_.Entree(0, entree[0], n),
                                gardeEgaliseur_.Entree(1, entree[1], n)};
  entree = fini;
  if (bandeOn_[0]) {
    for (int c = 0; c < 2; ++c) egaliseur_[c].Filtrage12dB(entree[c], sortie[c], n);
    // Marks the sections as used, so that RestartBande acts once the band stops.
    bandeEnService_[0] = 1;
  } else {
    RestartBande(0);
    for (int c = 0; c < 2; ++c) Copie(sortie[c], entree[c], n);
  }
  if (bandeOn_[1]) {
    for (int c = 0; c < 2; ++c) egaliseur_[2 + c].Filtrage12dB(sortie[c], sortie[c], n);
    bandeEnService_[1] = 1;
  } else {
    RestartBande(1);
  }
  // When the output guard returns true, all four sections restart, whichever bands are on; the
  // bandeEnService_ flags are left as they are.
  if (CGardeFinie::Sortie(sortie[0], sortie[1], n)) {
    for (CFiltrage12dB& s : egaliseur_) s.ReStart();
  }
}

}  // namespace tolv
