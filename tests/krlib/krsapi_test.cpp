/*
 * Tests the krsapi dispatcher, which sends each speech call to the adapter registered for the
 * chosen engine type. Four fake adapters from FakeEngine log every call into the shared gFake,
 * tagged with their type. Their busy polls answer true while BusyPolls lasts. The tests check the
 * order of calls, the adapter that unknown type numbers reach, the wait for quiet after Init, and
 * what happens when Init fails or no adapter is registered.
 */
#include "speech/krsapi.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/reset_krlib.h"

namespace {

// What the fake adapters share: each records the calls it receives under its own name, and
// the speaking polls answer true while BusyPolls lasts.
struct TFakeAdapters {
  // One entry per call, in order, written as tag, colon, then the operation and its arguments.
  std::vector<std::string> Calls;
  // Each poll decrements it and answers true if it was above zero before, so 3 gives three true
  // answers and then false.
  int BusyPolls = 0;
};
TFakeAdapters gFake;

// Each Tag gets its own instantiation, so every adapter has its own static result. The
// capture-free lambdas can reach result because it is static. Calling FakeEngine again for the
// same Tag overwrites result.
template <int Tag>
krsapi::TSpeechEngine FakeEngine(bool initResult) {
  static bool result;
  result = initResult;
  krsapi::TSpeechEngine e;
  e.Init = [](int voice, int speed, int tone, const std::string&) {
    gFake.Calls.push_back(std::to_string(Tag) + ":init " + std::to_string(voice) + " " +
                          std::to_string(speed) + " " + std::to_string(tone));
    return result;
  };
  e.Close = [] { gFake.Calls.push_back(std::to_string(Tag) + ":close"); };
  e.Speak = [](const std::string& t) {
    gFake.Calls.push_back(std::to_string(Tag) + ":speak " + t);
  };
  e.IsSpeaking = [](bool textOnly) {
    gFake.Calls.push_back(std::to_string(Tag) + (textOnly ? ":busy?text" : ":busy?all"));
    return gFake.BusyPolls-- > 0;
  };
  e.Stop = [] { gFake.Calls.push_back(std::to_string(Tag) + ":stop"); };
  return e;
}

class KrsapiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetKrlib();
    gFake = TFakeAdapters{};
    krsapi::RegisterSpeechEngine(krsapi::EngineBuiltin, FakeEngine<3>(true));
    krsapi::RegisterSpeechEngine(krsapi::EngineSapi4, FakeEngine<4>(true));
    krsapi::RegisterSpeechEngine(krsapi::EngineSapi5, FakeEngine<5>(true));
    krsapi::RegisterSpeechEngine(krsapi::EngineSapi54, FakeEngine<54>(true));
  }
  void TearDown() override { testsupport::ResetKrlib(); }
};

// Init ends with a text-only poll before returning, and the explicit IsSpeaking(false) shows up as
// the full poll. Types 7 and 0 reach the type-4 adapter, yet SpeechEngineType keeps the number
// given.
TEST_F(KrsapiTest, EveryOperationReachesTheAdapterOfTheType) {
  struct Case {
    int type;
    std::string tag;
  } cases[] = {{3, "3"}, {4, "4"}, {5, "5"}, {54, "54"}, {7, "4"}, {0, "4"}};
  for (const auto& c : cases) {
    gFake.Calls.clear();
    ASSERT_TRUE(krsapi::SpeechEngineInit(1, 2, 3, c.type, ""));
    krsapi::SpeechEngineSpeak("ola");
    krsapi::SpeechEngineIsSpeaking(false);
    krsapi::SpeechEngineStop();
    krsapi::SpeechEngineClose();
    EXPECT_EQ(krsapi::SpeechEngineType, c.type);
    EXPECT_EQ(gFake.Calls, (std::vector<std::string>{c.tag + ":init 1 2 3", c.tag + ":busy?text",
                                                     c.tag + ":speak ola", c.tag + ":busy?all",
                                                     c.tag + ":stop", c.tag + ":close"}))
        << c.type;
  }
}

// Init keeps polling with text only until the adapter answers quiet.
TEST_F(KrsapiTest, InitReturnsOnlyWhenTheEngineIsQuiet) {
  gFake.BusyPolls = 3;
  ASSERT_TRUE(krsapi::SpeechEngineInit(0, 0, 0, krsapi::EngineSapi5, ""));
  EXPECT_EQ(gFake.Calls.size(), 1u + 4u);  // init, three busy answers, one quiet answer
  EXPECT_EQ(gFake.Calls.back(), "5:busy?text");
}

// A failed Init skips the wait for quiet even with 100 busy polls pending. With nothing
// registered, each call returns false or does nothing.
TEST_F(KrsapiTest, FailedOrMissingEngineDoesNotWait) {
  krsapi::RegisterSpeechEngine(krsapi::EngineSapi5, FakeEngine<5>(false));
  gFake.BusyPolls = 100;
  EXPECT_FALSE(krsapi::SpeechEngineInit(0, 0, 0, krsapi::EngineSapi5, ""));
  EXPECT_EQ(gFake.Calls, std::vector<std::string>{"5:init 0 0 0"});
  EXPECT_EQ(krsapi::SpeechEngineType, krsapi::EngineSapi5);  // kept also after a failure

  krsapi::ResetForTests();  // no adapters at all
  EXPECT_FALSE(krsapi::SpeechEngineInit(0, 0, 0, krsapi::EngineBuiltin, ""));
  EXPECT_FALSE(krsapi::SpeechEngineIsSpeaking(false));
  krsapi::SpeechEngineSpeak("nada");
  krsapi::SpeechEngineStop();
  krsapi::SpeechEngineClose();
}

}  // namespace
