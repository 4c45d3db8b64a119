/*
 * Turns an errno value into a sentence for the user: six causes a user can act on get fixed
 * wording, and any other gets the system's text with a full stop added.
 */
#include "FailureReason.h"

#include <cerrno>
#include <cstring>

QString FailureReason(int Error)
{
    switch (Error) {
    case ENOSPC:
        return QStringLiteral("There is not enough space on the disk.");
    case EDQUOT:
        return QStringLiteral("The disk quota is exceeded.");
    case EFBIG:
        return QStringLiteral("The file would be larger than the file size limit.");
    case EPERM:
        return QStringLiteral("The file may not be changed.");
    case EROFS:
        return QStringLiteral("The disk is read-only.");
    case EIO:
        return QStringLiteral("The disk could not be read or written.");
    default:
        break;
    }
    char buffer[256];
    // The GNU strerror_r, which may give a text of its own rather than fill
    // the buffer.
    const char* text = ::strerror_r(Error, buffer, sizeof buffer);
    // The full stop makes the system's text end like the fixed sentences.
    return QString::fromLocal8Bit(text) + QLatin1Char('.');
}
