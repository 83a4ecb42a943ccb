// Scheduling of the calling thread.
#pragma once

// Puts the calling thread ahead of ordinary work: real-time FIFO scheduling
// where the system allows it, else the lowest nice value it allows down to
// -10, else nothing. Gives true when the priority was raised.
bool RaiseThreadPriority();
