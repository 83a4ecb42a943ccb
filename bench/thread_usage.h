// Reads a thread's processor time and scheduling from /proc, to measure the
// share of a core that the output thread uses while a song plays.
#pragma once

#include <string>

// The /proc directory of this process's thread named "vorn-output", or ""
// when there is none.
std::string OutputThreadTask();

// Seconds the thread has run on a processor (first field of schedstat).
double RunSeconds(const std::string& task);

// The thread's scheduling policy and nice value, e.g. "FIFO, nice 0".
std::string Scheduling(const std::string& task);
