#include "mapping_guard.h"

#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdint>

namespace {

// One watched mapping. Its owner changes `begin` and `length` between two
// steps of `version`, which is odd meanwhile, so that the signal handler can
// tell a whole pair from one caught halfway. The handler may run on any
// thread at any moment: everything here is a lock-free atomic.
struct Slot {
  std::atomic<bool> taken{false};
  std::atomic<uint32_t> version{0};
  std::atomic<uintptr_t> begin{0};
  std::atomic<size_t> length{0};
  std::atomic<bool> cutShort{false};
};
static_assert(std::atomic<bool>::is_always_lock_free &&
              std::atomic<uint32_t>::is_always_lock_free &&
              std::atomic<uintptr_t>::is_always_lock_free &&
              std::atomic<size_t>::is_always_lock_free);

std::array<Slot, MappingGuard::kCapacity> slots;

// Both set once, before the handler is installed.
struct sigaction previousAction;
uintptr_t pageSize = 0;

// What would have happened to the signal without the guard.
void PassOn(int signal, siginfo_t* info, void* context) {
  if ((previousAction.sa_flags & SA_SIGINFO) != 0) {
    previousAction.sa_sigaction(signal, info, context);
    return;
  }
  const auto handler = previousAction.sa_handler;
  // A signal sent by a process (not a fault) was ignored before: it still is.
  if (handler == SIG_IGN && info->si_code <= 0) return;
  if (handler != SIG_DFL && handler != SIG_IGN) {
    handler(signal);
    return;
  }
  // The default action ends the process. The signal raised here waits while
  // the handler runs and is delivered with that action as it returns.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal, &fallback, nullptr);
  raise(signal);
}

// The slot whose mapping holds `address`, with the mapping's end; or null.
Slot* SlotHolding(uintptr_t address, uintptr_t& end) {
  for (Slot& slot : slots) {
    const uint32_t version = slot.version.load();
    if (version % 2 != 0) continue;
    const uintptr_t begin = slot.begin.load();
    const size_t length = slot.length.load();
    if (slot.version.load() != version || begin == 0) continue;
    if (address >= begin && address - begin < length) {
      end = begin + length;
      return &slot;
    }
  }
  return nullptr;
}

void OnBusError(int signal, siginfo_t* info, void* context) {
  // BUS_ADRERR: the page has nothing behind it, as past the end of a file
  // (or where the disk failed to read it, which ends the load the same way).
  if (info->si_code == BUS_ADRERR) {
    const auto address = reinterpret_cast<uintptr_t>(info->si_addr);
    uintptr_t end = 0;
    if (Slot* slot = SlotHolding(address, end)) {
      // The file ends before this page, so it ends before every later page
      // of the mapping too: one mapping of zeros covers them all. The system
      // call is made directly, which is safe in a signal handler.
      const uintptr_t page = address / pageSize * pageSize;
      const long zeros = syscall(SYS_mmap, page, end - page, PROT_READ,
                                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
      if (zeros == static_cast<long>(page)) {
        slot->cutShort = true;
        return;  // the read is made again, and gives zeros
      }
    }
  }
  PassOn(signal, info, context);
}

bool InstallHandler() {
  pageSize = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  struct sigaction action {};
  action.sa_sigaction = OnBusError;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  return sigaction(SIGBUS, &action, &previousAction) == 0;
}

}  // namespace

MappingGuard::MappingGuard(const void* data, size_t size) {
  static const bool installed = InstallHandler();
  if (!installed || data == nullptr || size == 0) return;
  for (int index = 0; index < kCapacity; ++index) {
    Slot& slot = slots[index];
    bool free = false;
    if (!slot.taken.compare_exchange_strong(free, true)) continue;
    slot.cutShort = false;
    ++slot.version;
    slot.begin = reinterpret_cast<uintptr_t>(data);
    slot.length = size;
    ++slot.version;
    slot_ = index;
    return;
  }
}

MappingGuard::~MappingGuard() {
  if (slot_ < 0) return;
  Slot& slot = slots[slot_];
  ++slot.version;
  slot.begin = 0;
  slot.length = 0;
  ++slot.version;
  slot.taken = false;
}

bool MappingGuard::CutShort() const { return slot_ >= 0 && slots[slot_].cutShort; }
