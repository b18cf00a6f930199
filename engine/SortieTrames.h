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

  // Serves n samples (n <= one frame) into outL and outR (null for mono), calling
  // synthese(left, right) to render one frame into the FIFO when it runs short;
  // then the DC blocker. The gain glide is a separate step (Gain). A synthese
  // that returns true tells that its frame is all +0 in both channels; then
  // Traitement returns true when the block it served is all +0 as well.
  template <class Synthese>
  bool Traitement(float* outL, float* outR, int n, Synthese&& synthese) {
    if (remplissage_ < n) {
      const size_t reste = static_cast<size_t>(remplissage_);
      std::memmove(fifo_[0], fifo_[0] + lecture_, sizeof(float) * reste);
      std::memmove(fifo_[1], fifo_[1] + lecture_, sizeof(float) * reste);
      bool muette = false;
      if constexpr (std::is_same_v<decltype(synthese(outL, outR)), bool>)
        muette = synthese(fifo_[0] + remplissage_, fifo_[1] + remplissage_);
      else
        synthese(fifo_[0] + remplissage_, fifo_[1] + remplissage_);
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
    bool resteMuet = BloqueContinu(outL, etatDC_[0], n, muet);
    if (outR) resteMuet = BloqueContinu(outR, etatDC_[1], n, muet) && resteMuet;
    return resteMuet;
  }
  // The output-gain glide over n samples; the gain carries over to the next
  // block. `muet`: the block is all +0 (as Traitement returns it).
  void Gain(float* outL, float* outR, int n, bool muet = false);

 private:
  // Returns true when x was all +0 (muet) and stays so.
  bool BloqueContinu(float* x, float& etat, int n, bool muet) const;
  static bool Silence(const float* x, int n);  // every sample is +0 or -0

  float* fifo_[2] = {};
  int longueurTrame_ = 44;
  int remplissage_ = 0;
  int lecture_ = 0;
  int queueMuette_ = 0;  // samples at the end of the FIFO known to be all +0
  float etatDC_[2] = {};
  float pole_ = 0.0f, unMoinsPole_ = 1.0f;
  float gain_ = 0.0f, gainCible_ = 0.0f, coefGain_ = 0.0f;
  float tempsGainMs_ = 70.0f;
};

}  // namespace tolv
