/*
 * Decodes pictures from raw resource bytes. The three loaders look an entry up by type and name
 * and hand its bytes to Qt's BMP reader, DecodeIcon or DecodeAnimation. DecodeAnimation descends
 * through nested chunk lists, from the file to its header list to the first stream's format,
 * checks the sizes and limits found there, and only then turns the frame chunks into images.
 */
#include "ResourcePictures.h"

#include <QBuffer>
#include <QImageReader>

namespace {

// Little-endian: bytes 34 12 (hex) give 0x1234. The quint8 casts stop bytes above 0x7f from being
// sign-extended. Callers check the range first.
quint16 Get16(const QByteArray& b, qsizetype at)
{
    return quint16(quint8(b[at]) | (quint8(b[at + 1]) << 8));
}
quint32 Get32(const QByteArray& b, qsizetype at)
{
    return quint32(Get16(b, at)) | (quint32(Get16(b, at + 2)) << 16);
}

struct TChunk
{
    QByteArray Id;
    qsizetype Data = 0; // offset of the data
    qsizetype Size = 0;
};

// The chunks inside [Begin, End); a chunk that runs past End stops the list.
QList<TChunk> Chunks(const QByteArray& b, qsizetype Begin, qsizetype End)
{
    QList<TChunk> chunks;
    qsizetype at = Begin;
    while (at + 8 <= End) {
        const qint64 size = Get32(b, at + 4);
        if (size > End - (at + 8))
            break;
        chunks.append({b.mid(at, 4), at + 8, qsizetype(size)});
        // Chunk data is padded to an even length that Size leaves out: a size of 5 advances 8 + 5
        // + 1 = 14 bytes.
        at += 8 + size + (size & 1);
    }
    return chunks;
}

// The contents of a LIST of the given type among Chunks, as a range.
bool FindList(const QByteArray& b, const QList<TChunk>& chunks, const char* type, qsizetype& begin, qsizetype& end)
{
    for (const TChunk& c : chunks)
        if (c.Id == "LIST" && c.Size >= 4 && b.mid(c.Data, 4) == type) {
            begin = c.Data + 4;
            end = c.Data + c.Size;
            return true;
        }
    return false;
}

// The pointer leads into the caller's list, so that list must outlive it.
const TChunk* Find(const QList<TChunk>& chunks, const char* id)
{
    for (const TChunk& c : chunks)
        if (c.Id == id)
            return &c;
    return nullptr;
}

} // namespace

