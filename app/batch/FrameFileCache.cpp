/*
 * Keeps one loaded generator per file stamp and, inside it, the frames rendered for the two output
 * sizes asked for last. Current() stats the file on every call and loads only when the stamp
 * differs from the kept one, and every public method starts from it, so the next call sees a
 * changed file. FrameFor checks the bands, derives the output size and renders under the
 * generator's own lock.
 */
#include "FrameFileCache.h"

#include "BatchFit.h"
#include "FrameMakerBase.h"

struct TFrameFileCache::TLoaded
{
    std::unique_ptr<TFrameMakerBase> Maker;
    TBatchComposer::TBands Bands;
    // Held while Maker renders: it renders at the size it is given.
    std::mutex Rendering;
    // Frames by output size, the ones last asked for.
    TSingleFlight<std::pair<int, int>, TFrame> Frames{2};
};

TFrameFileCache::TFrameFileCache(QString FileName) : m_fileName(std::move(FileName)) {}

TFrameFileCache::~TFrameFileCache() = default;

std::shared_ptr<TFrameFileCache::TLoaded> TFrameFileCache::Current()
{
    // With capacity 1, a new stamp drops the old load, but threads still holding its shared_ptr
    // finish with it.
    return m_loaded.Get(TFileStamp::Of(m_fileName), [this] {
        auto loaded = std::make_shared<TLoaded>();
        loaded->Maker = TBatchChecks::LoadFrame(m_fileName);
        loaded->Bands = TBatchComposer::BandsOf(*loaded->Maker);
        return loaded;
    });
}

namespace {

QSize OutputOf(const TBatchComposer::TBands& Bands, QSize Photo, QSize Box)
{
    return TBatchFit::MakerOutputSize(Photo.width(), Photo.height(), Box.width(), Box.height(),
                                      Bands.AddedWidth, Bands.AddedHeight);
}

} // namespace

QSize TFrameFileCache::OutputSize(QSize Photo, QSize Box)
{
    return OutputOf(Current()->Bands, Photo, Box);
}

TBatchComposer::TBands TFrameFileCache::Bands()
{
    return Current()->Bands;
}

TFrameFileCache::TFrame TFrameFileCache::FrameFor(QSize Photo, QSize Box)
{
    const std::shared_ptr<TLoaded> loaded = Current();
    // The bands are checked before any rendering, so a photo that cannot be framed raises before a
    // frame is made or cached.
    TBatchChecks::CheckBands(loaded->Bands, Photo, Box.width(), Box.height());
    const QSize output = OutputOf(loaded->Bands, Photo, Box);
    if (output.isEmpty())
        return nullptr;
    // Keyed by output size, not photo size, so photos of different sizes that fit to the same
    // output share one render.
    return loaded->Frames.Get({output.width(), output.height()}, [&] {
        // TSingleFlight only serialises one key, so two sizes could otherwise render on the one
        // generator at once; this lock makes them take turns.
        std::lock_guard<std::mutex> lock(loaded->Rendering);
        return std::make_shared<const TBatchComposer::TRenderedFrame>(
            TBatchComposer::RenderFrame(*loaded->Maker, output));
    });
}
