#pragma once

// Why a file could not be read or written, said to the user as a sentence.

#include <QString>

// A sentence in the program's words for the errors a user can do something
// about (a full disk, a quota, the file size limit, a file that may not be
// changed, a read-only disk, a failing disk); the system's own text for any
// other error.
QString FailureReason(int Error);
