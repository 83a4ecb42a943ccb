/*
 * Reads a settings file into one Line per text line, marking the top-level key lines, so values
 * can be read and set while every other line is written back as it was. Load picks the State from
 * stat and the bytes, and Parse fills lines_; Value, Has, Set and RemoveKeysStartingWith touch
 * only lines marked general. Save writes Text(), first keeping a copy of a file in NotUnderstood.
 * Escape and Unescape turn a value into its quoted, escaped form and back.
 */
#include "settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unicode/utf8.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "mapped_file.h"
#include "output_file.h"

namespace {

constexpr char kGeneral[] = "General";

// A carriage return counts as blank, so lines ending in CR LF trim like the others.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string Trimmed(const std::string& text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

// Text that a settings file can hold: UTF-8 without NUL.
bool IsText(const std::string& bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c == 0) return false;
    int follow = 0;
    // C0 and C1 are refused as lead bytes, as are F5 and above and a bare continuation byte (80 to
    // BF). Example: C3 A9 has one follow byte, A9 & C0 = 80, so it passes.
    if (c < 0x80) {
      follow = 0;
    } else if (c >= 0xC2 && c <= 0xDF) {
      follow = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      follow = 2;
    } else if (c >= 0xF0 && c <= 0xF4) {
      follow = 3;
    } else {
      return false;
    }
    for (int k = 1; k <= follow; ++k) {
      // A sequence cut short by the end of the bytes is refused too.
      if (i + k >= bytes.size() || (static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) {
        return false;
      }
    }
    i += static_cast<size_t>(follow) + 1;
  }
  return true;
}

// `code` (at most 0xFFFF) appended as UTF-8, as QSettings reads an escape.
void AppendUtf8(std::string& out, unsigned code) {
  char bytes[U8_MAX_LENGTH];
  size_t length = 0;
  // The code is at most 0xFFFF (four hex digits) or 0777 (three octal digits), so it fits in the
  // U8_MAX_LENGTH buffer.
  U8_APPEND_UNSAFE(bytes, length, code);
  out.append(bytes, length);
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

SettingsFile SettingsFile::Load(const std::string& path) {
  SettingsFile file;
  // Set first, so a later Save can name the file in its reason.
  file.path_ = path;
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    // A missing file stays Missing with no problem, so a new one may be written; any other stat
    // failure leaves it Ignored.
    if (errno != ENOENT) {
      file.state_ = State::Ignored;
      file.problem_ = std::strerror(errno);
    }
    return file;
  }
  // Ignored until the checks below pass.
  file.state_ = State::Ignored;
  if (!S_ISREG(status.st_mode)) {
    file.problem_ = S_ISDIR(status.st_mode) ? "it is a folder" : "it is not a regular file";
    return file;
  }
  const MappedFile mapped(path);
  if (!mapped.Ok()) {
    file.problem_ = mapped.Error();
    return file;
  }
  const size_t size = mapped.Size();
  // The bytes are copied only within kMaxBytes; a bigger file leaves original_ empty, so
  // KeepBadCopy can only make a second name for it, not a copy.
  const std::string bytes = size > kMaxBytes
                                ? std::string()
                                : std::string(reinterpret_cast<const char*>(mapped.Data()), size);
  file.state_ = State::Read;
  if (size > kMaxBytes) {
    file.state_ = State::NotUnderstood;
    return file;
  }
  if (!IsText(bytes)) {
    file.state_ = State::NotUnderstood;
    // Kept for the copy Save makes before writing over it.
    file.original_ = bytes;
    return file;
  }
  file.Parse(bytes);
  return file;
}

void SettingsFile::Parse(const std::string& text) {
  // Lines outside a section, and in "[General]", hold the top-level keys.
  bool general = true;
  bool understood = false;
  bool anything = false;
  // Lines split at each newline; text ending in a newline gives no empty last line, and a last
  // line without one is still taken.
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    Line line;
    line.text = text.substr(start, end - start);
    start = end + 1;
    const std::string trimmed = Trimmed(line.text);
    // Blank and comment lines are kept but do not count as content.
    if (trimmed.empty() || trimmed[0] == ';' || trimmed[0] == '#') {
      lines_.push_back(line);
      continue;
    }
    anything = true;
    if (trimmed[0] == '[') {
      if (trimmed.back() == ']') {
        // The name between the brackets is compared as it stands, so "[ General ]" opens another
        // section.
        general = trimmed.substr(1, trimmed.size() - 2) == kGeneral;
        understood = true;
      }
      // A section header cut short is a damaged line like any other: it
      // costs only itself, and the keys after it stay in the section they
      // were in.
      lines_.push_back(line);
      continue;
    }
    const size_t equals = trimmed.find('=');
    // A line with no "=" or an empty key ("=x") is kept but is no key; " a = 1" has the key "a".
    const std::string key = equals == std::string::npos ? "" : Trimmed(trimmed.substr(0, equals));
    if (!key.empty()) {
      understood = true;
      line.general = general;
      line.key = key;
    }
    lines_.push_back(line);
  }
  original_ = text;
  // Only a file with content of which nothing was understood is refused; a file of comments alone
  // stays Read. The lines are cleared, so Save writes only keys set later, while original_ keeps
  // the bytes.
  if (anything && !understood) {
    state_ = State::NotUnderstood;
    lines_.clear();
  }
}

