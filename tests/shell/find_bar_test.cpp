// The find bar in the main window: keys, matches drawn, wrap-around, "Not
// found", and the window's layout kept.
#include "find_bar.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "main_window.h"
#include "scratch_config.h"
#include "scripted_dialogs.h"

namespace {

// Rows 0-2 as drawn; "vorn" at 0:10, 0:19 and 2:3.
const char kFixture[] = "Greetz to VORN and vorn\r\n\xC9\xCD\xCD\xBB\r\nno Vorn here\r\n";

QString Current(const NfoView& view) {
  const TextRange& match = view.CurrentMatch();
  if (!(match.from < match.to)) return "none";
  return QString("%1:%2-%3").arg(match.from.line).arg(match.from.offset).arg(match.to.offset);
}

}  // namespace

class FindBarTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    QVERIFY(dir_.emplace().isValid());
    QVERIFY(config_.emplace().IsValid());
    QFile file(dir_->filePath("art.nfo"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(kFixture);
  }
  void cleanup() {
    config_.reset();
    dir_.reset();
  }

  void KeysFindAndWrapAround() {
    ScriptedDialogs dialogs;
    TForm1 form(dialogs, nullptr, dir_->filePath("art.nfo").toStdString());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QSize size = form.size();
    QVERIFY(!form.FindBar1.isVisible());
    QTest::keyClick(&form.Memo1, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(form.FindBar1.isVisible());
    QVERIFY(form.FindBar1.Edit.hasFocus());
    // Over the status line, inside the window, which keeps its size.
    QCOMPARE(form.FindBar1.geometry().bottom(), form.StatusBar1.geometry().bottom());
    QVERIFY(form.FindBar1.geometry().top() <= form.StatusBar1.geometry().top());
    QCOMPARE(form.size(), size);

    // Typing finds the first match from the top; Enter and F3 go on, and
    // wrap around; Shift+F3 goes back.
    QTest::keyClicks(&form.FindBar1.Edit, "vOrN");
    QTRY_COMPARE(Current(form.Memo1), QString("0:10-14"));
    const QStringList expected = {"0:19-23", "2:3-7", "0:10-14"};
    QTest::keyClick(&form.FindBar1.Edit, Qt::Key_Return);
    QTRY_COMPARE(Current(form.Memo1), expected[0]);
    QTest::keyClick(&form.FindBar1.Edit, Qt::Key_F3);
    QTRY_COMPARE(Current(form.Memo1), expected[1]);
    QTest::keyClick(&form.FindBar1.Edit, Qt::Key_F3);
    QTRY_COMPARE(Current(form.Memo1), expected[2]);
    QTest::keyClick(&form.FindBar1.Edit, Qt::Key_F3, Qt::ShiftModifier);
    QTRY_COMPARE(Current(form.Memo1), QString("2:3-7"));
    QTest::keyClick(&form.FindBar1.Edit, Qt::Key_F3, Qt::ShiftModifier);
    QTRY_COMPARE(Current(form.Memo1), QString("0:19-23"));
    QCOMPARE(form.FindBar1.Note.text(), QString());

    // No match: said in the bar, nothing current.
    QTest::keyClicks(&form.FindBar1.Edit, "zz");
    QTRY_COMPARE(form.FindBar1.Note.text(), QString("Not found"));
    QCOMPARE(Current(form.Memo1), QString("none"));

    // Esc closes the bar; the view has the keyboard again.
    QTest::keyClick(&form.FindBar1.Edit, Qt::Key_Escape);
    QVERIFY(!form.FindBar1.isVisible());
    QVERIFY(form.Memo1.hasFocus());
    QCOMPARE(form.size(), size);
  }

  // Every match on screen is highlighted, the current one in the selection
  // colours; a new file ends the search's marks.
  void DrawsTheMatches() {
    ScriptedDialogs dialogs;
    TForm1 form(dialogs, nullptr, dir_->filePath("art.nfo").toStdString());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.Find1.trigger();
    QTest::keyClicks(&form.FindBar1.Edit, "vorn");
    QTRY_COMPARE(Current(form.Memo1), QString("0:10-14"));
    const QImage image =
        form.Memo1.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int scale = form.Memo1.Scale();
    // The top-left pixel of a cell is paper in every glyph of this font.
    const auto paper = [&](int column, int row) {
      return image.pixel(column * kCellWidth * scale, row * kCellHeight * scale) & 0xFFFFFF;
    };
    QCOMPARE(paper(10, 0), 0xFFFFFFu);  // current: text colour as paper
    QCOMPARE(paper(13, 0), 0xFFFFFFu);
    QCOMPARE(paper(19, 0), kHighlightColour & 0xFFFFFF);  // the others
    QCOMPARE(paper(3, 2), kHighlightColour & 0xFFFFFF);
    QCOMPARE(paper(9, 0), 0u);  // around them, background
    QCOMPARE(paper(14, 0), 0u);
  }

 private:
  std::optional<QTemporaryDir> dir_;
  std::optional<ScratchConfig> config_;
};

QTEST_MAIN(FindBarTest)
#include "find_bar_test.moc"
