// The text view: layout at its width, drawing, scrolling, selection and copy.
// Run at several screen scales (QT_SCALE_FACTOR) by CTest.
#include "nfo_view.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QImage>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <string>

#include "glyph_masks.h"

// Stands in for the desktop's handler of web and mail links, and records
// what it was asked to open.
class LinkRecorder : public QObject {
  Q_OBJECT

 public:
  LinkRecorder() {
    for (const char* scheme : {"http", "https", "ftp", "mailto", "file"}) {
      QDesktopServices::setUrlHandler(scheme, this, "Open");
    }
  }
  ~LinkRecorder() override {
    for (const char* scheme : {"http", "https", "ftp", "mailto", "file"}) {
      QDesktopServices::unsetUrlHandler(scheme);
    }
  }
  QStringList opened;

 public slots:
  void Open(const QUrl& url) { opened << url.toString(); }
};

namespace {

QImage Grab(NfoView& view) {
  return view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

std::string Repeat(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

}  // namespace

class NfoViewTest : public QObject {
  Q_OBJECT

 private:
  // A view the size of the main window's, shown.
  void Show(NfoView& view) {
    view.resize(537, 361);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
  }

 private slots:
  void UsesWholeDevicePixelsPerFontPixel() {
    NfoView view;
    Show(view);
    const qreal ratio = view.devicePixelRatioF();
    const QByteArray factor = qgetenv("QT_SCALE_FACTOR");
    if (!factor.isEmpty()) QCOMPARE(ratio, factor.toDouble());
    QCOMPARE(view.Scale(), std::max(1, static_cast<int>(ratio)));
  }

  // An 80-column line fits the view beside its scroll bar: one row.
  void FitsEightyColumns() {
    NfoView view;
    Show(view);
    view.SetText(Repeat("\xCD", 80));
    QVERIFY(view.Rows().Columns() >= 80);
    QCOMPARE(view.Rows().RowCount(), size_t{1});
  }

  void WrapsLongLinesAtTheViewWidth() {
    NfoView view;
    Show(view);
    view.SetText(std::string(1000, 'x') + "\r\nend");
    const size_t columns = view.Rows().Columns();
    QCOMPARE(view.Rows().RowCount(), (1000 + columns - 1) / columns + 1);
    QCOMPARE(view.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(view.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  }

  // Only the background and text colours appear, every glyph pixel a whole
  // square of device pixels: nothing is smoothed at any screen scale.
  void DrawsCrispCellsInTheTwoColours() {
    NfoView view;
    Show(view);
    view.SetText("\xDB\xDB\xB0\xB1\xB2 A\xC9\xCD\xBB\r\n\xDB\xDB");
    view.SetBackgroundColor(QColor(0, 0, 128));
    view.SetTextColor(QColor(255, 255, 0));
    const QImage image = Grab(view);
    const int scale = view.Scale();
    const int cellWidth = kCellWidth * scale;
    const int cellHeight = kCellHeight * scale;
    int ink = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const QRgb pixel = image.pixel(x, y) & 0xFFFFFF;
        QVERIFY2(pixel == 0x000080 || pixel == 0xFFFF00,
                 qPrintable(QString("pixel %1,%2 is %3").arg(x).arg(y).arg(pixel, 6, 16)));
        if (pixel == 0xFFFF00) ++ink;
      }
    }
    QVERIFY(ink > 0);
    // The two full blocks of both rows form one solid rectangle.
    for (int y = 0; y < 2 * cellHeight; ++y) {
      for (int x = 0; x < 2 * cellWidth; ++x) QCOMPARE(image.pixel(x, y) & 0xFFFFFF, 0xFFFF00u);
    }
    QCOMPARE(image.pixel(2 * cellWidth, cellHeight) & 0xFFFFFF, 0x000080u);
    // The light shade is a pattern of whole font pixels.
    for (int y = 0; y < cellHeight; y += scale) {
      for (int x = 2 * cellWidth; x < 3 * cellWidth; x += scale) {
        const QRgb corner = image.pixel(x, y);
        for (int dy = 0; dy < scale; ++dy) {
          for (int dx = 0; dx < scale; ++dx) QCOMPARE(image.pixel(x + dx, y + dy), corner);
        }
      }
    }
  }

  // Art in UTF-8 or UTF-16 draws pixel for pixel like its code page 437 form.
  void UnicodeArtDrawsLikeCp437() {
    NfoView plain;
    Show(plain);
    plain.SetText("\xC9\xCD\xBB \xB0\xB1\xB2\xDB\x01\r\n\xBA\x9B\xE1\xBA");
    NfoView utf8;
    Show(utf8);
    utf8.SetText(
        "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97 \xE2\x96\x91\xE2\x96\x92\xE2\x96\x93"
        "\xE2\x96\x88\xE2\x98\xBA\r\n\xE2\x95\x91\xC2\xA2\xC3\x9F\xE2\x95\x91");
    QCOMPARE(Grab(utf8), Grab(plain));
  }

  // Characters beyond code page 437 draw inside their cells: one cell for a
  // narrow one, two for a wide one, a box for one no font has.
  void DrawsCharactersBeyondCp437InTheirCells_data() {
    QTest::addColumn<QByteArray>("utf8");
    QTest::addColumn<int>("cells");
    QTest::newRow("Cyrillic") << QByteArray("\xD0\x96") << 1;
    QTest::newRow("euro sign") << QByteArray("\xE2\x82\xAC") << 1;
    QTest::newRow("CJK") << QByteArray("\xE6\x97\xA5") << 2;
    QTest::newRow("fullwidth A") << QByteArray("\xEF\xBC\xA1") << 2;
    QTest::newRow("no font has it") << QByteArray("\xF4\x8F\xBF\xBD") << 1;  // U+10FFFD
  }
  void DrawsCharactersBeyondCp437InTheirCells() {
    QFETCH(QByteArray, utf8);
    QFETCH(int, cells);
    NfoView view;
    Show(view);
    // The character between two blanks, then a full block to mark the cell
    // after it.
    view.SetText((" " + utf8 + "\xE2\x96\x88").toStdString());
    QCOMPARE(view.Text().LineLength(0), size_t(2 + cells));
    const QImage image = Grab(view);
    const int cellWidth = kCellWidth * view.Scale();
    const int cellHeight = kCellHeight * view.Scale();
    const auto inkIn = [&](int fromX, int toX) {
      int ink = 0;
      for (int y = 0; y < cellHeight; ++y) {
        for (int x = fromX; x < toX; ++x) ink += (image.pixel(x, y) & 0xFFFFFF) != 0;
      }
      return ink;
    };
    QCOMPARE(inkIn(0, cellWidth), 0);
    QVERIFY(inkIn(cellWidth, (1 + cells) * cellWidth) > 0);
    if (cells == 2) QVERIFY(inkIn(2 * cellWidth, 3 * cellWidth) > 0);
    // The full block after it is whole: nothing was drawn over it.
    QCOMPARE(inkIn((1 + cells) * cellWidth, (2 + cells) * cellWidth), cellWidth * cellHeight);
    QCOMPARE(inkIn((2 + cells) * cellWidth, (3 + cells) * cellWidth), 0);
  }

  // ANSI art is drawn on its own screen, whatever the user's colours: light
  // grey on black, bold bright white, the 16 text-mode colours, 256-colour
  // and 24-bit ones, and black beside the art. A plain file keeps the user's.
  void DrawsAnsiColours() {
    NfoView view;
    Show(view);
    view.SetTextColor(QColor(0, 255, 0));
    view.SetBackgroundColor(QColor(0, 0, 128));
    view.SetText(
        "\xDB\x1B[1m\xDB\x1B[0;1;31m\xDB\x1B[0;44m \x1B[0m\xDB\x1B[38;5;208m\xDB"
        "\x1B[38;2;1;2;3m\xDB\r\n");
    const QImage image = Grab(view);
    const int cellWidth = kCellWidth * view.Scale();
    const int y = kCellHeight * view.Scale() / 2;
    const auto colourOfCell = [&](int cell, int row = 0) {
      return image.pixel(cell * cellWidth + cellWidth / 2, y + row * kCellHeight * view.Scale()) &
             0xFFFFFF;
    };
    QCOMPARE(colourOfCell(0), 0xAAAAAAu);
    QCOMPARE(colourOfCell(1), 0xFFFFFFu);
    QCOMPARE(colourOfCell(2), 0xFF5555u);
    QCOMPARE(colourOfCell(3), 0x0000AAu);
    QCOMPARE(colourOfCell(4), 0xAAAAAAu);
    QCOMPARE(colourOfCell(5), 0xFF8700u);
    QCOMPARE(colourOfCell(6), 0x010203u);
    QCOMPARE(colourOfCell(7), 0x000000u);
    QCOMPARE(colourOfCell(0, 1), 0x000000u);
    view.SetText("\xDB\r\n");
    const QImage plain = Grab(view);
    QCOMPARE(plain.pixel(cellWidth / 2, y) & 0xFFFFFF, 0x00FF00u);
    QCOMPARE(plain.pixel(cellWidth + cellWidth / 2, y) & 0xFFFFFF, 0x000080u);
  }

  // Copy gives the decoded characters, wide ones once.
  void CopiesDecodedCharacters() {
    NfoView view;
    Show(view);
    view.SetText("\xE6\x97\xA5\xE2\x96\x93\xD0\x96\r\n\x1B");
    view.SelectAll();
    QCOMPARE(view.SelectedText(), QString("日▓Ж\n←"));
  }

  void KeysScrollTheText() {
    NfoView view;
    Show(view);
    std::string text;
    for (int line = 0; line < 200; ++line) text += "line " + std::to_string(line) + "\r\n";
    view.SetText(text);
    const size_t page = view.VisibleRows();
    QVERIFY(page >= 10);
    QCOMPARE(view.TopRow(), size_t{0});
    QTest::keyClick(&view, Qt::Key_PageDown);
    QCOMPARE(view.TopRow(), page);
    QTest::keyClick(&view, Qt::Key_Down);
    QCOMPARE(view.TopRow(), page + 1);
    QTest::keyClick(&view, Qt::Key_Up);
    QTest::keyClick(&view, Qt::Key_Up);
    QCOMPARE(view.TopRow(), page - 1);
    QTest::keyClick(&view, Qt::Key_PageUp);
    QCOMPARE(view.TopRow(), size_t{0});
    QTest::keyClick(&view, Qt::Key_End);
    QCOMPARE(view.TopRow(), view.Rows().RowCount() - page);
    QTest::keyClick(&view, Qt::Key_PageDown);
    QCOMPARE(view.TopRow(), view.Rows().RowCount() - page);
    QTest::keyClick(&view, Qt::Key_Home);
    QCOMPARE(view.TopRow(), size_t{0});
  }

  void NewTextStartsAtTheTop() {
    NfoView view;
    Show(view);
    view.SetText(Repeat("x\n", 500));
    view.verticalScrollBar()->setValue(300);
    view.SetText("short");
    QCOMPARE(view.TopRow(), size_t{0});
    QCOMPARE(view.Rows().RowCount(), size_t{1});
  }

  // Select all and copy: the clipboard gets the glyphs as Unicode.
  void CopiesTheSelectionAsUnicode() {
    NfoView view;
    Show(view);
    view.SetText("\xC9\xCD\xBB\r\n\xBA\x01\tx\r\n\xC8\xCD\xBC");
    QVERIFY(!view.HasSelection());
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QString("╔═╗\n║☺      x\n╚═╝"));
  }

  // A drag with the mouse selects from the press to the release, over rows.
  void SelectsWithTheMouse() {
    NfoView view;
    Show(view);
    view.SetText("abcdef\r\nghijkl\r\nmnopqr");
    const qreal ratio = view.devicePixelRatioF();
    const auto cell = [&](int column, int row) {
      // The left edge of a cell, half-way down its row, in widget pixels.
      return QPoint(static_cast<int>(column * kCellWidth * view.Scale() / ratio),
                    static_cast<int>((row + 0.5) * kCellHeight * view.Scale() / ratio));
    };
    QWidget* area = view.viewport();
    QTest::mousePress(area, Qt::LeftButton, {}, cell(2, 0));
    QTest::mouseMove(area, cell(3, 1));
    QTest::mouseRelease(area, Qt::LeftButton, {}, cell(3, 1));
    QCOMPARE(view.SelectedText(), QString("cdef\nghi"));
    // The selected cells are drawn inverted.
    const QImage image = Grab(view);
    const int x = 2 * kCellWidth * view.Scale();
    QCOMPARE(image.pixel(x, 0) & 0xFFFFFF, 0xFFFFFFu);
    // Shift extends the selection from the same anchor.
    QTest::mouseClick(area, Qt::LeftButton, Qt::ShiftModifier, cell(1, 2));
    QCOMPARE(view.SelectedText(), QString("cdef\nghijkl\nm"));
  }

  // A link too long to hand to a program is not opened, and the view says
  // why; one just within the limit opens.
  void SaysWhyALinkTooLongIsNotOpened() {
    LinkRecorder recorder;
    NfoView view;
    Show(view);
    QSignalSpy notOpened(&view, &NfoView::LinkNotOpened);
    const std::string start = "http://x.example/";
    const auto limit = static_cast<size_t>(NfoView::kLinkLimit);
    for (const size_t length : {limit, limit + 1, size_t{300000}}) {
      view.SetText(start + std::string(length - start.size(), 'a'));
      const QPoint first(kCellWidth * view.Scale() / 2, kCellHeight * view.Scale() / 2);
      QVERIFY(!view.LinkAt(first).isEmpty());
      QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, first);
    }
    QCOMPARE(recorder.opened.size(), 1);
    QCOMPARE(recorder.opened[0].size(), NfoView::kLinkLimit);
    QCOMPARE(notOpened.size(), 2);
    QCOMPARE(
        notOpened[0][0].toString(),
        QString("Link not opened: it is 128 KB long, over the 128 KB a program can be handed"));
    QVERIFY(notOpened[1][0].toString().startsWith("Link not opened: it is 293 KB long"));
  }

