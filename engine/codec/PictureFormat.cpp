/*
 * Tells JPEG and PNG apart by their leading signature bytes; any other or shorter input is Other.
 */
#include "PictureFormat.h"

TPictureFormat PictureFormatOf(const QByteArray& Head)
{
    if (Head.startsWith("\xFF\xD8"))
        return TPictureFormat::Jpeg;
    if (Head.startsWith("\x89PNG\r\n\x1A\n"))
        return TPictureFormat::Png;
    return TPictureFormat::Other;
}
