// A fresh, empty configuration folder for one test: XDG_CONFIG_HOME points at
// a temporary directory for as long as this lives, so that what one test
// leaves in the settings file does not reach the next.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

class ScratchConfig {
 public:
  ScratchConfig() { qputenv("XDG_CONFIG_HOME", dir_.path().toLocal8Bit()); }
  ~ScratchConfig() {
    if (hadPrevious_) {
      qputenv("XDG_CONFIG_HOME", previous_);
    } else {
      qunsetenv("XDG_CONFIG_HOME");
    }
  }
  ScratchConfig(const ScratchConfig&) = delete;
  ScratchConfig& operator=(const ScratchConfig&) = delete;

  bool IsValid() const { return dir_.isValid(); }
  QString Path() const { return dir_.path(); }

 private:
  QByteArray previous_ = qgetenv("XDG_CONFIG_HOME");
  bool hadPrevious_ = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
  QTemporaryDir dir_;
};

// A scratch folder for a test's files beside a scratch configuration, made
// in a test's init() and dropped in its cleanup().
struct ScratchFolders {
  QTemporaryDir files;
  ScratchConfig config;

  bool IsValid() const { return files.isValid() && config.IsValid(); }
  QString Path(const QString& name) const { return files.filePath(name); }
};
