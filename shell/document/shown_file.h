// The file the viewer shows: which one it is, how it is read, the load under
// way, the window's caption and the recent files. No widgets: the window
// hands its commands here and draws what the hooks tell it, so these rules
// can be tested without a window.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "decode_options.h"
#include "file_loader.h"
#include "nfo_text.h"
#include "source_name.h"

// What ShownFile tells the window that draws it. Every hook is called on the
// window's thread; those not set are skipped.
struct ShownFileHooks {
  // New text to show in place of the old.
  std::function<void(NfoText&& text)> showText;
  // The view is to be emptied.
  std::function<void()> clearText;
  // The window's caption has changed (see ShownFile::Caption).
  std::function<void(const QString& caption)> captionChanged;
  // A big file's load has come `percent` of the way.
  std::function<void(const QString& fileName, int percent)> progress;
  // A load has started or ended.
  std::function<void()> loadingChanged;
  // The recent files or the open folder changed: they are to be saved.
  std::function<void()> rememberedChanged;
  // A file could not be opened: the message box to show.
  std::function<void(const QString& message, const QString& title)> openFailed;
  // A note for the status line, shown for a few seconds.
  std::function<void(const QString& text)> notice;
  // A chosen file was opened and is shown.
  std::function<void(const SourceName& file)> opened;
  // The file shown, or none, has changed.
  std::function<void()> shownChanged;
  // The encoding in force for the file shown or loading: "auto" or a forced
  // choice's name (see EncodingName).
  std::function<void(const QString& name)> encodingChanged;
};

// The name of `file` as the caption, the status line and the menus show it
// (ShownName); never used to reach the file.
QString DisplayedText(const std::string& name);
inline QString DisplayedText(const SourceName& file) {
  return file ? DisplayedText(file->ShownName()) : QString();
}

class ShownFile : public QObject {
  Q_OBJECT

 public:
  explicit ShownFile(ShownFileHooks hooks, QObject* parent = nullptr);

  // The remembered values, from the settings at start-up. Files are named
  // by their identities (SourceName::Identity), paths as bytes.
  void SetRecentFiles(const std::vector<std::string>& files) { recentFiles_ = files; }
  void SetOpenFolder(const std::string& folder) { openFolder_ = folder; }
  // Identities, newest first, at most kRecentFileCount.
  const std::vector<std::string>& RecentFiles() const { return recentFiles_; }
  // The folder of the file last chosen; empty before any.
  const std::string& OpenFolder() const { return openFolder_; }
  void ClearRecentFiles();

  // Every file is read with Auto unless an encoding was forced for it: the
  // forced choices, by identity, kept with the recent files.
  void SetForcedEncodings(const std::map<std::string, QString>& forced) { forced_ = forced; }
  const std::map<std::string, QString>& ForcedEncodings() const { return forced_; }
  // The encoding in force for `file`: "auto" unless one was forced for it.
  QString EncodingFor(const SourceName& file) const;
  // Forces encoding `name` (see EncodingName; "auto" drops the forced
  // choice) for the file shown, or for a chosen file still loading, and
  // reads it again in it from the top. It holds for that file only. With no
  // file, nothing is forced.
  void ForceEncoding(const QString& name);

  // Opens `file` as chosen in the open dialog (or named on the command line,
  // dropped, picked from Recent Files): the caption names it at once, the
  // text follows when read. A file that opens goes to the top of the recent
  // files; one that cannot be read leaves them, the view is emptied and the
  // failure reported as "Error opening file!". An empty path only sets the
  // caption.
  void Open(const SourceName& file);
  // The open dialog closed holding `file`: the file just chosen, or after a
  // cancel the last file chosen. After a cancel, while the view shows that
  // file unchanged on disk, only the caption is set again and the view keeps
  // its place; otherwise the file is read again. A load of that file under
  // way goes on.
  void OpenFromDialog(const SourceName& file, bool chosen);
  // Opens recent file `index`; false when there is no such entry. A file that
  // cannot be read leaves the list, and the view, the caption and the file
  // being read stay as they were: the reason goes to the status line.
  bool OpenRecent(int index);
  // Opens the next (`step` 1) or previous (-1) file in the shown file's
  // folder, in name order, among the suffixes of the art format table (ArtSuffixes); as for a
  // recent file, one that cannot be read leaves the view as it was. False,
  // with a note, when there is none that way.
  bool OpenNeighbour(int step);
  // The default file at start-up: no caption change, no recent entry; a
  // failure is reported with the system's reason.
  void OpenDefault();
  // Empties the view, dropping any load.
  void Close();
  // Stops the load under way: the view and the caption stay as they were.
  void CancelLoad();

  bool IsLoading() const { return loader_.Busy(); }
  // The file the view shows as read from its source, as it was opened; none
  // while it shows anything else. Set before the showText hook hears the text.
  const SourceName& Shown() const { return shown_; }
  qint64 Size() const { return size_; }
  // The caption the window shows.
  const QString& Caption() const { return caption_; }
  // True when the view shows `file` and it has not changed since it was
  // read.
  bool ShowsUnchanged(const SourceName& file) const;

 private:
  using LoadEnd = std::function<void(bool loaded, const QString& error)>;
  // Reads `file` in its encoding and shows it: small plain text at once (see
  // DecodesAtOnce), anything else on the loader's thread. Any load under way
  // is dropped first. `end` hears how it went, unless the load is cancelled.
  void Load(const SourceName& file, LoadEnd end);
  void Show(const SourceName& source, LoadedFile& file);
  void Forget();
  // Open's steps; with `keepView`, a failure leaves the view and the caption
  // as they were and says why in the status line. With `remember`, a file
  // that opens goes to the top of the recent files.
  void OpenChosen(const SourceName& file, bool keepView, bool remember);
  void SetCaption(const QString& caption);
  // Tells the window the encoding in force now.
  void TellEncoding();
  template <class Hook, class... Args>
  void Call(const Hook& hook, Args&&... args) {
    if (hook) hook(std::forward<Args>(args)...);
  }

  ShownFileHooks hooks_;
  FileLoader loader_;
  std::map<std::string, QString> forced_;
  // The shown file, its size and a digest of its bytes; a big file counts as
  // unchanged while its stamp (size and time) stays the same, as hashing it
  // again would hold the window up.
  SourceName shown_;
  qint64 size_ = 0;
  size_t digest_ = 0;
  SourceStamp stamp_;
  // The file chosen last, which a load may still be reading.
  SourceName chosen_;
  QString caption_;
  // The caption before the load under way; a cancel brings it back.
  QString captionBeforeLoad_;
  std::vector<std::string> recentFiles_;
  std::string openFolder_;
};
