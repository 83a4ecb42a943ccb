// ANSI art as the viewer draws it against the scene's renderer, ansilove:
// each file is exported by `vorn-viewer --export-png` and rendered by
// `ansilove -S` (which follows the SAUCE record's width, iCE flag and font
// width, as the viewer does), and the two pictures are compared cell by cell.
// The fonts differ (6 x 12 against 8 or 9 x 16 pixels), so what is compared
// is the set of colours each cell is painted with; a cell counts when either
// picture paints it in anything but the black of the empty screen.
//
// The files are the classic pieces in ../shared/ansi (read from there, for
// measuring only) and the art of our own from ansi_art.cpp. Prints a table
// of the share of painted cells that agree, per file, with the median and
// the lowest share.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ansi_art.h"
#include "ansi_cell_colours.h"
#include "program_path.h"

namespace {

// The viewer's cells in an export at scale 1: Vorn Pixel's 6 x 12, or the
// VGA-style font's 8 or 9 x 16 when the SAUCE record names the VGA font;
// and the peer's height.
constexpr int kOurCellWidth = 6;
constexpr int kOurCellHeight = 12;
constexpr int kVgaCellHeight = 16;
constexpr int kPeerCellHeight = 16;
constexpr int kDefaultColumns = 80;

constexpr double kMedianTarget = 99.0;
constexpr double kEveryFileTarget = 95.0;

struct Options {
  std::string viewer = VORN_VIEWER;
  std::string ansilove;
  std::string shared = VORN_SHARED_ANSI;
  std::string keep;  // where to keep the pictures, "" for nowhere
  size_t list = 0;   // disagreeing cells listed per file
  std::vector<std::string> files;
};

void Usage(FILE* out) {
  std::fprintf(out,
               "usage: ansi_compare [--viewer PATH] [--ansilove PATH] [--shared DIR]\n"
               "                    [--keep DIR] [--list N] [--write-art DIR] [FILE.ans ...]\n"
               "  --shared DIR     the classic pieces to measure (default %s)\n"
               "  --keep DIR       keep both pictures of each file and a picture of the\n"
               "                   cells that disagree (ours left, ansilove right)\n"
               "  --list N         list the first N cells of each file that disagree\n"
               "  --write-art DIR  write our own art there and exit\n",
               VORN_SHARED_ANSI);
}

bool WriteFile(const QString& path, const std::string& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) &&
         file.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
             static_cast<qint64>(bytes.size());
}

// The columns a file's SAUCE record gives (character data with a width), or 80.
int ColumnsOf(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly) || file.size() < 128) return kDefaultColumns;
  file.seek(file.size() - 128);
  const QByteArray record = file.read(128);
  if (!record.startsWith("SAUCE") || record[94] != 1) return kDefaultColumns;
  const int width = static_cast<uint8_t>(record[96]) | static_cast<uint8_t>(record[97]) << 8;
  return width > 0 ? width : kDefaultColumns;
}

// The SAUCE record's TFlags, 0 without a record.
int SauceFlags(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly) || file.size() < 128) return 0;
  file.seek(file.size() - 128);
  const QByteArray record = file.read(128);
  return record.startsWith("SAUCE") ? static_cast<uint8_t>(record[105]) : 0;
}

bool Run(const QString& program, const QStringList& arguments, const QProcessEnvironment& env) {
  QProcess process;
  process.setProcessEnvironment(env);
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process.start(program, arguments);
  if (!process.waitForFinished(120000)) {
    std::fprintf(stderr, "%s did not finish\n", qPrintable(program));
    process.kill();
    process.waitForFinished();
    return false;
  }
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    std::fprintf(stderr, "%s %s failed (%d)\n", qPrintable(program),
                 qPrintable(arguments.join(' ')), process.exitCode());
    return false;
  }
  return true;
}

struct Measured {
  std::string name;
  int ourRows = 0;
  int peerRows = 0;
  CellAgreement agreement;
};

