#pragma once

// What kind of picture a file holds, told from its first bytes as Qt's
// readers tell it. Every reader of the engine asks here, so that a file is
// taken for the same kind wherever it is read.

#include <QByteArray>

enum class TPictureFormat {
    Other,
    Jpeg,
    Png,
};

// Head: the file's first bytes; eight are enough. A JPEG is anything that
// begins with the start-of-image marker, whatever follows it, as Qt's JPEG
// reader takes it.
TPictureFormat PictureFormatOf(const QByteArray& Head);
