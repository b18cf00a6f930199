#pragma once
// The engine's output stage: it renders audio in fixed frames but serves host
// blocks of any size. A FIFO of three frames per channel holds the rendered
// samples; whenever fewer samples remain than a block asks for, the unread ones
// move to the front and one more frame is rendered behind them, so a block is
// always served whole (up to one frame) and the samples do not depend on how the
// host cuts its blocks. Each served block then passes a DC blocker (pole
// 10^(-48/fs), about 17.6 Hz at 44.1 kHz) and the output-gain glide (70 ms), which
// starts from silence.

#include <cstring>
#include <type_traits>

namespace tolv {

class CSortieTrames {
 public:
  CSortieTrames() = default;
  ~CSortieTrames() { Fin(); }
  CSortieTrames(const CSortieTrames&) = delete;
  CSortieTrames& operator=(const CSortieTrames&) = delete;

  void Init(float sampleRate, int longueurTrame);  // empty FIFO, gain 0, DC states 0
  void ChgtFreq(float sampleRate);
  void Fin();

  void SetGainOut(float cible) { gainCible_ = cible; }
  float GainCourant() const { return gain_; }
  void CoupeGain() { gain_ = gainCible_ = 0.0f; }
  int Remplissage() const { return remplissage_; }
  // Drops what the FIFO holds: the next block starts a frame.
  void VideReserve() { remplissage_ = lecture_ = queueMuette_ = nuls_ = 0; }

  // Serves n samples (n <= one frame) into outL and outR (null for mono), calling
  // synthese(left, right) to render one frame into the FIFO when it runs short;
  // then the DC blocker. The gain glide is a separate step (Gain). A synthese
  // that returns true tells that its frame is all +0 in both channels; then
  // Traitement returns true when the block it served is all +0 as well.
  // A synthese(left, right, nul) is told whether both destinations already hold
  // all +0: a silent frame need not write them then.
  template <class Synthese>
  bool Traitement(float* outL, float* outR, int n, Synthese&& synthese) {
    if (remplissage_ < n) {
      const int reste = remplissage_;
      // Unread samples that lie within the +0 start need not move onto it.
      if (lecture_ + reste > nuls_ && reste > 0) {
        std::memmove(fifo_[0], fifo_[0] + lecture_, sizeof(float) * static_cast<size_t>(reste));
        std::memmove(fifo_[1], fifo_[1] + lecture_, sizeof(float) * static_cast<size_t>(reste));
        nuls_ = 0;
      }
      float* l = fifo_[0] + reste;
      float* r = fifo_[1] + reste;
      bool muette = false;
      if constexpr (std::is_invocable_v<Synthese&, float*, float*, bool>)
        muette = synthese(l, r, reste + longueurTrame_ <= nuls_);
      else if constexpr (std::is_same_v<decltype(synthese(l, r)), bool>)
        muette = synthese(l, r);
      else
        synthese(l, r);
      if (!muette)
        nuls_ = nuls_ < reste ? nuls_ : reste;
      else if (nuls_ >= reste && nuls_ < reste + longueurTrame_)
        nuls_ = reste + longueurTrame_;
      queueMuette_ = muette ? queueMuette_ + longueurTrame_ : 0;
      remplissage_ += longueurTrame_;
      lecture_ = 0;
    }
    const bool muet = remplissage_ <= queueMuette_;  // the block lies within the silent end
    std::memcpy(outL, fifo_[0] + lecture_, sizeof(float) * static_cast<size_t>(n));
    if (outR) std::memcpy(outR, fifo_[1] + lecture_, sizeof(float) * static_cast<size_t>(n));
    lecture_ += n;
    remplissage_ -= n;
    queueMuette_ = queueMuette_ < remplissage_ ? queueMuette_ : remplissage_;
    if (outR) return BloqueContinuDeux(outL, outR, n, muet);
    return BloqueContinu(outL, etatDC_[0], n, muet);
  }
  // The output-gain glide over n samples; the gain carries over to the next
  // block. `muet`: the block is all +0 (as Traitement returns it).
  void Gain(float* outL, float* outR, int n, bool muet = false);

 private:
  // Returns true when x was all +0 (muet) and stays so.
  bool BloqueContinu(float* x, float& etat, int n, bool muet) const;
  // BloqueContinu on both channels (etatDC_[0] and [1]); when both run, their
  // recursions step side by side in vector lanes, each with its own operations.
  bool BloqueContinuDeux(float* outL, float* outR, int n, bool muet);
  static bool Silence(const float* x, int n);  // every sample is +0 or -0

  float* fifo_[2] = {};
  int longueurTrame_ = 44;
  int remplissage_ = 0;
  int lecture_ = 0;
  int queueMuette_ = 0;  // samples at the end of the FIFO known to be all +0
  int nuls_ = 0;         // samples at the start of both FIFO buffers known to be all +0
  float etatDC_[2] = {};
  float pole_ = 0.0f, unMoinsPole_ = 1.0f;
  float gain_ = 0.0f, gainCible_ = 0.0f, coefGain_ = 0.0f;
  float tempsGainMs_ = 70.0f;
};

}  // namespace tolv
