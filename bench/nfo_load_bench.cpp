// Loading big information files into the text view: decoding, row layout, the
// whole Open path from disk, and drawing one screen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <string>

#include "file_bytes.h"
#include "nfo_text.h"
#include "nfo_view.h"
#include "wrapped_rows.h"

namespace {

constexpr size_t kBigFile = 50 * 1000 * 1000;

// 50 MB of 80-column art lines with CR LF ends.
const std::string& ArtFile() {
  static const std::string bytes = [] {
    std::string line = "\xBA \xB0\xB1\xB2\xDB some text of the file \xDB\xB2\xB1\xB0 ";
    while (line.size() < 79) line += '\xCD';
    line += "\xBA\r\n";
    std::string all;
    all.reserve(kBigFile + line.size());
    while (all.size() < kBigFile) all += line;
    return all;
  }();
  return bytes;
}

// 50 MB without a single line end.
const std::string& OneLineFile() {
  static const std::string bytes(kBigFile, '\xB1');
  return bytes;
}

const std::string& Input(int which) { return which == 0 ? ArtFile() : OneLineFile(); }

void BM_DecodeNfo(benchmark::State& state) {
  const std::string& bytes = Input(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(DecodeNfo(bytes));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_DecodeNfo)->Arg(0)->Arg(1)->ArgNames({"one_line"})->Unit(benchmark::kMillisecond);

void BM_WrapRows(benchmark::State& state) {
  const NfoText text = DecodeNfo(Input(static_cast<int>(state.range(0))));
  WrappedRows rows;
  for (auto _ : state) {
    rows.Build(text, 86);
    benchmark::DoNotOptimize(rows.RowCount());
  }
}
BENCHMARK(BM_WrapRows)->Arg(0)->Arg(1)->ArgNames({"one_line"})->Unit(benchmark::kMillisecond);

// The Open command's work: read the file, decode it, hand it to the view and
// draw the first screen.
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
    FileBytes file = ReadFileBytes(path);
    NfoText text = DecodeNfo(reinterpret_cast<const uint8_t*>(file.bytes.constData()),
                             static_cast<size_t>(file.bytes.size()));
    file.bytes = QByteArray();
    view.SetText(std::move(text));
    benchmark::DoNotOptimize(view.viewport()->grab());
  }
}
BENCHMARK(BM_OpenIntoView)->Arg(0)->Arg(1)->ArgNames({"one_line"})->Unit(benchmark::kMillisecond);

// Drawing one full screen of art, one row further down each time.
void BM_PaintScreen(benchmark::State& state) {
  NfoView view;
  view.resize(537, 361);
  view.show();
  view.SetText(DecodeNfo(std::string_view(ArtFile()).substr(0, 1000000)));
  QScrollBar* bar = view.verticalScrollBar();
  for (auto _ : state) {
    bar->setValue(bar->value() < bar->maximum() ? bar->value() + 1 : 0);
    benchmark::DoNotOptimize(view.viewport()->grab());
  }
}
BENCHMARK(BM_PaintScreen)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
