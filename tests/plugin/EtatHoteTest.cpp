// The processor's state in a host stream: the raw record, the record wrapped by
// the VST 2 version, and every stream that is neither refused.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "plugin/EtatHote.h"
#include "public.sdk/source/common/memorystream.h"

namespace tolv::vst {
namespace {

using namespace Steinberg;

constexpr uint32_t kBrut = 64;  // a small raw record size for these tests

std::vector<uint8_t> Motif(size_t n, uint8_t graine) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(graine + 7 * i);
  return v;
}

// "VstW", header length, version, bypass, 156 bytes of bank header, the size N (all
// big-endian) and the payload; `taille` is the size the header announces.
std::vector<uint8_t> Enveloppe(const std::vector<uint8_t>& charge, uint32_t taille) {
  std::vector<uint8_t> s(kDebutEtatEnveloppe, 0xEE);
  std::memcpy(s.data(), "VstW", 4);
  auto grand = [&](size_t o, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[o + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
  };
  grand(4, 8);
  grand(8, 1);
  grand(12, 0);
  grand(172, taille);
  s.resize(kDebutEtatEnveloppe + charge.size());
  if (!charge.empty()) std::memcpy(s.data() + kDebutEtatEnveloppe, charge.data(), charge.size());
  return s;
}

bool Lit(const std::vector<uint8_t>& octets, std::vector<uint8_t>& etat) {
  MemoryStream flux(const_cast<uint8_t*>(octets.data()), static_cast<TSize>(octets.size()));
  return LitEtatProcesseur(&flux, kBrut, etat);
}

TEST(EtatHote, RawAndWrappedRecordsAreRead) {
  std::vector<uint8_t> etat;
  const std::vector<uint8_t> brut = Motif(kBrut, 1);
  ASSERT_TRUE(Lit(brut, etat));
  EXPECT_EQ(etat, brut);
  // A longer raw stream: the record is its first kBrut bytes.
  std::vector<uint8_t> plus = brut;
  plus.push_back(9);
  ASSERT_TRUE(Lit(plus, etat));
  EXPECT_EQ(etat, brut);
  // Wrapped: read from offset 176 for the size at offset 172, whatever the raw size.
  const std::vector<uint8_t> charge = Motif(300, 5);
  ASSERT_TRUE(Lit(Enveloppe(charge, 300), etat));
  EXPECT_EQ(etat, charge);
}

TEST(EtatHote, StreamsThatAreNeitherAreRefused) {
  const std::vector<uint8_t> charge = Motif(300, 5);
  std::vector<uint8_t> enTeteCoupe = Enveloppe(charge, 300);
  enTeteCoupe.resize(100);
  struct Cas {
    const char* nom;
    std::vector<uint8_t> octets;
  } const cas[] = {
      {"empty", {}},
      {"shorter than a raw record", Motif(kBrut - 1, 1)},
      {"three bytes", {1, 2, 3}},
      {"wrapped, header cut", enTeteCoupe},
      {"wrapped, size 0", Enveloppe({}, 0)},
      {"wrapped, longer than the stream", Enveloppe(charge, 301)},
      {"wrapped, more than 1 MB", Enveloppe(charge, kTailleEtatMax + 1)},
      {"wrapped, size read as signed would be negative", Enveloppe(charge, 0xFFFFFFF0u)},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    std::vector<uint8_t> etat = {42};
    EXPECT_FALSE(Lit(c.octets, etat));
    EXPECT_TRUE(etat.empty());
  }
  std::vector<uint8_t> etat;
  EXPECT_FALSE(LitEtatProcesseur(nullptr, kBrut, etat));
}

TEST(EtatHote, ControllerStateIsOneOrderByteAnd128CodeUnits) {
  char16_t texte[kUnitesTexteControleur] = {};
  texte[0] = u'A';
  texte[1] = 0x1234;
  MemoryStream sortie;
  ASSERT_TRUE(EcritEtatControleur(&sortie, texte));
  ASSERT_EQ(sortie.getSize(), 257);
  const auto* o = reinterpret_cast<const uint8_t*>(sortie.getData());
  EXPECT_EQ(o[0], 0);
  EXPECT_EQ(o[1], 'A');
  EXPECT_EQ(o[2], 0);
  EXPECT_EQ(o[3], 0x34);
  EXPECT_EQ(o[4], 0x12);

  // Written in the other order: byte 0 is 1 and each code unit is swapped back.
  std::vector<uint8_t> autre(o, o + 257);
  autre[0] = 1;
  for (int i = 0; i < kUnitesTexteControleur; ++i) std::swap(autre[1 + 2 * i], autre[2 + 2 * i]);
  char16_t lu[kUnitesTexteControleur];
  MemoryStream entree(autre.data(), static_cast<TSize>(autre.size()));
  ASSERT_TRUE(LitEtatControleur(&entree, lu));
  EXPECT_EQ(std::u16string(lu, 2), std::u16string(texte, 2));

  MemoryStream court(autre.data(), 200);
  EXPECT_FALSE(LitEtatControleur(&court, lu));
}

}  // namespace
}  // namespace tolv::vst
