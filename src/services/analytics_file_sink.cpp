// JSON-lines analytics file with rotation, and the optional batch sender to a collector.
#include "services/analytics_file_sink.h"

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/data_file.h"
#include "engine/log.h"
#include "services/http_client.h"

// Posts queued lines as one JSON array per batch. Worker thread; nothing is retried.
class AnalyticsBatchSender {
 public:
  AnalyticsBatchSender(std::string url, double batchSeconds, size_t maxQueued)
      : url_(std::move(url)), batchSeconds_(batchSeconds), maxQueued_(maxQueued) {
    thread_ = std::thread([this] { Run(); });
  }
  ~AnalyticsBatchSender() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    cancel_ = true;
    wake_.notify_all();
    thread_.join();
  }
  void Add(std::string line) {
    std::lock_guard lock(mutex_);
    if (queue_.size() >= maxQueued_) {  // collector away for long: the oldest go first
      queue_.pop_front();
      ++stats_.droppedLines;
      ++overflow_;
    }
    queue_.push_back(std::move(line));
  }
  void FlushNow() {
    std::unique_lock lock(mutex_);
    const long long target = ++flushRequests_;
    wake_.notify_all();
    done_.wait(lock, [&] { return flushesDone_ >= target || stop_; });
  }
  AnalyticsFileSink::Stats stats() const {
    std::lock_guard lock(mutex_);
    return stats_;
  }
  std::vector<std::string> TakeNotes() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> n;
    n.swap(notes_);
    if (overflow_) {
      n.push_back("Analytics collector queue full: " + std::to_string(overflow_) + " reports dropped");
      overflow_ = 0;
    }
    return n;
  }

 private:
  void Run() {
    std::unique_lock lock(mutex_);
    auto next = std::chrono::steady_clock::now() + std::chrono::duration<double>(batchSeconds_);
    while (!stop_) {
      wake_.wait_until(lock, next, [&] { return stop_ || flushRequests_ > flushesDone_; });
      if (stop_) break;
      const long long serving = flushRequests_;
      std::vector<std::string> batch(queue_.begin(), queue_.end());
      queue_.clear();
      lock.unlock();
      if (!batch.empty()) Send(batch);
      lock.lock();
      flushesDone_ = serving;
      done_.notify_all();
      next = std::chrono::steady_clock::now() + std::chrono::duration<double>(batchSeconds_);
    }
    flushesDone_ = flushRequests_;
    done_.notify_all();
  }
  void Send(const std::vector<std::string>& batch) {
    std::string body = "[";
    for (size_t i = 0; i < batch.size(); ++i) body += (i ? "," : "") + batch[i];
    body += "]";
    HttpRequest req;
    req.url = url_;
    req.method = "POST";
    req.body = std::move(body);
    req.headers = {"Content-Type: application/json"};
    req.timeoutSeconds = 10;
    req.maxBytes = 64 * 1024;
    req.cancel = &cancel_;
    HttpResponse res = HttpPerform(req);
    std::lock_guard lock(mutex_);
    if (res.ok && res.status >= 200 && res.status < 300) {
      ++stats_.sentBatches;
      stats_.sentLines += static_cast<long long>(batch.size());
    } else {
      ++stats_.droppedBatches;
      stats_.droppedLines += static_cast<long long>(batch.size());
      notes_.push_back("Analytics batch of " + std::to_string(batch.size()) + " reports dropped (" +
                       (res.ok ? "HTTP status " + std::to_string(res.status) : res.error) + "); " +
                       std::to_string(stats_.droppedBatches) + " dropped so far");
    }
  }

  std::string url_;
  double batchSeconds_;
  size_t maxQueued_;
  mutable std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::deque<std::string> queue_;
  std::vector<std::string> notes_;
  long long overflow_ = 0;
  long long flushRequests_ = 0, flushesDone_ = 0;
  bool stop_ = false;
  std::atomic<bool> cancel_{false};
  AnalyticsFileSink::Stats stats_;
  std::thread thread_;
};

