#include "temporary_files.h"

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kSignalCount = sizeof(kSignals) / sizeof(kSignals[0]);

// Files written at once: a batch writes two, a program one.
constexpr int kSlots = 16;

enum SlotState : int { kFree, kFilling, kHeld };

struct Slot {
  std::atomic<int> state{kFree};
  char path[PATH_MAX];
};

Slot slots[kSlots];
struct sigaction before[kSignalCount];
static_assert(std::atomic<int>::is_always_lock_free, "read in a signal handler");

void RemoveAndEnd(int signal) {
  const int saved = errno;
  for (Slot& slot : slots) {
    if (slot.state.load(std::memory_order_acquire) == kHeld) ::unlink(slot.path);
  }
  // What was there before, then the same signal again: it is held back while
  // this handler runs and taken as soon as it returns.
  for (int i = 0; i < kSignalCount; ++i) {
    if (kSignals[i] == signal) ::sigaction(signal, &before[i], nullptr);
  }
  ::raise(signal);
  errno = saved;
}

// Puts the handler in place once, for the signals the program does not
// ignore.
void InstallHandler() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (int i = 0; i < kSignalCount; ++i) {
      struct sigaction action {};
      action.sa_handler = RemoveAndEnd;
      sigfillset(&action.sa_mask);
      if (::sigaction(kSignals[i], nullptr, &before[i]) != 0) continue;
      if (before[i].sa_handler == SIG_IGN) continue;
      ::sigaction(kSignals[i], &action, nullptr);
    }
  });
}

// Holds the signals back on this thread for its lifetime.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (const int signal : kSignals) sigaddset(&held, signal);
    pthread_sigmask(SIG_BLOCK, &held, &old_);
  }
  ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t old_{};
};

}  // namespace

int CreateTemporaryFile(const std::string& path, int flags, int mode, int& slot) {
  InstallHandler();
  slot = -1;
  const SignalsHeld held;
  const int handle = ::open(path.c_str(), flags, mode);
  if (handle < 0 || path.size() >= PATH_MAX) return handle;
  for (int i = 0; i < kSlots; ++i) {
    int expected = kFree;
    if (!slots[i].state.compare_exchange_strong(expected, kFilling)) continue;
    std::memcpy(slots[i].path, path.c_str(), path.size() + 1);
    slots[i].state.store(kHeld, std::memory_order_release);
    slot = i;
    break;
  }
  return handle;
}

void ForgetTemporaryFile(int slot) {
  if (slot >= 0 && slot < kSlots) slots[slot].state.store(kFree, std::memory_order_release);
}
