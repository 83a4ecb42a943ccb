/*
 * Tracks the file on show. Load reads small files at once and larger ones through the background
 * loader. Show passes the text to the hooks and records the path, size, digest and modification
 * time. Open adds the caption, recent-file and failure handling, and each load cancels the one
 * before it. ShowsUnchanged compares a path against the recorded identity to decide whether a file
 * picked again needs reloading.
 */
#include "shown_file.h"

#include <QFileInfo>

#include "viewer_settings.h"
#include "viewer_texts.h"

ShownFile::ShownFile(ShownFileHooks hooks, QObject* parent)
    : QObject(parent), hooks_(std::move(hooks)), caption_(kMainCaption) {}

void ShownFile::ClearRecentFiles() {
  recentFiles_.clear();
  Call(hooks_.rememberedChanged);
}

void ShownFile::SetCaption(const QString& caption) {
  caption_ = caption;
  Call(hooks_.captionChanged, caption_);
}

void ShownFile::Load(const QString& path, LoadEnd end) {
  loader_.Cancel();
  const QFileInfo info(path);
  // Non-regular paths and files up to kBackgroundLoadBytes load on the calling thread, so their
  // end callback runs before Load returns.
  if (!info.isFile() || info.size() <= kBackgroundLoadBytes) {
    LoadedFile file;
    const QString error = LoadFile(path, options_, file);
    if (error.isEmpty()) Show(path, file);
    Call(hooks_.loadingChanged);
    end(error.isEmpty(), error);
    return;
  }
  const QString name = info.fileName();
  loader_.Start(
      path, options_, [this, name](int percent) { Call(hooks_.progress, name, percent); },
      [this, path, end](LoadedFile& file, const QString& error) {
        if (error.isEmpty()) Show(path, file);
        Call(hooks_.loadingChanged);
        end(error.isEmpty(), error);
      });
  Call(hooks_.progress, name, 0);
  Call(hooks_.loadingChanged);
}

void ShownFile::Show(const QString& path, LoadedFile& file) {
  // The path and identity change only here, after a successful load; a failed reload leaves them
  // as they were until Forget clears the path.
  Call(hooks_.showText, std::move(file.text));
  path_ = path;
  size_ = file.size;
  digest_ = file.digest;
  modified_ = QFileInfo(path).lastModified();
}

void ShownFile::Forget() {
  Call(hooks_.clearText);
  path_.clear();
}

void ShownFile::Open(const QString& path) {
  // Only the caption from before the first of several overlapping opens is saved, so CancelLoad
  // returns to it.
  if (!loader_.Busy()) captionBeforeLoad_ = caption_;
  chosen_ = path;
  SetCaption(QString(kMainCaption) + " - " + path);
  // An empty path only changes the caption.
  if (path.isEmpty()) return;
  // The open dialog starts in the file's folder at the next start.
  openFolder_ = QFileInfo(path).absolutePath();
  Load(path, [this, path](bool loaded, const QString&) {
    if (loaded) {
      recentFiles_ = WithRecentFile(recentFiles_, path);
    } else {
      // A failed open clears the view and drops the path from the recent files.
      Forget();
      recentFiles_.removeAll(path);
    }
    Call(hooks_.rememberedChanged);
    if (!loaded)
      Call(hooks_.openFailed, QStringLiteral("Error opening file!"), QStringLiteral("Error"));
  });
}

void ShownFile::OpenFromDialog(const QString& path, bool chosen) {
  if (!chosen && ShowsUnchanged(path)) {
    SetCaption(QString(kMainCaption) + " - " + path);
    return;
  }
  // Choosing the file that is already loading leaves that load running.
  if (loader_.Busy() && loader_.Path() == path) return;
  Open(path);
}

bool ShownFile::OpenRecent(int index) {
  if (index < 0 || index >= recentFiles_.size()) return false;
  Open(recentFiles_[index]);
  return true;
}

void ShownFile::OpenDefault() {
  Load(kDefaultFileName, [this](bool loaded, const QString& error) {
    if (loaded) return;
    Call(hooks_.clearText);
    Call(hooks_.openFailed,
         QStringLiteral("Cannot open file \"%1\". %2")
             .arg(QFileInfo(kDefaultFileName).absoluteFilePath(), error),
         QString(kApplicationTitle));
  });
}

void ShownFile::Close() {
  loader_.Cancel();
  Call(hooks_.loadingChanged);
  Forget();
}

void ShownFile::CancelLoad() {
  if (!loader_.Busy()) return;
  loader_.Cancel();
  SetCaption(captionBeforeLoad_);
  Call(hooks_.loadingChanged);
}

void ShownFile::ChangeDecodeOptions(DecodeOptions options) {
  options_ = std::move(options);
  // A chosen file still loading starts again in the new encoding; otherwise
  // the shown file is read again in it, from the top.
  if (loader_.Busy() && loader_.Path() == chosen_) {
    Open(chosen_);
    return;
  }
  if (path_.isEmpty()) return;
  Load(path_, [this](bool loaded, const QString&) {
    if (loaded) return;
    Forget();
    Call(hooks_.openFailed, QStringLiteral("Error opening file!"), QStringLiteral("Error"));
  });
}

bool ShownFile::ShowsUnchanged(const QString& path) const {
  if (path_.isEmpty() || path_ != path) return false;
  // Large files are compared by size and modification time, and small ones by a fresh digest of
  // their contents.
  if (size_ > kBackgroundLoadBytes) {
    const QFileInfo info(path_);
    return info.isFile() && info.size() == size_ && info.lastModified() == modified_;
  }
  bool ok = false;
  const size_t digest = FileDigest(path_, ok);
  return ok && digest == digest_;
}
