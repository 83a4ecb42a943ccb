#include "module_reader.h"

#include <QMetaObject>
#include <mutex>
#include <thread>

struct BackgroundModuleReader::Shared {
  std::mutex mutex;
  // Null once the reader is gone: a result is then dropped.
  BackgroundModuleReader* owner = nullptr;
};

BackgroundModuleReader::BackgroundModuleReader(
    std::function<void(const std::string&, const ModuleReading&)> done, QObject* parent)
    : QObject(parent), done_(std::move(done)), shared_(std::make_shared<Shared>()) {
  shared_->owner = this;
}

BackgroundModuleReader::~BackgroundModuleReader() {
  const std::lock_guard<std::mutex> lock(shared_->mutex);
  shared_->owner = nullptr;
}

void BackgroundModuleReader::Read(const ModuleFileReader& reader, const std::string& path) {
  const unsigned request = ++latest_;
  busy_ = true;
  // Detached: a crafted file may keep libopenmpt's loader busy for a while,
  // and nothing waits for it. The thread holds only what it shares.
  std::thread([shared = shared_, reader, path, request] {
    auto reading = std::make_shared<ModuleReading>(reader(path));
    const std::lock_guard<std::mutex> lock(shared->mutex);
    BackgroundModuleReader* owner = shared->owner;
    if (owner == nullptr) return;
    // Queued to the owner's thread; dropped with the owner if it goes first.
    QMetaObject::invokeMethod(
        owner,
        [owner, path, request, reading] {
          if (request != owner->latest_) return;
          owner->busy_ = false;
          owner->done_(path, *reading);
        },
        Qt::QueuedConnection);
  }).detach();
}

void BackgroundModuleReader::Cancel() {
  ++latest_;
  busy_ = false;
}
