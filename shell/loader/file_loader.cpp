#include "file_loader.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <QByteArrayView>
#include <QHash>
#include <algorithm>
#include <cstring>
#include <new>

#include "nfo_decoder.h"

namespace {

// The share of the progress bar taken by the passes over the bytes before
// decoding (a small file's digest, and the pass that counts the bytes and
// chooses the encoding); the first of them reads the file from disk.
constexpr int kScanShare = 30;
constexpr size_t kDigestStep = size_t{4} << 20;

// A hash of the bytes, a slice at a time so that each slice can be given back.
size_t Digest(const uint8_t* data, size_t size, const std::function<void(size_t)>& passed) {
  size_t hash = 0;
  for (size_t at = 0; at < size; at += kDigestStep) {
    const size_t count = std::min(kDigestStep, size - at);
    hash = qHash(QByteArrayView(data + at, static_cast<qsizetype>(count)), hash);
    passed(at + count);
  }
  return hash;
}

}  // namespace

QString LoadFile(const SourceName& source, const DecodeOptions& options, LoadedFile& out,
                 const std::function<void(int)>& percent, const BytesCheck& check) {
  std::string readError;
  const std::unique_ptr<SourceBytes> bytes = source ? source->Read(readError) : nullptr;
  if (bytes == nullptr) return QString::fromLocal8Bit(readError.c_str());
  SourceBytes& file = *bytes;
  // Raised at the next step once the file turned out shorter than when it was
  // mapped: what is left to read is zeros, not the file.
  struct CutShort {};
  const double size = static_cast<double>(std::max<size_t>(file.Size(), 1));
  int shown = -1;
  const auto report = [&](size_t offset, bool decoding) {
    if (file.CutShort()) throw CutShort{};
    file.Release(offset);
    if (!percent) return;
    const double part = std::min(1.0, static_cast<double>(offset) / size);
    const int now = decoding ? kScanShare + static_cast<int>(part * (100 - kScanShare))
                             : static_cast<int>(part * kScanShare);
    // The scans each start from the beginning: the bar does not go back.
    shown = std::max(shown, now);
    percent(shown);
  };
  DecodeOptions reporting = options;
  reporting.progress = report;
  reporting.knownZeros = [&](size_t offset) { return file.ZerosAt(offset); };
  // Only its name's suffix is read, to tell an art format by.
  if (reporting.fileName.empty()) reporting.fileName = source->FileName();
  try {
    if (check) {
      const QString refused =
          check(file.Data(), file.Size(), [&](size_t offset) { report(offset, false); });
      if (file.CutShort()) throw CutShort{};
      if (!refused.isEmpty()) return refused;
    }
    if (file.Size() <= static_cast<size_t>(kBackgroundLoadBytes)) {
      out.digest = Digest(file.Data(), file.Size(), [&](size_t offset) { report(offset, false); });
    }
    out.text = DecodeNfo(file.Data(), file.Size(), reporting);
    if (file.CutShort()) throw CutShort{};
    if (!out.text.refusal.empty()) {
      const QString refusal = QString::fromStdString(out.text.refusal);
      out.text = NfoText{};
      return refusal;
    }
  } catch (const std::bad_alloc&) {
    out.text = NfoText{};
    return QStringLiteral("Not enough memory");
  } catch (const CutShort&) {
    // Neither the text up to the cut nor the zeros after it: the passes over
    // the bytes may each have seen a different file.
    out.text = NfoText{};
    return QStringLiteral("The file changed while it was read");
  }
  out.size = static_cast<qint64>(file.Size());
  return QString();
}

bool DecodesAtOnce(const SourceName& source, const DecodeOptions& options) {
  const SourceStamp stamp = source ? source->Stamp() : SourceStamp{};
  if (!stamp.ok) return true;
  if (stamp.size > kQuickDecodeBytes) return false;
  if (options.encoding != TextEncoding::Auto && options.encoding != TextEncoding::Cp437 &&
      options.encoding != TextEncoding::Utf8) {
    return false;
  }
  std::string error;
  const std::unique_ptr<SourceBytes> bytes = source->Read(error);
  // A file that tells no size (as under /proc) is read on the spot.
  if (bytes == nullptr || bytes->Size() == 0) return true;
  const uint8_t* data = bytes->Data();
  const size_t size = std::min(bytes->Size(), kQuickDecodeBytes);
  if (options.encoding == TextEncoding::Auto && size >= 2 && (data[0] == 0xFF || data[0] == 0xFE) &&
      data[0] + data[1] == 0x1FD) {
    return false;
  }
  return std::memchr(data, 0x1B, size) == nullptr;
}

