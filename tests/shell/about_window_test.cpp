// The about window, Help > About and the transparency switch.
#include "about_window.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPointer>
#include <QTest>
#include <QWindow>

#include "main_window.h"
#include "scripted_dialogs.h"
#include "window_opacity.h"

namespace {

// Counts the top-level widgets that are TForm3, since qobject_cast yields nullptr for any other
// widget; the tests use it to show that showing the about window again reuses the one window
// rather than making another.
int AboutWindowCount() {
  int count = 0;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (qobject_cast<TForm3*>(widget) != nullptr) ++count;
  }
  return count;
}

}  // namespace

// Each slot ending in _data supplies the rows for the slot of the same name without that suffix,
// and Qt Test runs that slot once per row.
class Form3Test : public QObject {
  Q_OBJECT

 private slots:
  void LaysOutTheWindow() {
    TForm3 form;
    QCOMPARE(form.objectName(), QString("Form3"));
    QCOMPARE(form.windowTitle(), QString("About this..."));
    QCOMPARE(form.pos(), QPoint(250, 204));
    // Equal minimum and maximum sizes fix the window at 319 x 222, so it cannot be resized.
    QCOMPARE(form.minimumSize(), QSize(319, 222));
    QCOMPARE(form.maximumSize(), QSize(319, 222));
    QVERIFY(form.windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(!form.windowIcon().isNull());
    QVERIFY(!form.isVisible());

    // The label's box of 321 x 113 is larger than the 320 x 109 pixmap, so top-left alignment
    // keeps the banner at its natural size in the corner; the box also runs two pixels past the
    // 319-pixel window.
    QCOMPARE(form.Image1.geometry(), QRect(0, 0, 321, 113));
    QCOMPARE(form.Image1.pixmap().size(), QSize(320, 109));
    QCOMPARE(form.Image1.alignment(), Qt::AlignLeft | Qt::AlignTop);
  }

  // Each line: its text, its box (as laid out, or widened evenly about the
  // same centre when the text needs more room), its colour and its font.
  void LaysOutTheLines_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("teal");
    QTest::newRow("Label1") << "Label1" << QRect(8, 120, 305, 17)
                            << "Vorn NFO viewer v1.1 - Coded & GFXed by Tamsk[Vorn]" << false;
    QTest::newRow("Label2") << "Label2" << QRect(8, 138, 305, 17) << "Greetz fly out to:" << true;
    QTest::newRow("Label3") << "Label3" << QRect(8, 155, 302, 17)
                            << "All my real friends out there... Probably they never will see this!"
                            << false;
    QTest::newRow("Label6") << "Label6" << QRect(0, 169, 321, 13)
                            << "Thanks to the whole Vorn team for the tunes, art and code!"
                            << false;
    QTest::newRow("Label5") << "Label5" << QRect(8, 184, 305, 17)
                            << "Special thanks to YOU ;) for using this little tool! *EnJoY*!"
                            << false;
  }
  void LaysOutTheLines() {
    QFETCH(QString, name);
    QFETCH(QRect, box);
    QFETCH(QString, text);
    QFETCH(bool, teal);
    TForm3 form;
    auto* label = form.findChild<QLabel*>(name);
    QVERIFY(label != nullptr);
    QCOMPARE(label->text(), text);
    QCOMPARE(label->alignment(), Qt::AlignHCenter | Qt::AlignTop);
    QCOMPARE(QFontInfo(label->font()).family(), QString("Liberation Sans"));
    QCOMPARE(label->font().pixelSize(), 11);
    const QRect placed = label->geometry();
    const int textWidth = QFontMetrics(label->font()).horizontalAdvance(text);
    QCOMPARE(placed.top(), box.top());
    QCOMPARE(placed.height(), box.height());
    // The top and height always match the laid-out box; the width may grow only when the text
    // needs it. For example, the box (8, 120, 305, 17) spans x 8 to 312, so its centre x is (8 +
    // 312) / 2 = 160, and a widened label must stay within one pixel of that.
    if (textWidth <= box.width()) {
      QCOMPARE(placed, box);
    } else {
      QVERIFY(placed.width() >= textWidth);
      QVERIFY(qAbs(placed.center().x() - box.center().x()) <= 1);
      // A widened label must still lie within the window's columns 0 to 318.
      QVERIFY(placed.left() >= 0 && placed.right() < 319);
    }
    const QColor color = label->palette().color(QPalette::WindowText);
    if (teal) {
      QCOMPARE(color, QColor(0, 128, 128));
    } else {
      // Lines that are not teal must carry the form's own text colour.
      QCOMPARE(color, form.palette().color(QPalette::WindowText));
    }
  }

