// Key look-ups and the core's operations over the key table: the key and value
// of an index (writing), the store of a value read under a key (reading).
#include "core/state/ClesParametres.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "core/SyntheVorn.h"
#include "core/parameters/FormatC.h"
#include "core/parameters/ParametresIndex.h"

namespace tolv {

namespace {

// A scope's keys sorted by text, built once (main thread: file reading).
template <int N>
struct IndexCles {
  std::array<const CleParametre*, N> tries;
  // Keeps pointers into the table it is given and copies no entry, so the table must outlive the
  // index. The sort and the search below must compare keys by the same strcmp order, or the binary
  // search misses keys that are present.
  explicit IndexCles(const CleParametre (&table)[N]) {
    for (int i = 0; i < N; ++i) tries[static_cast<size_t>(i)] = &table[i];
    std::sort(tries.begin(), tries.end(),
              [](const CleParametre* a, const CleParametre* b) { return strcmp(a->cle, b->cle) < 0; });
  }
  const CleParametre* Cherche(const char* cle) const {
    if (cle == nullptr) return nullptr;
    auto it = std::lower_bound(tries.begin(), tries.end(), cle,
                               [](const CleParametre* a, const char* c) { return strcmp(a->cle, c) < 0; });
    // The bound is the first key not less than the one sought, which may be a longer or later key,
    // so only an exact match counts.
    return (it != tries.end() && strcmp((*it)->cle, cle) == 0) ? *it : nullptr;
  }
};

// The reverse table, from parameter index to key and scope. Keys with a negative index are
// skipped, and an index no key claims keeps a null pointer. Should two tables claim the same
// index, the one added last wins.
struct IndexParIndex {
  const CleParametre* cles[kNbrIndexParametres] = {};
  PorteeCle portees[kNbrIndexParametres] = {};
  IndexParIndex() {
    auto ajoute = [this](const CleParametre* table, int n, PorteeCle portee) {
      for (int i = 0; i < n; ++i)
        if (table[i].index >= 0) {
          cles[table[i].index] = &table[i];
          portees[table[i].index] = portee;
        }
    };
    ajoute(kClesLayer, kNbrClesLayer, PorteeCle::Layer);
    ajoute(kClesClavier, kNbrClesClavier, PorteeCle::Clavier);
    ajoute(kClesGlobal, kNbrClesGlobal, PorteeCle::Global);
  }
};

}  // namespace

const CleParametre* CleLayer(const char* cle) {
  static const IndexCles<kNbrClesLayer> index(kClesLayer);
  return index.Cherche(cle);
}
const CleParametre* CleClavier(const char* cle) {
  static const IndexCles<kNbrClesClavier> index(kClesClavier);
  return index.Cherche(cle);
}
const CleParametre* CleGlobal(const char* cle) {
  static const IndexCles<kNbrClesGlobal> index(kClesGlobal);
  return index.Cherche(cle);
}

// An index in range with no key still writes a scope, so test the returned pointer before using
// it. Out of range, the scope is left untouched.
const CleParametre* CleDeIndex(int index, PorteeCle* portee) {
  static const IndexParIndex table;
  if (index < 0 || index >= kNbrIndexParametres) return nullptr;
  if (portee != nullptr) *portee = table.portees[index];
  return table.cles[index];
}

// Returns what was found: 0 nothing, 1 a key and its number, 2 a key whose text is in texteValeur_
// (the number is not written), 3 the sequencer key alone. The key buffer must hold kTailleCle
// bytes, and on 0 it is left as it was.
int CSyntheVorn::GetNomParametre(const ParamProgramme_2_0* programme, char* cle, float* valeur, int index,
                                 int layer, int clavier) {
  if (programme == nullptr || index < 0 || index >= kNbrIndexParametres) return 0;
  if (index == kIndexSequenceur) {
    CopieChamp(cle, kTailleCle, kCleSequenceur);
    *valeur = 0.0f;
    return 3;
  }
  PorteeCle portee;
  const CleParametre* c = CleDeIndex(index, &portee);
  if (c == nullptr) return 0;
  switch (portee) {
    case PorteeCle::Layer:
      if (layer < 0 || layer >= kNbrLayers) return 0;
      *valeur = programme->layers[layer].valeurs[c->champ];
      break;
    case PorteeCle::Clavier:
      if (clavier < 0 || clavier >= kNbrClaviers) return 0;
      if (c->genre == GenreCle::Texte) {
        const Clavier_2_0& k = programme->claviers[clavier];
        const char* texte = c->champ == 21 ? k.ordreVoix : k.sequenceAccords;
        size_t taille = c->champ == 21 ? sizeof k.ordreVoix : sizeof k.sequenceAccords;
        size_t n = strnlen(texte, taille - 1);
        memcpy(texteValeur_, texte, n);
        texteValeur_[n] = '\0';
        CopieChamp(cle, kTailleCle, c->cle);
        return 2;
      }
      *valeur = LitClavier(programme->claviers[clavier], c->champ);
      break;
    case PorteeCle::Global:
      // The legacy-layer switch is always saved on.
      *valeur = index == 217 ? 1.0f : LitFlottant(*programme, c->champ);
      break;
  }
  CopieChamp(cle, kTailleCle, c->cle);
  return 1;
}

int CSyntheVorn::AffecteParametreLayer(Layer_1_0* layer, const char* cle, float valeur) {
  const CleParametre* c = CleLayer(cle);
  if (layer == nullptr || c == nullptr) return 0;
  layer->valeurs[c->champ] = valeur;
  return 1;
}

// Tries the program's own floats first. A key not found there, or found but not stored, goes on to
// the layer and keyboard that the number selects.
int CSyntheVorn::AffecteParametre(ParamProgramme_2_0* programme, const char* cle, float valeur, int numero) {
  if (programme == nullptr || cle == nullptr) return 0;
  const CleParametre* c = CleGlobal(cle);
  // This key writes the same float as the table's UPPER/LOWER key, but its value already has the
  // current sense and is never reversed.
  bool direct = strcmp(cle, kCleUpperLowerDirect) == 0;
  if (c != nullptr || direct) {
    int champ = direct ? static_cast<int>(kPosSelectUpperLower) : c->champ;
    bool stocke = true;
    float v = valeur;
    switch (champ) {
      case kPosGlobalTune:
      case kPosPitchBend:
        stocke = false;  // performance state, not part of a preset
        break;
      case kPosModeSplitPoint:
        // Out of range goes to the middle, not to the nearest bound: 1.2 becomes 0.5.
        if (v < 0.0f || v > 1.0f) v = 0.5f;
        break;
      case kPosPhaserOn:
        if (v > 2.0f) v = 0.0f;
        break;
      case kPosSolo:
      case kPosSeqEcriture:
        v = 0.0f;
        break;
      case kPosSelectKeybSeqInf:
        stocke = SuitGui();
        v = 0.0f;
        break;
      case kPosSelectLfo:
      case kPosSelectEnv:
      case kPosSelectAffichageEffect:
        stocke = SuitGui();
        break;
      case kPosSelectUpperLower:
        stocke = SuitGui();
        if (!direct) {
          // Older presets stored the opposite sense unless they are factory
          // presets or were modified in 2012 or 2013 (exactly one of the two).
          bool usine = programme->infoProgramme.usine != 0;
          bool annee = etatInfo_.drapeauAnnee != 0;
          // Both or neither reverses the value: with no factory flag and no year flag, a stored 1
          // becomes 0; with just one of them it stays 1.
          if (usine == annee) v = 1.0f - v;
        }
        break;
      default:
        if (champ >= kPosPhaserVitesse && champ <= kPosPhaserDryWet && v > 1.0f) v = 1.0f;
        break;
    }
    if (stocke) {
      EcritFlottant(*programme, champ, v);
      return 1;
    }
  }
  // A negative number means the key may address the program's floats only.
  if (numero < 0) return 0;
  // Numbers beyond the eight layers and the two keyboards address nothing.
  if (numero < kNbrLayers) AffecteParametreLayer(&programme->layers[numero], cle, valeur);
  const CleParametre* k = CleClavier(cle);
  // The same number serves both scopes: 1 reaches layer 1 and keyboard 1, 5 reaches a layer only.
  // Text keys are refused, as only a number is at hand.
  if (k != nullptr && numero < kNbrClaviers && k->genre == GenreCle::Nombre &&
      !(k->champ >= 5 && k->champ <= 20)) {
    EcritClavier(programme->claviers[numero], k->champ, valeur);  // voice flags (5..20) are never read back
    return 1;
  }
  return 0;
}

// A text present in several scopes resolves to layer, then keyboard, then program. 0 also stands
// for an unknown key, a text key or one without an index.
int CSyntheVorn::GetIndexVST(const char* cle) {
  const CleParametre* c = CleLayer(cle);
  if (c == nullptr) c = CleClavier(cle);
  if (c == nullptr) c = CleGlobal(cle);
  if (c == nullptr || c->index < 0 || c->genre != GenreCle::Nombre) return 0;
  // Field numbers are counted separately in each scope, so the two voice counts are compared only
  // once the key is known to be the program's.
  bool legacy = CleGlobal(cle) == c && (c->champ == kPosNbrVoixUpper || c->champ == kPosNbrVoixLower);
  return legacy ? 0 : c->index;
}

const char* CSyntheVorn::GetParamIdent(int index) {
  char cle[kTailleCle];
  // Stays as the answer when the index has no key, since the call below then leaves the buffer
  // alone.
  CopieChamp(cle, sizeof cle, "default");
  float valeur;
  GetNomParametre(&ProgrammeCourant(), cle, &valeur, index, 0, 0);
  FormatC(texte_, 32, "%s", cle);
  // Points into a member buffer, so copy the text before anything writes there again.
  return texte_;
}

}  // namespace tolv
