// Why a file failed, in words the user can act on, kept beside the status text
// (the status cell's tooltip, Conversion Properties, corvina-cli's report), and
// the warning of an output that came out shorter than its source.
#pragma once

#include <cstdint>
#include <string>

namespace converter {

// What keeps a source from being read: "no such file", "not a regular file"
// (a folder, a fifo, a device), "permission denied", ...; empty when it opens.
std::string SourceFailureReason(const std::string& path);

// A failed file-system call on the output side, by its errno: "no space left on
// the device", "the folder is read-only", "permission denied", ...
std::string FolderFailureReason(int error);

// The encoder's end: a signal ("the encoder stopped unexpectedly (signal 9)"),
// else what it said last, in the words above where it names a known cause.
// `exitCode` is the process's (128 + the signal when one ended it).
std::string EncoderFailureReason(int exitCode, const std::string& lastError);

// "converted 0:05 of 1:00" when `gotUs` falls short of `expectedUs` by more than
// a tenth and more than 2 s; empty otherwise or when either is unknown.
std::string ShortOutputNote(int64_t expectedUs, int64_t gotUs);

}  // namespace converter
