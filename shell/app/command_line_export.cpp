#include "command_line_export.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QString>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "encoding_choice.h"
#include "export_fonts.h"
#include "file_loader.h"
#include "picture_bound.h"
#include "text_export.h"
#include "text_font.h"
#include "viewer_settings.h"

namespace {

struct ExportResult {
  int status = kExportDone;
  QString error;  // the one line said when the status is not kExportDone
};

// Draws a picture whose text needs the fallback fonts: the caller makes sure
// the font machinery runs, on the thread that started it.
using FallbackDrawing = std::function<bool(const std::function<bool()>& draw)>;

// Exports one file as the command asks, into `output`. `settings` are the
// remembered ones; `fallback` runs the drawing of a picture that needs the
// fallback fonts.
ExportResult ExportFile(const CommandLine& command, const ViewerSettings& settings,
                        const QString& input, const QString& output,
                        const FallbackDrawing& fallback) {
  const bool picture = command.action != CommandLine::Action::ExportText;
  // --encoding, else the encoding forced for this file in the viewer, else
  // Auto.
  const EncodingChoice* forced =
      FindEncoding(settings.fileEncodings.value(QFileInfo(input).absoluteFilePath()));
  const EncodingChoice* encoding = command.encoding != nullptr ? command.encoding : forced;
  const DecodeOptions options =
      DecodeOptionsFor(encoding != nullptr ? *encoding : kEncodingChoices[0]);
  // The picture's shape: --scale, --columns, and the font asked for, else
  // the remembered one.
  PictureShape shape;
  shape.scale = command.scale;
  shape.columns = command.columns;
  CellFontFromName(command.font.empty() ? settings.font.toStdString() : command.font, shape.font);
  // A picture that would be too large is refused before the file is decoded
  // when one count of its bytes can tell.
  QString refused;
  BytesCheck check;
  if (picture) {
    check = [&](const uint8_t* data, size_t size, const std::function<void(size_t)>& scanned) {
      refused = QString::fromStdString(
          PictureTooLargeBeforeDecoding(data, size, options, shape, scanned));
      return refused;
    };
  }
  LoadedFile file;
  const QString error = LoadFile(input, options, file, {}, check);
  if (!refused.isEmpty()) return {kExportFileError, refused};
  if (!error.isEmpty()) {
    return {kExportFileError, QStringLiteral("Cannot read \"%1\": %2").arg(input, error)};
  }
  QString writeError;
  bool written = false;
  try {
    if (picture) {
      // ANSI art's SAUCE record may choose the font, as in the window,
      // unless --font chose it.
      shape.font = FontForText(shape.font, file.text, command.font.empty() && settings.sauceFont);
      const auto draw = [&] {
        return WritePictureFile(file.text, output, input, shape, settings.textColor,
                                settings.backgroundColor, writeError);
      };
      written = NeedsUnicodeGlyphs(file.text) ? fallback(draw) : draw();
    } else {
      written = WriteTextFile(file.text, output, input, writeError);
    }
  } catch (const std::bad_alloc&) {
    writeError = QStringLiteral("Not enough memory");
  }
  return written ? ExportResult{} : ExportResult{kExportFileError, writeError};
}

void Say(const QString& reason) {
  std::fprintf(stderr, "vorn-viewer: %s\n", reason.toLocal8Bit().constData());
}

// The drawings that need the fallback fonts, handed by the workers to the
// thread that runs Qt's font machinery, which draws them one at a time while
// the workers wait for their answer.
class FallbackQueue {
 public:
  // On a worker: runs `draw` on the font thread and gives its answer.
  bool Run(const std::function<bool()>& draw) {
    std::packaged_task<bool()> task(draw);
    std::future<bool> answer = task.get_future();
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
    return answer.get();
  }

  // A worker has ended.
  void WorkerDone() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      ++doneWorkers_;
    }
    wake_.notify_one();
  }

  // On the font thread: draws what the workers hand over, starting the font
  // machinery at the first drawing, until all `workers` have ended.
  void Serve(size_t workers, ExportFonts& fonts) {
    for (;;) {
      std::packaged_task<bool()> task;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [&] { return !tasks_.empty() || doneWorkers_ == workers; });
        if (tasks_.empty()) return;
        task = std::move(tasks_.front());
        tasks_.pop_front();
      }
      fonts.Start();
      task();
    }
  }

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::packaged_task<bool()>> tasks_;
  size_t doneWorkers_ = 0;
};

