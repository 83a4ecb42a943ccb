// Reads users' module files for the main window on threads of their own, so
// that a slow or hostile file never holds the window up, and hands the
// result of the latest request back on the window's thread.
#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <string>

#include "music_front_end.h"

class BackgroundModuleReader : public QObject {
 public:
  // `done` runs on this object's thread with the path and what reading it
  // gave, for the latest request only.
  BackgroundModuleReader(std::function<void(const std::string&, const ModuleReading&)> done,
                         QObject* parent = nullptr);
  // Results still to come are dropped; a reading under way finishes on its
  // own thread and is thrown away.
  ~BackgroundModuleReader() override;

  // Starts reading `path` (bytes, as the system names the file) with `reader`; a request still
  // under way is dropped when its result comes.
  void Read(const ModuleFileReader& reader, const std::string& path);
  // Drops the request under way, if any.
  void Cancel();
  // True from Read until its result has been handed over or dropped.
  bool Busy() const { return busy_; }

 private:
  // What the reading threads and this object share.
  struct Shared;

  std::function<void(const std::string&, const ModuleReading&)> done_;
  std::shared_ptr<Shared> shared_;
  unsigned latest_ = 0;
  bool busy_ = false;
};
