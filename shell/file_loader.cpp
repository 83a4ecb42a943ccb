#include "file_loader.h"

#include <QByteArrayView>
#include <QFile>
#include <QHash>
#include <algorithm>
#include <new>

#include "file_bytes.h"
#include "mapped_file.h"

namespace {

// The share of the progress bar taken by the passes over the bytes before
// decoding (the digest and the scans that choose the encoding); the first of
// them reads the file from disk.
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

// The file's bytes: mapped, or read when the file tells no size (as the
// files under /proc do) so that the real end and any read error are found.
struct FileContents {
  explicit FileContents(const QString& path) : mapped(QFile::encodeName(path).toStdString()) {
    if (mapped.Ok() && mapped.Size() == 0) read = ReadFileBytes(path);
  }
  bool Ok() const { return mapped.Ok() && (mapped.Size() > 0 || read.ok); }
  QString Error() const {
    return mapped.Ok() ? read.error : QString::fromLocal8Bit(mapped.Error().c_str());
  }
  const uint8_t* Data() const {
    return mapped.Size() > 0 ? mapped.Data() : reinterpret_cast<const uint8_t*>(read.bytes.data());
  }
  size_t Size() const {
    return mapped.Size() > 0 ? mapped.Size() : static_cast<size_t>(read.bytes.size());
  }

  MappedFile mapped;
  FileBytes read;
};

}  // namespace

QString LoadFile(const QString& path, const DecodeOptions& options, LoadedFile& out,
                 const std::function<void(int)>& percent) {
  FileContents file(path);
  if (!file.Ok()) return file.Error();
  const double size = static_cast<double>(std::max<size_t>(file.Size(), 1));
  int shown = -1;
  const auto report = [&](size_t offset, bool decoding) {
    file.mapped.Release(offset);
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
  try {
    if (file.Size() <= static_cast<size_t>(kBackgroundLoadBytes)) {
      out.digest = Digest(file.Data(), file.Size(), [&](size_t offset) { report(offset, false); });
    }
    out.text = DecodeNfo(file.Data(), file.Size(), reporting);
  } catch (const std::bad_alloc&) {
    out.text = NfoText{};
    return QStringLiteral("Not enough memory");
  }
  out.size = static_cast<qint64>(file.Size());
  return QString();
}

size_t FileDigest(const QString& path, bool& ok) {
  FileContents file(path);
  ok = file.Ok();
  return ok ? Digest(file.Data(), file.Size(), [&](size_t offset) { file.mapped.Release(offset); })
            : 0;
}

FileLoader::~FileLoader() {
  for (const auto& job : jobs_) job->cancelled = true;
  for (const auto& job : jobs_) job->thread.join();
}

void FileLoader::Reap() {
  std::erase_if(jobs_, [](const std::unique_ptr<Job>& job) {
    if (!job->finished) return false;
    job->thread.join();
    return true;
  });
}

void FileLoader::Cancel() {
  if (job_ != nullptr) job_->cancelled = true;
  job_ = nullptr;
  current_ = 0;
  path_.clear();
  progress_ = nullptr;
  done_ = nullptr;
  Reap();
}

void FileLoader::Start(const QString& path, const DecodeOptions& options, Progress progress,
                       Done done) {
  Cancel();
  const uint64_t number = ++started_;
  current_ = number;
  path_ = path;
  progress_ = std::move(progress);
  done_ = std::move(done);
  jobs_.push_back(std::make_unique<Job>());
  Job& job = *jobs_.back();
  job_ = &job;
  // Raised in the progress hook to stop the decoder where it stands.
  struct Cancelled {};
  job.thread = std::thread([this, &job, number, path, options] {
    int posted = -1;
    const auto percent = [&](int now) {
      if (job.cancelled) throw Cancelled{};
      if (now == posted) return;
      posted = now;
      QMetaObject::invokeMethod(
          this,
          [this, number, now] {
            if (current_ == number && progress_) progress_(now);
          },
          Qt::QueuedConnection);
    };
    auto file = std::make_shared<LoadedFile>();
    try {
      const QString error = LoadFile(path, options, *file, percent);
      QMetaObject::invokeMethod(
          this,
          [this, number, file, error] {
            if (current_ != number) return;
            Done done = std::move(done_);
            job_ = nullptr;
            current_ = 0;
            path_.clear();
            progress_ = nullptr;
            done(*file, error);
          },
          Qt::QueuedConnection);
    } catch (const Cancelled&) {
    }
    job.finished = true;
  });
}
