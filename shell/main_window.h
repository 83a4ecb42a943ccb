// The main window: a read-only text view showing one information file, a
// status line and the menu of file, colour, music, transparency and help
// commands. Controls and handlers keep the names they were laid out with.
#pragma once

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QStatusBar>
#include <QString>
#include <QWidget>

#include "music_front_end.h"
#include "nfo_view.h"
#include "shell_dialogs.h"

class QDragEnterEvent;
class QDropEvent;
class TForm3;

// The application title: the task-bar name and the caption of the program's
// own error reports.
inline constexpr char kApplicationTitle[] = "Vorn.NFO.viewer v1.1 - Coded by Tamsk[Vorn]";
// The main window's caption ("NF0" with the digit zero).
inline constexpr char kMainCaption[] = "Vorn NF0 Viewer v1.1";
inline constexpr char kDefaultFileName[] = "vorn.nfo";
inline constexpr char kStatusText[] = "NFO Text Controls: PageUp, PageDown, Up, Down";

// The program's 32 x 32 icon (resource ICON/MAINICON); null when missing.
QPixmap ProgramIcon();

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  // Lays the window out and runs FormCreate. `music` may be null while no
  // player is attached. The dialogs and the music front end must outlive the
  // window. A non-empty `startFile` is opened at start-up in place of the
  // default file, as if it had been chosen in the open dialog.
  explicit TForm1(ShellDialogs& dialogs, MusicFrontEnd* music = nullptr,
                  const QString& startFile = QString(), QWidget* parent = nullptr);
  // Runs FormDestroy.
  ~TForm1() override;

  // The about window that Help > About shows; it is created after this
  // window. Null (the default) leaves Help > About without a window to show.
  void SetAboutWindow(TForm3* form) { Form3 = form; }

  // Event handlers.
  void FormCreate();
  void FormDestroy();
  void Open2Click();
  void Close1Click();
  void Exit1Click();
  void extColor1Click();
  void BackgroundColor2Click();
  void Default1Click();
  void Enabled1Click();
  void xm11Click();
  void xm21Click();
  void xm31Click();
  void xm41Click();
  void xm51Click();
  void Enabled2Click();
  void About2Click();

 signals:
  // The window was closed: the program ends.
  void Closed();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  // A local file dropped on the window is opened as if it had been chosen in
  // the open dialog.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // Replaces the view's text with the file's bytes; on failure leaves the view
  // as it was and gives the system's reason.
  bool LoadFileIntoMemo(const QString& path, QString& error);
  // The steps of Open after the dialog: the caption names the open dialog's
  // file, which is read into the view, or an error is shown.
  void ShowChosenFile();
  // Stops the music and starts tune n (1 to 5), checking Enabled1.
  void PlayTune(int n);
  void LayOut();

  ShellDialogs& dialogs_;
  MusicFrontEnd* music_;
  QString startFile_;
  TForm3* Form3 = nullptr;

 public:
  // Controls, parents declared before their children.
  QMenuBar MainMenu1{this};
  QMenu Open1{"&File", this};
  QAction Open2{"Open", this};
  QAction Close1{"&Close", this};
  QAction N2{this};
  QAction Exit1{"&Exit", this};
  QMenu Colors1{"&Options", this};
  QMenu BackgroundColor1{"Color", this};
  QAction extColor1{"Text", this};
  QAction BackgroundColor2{"Background", this};
  QAction N3{this};
  QAction Default1{"Default", this};
  QMenu Music1{"Music", this};
  QAction Enabled1{"Enabled", this};
  QAction N1{this};
  QAction xm11{".xm #1", this};
  QAction xm21{".xm #2", this};
  QAction xm31{".xm #3", this};
  QAction xm41{".xm #4", this};
  QAction xm51{".xm #5", this};
  QMenu ransparency1{"Transparency", this};
  QAction Enabled2{"Enabled", this};
  QMenu About1{"Help", this};
  QAction About2{"About", this};
  NfoView Memo1{this};
  QStatusBar StatusBar1{this};
  QLabel StatusPanel{kStatusText};
  TOpenDialog OpenDialog1;
  TColorDialog ColorDialog1;
};
