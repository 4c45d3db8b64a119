/*
 * Reads a file's stamp with stat(); a failing stat gives the all -1 stamp, so a file that appears
 * later always compares different.
 */
#include "FileStamp.h"

#include <QFile>

#include <sys/stat.h>

TFileStamp TFileStamp::Of(const QString& FileName)
{
    struct stat status = {};
    if (::stat(QFile::encodeName(FileName).constData(), &status) != 0)
        return TFileStamp{};
    // Seconds and nanoseconds join into one count, e.g. 2 s and 5 ns give 2000000005.
    constexpr int64_t ns = 1000000000;
    return TFileStamp{int64_t(status.st_ino), int64_t(status.st_size),
                      int64_t(status.st_mtim.tv_sec) * ns + status.st_mtim.tv_nsec,
                      int64_t(status.st_ctim.tv_sec) * ns + status.st_ctim.tv_nsec};
}