std::optional<std::string> SettingsFile::Value(const std::string& key) const {
  // Searched from the end, so the last line of a key wins, the one Set replaces.
  for (auto line = lines_.rbegin(); line != lines_.rend(); ++line) {
    if (!line->general || line->key != key) continue;
    const std::string trimmed = Trimmed(line->text);
    return Unescape(trimmed.substr(trimmed.find('=') + 1));
  }
  return std::nullopt;
}

bool SettingsFile::Has(const std::string& key) const {
  for (const Line& line : lines_) {
    if (line.general && line.key == key) return true;
  }
  return false;
}

// Example: "[General]", "a=1", "", "[x]", "b=2" give 2, so a new key goes after "a=1" and before
// the blank line.
std::optional<size_t> SettingsFile::GeneralEnd() const {
  std::optional<size_t> end;
  for (size_t i = 0; i < lines_.size(); ++i) {
    const std::string trimmed = Trimmed(lines_[i].text);
    const bool generalHeader = trimmed == std::string("[") + kGeneral + "]";
    if (generalHeader || lines_[i].general) end = i + 1;
  }
  return end;
}

void SettingsFile::Set(const std::string& key, const std::string& value) {
  Line line;
  line.text = key + "=" + Escape(value);
  line.general = true;
  line.key = key;
  // The last line of the key takes the value; earlier ones go.
  for (size_t i = lines_.size(); i-- > 0;) {
    if (!lines_[i].general || lines_[i].key != key) continue;
    lines_[i] = line;
    for (size_t k = i; k-- > 0;) {
      if (lines_[k].general && lines_[k].key == key) lines_.erase(lines_.begin() + k);
    }
    return;
  }
  if (const std::optional<size_t> end = GeneralEnd()) {
    lines_.insert(lines_.begin() + static_cast<ptrdiff_t>(*end), line);
    return;
  }
  // No top-level keys yet: "[General]" first, as QSettings writes it.
  std::vector<Line> head{{std::string("[") + kGeneral + "]", false, ""}, line};
  // The blank line separates the new section from earlier lines only when there are any.
  if (!lines_.empty()) head.push_back({"", false, ""});
  lines_.insert(lines_.begin(), head.begin(), head.end());
}

void SettingsFile::RemoveKeysStartingWith(const std::string& prefix) {
  std::erase_if(lines_, [&prefix](const Line& line) {
    // A key shorter than the prefix never matches; an empty prefix drops every top-level key.
    return line.general && line.key.compare(0, prefix.size(), prefix) == 0;
  });
}

std::string SettingsFile::Text() const {
  std::string text;
  // Each line ends with a newline, the last included, even when the file read had none there.
  for (const Line& line : lines_) text += line.text + "\n";
  return text;
}

std::string SettingsFile::Save() {
  if (state_ == State::Ignored) return "cannot write '" + path_ + "': " + problem_;
  if (state_ == State::NotUnderstood) {
    // When no copy can be kept, nothing is written.
    const std::string error = KeepBadCopy();
    if (!error.empty()) return error;
  }
  const std::string text = Text();
  const std::string error =
      WriteWholeFile(path_, text.data(), text.size(), {}, OutputTargets::FilesOnly);
  if (!error.empty()) return error;
  // Marked Read once written, so a later Save keeps no further copy.
  state_ = State::Read;
  original_ = text;
  return "";
}

