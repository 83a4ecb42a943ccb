// The about window: a banner picture and six centred lines of text. It is
// created once, shown at start-up, hidden (not destroyed) by its close box and
// shown again by the main window's Help > About.
#pragma once

#include <QImage>
#include <QLabel>
#include <QString>
#include <QWidget>

class QKeyEvent;

inline constexpr char kAboutCaption[] = "About this...";

// The banner (resource JPEG/BANNER) decoded; a null image when it is missing
// or cannot be decoded.
QImage BannerImage();

class TForm3 : public QWidget {
  Q_OBJECT

 public:
  // Lays the window out and runs FormCreate. The window is not shown yet.
  explicit TForm3(QWidget* parent = nullptr);

  // Event handlers.
  void FormCreate();

 protected:
  // Esc hides the window, as its close box does.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void LayOut();

 public:
  // Controls, top to bottom.
  QLabel Image1{this};
  QLabel Label1{this};
  QLabel Label2{this};
  QLabel Label3{this};
  QLabel Label6{this};
  QLabel Label5{this};
  QLabel Label4{this};
};
