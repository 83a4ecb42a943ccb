// Qt's font machinery for the command-line exports, started only when a
// picture has a character beyond code page 437: the cells of code page 437
// are drawn from the embedded bitmaps into a QImage, which needs no
// QGuiApplication, platform plugin or font scan; only the fallback fonts
// (drawn by Qt from system fonts) do.
#pragma once

#include <QGuiApplication>
#include <memory>

class ExportFonts {
 public:
  ExportFonts() = default;
  ~ExportFonts();
  ExportFonts(const ExportFonts&) = delete;
  ExportFonts& operator=(const ExportFonts&) = delete;

  // Starts a QGuiApplication on the offscreen platform (which gives the
  // system's fonts without a display), unless one exists. Call it on the
  // thread that created no other Qt application, before the first fallback
  // glyph is drawn; the application lives as long as this object.
  void Start();

 private:
  int argc_ = 1;
  char name_[12] = "vorn-viewer";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QGuiApplication> application_;
};
