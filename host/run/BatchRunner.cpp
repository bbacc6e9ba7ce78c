#include "run/BatchRunner.h"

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

// Records travel in batches so that the threads meet rarely. Output is written in input
// order, so a batch that takes long holds up the writing of those behind it: several
// batches per thread in flight keep the other threads busy meanwhile, while bounding the
// memory the run holds (at most kBatchSize * kBatchesPerThread records per thread).
// Written batches are used again, so that their buffers are not allocated anew.
constexpr std::size_t kBatchSize = 256;
constexpr std::size_t kBatchesPerThread = 8;

// The answer the plug-in gives to text that is no request.
constexpr std::string_view kNoRequestAnswer = "{}";

}  // namespace

struct BatchRunner::Batch {
  // The bytes the worker cuts into the records, when the input is read in blocks.
  InputBlock block;
  bool fromBlock = false;
  std::vector<InputRecord> inputs;  // the first `count` are this batch's records
  std::size_t count = 0;
  std::string store;   // the text of the records, side by side
  std::string output;  // the records' output, in order
  RunSummary summary;  // the records' totals
  bool done = false;   // output and summary are complete
};

// The batches between reading and writing, in input order. All members are guarded by
// `mutex`.
struct BatchRunner::Pipeline {
  std::mutex mutex;
  std::condition_variable workReady;            // a batch waits for a worker, or the input ended
  std::condition_variable batchDone;            // a batch is grouped, or the input ended
  std::condition_variable roomFree;             // a batch was written
  std::deque<Batch*> waiting;                   // not yet taken by a worker
  std::deque<std::unique_ptr<Batch>> inFlight;  // not yet written, in input order
  std::vector<std::unique_ptr<Batch>> spare;    // written, to be filled again
  bool inputEnded = false;
  std::exception_ptr cutFailure;  // why a worker could not cut a block into records
};

void BatchRunner::Group(const InputRecord& record, std::vector<char>& buffer,
                        FormatScratch& scratch, std::string& out, RunSummary& summary) const {
  GroupingCall call;
  call.line = record.line;
  call.mode = input_.mode();
  const std::size_t start = out.size();
  try {
    if (!record.fault.empty()) return output_.Fault(call, record.fault, out, summary);
    std::string fault;
    if (!input_.Build(record, call, fault)) return output_.Fault(call, fault, out, summary);
    const std::string_view answer = plugin_.Process(call.request(), buffer);
    if (answer.empty()) {
      return output_.Fault(call, "the plug-in gave no complete answer", out, summary);
    }
    if (answer == kNoRequestAnswer && input_.Diagnose(record, fault)) {
      return output_.Fault(call, fault, out, summary);
    }
    return output_.Format(call, answer, scratch, out, summary);
  } catch (const std::exception& failure) {
    out.resize(start);  // whatever part of the record's output was written goes
    return output_.Fault(call, std::string("the record could not be grouped: ") + failure.what(),
                         out, summary);
  }
}

void BatchRunner::CutBlock(Pipeline& pipeline, Batch& batch) const {
  try {
    input_.RecordsOf(batch.block, batch.inputs, batch.count, batch.store);
  } catch (...) {
    batch.count = 0;
    std::lock_guard<std::mutex> lock(pipeline.mutex);
    if (!pipeline.cutFailure) pipeline.cutFailure = std::current_exception();
  }
}

void BatchRunner::Work(Pipeline& pipeline) const {
  std::vector<char> buffer;
  const std::unique_ptr<FormatScratch> scratch = output_.NewScratch();
  for (;;) {
    Batch* batch = nullptr;
    {
      std::unique_lock<std::mutex> lock(pipeline.mutex);
      pipeline.workReady.wait(lock,
                              [&] { return !pipeline.waiting.empty() || pipeline.inputEnded; });
      if (pipeline.waiting.empty()) return;
      batch = pipeline.waiting.front();
      pipeline.waiting.pop_front();
    }
    if (batch->fromBlock) CutBlock(pipeline, *batch);
    for (std::size_t i = 0; i < batch->count; ++i) {
      Group(batch->inputs[i], buffer, *scratch, batch->output, batch->summary);
    }
    output_.EndBatch(batch->output, batch->summary);
    {
      std::lock_guard<std::mutex> lock(pipeline.mutex);
      batch->done = true;
    }
    pipeline.batchDone.notify_one();
  }
}

