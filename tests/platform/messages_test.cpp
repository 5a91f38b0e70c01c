#include "platform/messages.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <utility>
#include <vector>

#include "support/reset_platform.h"

namespace {

class MessagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetPlatform();
    messages::SetHandler([this](const messages::Message& m) { seen.push_back(m.msg); });
  }
  void TearDown() override { testsupport::ResetPlatform(); }
  std::vector<uint32_t> seen;
};

TEST_F(MessagesTest, PumpDeliversInOrder) {
  messages::Post(messages::MM_WOM_DONE, 1);
  messages::Post(messages::SpeechBusyMessage);
  messages::Post(messages::MM_WOM_DONE, 2);
  EXPECT_TRUE(messages::Pending());
  messages::PumpAll();
  EXPECT_EQ(seen, (std::vector<uint32_t>{messages::MM_WOM_DONE, messages::SpeechBusyMessage,
                                         messages::MM_WOM_DONE}));
  EXPECT_FALSE(messages::Pending());
}

TEST_F(MessagesTest, WaitConsumesNothing) {
  messages::Post(messages::SpeechStopMessage);
  messages::WaitMessage();
  EXPECT_TRUE(seen.empty());
  EXPECT_TRUE(messages::Pending());
  messages::PumpAll();
  EXPECT_EQ(seen.size(), 1u);
}

TEST_F(MessagesTest, PostFromAnotherThreadWakesAWaiter) {
  // The post comes once the waiter has begun its wait: the wait's own work has run.
  std::promise<void> waiting;
  messages::AddIdleTask([&, told = false]() mutable {
    if (!std::exchange(told, true)) waiting.set_value();
  });
  std::thread poster([future = waiting.get_future()] {
    future.wait();
    messages::Post(messages::MM_WOM_DONE, 7);
  });
  uint64_t start = messages::NowMs();
  while (!messages::Pending() && messages::NowMs() - start < 5000) messages::WaitMessage();
  poster.join();
  EXPECT_TRUE(messages::Pending());
  messages::PumpAll();
  EXPECT_EQ(seen, std::vector<uint32_t>{messages::MM_WOM_DONE});
}

TEST_F(MessagesTest, HandlerPostsWaitForTheNextPump) {
  messages::SetHandler([this](const messages::Message& m) {
    seen.push_back(m.msg);
    messages::Post(m.msg);  // would loop for ever if handled in the same pump
  });
  messages::Post(messages::WM_USER);
  messages::PumpAll();
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_TRUE(messages::Pending());
}

TEST_F(MessagesTest, IdleTasksRunInEveryPumpAndWait) {
  int runs = 0;
  messages::AddIdleTask([&] { ++runs; });
  messages::PumpAll();
  messages::Post(messages::WM_USER);
  messages::WaitMessage();
  EXPECT_EQ(runs, 2);
}

uint64_t SteadyMs() {
  using namespace std::chrono;
  return static_cast<uint64_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Waiting costs nothing: a wait sleeps until a message or a wake-up comes, instead of
// looking again every few milliseconds; and a wake-up ends it then, long before the cap
// that only guards against a wake-up missed would.
TEST_F(MessagesTest, AWaitSleepsUntilWoken) {
  int runs = 0;
  messages::AddIdleTask([&] { ++runs; });
  std::atomic<uint64_t> wokenAt{0};
  std::thread waker([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    wokenAt = SteadyMs();
    messages::Wake();
  });
  while (!wokenAt) messages::WaitMessage();
  uint64_t slept = SteadyMs() - wokenAt;
  waker.join();
  EXPECT_LE(runs, 3);  // the first look, the wake-up, and a spare
  EXPECT_LT(slept, messages::kIdleWaitCapMs / 2u) << "the wait slept on after its wake-up";
}

// A wake-up from another thread while the internal work runs (a media thread's notice that
// came meanwhile) still ends the wait after it: its event, drained by the pump, is not lost.
TEST_F(MessagesTest, AWakeUpWhileTheTasksRunEndsTheWaitAfterThem) {
  messages::PumpAll();  // what earlier waits left behind
  bool first = true;
  messages::AddPauseTask([&] {
    if (!first) return;
    first = false;
    std::thread([] { messages::Wake(); }).join();
  });
  uint64_t start = SteadyMs();
  messages::WaitMessage();
  EXPECT_LT(SteadyMs() - start, messages::kIdleWaitCapMs / 2u) << "the wake-up was lost";
}

}  // namespace
