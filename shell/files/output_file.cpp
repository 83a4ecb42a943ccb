#include "output_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "kernel_files.h"
#include "shown_name.h"
#include "temporary_files.h"

namespace {

// Symbolic links followed before giving up, as the kernel does.
constexpr int MaxLinkHops = 40;
// Characters of the target's name kept in the new file's name, so that the
// new name stays within the 255 a folder entry allows.
constexpr size_t NameKept = 200;

std::string Dirname(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string Basename(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool AllDigits(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// A descriptor's link: /proc/self/fd/N, /proc/PID/fd/N, /dev/fd/N. Sets
// `ours` to the descriptor when it is one of this process's.
bool IsDescriptorLink(const std::string& path, int& ours) {
  ours = -1;
  std::string process;
  std::string number;
  if (path.rfind("/dev/fd/", 0) == 0) {
    process = "self";
    number = path.substr(8);
  } else if (path.rfind("/proc/", 0) == 0) {
    const size_t fd = path.find("/fd/", 6);
    if (fd == std::string::npos) return false;
    process = path.substr(6, fd - 6);
    number = path.substr(fd + 4);
  } else {
    return false;
  }
  if (!AllDigits(number) || number.size() > 9) return false;
  if (process == "self" || process == "thread-self" || process == std::to_string(::getpid())) {
    ours = std::stoi(number);
  } else if (!AllDigits(process)) {
    return false;
  }
  return true;
}

// /dev/null, /dev/zero and /dev/full: the memory devices' fixed numbers.
bool NullZeroOrFull(dev_t device) {
  return ::major(device) == 1 &&
         (::minor(device) == 3 || ::minor(device) == 5 || ::minor(device) == 7);
}

// True when the kernel files the device under a class other than "tty"
// (/sys/dev/char/MAJOR:MINOR/subsystem): such a device is refused without
// being opened, since opening some devices acts (a watchdog starts, a tape
// writes a mark). A device the kernel says nothing of (a pseudo-terminal,
// or no /sys) is opened and asked.
bool KernelSaysNoTerminal(dev_t device) {
  const std::string entry = "/sys/dev/char/" + std::to_string(::major(device)) + ":" +
                            std::to_string(::minor(device)) + "/subsystem";
  char target[4096];
  const ssize_t length = ::readlink(entry.c_str(), target, sizeof target - 1);
  if (length <= 0) return false;
  const std::string subsystem(target, static_cast<size_t>(length));
  return subsystem.substr(subsystem.find_last_of('/') + 1) != "tty";
}

constexpr char kDeviceRefused[] =
    "it is a device; only /dev/null, /dev/zero, /dev/full and terminals are written";

// Opens the character device `path` for writing when it is one the rule
// writes: /dev/null, /dev/zero, /dev/full, or a terminal as isatty tells.
// Gives the descriptor, else -1 with the reason in `reason`.
int OpenCharacterDevice(const std::string& path, dev_t device, std::string& reason) {
  const bool plain = NullZeroOrFull(device);
  if (!plain && KernelSaysNoTerminal(device)) {
    reason = kDeviceRefused;
    return -1;
  }
  const int handle = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (handle < 0) {
    reason = plain ? std::strerror(errno) : kDeviceRefused;
    return -1;
  }
  if (!plain && ::isatty(handle) == 0) {
    ::close(handle);
    reason = kDeviceRefused;
    return -1;
  }
  return handle;
}

// Where `path` leads: the last path that is not a symbolic link, or a
// descriptor's link, which is not followed as a path. A link is followed
// only where the kernel would follow it (protected_symlinks: in a folder
// that is sticky and writable by all, a link made by neither the folder's
// owner nor this user is not), and a link to nothing is refused rather than
// a file made wherever it points.
struct Resolved {
  std::string path;
  bool exists = false;
  bool descriptor = false;
  int ownDescriptor = -1;
  struct stat status {};
  std::string error;
};

Resolved Resolve(const std::string& path) {
  Resolved resolved;
  std::string current = path;
  bool linked = false;
  for (int hop = 0; hop <= MaxLinkHops; ++hop) {
    resolved.path = current;
    if (IsDescriptorLink(current, resolved.ownDescriptor)) {
      resolved.descriptor = true;
      resolved.exists = true;
      return resolved;
    }
    if (::lstat(current.c_str(), &resolved.status) != 0) {
      if (errno != ENOENT) {
        resolved.error = std::strerror(errno);
      } else if (linked) {
        resolved.error = "it is a link to '" + ShownName(current) +
                         "', which does not exist (a link to nothing is never followed)";
      }
      return resolved;
    }
    if (!S_ISLNK(resolved.status.st_mode)) {
      resolved.exists = true;
      return resolved;
    }
    // A descriptor's link reached by another way (/dev/../proc/self/fd/3,
    // a link to /dev/fd/3): its text is no path to follow.
    char real[PATH_MAX];
    if (::realpath(Dirname(current).c_str(), real) != nullptr &&
        IsDescriptorLink(std::string(real) + "/" + Basename(current), resolved.ownDescriptor)) {
      resolved.path = std::string(real) + "/" + Basename(current);
      resolved.descriptor = true;
      resolved.exists = true;
      return resolved;
    }
    struct stat folder {};
    if (::stat(Dirname(current).c_str(), &folder) == 0 && (folder.st_mode & S_ISVTX) != 0 &&
        (folder.st_mode & S_IWOTH) != 0 && resolved.status.st_uid != folder.st_uid &&
        resolved.status.st_uid != ::geteuid()) {
      resolved.error =
          "it is a link that another user made in a shared folder, which is never followed";
      return resolved;
    }
    char target[4096];
    const ssize_t length = ::readlink(current.c_str(), target, sizeof target - 1);
    if (length < 0) {
      resolved.error = std::strerror(errno);
      return resolved;
    }
    target[length] = '\0';
    current = target[0] == '/' ? std::string(target) : Dirname(current) + "/" + target;
    linked = true;
  }
  resolved.error = std::strerror(ELOOP);
  return resolved;
}

// Blocks SIGPIPE on this thread while a stream is written, so that a reader
// that goes away gives EPIPE instead of ending the program; a SIGPIPE raised
// meanwhile is taken back before the mask is restored.
class PipeSignalBlock {
 public:
  PipeSignalBlock() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    wasPending_ = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
  }
  ~PipeSignalBlock() {
    if (!wasPending_) {
      const timespec now{};
      while (sigtimedwait(&pipe_, nullptr, &now) == SIGPIPE) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }
  PipeSignalBlock(const PipeSignalBlock&) = delete;
  PipeSignalBlock& operator=(const PipeSignalBlock&) = delete;

 private:
  sigset_t pipe_{};
  sigset_t old_{};
  bool wasPending_ = false;
};

// Clears O_NONBLOCK, with which a stream is opened so that it never waits.
bool Blocking(int handle) {
  const int flags = ::fcntl(handle, F_GETFL);
  return flags >= 0 && ::fcntl(handle, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

std::atomic<unsigned> newFileCount{0};

constexpr char kKernelFile[] = "it is a file of the kernel (/proc, /sys), which is never written";
constexpr char kNoReader[] = "it is a FIFO that no program is reading";

// The reason a node of `type` other than a file, FIFO or character device is
// refused.
std::string Refusal(mode_t type) {
  if (type == S_IFBLK) return "it is a block device, which is never written";
  if (type == S_IFSOCK) return "it is a socket";
  return "it is not a file that can be written";
}

// Whether the file of `status` is one of `inputs` (by device and inode,
// whatever the path).
bool IsInput(const struct stat& status, const std::vector<std::string>& inputs) {
  for (const std::string& input : inputs) {
    struct stat read {};
    if (::stat(input.c_str(), &read) == 0 && read.st_dev == status.st_dev &&
        read.st_ino == status.st_ino) {
      return true;
    }
  }
  return false;
}

}  // namespace

OutputFile::OutputFile(const std::string& path, const std::vector<std::string>& inputs,
                       OutputTargets targets)
    : path_(path) {
  if (const std::string reason = Open(inputs, targets); !reason.empty()) Fail(reason);
}

std::string OutputFile::Open(const std::vector<std::string>& inputs, OutputTargets targets) {
  if (path_.empty()) return std::strerror(ENOENT);
  const Resolved resolved = Resolve(path_);
  if (!resolved.error.empty()) return resolved.error;
  if (resolved.descriptor) {
    if (targets == OutputTargets::FilesOnly) return "it is not a regular file";
    return OpenDescriptor(resolved.path, resolved.ownDescriptor, inputs);
  }
  const struct stat& status = resolved.status;
  const mode_t type = status.st_mode & S_IFMT;

  if (resolved.exists && type == S_IFDIR) return "it is a folder";
  if (resolved.exists && type == S_IFREG && IsInput(status, inputs)) {
    return "it is the file being read";
  }
  if (targets == OutputTargets::FilesOnly && resolved.exists && type != S_IFREG) {
    return "it is not a regular file";
  }

  if (!resolved.exists || type == S_IFREG) {
    if (resolved.exists) {
      const int handle = ::open(resolved.path.c_str(), O_PATH | O_CLOEXEC);
      const bool kernel = handle >= 0 && OnKernelFileSystem(handle);
      if (handle >= 0) ::close(handle);
      if (kernel) return kKernelFile;
    }
    if (resolved.exists && ::access(resolved.path.c_str(), W_OK) != 0) {
      return std::strerror(errno);
    }
    existed_ = resolved.exists;
    target_ = resolved.path;
    const std::string name = Basename(target_).substr(0, NameKept);
    const std::string folder = Dirname(target_) + "/." + name + ".new-" + std::to_string(getpid());
    for (int attempt = 0; attempt < 100 && handle_ < 0; ++attempt) {
      temporary_ = folder + "-" + std::to_string(newFileCount++);
      handle_ = CreateTemporaryFile(
          temporary_, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666, slot_);
      if (handle_ < 0 && errno != EEXIST) break;
    }
    if (handle_ < 0) {
      const int reason = errno;
      temporary_.clear();
      return std::strerror(reason);
    }
    if (existed_) {
      // The new file takes the old one's permissions, and as root its owner.
      ::fchmod(handle_, status.st_mode & 07777);
      if (::geteuid() == 0 && ::fchown(handle_, status.st_uid, status.st_gid) != 0) {
        // Kept with root as owner; the content is what matters.
      }
    }
    return "";
  }

  if (type == S_IFIFO) {
    // Opened without waiting: with no program reading, the FIFO is refused
    // instead of holding the write up until one comes.
    handle_ = ::open(resolved.path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (handle_ < 0) return errno == ENXIO ? kNoReader : std::strerror(errno);
  } else if (type == S_IFCHR) {
    std::string reason;
    handle_ = OpenCharacterDevice(resolved.path, status.st_rdev, reason);
    if (handle_ < 0) return reason;
  } else {
    return Refusal(type);
  }
  streamed_ = true;
  // What was opened is what was looked at: the path may have changed since.
  struct stat opened {};
  if (::fstat(handle_, &opened) != 0 || (opened.st_mode & S_IFMT) != type ||
      (type == S_IFCHR && opened.st_rdev != status.st_rdev)) {
    return "it changed while it was opened";
  }
  if (!Blocking(handle_)) return std::strerror(errno);
  return "";
}

std::string OutputFile::OpenDescriptor(const std::string& path, int own,
                                       const std::vector<std::string>& inputs) {
  // What the descriptor leads to, judged as the file itself: one of ours is
  // looked at where it stands; another program's is taken hold of (O_PATH,
  // which opens nothing) and opened again through it only once judged.
  const int held =
      own >= 0 ? ::fcntl(own, F_DUPFD_CLOEXEC, 3) : ::open(path.c_str(), O_PATH | O_CLOEXEC);
  if (held < 0) return std::strerror(errno);
  struct stat status {};
  if (::fstat(held, &status) != 0) {
    const int reason = errno;
    ::close(held);
    return std::strerror(reason);
  }
  const mode_t type = status.st_mode & S_IFMT;
  std::string reason;
  if (type == S_IFDIR) {
    reason = "it is a folder";
  } else if (type == S_IFREG && IsInput(status, inputs)) {
    reason = "it is the file being read";
  } else if (type == S_IFREG && OnKernelFileSystem(held)) {
    reason = kKernelFile;
  } else if (type == S_IFREG && own < 0) {
    // Its path is not known for sure, so it cannot be replaced whole; and
    // written in place it would be another program's file changed under it.
    reason = "it is a file another program holds open; name the file itself";
  } else if (type == S_IFCHR && !NullZeroOrFull(status.st_rdev) &&
             (own >= 0 ? ::isatty(held) == 0 : KernelSaysNoTerminal(status.st_rdev))) {
    reason = kDeviceRefused;
  } else if (type != S_IFREG && type != S_IFIFO && type != S_IFCHR &&
             !(type == S_IFSOCK && own >= 0)) {
    reason = Refusal(type);
  }
  if (!reason.empty()) {
    ::close(held);
    return reason;
  }
  streamed_ = true;
  if (own >= 0) {
    // Written where it stands, after what it holds: our standard output, or
    // a descriptor the caller opened for us.
    handle_ = held;
    return "";
  }
  const std::string reopen = "/proc/self/fd/" + std::to_string(held);
  if (type == S_IFCHR) {
    handle_ = OpenCharacterDevice(reopen, status.st_rdev, reason);
  } else {
    handle_ = ::open(reopen.c_str(), O_WRONLY | O_APPEND | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (handle_ < 0) reason = errno == ENXIO ? kNoReader : std::strerror(errno);
  }
  ::close(held);
  if (handle_ < 0) return reason;
  if (!Blocking(handle_)) return std::strerror(errno);
  return "";
}

OutputFile::~OutputFile() { Discard(); }

void OutputFile::Fail(const std::string& reason) {
  if (!error_.empty()) return;
  error_ = "cannot write '" + ShownName(path_) + "': " + reason;
  if (existed_) error_ += " (the file is left as it was)";
  Discard();
}

void OutputFile::Discard() {
  if (handle_ >= 0) ::close(handle_);
  handle_ = -1;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  ForgetTemporaryFile(slot_);
  slot_ = -1;
  temporary_.clear();
}

bool OutputFile::Write(const void* data, size_t size) {
  if (!Ok()) return false;
  const PipeSignalBlock block;
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t written = ::write(handle_, bytes, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      Fail(std::strerror(errno));
      return false;
    }
    if (written == 0) {
      Fail(std::strerror(ENOSPC));
      return false;
    }
    bytes += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

bool OutputFile::Commit() {
  if (!Ok()) return false;
  if (streamed_) {
    const int handle = handle_;
    handle_ = -1;
    if (::close(handle) != 0 && errno != EINTR) {
      Fail(std::strerror(errno));
      return false;
    }
    return true;
  }
  if (::fsync(handle_) != 0) {
    Fail(std::strerror(errno));
    return false;
  }
  const int handle = handle_;
  handle_ = -1;
  if (::close(handle) != 0) {
    Fail(std::strerror(errno));
    return false;
  }
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
    Fail(std::strerror(errno));
    return false;
  }
  ForgetTemporaryFile(slot_);
  slot_ = -1;
  temporary_.clear();
  // The rename itself reaches the disk with the folder.
  const int folder = ::open(Dirname(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return true;
}

std::string WriteWholeFile(const std::string& path, const void* data, size_t size,
                           const std::vector<std::string>& inputs, OutputTargets targets) {
  OutputFile file(path, inputs, targets);
  if (file.Write(data, size)) file.Commit();
  return file.Error();
}

std::string WriteFileOrSayWhy(const std::string& path, const void* data, size_t size,
                              const std::string& input) {
  std::vector<std::string> inputs;
  if (!input.empty()) inputs.push_back(input);
  return AsSentence(WriteWholeFile(path, data, size, inputs));
}

std::string AsSentence(std::string error) {
  if (!error.empty()) {
    error[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(error[0])));
  }
  return error;
}
