// The one mapping from what the system and the decoders report onto run-time codes.
#include "errors.h"

#include <array>
#include <filesystem>
#include <utility>

namespace platform::errors {

namespace {

// codeFor takes the first match. PictureTooLarge and OutOfMemory share a code, so a failure cannot
// always be told from its code.
constexpr std::array<std::pair<Failure, Code>, 14> kFailureCodes{{
    {Failure::FileMissing, Code::FileNotFound},
    {Failure::DirectoryMissing, Code::PathNotFound},
    {Failure::DriveUnavailable, Code::DeviceUnavailable},
    {Failure::OutOfMemory, Code::OutOfMemory},
    {Failure::EndOfFile, Code::InputPastEnd},
    {Failure::FileInUse, Code::FileAlreadyOpen},
    {Failure::BadFileName, Code::BadFileName},
    {Failure::DiskFull, Code::DiskFull},
    {Failure::AccessDenied, Code::PermissionDenied},
    {Failure::NotAPicture, Code::InvalidPicture},
    {Failure::DamagedPicture, Code::InvalidFileFormat},
    {Failure::PictureTooLarge, Code::OutOfMemory},
    {Failure::LibraryMissing, Code::LibraryNotFound},
    {Failure::EntryPointMissing, Code::EntryPointNotFound},
}};

// ENOENT is a missing file only when the directory holding it exists.
Failure missingEntry(const std::string& path) {
    // With an error_code is_directory does not throw: a parent that cannot be examined counts as
    // no directory.
    std::error_code ec;
    const auto parent = std::filesystem::path(path).parent_path();
    // A bare name such as a.bmp has no parent and is a missing file. For /data/a.bmp the answer is
    // DirectoryMissing unless /data is a directory.
    if (parent.empty() || std::filesystem::is_directory(parent, ec)) return Failure::FileMissing;
    return Failure::DirectoryMissing;
}

}  // namespace

Code codeFor(Failure failure) {
    for (const auto& [f, c] : kFailureCodes)
        if (f == failure) return c;
    // Reached only by a kind the table lacks; all fourteen are in it now, and a new one needs its
    // own row.
    return Code::InvalidPropertyValue;
}

Failure failureForErrno(int err, const std::string& path) {
    switch (err) {
    case ENOENT: return missingEntry(path);
    case ENOTDIR: return Failure::DirectoryMissing;
    case ENODEV:
    case ENXIO:
    case EIO:
    case ENOMEDIUM:
    case ESTALE:
    case EROFS: return Failure::DriveUnavailable;
    case ENOMEM: return Failure::OutOfMemory;
    case EBUSY:
    case ETXTBSY:
    // On Linux EWOULDBLOCK and EAGAIN are the same number, so a case for EAGAIN beside it would
    // not compile.
    case EWOULDBLOCK: return Failure::FileInUse;
    case ENAMETOOLONG:
    case EINVAL:
    case EISDIR:
    case ELOOP: return Failure::BadFileName;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return Failure::DiskFull;
    case EACCES:
    case EPERM: return Failure::AccessDenied;
    // An err of 0 lands here too, so ask only after a call has failed.
    default: return Failure::DriveUnavailable;
    }
}

Code codeForErrno(int err, const std::string& path) { return codeFor(failureForErrno(err, path)); }

}  // namespace platform::errors