class Bench {
 public:
  Bench(Options options, const QString& scratch) : options_(std::move(options)), scratch_(scratch) {
    // The viewer's export uses the remembered colours: a settings folder of
    // its own gives the defaults.
    viewerEnv_ = QProcessEnvironment::systemEnvironment();
    viewerEnv_.insert("XDG_CONFIG_HOME", scratch_ + "/config");
    viewerEnv_.insert("QT_QPA_PLATFORM", "offscreen");
    peerEnv_ = QProcessEnvironment::systemEnvironment();
  }

  // Measures `file` (for the viewer) against `peerFile` (for ansilove).
  // `columns` and `peerCellHeight` are those of the peer's picture; 0
  // columns for those of the file's SAUCE record.
  bool Measure(const std::string& name, const QString& file, const QString& peerFile,
               Measured& measured, int columns = 0, int peerCellHeight = kPeerCellHeight) {
    const QString ours = scratch_ + "/ours.png";
    const QString theirs = scratch_ + "/theirs.png";
    QFile::remove(ours);
    QFile::remove(theirs);
    // ansilove takes a BinaryText file's width from its command line, not
    // from the SAUCE record's FileType (and ignores the line with -S): the
    // width and the iCE flag are given as options.
    QStringList peerArguments{"-S", "-q", "-o", theirs, peerFile};
    if (columns > 0 && peerFile.endsWith(".bin")) {
      peerArguments = {"-q", "-c", QString::number(columns), "-o", theirs, peerFile};
      if (SauceFlags(peerFile) & 1) peerArguments << "-i";
    }
    if (!Run(QString::fromStdString(options_.viewer), {"--export-png", ours, file}, viewerEnv_) ||
        !Run(QString::fromStdString(options_.ansilove), peerArguments, peerEnv_)) {
      return false;
    }
    const QImage ourImage(ours);
    const QImage peerImage(theirs);
    if (ourImage.isNull() || peerImage.isNull()) {
      std::fprintf(stderr, "%s: a picture could not be read\n", name.c_str());
      return false;
    }
    if (columns == 0) columns = ColumnsOf(peerFile);
    const int peerCellWidth = peerImage.width() / columns;
    // The export is as wide as the columns: its cell width tells its font.
    const int ourCellWidth = ourImage.width() % columns == 0 && ourImage.width() / columns >= 8
                                 ? ourImage.width() / columns
                                 : kOurCellWidth;
    const int ourCellHeight = ourCellWidth >= 8 ? kVgaCellHeight : kOurCellHeight;
    const CellColourGrid ourCells(ourImage, ourCellWidth, ourCellHeight);
    const CellColourGrid peerCells(peerImage, peerCellWidth, peerCellHeight);
    measured = {name, ourCells.Rows(), peerCells.Rows(), CompareCells(ourCells, peerCells)};
    for (const std::string& cell : DisagreeingCells(ourCells, peerCells, options_.list)) {
      std::printf("%s %s\n", name.c_str(), cell.c_str());
    }
    if (!options_.keep.empty()) {
      const QString base = QString::fromStdString(options_.keep + "/" + name);
      QFile::remove(base + ".ours.png");
      QFile::remove(base + ".ansilove.png");
      QFile::copy(ours, base + ".ours.png");
      QFile::copy(theirs, base + ".ansilove.png");
      DisagreementPicture(ourCells, peerCells).save(base + ".cells.png");
    }
    return true;
  }

  const QString& Scratch() const { return scratch_; }

