// A failed file operation as the kit's programs report it: the platform's error number, which
// picks the message (file not found and the like, disk not ready, anything else), and a
// description for the user.
#pragma once

#include <QString>

namespace lumenset {

namespace FileErrorNumber {
constexpr int None = 0;
constexpr int FileNotFound = 53;
constexpr int BadFileName = 64;
constexpr int DiskNotReady = 71;
constexpr int AccessError = 75;
constexpr int PathNotFound = 76;
constexpr int Other = 1; // any other failure; its description says what happened
} // namespace FileErrorNumber

struct FileError {
    int number = FileErrorNumber::None;
    QString description;

    bool failed() const { return number != FileErrorNumber::None; }
    // True for the numbers the programs report as "cannot open this file" (53, 64, 75, 76).
    bool isOpenFailure() const;
};

// The error for an errno value met while working on `path`.
FileError FileErrorFromErrno(int errnum, const QString &path);

// The error for a file that could not be opened for reading, found by looking at the path
// (missing folder, missing file, a folder in its place, no permission, bad name).
FileError OpenFailureFor(const QString &path);

// Any other failure, e.g. a damaged file.
FileError OtherFileError(const QString &description);

} // namespace lumenset
