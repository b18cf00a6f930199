#include "core/state/BornesHote.h"

#include <initializer_list>

#include "core/parameters/ParametresIndex.h"

namespace tolv {

namespace {

// Indices 102..105 read the sequencer's track groups through a computation,
// while the default table hands these floats out as they are.
constexpr int kPremierGroupePiste = 102, kDernierGroupePiste = 105;
// Index 154 stores nothing but its default reads each keyboard's high key.
constexpr int kIndexToucheHaute = 154, kToucheHaute = 2;

}  // namespace

void BorneLayerHote(Layer_1_0& layer) {
  for (int i = 0; i < kNbrParametresVst; ++i) {
    const PlaceParametre& place = PlaceDe(i);
    if (EstParametreLayer(place.genre))
      layer.valeurs[place.position] = DansPlageHote(i, layer.valeurs[place.position]);
  }
}

void BorneProgrammeHote(ParamProgramme_2_0& p) {
  for (Layer_1_0& layer : p.layers) BorneLayerHote(layer);
  for (int i = 0; i < kNbrParametresVst; ++i) {
    const PlaceParametre& place = PlaceDe(i);
    switch (place.genre) {
      case GenreParametre::Clavier:
      case GenreParametre::ClavierLecture:
      case GenreParametre::ClavierUpperLecture:
        for (Clavier_2_0& c : p.claviers)
          EcritClavier(c, place.position, DansPlageHote(i, LitClavier(c, place.position)));
        break;
      case GenreParametre::Programme:
      case GenreParametre::ProgrammeLecture:
        EcritFlottant(p, place.position, DansPlageHote(i, LitFlottant(p, place.position)));
        break;
      default:
        break;
    }
  }
  for (int i = kPremierGroupePiste; i <= kDernierGroupePiste; ++i) {
    const int f = kPosSequencerVoiceSelect + i - kPremierGroupePiste;
    EcritFlottant(p, f, DansPlageHote(i, LitFlottant(p, f)));
  }
  for (Clavier_2_0& c : p.claviers)
    EcritClavier(c, kToucheHaute, DansPlageHote(kIndexToucheHaute, LitClavier(c, kToucheHaute)));
}

void BorneZoneHote(ZoneChunk_2_0& z) {
  // What a state carries, less 240 and 242, which read as a constant.
  for (int i : {223, 237, 238, 239, 241, 243}) {
    const PlaceParametre& place = PlaceDe(i);
    if (place.genre == GenreParametre::Zone)
      EcritFlottantZone(z, place.position, DansPlageHote(i, LitFlottantZone(z, place.position)));
  }
}

}  // namespace tolv