size_t FileDigest(const SourceName& source, bool& ok) {
  std::string error;
  const std::unique_ptr<SourceBytes> bytes = source ? source->Read(error) : nullptr;
  if (bytes == nullptr) {
    ok = false;
    return 0;
  }
  SourceBytes& file = *bytes;
  const size_t digest =
      Digest(file.Data(), file.Size(), [&](size_t offset) { file.Release(offset); });
  ok = !file.CutShort();
  return digest;
}

FileLoader::WakeCounter::WakeCounter() : fd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

FileLoader::WakeCounter::~WakeCounter() {
  if (fd >= 0) ::close(fd);
}

void FileLoader::WakeCounter::Wake() const {
  // Fails only when the count is about to overflow: it wakes already.
  [[maybe_unused]] const int written = ::eventfd_write(fd, 1);
}

void FileLoader::WakeCounter::Clear() const {
  eventfd_t count = 0;
  [[maybe_unused]] const int read = ::eventfd_read(fd, &count);
}

FileLoader::FileLoader(QObject* parent)
    : QObject(parent), notifier_(wake_.fd, QSocketNotifier::Read) {
  connect(&notifier_, &QSocketNotifier::activated, this, &FileLoader::Collect);
}

FileLoader::~FileLoader() {
  for (const auto& job : jobs_) job->cancelled = true;
  for (const auto& job : jobs_) job->thread.join();
}

void FileLoader::Reap() {
  std::erase_if(jobs_, [this](const std::unique_ptr<Job>& job) {
    if (job.get() == job_) return false;
    {
      const std::lock_guard lock(job->lock);
      if (!job->finished) return false;
    }
    job->thread.join();
    return true;
  });
}

void FileLoader::Collect() {
  wake_.Clear();
  Reap();
  if (job_ == nullptr) return;
  std::optional<Result> result;
  int percent = -1;
  {
    const std::lock_guard lock(job_->lock);
    result = std::move(job_->result);
    job_->result.reset();
    percent = job_->percent;
  }
  if (!result) {
    if (percent != shownPercent_) {
      shownPercent_ = percent;
      if (progress_) progress_(percent);
    }
    return;
  }
  // The load is over: what is left of it goes as for a dropped one.
  Done done = std::move(done_);
  Cancel();
  done(result->file, result->error);
}

void FileLoader::Cancel() {
  if (job_ != nullptr) job_->cancelled = true;
  job_ = nullptr;
  shownPercent_ = -1;
  source_ = SourceName();
  progress_ = nullptr;
  done_ = nullptr;
  Reap();
}

void FileLoader::Start(const SourceName& source, const DecodeOptions& options, Progress progress,
                       Done done) {
  Cancel();
  if (wake_.fd < 0) {
    // No thread could ever say it is done: the load fails at once.
    LoadedFile none;
    done(none, QStringLiteral("Too many open files"));
    return;
  }
  source_ = source;
  progress_ = std::move(progress);
  done_ = std::move(done);
  jobs_.push_back(std::make_unique<Job>());
  Job& job = *jobs_.back();
  job_ = &job;
  // Raised in the progress hook to stop the decoder where it stands.
  struct Cancelled {};
  job.thread = std::thread([&job, &wake = wake_, source, options] {
    int posted = -1;
    const auto percent = [&](int now) {
      if (job.cancelled) throw Cancelled{};
      if (now == posted) return;
      posted = now;
      {
        const std::lock_guard lock(job.lock);
        job.percent = now;
      }
      wake.Wake();
    };
    std::optional<Result> result;
    try {
      result.emplace();
      result->error = LoadFile(source, options, result->file, percent);
    } catch (const Cancelled&) {
      result.reset();
    }
    {
      const std::lock_guard lock(job.lock);
      job.result = std::move(result);
      job.finished = true;
    }
    wake.Wake();
  });
}
