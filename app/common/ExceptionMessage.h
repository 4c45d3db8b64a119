#pragma once

// The message of an exception, for the program's windows and its windowless
// work alike.

#include <QString>

// The message of the exception in flight; call only inside a catch block.
QString CurrentExceptionMessage();
