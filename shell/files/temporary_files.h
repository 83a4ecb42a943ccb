// The new files being written (output_file.h), removed when SIGINT, SIGTERM
// or SIGHUP ends the program mid-write, so that no hidden ".NAME.new-PID-N"
// is left beside the file asked for. The program then ends as the signal
// would have ended it (status 128+N to the shell).
//
// The handler only reads a fixed table of names and calls unlink(), both
// safe in a signal handler; it then puts back the action that was there
// before and raises the signal again. A signal a program ignores (nohup)
// stays ignored.
#pragma once

#include <string>

// Creates the file `path` (open(2) with `flags` and `mode`) and registers it
// for removal on those signals, with the signals held back in between, so
// that no signal finds it made but not registered. Gives the descriptor, or
// -1 with errno set; `slot` is what ForgetTemporaryFile takes (-1 when the
// table was full: the file is still made, only not removed on a signal).
int CreateTemporaryFile(const std::string& path, int flags, int mode, int& slot);

// Takes the file of `slot` out of the table, once it was renamed or
// removed; nothing for -1.
void ForgetTemporaryFile(int slot);
