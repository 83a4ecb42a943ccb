/*
 * Finds the thread named "vorn-output" of a process through its /proc task directories and reads
 * that thread's processor time and scheduling from there. WatchOutputThread reads the run time
 * before and after a sleep and divides the difference by the steady-clock time that passed, so the
 * result is the share of one core the thread used meanwhile.
 */
#include "thread_usage.h"

#include <dirent.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

std::string OutputThreadTask(const std::string& process) {
  const std::string directory = "/proc/" + process + "/task/";
  std::string found;
  if (DIR* tasks = opendir(directory.c_str())) {
    while (const dirent* entry = readdir(tasks)) {
      const std::string task = directory + entry->d_name;
      std::string name;
      std::getline(std::ifstream(task + "/comm"), name);
      // If several threads carry the name, the last one listed wins.
      if (name == "vorn-output") found = task;
    }
    closedir(tasks);
  }
  return found;
}

double RunSeconds(const std::string& task) {
  double nanoseconds = 0;
  // The first schedstat field counts nanoseconds on a processor; a file that cannot be read leaves
  // it at 0.
  std::ifstream(task + "/schedstat") >> nanoseconds;
  return nanoseconds / 1e9;
}

std::string Scheduling(const std::string& task) {
  // Fields 41 (policy: 0 normal, 1 FIFO, 2 round robin) and 19 (nice) of stat.
  std::string stat;
  std::getline(std::ifstream(task + "/stat"), stat);
  // The name in parentheses may hold spaces or ')', so the fields are read after the last ')', and
  // the +2 skips ") " so that the first field read is field 3.
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string field;
  std::string nice;
  std::string policy;
  // The loop stops at field 41 or when the fields run out; a missing field leaves its string
  // empty.
  for (int i = 3; i <= 41 && fields >> field; ++i) {
    if (i == 19) nice = field;
    if (i == 41) policy = field;
  }
  // Any other policy value is shown as "normal".
  const char* name = policy == "1" ? "FIFO" : policy == "2" ? "RR" : "normal";
  return std::string(name) + ", nice " + nice;
}

ThreadShare WatchOutputThread(double seconds) {
  ThreadShare share;
  const std::string task = OutputThreadTask();
  const double before = RunSeconds(task);
  const auto start = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  share.runSeconds = RunSeconds(task) - before;
  share.wallSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // For example, 0.05 s on a processor over 10 s watched gives 0.5 %.
  share.percent = 100 * share.runSeconds / share.wallSeconds;
  share.scheduling = Scheduling(task);
  return share;
}