  // The closing line: a casual face, sized to its text, starting at the left
  // edge and running past the window's right edge.
  void LaysOutTheClosingLine() {
    TForm3 form;
    const QString text = form.Label4.text();
    QVERIFY(text.contains("Vorn team"));
    QVERIFY(text.contains("2026"));
    QVERIFY(text.startsWith(". ") && text.endsWith(" ."));
    QCOMPARE(QFontInfo(form.Label4.font()).family(), QString("Comic Neue"));
    QCOMPARE(form.Label4.font().pixelSize(), 11);
    QCOMPARE(form.Label4.pos(), QPoint(0, 208));
    // The label's size equals its size hint, so it is sized to its text; the next check then shows
    // that the text runs past the window's right edge.
    QCOMPARE(form.Label4.size(), form.Label4.sizeHint());
    QVERIFY(form.Label4.width() > 319);
    QCOMPARE(form.Label4.palette().color(QPalette::WindowText), QColor(0, 128, 128));
  }

  void DecodesTheBanner() { QCOMPARE(BannerImage().size(), QSize(320, 109)); }

  // The close box hides the about window; Help > About shows the same window
  // again and brings it to the front, also by F1 with the text view focused.
  void AboutShowsTheOneWindow() {
    ScriptedDialogs dialogs;
    TForm1 form(dialogs);
    // The QPointer becomes null if the window is destroyed, so the check after close() shows that
    // the close box only hides the window.
    QPointer<TForm3> about(new TForm3);
    form.SetAboutWindow(about);
    about->show();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(about));
    QVERIFY(QTest::qWaitForWindowActive(&form));

    QVERIFY(about->close());
    QVERIFY(about);
    QVERIFY(!about->isVisible());

    form.About2.trigger();
    QVERIFY(about->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(about));
    QCOMPARE(AboutWindowCount(), 1);

    // Already shown, behind the main window: F1 in the view brings it up.
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // Focus must sit in Memo1 so that the F1 key press reaches the main window through the text
    // view.
    QCOMPARE(QApplication::focusWidget(), &form.Memo1);
    QTest::keyClick(&form.Memo1, Qt::Key_F1);
    QVERIFY(QTest::qWaitForWindowActive(about));
    QCOMPARE(AboutWindowCount(), 1);

    // This time the window is hidden, not just behind the main window, and F1 must show it again.
    QVERIFY(about->close());
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTest::keyClick(&form.Memo1, Qt::Key_F1);
    QVERIFY(about->isVisible());
    QCOMPARE(AboutWindowCount(), 1);
    // The about window was created with new and no parent, so the test deletes it itself.
    delete about.data();
  }

  // Transparency > Enabled: the main window at 190/255 while checked, opaque
  // again when cleared; the about window is never touched.
  void TransparencyTogglesTheMainWindow() {
    ScriptedDialogs dialogs;
    TForm1 form(dialogs);
    TForm3 about;
    form.SetAboutWindow(&about);
    about.show();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.windowOpacity(), 1.0);

    form.Enabled2.trigger();
    QVERIFY(form.Enabled2.isChecked());
    // Both the widget's opacity and its QWindow's opacity must change; QCOMPARE on doubles is
    // fuzzy, so 190 / 255.0 (about 0.745) matches.
    QCOMPARE(form.windowOpacity(), 190 / 255.0);
    QCOMPARE(form.windowHandle()->opacity(), 190 / 255.0);
    QCOMPARE(about.windowOpacity(), 1.0);

    form.Enabled2.trigger();
    QVERIFY(!form.Enabled2.isChecked());
    QCOMPARE(form.windowOpacity(), 1.0);
    QCOMPARE(form.windowHandle()->opacity(), 1.0);
    QCOMPARE(about.windowOpacity(), 1.0);
  }

  void SetWindowAlphaSetsTheOpacity_data() {
    QTest::addColumn<QList<int>>("alphas");
    QTest::addColumn<qreal>("opacity");
    // Alphas are applied in order and the last one decides: alpha a gives opacity a / 255. For
    // example, "190 then 255" ends at 1.0, so 255 restores a window that was translucent.
    QTest::newRow("255 on an opaque window") << QList<int>{255} << 1.0;
    QTest::newRow("190 twice") << QList<int>{190, 190} << 190 / 255.0;
    QTest::newRow("190 then 255") << QList<int>{190, 255} << 1.0;
    QTest::newRow("0 is invisible") << QList<int>{0} << 0.0;
    QTest::newRow("254") << QList<int>{254} << 254 / 255.0;
  }
  void SetWindowAlphaSetsTheOpacity() {
    QFETCH(QList<int>, alphas);
    QFETCH(qreal, opacity);
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The row values lie between 0 and 255, so the cast to uint8_t never wraps.
    for (int alpha : alphas) SetWindowAlpha(&window, static_cast<uint8_t>(alpha));
    QCOMPARE(window.windowOpacity(), opacity);
    QCOMPARE(window.windowHandle()->opacity(), opacity);
  }
};

// QTEST_MAIN builds a full QApplication, which the tests need because they show windows and wait
// for them to be exposed or active.
QTEST_MAIN(Form3Test)
#include "about_window_test.moc"
