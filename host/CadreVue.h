#pragma once
// The host's side of an open plug-in view (IPlugFrame), as Linux DAWs give it:
// it offers the host's run loop (Linux::IRunLoop) to the view through
// queryInterface, and notes every resize the view asks for. Owned by the
// host, so its reference count does nothing.

#include <vector>

#include "pluginterfaces/gui/iplugview.h"

namespace tolv::hote {

class CBoucleHote;

class CCadreVue : public Steinberg::IPlugFrame {
 public:
  // `boucle` null: a host that offers no run loop.
  explicit CCadreVue(CBoucleHote* boucle) : boucle_(boucle) {}
  virtual ~CCadreVue() = default;

  // The sizes asked with resizeView, in order; each is granted (onSize)
  // unless the frame refuses them (kResultFalse, the view's size unchanged).
  const std::vector<Steinberg::ViewRect>& Redimensionnements() const { return tailles_; }
  void RefuseRedimensionnements(bool refuse) { refuse_ = refuse; }

  Steinberg::tresult PLUGIN_API resizeView(Steinberg::IPlugView* vue, Steinberg::ViewRect* rect) override;
  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
  Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
  Steinberg::uint32 PLUGIN_API release() override { return 1; }

 private:
  CBoucleHote* boucle_;
  std::vector<Steinberg::ViewRect> tailles_;
  bool refuse_ = false;
};

}  // namespace tolv::hote