 private:
  Options options_;
  QString scratch_;
  QProcessEnvironment viewerEnv_;
  QProcessEnvironment peerEnv_;
};

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void PrintTable(const std::vector<Measured>& results) {
  std::printf("%-24s %9s %9s %9s %9s %8s\n", "file", "rows", "ansilove", "painted", "agree",
              "agree %");
  std::vector<double> shares;
  for (const Measured& m : results) {
    std::printf("%-24s %9d %9d %9ld %9ld %8.2f\n", m.name.c_str(), m.ourRows, m.peerRows,
                m.agreement.painted, m.agreement.agreeing, m.agreement.Percent());
    shares.push_back(m.agreement.Percent());
  }
  if (shares.empty()) return;
  const double median = Median(shares);
  const double lowest = *std::min_element(shares.begin(), shares.end());
  std::printf(
      "\nmedian %.2f %% (target >= %.0f %%), lowest %.2f %% (target >= %.0f %% on every "
      "file): %s\n",
      median, kMedianTarget, lowest, kEveryFileTarget,
      median >= kMedianTarget && lowest >= kEveryFileTarget ? "met" : "NOT met");
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  std::string writeArt;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--help" || arg == "-h") {
      Usage(stdout);
      return 0;
    } else if (arg == "--viewer" && hasValue) {
      options.viewer = argv[++i];
    } else if (arg == "--ansilove" && hasValue) {
      options.ansilove = argv[++i];
    } else if (arg == "--shared" && hasValue) {
      options.shared = argv[++i];
    } else if (arg == "--keep" && hasValue) {
      options.keep = argv[++i];
    } else if (arg == "--list" && hasValue) {
      options.list = std::strtoul(argv[++i], nullptr, 10);
    } else if (arg == "--write-art" && hasValue) {
      writeArt = argv[++i];
    } else if (!arg.empty() && arg[0] != '-') {
      options.files.push_back(arg);
    } else {
      Usage(stderr);
      return 2;
    }
  }
  std::vector<AnsiArt> art = OwnAnsiArt();
  for (AnsiArt& piece : OwnFormatArt()) art.push_back(std::move(piece));
  if (!writeArt.empty()) {
    QDir().mkpath(QString::fromStdString(writeArt));
    for (const AnsiArt& piece : art) {
      const QString base = QString::fromStdString(writeArt + "/" + piece.name);
      if (!WriteFile(base, piece.bytes) ||
          (!piece.peerBytes.empty() && !WriteFile(base + ".ansilove.ans", piece.peerBytes))) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(base));
        return 1;
      }
    }
    return 0;
  }
  if (options.ansilove.empty()) options.ansilove = FindOnPath("ansilove");
  if (options.ansilove.empty()) {
    std::fprintf(stderr, "ansilove not found (apt-get install ansilove)\n");
    return 1;
  }
  if (options.viewer.empty()) {
    std::fprintf(stderr, "no viewer: give --viewer PATH\n");
    return 1;
  }
  if (!options.keep.empty()) QDir().mkpath(QString::fromStdString(options.keep));

  QTemporaryDir scratch;
  if (!scratch.isValid()) {
    std::fprintf(stderr, "no scratch folder\n");
    return 1;
  }
  Bench bench(options, scratch.path());
  std::vector<Measured> results;
  bool failed = false;
  const auto measure = [&](const std::string& name, const QString& file, const QString& peer,
                           int columns = 0, int cellHeight = kPeerCellHeight) {
    Measured measured;
    if (bench.Measure(name, file, peer, measured, columns, cellHeight)) {
      results.push_back(measured);
    } else {
      failed = true;
    }
  };

  const QDir shared(QString::fromStdString(options.shared));
  const QStringList classic = shared.entryList({"*.ans"}, QDir::Files, QDir::Name);
  if (classic.isEmpty()) {
    std::fprintf(stderr, "no classic pieces in %s\n", options.shared.c_str());
  }
  for (const QString& name : classic) {
    measure(name.toStdString(), shared.filePath(name), shared.filePath(name));
  }
  for (const AnsiArt& piece : art) {
    const QString file = bench.Scratch() + "/" + QString::fromStdString(piece.name);
    const QString peer = piece.peerBytes.empty() ? file : file + ".ansilove.ans";
    if (!WriteFile(file, piece.bytes) ||
        (!piece.peerBytes.empty() && !WriteFile(peer, piece.peerBytes))) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
      return 1;
    }
    measure(piece.name, file, peer, piece.columns, piece.peerCellHeight);
  }
  for (const std::string& path : options.files) {
    const QString file = QString::fromStdString(path);
    measure(QFileInfo(file).fileName().toStdString(), file, file);
  }
  PrintTable(results);
  return failed ? 1 : 0;
}
