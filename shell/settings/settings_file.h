// The settings file as the lines of INI text it holds, read so that damage
// costs as little as possible: every line that can be read is, and every
// other line (a broken "[section", text without "=", keys of other
// programs or versions) is kept as it is when the file is written again.
//
// The text is the INI dialect that QSettings reads and writes: "[General]"
// holds the keys of the top level, a key "a\b" is the key "b" in the group
// "a", and a value may be quoted and hold backslash escapes. A value with an
// unquoted comma is a list, and one starting with "@" (but "@@") a typed
// value: neither is plain text.
//
// The file is read without waiting and only when it is a regular file; it
// is written by the one rule for every file written, and only over a
// regular file or where no file is.
#pragma once

#include <optional>
#include <string>
#include <vector>

class SettingsFile {
 public:
  enum class State {
    Missing,        // no file: nothing read, a new one may be written
    Read,           // read; lines that could not be understood are kept
    NotUnderstood,  // no line could be understood (or not text, or over
                    // kMaxBytes): nothing read; a copy is kept (see
                    // BadCopyPath()) before a new file replaces it
    Ignored,        // not a regular file, or unreadable: nothing is read,
                    // and it is never written
  };

  // A settings file is never bigger: a bigger one is not read.
  static constexpr size_t kMaxBytes = 1 << 20;

  // Reads the file at `path`. Never waits: a FIFO or device is ignored.
  static SettingsFile Load(const std::string& path);

  State GetState() const { return state_; }
  // Why the file was ignored (State::Ignored), as the system words it.
  const std::string& Problem() const { return problem_; }
  const std::string& Path() const { return path_; }
  // Where Save() kept the file not understood: the first free name of
  // Path() + ".bad", ".bad.2", ".bad.3", ...; empty before that.
  const std::string& BadCopyPath() const { return badCopy_; }

  // The plain-text value of a top-level key (in "[General]" or before any
  // section); none when it is missing, a list or a typed value.
  std::optional<std::string> Value(const std::string& key) const;
  bool Has(const std::string& key) const;
  // Sets a top-level key, in place when it is there, else at the end of
  // "[General]" (made when there is none).
  void Set(const std::string& key, const std::string& value);
  // Drops the top-level keys that start with `prefix`.
  void RemoveKeysStartingWith(const std::string& prefix);

  // The file's text as it would be written.
  std::string Text() const;

  // Writes the text. A file that was not understood is first kept under a
  // name no other file has (BadCopyPath()); an ignored one is never written. Gives an empty string
  // when done, else the one-line reason.
  std::string Save();

  // How a value is written (quoted and escaped where needed), and read back.
  static std::string Escape(const std::string& value);
  static std::optional<std::string> Unescape(const std::string& raw);

 private:
  struct Line {
    std::string text;      // as in the file, without its line end
    bool general = false;  // a top-level key=value line
    std::string key;
  };

  void Parse(const std::string& text);
  // Keeps the file not understood as BadCopyPath(): an empty string when
  // done, else the one-line reason.
  std::string KeepBadCopy();
  // Where the top-level keys end: after the last line of "[General]" (or of
  // the lines before any section); none when neither exists.
  std::optional<size_t> GeneralEnd() const;

  std::string path_;
  State state_ = State::Missing;
  std::string problem_;
  std::string badCopy_;
  std::string original_;  // the bytes read, for the copy of a file not understood
  std::vector<Line> lines_;
};
