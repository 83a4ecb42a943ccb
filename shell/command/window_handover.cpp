/*
 * Lets a viewer that is starting hand a file name to a window already running for the same
 * display, over a Unix stream socket in the user's runtime folder. CheckHandoverSocket checks who
 * owns the folder and the socket before either side uses them. The sender checks the peer's user,
 * then writes the magic, a 32-bit little-endian length and the name. It waits for a one-byte
 * answer, all within one time limit. The receiver makes the socket with ListenForHandover and
 * passes what it reads to HandoverMessage, which parses the same frame in pieces.
 */
#include "window_handover.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::string_view kMagic = "VORN";
// The header is the magic followed by four length bytes.
constexpr size_t kHeaderSize = kMagic.size() + 4;

// A descriptor closed when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int handle) : handle_(handle) {}
  ~Descriptor() {
    if (handle_ >= 0) ::close(handle_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return handle_; }
  // Hands the descriptor to the caller and leaves it open when this object is destroyed.
  int Release() {
    const int handle = handle_;
    handle_ = -1;
    return handle;
  }

 private:
  int handle_;
};

bool SocketAddress(const std::string& path, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  // The path must leave room for a terminating NUL in the zeroed address; a longer path is
  // refused, not cut short.
  if (path.empty() || path.size() >= sizeof(address.sun_path)) return false;
  std::memcpy(address.sun_path, path.data(), path.size());
  return true;
}

// The time left of `limit` from `start`, in whole milliseconds, at least 0.
int MillisecondsLeft(std::chrono::steady_clock::time_point start, std::chrono::milliseconds limit) {
  const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start);
  // Example: with a 500 ms limit and 120 ms spent, poll gets 380. At or past the limit it gets 0
  // and returns at once.
  return spent >= limit ? 0 : static_cast<int>((limit - spent).count());
}

// Waits for `events` on `handle` until `start` + `limit`; false on a timeout
// or an error.
bool WaitFor(int handle, short events, std::chrono::steady_clock::time_point start,
             std::chrono::milliseconds limit) {
  for (;;) {
    pollfd watched{handle, events, 0};
    const int ready = ::poll(&watched, 1, MillisecondsLeft(start, limit));
    // If revents holds only POLLERR or POLLHUP, the result is false.
    if (ready > 0) return (watched.revents & events) != 0;
    // EINTR retries with the time now left, so a signal does not stretch the total wait.
    if (ready == 0 || errno != EINTR) return false;
  }
}

// A non-blocking, close-on-exec stream socket connected to `path`, or -1
// (refused: nobody listens; or a full queue).
int ConnectTo(const std::string& path) {
  sockaddr_un address;
  if (!SocketAddress(path, address)) return -1;
  Descriptor handle(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (handle.Get() < 0) return -1;
  int result;
  do {
    result = ::connect(handle.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address));
  } while (result != 0 && errno == EINTR);
  return result == 0 ? handle.Release() : -1;
}

}  // namespace

std::string HandoverDisplay(const CommandLine& command) {
  const std::vector<std::string>& qt = command.qtArguments;
  for (size_t i = 0; i + 1 < qt.size(); ++i) {
    // An explicit display option wins over the environment. Its value is the next entry, because
    // the Qt branch stores each value right after its option.
    if (qt[i] == "-display" || qt[i] == "--display") return qt[i + 1];
  }
  // An empty DISPLAY is passed over in favour of WAYLAND_DISPLAY.
  if (const char* display = std::getenv("DISPLAY"); display != nullptr && *display != '\0') {
    return display;
  }
  if (const char* wayland = std::getenv("WAYLAND_DISPLAY"); wayland != nullptr) return wayland;
  return {};
}

std::string HandoverSocketPath(std::string_view runtimeFolder, std::string_view display) {
  // Only an absolute runtime folder is used; an empty result means no handover.
  if (runtimeFolder.empty() || runtimeFolder.front() != '/') return {};
  std::string name = "vorn-viewer-";
  constexpr char kHex[] = "0123456789ABCDEF";
  for (const char c : display) {
    const auto byte = static_cast<unsigned char>(c);
    // Every byte outside letters, digits, '.' and '-' becomes '_' plus two hex digits, so ":0"
    // gives "vorn-viewer-_3A0.socket". Because '_' is escaped as well, different displays always
    // give different names.
    if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
        (byte >= '0' && byte <= '9') || byte == '.' || byte == '-') {
      name += c;
    } else {
      name += '_';
      name += kHex[byte >> 4];
      name += kHex[byte & 0xF];
    }
  }
  name += ".socket";
  std::string path(runtimeFolder);
  if (path.back() != '/') path += '/';
  path += name;
  if (path.size() >= sizeof(sockaddr_un::sun_path)) return {};
  return path;
}

std::string HandoverSocketPathFor(const CommandLine& command) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // Without XDG_RUNTIME_DIR there is no path, and so no handover.
  if (runtime == nullptr) return {};
  return HandoverSocketPath(runtime, HandoverDisplay(command));
}

HandoverSocketState CheckHandoverSocket(const std::string& path, uid_t uid) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return HandoverSocketState::kRefused;
  const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
  struct stat status;
  // The folder itself, not what a link would lead to.
  if (::lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != uid ||
      (status.st_mode & 07777) != 0700) {
    return HandoverSocketState::kRefused;
  }
  if (::lstat(path.c_str(), &status) != 0) {
    // Only a missing socket counts as absent; any other lstat failure refuses.
    return errno == ENOENT ? HandoverSocketState::kAbsent : HandoverSocketState::kRefused;
  }
  if (!S_ISSOCK(status.st_mode) || status.st_uid != uid) return HandoverSocketState::kRefused;
  return HandoverSocketState::kOurs;
}

