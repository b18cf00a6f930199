// Deferred corrections of the dual oscillator: a wave that no output reads skips
// the band-limited corrections of its FIFO, and gets them back, in their order,
// the frame it is read again.
//
// A FIFO cell x receives, in this order: the parts after their instant of the
// corrections made at samples up to x (the cell is then ahead of the writer),
// its naive value, then the parts before their instant of the corrections of the
// next samples. While a FIFO defers, its cells get their naive value alone on a
// cleared cell, which holds that value exactly (the sums never make -0), so the
// naive values can be taken out again and the corrections replayed around them.
// The cells after the write position when the FIFO began to defer already held
// the parts of earlier corrections: they are kept aside and put back first.
//
// Cells reached (the writer runs at most two frames ahead of the read
// position): the live cells run from the read position to the writer plus M
// (the samples after an instant a correction reaches), and the replay touches
// up to M + the samples before an instant below the read position, all of them
// read and cleared once the FIFO has turned once since the restart; both spans
// fit in the ring together (2 frames + 2 M + 20 < 256 for every table set).
#include <algorithm>
#include <cassert>

#include "dsp/sources/Oscillateur.h"

namespace tolv {

using namespace osc;

namespace {

inline bool Avant(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) < 0; }

}  // namespace

void COscillateur::SetRaccourcis(int on) { raccourcis_ = on ? 1 : 0; }

bool COscillateur::Differe(stCanal& c, int genre, int position, double h) {
  if (c.journalNombre == stCanal::kJournal) OublieDifferes(c);
  if (c.journalNombre == stCanal::kJournal) {
    // More corrections than the ring holds still reach live cells: the FIFOs
    // take their corrections at once for a while.
    for (int f : {kFifoScie, kFifoCarre, kFifoTri})
      if (c.differe[f]) Rejoue(c, f);
    c.journalNombre = 0;
    c.reposDiffere = 64;
    return false;
  }
  stCanal::stCorrectionDifferee& e = c.journal[(c.journalDebut + c.journalNombre) & (stCanal::kJournal - 1)];
  e.temps = Temps(c);
  e.position = static_cast<int16_t>(position);
  e.genre = static_cast<uint8_t>(genre);
  e.h = h;
  ++c.journalNombre;
  ++c.journalEcrits;
  return true;
}

void COscillateur::OublieDifferes(stCanal& c) {
  const uint32_t lecture = Temps(c) - (static_cast<uint32_t>(c.ecriture - c.lecture) & kMasqueFifo);
  const uint32_t seuil = lecture - static_cast<uint32_t>(jeu_->M);
  while (c.journalNombre > 0 && Avant(c.journal[c.journalDebut].temps, seuil)) {
    c.journalDebut = (c.journalDebut + 1) & (stCanal::kJournal - 1);
    --c.journalNombre;
  }
}

void COscillateur::EntreDiffere(stCanal& c, int fifo) {
  const int M = jeu_->M;
  assert(M <= stCanal::kMarge && M <= kTrame);
  double* F = c.fifo[fifo];
  for (int i = 0; i < M; ++i) {
    double& x = F[(c.ecriture + i) & kMasqueFifo];
    c.avantDiffere[fifo][i] = x;
    x = 0.0;
  }
  c.differe[fifo] = 1;
  c.debutDiffere[fifo] = Temps(c);
}

void COscillateur::Rejoue(stCanal& c, int fifo) {
  c.differe[fifo] = 0;
  const stJeuImpulsion& j = *jeu_;
  const uint32_t M = static_cast<uint32_t>(j.M);
  const uint32_t avantMax = static_cast<uint32_t>((3 * j.P + j.O) / j.P + 1);
  double* F = c.fifo[fifo];
  const int ecriture = c.ecriture;
  const uint32_t fin = Temps(c);
  const uint32_t lecture = fin - (static_cast<uint32_t>(ecriture - c.lecture) & kMasqueFifo);
  const uint32_t debut = c.debutDiffere[fifo];
  // Cells from `premier` on were written while deferring: their naive values.
  const uint32_t premier = Avant(debut, lecture) ? lecture : debut;
  double naif[kTailleFifo];
  for (uint32_t t = premier; t != fin; ++t) naif[t & kMasqueFifo] = F[t & kMasqueFifo];
  for (uint32_t t = premier; t != fin + M; ++t) {
    const uint32_t d = t - debut;
    F[t & kMasqueFifo] = d < M ? c.avantDiffere[fifo][d] : 0.0;
  }
  const uint32_t seuil = lecture - M;  // older corrections reach no live cell
  uint32_t curseur = premier;
  for (int i = 0; i < c.journalNombre; ++i) {
    const stCanal::stCorrectionDifferee& e = c.journal[(c.journalDebut + i) & (stCanal::kJournal - 1)];
    const int f = e.genre == kGenreRampe        ? static_cast<int>(kFifoTri)
                  : e.genre == kGenreCarreBorne ? static_cast<int>(kFifoCarre)
                                                : static_cast<int>(e.genre);
    if (f != fifo || Avant(e.temps, debut) || Avant(e.temps, seuil)) continue;
    for (; Avant(curseur, e.temps); ++curseur) F[curseur & kMasqueFifo] += naif[curseur & kMasqueFifo];
    c.ecriture = static_cast<int>(e.temps & kMasqueFifo);
    if (e.genre == kGenreRampe)
      CorrectionRampe(c, e.position, e.h);
    else if (e.genre == kGenreCarreBorne)
      Correction(c, fifo, e.position, e.h, -0.02, 0.52);
    else
      Correction(c, fifo, e.position, e.h);
  }
  for (; curseur != fin; ++curseur) F[curseur & kMasqueFifo] += naif[curseur & kMasqueFifo];
  c.ecriture = ecriture;
  // The cells below the read position that the corrections reached had been
  // read and cleared.
  for (uint32_t t = seuil - avantMax; t != lecture; ++t) F[t & kMasqueFifo] = 0.0;
}

void COscillateur::ChoixDifferes(stCanal& c) {
  c.temps = Temps(c);
  // A frame starts two frames behind the writer at most, and a correction
  // reaches at most M <= kTrame samples after its instant: the corrections
  // made before the start of the frame before the last reach no cell still to
  // be read.
  const uint32_t premier = c.journalEcrits - static_cast<uint32_t>(c.journalNombre);
  if (Avant(premier, c.marques[1])) {
    const int oublies = static_cast<int>(c.marques[1] - premier);
    c.journalDebut = (c.journalDebut + oublies) & (stCanal::kJournal - 1);
    c.journalNombre -= oublies;
  }
  c.marques[1] = c.marques[0];
  c.marques[0] = c.journalEcrits;
  if (c.reposDiffere > 0) --c.reposDiffere;
  // The first corrections after a restart reach back into cells that are only
  // read and cleared one turn of the FIFO later: no FIFO defers before.
  const bool tourFait = c.temps >= 2u * kTailleFifo;
  for (int f : {kFifoScie, kFifoCarre, kFifoTri}) {
    const bool lu = c.requis[f] || !raccourcis_;  // wave index = FIFO index for these
    if (c.differe[f] && lu)
      Rejoue(c, f);
    else if (!c.differe[f] && !lu && c.reposDiffere == 0 && tourFait)
      EntreDiffere(c, f);
  }
}

void COscillateur::RejoueTout() {
  if (!jeu_) return;
  for (stCanal& c : canaux_)
    for (int f : {kFifoScie, kFifoCarre, kFifoTri})
      if (c.differe[f]) Rejoue(c, f);
}

}  // namespace tolv
