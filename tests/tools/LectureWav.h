#pragma once
// A 32-bit float WAV file written by the project's tools, read back: its
// channel count, rate and left channel. The chunks are found by name, so a
// format chunk of 16 or 18 bytes and a fact chunk before the data both read.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tolv::essai {

struct Wav {
  int canaux = 0;
  int frequence = 0;
  std::vector<float> gauche;
};

inline Wav LitWav(const std::string& chemin) {
  Wav w;
  std::ifstream f(chemin, std::ios::binary);
  std::vector<char> o((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (o.size() < 12 || std::memcmp(o.data(), "RIFF", 4) || std::memcmp(o.data() + 8, "WAVE", 4)) return w;
  size_t debut = 0, octets = 0;
  bool format = false;
  for (size_t p = 12; p + 8 <= o.size();) {
    uint32_t taille;
    std::memcpy(&taille, o.data() + p + 4, 4);
    const size_t contenu = p + 8;
    if (!std::memcmp(o.data() + p, "fmt ", 4) && taille >= 16 && contenu + 16 <= o.size()) {
      uint16_t canaux;
      uint32_t frequence;
      std::memcpy(&canaux, o.data() + contenu + 2, 2);
      std::memcpy(&frequence, o.data() + contenu + 4, 4);
      w.canaux = canaux;
      w.frequence = static_cast<int>(frequence);
      format = true;
    } else if (!std::memcmp(o.data() + p, "data", 4)) {
      debut = contenu;
      octets = std::min<size_t>(taille, o.size() - contenu);
      break;
    }
    p = contenu + taille + (taille & 1u);  // chunks are padded to an even length
  }
  if (!format || w.canaux == 0 || debut == 0) return w;
  const size_t n = octets / (4u * w.canaux);
  for (size_t i = 0; i < n; ++i) {
    float x;
    std::memcpy(&x, o.data() + debut + 4 * w.canaux * i, 4);
    w.gauche.push_back(x);
  }
  return w;
}

}  // namespace tolv::essai
