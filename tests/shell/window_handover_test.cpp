// One window a user and display: the real vorn-viewer hands its file to the
// window listening in this process; a stale socket is replaced; a socket of
// another user, or a folder that is not ours alone, is never used; exports
// and --new-window never hand over; hostile or hung peers hold neither side
// up. XDG_RUNTIME_DIR is a scratch folder of the test's own.
#include "window_handover.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <future>

#include "handover_listener.h"
#include "main_window.h"
#include "scratch_config.h"
#include "scripted_dialogs.h"

namespace {

// A socket bound at `path` and closed again, left behind as a window that
// ended without removing it leaves it.
bool LeaveSocket(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.data(), path.size());
  const int handle = ::socket(AF_UNIX, SOCK_STREAM, 0);
  const bool bound = ::bind(handle, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
  ::close(handle);
  return bound;
}

// A connected client socket to `path`, or -1.
int Connect(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.data(), path.size());
  const int handle = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (::connect(handle, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
    ::close(handle);
    return -1;
  }
  return handle;
}

// HandFileToWindow from a thread of its own, as a second start would, while
// the window's events run here.
bool HandFromAnotherThread(const std::string& socket, const std::string& file) {
  std::future<bool> handed =
      std::async(std::launch::async, [&socket, &file] { return HandFileToWindow(socket, file); });
  while (handed.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return handed.get();
}

void Write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  QCOMPARE(file.write(bytes), bytes.size());
}

}  // namespace

class WindowHandoverTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    QVERIFY(folders_.emplace().IsValid());
    QVERIFY(runtime_.emplace().isValid());
    QVERIFY(::chmod(runtime_->path().toLocal8Bit().constData(), 0700) == 0);
    qputenv("XDG_RUNTIME_DIR", runtime_->path().toLocal8Bit());
    qputenv("DISPLAY", ":77");
    socket_ = HandoverSocketPathFor(CommandLine{});
    QVERIFY(!socket_.empty());
  }
  void cleanup() {
    runtime_.reset();
    folders_.reset();
  }

  // The socket's name: the display's bytes, all but a few written in hex.
  void SocketNames_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("path");
    QTest::newRow(":0") << "/run/user/1000"
                        << ":0"
                        << "/run/user/1000/vorn-viewer-_3A0.socket";
    QTest::newRow("host:1.0") << "/run/u/"
                              << "host:1.0"
                              << "/run/u/vorn-viewer-host_3A1.0.socket";
    QTest::newRow("underscore stays apart") << "/r"
                                            << "_3A0"
                                            << "/r/vorn-viewer-_5F3A0.socket";
    QTest::newRow("slash") << "/r"
                           << "../x"
                           << "/r/vorn-viewer-.._2Fx.socket";
    QTest::newRow("wayland") << "/r"
                             << "wayland-0"
                             << "/r/vorn-viewer-wayland-0.socket";
    QTest::newRow("relative folder") << "run"
                                     << ":0"
                                     << "";
    QTest::newRow("too long") << "/" + QString(100, 'r') << ":0"
                              << "";
  }
  void SocketNames() {
    QFETCH(QString, folder);
    QFETCH(QString, display);
    QFETCH(QString, path);
    QCOMPARE(
        QString::fromStdString(HandoverSocketPath(folder.toStdString(), display.toStdString())),
        path);
  }

  // The message read in pieces of any size; wrong ones are refused.
  void Messages_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("state");
    QTest::addColumn<QByteArray>("file");
    const auto message = [](const QByteArray& name, uint32_t length) {
      QByteArray bytes("VORN");
      for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>(length >> shift);
      return bytes + name;
    };
    const int more = int(HandoverMessage::State::kMore), done = int(HandoverMessage::State::kDone),
              bad = int(HandoverMessage::State::kBad);
    QTest::newRow("a name") << message("/a/b.nfo", 8) << done << QByteArray("/a/b.nfo");
    QTest::newRow("bytes not UTF-8")
        << message("/a/\xE9\xFF", 5) << done << QByteArray("/a/\xE9\xFF");
    QTest::newRow("short") << message("/a/b", 8) << more << QByteArray();
    QTest::newRow("wrong magic") << "VORM" + message("/a", 2).mid(4) << bad << QByteArray();
    QTest::newRow("empty name") << message("", 0) << bad << QByteArray();
    QTest::newRow("too long") << message("/a", kMaxHandedName + 1) << bad << QByteArray();
    QTest::newRow("longest") << message("/" + QByteArray(kMaxHandedName - 1, 'a'), kMaxHandedName)
                             << done << "/" + QByteArray(kMaxHandedName - 1, 'a');
    QTest::newRow("a NUL") << message(QByteArray("/a\0b", 4), 4) << bad << QByteArray();
    QTest::newRow("bytes after") << message("/a", 2) + "x" << bad << QByteArray();
  }
  void Messages() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, state);
    QFETCH(QByteArray, file);
    // Whole, and a byte at a time.
    HandoverMessage whole, pieces;
    whole.Feed(std::string_view(bytes.constData(), bytes.size()));
    for (char c : bytes) pieces.Feed(std::string_view(&c, 1));
    for (const HandoverMessage* message : {&whole, &pieces}) {
      QCOMPARE(int(message->Current()), state);
      if (state == int(HandoverMessage::State::kDone)) {
        QCOMPARE(QByteArray::fromStdString(message->File()), file);
      }
    }
  }

  // A second vorn-viewer with a file hands it to the running window and
  // ends with status 0; the window shows the file, named relative to the
  // second start's folder.
  void SecondStartHandsTheFileOver() {
    ScriptedDialogs dialogs;
    TForm1 form(dialogs);
    HandoverListener listener(socket_);
    QVERIFY(listener.IsListening());
    QObject::connect(&listener, &HandoverListener::FileHanded, &form, &TForm1::OpenHandedFile);
    Write(folders_->Path("handed.nfo"), "handed over\r\n");
    QProcess second;
    second.setWorkingDirectory(folders_->files.path());
    second.start(VORN_VIEWER, {"handed.nfo"});
    QTRY_COMPARE_WITH_TIMEOUT(second.state(), QProcess::NotRunning, 5000);
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QTRY_VERIFY(form.windowTitle().contains(folders_->Path("handed.nfo")));
    // The socket goes with the window.
  }

  // A socket left behind is replaced by the next window; a second start
  // finding nobody there starts a window of its own (not run here).
  void StaleSocketIsReplaced() {
    QVERIFY(LeaveSocket(socket_));
    QCOMPARE(CheckHandoverSocket(socket_, ::geteuid()), HandoverSocketState::kOurs);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!HandFileToWindow(socket_, "/a.nfo"));
    QVERIFY(clock.elapsed() < 500);
    {
      HandoverListener listener(socket_);
      QVERIFY(listener.IsListening());
      QSignalSpy handed(&listener, &HandoverListener::FileHanded);
      QVERIFY(HandFromAnotherThread(socket_, "/a.nfo"));
      QTRY_COMPARE(handed.count(), 1);
      QCOMPARE(handed.front().front().toByteArray(), QByteArray("/a.nfo"));
      // A live window keeps its socket: a second listener does not take it.
      HandoverListener second(socket_);
      QVERIFY(!second.IsListening());
    }
    QCOMPARE(CheckHandoverSocket(socket_, ::geteuid()), HandoverSocketState::kAbsent);
  }

  // Never used: a socket of another user (a stand-in chowned to nobody), a
  // file that is no socket, a link, or a folder open to others.
  void SocketsNotOursAreNeverUsed_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("another user's socket") << "nobody";
    QTest::newRow("a plain file") << "file";
    QTest::newRow("a link to a socket") << "link";
    QTest::newRow("folder 0755") << "folder";
  }
  void SocketsNotOursAreNeverUsed() {
    QFETCH(QString, kind);
    const QByteArray path = QByteArray::fromStdString(socket_);
    if (kind == "nobody") {
      if (::geteuid() != 0) QSKIP("chown to nobody needs root");
      QVERIFY(LeaveSocket(socket_));
      QVERIFY(::chown(path.constData(), 65534, 65534) == 0);
    } else if (kind == "file") {
      Write(QString::fromStdString(socket_), "not a socket");
    } else if (kind == "link") {
      const std::string target = runtime_->filePath("elsewhere").toStdString();
      QVERIFY(LeaveSocket(target));
      QVERIFY(::symlink(target.c_str(), path.constData()) == 0);
    } else {
      QVERIFY(LeaveSocket(socket_));
      QVERIFY(::chmod(runtime_->path().toLocal8Bit().constData(), 0755) == 0);
    }
    QCOMPARE(CheckHandoverSocket(socket_, ::geteuid()), HandoverSocketState::kRefused);
    QVERIFY(!HandFileToWindow(socket_, "/a.nfo"));
    HandoverListener listener(socket_);
    QVERIFY(!listener.IsListening());
    // Left as it was.
    struct stat status;
    QVERIFY(::lstat(path.constData(), &status) == 0);
    if (kind == "nobody") QCOMPARE(status.st_uid, uid_t{65534});
  }

  // --new-window and the exports never hand over.
  void NoHandOver_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("staysRunning");
    QTest::newRow("--new-window") << QStringList{"--new-window", "-platform", "offscreen", "FILE"}
                                  << true;
    QTest::newRow("--export-text") << QStringList{"--export-text", "OUT", "FILE"} << false;
    QTest::newRow("--export-png") << QStringList{"--export-png", "OUT", "FILE"} << false;
  }
  void NoHandOver() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, staysRunning);
    HandoverListener listener(socket_);
    QVERIFY(listener.IsListening());
    QSignalSpy handed(&listener, &HandoverListener::FileHanded);
    const QString file = folders_->Path("own.nfo");
    Write(file, "own window\r\n");
    arguments.replaceInStrings("FILE", file);
    arguments.replaceInStrings("OUT", folders_->Path("out"));
    QProcess other;
    other.start(VORN_VIEWER, arguments);
    QVERIFY(other.waitForStarted());
    if (staysRunning) {
      // A window of its own: still running after the hand-over's limit.
      QTest::qWait(static_cast<int>(kHandoverLimit.count()) + 500);
      QCOMPARE(other.state(), QProcess::Running);
      other.kill();
      other.waitForFinished();
    } else {
      QVERIFY(other.waitForFinished(10000));
      QCOMPARE(other.exitCode(), 0);
      QVERIFY(QFile::exists(folders_->Path("out")));
    }
    QCOMPARE(handed.count(), 0);
    // The socket stayed with the window listening here.
    QCOMPARE(CheckHandoverSocket(socket_, ::geteuid()), HandoverSocketState::kOurs);
  }

  // A peer that sends a wrong length is dropped at once; one that says
  // nothing is dropped after the limit, and meanwhile the window hears
  // others. A window that never answers holds a second start up no longer
  // than the limit.
  void HostileAndHungPeers() {
    HandoverListener listener(socket_);
    QVERIFY(listener.IsListening());
    QSignalSpy handed(&listener, &HandoverListener::FileHanded);
    const int wrong = Connect(socket_);
    QVERIFY(wrong >= 0);
    QCOMPARE(::send(wrong, "VORN\xFF\xFF\xFF\xFF", 8, MSG_NOSIGNAL), ssize_t{8});
    const int silent = Connect(socket_);
    QVERIFY(silent >= 0);
    char answer = 0;
    QTRY_COMPARE(::recv(wrong, &answer, 1, MSG_DONTWAIT), ssize_t{0});
    QElapsedTimer clock;
    clock.start();
    QVERIFY(HandFromAnotherThread(socket_, "/b.nfo"));
    QTRY_COMPARE(handed.count(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(::recv(silent, &answer, 1, MSG_DONTWAIT), ssize_t{0},
                              static_cast<int>(kHandoverLimit.count()) + 2000);
    QVERIFY(clock.elapsed() >= kHandoverLimit.count() - 100);
    ::close(wrong);
    ::close(silent);

    // A socket that listens but never answers.
    const std::string hung = runtime_->filePath("hung.socket").toStdString();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, hung.data(), hung.size());
    const int handle = ::socket(AF_UNIX, SOCK_STREAM, 0);
    QVERIFY(::bind(handle, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0);
    QVERIFY(::listen(handle, 4) == 0);
    clock.restart();
    QVERIFY(!HandFileToWindow(hung, "/c.nfo", std::chrono::milliseconds(300)));
    QVERIFY(clock.elapsed() < 1500);
    ::close(handle);
  }

 private:
  std::optional<ScratchFolders> folders_;
  std::optional<QTemporaryDir> runtime_;
  std::string socket_;
};

QTEST_MAIN(WindowHandoverTest)
#include "window_handover_test.moc"
