// JSON-lines analytics file with rotation, and the optional batches to a collector with their outbox.
#include "services/analytics_file_sink.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/data_file.h"
#include "engine/log.h"

namespace {

constexpr const char* kReportFile = "Analytics: report file";
constexpr const char* kOutbox = "Analytics: outbox";

// The file is only appended to, so what matters is that it is a file and ends with a whole line: a
// report appended to a cut-off one would be lost with it.
void SetAsideIfDamaged(const std::filesystem::path& file) {
  eng::Storage& storage = eng::Storage::Get();
  if (!storage.FileSize(file)) {
    eng::ClearDataFilePathLogged(file, kReportFile);
    return;
  }
  const auto last = storage.ReadFileTail(file, 1);
  if (last && !last->empty() && last->back() != '\n')
    eng::SetAsideDataFileLogged(file, kReportFile, "its last line is cut off");
}

}  // namespace

AnalyticsFileSink::AnalyticsFileSink(Options options) : options_(std::move(options)) {
  if (!options_.file.empty()) {
    // Through the storage port: a file in the data folder on the desktop, IndexedDB in a browser.
    SetAsideIfDamaged(options_.file);
    size_ = static_cast<long long>(eng::Storage::Get().FileSize(options_.file).value_or(0));
  }
  if (!options_.collectorUrl.empty()) {
    if (options_.outbox.empty() && !options_.file.empty()) options_.outbox = options_.file.string() + ".outbox";
    lastBatch_ = std::chrono::steady_clock::now();
    LoadOutbox();
  }
}

AnalyticsFileSink::~AnalyticsFileSink() {
  if (inFlight_ && network_) network_->Cancel(inFlight_);
  if (timer_ && work_) work_->Cancel(timer_);
  if (stats_.droppedBatches)
    eng::Log::Error("Analytics: " + std::to_string(stats_.droppedBatches) + " batches dropped");
}

std::string AnalyticsFileSink::Stamp() const {
  auto t = options_.now ? options_.now() : std::chrono::system_clock::now();
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
  std::time_t secs = static_cast<std::time_t>(ms / 1000);
  std::tm tm{};
  gmtime_r(&secs, &tm);
  char buf[96];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms % 1000));
  return buf;
}

