/*
 * Decodes the PNG once per file stamp and keeps, inside that decoding, the reductions of the four
 * sizes asked for last. A changed file therefore drops its reductions along with the old decoding.
 */
#include "PngFrameCache.h"

#include "MyGdiPlus.h"

TPngFrameCache::TPngFrameCache(QString FileName) : m_fileName(std::move(FileName)) {}

std::shared_ptr<TPngFrameCache::TDecoded> TPngFrameCache::Current()
{
    return m_decoded.Get(TFileStamp::Of(m_fileName), [this] {
        auto decoded = std::make_shared<TDecoded>();
        decoded->Frame = DecodeImageFile(m_fileName);
        return decoded;
    });
}

QImage TPngFrameCache::Frame()
{
    return Current()->Frame;
}

QImage TPngFrameCache::FrameAt(QSize Size)
{
    const std::shared_ptr<TDecoded> decoded = Current();
    const QImage& frame = decoded->Frame;
    // A null frame or a non-positive size returns the frame unscaled.
    if (frame.isNull() || Size.width() <= 0 || Size.height() <= 0)
        return frame;
    // Only reductions are cached. An 800 x 600 frame at 1024 x 768 returns itself, while at 400 x
    // 300, or 1024 x 300, it is scaled.
    if (Size.width() >= frame.width() && Size.height() >= frame.height())
        return frame;
    return decoded->Reduced.Get({Size.width(), Size.height()}, [&] {
        // What the high-quality drawing does when it reduces (DrawBitmap).
        return frame.scaled(Size.width(), Size.height(), Qt::IgnoreAspectRatio,
                            Qt::SmoothTransformation);
    });
}
