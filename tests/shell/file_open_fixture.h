// What the tests of opening files share: scratch folders made afresh for each
// test function (one for the test's files, one for the settings, see
// ScratchFolders), and File > Open answered by a scripted dialog.
#pragma once

#include <QFile>
#include <QString>
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

// GCC sees the optional answers of the scripted dialogs as possibly unset once
// they are inlined into a test (they are not).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include "scripted_dialogs.h"
#pragma GCC diagnostic pop
#include "main_window.h"
#include "scratch_config.h"

// A second base for such a test class, after QObject: its init() slot calls
// StartScratch() and its cleanup() slot DropScratch().
class FileOpenFixture {
 protected:
  // Makes the scratch folders; false when they cannot be made.
  bool StartScratch() { return scratch_.emplace().IsValid(); }
  void DropScratch() { scratch_.reset(); }

  // The folder for the test's files, and a file named `name` in it.
  QString Folder() const { return scratch_->files.path(); }
  QString Path(const QString& name) const { return scratch_->Path(name); }
  // The scratch settings folder.
  QString ConfigFolder() const { return scratch_->config.Path(); }

 private:
  std::optional<ScratchFolders> scratch_;
};

// `path` as the bytes the system names the file by.
inline std::string Bytes(const QString& path) { return QFile::encodeName(path).toStdString(); }

// True when the paths `list` holds (bytes) include `path`.
inline bool Holds(const std::vector<std::string>& list, const QString& path) {
  return std::find(list.begin(), list.end(), Bytes(path)) != list.end();
}

// File > Open, with the dialog answering `path`.
inline void OpenThroughDialog(TForm1& form, ScriptedDialogs& dialogs, const QString& path) {
  dialogs.fileAnswers = {path};
  form.Open2.trigger();
}
