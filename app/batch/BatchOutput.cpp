/*
 * Names a photo's output file and writes the JPEG encoded for it, writing only when there are
 * bytes.
 */
#include "BatchOutput.h"

#include "MyGdiPlus.h"
#include "UniFuncs.h"

#include <QIODevice>

QString TBatchOutput::OutputName(const QString& Photo, bool Overwrite, const QString& Prefix)
{
    if (Overwrite)
        return Photo;
    // With no '/', separator is -1 and the prefix goes before the whole name; "a/b.jpg" with "x_"
    // gives "a/x_b.jpg".
    const qsizetype separator = Photo.lastIndexOf(u'/');
    return Photo.left(separator + 1) + Prefix + Photo.mid(separator + 1);
}

QByteArray TBatchOutput::EncodeJpeg(const QImage& Output,
                                    const std::function<void(int Top, int End)>& Rows)
{
    return EncodeImageBytes(Output, "image/jpeg", 100, Rows);
}

bool TBatchOutput::WriteJpegBytes(const QByteArray& Jpeg, const QString& FileName, QString* Detail)
{
    // Empty bytes leave any existing file untouched.
    if (Jpeg.isEmpty())
        return false;
    return WriteFileAtomically(FileName, Jpeg, Detail);
}
