/*
 * Drives an ArtPlayback against a PlaybackClock. Show builds the playback, Start sets the clock
 * going and shows the first frame, and the timer calls Step once a screen refresh to draw the
 * bytes due. Finish hands the whole text to the view. `playback_` and `playClock_` are set
 * together in Start and cleared together in Stop.
 */
#include "art_player.h"

#include <QEvent>
#include <QFile>
#include <QKeyEvent>
#include <QScreen>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

namespace {

// Nanoseconds from the steady clock, used when no test clock is set.
int64_t SteadyNow() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

ArtPlayer::ArtPlayer(NfoView& view, QObject* parent)
    : QObject(parent), view_(view), clock_(SteadyNow) {
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &ArtPlayer::Step);
  // Keys reach TakeKey before the view sees them.
  view_.installEventFilter(this);
}

ArtPlayer::~ArtPlayer() = default;

void ArtPlayer::SetSpeed(uint32_t baud) {
  baud_ = baud;
  // Switching to Instant mid-play shows the rest at once.
  if (baud == 0) ShowAll();
}

void ArtPlayer::Show(NfoText&& text, const std::function<std::string()>& read) {
  Stop();
  // No playback is made, and Stop has cleared the last one, so Home cannot replay it.
  if (baud_ == 0 || text.LineCount() == 0) {
    view_.SetText(std::move(text));
    return;
  }
  std::string bytes;
  // Other texts give an empty string.
  if (text.ansi) bytes = read();
  std::optional<ArtBytes> art = ArtBytesOf(text, bytes);
  playback_ = std::make_unique<ArtPlayback>(std::move(text), art);
  Start();
}

void ArtPlayer::Start() {
  playClock_.emplace(baud_, playback_->Total(), clock_());
  // Reaching byte 0 starts the playback from the beginning, which Replay relies on.
  playback_->Reach(0);
  frames_ = 0;
  view_.ShowFrame(playback_->Frame(), playback_->CursorLine());
  timer_.start(FrameInterval());
}

void ArtPlayer::Stop() {
  timer_.stop();
  playClock_.reset();
  playback_.reset();
}

bool ArtPlayer::Playing() const { return playback_ != nullptr && timer_.isActive(); }

void ArtPlayer::ShowAll() {
  if (!Playing()) return;
  playClock_->ShowAll();
  Step();
}

void ArtPlayer::Replay() {
  if (playback_ == nullptr) return;
  Start();
}

void ArtPlayer::SetPaused(bool paused) {
  if (!playClock_) return;
  if (paused) {
    playClock_->Pause(clock_());
  } else {
    playClock_->Resume(clock_());
  }
}

int ArtPlayer::FrameInterval() const {
  const QScreen* screen = view_.screen();
  const double rate = screen != nullptr && screen->refreshRate() >= 1 ? screen->refreshRate() : 60;
  // At 60 Hz this is floor(16.67) = 16 ms; a rate below 1 counts as 60.
  return std::max(1, static_cast<int>(std::floor(1000 / rate)));
}

void ArtPlayer::Step() {
  if (!Playing()) return;
  const size_t due = playClock_->BytesDue(clock_());
  // Reach is true only when new bytes arrived, so frames_ counts real frames.
  if (playback_->Reach(due)) {
    ++frames_;
    if (playback_->Done()) {
      Finish();
      return;
    }
    view_.ShowFrame(playback_->Frame(), playback_->CursorLine());
  }
}

void ArtPlayer::Finish() {
  timer_.stop();
  // The last frame is the text as Instant shows it.
  view_.SetText(playback_->Shown());
  emit Finished();
}

bool ArtPlayer::TakeKey(const QKeyEvent& key) {
  // Any modifier but the keypad one leaves the key to the view.
  if (key.modifiers() & ~(Qt::KeypadModifier)) return false;
  if (key.key() == Qt::Key_Home && baud_ != 0 && CanReplay()) {
    Replay();
    return true;
  }
  if ((key.key() == Qt::Key_Space || key.key() == Qt::Key_End) && Playing()) {
    ShowAll();
    return true;
  }
  return false;
}

bool ArtPlayer::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &view_ && event->type() == QEvent::KeyPress &&
      TakeKey(static_cast<const QKeyEvent&>(*event))) {
    return true;
  }
  return QObject::eventFilter(watched, event);
}
