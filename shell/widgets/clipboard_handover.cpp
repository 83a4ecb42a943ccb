/*
 * Hands the text the program owns on the X11 clipboard to the clipboard manager, then gives up
 * every selection the program still owns. It looks up the CLIPBOARD_MANAGER atom and its owner and
 * installs a ManagerAnswer filter. It then sends a SAVE_TARGETS conversion request from the
 * requestor window and runs a local event loop. That loop ends on the manager's SelectionNotify or
 * when the time limit passes. Built without xcb, the function does nothing.
 */
#include "clipboard_handover.h"

#include <QAbstractNativeEventFilter>
#include <QClipboard>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Interns `name`, creating the atom if the server lacks it, and blocks on the reply; a failed
// request gives XCB_ATOM_NONE. The reply is allocated by xcb and freed with std::free.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  const xcb_intern_atom_cookie_t cookie =
      xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
  const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
      xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// Blocks on the server's answer; XCB_NONE when nobody owns `selection` or the request fails.
xcb_window_t SelectionOwner(xcb_connection_t* connection, xcb_atom_t selection) {
  const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> reply(
      xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection),
                                    nullptr),
      &std::free);
  return reply ? reply->owner : xcb_window_t{XCB_NONE};
}

// Ends `loop` when the manager's answer to the request of `requestor`
// arrives.
class ManagerAnswer : public QAbstractNativeEventFilter {
 public:
  ManagerAnswer(xcb_window_t requestor, xcb_atom_t selection, QEventLoop& loop)
      : requestor_(requestor), selection_(selection), loop_(loop) {}

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks an event sent by another client, so it is masked off for a SelectionNotify
    // the manager sends to match.
    if ((event->response_type & 0x7F) != XCB_SELECTION_NOTIFY) return false;
    const auto* notify = static_cast<const xcb_selection_notify_event_t*>(message);
    // Only the answer to this request ends the wait; any other SelectionNotify goes on to Qt.
    if (notify->requestor != requestor_ || notify->selection != selection_) return false;
    loop_.quit();
    return true;
  }

 private:
  xcb_window_t requestor_;
  xcb_atom_t selection_;
  QEventLoop& loop_;
};

}  // namespace

void HandClipboardToManager(WId requestor, std::chrono::milliseconds limit) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (x11 == nullptr || clipboard == nullptr) return;
  xcb_connection_t* connection = x11->connection();
  if (clipboard->ownsClipboard()) {
    const xcb_atom_t manager = Atom(connection, "CLIPBOARD_MANAGER");
    // With no manager running there is nobody to wait for.
    if (manager != XCB_ATOM_NONE && SelectionOwner(connection, manager) != XCB_NONE) {
      QEventLoop loop;
      ManagerAnswer answer(static_cast<xcb_window_t>(requestor), manager, loop);
      qGuiApp->installNativeEventFilter(&answer);
      // The manager reads the text from Qt's selection window (the event
      // loop answers it), owns the clipboard from then on and tells the
      // requestor it is done.
      xcb_convert_selection(connection, static_cast<xcb_window_t>(requestor), manager,
                            Atom(connection, "SAVE_TARGETS"), Atom(connection, "_VORN_SAVED"),
                            XCB_CURRENT_TIME);
      xcb_flush(connection);
      // Tied to `loop`, so the quit is dropped if the loop is gone before the limit.
      QTimer::singleShot(limit, &loop, &QEventLoop::quit);
      // Keys and clicks wait, but the manager's requests for the clipboard's contents are still
      // answered from this loop.
      loop.exec(QEventLoop::ExcludeUserInputEvents);
      // Removed before `answer` leaves scope, so Qt never calls a dead filter.
      qGuiApp->removeNativeEventFilter(&answer);
    }
  }
  // What the manager did not take is given up now rather than handed over
  // again, with a wait, when Qt ends.
  if (clipboard->ownsClipboard()) clipboard->clear(QClipboard::Clipboard);
  // The primary selection is never handed over, so it is always given up here.
  if (clipboard->ownsSelection()) clipboard->clear(QClipboard::Selection);
}

#else

void HandClipboardToManager(WId, std::chrono::milliseconds) {}

#endif
