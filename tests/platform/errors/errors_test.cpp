// The mapping from system failures onto run-time codes.
#include "platform/errors/errors.h"

#include <gtest/gtest.h>

using namespace platform::errors;

namespace {

TEST(Errors, ErrnoMapsOntoCodes) {
    struct Case {
        int err;
        const char* path;
        Code code;
    };
    // ENOENT stands here with two codes, so the number alone does not decide: the path does. In
    // the first row only the file is missing, in the second its folder is missing too.
    const Case cases[] = {
        {ENOENT, "/tmp/no-such-file.bmp", Code::FileNotFound},
        {ENOENT, "/no-such-dir-here/file.bmp", Code::PathNotFound},
        {ENOTDIR, "/etc/passwd/x", Code::PathNotFound},
        {ENXIO, "/media/x/y", Code::DeviceUnavailable},
        {ENOMEDIUM, "/media/cd/y", Code::DeviceUnavailable},
        {ENOMEM, "", Code::OutOfMemory},
        {EBUSY, "", Code::FileAlreadyOpen},
        {ENAMETOOLONG, "", Code::BadFileName},
        {ENOSPC, "", Code::DiskFull},
        {EACCES, "", Code::PermissionDenied},
    };
    for (const auto& c : cases) {
        // Each row runs through the same EXPECT line, so the trace is what tells which errno
        // failed.
        SCOPED_TRACE(c.err);
        EXPECT_EQ(codeForErrno(c.err, c.path), c.code);
    }
}

// The codes are compared as numbers, so a renumbered enumerator fails here even if its name stays
// the same.
TEST(Errors, DecoderFailuresMapOntoPictureCodes) {
    EXPECT_EQ(number(codeFor(Failure::NotAPicture)), 481);
    EXPECT_EQ(number(codeFor(Failure::DamagedPicture)), 321);
    EXPECT_EQ(number(codeFor(Failure::PictureTooLarge)), 7);
    EXPECT_EQ(number(codeFor(Failure::EndOfFile)), 62);
    EXPECT_EQ(number(codeFor(Failure::LibraryMissing)), 48);
}

}  // namespace
