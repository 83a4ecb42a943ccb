#include "picture_batch.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <new>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "program_files.h"
#include "same_file.h"
#include "shown_name.h"

namespace {

// The last part of `path`.
std::string FileName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// `name` inside `folder`.
std::string PathInFolder(std::string folder, const std::string& name) {
  if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

// The size of the file at `path`, 0 when it cannot be told.
off_t FileSize(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 ? status.st_size : 0;
}

// Why the pictures cannot go into `path`: nothing there (as the system words
// it), or not a folder; empty for a folder.
std::string NotAFolder(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return std::strerror(errno);
  return S_ISDIR(status.st_mode) ? "" : "not a folder";
}

// Refuses, before anything is written, each picture that would land on a
// file the batch reads (the same file by device and inode, or the same path
// once resolved): written first, it would be read as that file's text, or
// replace it.
void RefuseInputsAsOutputs(const std::vector<std::string>& inputs,
                           const std::vector<std::string>& outputs, std::vector<bool>& skipped,
                           std::vector<ExportResult>& results) {
  // The inputs by inode and by resolved path, so that each picture is looked
  // up rather than compared with every file.
  std::vector<FilePlace> places(inputs.size());
  std::map<std::pair<dev_t, ino_t>, size_t> byInode;
  std::unordered_map<std::string, size_t> byPath;
  for (size_t i = 0; i < inputs.size(); ++i) {
    places[i] = PlaceOf(inputs[i]);
    if (places[i].exists) byInode.emplace(std::pair(places[i].device, places[i].inode), i);
    byPath.emplace(places[i].resolved, i);
  }
  for (size_t i = 0; i < outputs.size(); ++i) {
    if (skipped[i]) continue;
    const FilePlace place = PlaceOf(outputs[i]);
    std::vector<size_t> candidates;
    if (const auto found = byInode.find(std::pair(place.device, place.inode));
        place.exists && found != byInode.end()) {
      candidates.push_back(found->second);
    }
    if (const auto found = byPath.find(place.resolved); found != byPath.end()) {
      candidates.push_back(found->second);
    }
    for (const size_t input : candidates) {
      if (!SamePlace(place, places[input])) continue;
      skipped[i] = true;
      results[i] = {kExportFileError, "Cannot write \"" + ShownName(outputs[i]) + "\": it is \"" +
                                          ShownName(inputs[input]) + "\", which this batch reads"};
      break;
    }
  }
}

}  // namespace

int RunPictureBatch(const CommandLine& command, const FileExport& exportFile, size_t workers) {
  const std::string& folder = command.output;
  if (const std::string why = NotAFolder(folder); !why.empty()) {
    SayProgramError("Cannot write into \"" + ShownName(folder) + "\": " + why);
    return kExportFileError;
  }
  const std::vector<std::string>& inputs = command.files;
  const size_t count = inputs.size();
  std::vector<std::string> outputs(count);
  std::vector<ExportResult> results(count);
  std::vector<bool> skipped(count, false);
  // Each picture is named for its file, extension and all ("art.nfo.png"),
  // so that art.nfo and art.diz keep apart; a second file of the same name
  // is refused rather than written over the first one's picture.
  std::unordered_map<std::string, size_t> firstFor;  // each picture: the file that takes it
  for (size_t i = 0; i < count; ++i) {
    outputs[i] = PathInFolder(folder, FileName(inputs[i]) + ".png");
    const auto [taken, added] = firstFor.emplace(outputs[i], i);
    if (!added) {
      skipped[i] = true;
      results[i] = {kExportFileError, "Cannot write \"" + ShownName(outputs[i]) + "\": \"" +
                                          ShownName(inputs[taken->second]) +
                                          "\" goes there already"};
    }
  }
  RefuseInputsAsOutputs(inputs, outputs, skipped, results);
  // The biggest files first, so that the workers end together rather than
  // one of them drawing a long file alone at the end.
  std::vector<size_t> order(count);
  std::vector<off_t> sizes(count);
  for (size_t i = 0; i < count; ++i) {
    order[i] = i;
    sizes[i] = FileSize(inputs[i]);
  }
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return sizes[a] > sizes[b]; });
  std::atomic<size_t> next{0};
  const auto work = [&] {
    for (size_t n = next++; n < count; n = next++) {
      const size_t i = order[n];
      if (skipped[i]) continue;
      try {
        results[i] = exportFile(inputs[i], outputs[i]);
      } catch (const std::bad_alloc&) {
        results[i] = {kExportFileError, "Not enough memory"};
      }
    }
  };
  // Both cores, never more threads than files; this thread is one of them.
  const size_t cores = std::max(1u, std::thread::hardware_concurrency());
  const size_t threads = std::max<size_t>(1, std::min({count, cores, workers}));
  std::vector<std::thread> others;
  for (size_t w = 1; w < threads; ++w) others.emplace_back(work);
  work();
  for (std::thread& thread : others) thread.join();
  int status = kExportDone;
  for (size_t i = 0; i < count; ++i) {
    if (results[i].status == kExportDone) continue;
    const std::string& error = results[i].error;
    const std::string input = ShownName(inputs[i]);
    SayProgramError(error.find(input) != std::string::npos ? error : "\"" + input + "\": " + error);
    status = std::max(status, results[i].status);
  }
  return status;
}
