// Runs a Qt Test object in an application whose one offscreen screen has the
// size given, whatever QT_QPA_PLATFORM asked, so that what fits the screen
// is known.
#pragma once

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

template <typename Test>
int RunOnOffscreenScreen(int argc, char** argv, int width, int height) {
  QTemporaryDir dir;
  const QString config = dir.filePath("screen.json");
  QFile file(config);
  const QByteArray screen = QStringLiteral(R"({"screens": [{"name": "big", "x": 0, "y": 0, )"
                                           R"("width": %1, "height": %2, "logicalDpi": 96, )"
                                           R"("dpr": 1}]})")
                                .arg(width)
                                .arg(height)
                                .toUtf8();
  if (!file.open(QIODevice::WriteOnly) || file.write(screen) < 0) return 1;
  file.close();
  qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
  QApplication app(argc, argv);
  Test test;
  return QTest::qExec(&test, argc, argv);
}
