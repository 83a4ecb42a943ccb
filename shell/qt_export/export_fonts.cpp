#include "export_fonts.h"

#include <QCoreApplication>

ExportFonts::~ExportFonts() = default;

void ExportFonts::Start() {
  if (application_ != nullptr || QCoreApplication::instance() != nullptr) return;
  // Whatever Qt options or display the environment gives: the offscreen
  // platform has the fonts and needs nothing else.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  application_ = std::make_unique<QGuiApplication>(argc_, argv_);
}
