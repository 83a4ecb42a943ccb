/*
 * Keeps the file the viewer shows and the load under way, and turns the window's commands into
 * loads and hook calls. Load picks the encoding (the forced one for the file's identity, else
 * Auto), decodes small files at once and hands others to FileLoader, and on success Show records
 * the file, size, digest and stamp. OpenChosen wraps Load with the caption, the recent list,
 * forced encodings and failure handling. chosen_ is the file last asked for and shown_ the one on
 * screen, and captionBeforeLoad_ lets a cancel or a kept-view failure restore the caption.
 */
#include "shown_file.h"

#include <algorithm>

#include "art_formats.h"
#include "disk_source.h"
#include "encoding_options.h"
#include "shown_name.h"
#include "viewer_settings.h"
#include "viewer_texts.h"

namespace {

constexpr char kAuto[] = "auto";

// How `name` (see EncodingName) reads a file; Auto for an unknown name.
DecodeOptions OptionsFor(const QString& name) {
  // A name that is not available in this Qt build falls back to the table's first choice.
  const EncodingChoice* choice = FindEncoding(name.toStdString());
  return DecodeOptionsFor(choice != nullptr ? *choice : kEncodingChoices[0]);
}

}  // namespace

QString DisplayedText(const std::string& name) { return QString::fromStdString(ShownName(name)); }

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

QString ShownFile::EncodingFor(const SourceName& file) const {
  const auto forced = forced_.find(file.Identity());
  return forced != forced_.end() ? forced->second : QString(kAuto);
}

void ShownFile::TellEncoding() {
  // While a load runs, the encoding reported is that of the file being read, so the menu matches
  // the text that is about to appear.
  const SourceName& file = loader_.Busy() ? loader_.Source() : shown_;
  Call(hooks_.encodingChanged, file ? EncodingFor(file) : QString(kAuto));
}

void ShownFile::Load(const SourceName& file, LoadEnd end) {
  // The earlier load is cancelled first, so its end callback cannot show older text after this
  // one.
  loader_.Cancel();
  const DecodeOptions options = OptionsFor(EncodingFor(file));
  if (DecodesAtOnce(file, options)) {
    LoadedFile loaded;
    const QString error = LoadFile(file, options, loaded);
    if (error.isEmpty()) Show(file, loaded);
    // loadingChanged is called on the at-once path too, even though no load was started, so the
    // window updates its state the same way for both paths.
    Call(hooks_.loadingChanged);
    TellEncoding();
    end(error.isEmpty(), error);
    return;
  }
  const QString name = DisplayedText(file->FileName());
  loader_.Start(
      file, options, [this, name](int percent) { Call(hooks_.progress, name, percent); },
      [this, file, end](LoadedFile& loaded, const QString& error) {
        if (error.isEmpty()) Show(file, loaded);
        Call(hooks_.loadingChanged);
        TellEncoding();
        end(error.isEmpty(), error);
      });
  // Progress 0 is sent at once, so the status line names the file before the loader's first
  // report.
  Call(hooks_.progress, name, 0);
  Call(hooks_.loadingChanged);
  TellEncoding();
}

void ShownFile::Show(const SourceName& source, LoadedFile& file) {
  // The name first: the window may read the file's bytes again to play it.
  shown_ = source;
  Call(hooks_.showText, std::move(file.text));
  size_ = file.size;
  digest_ = file.digest;
  // The stamp taken here is what ShowsUnchanged compares for files too big to hash again.
  stamp_ = source->Stamp();
  Call(hooks_.shownChanged);
}

void ShownFile::Forget() {
  Call(hooks_.clearText);
  shown_ = SourceName();
  Call(hooks_.shownChanged);
  TellEncoding();
}

void ShownFile::Open(const SourceName& file) { OpenChosen(file, false, true); }

void ShownFile::OpenChosen(const SourceName& file, bool keepView, bool remember) {
  // During overlapping opens the caption saved is the one from before the first of them, so a
  // cancel goes back to the caption of what the view shows.
  if (!loader_.Busy()) captionBeforeLoad_ = caption_;
  chosen_ = file;
  SetCaption(QString(kMainCaption) + " - " + DisplayedText(file));
  if (!file) return;
  // The open dialog starts in the file's folder at the next start.
  if (const std::string folder = file->Folder(); !folder.empty()) openFolder_ = folder;
  Load(file, [this, file, keepView, remember](bool loaded, const QString& error) {
    const std::string& identity = file.Identity();
    if (loaded) {
      // Neighbour steps pass remember false, so walking through a folder leaves the recent list
      // alone.
      if (remember) recentFiles_ = WithRecentFile(recentFiles_, identity);
    } else {
      // A file that fails to open leaves the recent list and loses its forced encoding;
      // rememberedChanged then has the settings saved.
      std::erase(recentFiles_, identity);
      forced_.erase(identity);
    }
    Call(hooks_.rememberedChanged);
    if (loaded) {
      Call(hooks_.opened, file);
    } else if (keepView) {
      // chosen_ goes back to the shown file, so Next and Previous File step from what is on
      // screen.
      chosen_ = shown_;
      SetCaption(captionBeforeLoad_);
      Call(hooks_.notice, QStringLiteral("Cannot open %1: %2").arg(DisplayedText(file), error));
    } else {
      Forget();
      Call(hooks_.openFailed, QStringLiteral("Error opening file!"), QStringLiteral("Error"));
    }
  });
}