void BatchRunner::Write(Pipeline& pipeline, RunSummary& summary, ProgressMeter* progress) const {
  bool unflushed = false;  // output written since the last flush
  for (;;) {
    std::unique_ptr<Batch> batch;
    {
      std::unique_lock<std::mutex> lock(pipeline.mutex);
      const auto ready = [&] {
        return (!pipeline.inFlight.empty() && pipeline.inFlight.front()->done) ||
               (pipeline.inFlight.empty() && pipeline.inputEnded);
      };
      if (!ready() && unflushed) {
        // What is written goes out before the writer waits, so that a run fed slowly
        // shows each answer as it comes.
        lock.unlock();
        out_.flush();
        unflushed = false;
        lock.lock();
      }
      pipeline.batchDone.wait(lock, ready);
      if (pipeline.inFlight.empty()) return;
      batch = std::move(pipeline.inFlight.front());
      pipeline.inFlight.pop_front();
    }
    output_.BeforeWrite(batch->output);
    out_.write(batch->output.data(), static_cast<std::streamsize>(batch->output.size()));
    unflushed = true;
    summary.Merge(batch->summary);
    if (progress != nullptr) {
      progress->Update(summary.spells().total(),
                       batch->fromBlock ? batch->block.offset + batch->block.bytes.size()
                                        : batch->inputs[batch->count - 1].endOffset);
    }
    batch->output.clear();
    batch->summary.Clear();
    batch->done = false;
    {
      std::lock_guard<std::mutex> lock(pipeline.mutex);
      pipeline.spare.push_back(std::move(batch));
    }
    pipeline.roomFree.notify_one();
  }
}

void BatchRunner::Skip() {
  InputRecord record;
  std::string store;
  while (skipped_ < skip_) {
    if (stopped_ != nullptr && stopped_()) {
      stoppedEarly_ = true;
      return;
    }
    store.clear();
    if (!input_.Next(record, store)) return;
    ++skipped_;
  }
}

bool BatchRunner::ReadBlock(Batch& batch) {
  if (stopped_ != nullptr && stopped_()) {
    stoppedEarly_ = true;
    return false;
  }
  if (!input_.NextBlock(batch.block)) return false;
  // A block read while the stop came may have been cut short by it: it is left for the
  // run that resumes.
  if (stopped_ != nullptr && stopped_()) {
    stoppedEarly_ = true;
    return false;
  }
  return true;
}

void BatchRunner::Read(Pipeline& pipeline, std::size_t maxInFlight) {
  Skip();
  const bool blocks = input_.ReadsBlocks();
  while (!stoppedEarly_) {
    std::unique_ptr<Batch> batch;
    {
      std::unique_lock<std::mutex> lock(pipeline.mutex);
      pipeline.roomFree.wait(
          lock, [&] { return pipeline.inFlight.size() < maxInFlight || !pipeline.spare.empty(); });
      if (!pipeline.spare.empty()) {
        batch = std::move(pipeline.spare.back());
        pipeline.spare.pop_back();
      }
    }
    if (batch == nullptr) batch = std::make_unique<Batch>();
    batch->count = 0;
    batch->store.clear();
    batch->fromBlock = blocks;
    if (blocks && !ReadBlock(*batch)) return;
    while (!blocks && batch->count < kBatchSize) {
      if (stopped_ != nullptr && stopped_()) {
        stoppedEarly_ = true;
        break;
      }
      if (batch->count == batch->inputs.size()) batch->inputs.emplace_back();
      if (!input_.Next(batch->inputs[batch->count], batch->store)) break;
      // A record read while the stop came may have been cut short by it: it is left for
      // the run that resumes.
      if (stopped_ != nullptr && stopped_()) {
        stoppedEarly_ = true;
        break;
      }
      ++batch->count;
      // What was read is grouped now rather than after a wait for the rest of the batch.
      if (input_.WaitsForInput()) break;
    }
    if (!blocks && batch->count == 0) return;
    {
      std::lock_guard<std::mutex> lock(pipeline.mutex);
      pipeline.waiting.push_back(batch.get());
      pipeline.inFlight.push_back(std::move(batch));
    }
    pipeline.workReady.notify_one();
  }
}

void BatchRunner::EndInput(Pipeline& pipeline) {
  {
    std::lock_guard<std::mutex> lock(pipeline.mutex);
    pipeline.inputEnded = true;
  }
  pipeline.workReady.notify_all();
  pipeline.batchDone.notify_all();
}

RunSummary BatchRunner::Run(unsigned threads, ProgressMeter* progress) {
  threads = std::max(threads, 1u);
  stoppedEarly_ = false;
  skipped_ = 0;
  Pipeline pipeline;
  RunSummary summary;
  std::vector<std::thread> workers;
  for (unsigned i = 0; i < threads; ++i)
    workers.emplace_back([this, &pipeline] { Work(pipeline); });
  std::thread writer([this, &pipeline, &summary, progress] { Write(pipeline, summary, progress); });
  // The calling thread reads; whatever stops it, the others are let finish first.
  std::exception_ptr failure;
  try {
    Read(pipeline, kBatchesPerThread * threads);
  } catch (...) {
    failure = std::current_exception();
  }
  EndInput(pipeline);
  for (std::thread& worker : workers) worker.join();
  writer.join();
  if (progress != nullptr) progress->Clear();
  // Reading fails when a stop closes the input under it: that is the stop, not a fault.
  if (failure && stopped_ != nullptr && stopped_()) {
    stoppedEarly_ = true;
    failure = nullptr;
  }
  if (!failure) failure = pipeline.cutFailure;
  if (failure) std::rethrow_exception(failure);
  return summary;
}

}  // namespace grouper::host
