#include "plugin/EtatHote.h"

#include <cstring>

namespace tolv::vst {

using namespace Steinberg;

namespace {

// Exactly n bytes, or false.
bool Lit(IBStream* flux, void* destination, int32 n) {
  int32 lus = 0;
  return flux->read(destination, n, &lus) == kResultOk && lus == n;
}

uint32_t GrosBoutiste(const uint8_t* o) {
  return static_cast<uint32_t>(o[0]) << 24 | static_cast<uint32_t>(o[1]) << 16 |
         static_cast<uint32_t>(o[2]) << 8 | o[3];
}

// Bytes left in the stream from the current position, or -1 when the stream cannot tell.
int64 Reste(IBStream* flux) {
  int64 ici = 0, fin = 0;
  if (flux->tell(&ici) != kResultOk || flux->seek(0, IBStream::kIBSeekEnd, &fin) != kResultOk) return -1;
  if (flux->seek(ici, IBStream::kIBSeekSet, nullptr) != kResultOk) return -1;
  return fin - ici;
}

}  // namespace

bool LitEtatProcesseur(IBStream* flux, uint32_t tailleBrute, std::vector<uint8_t>& etat) {
  etat.clear();
  if (flux == nullptr || tailleBrute == 0 || tailleBrute > kTailleEtatMax) return false;
  uint8_t entete[kDebutEtatEnveloppe];
  if (!Lit(flux, entete, 4)) return false;
  if (std::memcmp(entete, "VstW", 4) != 0) {
    // The raw record: the four bytes already read are its first ones.
    etat.resize(tailleBrute);
    std::memcpy(etat.data(), entete, 4);
    if (!Lit(flux, etat.data() + 4, static_cast<int32>(tailleBrute - 4))) {
      etat.clear();
      return false;
    }
    return true;
  }
  if (!Lit(flux, entete + 4, kDebutEtatEnveloppe - 4)) return false;
  const uint32_t n = GrosBoutiste(entete + 172);
  if (n == 0 || n > kTailleEtatMax) return false;
  const int64 reste = Reste(flux);
  if (reste >= 0 && static_cast<int64>(n) > reste) return false;
  etat.resize(n);
  if (!Lit(flux, etat.data(), static_cast<int32>(n))) {
    etat.clear();
    return false;
  }
  return true;
}

bool EcritOctets(IBStream* flux, const void* donnees, int32_t n) {
  int32 ecrits = 0;
  return flux != nullptr && flux->write(const_cast<void*>(donnees), n, &ecrits) == kResultOk && ecrits == n;
}

bool LitEtatControleur(IBStream* flux, char16_t texte[kUnitesTexteControleur]) {
  uint8_t octets[kTailleEtatControleur];
  if (flux == nullptr || !Lit(flux, octets, 1) || !Lit(flux, octets + 1, kTailleEtatControleur - 1))
    return false;
  // The code units as their writer stored them: byte 0 says which order that was.
  const bool inverse = octets[0] != 0;
  for (int i = 0; i < kUnitesTexteControleur; ++i) {
    const uint8_t a = octets[1 + 2 * i], b = octets[2 + 2 * i];
    texte[i] = static_cast<char16_t>(inverse ? (a << 8 | b) : (b << 8 | a));
  }
  return true;
}

bool EcritEtatControleur(IBStream* flux, const char16_t texte[kUnitesTexteControleur]) {
  uint8_t octets[kTailleEtatControleur];
  octets[0] = 0;  // little-endian, the order this module writes on x86-64
  for (int i = 0; i < kUnitesTexteControleur; ++i) {
    octets[1 + 2 * i] = static_cast<uint8_t>(texte[i] & 0xFF);
    octets[2 + 2 * i] = static_cast<uint8_t>(texte[i] >> 8);
  }
  return EcritOctets(flux, octets, 1) && EcritOctets(flux, octets + 1, kTailleEtatControleur - 1);
}

}  // namespace tolv::vst
