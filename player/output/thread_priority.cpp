#include "thread_priority.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

bool RaiseThreadPriority() {
  // A low real-time priority is enough to run ahead of every ordinary thread.
  sched_param parameter{};
  parameter.sched_priority = sched_get_priority_min(SCHED_FIFO) + 9;
  if (parameter.sched_priority > sched_get_priority_max(SCHED_FIFO)) {
    parameter.sched_priority = sched_get_priority_max(SCHED_FIFO);
  }
  if (pthread_setschedparam(pthread_self(), SCHED_FIFO, &parameter) == 0) return true;

  // On Linux the nice value belongs to the thread, named by its thread id.
  const auto thread = static_cast<id_t>(syscall(SYS_gettid));
  for (int nice = -10; nice < 0; ++nice) {
    if (setpriority(PRIO_PROCESS, thread, nice) == 0) return true;
  }
  return false;
}
