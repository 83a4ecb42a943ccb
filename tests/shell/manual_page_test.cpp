// The manual page vorn-viewer(1) against the program: every menu item (with
// the path of submenus that leads to it), every key of the menu and of the
// window, and every command-line option of --help appear in it.
#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include "command_line_help.h"
#include "main_window.h"
#include "scratch_config.h"
#include "scripted_dialogs.h"

namespace {

// The page's text with the roff escapes and quotes a reader does not see
// taken out: "\-" is "-", "\(mu" is "×", "\&..." is "...".
QString ManualText() {
  QFile file(MANUAL_PAGE);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QString text = QString::fromUtf8(file.readAll());
  text.replace("\\-", "-").replace("\\(mu", "×").replace("\\&", "").replace('"', "");
  static const QRegularExpression fonts(R"(\\f[BIRP])");
  text.remove(fonts);
  return text;
}

// A menu caption as the page writes it: no mnemonic marks, "..." for "…".
QString Caption(QString text) {
  text.replace("&&", "\x01").remove('&').replace("\x01", "&");
  return text.replace("…", "...");
}

// A key as the page writes it: "Ctrl+O", "F11", "Alt+Return".
QString Key(const QKeySequence& key) { return key.toString(QKeySequence::PortableText); }

}  // namespace

class ManualPageTest : public QObject {
  Q_OBJECT

 private slots:
  void EveryMenuItemIsDescribed() {
    ScratchConfig config;
    ScriptedDialogs dialogs;
    TForm1 form(dialogs);
    const QString manual = ManualText();
    QVERIFY(!manual.isEmpty());
    int items = 0;
    // Depth first through the menu bar: each submenu's path, then its items.
    const std::function<void(const QWidget*, const QString&)> walk = [&](const QWidget* menu,
                                                                         const QString& path) {
      for (QAction* action : menu->actions()) {
        if (action->isSeparator()) continue;
        // Recent Files' entries are file names, written in as files open.
        if (action->objectName().startsWith("RecentFile")) continue;
        const QString caption = Caption(action->text());
        const QString where = path.isEmpty() ? caption : path + " > " + caption;
        if (QMenu* submenu = action->menu()) {
          QVERIFY2(path.isEmpty() || manual.contains(where), qPrintable(where));
          walk(submenu, where);
          continue;
        }
        ++items;
        QVERIFY2(manual.contains(caption), qPrintable(where));
        for (const QKeySequence& key : action->shortcuts()) {
          QVERIFY2(manual.contains(Key(key)), qPrintable(where + ": " + Key(key)));
        }
      }
    };
    walk(&form.MainMenu1, QString());
    QVERIFY(items > 30);
    // The keys of the window outside the menu.
    for (const QAction* action : form.actions()) {
      for (const QKeySequence& key : action->shortcuts()) {
        QVERIFY2(manual.contains(Key(key)), qPrintable(action->objectName() + ": " + Key(key)));
      }
    }
  }

  // Every option --help lists, by its long and short names.
  void EveryOptionIsDescribed() {
    const QString manual = ManualText();
    static const QRegularExpression option(R"((?<![\w-])(--?[a-z][a-z-]*))");
    QStringList options;
    for (const QRegularExpressionMatch& match :
         option.globalMatch(QString::fromStdString(ViewerHelpText()))) {
      if (!options.contains(match.captured(1))) options << match.captured(1);
    }
    QVERIFY2(options.size() >= 9, qPrintable(options.join(' ')));
    for (const QString& name : options) {
      QVERIFY2(manual.contains(QRegularExpression(QRegularExpression::escape(name) + R"(\b)")),
               qPrintable(name));
    }
  }
};

QTEST_MAIN(ManualPageTest)
#include "manual_page_test.moc"
