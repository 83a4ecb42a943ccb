// Files of the kernel's own file systems (/proc, /sys and their kind): they
// look like regular files, but their size says nothing (0 for /proc files
// that never end, such as /proc/self/pagemap) and writing one changes the
// running system. They are neither read as text nor written.
#pragma once

// True when the open `handle` is on such a file system.
bool OnKernelFileSystem(int handle);
