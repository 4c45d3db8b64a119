// A file is taken for the same kind by every reader: a JPEG whose start
// marker is followed by a stray byte is still a JPEG to the decoder that
// counts its cost, the one that reads its bytes and Qt's reader, so its bytes
// are read once and it decodes as Qt decodes it.

#include "PictureDecoder.h"

#include "TestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>

#include <gtest/gtest.h>

namespace {

// A file that counts the bytes read from it.
class TCountingFile : public QFile
{
public:
    using QFile::QFile;
    qint64 BytesRead = 0;

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 read = QFile::readData(data, maxSize);
        if (read > 0)
            BytesRead += read;
        return read;
    }
};

} // namespace

TEST(PictureFormatTest, AJpegWithAStrayByteAfterItsStartIsReadOnceAndDecodedAsQtDecodesIt)
{
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        ASSERT_TRUE(writer.write(MakeGradient(64, 48, QImage::Format_RGB32)));
    }
    ASSERT_TRUE(jpeg.startsWith("\xFF\xD8\xFF"));
    QByteArray stray = jpeg;
    stray.insert(2, '\0');

    const TTempDir dir;
    const QString path = dir.write("stray.jpg", stray);
    QImageReader qt(path);
    qt.setDecideFormatFromContent(true);
    qt.setAutoTransform(false);
    const QImage expected = NormalizeDecoded(qt.read());
    ASSERT_FALSE(expected.isNull());

    TCountingFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QImage decoded = DecodeImageFile(file, path);
    EXPECT_TRUE(SamePixels(decoded, expected));
    EXPECT_EQ(file.BytesRead, stray.size());
}
