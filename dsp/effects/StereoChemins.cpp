// Path computation of the stereo stage: position smoothing, image sources with
// their wall-side, visibility and obstruction tests, and the delay and gain of a
// path.
#include <algorithm>
#include <cmath>

#include "dsp/effects/Stereo.h"

namespace tolv {
namespace {
constexpr float kPi = 3.14159265358979323846f;
constexpr float kMsParUnite = 3.030303f;  // 1000 / 330: ms per metre at 330 m/s
}  // namespace

// Short moves settle with the 1 ms per-frame glide, moves over 3 units with 10 ms.
// A point whose x or y already matches its target jumps there.
void CStereo::Glisse(Coord& c, const Coord& t) const {
  const float dx = std::fabs(c.x - t.x), dy = std::fabs(c.y - t.y);
  if (dx < 0.001f || dy < 0.001f) {
    c.x = t.x;
    c.y = t.y;
    return;
  }
  const float k = (dx > 3.0f || dy > 3.0f) ? coefTrame10_ : coefTrame1_;
  c.x += (t.x - c.x) * k;
  c.y += (t.y - c.y) * k;
}

void CStereo::CalculPosition() {
  bool traite = false;
  for (int s = 0; s < kSources; ++s) {
    if (!actif_[s] || modePan_[s]) continue;
    traite = true;
    Coord& c = source_[s];
    const Coord& t = sourceCible_[s];
    if (modePolaire_) {
      Coord polaire{c.r, c.angle, 0, 0}, ciblePolaire{t.r, t.angle, 0, 0};
      Glisse(polaire, ciblePolaire);
      c.r = polaire.x;
      c.angle = polaire.y;
      c.x = c.r * std::cos(c.angle);
      c.y = c.r * std::sin(c.angle);
    } else {
      Glisse(c, t);
    }
  }
  if (!traite) {
    // Nothing sounds from the room, so nothing can be heard gliding: the
    // microphones, their axes, the speed of sound and the walls take their
    // targets at once, and the first note starts in the settled room.
    for (int m = 0; m < 2; ++m) {
      micro_[m].x = microCible_[m].x;
      micro_[m].y = microCible_[m].y;
      axeMicro_[m] = axeMicroCible_[m];
    }
    vitesseSon_ = vitesseSonCible_;
    if (!uneFois_) microsChange_ = 1;
    uneFois_ = 1;
    ChoixSalle(indexSalle_);
    if (!offsetAuto_) {
      decalageDelai_ = offsetFixe_;
      gainNormalisation_ = 1.0f;
    }
    return;
  }
  for (int m = 0; m < 2; ++m) {
    Glisse(micro_[m], microCible_[m]);
    if (std::fabs(axeMicro_[m] - axeMicroCible_[m]) > 0.001f)
      axeMicro_[m] += (axeMicroCible_[m] - axeMicro_[m]) * coefTrame80_;
    else
      axeMicro_[m] = axeMicroCible_[m];
  }
  if (std::fabs(vitesseSon_ - vitesseSonCible_) > 3.0f) {
    vitesseSon_ += (vitesseSonCible_ - vitesseSon_) * coefTrame80_;
  } else {
    vitesseSon_ = vitesseSonCible_;
    if (!uneFois_) microsChange_ = 1;
  }
  uneFois_ = 1;
  ChoixSalle(indexSalle_);

  for (int s = 0; s < kSources; ++s)
    if (actif_[s] && !modePan_[s]) RecalculeChemins(s);

  if (!offsetAuto_) {
    decalageDelai_ = offsetFixe_;
    gainNormalisation_ = 1.0f;
    return;
  }
  // Automatic offset: the earliest audible path of any source arrives at delay 0.
  float minimum[2] = {200.0f, 200.0f};
  float gain[2] = {1.0f, 1.0f};
  for (int s = 0; s < kSources; ++s) {
    if (!actif_[s] || modePan_[s]) continue;
    for (int m = 0; m < 2; ++m) {
      for (int i = 0; i < nbChemins_[m][s]; ++i) {
        const Reflexion& r = chemins_[m][s][i];
        if (r.gain > 0.0f) {
          if (r.delai < minimum[m]) {
            minimum[m] = r.delai;
            gain[m] = r.gain;
          }
          break;
        }
      }
    }
  }
  const int m = minimum[1] < minimum[0] ? 1 : 0;
  decalageDelai_ = minimum[m];
  gainNormalisation_ = normalise_ ? 1.0f / gain[m] : 1.0f;
  if (offsetFixe_ > decalageDelai_) gainNormalisation_ = 1.0f;
}

void CStereo::RecalculeChemins(int s) {
  for (int m = 0; m < 2; ++m)
    nbChemins_[m][s] = CalculPoints(source_[s], micro_[m], axeMicro_[m], nbMurs_, ordre_, chemins_[m][s]);
}

void CStereo::CalculPointsImage(int source) { RecalculeChemins(source); }

// Delay and gain of the path from q to a microphone at m looking along `axe`.
void CStereo::CalculTrajet(const Coord& q, const Coord& m, float axe, float* delai, float* gain) const {
  const float dx = m.x - q.x, dy = m.y - q.y;
  const float d = std::sqrt(dx * dx + dy * dy) * 330.0f / vitesseSon_;  // metres at the room's speed
  if (d == 0.0f) {
    *gain = 1.0f;
    *delai = 0.0f;
    return;
  }
  float direction;
  if (m.x == q.x) {
    direction = kPi / 2;
  } else {
    direction = std::atan(dy / dx);  // the line's angle, taken into 0..pi
    if (direction < 0.0f) direction += kPi;
    if (direction == 0.0f && q.x < m.x) direction = kPi;
  }
  float theta = direction - axe;
  if (q.y < m.y) theta = theta > 0.0f ? kPi - theta : theta + kPi;  // the point lies behind the line
  while (theta > kPi) theta -= 2 * kPi;
  while (theta < -kPi) theta += 2 * kPi;
  const double directivite = std::min(std::cos(static_cast<double>(theta) * 0.5), 0.99);
  *gain = static_cast<float>(directivite) / d;
  *delai = d * kMsParUnite;
}

int CStereo::VerificationValidite(PointImage* image, const Coord* depuis, Coord* impact, Droite* droite,
                                  int mur) const {
  CalculDroite(droite, *depuis, image->position);
  const Mur& w = murs_[mur];
  if (!IntersectionDeuxDroites(droite, impact, &w.droite)) return 0;
  if (!PointElementSegment(impact, &w.p1, &w.p2)) return 0;
  return PointElementSegment(impact, &image->position, depuis);
}

int CStereo::VerificationObstruction(const Droite* d, const Coord* a, const Coord* b, int murExclu) const {
  for (int w = 0; w < nbMurs_; ++w) {
    if (w == murExclu) continue;
    Coord x;
    if (!IntersectionDeuxDroites(d, &x, &murs_[w].droite)) continue;
    if (PointElementSegment(&x, &murs_[w].p1, &murs_[w].p2) && PointElementSegment(&x, a, b)) return 0;
  }
  return 1;
}

// Follows the chain of reflections back from `depuis` to the source: each leg
// must hit its wall inside the segment and, in a room with a partition, pass no
// other wall.
int CStereo::VerificationVisibilite(PointImage* image, const Coord& depuis, int niveau) {
  if (image->mur == -1) {
    if (!convexe_) {
      Droite d;
      CalculDroite(&d, depuis, image->position);
      if (!VerificationObstruction(&d, &depuis, &image->position, -1)) return 0;
    }
    return 1;
  }
  Coord impact;
  Droite d;
  if (!VerificationValidite(image, &depuis, &impact, &d, image->mur)) {
    image->valide = 0;
    return 0;
  }
  if (!convexe_ && !VerificationObstruction(&d, &impact, &depuis, image->mur)) return 0;
  if (niveau <= 0) return 1;
  return VerificationVisibilite(&images_[niveau - 1][image->parent], impact, niveau - 1);
}

int CStereo::CalculPoints(const Coord& source, const Coord& micro, float axe, int nbMurs, int ordre,
                          Reflexion* liste) {
  PointImage& origine = images_[0][0];
  origine = PointImage{0, -1, -1, -1, source, 1, 1};
  float delai, gain;
  CalculTrajet(source, micro, axe, &delai, &gain);
  if (!convexe_) {
    Droite d;
    CalculDroite(&d, micro, source);
    if (!VerificationObstruction(&d, &micro, &source, -1)) {
      gain = 0.0f;
      origine.visible = 0;
    }
  }
  liste[0] = Reflexion{delai, 0, gain, -1};
  int n = 1;
  ordre = std::min(ordre, 2);  // three image levels are kept
  nbMurs = std::min(nbMurs, static_cast<int>(kMursMax));
  int precedents = 1;
  for (int k = 1; k <= ordre && nbMurs > 0; ++k) {
    for (int p = 0; p < precedents; ++p) {
      const PointImage& parent = images_[k - 1][p];
      for (int w = 0; w < nbMurs; ++w) {
        PointImage& im = images_[k][p * nbMurs + w];
        im = PointImage{p * nbMurs + w, w, p, parent.mur, parent.position, 0, 0};
        if (!parent.valide || w == parent.mur || !CoteReflechissant(murs_[w], parent.position)) {
          liste[n++] = Reflexion{0.0f, k, 0.0f, w};
          continue;
        }
        im.position = Miroir(murs_[w], parent.position);
        im.valide = 1;
        if (!VerificationVisibilite(&im, micro, k)) {
          liste[n++] = Reflexion{0.0f, k, 0.0f, w};
          continue;
        }
        im.visible = 1;
        CalculTrajet(im.position, micro, axe, &delai, &gain);
        liste[n++] = Reflexion{delai, k, gain, w};
      }
    }
    precedents *= nbMurs;
  }
  return n;
}

float CStereo::GetMicroSourceAttenuation(int source) {
  if (compteurAttenuation_++ > 8) {
    compteurAttenuation_ = 0;
    if (microsChange_) {
      microsChange_ = 0;
      float m = 0.0f;
      if (actif_[source])
        for (int mi = 0; mi < 2; ++mi)
          for (int i = 0; i < nbChemins_[mi][source]; ++i) m = std::max(m, chemins_[mi][source][i].gain);
      const double inverse = m == 0.0f ? 1.0 : 1.0 / m;
      attenuation_ = static_cast<float>(std::min(6.0, std::log(inverse) + 1.0));
    }
  }
  return attenuation_;
}

int CStereo::Verification(float x, float y) const {
  for (int w = 0; w < nbMurs_; ++w) {
    const Droite& d = murs_[w].droite;
    float v, u;
    if (d.b == 0.0f) {
      v = -d.c / d.a;
      u = x;
    } else {
      v = -d.a * x - d.c;
      u = y;
    }
    if (u > v - 0.1f && u < v + 0.1f) return 1;
  }
  return 0;
}

int CStereo::RetournePointsMur(int mur, Coord* a, Coord* b) const {
  if (mur < 0 || mur >= nbMurs_) return 1;
  a->x = PositionToMetre(murs_[mur].p1.x);
  a->y = PositionToMetre(murs_[mur].p1.y);
  b->x = PositionToMetre(murs_[mur].p2.x);
  b->y = PositionToMetre(murs_[mur].p2.y);
  return 0;
}

}  // namespace tolv
