// Feeds arbitrary bytes to the readers of a picture's header, which run on
// every photo before a pixel is decoded: the JPEG marker walk and the decode
// cost read from the header alone, from the whole file, and the picture's
// size. Whatever the bytes, each must answer without a crash, a sanitizer
// report or a large allocation, and give figures that hold together.

#include "DecodeCost.h"
#include "JpegMarkers.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>

namespace {

void Check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

void CheckMarkers(const TJpegMarkers& markers)
{
    Check(markers.Segments >= 0 && markers.Scans >= 0 && markers.ScanBlocks >= 0 &&
          markers.CoefficientBytes >= 0);
    if (markers.Valid)
        Check(markers.Size.width() > 0 && markers.Size.height() > 0 && markers.Components > 0);
}

void CheckCost(const TDecodeCost& cost)
{
    Check(cost.PictureBytes >= 0 && cost.PeakBytes >= 0 && cost.Scans >= 0 &&
          cost.ScanBlocks >= 0 && cost.Segments >= 0 && cost.MaxSide >= 0);
    if (cost.Known())
        Check(cost.PeakBytes >= cost.PictureBytes);
    CheckMarkers(cost.Markers);
}

// Runs Read on a fresh device over Bytes with a reader of its own.
template <class TRead> void OnDevice(const QByteArray& bytes, const TRead& read)
{
    QBuffer device;
    device.setData(bytes);
    if (!device.open(QIODevice::ReadOnly))
        return;
    QImageReader reader(&device);
    read(device, reader);
}

} // namespace

// Damaged headers are the point here: Qt's readers and devices warn of each.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CheckMarkers(ReadJpegMarkers(data, size));

    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    OnDevice(bytes, [](QIODevice& d, QImageReader& r) { CheckCost(ReadHeaderCost(d, r)); });
    OnDevice(bytes, [](QIODevice& d, QImageReader& r) { CheckCost(ReadDecodeCost(d, r)); });
    OnDevice(bytes, [](QIODevice& d, QImageReader& r) {
        const QSize size = ReadPictureSize(d, r);
        Check(!size.isValid() || (size.width() >= 0 && size.height() >= 0));
    });
    return 0;
}
