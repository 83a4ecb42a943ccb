// One window a user and display: a second start of the program with a file
// hands the file to the window already running and ends. The window listens
// on a Unix socket in $XDG_RUNTIME_DIR named for the display; the second
// start sends the file's name as the bytes the system gave, length-prefixed:
//
//   "VORN" | name length (4 bytes, little-endian, at most kMaxHandedName) |
//   the name (an absolute path, no NUL)
//
// and the window answers one byte, kHandoverTaken, once it has the name.
// Every read and write on either side is bounded in size and time, so that
// a hung or hostile peer never holds either up. No Qt.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "command_line.h"

// The longest file name handed over, in bytes (Linux's PATH_MAX).
inline constexpr size_t kMaxHandedName = 4096;
// How long either side waits on the other, in all.
inline constexpr std::chrono::milliseconds kHandoverLimit{2000};
// The window's answer once it has taken the name.
inline constexpr char kHandoverTaken = 'K';

// The display a window of `command` shows on: Qt's -display option, else
// $DISPLAY, else $WAYLAND_DISPLAY; empty when none is known.
std::string HandoverDisplay(const CommandLine& command);

// The socket of `display` in `runtimeFolder`: "vorn-viewer-DISPLAY.socket"
// with every byte of DISPLAY but letters, digits, '.' and '-' written as
// "_XX" (its hex value), so that two displays never share a name. Empty
// when the folder is not an absolute path or the path would not fit a
// socket's address.
std::string HandoverSocketPath(std::string_view runtimeFolder, std::string_view display);

// The socket for `command` in $XDG_RUNTIME_DIR; empty when that is not set.
std::string HandoverSocketPathFor(const CommandLine& command);

// Whether a socket path may be used by the user `uid`.
enum class HandoverSocketState {
  kAbsent,   // nothing there: a window may listen there
  kOurs,     // a socket of `uid`: a window listens there, or did
  kRefused,  // never used: the folder is not a real folder of `uid` with
             // mode 0700, or the path is something else or someone else's
};
HandoverSocketState CheckHandoverSocket(const std::string& path, uid_t uid);

// Hands `file` (an absolute path) to the window listening on `socketPath`.
// True once the window has answered that it took it; false when no window
// of ours listens there, the socket may not be used, or the window does not
// answer within `limit`.
bool HandFileToWindow(const std::string& socketPath, std::string_view file,
                      std::chrono::milliseconds limit = kHandoverLimit);

// Listens on `socketPath` for the files of later starts: a socket of ours
// that no window answers on (left by a window that ended without removing
// it) is replaced; a path that may not be used, or one a window answers on,
// gives -1. The descriptor is non-blocking and close-on-exec; the caller
// owns it and removes the socket when done (RemoveHandoverSocket).
int ListenForHandover(const std::string& socketPath);

// Removes the socket at `socketPath` when it is ours.
void RemoveHandoverSocket(const std::string& socketPath);

// Whether the peer of the connected socket `handle` runs as `uid`.
bool PeerIsUser(int handle, uid_t uid);

// One message read as its bytes arrive, in pieces of any size.
class HandoverMessage {
 public:
  enum class State { kMore, kDone, kBad };
  // Takes the next bytes; kBad for a wrong header, a name that is empty,
  // longer than kMaxHandedName or holds a NUL, or bytes past the message.
  State Feed(std::string_view bytes);
  State Current() const { return state_; }
  // The name, once kDone.
  const std::string& File() const { return file_; }

 private:
  std::string header_;
  std::string file_;
  uint32_t length_ = 0;
  State state_ = State::kMore;
};