std::string SettingsFile::KeepBadCopy() {
  // The file as it was, under the first free name of NAME.bad, NAME.bad.2,
  // NAME.bad.3, ...: a second name for the same file, or else a copy. Both
  // are made only where no file is, so an earlier copy is never replaced.
  for (int n = 1; n < 1000; ++n) {
    // n = 1 gives NAME.bad, n = 2 gives NAME.bad.2.
    const std::string bad = path_ + ".bad" + (n == 1 ? "" : "." + std::to_string(n));
    // A link is followed: the second name is the file's, not the link's.
    if (::linkat(AT_FDCWD, path_.c_str(), AT_FDCWD, bad.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      badCopy_ = bad;
      return "";
    }
    // An existing name is passed over; any other failure falls back to a copy.
    if (errno == EEXIST) continue;
    // Only a file that was read whole can be copied.
    const std::string cannot = "cannot keep the settings file as '" + bad + "': ";
    if (original_.empty()) return cannot + std::strerror(errno);
    // O_EXCL makes the copy fail rather than open a file that is already there.
    const int handle = ::open(bad.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (handle < 0 && errno == EEXIST) continue;
    if (handle < 0) return cannot + std::strerror(errno);
    size_t done = 0;
    while (done < original_.size()) {
      const ssize_t put = ::write(handle, original_.data() + done, original_.size() - done);
      // A write cut short by a signal is retried; one that writes nothing ends the loop.
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) break;
      done += static_cast<size_t>(put);
    }
    const int writeError = done == original_.size() ? 0 : errno;
    if (::close(handle) != 0 || writeError != 0) {
      const std::string reason = std::strerror(writeError != 0 ? writeError : errno);
      ::unlink(bad.c_str());
      return cannot + reason;
    }
    badCopy_ = bad;
    return "";
  }
  return "cannot keep the settings file: too many copies of it already";
}

std::string SettingsFile::Escape(const std::string& value) {
  // Blanks or line ends at either end are quoted, because reading trims unquoted ones.
  bool quote = !value.empty() && (IsBlank(value.front()) || value.front() == '\n' ||
                                  IsBlank(value.back()) || value.back() == '\n');
  std::string out;
  // A leading "@" is doubled, so Unescape does not take the value as typed: "@x" is written "@@x".
  if (!value.empty() && value[0] == '@') out += '@';
  for (const char c : value) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case ',':
      case ';':
      case '=':
        // Unquoted, a comma would read back as a list and a semicolon as the start of a comment.
        quote = true;
        out += c;
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
          static const char kHex[] = "0123456789abcdef";
          // Always four hex digits, as Unescape reads up to four: 0x01 followed by "a" becomes
          // \x0001a, and the "a" is not taken into the code.
          out += "\\x00";
          out += kHex[(c >> 4) & 0xF];
          out += kHex[c & 0xF];
        } else {
          out += c;
        }
    }
  }
  return quote ? "\"" + out + "\"" : out;
}

std::optional<std::string> SettingsFile::Unescape(const std::string& raw) {
  std::string text = Trimmed(raw);
  if (!text.empty() && text[0] == '@') {
    // "@@" stands for a literal "@"; any other leading "@" marks a typed value.
    if (text.compare(0, 2, "@@") != 0) return std::nullopt;  // a typed value
    text.erase(0, 1);
  }
  std::string out;
  bool quoted = false;
  // Example: `a b ;c` gives "a b", its blank before ";" dropped, while `"a "` keeps its space,
  // since the closing quote moves the mark.
  size_t unquotedEnd = 0;  // unquoted blanks at the end are dropped
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      quoted = !quoted;
      unquotedEnd = out.size();
      continue;
    }
    if (!quoted && c == ',') return std::nullopt;  // a list
    if (!quoted && c == ';') break;                // a comment
    // A backslash at the very end is kept as itself by the plain path below.
    if (c == '\\' && i + 1 < text.size()) {
      const char e = text[++i];
      switch (e) {
        case 'a':
          out += '\a';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'v':
          out += '\v';
          break;
        case 'x': {
          unsigned code = 0;
          int digits = 0;
          // "\x" with no hex digit after it appends code 0.
          while (digits < 4 && i + 1 < text.size() && HexValue(text[i + 1]) >= 0) {
            code = code * 16 + static_cast<unsigned>(HexValue(text[++i]));
            ++digits;
          }
          AppendUtf8(out, code);
          break;
        }
        default:
          // Up to three octal digits, so at most 0777.
          if (e >= '0' && e <= '7') {
            unsigned code = static_cast<unsigned>(e - '0');
            for (int digits = 1;
                 digits < 3 && i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '7';
                 ++digits) {
              code = code * 8 + static_cast<unsigned>(text[++i] - '0');
            }
            AppendUtf8(out, code);
          } else {
            out += e;  // \" \\ \' \? and any other character as itself
          }
      }
      // An escaped character is kept even when blank, so a trailing \t survives.
      unquotedEnd = out.size();
      continue;
    }
    out += c;
    if (quoted || !IsBlank(c)) unquotedEnd = out.size();
  }
  out.resize(unquotedEnd);
  return out;
}
