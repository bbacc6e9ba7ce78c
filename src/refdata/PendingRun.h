// Elements bound for the end of one vector, kept apart while the rows that bring them follow
// each other and then moved in with room made for exactly their number: a vector grown by
// doubling as the rows come would keep part of its room unused as long as the tables live.
#ifndef GROUPER_REFDATA_PENDINGRUN_H_
#define GROUPER_REFDATA_PENDINGRUN_H_

#include <utility>
#include <vector>

namespace grouper {

template <typename T>
class PendingRun {
 public:
  PendingRun() = default;
  PendingRun(const PendingRun&) = delete;
  PendingRun& operator=(const PendingRun&) = delete;

  // Keeps `element` for the end of `target`, first moving those kept for another vector
  // into theirs. REQUIRES: `target` neither moves nor is read before the next Flush.
  void Add(std::vector<T>& target, T element) {
    if (target_ != &target) {
      Flush();
      target_ = &target;
    }
    elements_.push_back(std::move(element));
  }

  // The element kept last. REQUIRES: Add was called since the last Flush.
  const T& back() const { return elements_.back(); }

  // Moves the kept elements after those their vector already holds.
  void Flush() {
    if (target_ == nullptr) return;
    target_->reserve(target_->size() + elements_.size());
    for (T& element : elements_) target_->push_back(std::move(element));
    elements_.clear();
    target_ = nullptr;
  }

 private:
  std::vector<T>* target_ = nullptr;  // where the kept elements go; not owned
  std::vector<T> elements_;           // in the order added
};

}  // namespace grouper

#endif  // GROUPER_REFDATA_PENDINGRUN_H_
