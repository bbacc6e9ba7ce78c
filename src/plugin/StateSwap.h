// The prepared state that grouping reads, replaced while other threads group: a reader
// pins the state in use for one call, and a replacement puts the new state in use at once
// and hands the old one back once every call that may have begun on it has finished. A
// reader costs two uncontended atomic additions on a counter of its own stripe.
#ifndef GROUPER_PLUGIN_STATESWAP_H_
#define GROUPER_PLUGIN_STATESWAP_H_

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "plugin/PreparedState.h"

namespace grouper {

class StateSwap {
 public:
  explicit StateSwap(std::unique_ptr<const PreparedState> first);
  ~StateSwap();
  StateSwap(const StateSwap&) = delete;
  StateSwap& operator=(const StateSwap&) = delete;

  // Pins the state in use from construction to destruction: a replacement meanwhile
  // waits for it before handing that state back.
  class Reading {
   public:
    explicit Reading(const StateSwap& swap);
    ~Reading();
    Reading(const Reading&) = delete;
    Reading& operator=(const Reading&) = delete;

    const PreparedState& state() const { return *state_; }

   private:
    std::atomic<uint32_t>* counter_ = nullptr;
    const PreparedState* state_ = nullptr;
  };

  // Puts `next` in use and returns the state it replaced once no call reads it.
  // REQUIRES: replacements do not overlap each other, and the calling thread holds no
  // Reading.
  std::unique_ptr<const PreparedState> Replace(std::unique_ptr<const PreparedState> next);

 private:
  static constexpr std::size_t kStripes = 64;
  // One counter of readers to a pair of cache lines (which processors fetch together), so
  // that threads on different stripes do not contend.
  struct alignas(128) Stripe {
    std::atomic<uint32_t> readers{0};
  };

  static std::size_t StripeOfThisThread();
  // True while a reader that registered under the epoch of parity `parity` is still on.
  bool ReadersRemain(std::size_t parity) const;

  std::atomic<const PreparedState*> current_;  // owned
  // Changed only by Replace: readers register under its parity, and a replacement moves
  // it on and waits for those under the old parity.
  std::atomic<uint32_t> epoch_{0};
  mutable Stripe stripes_[2][kStripes];
};

}  // namespace grouper

#endif  // GROUPER_PLUGIN_STATESWAP_H_