namespace {

// The file is only appended to, so what matters is that it is a file and ends with a whole line: a
// report appended to a cut-off one would be lost with it.
void SetAsideIfDamaged(const std::filesystem::path& file) {
  constexpr const char* kWhat = "Analytics: report file";
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    eng::ClearDataFilePathLogged(file, kWhat);
    return;
  }
  const auto size = std::filesystem::file_size(file, ec);
  if (ec || size == 0) return;
  std::ifstream in(file, std::ios::binary);
  in.seekg(-1, std::ios::end);
  char last = 0;
  if (in.get(last) && last != '\n') eng::SetAsideDataFileLogged(file, kWhat, "its last line is cut off");
}

}  // namespace

AnalyticsFileSink::AnalyticsFileSink(Options options) : options_(std::move(options)) {
  std::error_code ec;
  if (!options_.file.empty()) {
    SetAsideIfDamaged(options_.file);
    size_ = std::filesystem::exists(options_.file, ec) ? static_cast<long long>(std::filesystem::file_size(options_.file, ec)) : 0;
    out_.open(options_.file, std::ios::binary | std::ios::app);
    if (!out_) eng::Log::Error("Analytics: cannot open " + options_.file.string() + "; reports are not kept");
  }
  if (!options_.collectorUrl.empty())
    sender_ = std::make_unique<AnalyticsBatchSender>(options_.collectorUrl, options_.batchSeconds,
                                                     options_.maxQueuedLines);
}

AnalyticsFileSink::~AnalyticsFileSink() {
  if (sender_) {
    sender_->FlushNow();
    WriteNotes();
    auto s = sender_->stats();
    if (s.droppedBatches) eng::Log::Error("Analytics: " + std::to_string(s.droppedBatches) + " batches dropped");
  }
}

std::string AnalyticsFileSink::Stamp() const {
  auto t = options_.now ? options_.now() : std::chrono::system_clock::now();
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
  std::time_t secs = static_cast<std::time_t>(ms / 1000);
  std::tm tm{};
  gmtime_r(&secs, &tm);
  char buf[96];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms % 1000));
  return buf;
}

void AnalyticsFileSink::LogEvent(std::string_view name, const std::vector<eng::AnalyticsParameter>& parameters) {
  nlohmann::ordered_json j;
  j["time"] = Stamp();
  j["kind"] = "event";
  j["name"] = std::string(name);
  if (!parameters.empty()) {
    nlohmann::ordered_json p = nlohmann::ordered_json::object();
    for (const auto& a : parameters)
      std::visit([&](const auto& v) { p[a.name] = v; }, a.value);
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
  if (out_.is_open()) {
    if (size_ + static_cast<long long>(line.size()) + 1 > options_.limitBytes && size_ > 0) Rotate();
    out_ << line << '\n';
    out_.flush();
    if (!out_ && !warned_) {
      warned_ = true;
      eng::Log::Error("Analytics: cannot write " + options_.file.string());
    }
    size_ += static_cast<long long>(line.size()) + 1;
  }
  if (sender_) {
    sender_->Add(line);
    WriteNotes();
  }
}

void AnalyticsFileSink::Rotate() {
  out_.close();
  auto old = options_.file;
  old += ".1";
  std::error_code ec;
  std::filesystem::rename(options_.file, old, ec);
  if (ec) eng::Log::Error("Analytics: cannot rotate " + options_.file.string() + ": " + ec.message());
  out_.clear();
  out_.open(options_.file, std::ios::binary | std::ios::trunc);
  size_ = 0;
}

void AnalyticsFileSink::WriteNotes() {
  if (!sender_) return;
  for (const auto& n : sender_->TakeNotes()) eng::Log::Error(n);
}

AnalyticsFileSink::Stats AnalyticsFileSink::stats() const { return sender_ ? sender_->stats() : Stats{}; }

void AnalyticsFileSink::FlushCollector() {
  if (sender_) {
    sender_->FlushNow();
    WriteNotes();
  }
}
