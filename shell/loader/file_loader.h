// Reading and decoding an information file, as its source gives it
// (source_name.h): at once for a small file, on a thread of its own for a big
// one, so that the window never waits for it. A file on disk is mapped rather
// than read into a buffer, and the pages already decoded are given back as
// the decoder moves on: memory holds the decoded cells and only a few
// megabytes of the file's bytes at a time.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "decode_options.h"
#include "nfo_text.h"
#include "source_name.h"

// Files up to this size are hashed as they are read (see LoadedFile).
inline constexpr qint64 kBackgroundLoadBytes = qint64{4} << 20;
// Plain text up to this size is decoded on the spot (see DecodesAtOnce).
inline constexpr size_t kQuickDecodeBytes = size_t{1} << 20;

// Whether `source` is decoded so fast that the window may wait for it: a
// regular file of at most kQuickDecodeBytes, read as code page 437 or UTF-8
// (or Auto, without a UTF-16 byte order mark), that holds no ESC byte. Plain
// text costs a few nanoseconds a byte, so such a file decodes in a few
// milliseconds. ANSI art's cost follows what its codes draw, not its size,
// and converters are slower: those, and every bigger file, go to a thread.
// Anything that is not a regular file is read on the spot, as before.
bool DecodesAtOnce(const SourceName& source, const DecodeOptions& options);

struct LoadedFile {
  NfoText text;
  qint64 size = 0;
  // A hash of the bytes (see FileDigest); 0 for a file over
  // kBackgroundLoadBytes, which hashing would take a pass over the whole
  // file to tell: the window compares its size and time instead.
  size_t digest = 0;
};

// Looks at a file's bytes before they are decoded, for a reason not to decode
// them at all; an empty string lets the load go on. A check that passes over
// the bytes calls `scanned` every few megabytes with how far it has come, so
// that the pages behind it are given back.
using BytesCheck = std::function<QString(const uint8_t* data, size_t size,
                                         const std::function<void(size_t offset)>& scanned)>;

// Reads and decodes `source`. `percent`, when given, hears every few megabytes
// how far the work is (0 to 100, never going back) and may throw to stop it;
// the exception passes through. `check`, when given, looks at the bytes first;
// the load ends with its reason when it gives one. Returns the reason when
// the file cannot be read (or the check's), else an empty string.
QString LoadFile(const SourceName& source, const DecodeOptions& options, LoadedFile& out,
                 const std::function<void(int percent)>& percent = {},
                 const BytesCheck& check = {});

// A hash of the file's bytes, the one LoadFile gives; `ok` is false when the
// file cannot be read.
size_t FileDigest(const SourceName& source, bool& ok);

// Loads one file at a time on a thread of its own. A new Start or a Cancel
// drops the load under way: its thread stops at its next progress step and
// its result is never delivered.
//
// The thread calls nothing of Qt: it leaves its progress and result in its
// job, under the job's mutex, and wakes this object's thread through an event
// counter, whose notifier then hands them on. So every hand-over between the
// two threads goes through a std::mutex, which ThreadSanitizer can follow.
class FileLoader : public QObject {
  Q_OBJECT

 public:
  using Progress = std::function<void(int percent)>;
  using Done = std::function<void(LoadedFile& file, const QString& error)>;

  explicit FileLoader(QObject* parent = nullptr);
  // Stops every thread still running and waits for them.
  ~FileLoader() override;

  // Loads `source`: `progress` hears the percent done whenever it changes,
  // `done` the file or the reason it could not be read, once. Both are
  // called on this object's thread.
  void Start(const SourceName& source, const DecodeOptions& options, Progress progress, Done done);
  void Cancel();
  bool Busy() const { return job_ != nullptr; }
  // The file being loaded; none when none is.
  const SourceName& Source() const { return source_; }

 private:
  struct Result {
    LoadedFile file;
    QString error;
  };
  struct Job {
    std::atomic<bool> cancelled{false};
    std::mutex lock;
    // Under `lock`, written by the thread:
    int percent = -1;
    std::optional<Result> result;
    bool finished = false;  // the thread writes no more
    std::thread thread;
  };
  // An eventfd that the threads count up to wake this object's thread.
  struct WakeCounter {
    WakeCounter();
    ~WakeCounter();
    WakeCounter(const WakeCounter&) = delete;
    WakeCounter& operator=(const WakeCounter&) = delete;
    void Wake() const;
    void Clear() const;
    const int fd;
  };

  // Hands on what the current load left: its progress, or its result.
  void Collect();
  // Joins the threads that have ended, but the current load's.
  void Reap();

  WakeCounter wake_;
  QSocketNotifier notifier_;
  std::vector<std::unique_ptr<Job>> jobs_;
  Job* job_ = nullptr;  // the current load's job, null when none
  int shownPercent_ = -1;
  SourceName source_;
  Progress progress_;
  Done done_;
};
