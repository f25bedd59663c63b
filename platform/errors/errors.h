// Run-time error codes: every failure the program handles travels as one of these
// numbers, from the operating system or a decoder up to the handler that reports it.
#pragma once

#include <cerrno>
#include <string>

namespace platform::errors {

enum class [[nodiscard]] Code : int {
    None = 0,
    InvalidProcedureCall = 5,
    OutOfMemory = 7,
    SubscriptOutOfRange = 9,
    DivisionByZero = 11,
    TypeMismatch = 13,
    BadFileName = 52,
    FileNotFound = 53,
    FileAlreadyOpen = 55,
    DiskFull = 61,
    InputPastEnd = 62,
    DeviceUnavailable = 68,
    PermissionDenied = 70,
    PathNotFound = 76,
    InvalidFileFormat = 321,
    InvalidPropertyValue = 380,
    InvalidPicture = 481,
    ObjectNotFound = 3718,
    LibraryNotFound = 48,
    EntryPointNotFound = 453,
};

// What went wrong, as the layers below us see it. Each kind maps onto exactly one
// code through the table in errors.cpp.
enum class Failure {
    FileMissing,         // the file does not exist, its directory does
    DirectoryMissing,    // a directory on the way does not exist
    DriveUnavailable,    // the file system (mount) cannot be reached
    OutOfMemory,
    EndOfFile,           // read past the end
    FileInUse,           // locked or busy
    BadFileName,         // a name the file system refuses
    DiskFull,
    AccessDenied,
    NotAPicture,         // the file is no picture format we know
    DamagedPicture,      // a picture format we know, but damaged or truncated
    PictureTooLarge,     // a picture whose pixels would not fit in memory
    LibraryMissing,      // a shared library that cannot be loaded
    EntryPointMissing,   // a shared library without the entry we need
};

Code codeFor(Failure failure);

// The failure kind behind an errno value; `path` tells a missing file from a
// missing directory when the value is ENOENT.
Failure failureForErrno(int err, const std::string& path);

// errno straight to a code, for callers that have nothing better to say.
Code codeForErrno(int err, const std::string& path);

constexpr int number(Code c) { return static_cast<int>(c); }

}  // namespace platform::errors