void AnalyticsFileSink::LogEvent(std::string_view name, const std::vector<eng::AnalyticsParameter>& parameters) {
  nlohmann::ordered_json j;
  j["time"] = Stamp();
  j["kind"] = "event";
  j["name"] = std::string(name);
  if (!parameters.empty()) {
    nlohmann::ordered_json p = nlohmann::ordered_json::object();
    for (const auto& a : parameters) std::visit([&](const auto& v) { p[a.name] = v; }, a.value);
    j["params"] = std::move(p);
  }
  Write(j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void AnalyticsFileSink::SetUserProperty(std::string_view name, std::string_view value) {
  nlohmann::ordered_json j;
  j["time"] = Stamp();
  j["kind"] = "user_property";
  j["name"] = std::string(name);
  j["value"] = std::string(value);
  Write(j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void AnalyticsFileSink::SendEvent(std::string_view name, const std::map<std::string, std::string>& values) {
  nlohmann::ordered_json j;
  j["time"] = Stamp();
  j["kind"] = "attribution";
  j["name"] = std::string(name);
  j["values"] = values;
  Write(j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void AnalyticsFileSink::Write(const std::string& line) {
  if (!options_.file.empty()) {
    if (size_ + static_cast<long long>(line.size()) + 1 > options_.limitBytes && size_ > 0) Rotate();
    const std::string error = eng::AppendDataFileLogged(options_.file, line + '\n', kReportFile);
    if (!error.empty() && !warned_) {
      warned_ = true;
      eng::Log::Error("Analytics: " + error + "; reports are not kept");
    }
    size_ += static_cast<long long>(line.size()) + 1;
  }
  if (!options_.collectorUrl.empty()) Queue(line);
}

void AnalyticsFileSink::Rotate() {
  auto old = options_.file;
  old += ".1";
  eng::Storage& storage = eng::Storage::Get();
  if (std::string error = storage.RenameFile(options_.file, old); !error.empty()) {
    eng::Log::Error("Analytics: cannot rotate: " + error);
    storage.RemoveFile(options_.file);
  }
  size_ = 0;
}

AnalyticsFileSink::Stats AnalyticsFileSink::stats() const { return stats_; }

void AnalyticsFileSink::Queue(std::string line) {
  if (queue_.size() >= options_.maxQueuedLines && queue_.size() > (inFlight_ ? inFlightLines_ : 0)) {
    // The collector away for long: the oldest not yet in flight go first.
    queue_.erase(queue_.begin() + static_cast<long>(inFlight_ ? inFlightLines_ : 0));
    ++stats_.droppedLines;
    if (overflow_++ == 0) eng::Log::Error("Analytics collector queue full: the oldest reports are dropped");
    queue_.push_back(std::move(line));
    SaveOutbox();
  } else {
    queue_.push_back(std::move(line));
    // Appended, not rewritten: the outbox is rewritten only when a batch is answered.
    if (!options_.outbox.empty()) {
      const std::string error = eng::AppendDataFileLogged(options_.outbox, queue_.back() + '\n', kOutbox);
      if (!error.empty() && !outboxWarned_) {
        outboxWarned_ = true;
        eng::Log::Error("Analytics: " + error + "; unsent reports are not kept");
      }
    }
  }
  MaybeSend();
}

void AnalyticsFileSink::FlushCollector() {
  flushWanted_ = true;
  MaybeSend();
}

void AnalyticsFileSink::MaybeSend() {
  if (inFlight_ || queue_.empty() || options_.collectorUrl.empty()) return;
  const auto now = std::chrono::steady_clock::now();
  const double waited = std::chrono::duration<double>(now - lastBatch_).count();
  if (!flushWanted_ && waited < options_.batchSeconds) {
    // Comes back when the interval is over, reports or not.
    if (!timer_) {
      work_ = eng::BackgroundWork::Shared();
      timer_ = work_->StartAfter(
          options_.batchSeconds - waited, [](const eng::CancelFlag&) {},
          [this] {
            timer_ = 0;
            MaybeSend();
          });
    }
    return;
  }
  std::string body = "[";
  for (size_t i = 0; i < queue_.size(); ++i) body += (i ? "," : "") + queue_[i];
  body += "]";
  eng::NetRequest req;
  req.url = options_.collectorUrl;
  req.method = "POST";
  req.body = std::move(body);
  req.headers = {"Content-Type: application/json"};
  req.timeoutSeconds = 10;
  req.maxBytes = 64 * 1024;  // of the answer, which is not read
  const size_t lines = queue_.size();
  network_ = eng::Network::Shared();
  inFlight_ = network_->Send(std::move(req), [this, lines](eng::NetResponse res) { Answered(lines, res); });
  if (!inFlight_) return;  // the platform is stopping: the lines wait in the outbox
  inFlightLines_ = lines;
  flushWanted_ = false;
  lastBatch_ = now;
}

void AnalyticsFileSink::Answered(size_t lines, const eng::NetResponse& res) {
  inFlight_ = 0;
  inFlightLines_ = 0;
  lines = std::min(lines, queue_.size());
  // A collector that said 2xx took the batch, whatever came after the status line (a long
  // answer cut at the limit, a connection closed early).
  if (res.status >= 200 && res.status < 300) {
    ++stats_.sentBatches;
    stats_.sentLines += static_cast<long long>(lines);
  } else {
    ++stats_.droppedBatches;
    stats_.droppedLines += static_cast<long long>(lines);
    eng::Log::Error("Analytics batch of " + std::to_string(lines) + " reports dropped (" +
                    (res.ok || res.status ? "HTTP status " + std::to_string(res.status) : res.error) + "); " +
                    std::to_string(stats_.droppedBatches) + " dropped so far");
  }
  queue_.erase(queue_.begin(), queue_.begin() + static_cast<long>(lines));
  SaveOutbox();
  if (flushWanted_) MaybeSend();
}

void AnalyticsFileSink::LoadOutbox() {
  if (options_.outbox.empty()) return;
  // A folder in its place would keep every later outbox from being written.
  eng::ClearDataFilePathLogged(options_.outbox, kOutbox);
  // Lines of a few hundred bytes, a few thousand at most: far more is not an outbox of ours.
  constexpr size_t kMaxBytes = 64u << 20;
  const auto text = eng::ReadDataFileLogged(options_.outbox, kMaxBytes, kOutbox);
  size_t bad = 0;
  for (size_t at = 0; text && at < text->size();) {
    size_t end = text->find('\n', at);
    if (end == std::string::npos) end = text->size();
    std::string line = text->substr(at, end - at);
    at = end + 1;
    // Only whole reports go out again: a line cut by a crash, or garbage, is left behind.
    auto j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
      ++bad;
      continue;
    }
    queue_.push_back(std::move(line));
    if (queue_.size() > options_.maxQueuedLines) queue_.pop_front();
  }
  if (bad)
    eng::Log::Error("Analytics: " + std::to_string(bad) + " unreadable lines left out of " + options_.outbox.string());
  if (!queue_.empty())
    eng::Log::Info("Analytics: " + std::to_string(queue_.size()) + " reports from the last run wait for the collector");
  SaveOutbox();
}

void AnalyticsFileSink::SaveOutbox() {
  if (options_.outbox.empty()) return;
  if (queue_.empty()) {
    eng::Storage::Get().RemoveFile(options_.outbox);
    return;
  }
  std::string text;
  for (const auto& l : queue_) text += l + '\n';
  // Replaced whole: a crash leaves the old outbox or the new one.
  if (std::string error = eng::ReplaceDataFileLogged(options_.outbox, text, kOutbox); !error.empty()) {
    if (!outboxWarned_) eng::Log::Error("Analytics: " + error + "; unsent reports are not kept");
    outboxWarned_ = true;
  }
}
