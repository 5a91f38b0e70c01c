#include "platform/messages.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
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
  std::thread poster([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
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

// Waiting costs nothing: a wait sleeps until a message or a wake-up comes, instead of
// looking again every few milliseconds.
TEST_F(MessagesTest, AWaitSleepsUntilWoken) {
  int runs = 0;
  messages::AddIdleTask([&] { ++runs; });
  std::atomic<bool> woken{false};
  std::thread waker([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    woken = true;
    messages::Wake();
  });
  while (!woken) messages::WaitMessage();
  waker.join();
  EXPECT_LE(runs, 3);  // the first look, the wake-up, and a spare
}

}  // namespace
