/*
 * Turns notes given in seconds into on and off events at sample positions, feeds them block by
 * block to a plug-in instance and gathers two output channels, which EcritRendu can write to a
 * file. The events are sorted once and a single index walks them, so the blocks have to run in
 * ascending order.
 */
#include "host/Rendu.h"

#include <algorithm>
#include <cmath>

#include "host/signal/SignalKit.h"

namespace tolv::hote {

using namespace Steinberg;

bool RendNotes(CInstanceVst3& instance, const std::vector<stNote>& notes, double duree, int bloc,
               stRendu& rendu) {
  const double f = instance.Frequence();
  // Written as a negated range so that a NaN duration is refused too.
  if (!(duree >= 0.0 && duree <= kSecondesMax) || bloc < 1) return false;
  struct stEvenement {
    long echantillon;
    int cle, on, velocite;
  };
  std::vector<stEvenement> evenements;
  for (const stNote& n : notes) {
    const long debut = std::lround(n.debut * f);
    evenements.push_back({debut, n.cle, 1, n.velocite});
    // At 48000 Hz a note of length 0 at 0.5 s goes on at sample 24000 and off at 24001. On the
    // same sample its off would sort before its on and the note would keep sounding.
    evenements.push_back({std::max(debut + 1, std::lround((n.debut + n.duree) * f)), n.cle, 0, 0});
  }
  std::stable_sort(evenements.begin(), evenements.end(), [](const stEvenement& a, const stEvenement& b) {
    return a.echantillon != b.echantillon ? a.echantillon < b.echantillon : a.on < b.on;
  });

  const long total = std::lround(duree * f);
  // A mono output plays on both sides, as a DAW plays a mono track.
  const int32 droite = instance.Canaux() >= 2 ? 1 : 0;
  rendu.gauche.assign(static_cast<size_t>(total), 0.0f);
  rendu.droite.assign(static_cast<size_t>(total), 0.0f);
  size_t prochain = 0;
  for (long pos = 0; pos < total;) {
    const long n = std::min<long>(bloc, total - pos);
    // With blocks of 512, an event at sample 1000 goes out in the block starting at 512, at offset
    // 488. Events at or past total are never sent.
    while (prochain < evenements.size() && evenements[prochain].echantillon < pos + n) {
      const stEvenement& e = evenements[prochain++];
      instance.Note(static_cast<int32>(e.echantillon - pos), static_cast<int16>(e.cle),
                    e.on ? static_cast<float>(e.velocite) / 127.0f : 0.0f, e.on != 0);
    }
    if (instance.Traite(static_cast<int32>(n)) != kResultOk) return false;
    // A null output leaves the zeros from assign, so that side is silent for this block.
    if (const float* g = instance.Sortie(0)) std::copy(g, g + n, rendu.gauche.begin() + pos);
    if (const float* d = instance.Sortie(droite)) std::copy(d, d + n, rendu.droite.begin() + pos);
    pos += n;
  }
  return true;
}

bool EcritRendu(const std::string& chemin, const stRendu& rendu, double frequence) {
  // An empty vector's data() may be null, which the writer takes for a mono file.
  static const float rien = 0.0f;
  return kit::EcrireWav(chemin, rendu.gauche.data(), rendu.droite.empty() ? &rien : rendu.droite.data(),
                        rendu.gauche.size(), static_cast<int>(std::lround(frequence)));
}

}  // namespace tolv::hote
