#include "plugin/MessagesTolv.h"

#include <cmath>
#include <cstring>

#include "core/parameters/FormatC.h"
#include "platform/SansException.h"
#include "pluginterfaces/vst/ivstattributes.h"

namespace tolv::vst {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// Indices whose store turns the value into a whole number, with the range the
// parameter model gives that number (a selector keeps one value past each end:
// out of range, its command does nothing). Every other index stores a
// normalised value, which is brought into the range a state load allows it.
struct stBorne {
  int premier, dernier;
  float bas, haut;
};
constexpr stBorne kBornes[] = {
    {151, 151, 0, 7},                          // play mode
    {152, 152, 0, 16},                         // keyboard MIDI channel (0: any)
    {155, 155, 0, 5},                          // unison code
    {156, 156, 0, 10},                         // arpeggiator octaves
    {157, 157, 0, 5},                          // arpeggiator play type
    {165, 166, 0, 16},                         // voices of the two-layer mode
    {221, 221, -50, 50},                       // reference pitch offset
    {225, 225, 0, 4},                          // editor size
    {243, 243, 0, 2},                          // filter oversampling choice
    {237, 242, 0, 100},                        // preset-browser grouping choices
    {326, 330, 0, 8},                          // effect input routes (menu positions)
    {415, 415, 2, 128},                        // sequencer step count
    {424, 429, 0, 9999},                       // preset-browser filter choices
    {437, 448, 0, 9999}, {504, 504, -1, 127},  // learnt controller numbers (-1: none)
    {507, 507, 0, 15},                         // controller-map MIDI channels
    {508, 508, -1, 127}, {511, 511, 0, 15},
    {512, 512, -1, 127}, {536, 536, -1, 12},  // sequencer transpose selector
    {537, 537, -1, 4},                        // sequencer shift selector
    {531, 531, 0, 7},                         // layer to swap with
};
constexpr float kBasNormalise = -1.0f, kHautNormalise = 2.0f;  // as a state load checks a normalised float

// One field [debut, fin) as an int: optional '-', digits, within the int range.
bool ChampEntier(const char* debut, const char* fin, int& valeur) {
  const char* p = debut;
  const bool negatif = p < fin && *p == '-';
  if (negatif) ++p;
  if (p == fin) return false;
  long long v = 0;
  for (; p < fin; ++p) {
    if (*p < '0' || *p > '9') return false;
    v = v * 10 + (*p - '0');
    if (v > 2147483648LL) return false;
  }
  if (negatif) v = -v;
  if (v > 2147483647LL) return false;
  valeur = static_cast<int>(v);
  return true;
}

// One field [debut, fin) as a finite float: a number that fills the field.
bool ChampReel(const char* debut, const char* fin, float& valeur) {
  if (debut == fin || !(*debut == '-' || *debut == '+' || *debut == '.' || (*debut >= '0' && *debut <= '9')))
    return false;
  const char* lu = nullptr;
  const double v = LectureDoubleC(debut, &lu);
  if (lu != fin || !std::isfinite(v) || std::fabs(v) > 3.4e38) return false;
  valeur = static_cast<float>(v);
  return true;
}

// The end of the field that starts at p: the next '#' or the text's end.
const char* FinChamp(const char* p) {
  while (*p != '\0' && *p != '#') ++p;
  return p;
}

}  // namespace

// ---- Sending ----

namespace {
// A message the host cannot make or carry (no memory) is skipped, as one it
// does not allocate.
bool Envoie(const ComponentBase& c, const char* id, const void* donnees, uint32_t taille,
            const int64_t* entier) {
  return plateforme::Protege(false, [&] {
    IMessage* m = c.allocateMessage();
    if (m == nullptr) return false;
    struct stRend {
      IMessage* m;
      ~stRend() { m->release(); }
    } rend{m};
    m->setMessageID(id);
    IAttributeList* a = m->getAttributes();
    if (a == nullptr) return false;
    const tresult r = entier ? a->setInt(id, *entier) : a->setBinary(id, donnees, taille);
    return r == kResultOk && c.sendMessage(m) == kResultOk;
  });
}
}  // namespace

bool EnvoieEntier(const ComponentBase& c, const char* id, int64_t valeur) {
  return Envoie(c, id, nullptr, 0, &valeur);
}

bool EnvoieBloc(const ComponentBase& c, const char* id, const void* donnees, uint32_t taille) {
  return Envoie(c, id, donnees, taille, nullptr);
}

bool EnvoieTexte(const ComponentBase& c, const char* id, const char* texte) {
  return Envoie(c, id, texte, static_cast<uint32_t>(std::strlen(texte) + 1), nullptr);
}

bool EnvoieEntiers(const ComponentBase& c, const char* id, const int* valeurs, int n, bool dieseFinal) {
  char texte[kTailleTexteMax];
  EcritEntiers(texte, sizeof texte, valeurs, n, dieseFinal);
  return EnvoieTexte(c, id, texte);
}

// ---- Receiving ----

const char* IdMessage(IMessage* message) {
  if (message == nullptr) return nullptr;
  const char* id = message->getMessageID();
  if (id == nullptr || std::memchr(id, '\0', 65) == nullptr) return nullptr;
  return id;
}

bool LitEntier(IMessage* message, const char* id, int64_t& valeur) {
  IAttributeList* a = message ? message->getAttributes() : nullptr;
  int64 v = 0;
  if (a == nullptr || a->getInt(id, v) != kResultOk) return false;
  valeur = v;
  return true;
}