bool HandFileToWindow(const std::string& socketPath, std::string_view file,
                      std::chrono::milliseconds limit) {
  // Refuses the same names that Feed would reject: empty ones, ones too long, and ones containing
  // a NUL.
  if (file.empty() || file.size() > kMaxHandedName || file.find('\0') != std::string_view::npos) {
    return false;
  }
  if (CheckHandoverSocket(socketPath, ::geteuid()) != HandoverSocketState::kOurs) return false;
  const Descriptor handle(ConnectTo(socketPath));
  // SO_PEERCRED gives the listening process's uid, which must be ours.
  if (handle.Get() < 0 || !PeerIsUser(handle.Get(), ::geteuid())) return false;
  // The clock starts after connecting, so one limit covers both sending and the answer.
  const auto start = std::chrono::steady_clock::now();
  std::string message(kMagic);
  const auto length = static_cast<uint32_t>(file.size());
  for (int shift = 0; shift < 32; shift += 8)
    message += static_cast<char>((length >> shift) & 0xFF);
  message += file;
  size_t sent = 0;
  while (sent < message.size()) {
    if (!WaitFor(handle.Get(), POLLOUT, start, limit)) return false;
    const ssize_t written =
        ::send(handle.Get(), message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
    // EAGAIN falls through to another poll.
    if (written < 0 && errno != EINTR && errno != EAGAIN) return false;
    if (written > 0) sent += static_cast<size_t>(written);
  }
  for (;;) {
    if (!WaitFor(handle.Get(), POLLIN, start, limit)) return false;
    char answer = 0;
    const ssize_t got = ::recv(handle.Get(), &answer, 1, 0);
    // Only kHandoverTaken counts as handed over.
    if (got == 1) return answer == kHandoverTaken;
    // 0 bytes means the window closed the connection without answering.
    if (got == 0 || (errno != EINTR && errno != EAGAIN)) return false;
  }
}

int ListenForHandover(const std::string& socketPath) {
  sockaddr_un address;
  if (!SocketAddress(socketPath, address)) return -1;
  switch (CheckHandoverSocket(socketPath, ::geteuid())) {
    case HandoverSocketState::kRefused:
      return -1;
    case HandoverSocketState::kOurs: {
      // A window that answers keeps its socket; one left behind is replaced.
      const Descriptor live(ConnectTo(socketPath));
      // A successful connect means a live window. Any failure other than refused or missing also
      // gives up and leaves the socket as it is.
      if (live.Get() >= 0 || (errno != ECONNREFUSED && errno != ENOENT)) return -1;
      if (::unlink(socketPath.c_str()) != 0 && errno != ENOENT) return -1;
      break;
    }
    case HandoverSocketState::kAbsent:
      break;
  }
  Descriptor handle(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (handle.Get() < 0) return -1;
  // Only the user may connect, whatever the folder allows.
  const mode_t before = ::umask(0077);
  const int bound =
      ::bind(handle.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address));
  ::umask(before);
  if (bound != 0 || ::listen(handle.Get(), 8) != 0) return -1;
  return handle.Release();
}

void RemoveHandoverSocket(const std::string& socketPath) {
  // Unlinks only after the same checks, so a path that is not this user's socket is left alone.
  if (CheckHandoverSocket(socketPath, ::geteuid()) == HandoverSocketState::kOurs) {
    ::unlink(socketPath.c_str());
  }
}

bool PeerIsUser(int handle, uid_t uid) {
  ucred peer{};
  socklen_t size = sizeof(peer);
  // The returned size must match exactly before the uid is compared.
  return ::getsockopt(handle, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof(peer) &&
         peer.uid == uid;
}

// Takes the frame in any split, even one byte at a time. Once the state is Done or Bad, any
// further nonempty bytes make it Bad.
HandoverMessage::State HandoverMessage::Feed(std::string_view bytes) {
  if (state_ != State::kMore) {
    if (!bytes.empty()) state_ = State::kBad;
    return state_;
  }
  while (!bytes.empty() && header_.size() < kHeaderSize) {
    header_ += bytes.front();
    bytes.remove_prefix(1);
    // The magic is checked as soon as its four bytes are in.
    if (header_.size() == kMagic.size() && header_ != kMagic) return state_ = State::kBad;
    if (header_.size() == kHeaderSize) {
      for (int i = 0; i < 4; ++i) {
        // Assembled little-endian: bytes 0x2C, 0x01, 0, 0 give 300.
        length_ |= static_cast<uint32_t>(static_cast<unsigned char>(header_[kMagic.size() + i]))
                   << (8 * i);
      }
      if (length_ == 0 || length_ > kMaxHandedName) return state_ = State::kBad;
    }
  }
  if (header_.size() < kHeaderSize) return state_;
  // More bytes than the name still needs is Bad, so one connection carries one message only.
  if (bytes.size() > length_ - file_.size()) return state_ = State::kBad;
  if (bytes.find('\0') != std::string_view::npos) return state_ = State::kBad;
  file_ += bytes;
  if (file_.size() == length_) state_ = State::kDone;
  return state_;
}
