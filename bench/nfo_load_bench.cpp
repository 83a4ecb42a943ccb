// Loading big information files into the text view: decoding, row layout, the
// whole Open path from disk, and drawing one screen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <optional>
#include <string>

#include "disk_source.h"
#include "file_loader.h"
#include "find_bar.h"
#include "nfo_decoder.h"
#include "nfo_view.h"
#include "text_search.h"
#include "wrapped_rows.h"

namespace {

constexpr size_t kBigFile = 50 * 1000 * 1000;

// `piece` repeated to at least 50 MB.
std::string BigFile(const std::string& piece) {
  std::string all;
  all.reserve(kBigFile + piece.size());
  while (all.size() < kBigFile) all += piece;
  return all;
}

// 50 MB of 80-column art lines with CR LF ends.
const std::string& ArtFile() {
  static const std::string bytes = [] {
    std::string line = "\xBA \xB0\xB1\xB2\xDB some text of the file \xDB\xB2\xB1\xB0 ";
    while (line.size() < 79) line += '\xCD';
    return BigFile(line + "\xBA\r\n");
  }();
  return bytes;
}

// 50 MB without a single line end.
const std::string& OneLineFile() {
  static const std::string bytes(kBigFile, '\xB1');
  return bytes;
}

// Art in UTF-8: three bytes for each box-drawing character, and some CJK.
const std::string& Utf8File() {
  static const std::string bytes = BigFile(
      "\xE2\x95\x91 \xE2\x96\x91\xE2\x96\x92\xE2\x96\x93\xE2\x96\x88 some text "
      "\xE6\x97\xA5\xE6\x9C\xAC \xE2\x96\x88\xE2\x96\x93 \xE2\x95\x90\xE2\x95\x90"
      "\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x91\r\n");
  return bytes;
}

// ANSI art: colours, cursor moves and text wrapping at 80 columns, with no
// line ends at all.
const std::string& AnsiFile() {
  static const std::string bytes = BigFile(
      "\x1B[0;1;34;44m\xDB\xDB\xB2\xB1\xB0\x1B[0m\x1B[12C\x1B[31msome text\x1B[5;47m "
      "\xDC\xDC\xDF\x1B[0m\x1B[3C\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD");
  return bytes;
}

// 0: CP437 art with CR LF, 1: one endless CP437 line, 2: UTF-8, 3: ANSI.
const std::string& Input(int which) {
  switch (which) {
    case 0:
      return ArtFile();
    case 1:
      return OneLineFile();
    case 2:
      return Utf8File();
    default:
      return AnsiFile();
  }
}

void BM_DecodeNfo(benchmark::State& state) {
  const std::string& bytes = Input(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(DecodeNfo(bytes));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_DecodeNfo)->DenseRange(0, 3)->ArgNames({"input"})->Unit(benchmark::kMillisecond);

void BM_WrapRows(benchmark::State& state) {
  const NfoText text = DecodeNfo(Input(static_cast<int>(state.range(0))));
  WrappedRows rows;
  for (auto _ : state) {
    rows.Build(text, 86);
    benchmark::DoNotOptimize(rows.RowCount());
  }
}
BENCHMARK(BM_WrapRows)->Arg(0)->Arg(1)->ArgNames({"one_line"})->Unit(benchmark::kMillisecond);

// The Open command's work: load the file (mapped and decoded, as the window
// does), hand it to the view and draw the first screen.
void BM_OpenIntoView(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = dir.filePath("big.nfo");
  {
    QFile file(path);
    const std::string& bytes = Input(static_cast<int>(state.range(0)));
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size())) {
      state.SkipWithError("cannot write the test file");
      return;
    }
  }
  NfoView view;
  view.resize(537, 361);
  view.show();
  for (auto _ : state) {
    view.Clear();
    LoadedFile file;
    if (!LoadFile(DiskFile(path.toStdString()), {}, file).isEmpty()) {
      state.SkipWithError("cannot read the test file");
      return;
    }
    view.SetText(std::move(file.text));
    benchmark::DoNotOptimize(view.viewport()->grab());
  }
}
BENCHMARK(BM_OpenIntoView)->DenseRange(0, 3)->ArgNames({"input"})->Unit(benchmark::kMillisecond);

// Drawing one full screen of art, one row further down each time; with
// matches, every "text" on it highlighted as the find bar asks.
void BM_PaintScreen(benchmark::State& state) {
  NfoView view;
  view.resize(537, 361);
  view.show();
  view.SetText(DecodeNfo(std::string_view(ArtFile()).substr(0, 1000000)));
  if (state.range(0) != 0) view.SetSearchHighlight(TextFinder(u"TEXT"));
  QScrollBar* bar = view.verticalScrollBar();
  for (auto _ : state) {
    bar->setValue(bar->value() < bar->maximum() ? bar->value() + 1 : 0);
    benchmark::DoNotOptimize(view.viewport()->grab());
  }
}
BENCHMARK(BM_PaintScreen)->Arg(0)->Arg(1)->ArgNames({"matches"})->Unit(benchmark::kMicrosecond);

// One slice of a search through 50 MB for words that are not there (every
// cell is looked at): the find bar runs one slice per turn of the event loop,
// so this is the longest the window waits on a search.
void BM_SearchSlice(benchmark::State& state) {
  const NfoText text = DecodeNfo(Input(static_cast<int>(state.range(0))));
  std::optional<TextSearch> search;
  for (auto _ : state) {
    if (!search || search->Current() != TextSearch::State::Searching) {
      search.emplace(text, u"no such words", TextPosition{}, true);
    }
    benchmark::DoNotOptimize(search->Step(text, FindBar::kSliceCells));
  }
}
BENCHMARK(BM_SearchSlice)->DenseRange(0, 3)->ArgNames({"input"})->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
