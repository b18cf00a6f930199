// Patch-bay ids of the voice: every source and destination row, and the dispatch
// of the ids onto the modules.
#include <initializer_list>
#include <utility>
#include <vector>

#include "tests/engine/SemFixture.h"

namespace tolv::test {
namespace {

using M = ModuleSem;
using G = GenreEntree;

// A run of consecutive ids on one module: the id premier + j names ports[j]. In the LFO 1 block
// {122, ..., {5, 6, 8, 10, 9}}, id 125 is port 10 and id 126 is port 9, so port numbers need not
// rise with the ids.
struct BlocSource {
  int premier;
  M module;
  int slot;
  std::vector<int> ports;  // one id per port, in id order
};

// The source blocks as the id layout lays them out; every other id names nothing.
const BlocSource kBlocsSource[] = {
    {0, M::kOscillateur, 0, {0, 1, 2, 3, 4, 5}},
    {6, M::kOscillateur, 1, {0, 1, 2, 3, 4, 5}},
    {36, M::kLecteur, 0, {0, 1}},
    {38, M::kChaos, 0, {0}},
    {40, M::kOscFM, 0, {0, 1}},
    {42, M::kVca1, 0, {0}},
    {43, M::kVca1, 1, {0}},
    {44, M::kVca1, 2, {0}},
    {46, M::kVca2, 0, {0}},
    {52, M::kVca3, 0, {0}},
    {58, M::kVca4, 0, {0}},
    {60, M::kVca6, 0, {0}},
    {62, M::kEnveloppe, 0, {24, 25, 26, 27}},
    {66, M::kEnveloppe, 1, {24, 25, 26, 27}},
    {70, M::kEnveloppe, 2, {24, 25, 26, 27}},
    {74, M::kEnveloppe, 3, {24, 25, 26, 27}},
    {122, M::kLfo, 0, {5, 6, 8, 10, 9}},
    {127, M::kLfo, 1, {5, 6, 8, 10, 9}},
    {132, M::kLfo, 2, {5, 6, 8, 10, 9}},
    {137, M::kMurmel, 0, {5, 6, 7}},
    {143, M::kRythm, 0, {4, 5, 6, 7, 8}},
    {148, M::kVoltageProcessor, 0, {0}},
    {149, M::kSampleAndHold, 0, {0}},
    {150, M::kFiltreStatique, 0, {0}},
    {153, M::kFiltreDynamique, 0, {0}},
    {155, M::kFiltre12dB, 0, {0}},
    {161, M::kFiltreFormant, 0, {0}},
    {162, M::kRingMod, 0, {0}},
};

// What one destination id must carry besides its module and slot. The genre decides how the input
// is released: a keyed trigger by the key it was connected with, a single-source one by whatever
// key is passed.
struct Port {
  int port;
  G genre;
  bool amount;
};
Port L(int p) { return {p, G::kListe, true}; }         // list with amounts
Port S(int p) { return {p, G::kListe, false}; }        // list, no amount
Port T(int p) { return {p, G::kTriggCle, false}; }     // keyed trigger
Port U(int p) { return {p, G::kTriggUnique, false}; }  // single-source trigger

// Same layout rule as BlocSource, with the genre and amount flag kept per port because one module
// mixes lists and triggers.
struct BlocDestination {
  int premier;
  M module;
  int slot;
  std::vector<Port> ports;
};

std::vector<BlocDestination> BlocsDestination() {
  // Ports are interleaved in several blocks, so the order inside the braces matters. Amplifier 1
  // starts at 67 with ports 0, 2, 1, which makes id 69 port 1, its general list.
  std::vector<BlocDestination> b = {
      {0, M::kOscillateur, 0, {L(7), L(8), L(12), L(13), L(14), L(15), S(6), L(11)}},
      {8, M::kOscillateur, 1, {L(7), L(8), L(12), L(13), L(14), L(15), S(6), L(11)}},
      {48, M::kLecteur, 0, {L(5), S(4)}},
      {51, M::kChaos, 0, {L(1), L(2)}},
      {55, M::kOscFM, 0, {L(2), L(3), L(4), L(5), L(6), L(7), L(8), L(9), L(10), L(11), S(12), S(13)}},
      {67, M::kVca1, 0, {L(0), L(2), L(1)}},
      {70, M::kVca1, 1, {L(0), L(2), L(1)}},
      {73, M::kVca1, 2, {L(0), L(2), L(1)}},
      {79, M::kVca2, 0, {L(0), L(3), L(1), L(4), L(2)}},
      {109, M::kVca3, 0, {L(0), L(4), L(1), L(5), L(2), L(6), L(3)}},
      {151, M::kVca4, 0, {L(0), L(5), L(1), L(6), L(2), L(7), L(3), L(8), L(4)}},
      {169, M::kVca6, 0, {L(0), L(7), L(1), L(8), L(2), L(9), L(3), L(10), L(4), L(11), L(5), L(12), L(6)}},
      {285, M::kMurmel, 0, {L(0), L(1), L(2), U(4), U(3)}},
      {295, M::kRythm, 0, {L(0), L(1), U(3), U(2)}},
      {299, M::kVoltageProcessor, 0, {L(0)}},
      {300, M::kSampleAndHold, 0, {L(0), L(1), S(2)}},
      {303, M::kFiltreStatique, 0, {L(0)}},
      {306, M::kFiltreDynamique, 0, {L(1), L(2), L(3), L(4)}},
      {314, M::kFiltre12dB, 0, {L(1), L(2), L(3)}},
      {332, M::kFiltreFormant, 0, {L(1), L(2), L(3)}},
      {335, M::kRingMod, 0, {L(0), L(1)}},
  };
  // Four envelopes of twelve ids each: envelope index 3 starts at 195 + 36 = 231 and ends at 242.
  // The four triggers come first in each block, then the eight lists.
  for (int e = 0; e < 4; ++e)
    b.push_back({195 + 12 * e,
                 M::kEnveloppe,
                 e,
                 {T(21), T(20), T(23), T(22), L(15), L(13), L(14), L(12), L(17), L(18), L(16), L(19)}});
  // Three LFOs of five ids each: index 2 covers 280 to 284, right up to the block that starts at
  // 285.
  for (int l = 0; l < 3; ++l) b.push_back({270 + 5 * l, M::kLfo, l, {L(0), L(1), L(2), T(4), T(3)}});
  return b;
}

TEST(SemIds, EverySourceId) {
  // Filling with kAucun first means the gaps between blocks are compared too, so a stray row in
  // the table fails just like a wrong one.
  std::vector<stIdSource> attendu(kNombreIdsSource, stIdSource{M::kAucun, 0, 0});
  for (const BlocSource& b : kBlocsSource)
    for (size_t j = 0; j < b.ports.size(); ++j)
      attendu[b.premier + j] = {b.module, static_cast<int8_t>(b.slot), static_cast<int8_t>(b.ports[j])};
  for (int id = 0; id < kNombreIdsSource; ++id) {
    const stIdSource& r = kIdsSource[id];
    EXPECT_EQ(r.module, attendu[id].module) << "source " << id;
    EXPECT_EQ(r.slot, attendu[id].slot) << "source " << id;
    EXPECT_EQ(r.port, attendu[id].port) << "source " << id;
  }
  // These go through IdSource instead of indexing the table, since -1 has no row; the lookup
  // itself must answer kAucun.
  for (int id : {-1, 164, 185, 1000}) EXPECT_EQ(IdSource(id).module, M::kAucun);
}

TEST(SemIds, EveryDestinationId) {
  // An unused destination row is expected to read as a list without amount, so even its genre and
  // amount fields are checked.
  std::vector<stIdDestination> attendu(kNombreIdsDestination,
                                       stIdDestination{M::kAucun, 0, 0, G::kListe, false});
  for (const BlocDestination& b : BlocsDestination())
    for (size_t j = 0; j < b.ports.size(); ++j)
      attendu[b.premier + j] = {b.module, static_cast<int8_t>(b.slot), static_cast<int8_t>(b.ports[j].port),
                                b.ports[j].genre, b.ports[j].amount};
  for (int id = 0; id < kNombreIdsDestination; ++id) {
    const stIdDestination& r = kIdsDestination[id];
    const stIdDestination& a = attendu[id];
    EXPECT_EQ(r.module, a.module) << "destination " << id;
    EXPECT_EQ(r.slot, a.slot) << "destination " << id;
    EXPECT_EQ(r.port, a.port) << "destination " << id;
    EXPECT_EQ(r.genre, a.genre) << "destination " << id;
    EXPECT_EQ(r.amount, a.amount) << "destination " << id;
  }
  for (int id : {-1, 339, 367}) EXPECT_EQ(IdDestination(id).module, M::kAucun);
}

// Sum of the connection counts over every amplifier and mixer list of the voice.
int ConnexionsVca(CSem& s) {
  // Sixteen lists in all: three amplifiers with three lists each, plus the mixer's seven.
  int n = 0;
  for (int k = 0; k < 3; ++k)
    for (int t = 0; t < 3; ++t) n += s.Vca1(k).Liste(t).nombre;
  for (int t = 0; t < 7; ++t) n += s.Mixeur().Liste(t).nombre;
  return n;
}

TEST_F(SemTest, AmplifierAndMixerIdsReachTheirLists) {
  // The lists keep the address of this record, as the source check below shows, so it is declared
  // outside the loop and outlives each connection.
  stEchangeAudio src;
  for (int id = 0; id < kNombreIdsDestination; ++id) {
    const stIdDestination& r = kIdsDestination[id];
    if (r.module != M::kVca1 && r.module != M::kVca3) continue;
    // A reference, so each later check reads the list as the preceding call left it.
    const stListeVca& liste =
        r.module == M::kVca1 ? sem->Vca1(r.slot).Liste(r.port) : sem->Mixeur().Liste(r.port);
    EXPECT_EQ(sem->InitStructureEchange(id, 1234, &src, 1, 0), 0) << id;
    ASSERT_EQ(liste.nombre, 1) << id;
    EXPECT_EQ(liste.slot[0].source, &src);
    EXPECT_EQ(liste.slot[0].opt1, 1);
    // The amount call finds its connection by the sum of source id and offset: 1034 + 200 = 1234,
    // the key given when connecting.
    sem->InitAmountStructureEchange(id, 1034, 200, 0.75f, 0, 0);
    EXPECT_EQ(liste.slot[0].amountCible, 0.75f) << id;
    // A total of one shows that the id reached this list and no other. It relies on each pass
    // releasing its connection before the next id is tried.
    EXPECT_EQ(ConnexionsVca(*sem), 1) << id;
    sem->LibereStructureEchangeEntree(id, 1234);
    EXPECT_EQ(liste.nombre, 0) << id;
  }
}

TEST_F(SemTest, SourceIdsGiveTheModulesRecords) {
  // Looking up a source id is not a plain read: it also takes a reader, which switches the module
  // on until the output is released.
  EXPECT_EQ(sem->RechercheStructureEchange(42)->polarite, kBipolaire);
  EXPECT_EQ(sem->Vca1(0).OnOff(), 1);
  sem->LibereStructureEchangeSortie(42);
  EXPECT_EQ(sem->Vca1(0).OnOff(), 0);
  stEchangeAudio* mix = sem->RechercheStructureEchange(52);
  EXPECT_EQ(mix->polarite, 0);
  sem->LibereStructureEchangeSortie(52);
  for (int l = 0; l < 3; ++l)
    for (auto [id, port] : {std::pair{0, 5}, {1, 6}, {2, 8}, {3, 10}, {4, 9}}) {
      // Here id is an offset within the LFO's block, not a patch id: l = 1 and id = 3 give 122 + 5
      // + 3 = 130, which is port 10.
      stEchangeAudio* r = sem->RechercheStructureEchange(122 + 5 * l + id);
      EXPECT_EQ(r, sem->Lfo(l).GetStructureEchangeSortie(port)) << l << " " << id;
      sem->LibereStructureEchangeSortie(122 + 5 * l + id);
      // The comparison above asked the LFO directly for the same output, which took a second
      // reader, so it is given back directly as well.
      sem->Lfo(l).LibereStructureEchangeSortie(port);
      EXPECT_EQ(sem->Lfo(l).OnOff(), 0);
    }
}

TEST_F(SemTest, ModulatorSourceIdsGiveTheirOutputs) {
  for (int id = 0; id < kNombreIdsSource; ++id) {
    const stIdSource& r = kIdsSource[id];
    stEchangeAudio* attendu = nullptr;
    switch (r.module) {
      case M::kEnveloppe:
        attendu = sem->Enveloppe(r.slot).GetStructureEchangeSortie(r.port);
        break;
      case M::kMurmel:
        attendu = sem->Murmel().GetStructureEchangeSortie(r.port);
        break;
      case M::kRythm:
        attendu = sem->Rythm().GetStructureEchangeSortie(r.port);
        break;
      default:
        // Inside the switch this continues the loop over the ids, skipping modules that are not
        // compared here.
        continue;
    }
    // Without this stop, two null pointers would compare equal and the next check would pass.
    ASSERT_NE(attendu, nullptr) << id;
    EXPECT_EQ(sem->RechercheStructureEchange(id), attendu) << id;
    sem->LibereStructureEchangeSortie(id);
    // The second release matches the direct request in the switch; the first matches the lookup by
    // id. The modules can only read as off below if both are given back.
    sem->LibereStructureEchangeSortie(id);
  }
  for (int k = 0; k < 4; ++k) EXPECT_EQ(sem->Enveloppe(k).OnOff(), 0);
  EXPECT_EQ(sem->Murmel().OnOff(), 0);
  EXPECT_EQ(sem->Rythm().OnOff(), 0);
}

TEST_F(SemTest, SingleSourceTriggersAnswerZeroAndClearWithAnyKey) {
  std::vector<float> haut(44, 1.0f);
  stEchangeAudio src;
  RemplitEchange(src, haut.data(), kRythmeTrame, kUnipolaire);
  for (int id : {288, 289, 297, 298}) {
    EXPECT_EQ(sem->InitStructureEchange(id, 5, &src, 0, 0), 0) << id;
    sem->InitAmountStructureEchange(id, 5, 0, 1.0f, 0, 0);
    // Connected with key 5 and released with 12345: a single-source input needs no matching key.
    // The keyed LFO triggers below are released with the same 5.
    sem->LibereStructureEchangeEntree(id, 12345);
  }
  for (int id : {273, 274}) {  // LFO triggers: keyed, no amount
    EXPECT_EQ(sem->InitStructureEchange(id, 5, &src, 0, 0), 0) << id;
    sem->LibereStructureEchangeEntree(id, 5);
  }
}

TEST_F(SemTest, ConnectionModuleTakesAReaderAndDisconnectionGivesItBack) {
  sem->ConnectionModule(69, 52, 7000, 0, 0);  // mixer output on amplifier 1's general list
  EXPECT_EQ(sem->Mixeur().OnOff(), 1);
  // The stored key is the offset plus the source id, 7000 + 52 = 7052. The amount call with offset
  // 8000 looks for 8052 and so changes nothing.
  EXPECT_EQ(sem->Vca1(0).Liste(CVca1::kGeneral).slot[0].cle, 7052);
  sem->InitAmountStructureEchange(69, 52, 7000, 0.5f, 0, 0);
  sem->InitAmountStructureEchange(69, 52, 8000, 0.9f, 0, 0);  // another key: untouched
  EXPECT_EQ(sem->Vca1(0).Liste(CVca1::kGeneral).slot[0].amountCible, 0.5f);
  // Disconnecting undoes both halves of the connection: the entry in the amplifier's list and the
  // reader held on the mixer.
  sem->DeconnectionModule(69, 52, 7000);
  EXPECT_EQ(sem->Vca1(0).Liste(CVca1::kGeneral).nombre, 0);
  EXPECT_EQ(sem->Mixeur().OnOff(), 0);
  sem->DeconnectionModule(-1, 52, 0);  // negative ids: nothing
}

TEST_F(SemTest, FullInputListAnswersOne) {
  stEchangeAudio src;
  // Connections are told apart by key, not by source, so one record under fifteen keys fills
  // fifteen places.
  for (int k = 0; k < 15; ++k) EXPECT_EQ(sem->InitStructureEchange(69, k, &src, 0, 0), 0);
  // The sixteenth connection is refused with 1 and the list stays at fifteen.
  EXPECT_EQ(sem->InitStructureEchange(69, 15, &src, 0, 0), 1);
  EXPECT_EQ(sem->Vca1(0).Liste(CVca1::kGeneral).nombre, 15);
}

TEST_F(SemTest, ReservedAndForeignIdsAreInert) {
  // Several of these sit right beside a block, such as 45 between amplifier 3 at 44 and the next
  // block at 46, where an id range one too long would show.
  for (int id : {45, 140, 154, 12, 35, 39, 86, 121, 163, 164, -1}) {
    EXPECT_EQ(sem->RechercheStructureEchange(id), nullptr) << id;
    sem->LibereStructureEchangeSortie(id);
  }
  stEchangeAudio src;
  for (int id : {16,  47,  50,  53,  76,  78,  84,  108, 116, 150, 160, 182, 194, 243,
                 266, 267, 269, 290, 294, 304, 310, 313, 317, 331, 337, 338, 339, -1}) {
    // An unused id also answers 0, so the return value does not tell a connection from a call that
    // did nothing. The count after the loop does.
    EXPECT_EQ(sem->InitStructureEchange(id, 5, &src, 0, 0), 0) << id;
    sem->InitAmountStructureEchange(id, 5, 0, 1.0f, 0, 0);
    sem->LibereStructureEchangeEntree(id, 5);
  }
  EXPECT_EQ(ConnexionsVca(*sem), 0);
  // A source id naming no output connects nothing.
  EXPECT_EQ(sem->ConnectionModule(69, 45, 0, 0, 0), 0);
  // The destination 69 is valid here, so the unchanged count shows that an unusable source alone
  // is enough to leave the list empty.
  EXPECT_EQ(ConnexionsVca(*sem), 0);
}

}  // namespace
}  // namespace tolv::test
