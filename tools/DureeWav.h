#pragma once
// The length of a render the two players write as a stereo WAV file, checked
// once every option is read (the rate may come after -d, and the length may
// be worked out from the notes) and before anything is rendered: at least one
// sample, and no more than a WAV file's header counts at that rate.

#include <cmath>
#include <cstdio>
#include <string>

#include "host/signal/SignalKit.h"
#include "tools/LigneCommande.h"

namespace tolv::outils {

// `texte` is the duration as given with -d, empty when the tool worked it
// out. -1 to go on, otherwise the code to end with.
inline int ControleDureeWav(const CLigneCommande& ligne, double duree, double frequence,
                            const std::string& texte) {
  char tampon[64];
  std::snprintf(tampon, sizeof tampon, "%g", duree);
  const std::string valeur = texte.empty() ? tampon : texte;
  const double echantillons = duree * frequence;
  std::snprintf(tampon, sizeof tampon, "%.0f", frequence);
  const std::string hz = tampon;
  if (echantillons < 1.0) return ligne.Refuse("duration", valeur, "at least one sample, 1/" + hz + " s");
  const double maximum = static_cast<double>(kit::EchantillonsWavMax(2));
  if (echantillons > maximum) {
    std::snprintf(tampon, sizeof tampon, "%.1f", std::floor(maximum / frequence * 10.0) / 10.0);
    return ligne.Refuse(
        "duration", valeur,
        std::string("at most ") + tampon + " s at " + hz + " Hz, the longest a WAV file's header counts" +
            (texte.empty() ? " (without -d the render lasts until a second after the last note)" : ""));
  }
  return -1;
}

// A render whose samples do not fit in memory (std::bad_alloc): told with its
// length and rate, before anything is written. Returns 1.
inline int EchecMemoire(const CLigneCommande& ligne, double duree, double frequence) {
  std::fprintf(stderr, "%s: the %g s render at %.0f Hz does not fit in memory\n", ligne.Outil(), duree,
               frequence);
  return 1;
}

// The level a render's summary line gives: its peak, or "silent" for a file of zeros.
inline std::string TexteCrete(double crete) {
  if (!(crete > 0.0)) return "silent";
  char texte[48];
  std::snprintf(texte, sizeof texte, "peak %.1f dBFS", kit::Db(crete));
  return texte;
}

}  // namespace tolv::outils
