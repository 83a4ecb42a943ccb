// The programs vorn-viewer hands work to, found by where vorn-viewer is
// (never by PATH or argv[0]): beside it (the build folder), else in its
// libexec folder.
//   vorn-viewer-window      the Qt program: the window, and the pictures that
//                           need the fallback fonts (characters beyond code
//                           page 437)
//   vorn-picture-export.so  the exports without Qt, loaded only for them, so that starting the
//   window loads none of
//                           their libraries
#pragma once

#include <string>

#include "command_line.h"

inline constexpr char kWindowProgram[] = "vorn-viewer-window";
inline constexpr char kPictureExporter[] = "vorn-picture-export.so";

// The exporter's entry point: runs an export (ExportPicture, ExportPictures
// or ExportText) and gives its exit status, or kHandToWindowProgram when the
// window program is to do it all.
inline constexpr char kPictureExportEntry[] = "VornExportPictures";
using PictureExportEntry = int (*)(const CommandLine& command);
inline constexpr int kHandToWindowProgram = -1;

// The path of one of the programs above; empty when there is none, with the
// reason in `why` (given): the program is missing, or, without /proc, where
// vorn-viewer is could not be told.
std::string ProgramFilePath(const char* name, std::string* why = nullptr);

// Prints "vorn-viewer: REASON" on standard error.
void SayProgramError(const std::string& reason);

// Runs the window program in place of this process with the same
// arguments. Returns only when it cannot: the status to end with, after a
// line saying why.
int ExecWindowProgram(char** argv);
