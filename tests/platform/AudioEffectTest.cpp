/*
 * Drives a small AudioEffect subclass the way a host would and checks its answers. The subclass
 * declares one stereo output, one event input and a tempo requirement in its constructor, and the
 * tests then read these back through the bus, setup and interface calls. Each test makes its own
 * effect, so a changed arrangement or setup never reaches the next test. Refused calls matter as
 * much as accepted ones: they must return the right code and leave the earlier setup in place.
 */
#include <gtest/gtest.h>

#include "platform/AssertionsSdk.h"
#include "platform/AudioEffect.h"

namespace Steinberg::Vst {
namespace {

class CEffetEssai : public AudioEffect {
 public:
  CEffetEssai() {
    addAudioOutput(STR16("Out"), SpeakerArr::kStereo);
    addEventInput(STR16("Events"), 1);
    processContextRequirements_ = IProcessContextRequirements::kNeedTempo;
  }
  const ProcessSetup& Setup() const { return processSetup_; }
};

TEST(AudioEffect, BusArrangementsFollowTheBusses) {
  // The false makes IPtr adopt the reference that new already holds; adding another would leak the
  // effect.
  IPtr<CEffetEssai> e(new CEffetEssai, false);
  SpeakerArrangement mono = SpeakerArr::kMono, deux[2] = {SpeakerArr::kStereo, SpeakerArr::kStereo};
  EXPECT_EQ(e->setBusArrangements(&mono, 1, &mono, 1), kResultFalse);  // there is no input
  // Two arrangements for one output bus are refused; a count of one with a null array is an
  // invalid argument instead.
  EXPECT_EQ(e->setBusArrangements(nullptr, 0, deux, 2), kResultFalse);
  EXPECT_EQ(e->setBusArrangements(nullptr, 0, nullptr, 1), kInvalidArgument);
  SpeakerArrangement a = 0;
  ASSERT_EQ(e->getBusArrangement(kOutput, 0, a), kResultOk);
  EXPECT_EQ(a, SpeakerArr::kStereo);
  ASSERT_EQ(e->setBusArrangements(nullptr, 0, &mono, 1), kResultOk);
  ASSERT_EQ(e->getBusArrangement(kOutput, 0, a), kResultOk);
  EXPECT_EQ(a, SpeakerArr::kMono);
  BusInfo info{};
  ASSERT_EQ(e->getBusInfo(kAudio, kOutput, 0, info), kResultOk);
  EXPECT_EQ(info.channelCount, 1);
  EXPECT_EQ(e->getBusArrangement(kOutput, 1, a), kInvalidArgument);
  EXPECT_EQ(e->getBusArrangement(kInput, 0, a), kInvalidArgument);
  EXPECT_EQ(e->getBusCount(kEvent, kInput), 1);
  EXPECT_NE(e->getEventInput(0), nullptr);
  EXPECT_EQ(e->getAudioInput(0), nullptr);
}

TEST(AudioEffect, SetupAcceptsSinglePrecisionOnly) {
  IPtr<CEffetEssai> e(new CEffetEssai, false);
  EXPECT_EQ(e->canProcessSampleSize(kSample32), kResultTrue);
  EXPECT_EQ(e->canProcessSampleSize(kSample64), kResultFalse);
  ProcessSetup s{kRealtime, kSample64, 256, 96000.0};
  EXPECT_EQ(e->setupProcessing(s), kResultFalse);
  EXPECT_EQ(e->Setup().sampleRate, 44100.0);  // kept
  // Only the sample size changes, so the acceptance shows that 64-bit samples alone caused the
  // refusal above.
  s.symbolicSampleSize = kSample32;
  EXPECT_EQ(e->setupProcessing(s), kResultOk);
  EXPECT_EQ(e->Setup().sampleRate, 96000.0);
  EXPECT_EQ(e->Setup().maxSamplesPerBlock, 256);
  EXPECT_EQ(e->getLatencySamples(), 0u);
  EXPECT_EQ(e->getTailSamples(), kNoTail);
  EXPECT_EQ(e->getProcessContextRequirements(), static_cast<uint32>(IProcessContextRequirements::kNeedTempo));
}

TEST(AudioEffect, AnswersItsInterfaces) {
  IPtr<CEffetEssai> e(new CEffetEssai, false);
  for (const FUID* iid : {&IAudioProcessor::iid, &IProcessContextRequirements::iid, &IComponent::iid,
                          &IConnectionPoint::iid, &IPluginBase::iid, &FUnknown::iid}) {
    FUnknown* i = nullptr;
    TUID t;
    iid->toTUID(t);
    // A successful query hands over a reference, hence the release. The assertion stops the test
    // before a null pointer is used.
    ASSERT_EQ(e->queryInterface(t, reinterpret_cast<void**>(&i)), kResultOk);
    i->release();
  }
}

#if DEVELOPMENT
TEST(AudioEffect, SdkAssertionsReturnInsteadOfTrapping) {
  tolv::plateforme::InstalleGestionAssertionsSdk();
  // Compared as a difference, since assertions counted earlier in the same process would upset an
  // absolute number.
  const int avant = tolv::plateforme::NombreAssertionsSdk();
  SMTG_ASSERT(false);  // a trap here would end the test binary
  EXPECT_EQ(tolv::plateforme::NombreAssertionsSdk(), avant + 1);
}
#endif

}  // namespace
}  // namespace Steinberg::Vst