TAnimation DecodeAnimation(const QByteArray& Avi)
{
    if (Avi.size() < 12 || !Avi.startsWith("RIFF") || Avi.mid(8, 4) != "AVI ")
        return {};
    // The RIFF size counts from offset 8; the smaller bound wins when the file is truncated or has
    // trailing bytes.
    const qsizetype end = std::min<qsizetype>(Avi.size(), 8 + qsizetype(Get32(Avi, 4)));
    const QList<TChunk> top = Chunks(Avi, 12, end);
    qsizetype hb = 0, he = 0, sb = 0, se = 0, mb = 0, me = 0;
    if (!FindList(Avi, top, "hdrl", hb, he) || !FindList(Avi, top, "movi", mb, me))
        return {};
    const QList<TChunk> hdrl = Chunks(Avi, hb, he);
    const TChunk* avih = Find(hdrl, "avih");
    if (!avih || avih->Size < 40 || !FindList(Avi, hdrl, "strl", sb, se))
        return {};
    const QList<TChunk> strl = Chunks(Avi, sb, se);
    const TChunk* strf = Find(strl, "strf");
    if (!strf || strf->Size < 40)
        return {};

    const qsizetype h = strf->Data;
    const qint32 width = qint32(Get32(Avi, h + 4));
    const qint32 height = qint32(Get32(Avi, h + 8));
    const int bpp = Get16(Avi, h + 14);
    const quint32 compression = Get32(Avi, h + 16);
    quint32 colours = Get32(Avi, h + 32);
    if (width <= 0 || width > 4096 || height == 0 || height > 4096 || height < -4096 || compression != 0
        || (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24))
        return {};
    const bool bottomUp = height > 0;
    const int rows = bottomUp ? height : -height;
    // Rows are padded to whole 32-bit units: 10 pixels at 24 bits are 240 bits, so (240 + 31) / 32
    // * 4 = 32 bytes.
    const qsizetype rowBytes = ((qsizetype(width) * bpp + 31) / 32) * 4;
    QList<QRgb> palette;
    if (bpp <= 8) {
        // A zero count stands for the full table, 256 colours at 8 bits.
        if (colours == 0 || colours > (1u << bpp))
            colours = 1u << bpp;
        // The colour table follows the header, whose first field is its own length.
        const qsizetype p = h + Get32(Avi, h);
        if (Get32(Avi, h) < 40 || p + qsizetype(colours) * 4 > strf->Data + strf->Size)
            return {};
        for (quint32 i = 0; i < colours; ++i)
            palette.append(qRgb(quint8(Avi[p + 4 * i + 2]), quint8(Avi[p + 4 * i + 1]), quint8(Avi[p + 4 * i])));
    }

    TAnimation animation;
    // The header holds microseconds per frame; 66667 becomes 66.
    animation.FrameMilliseconds = int(Get32(Avi, avih->Data) / 1000);
    for (const TChunk& c : Chunks(Avi, mb, me)) {
        if (c.Id.size() != 4 || (c.Id.mid(2) != "db" && c.Id.mid(2) != "dc"))
            continue;
        // This check keeps the pixel reads below inside the chunk; one short frame rejects the
        // whole animation.
        if (c.Size < rowBytes * rows)
            return {};
        QImage frame(width, rows, QImage::Format_RGB32);
        for (int y = 0; y < rows; ++y) {
            const qsizetype row = c.Data + rowBytes * (bottomUp ? rows - 1 - y : y);
            QRgb* out = reinterpret_cast<QRgb*>(frame.scanLine(y));
            for (int x = 0; x < width; ++x) {
                if (bpp == 24) {
                    const qsizetype p = row + 3 * x;
                    out[x] = qRgb(quint8(Avi[p + 2]), quint8(Avi[p + 1]), quint8(Avi[p]));
                    continue;
                }
                const quint8 byte = quint8(Avi[row + (qsizetype(x) * bpp) / 8]);
                // The leftmost pixel sits in the highest bits: at 4 bits, x = 0 shifts by 4 and x
                // = 1 by 0.
                const int shift = 8 - bpp - (x * bpp) % 8;
                const quint32 index = (byte >> shift) & ((1u << bpp) - 1);
                out[x] = index < quint32(palette.size()) ? palette[index] : qRgb(0, 0, 0);
            }
        }
        animation.Frames.append(frame);
    }
    if (animation.Frames.isEmpty())
        return {};
    return animation;
}

QImage DecodeIcon(const QByteArray& Ico)
{
    QBuffer buffer;
    buffer.setData(Ico);
    QImageReader reader(&buffer, "ico");
    QImage best;
    // At least one read is tried even when the reader reports no image count, and a failed jump to
    // image 0 is tolerated.
    for (int i = 0, n = std::max(1, reader.imageCount()); i < n; ++i) {
        if (!reader.jumpToImage(i) && i > 0)
            break;
        const QImage img = reader.read();
        // A null best counts as 0 by 0, so the first readable image is taken; among equal areas
        // the earlier one stays.
        if (!img.isNull() && img.width() * img.height() > best.width() * best.height())
            best = img;
    }
    return best;
}

QImage LoadBitmapResource(const TResourceDirectory& Resources, const TResourceName& Name)
{
    const std::optional<QByteArray> data = Resources.Find(RT_BITMAP, Name);
    return data ? QImage::fromData(*data, "BMP") : QImage();
}

QImage LoadIconResource(const TResourceDirectory& Resources, const TResourceName& Name)
{
    const std::optional<QByteArray> data = Resources.Find(RT_GROUP_ICON, Name);
    return data ? DecodeIcon(*data) : QImage();
}

TAnimation LoadAnimationResource(const TResourceDirectory& Resources, const TResourceName& Name)
{
    const std::optional<QByteArray> data = Resources.Find(RT_ANIMATION, Name);
    return data ? DecodeAnimation(*data) : TAnimation();
}
