// A private X server (Xvfb) for the benchmarks that start the viewer, and the
// starting and ending of the programs they measure.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <string>
#include <vector>

// Starts a program with its output discarded, in `directory` when it is not
// empty and with `environment` added; gives its process id, or -1.
pid_t Spawn(const std::vector<std::string>& arguments, const std::string& directory,
            const std::vector<std::string>& environment);

// Ends a process we started: a polite request, then force after 3 s.
void End(pid_t process);

// An Xvfb server of its own on the first free display number from :90 on,
// with a 1280x1024 screen, and a connection to it. display() is null when
// the server could not be started.
class PrivateServer {
 public:
  explicit PrivateServer(const std::string& xvfb);
  ~PrivateServer();
  PrivateServer(const PrivateServer&) = delete;
  PrivateServer& operator=(const PrivateServer&) = delete;

  Display* display() const { return display_; }
  const std::string& name() const { return name_; }

 private:
  std::string name_;
  pid_t process_ = -1;
  Display* display_ = nullptr;
};
