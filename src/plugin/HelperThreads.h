// The threads that help the caller's own with one run of a batch or a table, each calling
// the run's Work until it returns. They are started through the POSIX thread interface,
// which the Linux and the MinGW builds both have, rather than as std::thread: MinGW's
// std::thread would make the DLL export the type information of its thread state beside
// the plug-in's own names.
#ifndef GROUPER_PLUGIN_HELPERTHREADS_H_
#define GROUPER_PLUGIN_HELPERTHREADS_H_

#include <pthread.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace grouper {

class HelperThreads {
 public:
  // Starts `count` threads calling `run.Work()`, or as many as the system gives.
  // REQUIRES: Run::Work is noexcept; `run` outlives this object.
  template <typename Run>
  HelperThreads(Run& run, int32_t count) {
    threads_.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int32_t started = 0; started < count; ++started) {
      pthread_t thread;
      if (pthread_create(&thread, nullptr, &WorkOn<Run>, &run) != 0) break;
      threads_.push_back(thread);
    }
  }
  HelperThreads(const HelperThreads&) = delete;
  HelperThreads& operator=(const HelperThreads&) = delete;
  // Waits for every thread to end.
  ~HelperThreads() {
    for (pthread_t thread : threads_) pthread_join(thread, nullptr);
  }

 private:
  template <typename Run>
  static void* WorkOn(void* run) {
    static_cast<Run*>(run)->Work();
    return nullptr;
  }

  std::vector<pthread_t> threads_;  // the threads started
};

}  // namespace grouper

#endif  // GROUPER_PLUGIN_HELPERTHREADS_H_
