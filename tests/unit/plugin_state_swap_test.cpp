// StateSwap, which lets a preparation replace the state that calls read: a replacement
// hands the old state back only after every reader that may hold it has finished, and a
// reader that begins after the replacement reads the new state.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "plugin/PreparedState.h"
#include "plugin/StateSwap.h"

namespace grouper {
namespace {

TEST(StateSwap, AReplacementWaitsForTheReaderOfTheOldState) {
  auto first = std::make_unique<const PreparedState>();
  const PreparedState* old = first.get();
  StateSwap swap(std::move(first));
  std::atomic<bool> replaced{false};
  std::unique_ptr<const PreparedState> handedBack;
  const PreparedState* next = nullptr;
  auto reading = std::make_unique<StateSwap::Reading>(swap);
  EXPECT_EQ(&reading->state(), old);
  std::thread replacer([&] {
    auto fresh = std::make_unique<const PreparedState>();
    next = fresh.get();
    handedBack = swap.Replace(std::move(fresh));
    replaced.store(true);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(replaced.load()) << "the old state was handed back while it was read";
  // The reader still reads the state it began on.
  EXPECT_EQ(&reading->state(), old);
  reading.reset();
  replacer.join();
  ASSERT_TRUE(replaced.load());
  EXPECT_EQ(handedBack.get(), old);
  const StateSwap::Reading later(swap);
  EXPECT_EQ(&later.state(), next);
}

TEST(StateSwap, ReplacementsOneAfterAnotherNeedNoReader) {
  StateSwap swap(std::make_unique<const PreparedState>());
  for (int round = 0; round < 5; ++round) {
    auto fresh = std::make_unique<const PreparedState>();
    const PreparedState* expected = fresh.get();
    EXPECT_NE(swap.Replace(std::move(fresh)), nullptr);
    const StateSwap::Reading reading(swap);
    EXPECT_EQ(&reading.state(), expected);
  }
}

}  // namespace
}  // namespace grouper
