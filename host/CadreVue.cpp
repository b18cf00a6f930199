/*
 * Answers a plug-in view's calls on its frame: a resize is noted, then granted through onSize or
 * refused, and queryInterface hands out the run loop when the frame has one.
 */
#include "host/CadreVue.h"

#include "host/BoucleHote.h"

namespace tolv::hote {

using namespace Steinberg;

tresult PLUGIN_API CCadreVue::resizeView(IPlugView* vue, ViewRect* rect) {
  if (!vue || !rect) return kInvalidArgument;
  // Noted before the refusal is looked at, so refused sizes are listed too.
  tailles_.push_back(*rect);
  return refuse_ ? kResultFalse : vue->onSize(rect);
}

tresult PLUGIN_API CCadreVue::queryInterface(const TUID iid, void** obj) {
  QUERY_INTERFACE(iid, obj, FUnknown::iid, IPlugFrame)
  QUERY_INTERFACE(iid, obj, IPlugFrame::iid, IPlugFrame)
  if (boucle_ && FUnknownPrivate::iidEqual(iid, Linux::IRunLoop::iid)) {
    *obj = static_cast<Linux::IRunLoop*>(boucle_);
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

}  // namespace tolv::hote
