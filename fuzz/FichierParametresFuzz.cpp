// The parameter files of the three library kinds (programs 1, sequencer
// patterns 24, layers 41) as the reader meets them in the preset folders: any
// bytes, read into a core's current program (with layer extraction on or
// off), then written and read once more.
#include <cstdio>
#include <cstdlib>

#include "fuzz/Harnais.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* octets, size_t taille) {
  static tolv::CSyntheVorn* coeur = [] {
    auto* c = new tolv::CSyntheVorn;
    c->ChangeNumInstance(42);
    return c;
  }();
  static const int kGenres[3] = {1, 24, 41};
  tolv::fuzz::CLecteur l(octets, taille);
  const uint8_t choix = l.Octet();
  const int genre = kGenres[choix % 3];
  coeur->InitTotalePresetDefault(1);
  coeur->SetGuiFollowPreset((choix >> 2) & 1);
  coeur->SetExtractionLayer((choix >> 3) & 1, static_cast<int>(choix >> 4) - 1);
  std::vector<uint8_t> texte = l.Tout();
  FILE* f = texte.empty() ? tmpfile() : fmemopen(texte.data(), texte.size(), "rb");
  coeur->SetGenreCourant(genre);
  coeur->LectureParametre(f);
  fclose(f);
  coeur->SetExtractionLayer(0, -1);

  char* tampon = nullptr;
  size_t ecrit = 0;
  f = open_memstream(&tampon, &ecrit);
  coeur->SetGenreCourant(genre);
  coeur->EcritureParametres(f);
  fclose(f);
  f = ecrit == 0 ? tmpfile() : fmemopen(tampon, ecrit, "rb");
  coeur->LectureParametre(f);
  fclose(f);
  free(tampon);
  return 0;
}
