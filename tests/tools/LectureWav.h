#pragma once
// A 32-bit float WAV file written by the project's tools, read back: its
// channel count, rate and left channel.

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
  if (o.size() < 44) return w;
  uint16_t canaux;
  uint32_t frequence, octets;
  std::memcpy(&canaux, o.data() + 22, 2);
  std::memcpy(&frequence, o.data() + 24, 4);
  std::memcpy(&octets, o.data() + 40, 4);
  w.canaux = canaux;
  w.frequence = static_cast<int>(frequence);
  if (canaux == 0) return w;
  const size_t n = std::min<size_t>(octets, o.size() - 44) / (4u * canaux);
  for (size_t i = 0; i < n; ++i) {
    float x;
    std::memcpy(&x, o.data() + 44 + 4 * canaux * i, 4);
    w.gauche.push_back(x);
  }
  return w;
}

}  // namespace tolv::essai
