/*
 * Provides the base of a VST 3 audio processor: it keeps the bus lists and the last accepted
 * setup, and gives default answers for a derived effect to override. The add methods append buses,
 * whose position becomes their index, and the arrangement methods reach them through the typed
 * getters. The default process answers kNotImplemented, so the audio work has to come from the
 * derived class.
 */
#include "platform/AudioEffect.h"

namespace Steinberg {
namespace Vst {

// These values hold until setupProcessing accepts a setup, so processSetup_ can be read before the
// host has called it.
AudioEffect::AudioEffect() {
  processSetup_.processMode = kRealtime;
  processSetup_.symbolicSampleSize = kSample32;
  processSetup_.maxSamplesPerBlock = 1024;
  processSetup_.sampleRate = 44100.0;
}

AudioBus* AudioEffect::addAudioInput(const TChar* name, SpeakerArrangement arr, BusType busType,
                                     int32 flags) {
  auto* bus = new AudioBus(name, busType, flags, arr);
  // false makes the IPtr take over the reference that new created; adding another would keep the
  // bus from ever being freed. The list owns the bus and the returned pointer is only borrowed.
  audioInputs.push_back(IPtr<Bus>(bus, false));
  return bus;
}

AudioBus* AudioEffect::addAudioOutput(const TChar* name, SpeakerArrangement arr, BusType busType,
                                      int32 flags) {
  auto* bus = new AudioBus(name, busType, flags, arr);
  audioOutputs.push_back(IPtr<Bus>(bus, false));
  return bus;
}

EventBus* AudioEffect::addEventInput(const TChar* name, int32 channels, BusType busType, int32 flags) {
  auto* bus = new EventBus(name, busType, flags, channels);
  eventInputs.push_back(IPtr<Bus>(bus, false));
  return bus;
}

EventBus* AudioEffect::addEventOutput(const TChar* name, int32 channels, BusType busType, int32 flags) {
  auto* bus = new EventBus(name, busType, flags, channels);
  eventOutputs.push_back(IPtr<Bus>(bus, false));
  return bus;
}

namespace {
template <typename T>
T* BusNumero(BusList& liste, int32 index) {
  if (index < 0 || index >= static_cast<int32>(liste.size())) return nullptr;
  // FCast checks the class at run time and gives null for a bus of another type, just as an index
  // out of range does.
  return FCast<T>(liste[static_cast<size_t>(index)].get());
}
}  // namespace

AudioBus* AudioEffect::getAudioInput(int32 index) { return BusNumero<AudioBus>(audioInputs, index); }
AudioBus* AudioEffect::getAudioOutput(int32 index) { return BusNumero<AudioBus>(audioOutputs, index); }
EventBus* AudioEffect::getEventInput(int32 index) { return BusNumero<EventBus>(eventInputs, index); }
EventBus* AudioEffect::getEventOutput(int32 index) { return BusNumero<EventBus>(eventOutputs, index); }

tresult PLUGIN_API AudioEffect::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                   SpeakerArrangement* outputs, int32 numOuts) {
  if (numIns < 0 || numOuts < 0) return kInvalidArgument;
  // The number of buses cannot be changed here: proposing 2 inputs to an effect with 1 gets
  // kResultFalse. All checks come before the first setArrangement, so a refusal leaves every bus
  // as it was.
  if (numIns != static_cast<int32>(audioInputs.size()) || numOuts != static_cast<int32>(audioOutputs.size()))
    return kResultFalse;
  // A null array is accepted when its count is 0, as for an instrument without audio inputs.
  if ((numIns > 0 && !inputs) || (numOuts > 0 && !outputs)) return kInvalidArgument;
  for (int32 i = 0; i < numIns; ++i) getAudioInput(i)->setArrangement(inputs[i]);
  for (int32 i = 0; i < numOuts; ++i) getAudioOutput(i)->setArrangement(outputs[i]);
  return kResultOk;
}

tresult PLUGIN_API AudioEffect::getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr) {
  // Any direction other than kInput is looked up among the outputs.
  AudioBus* bus = dir == kInput ? getAudioInput(index) : getAudioOutput(index);
  if (!bus) return kInvalidArgument;
  arr = bus->getArrangement();
  return kResultOk;
}

tresult PLUGIN_API AudioEffect::canProcessSampleSize(int32 symbolicSampleSize) {
  return symbolicSampleSize == kSample32 ? kResultTrue : kResultFalse;
}

uint32 PLUGIN_API AudioEffect::getLatencySamples() { return 0; }

tresult PLUGIN_API AudioEffect::setupProcessing(ProcessSetup& setup) {
  // The call is virtual, so an override that accepts another sample size is followed here too. A
  // refused setup leaves the previous one in place.
  if (canProcessSampleSize(setup.symbolicSampleSize) != kResultTrue) return kResultFalse;
  processSetup_ = setup;
  return kResultOk;
}

// Nothing to start or stop by default; kResultOk keeps hosts that check the answer going.
tresult PLUGIN_API AudioEffect::setProcessing(TBool /*state*/) { return kResultOk; }

tresult PLUGIN_API AudioEffect::process(ProcessData& /*data*/) { return kNotImplemented; }

// kNoTail tells the host that nothing sounds once the input ends; an effect with a decay has to
// override this or it may be cut short.
uint32 PLUGIN_API AudioEffect::getTailSamples() { return kNoTail; }

uint32 PLUGIN_API AudioEffect::getProcessContextRequirements() { return processContextRequirements_; }

}  // namespace Vst
}  // namespace Steinberg
