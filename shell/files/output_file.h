// One rule for every file the programs write (settings, exports, WAVs), so
// that no file of the user's is harmed:
// - a regular file, or a path that does not exist yet, is replaced whole or
//   not at all: the bytes go to a new file in the same folder, which is
//   synced and then renamed over the target; a failed write removes only
//   that new file, and the old one stays as it was, byte for byte. SIGINT,
//   SIGTERM and SIGHUP mid-write remove the new file too
//   (temporary_files.h);
// - a symbolic link is followed, and the file it leads to is written by
//   these rules in its place: the link stays a link. A link is followed only
//   where the kernel would follow it (in a folder that is sticky and writable
//   by all, only a link of the folder's owner or of this user), and a link to
//   nothing is refused, never made into a file wherever it points;
// - a terminal (as isatty tells), /dev/null, /dev/zero and /dev/full, a FIFO
//   that a program reads, and a descriptor of our own that leads to a file,
//   a pipe or a socket (/dev/stdout, /dev/fd/1, /proc/self/fd/3) are written
//   as a stream, in place; they are never replaced or deleted. A FIFO that
//   no program reads is refused at once instead of waited on;
// - a descriptor's link (/dev/fd/N, /proc/self/fd/N, /proc/PID/fd/N) is
//   judged by what it leads to, by these same rules; another program's
//   regular file is refused;
// - a folder, a socket, any other device, and a file of the kernel's /proc
//   or /sys are refused;
// - a regular file that is one of the inputs (the same file by device and
//   inode, whatever the path) is refused.
// Every failure is one line: "cannot write 'PATH': REASON", the reason as the
// system words it or as above, the path's control characters escaped
// (shown_name.h).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// What a writer may write besides a regular file or a missing path.
enum class OutputTargets {
  FilesAndStreams,  // also the streams above
  FilesOnly,        // nothing else: a settings file is never a stream
};

class OutputFile {
 public:
  // Looks at `path` and opens it for writing by the rules above; `inputs`
  // are the files being read, which are never written.
  explicit OutputFile(const std::string& path, const std::vector<std::string>& inputs = {},
                      OutputTargets targets = OutputTargets::FilesAndStreams);
  // Without a Commit, a new file is removed and the old one left as it was.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // False once opening or any write has failed; Error() then says why.
  bool Ok() const { return error_.empty(); }
  const std::string& Error() const { return error_; }
  // Whether the bytes go straight into the target (a device, FIFO or our
  // own output) rather than into a new file that replaces it.
  bool Streamed() const { return streamed_; }

  // Appends bytes; false (with the reason kept) when they cannot be written.
  bool Write(const void* data, size_t size);
  // Finishes the file: a new file is synced and renamed over the target, a
  // stream is closed. False, with the reason, when that fails; the old file
  // is then as it was.
  bool Commit();

 private:
  // Looks at the path and opens what is written; gives the reason it cannot.
  std::string Open(const std::vector<std::string>& inputs, OutputTargets targets);
  // Opens what a descriptor's link leads to (`own`: the descriptor when it is
  // one of ours, else -1), by the same rules.
  std::string OpenDescriptor(const std::string& path, int own,
                             const std::vector<std::string>& inputs);
  void Fail(const std::string& reason);
  void Discard();

  std::string path_;    // as given, for messages
  std::string target_;  // the file replaced: the path, or where its links lead
  std::string temporary_;
  int slot_ = -1;  // the new file's place among those removed on a signal
  int handle_ = -1;
  bool streamed_ = false;
  bool existed_ = false;  // a regular file was there to be replaced
  std::string error_;
};

// Writes `size` bytes as the whole content of `path` by the rules above.
// Gives an empty string when done, else the one-line error.
std::string WriteWholeFile(const std::string& path, const void* data, size_t size,
                           const std::vector<std::string>& inputs = {},
                           OutputTargets targets = OutputTargets::FilesAndStreams);

// An error of these writers said as a sentence of its own: capitalised.
std::string AsSentence(std::string error);

// WriteWholeFile for an export, never writing over `input` (the file read;
// empty for none): the error said as a sentence of its own, capitalised.
std::string WriteFileOrSayWhy(const std::string& path, const void* data, size_t size,
                              const std::string& input);
