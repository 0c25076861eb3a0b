// The installed background port, and the frame-sliced one that serves until a platform installs its own.
#include "engine/ports/background.h"

#include <algorithm>
#include <vector>

#include "engine/ports/frame.h"
#include "engine/time.h"

namespace eng {

namespace {
std::shared_ptr<BackgroundWork>& Slot() {
  static std::shared_ptr<BackgroundWork> work = std::make_shared<FrameBackgroundWork>();
  return work;
}
}  // namespace

BackgroundWork& BackgroundWork::Get() { return *Slot(); }
std::shared_ptr<BackgroundWork> BackgroundWork::Shared() { return Slot(); }

std::shared_ptr<BackgroundWork> BackgroundWork::Install(std::shared_ptr<BackgroundWork> work) {
  auto old = std::move(Slot());
  Slot() = work ? std::move(work) : std::make_shared<FrameBackgroundWork>();
  return old;
}

struct FrameBackgroundWork::Item {
  WorkId id;
  std::function<void(const CancelFlag&)> job;
  std::function<void()> done;
  double notBefore = 0;
  bool ran = false;
};

FrameBackgroundWork::FrameBackgroundWork() : items_(std::make_unique<std::vector<Item>>()) {}
FrameBackgroundWork::~FrameBackgroundWork() = default;

WorkId FrameBackgroundWork::StartAfter(double seconds, std::function<void(const CancelFlag&)> job,
                                       std::function<void()> done) {
  if (stopped_) return 0;
  const WorkId id = next_++;
  items_->push_back({id, std::move(job), std::move(done), seconds > 0 ? Time::realtimeExact() + seconds : 0});
  // It runs at the next frame: an idle driver is asked for one now (a delayed one says when, below).
  if (seconds <= 0) WakeFrames();
  return id;
}

void FrameBackgroundWork::Cancel(WorkId id) {
  std::erase_if(*items_, [id](const Item& i) { return i.id == id; });
}

void FrameBackgroundWork::Run(bool evenEarly) {
  const CancelFlag keep{false};
  const double now = Time::realtimeExact();
  // By index: a job may start another, which then waits for the next round.
  const size_t count = items_->size();
  for (size_t i = 0; i < count && i < items_->size(); ++i) {
    if ((*items_)[i].ran || (!evenEarly && (*items_)[i].notBefore > now)) continue;
    auto job = std::move((*items_)[i].job);
    if (job) job(keep);
    ++jobsRun_;
    (*items_)[i].ran = true;
  }
}

void FrameBackgroundWork::Deliver() {
  // Jobs that ran earlier are delivered now; the rest run now and are delivered next frame,
  // so a result never arrives in the frame that asked for it, as with threads.
  std::vector<WorkId> ready;
  for (const Item& item : *items_)
    if (item.ran) ready.push_back(item.id);
  if (!hold_) Run(false);
  // What ran now is delivered next frame: the driver is asked for it (a delayed job: nextDueIn).
  for (const Item& item : *items_)
    if (item.ran && std::find(ready.begin(), ready.end(), item.id) == ready.end()) {
      WakeFrames();
      break;
    }
  for (WorkId id : ready) {
    // Looked up again: an earlier `done` may have cancelled this one.
    auto it = std::find_if(items_->begin(), items_->end(), [id](const Item& i) { return i.id == id; });
    if (it == items_->end()) continue;
    auto done = std::move(it->done);
    items_->erase(it);
    if (done) done();
  }
}

void FrameBackgroundWork::Stop(double) {
  stopped_ = true;
  items_->clear();
}

size_t FrameBackgroundWork::pending() const { return items_->size(); }

std::optional<double> FrameBackgroundWork::nextDueIn() const {
  if (hold_) return std::nullopt;
  std::optional<double> soonest;
  const double now = Time::realtimeExact();
  for (const Item& item : *items_)
    if (!item.ran && (!soonest || item.notBefore - now < *soonest)) soonest = std::max(0.0, item.notBefore - now);
  return soonest;
}

}  // namespace eng
