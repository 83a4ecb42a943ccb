// One rule for every file the programs write (settings, exports, WAVs), so
// that no file of the user's is harmed:
// - a regular file, or a path that does not exist yet, is replaced whole or
//   not at all: the bytes go to a new file in the same folder, which is
//   synced and then renamed over the target; a failed write removes only
//   that new file, and the old one stays as it was, byte for byte;
// - a symbolic link is followed, and the file it leads to is written by
//   these rules in its place: the link stays a link;
// - a terminal, /dev/null, /dev/zero and /dev/full, a FIFO that a program
//   reads, and our own standard output or error (/dev/stdout, /dev/fd/1) are
//   written as a stream, in place; they are never replaced or deleted. A FIFO
//   that no program reads is refused at once instead of waited on;
// - a folder, a socket, any other device, and a file of the kernel's /proc
//   or /sys are refused;
// - a regular file that is one of the inputs (the same file by device and
//   inode, whatever the path) is refused.
// Every failure is one line: "cannot write 'PATH': REASON", the reason as the
// system words it or as above.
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
  void Fail(const std::string& reason);
  void Discard();

  std::string path_;    // as given, for messages
  std::string target_;  // the file replaced: the path, or where its links lead
  std::string temporary_;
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
