// The main window: a read-only text view showing one information file, a
// status line and the menu of file, colour, music, transparency and help
// commands. Controls and handlers keep the names they were laid out with.
#pragma once

#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "art_player.h"
#include "encoding_options.h"
#include "find_bar.h"
#include "module_reader.h"
#include "music_front_end.h"
#include "nfo_view.h"
#include "playback_clock.h"
#include "settings_keeper.h"
#include "shell_dialogs.h"
#include "shown_file.h"
#include "viewer_texts.h"

class QDragEnterEvent;
class QDropEvent;
class TForm3;

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  // Lays the window out and runs FormCreate. `music` may be null while no
  // player is attached. The dialogs and the music front end must outlive the
  // window. A non-empty `startFile` is opened at start-up in place of the
  // default file, as if it had been chosen in the open dialog.
  // The start file is a path as the system gave it (bytes). `baud` (one of
  // kPlaybackSpeeds), when given, is this run's playback speed in place of
  // the remembered one.
  explicit TForm1(ShellDialogs& dialogs, MusicFrontEnd* music = nullptr,
                  const std::string& startFile = {}, QWidget* parent = nullptr,
                  std::optional<uint32_t> baud = std::nullopt);
  // Runs FormDestroy.
  ~TForm1() override;

  // The about window that Help > About shows; it is created after this
  // window. Null (the default) leaves Help > About without a window to show.
  void SetAboutWindow(TForm3* form) { Form3 = form; }

  // The remembered values: read from the settings file at creation, kept up
  // to date by the commands and written back at every change.
  const ViewerSettings& Settings() const { return settings_; }
  // True while a big file loads on the loader's thread.
  bool IsLoading() const { return shownFile_.IsLoading(); }
  // Makes the window resizable and maximisable whatever Options says,
  // without changing the remembered choice: browsing a folder or a pack
  // always reads in a window the user sizes.
  void UseResizableWindow();
  // True while the window may be resized (Options > Zoom > Resizable Window,
  // or UseResizableWindow).
  bool IsResizable() const { return resizable_; }
  // Opens a file handed over by a second start of the program, as the
  // command line opens one (a module plays), and brings the window forward.
  // `path` is an absolute path as the bytes the system gave.
  void OpenHandedFile(const QByteArray& path);
  // The largest zoom at which the window, frame included, fits the screen's
  // free area with the font now shown (at least 1).
  int LargestZoom() const;

  // True from creation until the start-up tune has been started (after the
  // window's first paint, or a second after its creation if it is never
  // painted) or replaced by a music command; false when the music is off.
  bool StartTunePending() const { return startTune_ != 0; }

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
  void PlayFile1Click();
  void NextModule1Click();
  void StopMusic1Click();
  void Enabled2Click();
  void WordWrap1Click();
  void FontClick();
  void SauceFont1Click();
  void ZoomIn1Click();
  void ZoomOut1Click();
  void ActualSize1Click();
  void FullScreen1Click();
  void ResizableWindow1Click();
  // One of Options > Playback speed's items was chosen.
  void PlaybackSpeedClick();
  void SteadyBlink1Click();
  // Esc in full screen: back to the window.
  void LeaveFullScreen1Click();
  void About2Click();
  // Esc while a big file loads: the load stops and the view keeps what it
  // showed before.
  void CancelLoad1Click();
  // The keys outside the menu (tied to their action in the key table): Ctrl+F
  // opens the find bar, F3 and Shift+F3 find the next and previous match,
  // Alt+Right and Alt+Left open the next and previous file of the folder.
  void Find1Click();
  void FindNext1Click();
  void FindPrevious1Click();
  void NextFile1Click();
  void PreviousFile1Click();

 signals:
  // The window was closed: the program ends.
  void Closed();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  // Minimised, art playing waits; leaving full screen, the window goes back
  // where it was once the window system has left the full-screen state.
  void changeEvent(QEvent* event) override;
  // A local file dropped on the window is opened as if it had been chosen in
  // the open dialog.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // The status line's fixed text, unless a load shows its progress there.
  void ShowStatus();
  // Stops the music and starts tune n (1 to 5), checking Enabled1.
  void PlayTune(int n);
  // Reads the user's module at `path` on a thread of its own and plays it
  // once read; a file that cannot be played is said in the status line and
  // leaves the music as it was.
  void PlayModuleFile(const std::string& path);
  // The end of PlayModuleFile, back on the window's thread.
  void ModuleRead(const std::string& path, const ModuleReading& reading);
  // Music > Playing's note and Next Module's state, after the music changed.
  void ShowPlayingModule(const QString& title);
  // True when `path` is a user's module to play rather than a file to show.
  bool IsModuleFile(const std::string& path) const;
  void LayOut();
  // Sizes and places the controls: the specified layout at zoom 1 in Vorn
  // Pixel; otherwise a view of kViewColumns x kViewRows whole cells with the
  // window around it; in a resizable window the view fills what the bars
  // leave; in full screen the view alone over the whole window.
  void PlaceControls();
  // Makes the window resizable or fixed again, keeping it shown and in
  // place.
  void SetResizable(bool on);
  // The window's size (frame left out) at `zoom` with the font now shown.
  QSize WindowSizeAt(int zoom) const;
  // The view's font (from Options > Font and the shown text's SAUCE record)
  // and zoom (the one remembered, as far as the screen allows), the
  // window's size, and the zoom items' state.
  void FitView();
  // Moves the window up and left as far as needed to keep it on the screen.
  void KeepOnScreen();
  // Options > Music's note on the sound device: shown after a tune could
  // not start, hidden after one did.
  void ShowSoundDevice(bool playing);
  // Starts the start-up tune, unless it has started or a music command has
  // replaced it.
  void StartTune();
  // Builds the menu bar from the menu table, and Options > Encoding from
  // the table of encodings.
  void BuildMenu();
  // Gives the window the keys outside the menu, from the key table.
  void BuildKeys();
  // The face of Options > Font's checked item.
  CellFont CheckedFont() const;
  // How the shown file reaches the view, the caption and the status line.
  ShownFileHooks ShownFileView();
  // Opens `file` as if it had been chosen in the open dialog.
  void OpenChosenFile(const SourceName& file);
  // Opens entry `index` of the recent files so.
  void OpenRecentFile(int index);
  // Sets the text view's colours, warns in the status line when they are
  // the same, and remembers them.
  void SetColours(const QColor& text, const QColor& background);
  // Brings Recent Files in step with the shown file's list.
  void ShowRecentFiles();
  void SaveSettings();
  // Shows the settings' notes in the status line, one after the other.
  void ShowSettingsNotes();
  // Remember a new choice of word wrap.
  void RememberWordWrap(bool on);
  // The name an export suggests, beside the shown file: its name without
  // its extension and `suffix`, or with `suffix` after the whole name
  // (art.nfo.png, as --export-png-dir names pictures) when `wholeName`.
  QString ExportFileName(const QString& suffix, bool wholeName = false) const;
  std::string ShownDiskPath() const;
  // Shows `text` in the status line for a few seconds.
  void ShowNotice(const QString& text);

  ShellDialogs& dialogs_;
  MusicFrontEnd* music_;
  std::string startFile_;
  // The file the open dialog holds, as bytes: OpenDialog1.FileName only
  // shows it, and a name that is not valid UTF-8 does not survive that.
  SourceName dialogFile_;
  TForm3* Form3 = nullptr;
  SettingsKeeper settingsKeeper_;
  ViewerSettings settings_;
  ShownFile shownFile_;
  int noticeCount_ = 0;  // notices shown so far
  int startTune_ = 0;    // the tune to start after the first paint; 0: none
  bool resizable_ = false;
  // The window's place and size (frame left out) before full screen, restored on leaving it;
  // restorePending_ while the window system has yet to leave full screen.
  QRect normalGeometry_;
  bool restorePending_ = false;
  // The user's module playing, or last asked for (Next Module goes on from
  // it); empty when none.
  // The module playing or last asked for (bytes); empty for none.
  std::string modulePath_;
  BackgroundModuleReader moduleReader_{
      [this](const std::string& path, const ModuleReading& reading) { ModuleRead(path, reading); },
      this};

 public:
  // The controls, under the names they were laid out with. Parents come
  // before their children. The menu's captions, shortcuts, check marks and
  // commands are set from the menu table in main_window.cpp, and the keys
  // outside the menu from the key table beside it.
  QMenuBar MainMenu1{this};          // the menu bar
  QMenu Open1{this};                 // File menu
  QAction Open2{this};               // File > Open
  QAction Close1{this};              // File > Close
  QMenu RecentFiles1{this};          // File > Recent Files submenu
  QAction N5{this};                  // Recent Files: separator before Clear
  QAction ClearRecentFiles1{this};   // Recent Files > Clear Recent Files
  QAction Properties1{this};         // File > Properties
  QAction ExportPng1{this};          // File > Export as PNG
  QAction ExportText1{this};         // File > Export as Text
  QAction N2{this};                  // File: separator before Exit
  QAction Exit1{this};               // File > Exit
  QMenu Colors1{this};               // Options menu
  QMenu BackgroundColor1{this};      // Options > Color submenu
  QAction extColor1{this};           // Color > Text
  QAction BackgroundColor2{this};    // Color > Background
  QAction N3{this};                  // Color: separator before Default
  QAction Default1{this};            // Color > Default
  QMenu Encoding1{this};             // Options > Encoding submenu: one radio item for
                                     // each of kEncodingChoices (encodingItems_)
  QAction N4{this};                  //   separator before the code pages
  QActionGroup EncodingGroup{this};  // makes the encoding items exclusive
  QMenu Music1{this};                // Options > Music submenu
  QAction NoSound1{this};            // Music: a greyed note, shown while no sound device opened
  QAction Enabled1{this};            // Music > Enabled (checked while music is wanted)
  QAction N1{this};                  // Music: separator before the tunes
  QAction xm11{this};                // Music > .xm #1 (tune 1)
  QAction xm21{this};                // Music > .xm #2
  QAction xm31{this};                // Music > .xm #3
  QAction xm41{this};                // Music > .xm #4
  QAction xm51{this};                // Music > .xm #5
  QAction N8{this};                  // Music: separator before users' modules
  QAction NowPlaying1{this};         // Music: a greyed note naming the user's module playing
  QAction PlayFile1{this};           // Music > Play File… (a user's module)
  QAction NextModule1{this};         // Music > Next Module (of the playing module's folder)
  QAction StopMusic1{this};          // Music > Stop
  QMenu ransparency1{this};          // Options > Transparency submenu
  QAction Enabled2{this};            // Transparency > Enabled (checked while see-through)
  QAction WordWrap1{this};           // Options > Word Wrap (checked while lines wrap)
  QMenu Font1{this};                 // Options > Font submenu
  QActionGroup FontGroup{this};      // makes the three faces exclusive
  QAction PixelFont1{this};          // Font > Vorn Pixel 6x12 (the default)
  QAction VgaFont1{this};            // Font > VGA 8x16
  QAction Vga9Font1{this};           // Font > VGA 9x16
  QAction N6{this};                  // Font: separator before the SAUCE switch
  QAction SauceFont1{this};          // Font > Font from SAUCE (checked: ANSI art may choose)
  QMenu Zoom1{this};                 // Options > Zoom submenu
  QAction ZoomIn1{this};             // Zoom > Zoom In
  QAction ZoomOut1{this};            // Zoom > Zoom Out
  QAction ActualSize1{this};         // Zoom > Actual Size
  QAction N7{this};                  // Zoom: separator before Full Screen
  QAction FullScreen1{this};         // Zoom > Full Screen (checked while full screen)
  QAction ResizableWindow1{this};    // Zoom > Resizable Window (checked: resizable, maximisable)
  QAction LeaveFullScreen1{this};    // Esc, outside the menu: leaves full screen
  QMenu PlaybackSpeed1{this};        // Options > Playback speed submenu: Instant, then the
                                     // speeds of kPlaybackSpeeds (speedItems_)
  QActionGroup PlaybackSpeedGroup{this};  // makes the speeds exclusive
  QAction SteadyBlink1{this};       // Options > Steady Blink (checked: blinking cells held still)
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
  QAction NextFile1{this};          // Alt+Right: the next file in the folder
  QAction PreviousFile1{this};      // Alt+Left: the previous file in the folder
  TOpenDialog OpenDialog1;          // File > Open's dialog, keeps the last file
  TColorDialog ColorDialog1;        // Color > Text's and Background's dialog

 private:
  // Recent Files' entries, newest first, above N5; those past the list's
  // length are hidden.
  std::array<QAction, kRecentFileCount> recentItems_;
  // Options > Encoding's items, in the order of kEncodingChoices.
  std::array<QAction, kEncodingCount> encodingItems_;
  // Options > Playback speed's items, in the order of kPlaybackSpeeds.
  std::array<QAction, std::size(kPlaybackSpeeds)> speedItems_;
  // Plays the shown text into Memo1 at the playback speed.
  ArtPlayer player_{Memo1};
  // The speed --baud gave, for this run only.
  std::optional<uint32_t> baud_;

 public:
  ArtPlayer& Player() { return player_; }
};
