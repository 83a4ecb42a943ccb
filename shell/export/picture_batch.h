// --export-png-dir: each file's picture written into one folder as
// DIR/NAME.png (NAME the file's name, extension and all), on up to
// kMaxBatchWorkers threads, with one line of error a file that fails.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "command_line.h"

// The files --export-png-dir exports at once, on threads of their own.
inline constexpr size_t kMaxBatchWorkers = 2;

// How one file's export ended: kExportDone, else the status and the one line
// said for it.
struct ExportResult {
  int status = kExportDone;
  std::string error;
};

// Exports `input` as the picture `output`.
using FileExport = std::function<ExportResult(const std::string& input, const std::string& output)>;

// Runs `command` (ExportPictures) with `exportFile` for each file, on at most
// `workers` threads (1: on the calling thread alone); the biggest files go
// first. A file whose picture name another file took first is refused, and
// so is one whose picture would land on a file of the batch (an input),
// before anything is written. Then
// one line a failed file, in the order given, each naming its file; the
// worst status.
int RunPictureBatch(const CommandLine& command, const FileExport& exportFile, size_t workers);
