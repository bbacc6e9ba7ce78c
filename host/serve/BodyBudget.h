// The bytes of request bodies that the service holds at once, across all connections: a
// request is taken only when its body fits into what is left, so that memory stays
// bounded whatever the traffic.
#ifndef GROUPER_HOST_SERVE_BODYBUDGET_H_
#define GROUPER_HOST_SERVE_BODYBUDGET_H_

#include <atomic>
#include <cstddef>

namespace grouper::host {

class BodyBudget {
 public:
  explicit BodyBudget(std::size_t limit) : limit_(limit) {}

  // Takes `bytes` from the budget; false, taking nothing, when they do not fit.
  bool Take(std::size_t bytes) {
    std::size_t used = used_.load();
    do {
      if (bytes > limit_ - used) return false;
    } while (!used_.compare_exchange_weak(used, used + bytes));
    return true;
  }
  void Give(std::size_t bytes) { used_.fetch_sub(bytes); }

 private:
  const std::size_t limit_;
  std::atomic<std::size_t> used_{0};
};

}  // namespace grouper::host

#endif  // GROUPER_HOST_SERVE_BODYBUDGET_H_
