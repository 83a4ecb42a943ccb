// The window's side of the hand-over (window_handover.h): it listens on the
// socket of its user and display and opens the files later starts hand to
// it. Each connection is read as its bytes arrive, never waited on: one that
// sends a wrong message, or does not finish within kHandoverLimit, is
// dropped, and at most kMaxHandoverPeers are read at once.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <QTimer>
#include <list>
#include <memory>
#include <string>

#include "window_handover.h"

class HandoverListener : public QObject {
  Q_OBJECT

 public:
  static constexpr size_t kMaxHandoverPeers = 8;

  // Listens on `socketPath` (see ListenForHandover); IsListening says
  // whether it could.
  explicit HandoverListener(std::string socketPath, QObject* parent = nullptr);
  // Stops listening and removes the socket.
  ~HandoverListener() override;
  HandoverListener(const HandoverListener&) = delete;
  HandoverListener& operator=(const HandoverListener&) = delete;

  bool IsListening() const { return listening_ >= 0; }

 signals:
  // A later start handed over `file`: an absolute path, as the bytes the
  // system gave.
  void FileHanded(const QByteArray& file);

 private:
  struct Peer {
    int handle = -1;
    HandoverMessage message;
    std::unique_ptr<QSocketNotifier> notifier;
    QTimer deadline;
  };

  void Accept();
  void Read(Peer* peer);
  void Drop(Peer* peer);

  std::string socketPath_;
  int listening_ = -1;
  std::unique_ptr<QSocketNotifier> notifier_;
  std::list<Peer> peers_;
};
