// The text view's text played at modem speed (Options > Playback speed): the
// file's bytes reach the view at the chosen rate (see PlaybackClock), and the
// view is drawn again once a refresh of the screen while bytes arrive. At the
// end the view shows the text exactly as Instant shows it. Space or End shows
// the rest at once; Home plays it again.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "art_playback.h"
#include "nfo_view.h"
#include "playback_clock.h"

class QKeyEvent;

class ArtPlayer : public QObject {
  Q_OBJECT

 public:
  // Plays into `view`, which must outlive the player; takes Space, End and
  // Home from it while a text plays.
  explicit ArtPlayer(NfoView& view, QObject* parent = nullptr);
  ~ArtPlayer() override;

  // Where time comes from, in nanoseconds: a steady clock unless a test
  // gives its own.
  using Clock = std::function<int64_t()>;
  void SetClock(Clock clock) { clock_ = std::move(clock); }

  // Bits a second (one of kPlaybackSpeeds); 0, Instant, shows texts at
  // once. A text playing goes on at its speed (Instant shows its rest at
  // once); the new one holds from the next text shown, or Home.
  void SetSpeed(uint32_t baud);
  uint32_t Speed() const { return baud_; }

  // Shows `text`, a whole file decoded, at the speed set. For ANSI art the
  // file's bytes are read again through `bytes`, to be drawn as they arrive.
  void Show(NfoText&& text, const std::function<std::string()>& bytes);
  // The view is given other text: nothing plays.
  void Stop();

  // A text is playing: not all its bytes have arrived.
  bool Playing() const;
  // The last text shown can be played again (Home).
  bool CanReplay() const { return playback_ != nullptr; }
  // Space or End: the rest at once.
  void ShowAll();
  // Home: from the first byte again.
  void Replay();
  // While paused (the window minimised) no byte arrives.
  void SetPaused(bool paused);

  // One refresh of the view: the bytes due now are drawn. The frame timer
  // calls it; a test may too.
  void Step();
  // The frame timer's interval in milliseconds: one refresh of the view's
  // screen.
  int FrameInterval() const;
  // Frames drawn since the text started: steps at which bytes arrived.
  int64_t Frames() const { return frames_; }

 signals:
  // The last frame, the whole text, is shown.
  void Finished();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool TakeKey(const QKeyEvent& key);
  void Start();
  void Finish();

  NfoView& view_;
  Clock clock_;
  uint32_t baud_ = 0;
  std::unique_ptr<ArtPlayback> playback_;
  std::optional<PlaybackClock> playClock_;
  QTimer timer_;
  int64_t frames_ = 0;
};
