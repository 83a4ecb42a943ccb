// Reading and decoding an information file: at once for a small file, on a
// thread of its own for a big one, so that the window never waits for it.
// The file is mapped rather than read into a buffer, and the pages already
// decoded are given back as the decoder moves on: memory holds the decoded
// cells and only a few megabytes of the file's bytes at a time.
#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "nfo_text.h"

// Files up to this size are read on the spot; bigger ones on a thread.
inline constexpr qint64 kBackgroundLoadBytes = qint64{4} << 20;

struct LoadedFile {
  NfoText text;
  qint64 size = 0;
  // A hash of the bytes (see FileDigest); 0 for a file over
  // kBackgroundLoadBytes, which hashing would take a pass over the whole
  // file to tell: the window compares its size and time instead.
  size_t digest = 0;
};

// Reads and decodes `path`. `percent`, when given, hears every few megabytes
// how far the work is (0 to 100, never going back) and may throw to stop it;
// the exception passes through. Returns the reason when the file cannot be read, else an empty
// string.
QString LoadFile(const QString& path, const DecodeOptions& options, LoadedFile& out,
                 const std::function<void(int percent)>& percent = {});

// A hash of the file's bytes, the one LoadFile gives; `ok` is false when the
// file cannot be read.
size_t FileDigest(const QString& path, bool& ok);

// Loads one file at a time on a thread of its own. A new Start or a Cancel
// drops the load under way: its thread stops at its next progress step and
// its result is never delivered.
class FileLoader : public QObject {
  Q_OBJECT

 public:
  using Progress = std::function<void(int percent)>;
  using Done = std::function<void(LoadedFile& file, const QString& error)>;

  explicit FileLoader(QObject* parent = nullptr) : QObject(parent) {}
  // Stops every thread still running and waits for them.
  ~FileLoader() override;

  // Loads `path`: `progress` hears the percent done whenever it changes,
  // `done` the file or the reason it could not be read, once. Both are
  // called on this object's thread.
  void Start(const QString& path, const DecodeOptions& options, Progress progress, Done done);
  void Cancel();
  bool Busy() const { return current_ != 0; }
  // The file being loaded; empty when none is.
  const QString& Path() const { return path_; }

 private:
  struct Job {
    std::atomic<bool> cancelled{false};
    std::atomic<bool> finished{false};
    std::thread thread;
  };
  // Joins the threads that have ended.
  void Reap();

  std::vector<std::unique_ptr<Job>> jobs_;
  Job* job_ = nullptr;    // the current load's job
  uint64_t current_ = 0;  // the current load's number, 0 when none
  uint64_t started_ = 0;
  QString path_;
  Progress progress_;
  Done done_;
};
