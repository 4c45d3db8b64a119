/*
 * Both overloads hand their content to a fresh TFileWriter and, when detail is given, copy the
 * writer's explanation out, whether or not the write succeeded.
 */
#include "AtomicWrite.h"

#include "FileWriter.h"
#include "UniFuncs.h"

namespace {

template <class C> bool WriteWith(const QString& fileName, const C& content, QString* detail)
{
    TFileWriter writer;
    const bool written = writer.Write(fileName, content);
    // Copied on success too, so any earlier text in detail is replaced.
    if (detail)
        *detail = writer.Detail();
    return written;
}

} // namespace

bool WriteFileAtomically(const QString& fileName, const std::function<bool(QIODevice&)>& write,
                         QString* detail)
{
    return WriteWith(fileName, write, detail);
}

bool WriteFileAtomically(const QString& fileName, const QByteArray& content, QString* detail)
{
    return WriteWith(fileName, content, detail);
}

std::string CreateFileMessage(const QString& FileName, const QString& Detail)
{
    std::string message = FileMessage("Cannot create file %1", FileName);
    // An empty Detail adds no second line.
    if (!Detail.isEmpty()) {
        message += '\n';
        message += Detail.toStdString();
    }
    return message;
}
