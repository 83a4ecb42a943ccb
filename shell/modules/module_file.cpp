/*
 * Reads a module file from disk and turns it into a source ready to play, or into a reason why it
 * cannot play. ReadBytes reads the file whole after a size check. libopenmpt then loads the module
 * from those bytes and ModuleRendering is applied. The title comes from the module's metadata or,
 * failing that, the file name. A two-second prelude is rendered while this thread's processor time
 * is measured, and a module that is too slow is refused. The suffix helpers compare names against
 * the list libopenmpt reports.
 */
#include "module_file.h"

#include <libopenmpt/libopenmpt.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <sstream>
#include <vector>

#include "mapped_file.h"

namespace {

// Rendered ahead while reading: two seconds, about the output ring's length.
constexpr int32_t kPreludeSeconds = 2;

// The name a path ends in.
std::string FileName(const std::string& path) {
  // For "music/a.xm" this gives "a.xm"; a path without a slash is returned whole.
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The bytes of the regular file at `path`, read whole; false with the reason
// in `error`.
bool ReadBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
  // A negative handle ends the read here, before anything is allocated.
  const int handle = OpenRegularFile(path, error);
  if (handle < 0) return false;
  struct stat status {};
  bool ok = fstat(handle, &status) == 0;
  if (!ok) error = std::strerror(errno);
  // The size is checked before resizing, so a file one byte over kModuleFileLimit costs no memory.
  if (ok && status.st_size > kModuleFileLimit) {
    error = "the file is larger than 64 MB";
    ok = false;
  }
  if (ok) {
    bytes.resize(static_cast<size_t>(status.st_size));
    size_t done = 0;
    // A file that shrinks meanwhile gives what it still has.
    while (done < bytes.size()) {
      const ssize_t got = read(handle, bytes.data() + done, bytes.size() - done);
      // An interrupted read is retried and is not treated as a failure.
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        error = std::strerror(errno);
        ok = false;
      }
      // Zero means the file ended early, and a negative value is an error already recorded; either
      // one stops the loop.
      if (got <= 0) break;
      done += static_cast<size_t>(got);
    }
    bytes.resize(done);
  }
  // Reached on every path once the file is open, so the handle is closed even on failure.
  close(handle);
  return ok;
}

// The processor time this thread has used, in seconds.
double ThreadSeconds() {
  timespec now{};
  // Counts only this thread's processor time, so waiting, or work done by other threads, does not
  // count against renderLimit.
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// A text of libopenmpt's, taken over and freed.
std::string TakeString(const char* text) {
  std::string taken = text != nullptr ? text : "";
  // The text is copied before it is freed; a null text gives an empty string.
  openmpt_free_string(text);
  return taken;
}

// Leading and trailing blanks left out.
std::string Trimmed(const std::string& text) {
  // Zero bytes count as blanks, so a title padded with NULs trims down to its letters.
  const auto blank = [](unsigned char c) { return std::isspace(c) != 0 || c == 0; };
  size_t begin = 0, end = text.size();
  while (begin < end && blank(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && blank(static_cast<unsigned char>(text[end - 1]))) --end;
  return text.substr(begin, end - begin);
}

}  // namespace

ModuleFile ReadModuleFile(const std::string& path, int32_t frameRate, double renderLimit) {
  ModuleFile result;
  result.title = FileName(path);
  std::vector<uint8_t> bytes;
  if (!ReadBytes(path, bytes, result.error)) return result;

  int status = 0;
  const char* message = nullptr;
  // Logging is silenced and errors are ignored; a failure shows only as a null module together
  // with status and message.
  openmpt_module* module = openmpt_module_create_from_memory2(
      bytes.data(), bytes.size(), openmpt_log_func_silent, nullptr, openmpt_error_func_ignore,
      nullptr, &status, &message, nullptr);
  // The message is taken and freed whether or not the module loaded.
  const std::string why = TakeString(message);
  if (module == nullptr) {
    result.error = why.empty() ? "it is not a module that can be played" : why;
    return result;
  }
  // The file's bytes are released before the prelude renders.
  bytes = {};
  ApplyModuleRendering(module);

  const std::string title = Trimmed(TakeString(openmpt_module_get_metadata(module, "title")));
  // A title that is blank after trimming keeps the file name.
  if (!title.empty()) result.title = title;

  auto source = std::make_unique<ModuleSource>(module, frameRate);
  const double start = ThreadSeconds();
  // At 48000 frames a second this renders at least 96000 frames.
  source->RenderAhead(static_cast<int64_t>(frameRate) * kPreludeSeconds);
  // On refusal, source is destroyed when this function returns, which destroys the module, and
  // result.source stays null.
  if (ThreadSeconds() - start > renderLimit) {
    result.error = "it takes longer to render than to play";
    return result;
  }
  result.source = std::move(source);
  return result;
}

bool HasModuleSuffix(const std::string& path) {
  const std::string name = FileName(path);
  const size_t dot = name.find_last_of('.');
  // "song" (no dot), ".xm" (dot first) and "song." (dot last) are rejected; "Song.XM" is tested as
  // "xm".
  if (dot == std::string::npos || dot == 0 || dot + 1 == name.size()) return false;
  std::string suffix = name.substr(dot + 1);
  std::transform(suffix.begin(), suffix.end(), suffix.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return openmpt_is_extension_supported(suffix.c_str()) != 0;
}

std::vector<std::string> ModuleSuffixes() {
  std::vector<std::string> suffixes;
  const char* list = openmpt_get_supported_extensions();
  std::istringstream in(list != nullptr ? list : "");
  openmpt_free_string(list);
  // Semicolons separate the entries and empty pieces are skipped: "mod;xm;" gives "mod" and "xm".
  for (std::string suffix; std::getline(in, suffix, ';');) {
    if (!suffix.empty()) suffixes.push_back(suffix);
  }
  return suffixes;
}