const void* LitBloc(IMessage* message, const char* id, uint32_t taille) {
  IAttributeList* a = message ? message->getAttributes() : nullptr;
  const void* donnees = nullptr;
  uint32 lus = 0;
  if (a == nullptr || a->getBinary(id, donnees, lus) != kResultOk) return nullptr;
  return donnees != nullptr && lus == taille ? donnees : nullptr;
}

const char* LitTexte(IMessage* message, const char* id) {
  IAttributeList* a = message ? message->getAttributes() : nullptr;
  const void* donnees = nullptr;
  uint32 lus = 0;
  if (a == nullptr || a->getBinary(id, donnees, lus) != kResultOk) return nullptr;
  if (donnees == nullptr || lus == 0 || lus > kTailleTexteMax) return nullptr;
  const char* texte = static_cast<const char*>(donnees);
  return std::memchr(texte, '\0', lus) == texte + lus - 1 ? texte : nullptr;
}

// ---- Text fields ----

bool LitEntiers(const char* texte, int* valeurs, int n, bool dieseFinal) {
  const char* p = texte;
  for (int i = 0; i < n; ++i) {
    const char* fin = FinChamp(p);
    if (!ChampEntier(p, fin, valeurs[i])) return false;
    const bool dernier = i == n - 1;
    if (dernier && !dieseFinal) return *fin == '\0';
    if (*fin != '#') return false;
    p = fin + 1;
  }
  return *p == '\0';
}

bool LitIndexValeur(const char* texte, int& index, float& valeur) {
  const char* fin = FinChamp(texte);
  if (*fin != '#' || !ChampEntier(texte, fin, index)) return false;
  const char* debut = fin + 1;
  fin = FinChamp(debut);
  return *fin == '\0' && ChampReel(debut, fin, valeur);
}

bool LitDeuxReels(const char* texte, float& a, float& b) {
  const char* fin = FinChamp(texte);
  if (*fin != '#' || !ChampReel(texte, fin, a)) return false;
  const char* debut = fin + 1;
  fin = FinChamp(debut);
  return *fin == '\0' && ChampReel(debut, fin, b);
}

int EcritEntiers(char* texte, size_t taille, const int* valeurs, int n, bool dieseFinal) {
  if (taille == 0) return 0;
  texte[0] = '\0';
  int longueur = 0;
  for (int i = 0; i < n; ++i)
    longueur = AjouteFormatC(texte, taille, (i < n - 1 || dieseFinal) ? "%d#" : "%d", valeurs[i]);
  return longueur;
}

// ---- Checked contents ----

float BorneValeurEditeur(int index, float valeur) {
  for (const stBorne& b : kBornes)
    if (index >= b.premier && index <= b.dernier)
      return valeur < b.bas ? b.bas : (valeur > b.haut ? b.haut : valeur);
  return valeur < kBasNormalise ? kBasNormalise : (valeur > kHautNormalise ? kHautNormalise : valeur);
}

eEditionProcesseur EditionProcesseur(int index) {
  if (index >= 224 && index <= 235) return eEditionProcesseur::kValeurSeule;
  switch (index) {
    case 391:
    case 392:
    case 396:
    case 401:
    case 404:
    case 405:
      return eEditionProcesseur::kIgnoree;
    default:
      return eEditionProcesseur::kEdition;
  }
}

bool LitUpdateParameter(const char* texte, int& index, float& valeur) {
  int i = 0;
  float v = 0.0f;
  if (texte == nullptr || !LitIndexValeur(texte, i, v) || i < kIndexMinUpdate || i > kIndexMaxUpdate)
    return false;
  index = i;
  valeur = BorneValeurEditeur(i, v);
  return true;
}

bool LitValeurHote(const char* texte, int& index, float& valeur) {
  int i = 0;
  float v = 0.0f;
  if (texte == nullptr || !LitIndexValeur(texte, i, v) || i < 0 || i >= kIndexMinUpdate) return false;
  index = i;
  valeur = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
  return true;
}

bool LitTraitEvenement(const char* texte, stEvenementEditeur& e) {
  int v[5];
  if (texte == nullptr || !LitEntiers(texte, v, 5, false)) return false;
  if (v[0] < -1 || v[0] > 127 || v[1] < 0 || v[1] > 127 || v[2] < -1 || v[2] > 15 || v[3] < -1 || v[3] > 1)
    return false;
  e = stEvenementEditeur{v[0], v[1], v[2], v[3], v[4]};
  return true;
}

bool LitSelectionLayers(const char* texte, int& layer, int selection[kNbrLayers]) {
  int v[1 + kNbrLayers];
  if (texte == nullptr || !LitEntiers(texte, v, 1 + kNbrLayers, true)) return false;
  if (v[0] < 0 || v[0] >= kNbrLayers) return false;
  for (int k = 0; k < kNbrLayers; ++k)
    if (v[1 + k] != 0 && v[1 + k] != 1) return false;
  layer = v[0];
  for (int k = 0; k < kNbrLayers; ++k) selection[k] = v[1 + k];
  return true;
}

bool LitNbrPas(const char* texte, int& pas) {
  int v = 0;
  if (texte == nullptr || !LitEntiers(texte, &v, 1, false) || v < 2 || v > 128) return false;
  pas = v;
  return true;
}

}  // namespace tolv::vst
