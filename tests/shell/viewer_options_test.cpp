// The command line: which arguments make vorn-viewer print its help or
// version and end, and which file it opens otherwise.
#include "viewer_options.h"

#include <QTest>
#include <string>
#include <vector>

#include "start_file.h"

// Registering ViewerCommand with the meta-type system lets it serve as a QTest data column and be
// read back by QFETCH.
Q_DECLARE_METATYPE(ViewerCommand)

class ViewerOptionsTest : public QObject {
  Q_OBJECT

 private slots:
  void ReadsCommand_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<ViewerCommand>("command");
    QTest::addColumn<QString>("file");  // what StartFileArgument opens on Run
    const ViewerCommand run = ViewerCommand::Run;
    const ViewerCommand help = ViewerCommand::Help;
    const ViewerCommand version = ViewerCommand::Version;
    QTest::newRow("nothing") << QStringList{} << run << "";
    QTest::newRow("a file") << QStringList{"art.nfo"} << run << "art.nfo";
    QTest::newRow("--help") << QStringList{"--help"} << help << "";
    QTest::newRow("-h") << QStringList{"-h"} << help << "";
    QTest::newRow("--version") << QStringList{"--version"} << version << "";
    // Help wins even when a file name comes first, so the position of a file among the options
    // does not matter.
    QTest::newRow("help after a file") << QStringList{"art.nfo", "--help"} << help << "";
    QTest::newRow("after a Qt option")
        << QStringList{"-style", "fusion", "--version"} << version << "";
    QTest::newRow("the first one decides") << QStringList{"--version", "--help"} << version << "";
    // "--" ends the options, so a later "--help" is taken as the file to open rather than as a
    // request for help.
    QTest::newRow("-- makes --help a file") << QStringList{"--", "--help"} << run << "--help";
    QTest::newRow("-- makes --version a file")
        << QStringList{"--", "--version", "x.nfo"} << run << "--version";
    QTest::newRow("only whole words")
        << QStringList{"--helpful", "-hv", "--version=2", "x.nfo"} << run << "x.nfo";
    QTest::newRow("single-dash long forms are not ours")
        << QStringList{"-help", "-version", "x.nfo"} << run << "x.nfo";
  }
  void ReadsCommand() {
    QFETCH(QStringList, arguments);
    QFETCH(ViewerCommand, command);
    QFETCH(QString, file);
    // The program name goes in as argv[0], as main receives it; StartFileArgument is then given
    // this same list.
    arguments.prepend("vorn-viewer");
    // The strings live in storage so that the c_str() pointers collected in argv stay valid until
    // the call.
    std::vector<std::string> storage;
    for (const QString& argument : arguments) storage.push_back(argument.toStdString());
    std::vector<const char*> argv;
    for (const std::string& argument : storage) argv.push_back(argument.c_str());
    // The trailing null pointer mirrors main's argv; the count passed as argc is storage.size(),
    // so it leaves that null out.
    argv.push_back(nullptr);

    QCOMPARE(ReadViewerCommand(static_cast<int>(storage.size()), argv.data()), command);
    // The file is compared only for Run, since the help and version rows carry an empty file that
    // nothing opens.
    if (command == ViewerCommand::Run) QCOMPARE(StartFileArgument(arguments), file);
  }
};

// The main function runs these tests without creating a QApplication.
QTEST_APPLESS_MAIN(ViewerOptionsTest)
#include "viewer_options_test.moc"
