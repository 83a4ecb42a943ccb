#include "handover_listener.h"

#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>

HandoverListener::HandoverListener(std::string socketPath, QObject* parent)
    : QObject(parent), socketPath_(std::move(socketPath)) {
  if (socketPath_.empty()) return;
  listening_ = ListenForHandover(socketPath_);
  if (listening_ < 0) return;
  notifier_ = std::make_unique<QSocketNotifier>(listening_, QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, &HandoverListener::Accept);
}

HandoverListener::~HandoverListener() {
  while (!peers_.empty()) Drop(&peers_.front());
  if (listening_ < 0) return;
  notifier_.reset();
  ::close(listening_);
  RemoveHandoverSocket(socketPath_);
}

void HandoverListener::Accept() {
  for (;;) {
    const int handle = ::accept4(listening_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (handle < 0) return;
    // Only the user's own starts are heard; beyond the peers read at once,
    // a start finds no answer and opens a window of its own.
    if (peers_.size() >= kMaxHandoverPeers || !PeerIsUser(handle, ::geteuid())) {
      ::close(handle);
      continue;
    }
    Peer& peer = peers_.emplace_back();
    peer.handle = handle;
    peer.notifier = std::make_unique<QSocketNotifier>(handle, QSocketNotifier::Read);
    Peer* const reading = &peer;
    connect(peer.notifier.get(), &QSocketNotifier::activated, this,
            [this, reading] { Read(reading); });
    peer.deadline.setSingleShot(true);
    connect(&peer.deadline, &QTimer::timeout, this, [this, reading] { Drop(reading); });
    peer.deadline.start(kHandoverLimit);
  }
}

void HandoverListener::Read(Peer* peer) {
  std::array<char, 1024> buffer;
  for (;;) {
    const ssize_t got = ::recv(peer->handle, buffer.data(), buffer.size(), 0);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    if (got <= 0) break;  // closed early, or an error
    const HandoverMessage::State state =
        peer->message.Feed(std::string_view(buffer.data(), static_cast<size_t>(got)));
    if (state == HandoverMessage::State::kMore) continue;
    if (state == HandoverMessage::State::kDone) {
      // The answer fits any socket buffer; a peer that went away misses it.
      ::send(peer->handle, &kHandoverTaken, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
      const QByteArray file = QByteArray::fromStdString(peer->message.File());
      Drop(peer);
      emit FileHanded(file);
      return;
    }
    break;
  }
  Drop(peer);
}

void HandoverListener::Drop(Peer* peer) {
  for (auto it = peers_.begin(); it != peers_.end(); ++it) {
    if (&*it != peer) continue;
    // Dropped from its own notifier's or timer's signal: the record goes
    // once that has returned.
    it->notifier->setEnabled(false);
    it->deadline.stop();
    ::close(it->handle);
    it->handle = -1;
    auto doomed = std::make_shared<std::list<Peer>>();
    doomed->splice(doomed->end(), peers_, it);
    QTimer::singleShot(0, this, [doomed] {});
    return;
  }
}
