/*
 * Tells, by the file-system type that fstatfs gives for an open descriptor, whether it lies on one
 * of the kernel's own file systems; a failed fstatfs counts as not.
 */
#include "kernel_files.h"

#include <linux/magic.h>
#include <sys/statfs.h>

bool OnKernelFileSystem(int handle) {
  struct statfs system {};
  if (::fstatfs(handle, &system) != 0) return false;
  switch (system.f_type) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case SECURITYFS_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
    case BPF_FS_MAGIC:
    case EFIVARFS_MAGIC:
      return true;
    default:
      return false;
  }
}
