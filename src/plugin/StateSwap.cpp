#include "plugin/StateSwap.h"

#include <chrono>
#include <thread>

namespace grouper {

StateSwap::StateSwap(std::unique_ptr<const PreparedState> first) : current_(first.release()) {}

StateSwap::~StateSwap() { delete current_.load(); }

std::size_t StateSwap::StripeOfThisThread() {
  // Threads take the stripes in turn as they first read, so that up to kStripes threads
  // each count on a line of their own.
  static std::atomic<std::size_t> next{0};
  thread_local const std::size_t stripe = next.fetch_add(1, std::memory_order_relaxed) % kStripes;
  return stripe;
}

bool StateSwap::ReadersRemain(std::size_t parity) const {
  for (const Stripe& stripe : stripes_[parity]) {
    if (stripe.readers.load() != 0) return true;
  }
  return false;
}

StateSwap::Reading::Reading(const StateSwap& swap) {
  const std::size_t stripe = StripeOfThisThread();
  // A reader counts under the epoch it read, and stays only when the epoch has not moved
  // on meanwhile: a replacement that moved it waits only for the readers it may have missed.
  for (;;) {
    const uint32_t epoch = swap.epoch_.load();
    counter_ = &swap.stripes_[epoch & 1][stripe].readers;
    counter_->fetch_add(1);
    if (swap.epoch_.load() == epoch) break;
    counter_->fetch_sub(1);
  }
  state_ = swap.current_.load();
}

StateSwap::Reading::~Reading() { counter_->fetch_sub(1); }

std::unique_ptr<const PreparedState> StateSwap::Replace(std::unique_ptr<const PreparedState> next) {
  std::unique_ptr<const PreparedState> old(current_.exchange(next.release()));
  // Readers that register from here on read the new state; those registered under the
  // old epoch may hold the old one.
  const uint32_t epoch = epoch_.load();
  epoch_.store(epoch + 1);
  while (ReadersRemain(epoch & 1)) std::this_thread::sleep_for(std::chrono::microseconds(50));
  return old;
}

}  // namespace grouper
