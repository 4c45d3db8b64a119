/*
 * Returns the executable's folder with a trailing slash appended.
 */
#include "ProgramFolder.h"

#include <QCoreApplication>

QString ExecutableFolder()
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/');
}