  // Links are underlined in the text colour on the lowest font pixel row of
  // their cells, show a pointing hand and their target, and open on a click
  // that selects nothing, even where the link has wrapped to the next row.
  void OpensLinksOnAClick() {
    LinkRecorder recorder;
    NfoView view;
    Show(view);
    const size_t columns = view.Rows().Columns();
    // Row 0: a box, a mail address; row 1 on: a link that wraps.
    const std::string wrapped = std::string(columns - 6, ' ') + "https://w.example/long/path";
    view.SetText("\xBA mail@vorn.example \xBA\r\n" + wrapped);
    view.SetTextColor(QColor(255, 255, 0));
    const qreal ratio = view.devicePixelRatioF();
    const int scale = view.Scale();
    const auto cell = [&](size_t column, int row) {
      return QPoint(static_cast<int>((column + 0.5) * kCellWidth * scale / ratio),
                    static_cast<int>((row + 0.5) * kCellHeight * scale / ratio));
    };
    QCOMPARE(view.LinkAt(cell(0, 0)), QString());
    QCOMPARE(view.LinkAt(cell(2, 0)), QString("mailto:mail@vorn.example"));
    QCOMPARE(view.LinkAt(cell(18, 0)), QString("mailto:mail@vorn.example"));
    QCOMPARE(view.LinkAt(cell(19, 0)), QString());
    QCOMPARE(view.LinkAt(cell(columns - 1, 1)), QString("https://w.example/long/path"));
    QCOMPARE(view.LinkAt(cell(3, 2)), QString("https://w.example/long/path"));

    // The underline: yellow across the link's cells on the lowest pixel
    // row, background under the box character.
    const QImage image = Grab(view);
    const int bottom = kCellHeight * scale - 1;
    for (int x = 2 * kCellWidth * scale; x < 19 * kCellWidth * scale; ++x) {
      QCOMPARE(image.pixel(x, bottom) & 0xFFFFFF, 0xFFFF00u);
    }
    QCOMPARE(image.pixel(19 * kCellWidth * scale + 1, bottom) & 0xFFFFFF, 0u);
    QCOMPARE(image.pixel(1 * kCellWidth * scale + 1, bottom) & 0xFFFFFF, 0u);

    QWidget* area = view.viewport();
    QTest::mouseMove(area, cell(5, 0));
    QCOMPARE(area->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseMove(area, cell(0, 0));
    QCOMPARE(area->cursor().shape(), Qt::IBeamCursor);

    QTest::mouseClick(area, Qt::LeftButton, {}, cell(3, 2));
    QTest::mouseClick(area, Qt::LeftButton, {}, cell(4, 0));
    QCOMPARE(recorder.opened,
             QStringList({"https://w.example/long/path", "mailto:mail@vorn.example"}));
    // A drag across a link selects and opens nothing.
    QTest::mousePress(area, Qt::LeftButton, {}, cell(3, 0));
    QTest::mouseMove(area, cell(8, 0));
    QTest::mouseRelease(area, Qt::LeftButton, {}, cell(8, 0));
    QVERIFY(view.HasSelection());
    QCOMPARE(recorder.opened.size(), 2);
    // The context menu over a link copies its address; elsewhere it has no
    // such item.
    const auto menuItems = [&](QPoint at, bool copyFirst) {
      QStringList items;
      QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) return;
        for (QAction* action : menu->actions()) {
          if (!action->isSeparator()) items << action->text();
        }
        if (copyFirst) menu->actions().front()->trigger();
        menu->close();
      });
      QContextMenuEvent event(QContextMenuEvent::Mouse, at, area->mapToGlobal(at));
      QApplication::sendEvent(area, &event);
      return items;
    };
    QCOMPARE(menuItems(cell(4, 0), true).value(0), QString("Copy Link Address"));
    QCOMPARE(QApplication::clipboard()->text(), QString("mailto:mail@vorn.example"));
    QVERIFY(!menuItems(cell(0, 0), false).contains("Copy Link Address"));
    // Pressed on a link, released off it: nothing opens.
    QTest::mouseClick(area, Qt::LeftButton, {}, cell(0, 0));
    QTest::mousePress(area, Qt::LeftButton, {}, cell(3, 0));
    QTest::mouseRelease(area, Qt::LeftButton, {}, cell(3, 1));
    QCOMPARE(recorder.opened.size(), 2);
  }

  // Without word wrap a long line takes one row, a horizontal scroll bar
  // shows the rest, and the cells move by whole columns.
  void WordWrapOffScrollsAcross() {
    NfoView view;
    Show(view);
    view.SetText(std::string(1000, 'x') + "\r\n\xDB" + std::string(299, '-') + "\xDB");
    const size_t viewColumns = view.Rows().Columns();
    QVERIFY(view.Rows().RowCount() > 2);
    view.SetWordWrap(false);
    QCOMPARE(view.Rows().RowCount(), size_t{2});
    QCOMPARE(view.Rows().RowAt(view.Text(), 0).length, size_t{1000});
    QCOMPARE(view.horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    QScrollBar* across = view.horizontalScrollBar();
    QTRY_VERIFY(across->isVisible());
    QCOMPARE(across->maximum(), static_cast<int>(1000 - viewColumns));
    // Scrolled to column 300, the second line's last block is in the first
    // cell, whole.
    const int scale = view.Scale();
    across->setValue(300);
    QCOMPARE(view.LeftColumn(), size_t{300});
    QImage image = Grab(view);
    for (int y = kCellHeight * scale; y < 2 * kCellHeight * scale; ++y) {
      for (int x = 0; x < kCellWidth * scale; ++x)
        QCOMPARE(image.pixel(x, y) & 0xFFFFFF, 0xFFFFFFu);
    }
    QTest::keyClick(&view, Qt::Key_Left);
    QCOMPARE(view.LeftColumn(), size_t{299});
    // On again: wrapped at the view's width, no scroll bar, from column 0.
    view.SetWordWrap(true);
    QCOMPARE(view.Rows().Columns(), viewColumns);
    QCOMPARE(view.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(view.LeftColumn(), size_t{0});
  }

  // Ctrl+X is not the view's: a shortcut of the window may take it.
  void LeavesOtherKeysAlone() {
    NfoView view;
    Show(view);
    QKeyEvent cut(QEvent::KeyPress, Qt::Key_X, Qt::ControlModifier, "x");
    QApplication::sendEvent(&view, &cut);
    QVERIFY(!cut.isAccepted());
  }

  // A huge file with one endless line: laid out at once, and its last row
  // can be shown.
  void ShowsOneHugeLine() {
    NfoView view;
    Show(view);
    const size_t size = 8 * 1000 * 1000;
    view.SetText(std::string(size, '\xB1'));
    const size_t columns = view.Rows().Columns();
    QCOMPARE(view.Rows().RowCount(), (size + columns - 1) / columns);
    QTest::keyClick(&view, Qt::Key_End);
    const ScreenRow last = view.Rows().RowAt(view.Text(), view.Rows().RowCount() - 1);
    QCOMPARE(last.offset + last.length, size);
    QVERIFY(!Grab(view).isNull());
  }
};

QTEST_MAIN(NfoViewTest)
#include "nfo_view_test.moc"
