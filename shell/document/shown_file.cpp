#include "shown_file.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "encoding_choice.h"
#include "viewer_settings.h"
#include "viewer_texts.h"

namespace {

constexpr char kAuto[] = "auto";

// File names as a file manager orders them, whatever the locale: case aside,
// and a run of digits by its value ("b2" before "b10").
bool NameBefore(const QString& a, const QString& b) {
  qsizetype i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (a[i].isDigit() && b[j].isDigit()) {
      const qsizetype startA = i, startB = j;
      while (i < a.size() && a[i].isDigit()) ++i;
      while (j < b.size() && b[j].isDigit()) ++j;
      // Leading zeros aside, the longer run is the bigger number.
      QStringView runA = QStringView(a).mid(startA, i - startA);
      QStringView runB = QStringView(b).mid(startB, j - startB);
      while (runA.size() > 1 && runA[0] == u'0') runA = runA.mid(1);
      while (runB.size() > 1 && runB[0] == u'0') runB = runB.mid(1);
      if (runA.size() != runB.size()) return runA.size() < runB.size();
      if (const int order = runA.compare(runB); order != 0) return order < 0;
      continue;
    }
    const QChar x = a[i].toCaseFolded(), y = b[j].toCaseFolded();
    if (x != y) return x < y;
    ++i;
    ++j;
  }
  if ((i < a.size()) != (j < b.size())) return j < b.size();
  return a < b;  // names that differ only in case keep one order
}

// How `name` (see EncodingName) reads a file; Auto for an unknown name.
DecodeOptions OptionsFor(const QString& name) {
  const EncodingChoice* choice = FindEncoding(name);
  return DecodeOptionsFor(choice != nullptr ? *choice : kEncodingChoices[0]);
}

}  // namespace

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

QString ShownFile::EncodingFor(const QString& path) const { return forced_.value(path, kAuto); }

void ShownFile::TellEncoding() {
  const QString& file = loader_.Busy() ? loader_.Path() : path_;
  Call(hooks_.encodingChanged, file.isEmpty() ? QString(kAuto) : EncodingFor(file));
}

void ShownFile::Load(const QString& path, LoadEnd end) {
  loader_.Cancel();
  const DecodeOptions options = OptionsFor(EncodingFor(path));
  const QFileInfo info(path);
  if (DecodesAtOnce(path, options)) {
    LoadedFile file;
    const QString error = LoadFile(path, options, file);
    if (error.isEmpty()) Show(path, file);
    Call(hooks_.loadingChanged);
    TellEncoding();
    end(error.isEmpty(), error);
    return;
  }
  const QString name = info.fileName();
  loader_.Start(
      path, options, [this, name](int percent) { Call(hooks_.progress, name, percent); },
      [this, path, end](LoadedFile& file, const QString& error) {
        if (error.isEmpty()) Show(path, file);
        Call(hooks_.loadingChanged);
        TellEncoding();
        end(error.isEmpty(), error);
      });
  Call(hooks_.progress, name, 0);
  Call(hooks_.loadingChanged);
  TellEncoding();
}

void ShownFile::Show(const QString& path, LoadedFile& file) {
  // The path first: the window may read the file's bytes again to play it.
  path_ = path;
  Call(hooks_.showText, std::move(file.text));
  size_ = file.size;
  digest_ = file.digest;
  modified_ = QFileInfo(path).lastModified();
  Call(hooks_.shownChanged);
}

void ShownFile::Forget() {
  Call(hooks_.clearText);
  path_.clear();
  Call(hooks_.shownChanged);
  TellEncoding();
}

void ShownFile::Open(const QString& path) { OpenChosen(path, false); }

