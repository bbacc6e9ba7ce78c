/*
 * Keeps the prepared state in use and lets a new one take its place while other calls read. Each
 * reading call holds a Reading for its whole length, so it never mixes two sets of reference data.
 * A preparation builds its state under the mutex and publishes the error and report before
 * deciding whether that state takes over, so a rejected reload is described too.
 */
#include "plugin/Processor.h"

#include <utility>

#include "plugin/BatchProcess.h"

namespace grouper {

// An empty state and outcome stand in until the first preparation, so readers never meet a null
// pointer. The atomic pointer is initialised last, from the outcome already made.
Processor::Processor()
    : states_(std::make_unique<const PreparedState>()),
      lastOutcome_(std::make_unique<const Outcome>()),
      outcome_(lastOutcome_.get()) {}

void Processor::Publish(const PreparedState& state) {
  // Frees the outcome before the one shown. After preparations A, B and C, B is kept and A is
  // gone, so a text read after A lasts until C. The caller must hold the preparation lock.
  earlierOutcome_ = std::move(lastOutcome_);
  lastOutcome_ = std::make_unique<const Outcome>(Outcome{state.error(), state.report()});
  outcome_.store(lastOutcome_.get());
}

bool Processor::Prepare(const char* path) { return PrepareState(path, Replacing::kAlways); }

bool Processor::Reload(const char* path, bool acceptDamaged) {
  return PrepareState(path, acceptDamaged ? Replacing::kWhenLoaded : Replacing::kWhenSound);
}

bool Processor::Replaces(const PreparedState& next, Replacing replacing) {
  switch (replacing) {
    case Replacing::kAlways:
      return true;
    case Replacing::kWhenLoaded:
      return next.succeeded();
    case Replacing::kWhenSound:
      return next.succeeded() && !next.damaged();
  }
  return false;
}

bool Processor::PrepareState(const char* path, Replacing replacing) {
  const std::lock_guard<std::mutex> lock(preparing_);
  std::unique_ptr<const PreparedState> next = PreparedState::Prepare(path);
  // Read now, because next is null once it has been moved into the swap.
  const bool succeeded = next->succeeded();
  Publish(*next);
  if (!Replaces(*next, replacing)) return false;
  // The state replaced ends here, once no call reads it.
  states_.Replace(std::move(next));
  // With kAlways a failed state is in use by now, yet the result is still false.
  return succeeded;
}

uint32_t Processor::Process(int32_t /*reserved*/, const char* request, char* buffer,
                            uint32_t size) {
  const StateSwap::Reading reading(states_);
  return reading.state().Process(request, buffer, size);
}

uint32_t Processor::ProcessBatch(const char* requests, uint32_t length, int32_t threads,
                                 char* buffer, uint32_t size) const {
  const StateSwap::Reading reading(states_);
  // The qualified name picks the free function; the plain name would find this member.
  return grouper::ProcessBatch(&reading.state(), requests, length, threads, buffer, size);
}

void Processor::ProcessTable(const TableInput& input, int32_t threads, TableResult& result) const {
  const StateSwap::Reading reading(states_);
  grouper::ProcessTable(&reading.state(), input, threads, result);
}

uint32_t Processor::GetSchema(char* buffer, uint32_t size) {
  const StateSwap::Reading reading(states_);
  return reading.state().GetSchema(buffer, size);
}

uint32_t Processor::ValidationCodes(std::string_view mode, std::string_view field, char* buffer,
                                    uint32_t size) const {
  const StateSwap::Reading reading(states_);
  return reading.state().ValidationCodes(mode, field, buffer, size);
}

uint32_t Processor::CodeText(std::string_view code, char* buffer, uint32_t size) const {
  const StateSwap::Reading reading(states_);
  return reading.state().CodeText(code, buffer, size);
}

}  // namespace grouper
