#include "output_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "kernel_files.h"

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

// Devices that take any bytes without harm: /dev/null, /dev/zero, /dev/full
// and terminals.
bool HarmlessDevice(dev_t device) {
  const unsigned major = ::major(device);
  const unsigned minor = ::minor(device);
  if (major == 1) return minor == 3 || minor == 5 || minor == 7;  // null, zero, full
  if (major == 4) return true;                                    // virtual consoles, serial
  if (major == 5) return minor == 0 || minor == 1;                // /dev/tty, /dev/console
  return major >= 136 && major <= 143;                            // pseudo-terminals
}

// Where `path` leads: the last path that is not a symbolic link (it may not
// exist), or a descriptor's link, which is not followed as a path.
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
  for (int hop = 0; hop <= MaxLinkHops; ++hop) {
    resolved.path = current;
    if (IsDescriptorLink(current, resolved.ownDescriptor)) {
      resolved.descriptor = true;
      if (::stat(current.c_str(), &resolved.status) != 0) {
        resolved.error = std::strerror(errno);
      }
      resolved.exists = true;
      return resolved;
    }
    if (::lstat(current.c_str(), &resolved.status) != 0) {
      if (errno != ENOENT) resolved.error = std::strerror(errno);
      return resolved;
    }
    if (!S_ISLNK(resolved.status.st_mode)) {
      resolved.exists = true;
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
  const struct stat& status = resolved.status;
  const mode_t type = status.st_mode & S_IFMT;

  if (resolved.exists && type == S_IFDIR) return "it is a folder";
  if (resolved.exists && type == S_IFREG) {
    for (const std::string& input : inputs) {
      struct stat read {};
      if (::stat(input.c_str(), &read) == 0 && read.st_dev == status.st_dev &&
          read.st_ino == status.st_ino) {
        return "it is the file being read";
      }
    }
  }

  if (targets == OutputTargets::FilesOnly && resolved.exists &&
      (resolved.descriptor || type != S_IFREG)) {
    return "it is not a regular file";
  }
  if (resolved.descriptor) {
    // Our own standard output or error, or another descriptor: written where
    // it stands, after what it holds.
    streamed_ = true;
    handle_ = resolved.ownDescriptor >= 0
                  ? ::fcntl(resolved.ownDescriptor, F_DUPFD_CLOEXEC, 3)
                  : ::open(resolved.path.c_str(),
                           O_WRONLY | O_APPEND | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (handle_ < 0) return std::strerror(errno);
    if (resolved.ownDescriptor < 0 && !Blocking(handle_)) return std::strerror(errno);
    return "";
  }

  if (!resolved.exists || type == S_IFREG) {
    if (resolved.exists) {
      const int handle = ::open(resolved.path.c_str(), O_PATH | O_CLOEXEC);
      const bool kernel = handle >= 0 && OnKernelFileSystem(handle);
      if (handle >= 0) ::close(handle);
      if (kernel) return "it is a file of the kernel (/proc, /sys), which is never written";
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
      handle_ =
          ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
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
    if (handle_ < 0) {
      return errno == ENXIO ? "it is a FIFO that no program is reading" : std::strerror(errno);
    }
  } else if (type == S_IFCHR) {
    if (!HarmlessDevice(status.st_rdev)) {
      return "it is a device; only /dev/null, /dev/zero, /dev/full and terminals are written";
    }
    handle_ = ::open(resolved.path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (handle_ < 0) return std::strerror(errno);
  } else if (type == S_IFBLK) {
    return "it is a block device, which is never written";
  } else if (type == S_IFSOCK) {
    return "it is a socket";
  } else {
    return "it is not a file that can be written";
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

OutputFile::~OutputFile() { Discard(); }

void OutputFile::Fail(const std::string& reason) {
  if (!error_.empty()) return;
  error_ = "cannot write '" + path_ + "': " + reason;
  if (existed_) error_ += " (the file is left as it was)";
  Discard();
}

void OutputFile::Discard() {
  if (handle_ >= 0) ::close(handle_);
  handle_ = -1;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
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