void ShownFile::OpenFromDialog(const SourceName& file, bool chosen) {
  // When a dialog is cancelled and it still holds the unchanged shown file, only the caption is
  // set again, and the view keeps its scroll position.
  if (!chosen && ShowsUnchanged(file)) {
    SetCaption(QString(kMainCaption) + " - " + DisplayedText(file));
    return;
  }
  // The same file is already loading, so that load goes on instead of starting over.
  if (loader_.Busy() && file && loader_.Source() == file) return;
  Open(file);
}

bool ShownFile::OpenRecent(int index) {
  if (index < 0 || index >= static_cast<int>(recentFiles_.size())) return false;
  OpenChosen(SourceNamed(recentFiles_[static_cast<size_t>(index)]), true, true);
  return true;
}

bool ShownFile::OpenNeighbour(int step) {
  // While a load runs, the step starts from the file being loaded, so a second press moves past it
  // before it is shown.
  const SourceName& current = loader_.Busy() ? chosen_ : shown_;
  if (!current) return false;
  // The suffixes of the art format table, which Next File and Previous File
  // walk through.
  static const std::vector<std::string> types = ArtSuffixes();
  // The pointers point into `types`, which is also static and so outlives them; both lists are
  // built once, on the first call.
  static const std::vector<const char*> suffixes = [] {
    std::vector<const char*> names;
    for (const std::string& type : types) names.push_back(type.c_str());
    return names;
  }();
  const std::optional<SourceName> next = current->Neighbour(step, suffixes);
  if (!next) {
    Call(hooks_.notice, step > 0 ? QStringLiteral("No next file in this folder")
                                 : QStringLiteral("No previous file in this folder"));
    return false;
  }
  OpenChosen(*next, true, false);
  return true;
}

void ShownFile::OpenDefault() {
  // Goes straight to Load, which leaves the caption, chosen_ and the recent list untouched.
  const SourceName file = DiskFile(kDefaultFileName);
  Load(file, [this, file](bool loaded, const QString& error) {
    if (loaded) return;
    Call(hooks_.clearText);
    Call(hooks_.openFailed,
         QStringLiteral("Cannot open file \"%1\". %2").arg(DisplayedText(file), error),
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
  // chosen_ goes back to the shown file, as after a kept-view failure.
  chosen_ = shown_;
  SetCaption(captionBeforeLoad_);
  Call(hooks_.loadingChanged);
  TellEncoding();
}

void ShownFile::ForceEncoding(const QString& name) {
  // The new encoding applies to the chosen file only while the loader is reading it; otherwise it
  // applies to the shown file.
  const bool loadingChosen = loader_.Busy() && chosen_ && loader_.Source() == chosen_;
  const SourceName file = loadingChosen ? chosen_ : shown_;
  if (!file) {
    TellEncoding();
    return;
  }
  if (name == kAuto) {
    forced_.erase(file.Identity());
  } else {
    forced_[file.Identity()] = name;
  }
  Call(hooks_.rememberedChanged);
  // A chosen file still loading starts again in the new encoding; otherwise
  // the shown file is read again in it, from the top.
  if (loadingChosen) {
    // Open restarts the chosen file, and Load cancels the running read first.
    Open(chosen_);
    return;
  }
  // The shown file is read again in the new encoding; if that fails, the view is emptied and the
  // error box shown.
  Load(shown_, [this](bool loaded, const QString&) {
    if (loaded) return;
    Forget();
    Call(hooks_.openFailed, QStringLiteral("Error opening file!"), QStringLiteral("Error"));
  });
}

bool ShownFile::ShowsUnchanged(const SourceName& file) const {
  if (!shown_ || !file || !(shown_ == file)) return false;
  // Files above kBackgroundLoadBytes compare only the stamp, size and time, while smaller ones are
  // hashed again, so an edit that keeps size and time is caught only for small files.
  if (size_ > kBackgroundLoadBytes) {
    const SourceStamp stamp = shown_->Stamp();
    return stamp.ok && stamp == stamp_;
  }
  bool ok = false;
  const size_t digest = FileDigest(shown_, ok);
  return ok && digest == digest_;
}
