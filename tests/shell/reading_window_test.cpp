// The window for long reading: text without line ends wrapped as its
// exported picture is, the resizable window showing whole cells, and full
// screen's scale keys and the window's place after it. The offscreen screen
// is 1920 x 1200 here (see main below).
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "decoded_lines.h"
#include "main_window.h"
#include "nfo_view.h"
#include "offscreen_screen.h"
#include "scratch_config.h"
#include "scripted_dialogs.h"
#include "viewer_settings.h"

namespace {

void Write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  QCOMPARE(file.write(bytes), bytes.size());
}

// 240 shaded cells of a logo drawn for `width` columns, with no line end.
QByteArray Logo() {
  QByteArray bytes;
  for (int i = 0; i < 240; ++i) bytes += static_cast<char>(i % 2 == 0 ? '\xB0' : '\xDB');
  return bytes;
}

// The view's size in device pixels, as the view counts cells in it.
QSize ViewportPixels(const NfoView& view) {
  return view.viewport()->size() * view.devicePixelRatio();
}

}  // namespace

class ReadingWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { QVERIFY(folders_.emplace().IsValid()); }
  void cleanup() { folders_.reset(); }

  // A text without line ends wraps at its SAUCE width, or at 80 columns
  // without one, as its picture does; text with line ends, and lines wider
  // than the view, still wrap at the view's 86 columns.
  void WrapsAsThePicture_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    // Rows with Options > Word Wrap unticked: one a line.
    QTest::addColumn<int>("lines");
    QTest::newRow("one line, no SAUCE") << Logo() << 80 << 3 << 1;
    QTest::newRow("one line and a line end") << Logo() + "\r\n" << 80 << 4 << 2;
    QTest::newRow("SAUCE width 40")
        << Logo() + "\x1A" + SauceBytes("Logo", "A", "G", 0, 1, 0, 40) << 40 << 6 << 1;
    QTest::newRow("SAUCE wider than the view")
        << Logo() + "\x1A" + SauceBytes("Logo", "A", "G", 0, 1, 0, 120) << 86 << 3 << 1;
    QTest::newRow("several lines") << "top\r\n" + Logo() << 86 << 4 << 2;
  }
  void WrapsAsThePicture() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(int, lines);
    const QString art = folders_->Path("logo.nfo");
    Write(art, bytes);
    ScriptedDialogs dialogs;
    TForm1 form(dialogs, nullptr, QFile::encodeName(art).toStdString());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.Memo1.ViewColumns(), size_t{86});
    QCOMPARE(form.Memo1.WrapColumns(), size_t(columns));
    QCOMPARE(form.Memo1.Rows().Columns(), size_t(columns));
    // The empty line after a last line end takes a row of its own.
    QCOMPARE(form.Memo1.Rows().RowCount(), size_t(rows));
    form.WordWrap1.trigger();
    QCOMPARE(form.Memo1.Rows().RowCount(), size_t(lines));
  }

  // Zoom > Resizable Window: the window can be resized and maximised, the
  // view shows as many whole rows and columns as fit, and the choice is
  // remembered; unticked, the window takes its fixed size again.
  void ResizableWindowShowsWholeCells_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("zoom");
    QTest::newRow("1000 x 700") << QSize(1000, 700) << 1;
    QTest::newRow("ragged 733 x 411") << QSize(733, 411) << 1;
    QTest::newRow("zoom 2, 1500 x 1000") << QSize(1500, 1000) << 2;
  }
  void ResizableWindowShowsWholeCells() {
    QFETCH(QSize, size);
    QFETCH(int, zoom);
    const QString art = folders_->Path("long.nfo");
    QByteArray text;
    for (int i = 0; i < 300; ++i) text += QByteArray(200, static_cast<char>('A' + i % 26)) + "\r\n";
    Write(art, text);
    ScriptedDialogs dialogs;
    TForm1 form(dialogs, nullptr, QFile::encodeName(art).toStdString());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QSize fixed = form.size();
    QCOMPARE(form.minimumSize(), form.maximumSize());
    QVERIFY(!form.IsResizable());
    for (int i = 1; i < zoom; ++i) form.ZoomIn1.trigger();
    form.ResizableWindow1.trigger();
    QVERIFY(form.IsResizable());
    QVERIFY(ReadViewerSettings().resizable);
    QVERIFY(form.windowFlags() & Qt::WindowMaximizeButtonHint);
    QVERIFY(form.maximumSize().width() > 1920);
    form.resize(size);
    QTRY_COMPARE(form.size(), size);
    QTRY_COMPARE(form.Memo1.width(), size.width());
    const NfoView& view = form.Memo1;
    const int cellWidth = CellFontWidth(view.Font()) * view.Scale();
    const int cellHeight = CellFontHeight(view.Font()) * view.Scale();
    const QSize pixels = ViewportPixels(view);
    QCOMPARE(view.ViewColumns(), size_t(pixels.width() / cellWidth));
    QCOMPARE(view.VisibleRows(), size_t(pixels.height() / cellHeight));
    QCOMPARE(view.Rows().Columns(), view.ViewColumns());
    // Whole rows only, even in Vorn Pixel at zoom 1.
    QCOMPARE(view.TextArea().height(), static_cast<int>(view.VisibleRows()) * cellHeight);
    // Below the last whole row, the background only.
    const QImage shown = form.Memo1.viewport()->grab().toImage();
    const int below = view.TextArea().bottom() + 1;
    if (below < shown.height()) {
      for (int x = 0; x < shown.width(); x += 7) QCOMPARE(shown.pixel(x, below), 0xFF000000u);
    }
    // The status line stays at the bottom, over the window's width.
    QCOMPARE(form.StatusBar1.geometry().bottom(), size.height() - 1);
    QCOMPARE(form.StatusBar1.width(), size.width());
    // Maximised, the view takes the screen's width, frame left out.
    form.showMaximized();
    QTRY_VERIFY(form.Memo1.width() > 1900);
    QCOMPARE(form.Memo1.width(), form.width());
    form.showNormal();
    form.ResizableWindow1.trigger();
    QVERIFY(!ReadViewerSettings().resizable);
    QCOMPARE(form.minimumSize(), form.maximumSize());
    if (zoom == 1) QCOMPARE(form.size(), fixed);
    // Remembered: a new window starts resizable, at its specified size.
    form.ResizableWindow1.trigger();
    TForm1 again(dialogs);
    QVERIFY(again.IsResizable());
    QVERIFY(again.ResizableWindow1.isChecked());
  }

  // Browsing makes the window resizable without changing the remembered
  // choice.
  void BrowsingUsesAResizableWindow() {
    ScriptedDialogs dialogs;
    TForm1 form(dialogs);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.UseResizableWindow();
    QVERIFY(form.IsResizable());
    QVERIFY(form.isVisible());
    form.resize(900, 600);
    QTRY_COMPARE(form.size(), QSize(900, 600));
    QVERIFY(!ReadViewerSettings().resizable);
  }

  // In full screen Ctrl+- and Ctrl++ pick the scale, down to 1 and up to
  // the largest at which 80 columns fit; a smaller scale shows more rows.
  void FullScreenScaleKeys() {
    ScriptedDialogs dialogs;
    TForm1 form(dialogs);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTest::keyClick(&form, Qt::Key_F11);
    QTRY_COMPARE(form.Memo1.size(), QSize(1920, 1200));
    QCOMPARE(form.Memo1.Scale(), 4);
    QCOMPARE(form.Memo1.VisibleRows(), size_t{25});
    QVERIFY(!form.ZoomIn1.isEnabled());
    QVERIFY(form.ZoomOut1.isEnabled());
    // Scale: rows of 12 pixels each.
    const std::pair<int, size_t> steps[] = {{3, 33}, {2, 50}, {1, 100}, {1, 100}};
    for (const auto& [scale, rows] : steps) {
      QTest::keyClick(&form, Qt::Key_Minus, Qt::ControlModifier);
      QCOMPARE(form.Memo1.Scale(), scale);
      QCOMPARE(form.Memo1.VisibleRows(), rows);
      // 80 columns, centred.
      QCOMPARE(form.Memo1.TextArea().width(), 80 * 6 * scale);
      QCOMPARE(form.Memo1.TextArea().left(), (1920 - 80 * 6 * scale) / 2);
    }
    QVERIFY(!form.ZoomOut1.isEnabled());
    QVERIFY(form.ZoomIn1.isEnabled());
    QTest::keyClick(&form, Qt::Key_Plus, Qt::ControlModifier);
    QCOMPARE(form.Memo1.Scale(), 2);
    // The window's zoom is not touched.
    QCOMPARE(form.Settings().zoom, 1);
    QTest::keyClick(&form, Qt::Key_Escape);
    QTRY_VERIFY(!form.isFullScreen());
    QCOMPARE(form.Memo1.Scale(), 1);
  }

  // Leaving full screen puts the window back where it was, fixed or
  // resizable.
  void LeavingFullScreenRestoresThePlace_data() {
    QTest::addColumn<bool>("resizable");
    QTest::newRow("fixed") << false;
    QTest::newRow("resizable") << true;
  }
  void LeavingFullScreenRestoresThePlace() {
    QFETCH(bool, resizable);
    ScriptedDialogs dialogs;
    TForm1 form(dialogs);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    if (resizable) {
      form.ResizableWindow1.trigger();
      form.resize(1000, 640);
      QTRY_COMPARE(form.size(), QSize(1000, 640));
    }
    form.move(420, 260);
    QTRY_COMPARE(form.pos(), QPoint(420, 260));
    const QRect before = form.geometry();
    QTest::keyClick(&form, Qt::Key_F11);
    QTRY_VERIFY(form.isFullScreen());
    QTRY_COMPARE(form.pos(), QPoint(0, 0));
    QTest::keyClick(&form, Qt::Key_Escape);
    QTRY_VERIFY(!form.isFullScreen());
    QTRY_COMPARE(form.geometry(), before);
    QVERIFY(form.MainMenu1.isVisible() && form.StatusBar1.isVisible());
  }

 private:
  std::optional<ScratchFolders> folders_;
};

int main(int argc, char** argv) {
  return RunOnOffscreenScreen<ReadingWindowTest>(argc, argv, 1920, 1200);
}

#include "reading_window_test.moc"
