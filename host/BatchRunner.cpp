/*
 * Runs records through a pipeline of three stages: the calling thread reads batches, worker
 * threads group them, and one writer thread puts the results out. Each batch sits in two queues at
 * once, one that hands it to a worker and one that remembers its place in the input. The writer
 * waits for the oldest batch, so output order matches input order whichever worker finishes first.
 * The length of the second queue holds the reader back, and a flag for the end of input lets the
 * threads drain the queues and stop.
 */
#include "BatchRunner.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace grouper::host {
namespace {

// Records travel in batches so that the threads meet rarely; a few batches per thread
// in flight keep every thread busy while bounding the memory the run holds.
constexpr std::size_t kBatchSize = 64;
// With 8 threads this allows 32 batches, or up to 2048 records, between reading and writing.
constexpr std::size_t kBatchesPerThread = 4;

struct Batch {
  std::vector<InputRecord> inputs;
  std::vector<FormattedRecord> outputs;
  // Set under the pipeline's mutex after the outputs are filled; the writer reads them without the
  // lock once it has seen the flag.
  bool done = false;  // outputs are complete
};

// The batches between reading and writing, in input order. All members are guarded by
// `mutex`.
struct Pipeline {
  std::mutex mutex;
  std::condition_variable workReady;  // a batch waits for a worker, or the input ended
  std::condition_variable batchDone;  // a batch is grouped, or the input ended
  std::condition_variable roomFree;   // a batch was written
  std::deque<std::shared_ptr<Batch>> waiting;   // not yet taken by a worker
  std::deque<std::shared_ptr<Batch>> inFlight;  // not yet written, in input order
  bool inputEnded = false;
};

}  // namespace

// Turns a record that cannot be read, built, grouped or formatted into a fault record instead of
// dropping it, so that outputs stay matched to inputs. The buffer belongs to the calling worker
// and is reused from record to record.
FormattedRecord BatchRunner::Group(const InputRecord& record, std::vector<char>& buffer) const {
  GroupingCall call;
  call.line = record.line;
  try {
    if (!record.fault.empty()) return output_.Fault(call, record.fault);
    std::string fault;
    if (!input_.Build(record, call, fault)) return output_.Fault(call, fault);
    const std::string_view answer = plugin_.Process(call.request, buffer);
    if (answer.empty()) return output_.Fault(call, "the plug-in gave no complete answer");
    return output_.Format(call, answer);
  } catch (const std::exception& failure) {
    return output_.Fault(call, std::string("the record could not be grouped: ") + failure.what());
  }
}

RunSummary BatchRunner::Run(unsigned threads, ProgressMeter* progress) {
  // Zero threads would make the limit below zero as well, and the reader would wait for room
  // forever.
  threads = std::max(threads, 1u);
  const std::size_t maxInFlight = kBatchesPerThread * threads;
  Pipeline pipeline;
  RunSummary summary;

  auto work = [this, &pipeline] {
    std::vector<char> buffer;
    for (;;) {
      std::shared_ptr<Batch> batch;
      {
        std::unique_lock<std::mutex> lock(pipeline.mutex);
        pipeline.workReady.wait(lock, [&] { return !pipeline.waiting.empty() || pipeline.inputEnded; });
        // Nothing waiting after the wait means the input has ended; batches still queued at that
        // moment are taken first.
        if (pipeline.waiting.empty()) return;
        batch = std::move(pipeline.waiting.front());
        pipeline.waiting.pop_front();
      }
      batch->outputs.reserve(batch->inputs.size());
      for (const InputRecord& record : batch->inputs) batch->outputs.push_back(Group(record, buffer));
      {
        // Changing the flag under the mutex keeps the writer from testing it, missing the
        // notification and then sleeping on.
        std::lock_guard<std::mutex> lock(pipeline.mutex);
        batch->done = true;
      }
      pipeline.batchDone.notify_one();
    }
  };

  auto write = [this, &pipeline, &summary, progress] {
    uint64_t records = 0;
    for (;;) {
      std::shared_ptr<Batch> batch;
      {
        std::unique_lock<std::mutex> lock(pipeline.mutex);
        // Only the front batch counts: if the second is done before the first, it stays queued
        // until the first has been written.
        pipeline.batchDone.wait(lock, [&] {
          return (!pipeline.inFlight.empty() && pipeline.inFlight.front()->done) ||
                 (pipeline.inFlight.empty() && pipeline.inputEnded);
        });
        if (pipeline.inFlight.empty()) return;
        batch = std::move(pipeline.inFlight.front());
        pipeline.inFlight.pop_front();
      }
      // Room is given back before the writing starts, so the batch being written no longer counts
      // towards the limit.
      pipeline.roomFree.notify_one();
      for (const FormattedRecord& record : batch->outputs) {
        out_.write(record.text.data(), static_cast<std::streamsize>(record.text.size()));
        summary.Add(record.facts);
        records += record.facts.records;
      }
      // The last input exists because the reader never queues an empty batch.
      if (progress != nullptr) progress->Update(records, batch->inputs.back().endOffset);
    }
  };

  auto endInput = [&pipeline] {
    {
      std::lock_guard<std::mutex> lock(pipeline.mutex);
      pipeline.inputEnded = true;
    }
    // Every idle worker has to wake to see the end, and the writer too if its queue is already
    // empty.
    pipeline.workReady.notify_all();
    pipeline.batchDone.notify_all();
  };

  std::vector<std::thread> workers;
  for (unsigned i = 0; i < threads; ++i) workers.emplace_back(work);
  std::thread writer(write);
  std::exception_ptr failure;
  try {
    for (;;) {
      auto batch = std::make_shared<Batch>();
      InputRecord record;
      while (batch->inputs.size() < kBatchSize && input_.Next(record)) {
        batch->inputs.push_back(std::move(record));
      }
      if (batch->inputs.empty()) break;
      {
        std::unique_lock<std::mutex> lock(pipeline.mutex);
        // Counts batches that workers have already taken, so one slow batch at the front
        // eventually stops the reading.
        pipeline.roomFree.wait(lock, [&] { return pipeline.inFlight.size() < maxInFlight; });
        // Both queues are filled under one lock, and the first push copies the pointer before the
        // second moves it away.
        pipeline.inFlight.push_back(batch);
        pipeline.waiting.push_back(std::move(batch));
      }
      pipeline.workReady.notify_one();
    }
  } catch (...) {
    // The exception is held until the threads are joined, since destroying a running std::thread
    // ends the process. Batches already queued are still grouped and written; the one being filled
    // is lost.
    failure = std::current_exception();
  }
  endInput();
  for (std::thread& worker : workers) worker.join();
  writer.join();
  // The writer updates the meter and the summary, so both are touched here only after it has been
  // joined.
  if (progress != nullptr) progress->Clear();
  if (failure) std::rethrow_exception(failure);
  return summary;
}

}  // namespace grouper::host
