// The main window: a read-only text view showing one information file, a
// status line and the menu of file, colour, music, transparency and help
// commands. Controls and handlers keep the names they were laid out with.
#pragma once

#include <QAction>
#include <QActionGroup>
#include <QDateTime>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>

#include "file_loader.h"
#include "find_bar.h"
#include "music_front_end.h"
#include "nfo_text.h"
#include "nfo_view.h"
#include "shell_dialogs.h"
#include "viewer_settings.h"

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
// Shown in place of kStatusText while the text and the background have the
// same colour, so that the text does not vanish without a word.
inline constexpr char kSameColourText[] = "Text and background are the same colour";
// Shown for a few seconds when a selection is too big to copy.
inline constexpr char kCopyRefusedText[] = "Not copied: the selection is over 128 M characters";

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

  // The remembered values: read from the settings file at creation, kept up
  // to date by the commands and written back at every change.
  const ViewerSettings& Settings() const { return settings_; }
  // True while a big file loads on the loader's thread.
  bool IsLoading() const { return loader_.Busy(); }
  // Remember a new choice of text decoding ("auto" or a code page's name),
  // or of word wrap.
  void RememberEncoding(const QString& encoding);
  void RememberWordWrap(bool on);

  // Event handlers, named after their control and event: the window's create
  // and destroy, and each menu item's click (tied to its item in the menu
  // table).
  void FormCreate();
  void FormDestroy();
  void Open2Click();
  void Close1Click();
  void ClearRecentFiles1Click();
  void Properties1Click();
  void ExportPng1Click();
  void ExportText1Click();
  void Exit1Click();
  void extColor1Click();
  void BackgroundColor2Click();
  void Default1Click();
  void EncodingClick();
  void Enabled1Click();
  void xm11Click();
  void xm21Click();
  void xm31Click();
  void xm41Click();
  void xm51Click();
  void Enabled2Click();
  void WordWrap1Click();
  void About2Click();
  // Esc while a big file loads: the load stops and the view keeps what it
  // showed before.
  void CancelLoad1Click();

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
  // How reading a file into the view ended: the system's reason on failure.
  using LoadEnd = std::function<void(bool loaded, const QString& error)>;
  // Reads `path` into the view in the chosen encoding, replacing its text. A
  // small file is read at once; a big one on the loader's thread while the
  // status line shows how far it is and the view keeps its text until the
  // new one is ready. Any load under way is dropped first. `end` hears how
  // it went, unless the load is cancelled. On failure the view is as it was.
  void LoadIntoMemo(const QString& path, LoadEnd end);
  void ShowLoadedFile(const QString& path, LoadedFile& file);
  // The status line's fixed text, unless a load shows its progress there.
  void ShowStatus();
  // The steps of Open after the dialog: the caption names the open dialog's
  // file, which is read into the view, or an error is shown.
  void ShowChosenFile();
  // Stops the music and starts tune n (1 to 5), checking Enabled1.
  void PlayTune(int n);
  void LayOut();
  // Builds the menu bar from the menu table.
  void BuildMenu();
  // Opens entry `index` of the recent files as if it had been chosen in the
  // open dialog.
  void OpenRecentFile(int index);
  // True when the open dialog's file is what the view shows, unchanged on
  // disk since it was read.
  bool ShowsUnchangedFile() const;
  // Sets the text view's colours, warns in the status line when they are
  // the same, and remembers them.
  void SetColours(const QColor& text, const QColor& background);
  // Brings Recent Files in step with the remembered list.
  void ShowRecentFiles();
  void SaveSettings();
  QString ExportFileName(const QString& suffix) const;
  // The Options > Encoding items, one for each of kEncodingChoices.
  std::array<QAction*, 9> EncodingItems();
  // Ticks the encoding remembered under `name` (see EncodingName) and reads
  // files with it from now on; an unknown or unavailable name changes nothing.
  void SelectEncoding(const QString& name);

  ShellDialogs& dialogs_;
  MusicFrontEnd* music_;
  QString startFile_;
  // The file the view shows as read from disk (its path as opened, empty
  // while the view shows anything else), its size and a digest of its bytes:
  // File > Properties describes it, a new encoding reads it again, and a
  // cancelled Open keeps the reading position while it is unchanged.
  QString shownFile_;
  qint64 shownFileSize_ = 0;
  size_t shownDigest_ = 0;
  // A big file counts as unchanged while its size and time stay the same:
  // hashing it again would hold the window up.
  QDateTime shownModified_;
  FileLoader loader_;
  // The caption before the load under way; a cancel brings it back.
  QString captionBeforeLoad_;
  DecodeOptions decodeOptions_;
  TForm3* Form3 = nullptr;
  ViewerSettings settings_;

 public:
  // The controls, under the names they were laid out with. Parents come
  // before their children. The menu's captions, shortcuts, check marks and
  // commands are set from the menu table in main_window.cpp.
  QMenuBar MainMenu1{this};         // the menu bar
  QMenu Open1{this};                // File menu
  QAction Open2{this};              // File > Open
  QAction Close1{this};             // File > Close
  QMenu RecentFiles1{this};         // File > Recent Files submenu
  QAction N5{this};                 // Recent Files: separator before Clear
  QAction ClearRecentFiles1{this};  // Recent Files > Clear Recent Files
  QAction Properties1{this};        // File > Properties
  QAction ExportPng1{this};         // File > Export as PNG
  QAction ExportText1{this};        // File > Export as Text
  QAction N2{this};                 // File: separator before Exit
  QAction Exit1{this};              // File > Exit
  QMenu Colors1{this};              // Options menu
  QMenu BackgroundColor1{this};     // Options > Color submenu
  QAction extColor1{this};          // Color > Text
  QAction BackgroundColor2{this};   // Color > Background
  QAction N3{this};                 // Color: separator before Default
  QAction Default1{this};           // Color > Default
  QMenu Encoding1{this};            // Options > Encoding submenu, one radio item each:
  QAction EncodingAuto1{this};      //   Auto (checked at start)
  QAction EncodingCp4371{this};     //   CP437
  QAction EncodingUtf81{this};      //   UTF-8
  QAction EncodingUtf161{this};     //   UTF-16
  QAction N4{this};                 //   separator before the code pages
  QAction EncodingWindows12521{this};  // Windows-1252
  QAction EncodingLatin11{this};    //   ISO-8859-1
  QAction EncodingGbk1{this};       //   GBK
  QAction EncodingBig51{this};      //   Big5
  QAction EncodingShiftJis1{this};  //   Shift_JIS
  QActionGroup EncodingGroup{this}; // makes the encoding items exclusive
  QMenu Music1{this};               // Options > Music submenu
  QAction Enabled1{this};           // Music > Enabled (checked while music is wanted)
  QAction N1{this};                 // Music: separator before the tunes
  QAction xm11{this};               // Music > .xm #1 (tune 1)
  QAction xm21{this};               // Music > .xm #2
  QAction xm31{this};               // Music > .xm #3
  QAction xm41{this};               // Music > .xm #4
  QAction xm51{this};               // Music > .xm #5
  QMenu ransparency1{this};         // Options > Transparency submenu
  QAction Enabled2{this};           // Transparency > Enabled (checked while see-through)
  QAction WordWrap1{this};          // Options > Word Wrap (checked while lines wrap)
  QMenu About1{this};               // Help menu
  QAction About2{this};             // Help > About
  QAction CancelLoad1{this};        // Esc, outside the menu: stops a load
  NfoView Memo1{this};              // the text view
  QStatusBar StatusBar1{this};      // the status line
  QLabel StatusPanel{kStatusText};  // its one panel
  FindBar FindBar1{Memo1, this};    // the find bar, over the status line while open
  QAction Find1{this};              // Ctrl+F: opens the find bar
  QAction FindNext1{this};          // F3: the next match
  QAction FindPrevious1{this};      // Shift+F3: the previous match
  TOpenDialog OpenDialog1;          // File > Open's dialog, keeps the last file
  TColorDialog ColorDialog1;        // Color > Text's and Background's dialog

 private:
  // Recent Files' entries, newest first, above N5; those past the list's
  // length are hidden.
  std::array<QAction, kRecentFileCount> recentItems_;
};