void ShownFile::OpenChosen(const QString& path, bool keepView) {
  if (!loader_.Busy()) captionBeforeLoad_ = caption_;
  chosen_ = path;
  SetCaption(QString(kMainCaption) + " - " + path);
  if (path.isEmpty()) return;
  // The open dialog starts in the file's folder at the next start.
  openFolder_ = QFileInfo(path).absolutePath();
  Load(path, [this, path, keepView](bool loaded, const QString& error) {
    if (loaded) {
      recentFiles_ = WithRecentFile(recentFiles_, path);
    } else {
      recentFiles_.removeAll(path);
      forced_.remove(path);
    }
    Call(hooks_.rememberedChanged);
    if (loaded) {
      Call(hooks_.opened, path);
    } else if (keepView) {
      chosen_ = path_;
      SetCaption(captionBeforeLoad_);
      Call(hooks_.notice, QStringLiteral("Cannot open %1: %2").arg(path, error));
    } else {
      Forget();
      Call(hooks_.openFailed, QStringLiteral("Error opening file!"), QStringLiteral("Error"));
    }
  });
}

void ShownFile::OpenFromDialog(const QString& path, bool chosen) {
  if (!chosen && ShowsUnchanged(path)) {
    SetCaption(QString(kMainCaption) + " - " + path);
    return;
  }
  if (loader_.Busy() && loader_.Path() == path) return;
  Open(path);
}

bool ShownFile::OpenRecent(int index) {
  if (index < 0 || index >= recentFiles_.size()) return false;
  OpenChosen(recentFiles_[index], true);
  return true;
}

bool ShownFile::OpenNeighbour(int step) {
  const QString& current = loader_.Busy() ? chosen_ : path_;
  if (current.isEmpty()) return false;
  const QFileInfo shown(current);
  // The types in either case: scene files are often named in capitals.
  QDir folder = shown.absoluteDir();
  QStringList names;
  for (const QFileInfo& file : folder.entryInfoList(QDir::Files | QDir::Readable | QDir::Hidden)) {
    const QString suffix = file.suffix().toLower();
    for (const char* type : kNeighbourSuffixes) {
      if (suffix == QLatin1String(type)) names << file.fileName();
    }
  }
  std::sort(names.begin(), names.end(), NameBefore);
  // The shown file itself may be of another type: its place in the order.
  const QString name = shown.fileName();
  qsizetype at = names.indexOf(name);
  if (at < 0) {
    names.append(name);
    std::sort(names.begin(), names.end(), NameBefore);
    at = names.indexOf(name);
    names.removeAt(at);
    if (step > 0) --at;
  }
  const qsizetype next = at + step;
  if (next < 0 || next >= names.size()) {
    Call(hooks_.notice, step > 0 ? QStringLiteral("No next file in this folder")
                                 : QStringLiteral("No previous file in this folder"));
    return false;
  }
  OpenChosen(folder.absoluteFilePath(names[next]), true);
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
  chosen_ = path_;
  SetCaption(captionBeforeLoad_);
  Call(hooks_.loadingChanged);
  TellEncoding();
}

void ShownFile::ForceEncoding(const QString& name) {
  const bool loadingChosen = loader_.Busy() && loader_.Path() == chosen_;
  const QString file = loadingChosen ? chosen_ : path_;
  if (file.isEmpty()) {
    TellEncoding();
    return;
  }
  if (name == kAuto) {
    forced_.remove(file);
  } else {
    forced_.insert(file, name);
  }
  Call(hooks_.rememberedChanged);
  // A chosen file still loading starts again in the new encoding; otherwise
  // the shown file is read again in it, from the top.
  if (loadingChosen) {
    Open(chosen_);
    return;
  }
  Load(path_, [this](bool loaded, const QString&) {
    if (loaded) return;
    Forget();
    Call(hooks_.openFailed, QStringLiteral("Error opening file!"), QStringLiteral("Error"));
  });
}

bool ShownFile::ShowsUnchanged(const QString& path) const {
  if (path_.isEmpty() || path_ != path) return false;
  if (size_ > kBackgroundLoadBytes) {
    const QFileInfo info(path_);
    return info.isFile() && info.size() == size_ && info.lastModified() == modified_;
  }
  bool ok = false;
  const size_t digest = FileDigest(path_, ok);
  return ok && digest == digest_;
}