// The worker threads of a batch: both cores, never more than the files.
size_t BatchWorkers(size_t files) {
  const size_t cores = std::max(1u, std::thread::hardware_concurrency());
  return std::max<size_t>(1, std::min({files, cores, kMaxBatchWorkers}));
}

int RunBatchExport(const CommandLine& command) {
  const QString folder = QString::fromLocal8Bit(command.output);
  if (!QFileInfo(folder).isDir()) {
    Say(QStringLiteral("Cannot write into \"%1\": not a folder").arg(folder));
    return kExportFileError;
  }
  const ViewerSettings settings = ReadViewerSettings();
  const size_t count = command.files.size();
  std::vector<QString> inputs(count);
  std::vector<QString> outputs(count);
  std::vector<ExportResult> results(count);
  std::vector<bool> skipped(count, false);
  // Each picture is named for its file, extension and all ("art.nfo.png"),
  // so that art.nfo and art.diz keep apart; a second file of the same name
  // is refused rather than written over the first one's picture.
  QHash<QString, size_t> firstFor;  // each picture's path: the file that takes it
  for (size_t i = 0; i < count; ++i) {
    inputs[i] = QString::fromLocal8Bit(command.files[i]);
    outputs[i] = QDir(folder).filePath(QFileInfo(inputs[i]).fileName() + QStringLiteral(".png"));
    const auto taken = firstFor.constFind(outputs[i]);
    if (taken != firstFor.constEnd()) {
      skipped[i] = true;
      results[i] = {kExportFileError,
                    QStringLiteral("Cannot write \"%1\": \"%2\" goes there already")
                        .arg(outputs[i], inputs[*taken])};
    } else {
      firstFor.insert(outputs[i], i);
    }
  }
  // The biggest files first, so that the workers end together rather than
  // one of them drawing a long file alone at the end.
  std::vector<size_t> order(count);
  std::vector<qint64> sizes(count);
  for (size_t i = 0; i < count; ++i) {
    order[i] = i;
    sizes[i] = QFileInfo(inputs[i]).size();
  }
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return sizes[a] > sizes[b]; });
  std::atomic<size_t> next{0};
  FallbackQueue fallback;
  const auto work = [&] {
    for (size_t n = next++; n < count; n = next++) {
      const size_t i = order[n];
      if (skipped[i]) continue;
      try {
        results[i] =
            ExportFile(command, settings, inputs[i], outputs[i],
                       [&](const std::function<bool()>& draw) { return fallback.Run(draw); });
      } catch (const std::bad_alloc&) {
        results[i] = {kExportFileError, QStringLiteral("Not enough memory")};
      }
    }
    fallback.WorkerDone();
  };
  const size_t workers = BatchWorkers(count);
  std::vector<std::thread> threads;
  ExportFonts fonts;
  for (size_t w = 0; w < workers; ++w) threads.emplace_back(work);
  // This thread draws the pictures that need the fallback fonts: Qt's font
  // machinery runs on the thread that started it.
  fallback.Serve(workers, fonts);
  for (std::thread& thread : threads) thread.join();
  // One line a failed file, in the order given, each naming its file.
  int status = kExportDone;
  for (size_t i = 0; i < count; ++i) {
    if (results[i].status == kExportDone) continue;
    const QString& error = results[i].error;
    Say(error.contains(inputs[i]) ? error : QStringLiteral("\"%1\": %2").arg(inputs[i], error));
    status = std::max(status, results[i].status);
  }
  return status;
}

}  // namespace

int RunExport(const CommandLine& command) {
  if (command.action == CommandLine::Action::ExportPictures) return RunBatchExport(command);
  ExportFonts fonts;
  const ExportResult result =
      ExportFile(command, ReadViewerSettings(), QString::fromLocal8Bit(command.file),
                 QString::fromLocal8Bit(command.output), [&](const std::function<bool()>& draw) {
                   fonts.Start();
                   return draw();
                 });
  if (result.status != kExportDone) Say(result.error);
  return result.status;
}
