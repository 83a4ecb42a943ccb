// Reads a thread's processor time and scheduling from /proc, to measure the
// share of a core that the output thread uses while a song plays.
#pragma once

#include <string>

// The /proc directory of the thread named "vorn-output" of a process ("self"
// or a process id), or "" when there is none.
std::string OutputThreadTask(const std::string& process = "self");

// Seconds the thread has run on a processor (first field of schedstat).
double RunSeconds(const std::string& task);

// The thread's scheduling policy and nice value, e.g. "FIFO, nice 0".
std::string Scheduling(const std::string& task);

// What the output thread of this process used while the caller slept for
// `seconds` of wall-clock time.
struct ThreadShare {
  double runSeconds = 0;   // its time on a processor
  double wallSeconds = 0;  // the time it was watched
  double percent = 0;      // runSeconds as a share of one core
  std::string scheduling;  // as Scheduling gives it
};
ThreadShare WatchOutputThread(double seconds);
