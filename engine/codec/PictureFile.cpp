/*
 * Reads picture files the user chose. ReadPictureFile turns a failed decode into one error that
 * names the file. TPictureFile opens a file once, can read its header's cost without moving the
 * read position, and decodes it once, recording whether it was damaged.
 */
#include "PictureFile.h"

#include "UniFuncs.h"

#include <QImageReader>

EImagingError UnreadablePicture(const QString& FileName)
{
    return EImagingError(FileMessage("Cannot read the picture file %1", FileName));
}

QImage ReadPictureFile(const QString& FileName)
{
    QImage picture = DecodeImageFile(FileName);
    if (picture.isNull())
        throw UnreadablePicture(FileName);
    return picture;
}

TPictureFile::TPictureFile(const QString& FileName) : m_fileName(FileName)
{
    CheckRegularFile(FileName);
    // When opening fails, m_openedSize stays 0. Decode later compares the file's current size
    // against this value.
    if (OpenRegularFile(m_file, FileName, &m_openError))
        m_openedSize = m_file.size();
}

TDecodeCost TPictureFile::HeaderCost()
{
    if (!m_file.isOpen())
        return TDecodeCost();
    // The reader reads what it needs of the header: the file goes back to
    // where it was for the decode.
    const qint64 at = m_file.pos();
    TDecodeCost cost;
    {
        QImageReader reader(&m_file);
        reader.setDecideFormatFromContent(true);
        cost = ReadHeaderCost(m_file, reader);
    }
    m_file.seek(at);
    return cost;
}

QImage TPictureFile::Decode(const std::function<void(const TDecodeCost&)>& Charge)
{
    if (!m_file.isOpen())
        return QImage();
    TDecodeWatch watch;
    watch.Charge = Charge;
    QImage picture = DecodeImageFile(m_file, m_fileName, QSize(), &watch);
    // The file counts as damaged if its header says it is cut, or if it shrank after it was
    // opened, for example from 1000 bytes to 900.
    m_damaged = watch.Cut || m_file.size() < m_openedSize;
    return picture;
}
