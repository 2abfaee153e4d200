/*
 * Builds BMP, ICO and AVI files in memory as byte arrays, writing each header field in
 * little-endian order. The three writers share the same bitmap header and the rule that rows are
 * padded to 4 bytes and stored bottom first. ICO and AVI also reduce the picture to palette
 * indexes, then write the palette and the packed indexes, which must agree in colour count and
 * depth. Sizes and offsets are computed from the finished parts or the picture's dimensions, so a
 * change in one layout has to be followed in the fields that announce it.
 */
#include "PictureFiles.h"

#include "LittleEndian.h"

namespace {

void PutFourCC(QByteArray& b, const char* cc)
{
    b.append(cc, 4);
}

// Rounds the row up to whole 32-bit words: 53 pixels at 24 bits are 1272 bits, which gives 40
// words or 160 bytes, one more than the 159 used.
int RowBytes(int width, int bpp)
{
    return ((width * bpp + 31) / 32) * 4;
}

// The height is written as given, so an icon can pass its doubled value. A colours value of 0
// means that no palette follows; otherwise exactly that many entries must come after the header.
void BitmapInfoHeader(QByteArray& b, int width, int height, int bpp, quint32 imageSize, quint32 colours)
{
    PutLE32(b, 40);
    PutLE32(b, quint32(width));
    PutLE32(b, quint32(height));
    PutLE16(b, 1);
    PutLE16(b, quint16(bpp));
    PutLE32(b, 0); // uncompressed
    PutLE32(b, imageSize);
    PutLE32(b, 2835); // 72 dpi
    PutLE32(b, 2835);
    PutLE32(b, colours);
    PutLE32(b, colours);
}

// With 16 colours the pixels are matched to the fixed palette, so an index means the same colour
// in every picture. With 256 Qt chooses the table, which is filled up with black to the full
// count.
QImage Indexed(const QImage& picture, int colours)
{
    if (colours == 16)
        return picture.convertToFormat(QImage::Format_Indexed8, Palette16(), Qt::ThresholdDither | Qt::AvoidDither);
    QImage img = picture.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
    QVector<QRgb> table = img.colorTable();
    table.resize(256, qRgb(0, 0, 0));
    img.setColorTable(table);
    return img;
}

// Entries are stored blue, green, red, zero. A table shorter than colours is padded with black, so
// the block is 4 * colours bytes long, as the header promises.
void Palette(QByteArray& b, const QImage& indexed, int colours)
{
    const QVector<QRgb> table = indexed.colorTable();
    for (int i = 0; i < colours; ++i) {
        QRgb c = i < table.size() ? table[i] : qRgb(0, 0, 0);
        b.append(char(qBlue(c)));
        b.append(char(qGreen(c)));
        b.append(char(qRed(c)));
        b.append(char(0));
    }
}

// Pixel indexes, bottom row first, rows padded to 4 bytes.
QByteArray PaletteBits(const QImage& indexed, int bpp)
{
    QByteArray bits;
    const int row = RowBytes(indexed.width(), bpp);
    for (int y = indexed.height() - 1; y >= 0; --y) {
        QByteArray line(row, 0);
        const uchar* src = indexed.constScanLine(y);
        for (int x = 0; x < indexed.width(); ++x) {
            if (bpp == 8)
                line[x] = char(src[x]);
            else
                line[x / 2] = char(uchar(line[x / 2]) | ((src[x] & 0x0f) << (x % 2 ? 0 : 4)));
        }
        bits += line;
    }
    return bits;
}

} // namespace

QVector<QRgb> Palette16()
{
    return {qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
            qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
            qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
            qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
}

QByteArray BmpFile24(const QImage& Picture)
{
    // The 32-bit format is what lets the loop below read each scan line as QRgb values.
    const QImage img = Picture.convertToFormat(QImage::Format_RGB32);
    const int row = RowBytes(img.width(), 24);
    const quint32 imageSize = quint32(row * img.height());
    QByteArray b("BM");
    PutLE32(b, 14 + 40 + imageSize);
    PutLE32(b, 0);
    PutLE32(b, 14 + 40);
    BitmapInfoHeader(b, img.width(), img.height(), 24, imageSize, 0);
    for (int y = img.height() - 1; y >= 0; --y) {
        QByteArray line(row, 0);
        const QRgb* src = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            line[3 * x] = char(qBlue(src[x]));
            line[3 * x + 1] = char(qGreen(src[x]));
            line[3 * x + 2] = char(qRed(src[x]));
        }
        b += line;
    }
    return b;
}

QByteArray IcoFile(const QImage& Picture, int BitsPerPixel)
{
    const int colours = BitsPerPixel == 4 ? 16 : 256;
    const QImage img = Indexed(Picture, colours);
    const QByteArray xorBits = PaletteBits(img, BitsPerPixel);
    // The mask has one bit per pixel with its own row padding: a 32 x 32 icon needs 4 * 32 = 128
    // bytes.
    const QByteArray andBits(RowBytes(img.width(), 1) * img.height(), 0); // all opaque
    QByteArray image;
    // The height is doubled because an icon's header counts the colour rows and the mask rows
    // together.
    BitmapInfoHeader(image, img.width(), img.height() * 2, BitsPerPixel, quint32(xorBits.size() + andBits.size()),
                     quint32(colours));
    Palette(image, img, colours);
    image += xorBits;
    image += andBits;

    QByteArray b;
    PutLE16(b, 0);
    PutLE16(b, 1); // icon
    PutLE16(b, 1); // one image
    // The field is one byte, so a side of 256 is written as 0.
    b.append(char(img.width() >= 256 ? 0 : img.width()));
    b.append(char(img.height() >= 256 ? 0 : img.height()));
    b.append(char(colours == 16 ? 16 : 0));
    b.append(char(0));
    PutLE16(b, 1);
    PutLE16(b, quint16(BitsPerPixel));
    PutLE32(b, quint32(image.size()));
    // The image starts right after the 6-byte file header and the single 16-byte directory entry,
    // at offset 22.
    PutLE32(b, 6 + 16);
    return b + image;
}

QByteArray AviFile16(const QList<QImage>& Frames, int FrameMilliseconds)
{
    // The first frame sets the size for the whole stream, so all frames must share its dimensions.
    // For 120 x 32 a row takes 60 bytes and a frame 1920.
    const int width = Frames.isEmpty() ? 0 : Frames.first().width();
    const int height = Frames.isEmpty() ? 0 : Frames.first().height();
    const quint32 frameSize = quint32(RowBytes(width, 4) * height);
    const quint32 frameCount = quint32(Frames.size());
    const quint32 microseconds = quint32(FrameMilliseconds) * 1000u;

    QByteArray avih;
    PutLE32(avih, microseconds);
    // A frame time of 0 divides by 1 instead of 0. Frames of 1920 bytes at 200 ms give 9600 bytes
    // per second.
    PutLE32(avih, frameSize * 1000000u / (microseconds ? microseconds : 1)); // max bytes per second
    PutLE32(avih, 0);
    PutLE32(avih, 0x10); // has an index
    PutLE32(avih, frameCount);
    PutLE32(avih, 0);
    PutLE32(avih, 1); // streams
    PutLE32(avih, frameSize);
    PutLE32(avih, quint32(width));
    PutLE32(avih, quint32(height));
    for (int i = 0; i < 4; ++i)
        PutLE32(avih, 0);

    QByteArray strh;
    PutFourCC(strh, "vids");
    PutFourCC(strh, "DIB ");
    PutLE32(strh, 0);      // flags
    PutLE16(strh, 0);      // priority
    PutLE16(strh, 0);      // language
    PutLE32(strh, 0);      // initial frames
    PutLE32(strh, microseconds); // scale / rate = seconds per frame
    PutLE32(strh, 1000000u);
    PutLE32(strh, 0);      // start
    PutLE32(strh, frameCount);
    PutLE32(strh, frameSize);
    PutLE32(strh, 0xffffffffu); // quality: default
    PutLE32(strh, 0);      // sample size
    PutLE16(strh, 0);
    PutLE16(strh, 0);
    PutLE16(strh, quint16(width));
    PutLE16(strh, quint16(height));

    QByteArray strf;
    BitmapInfoHeader(strf, width, height, 4, frameSize, 16);
    // One palette serves the stream, since every frame is matched to the same 16 colours. Without
    // frames the null image yields 16 black entries.
    const QImage first = Frames.isEmpty() ? QImage() : Indexed(Frames.first(), 16);
    Palette(strf, first, 16);

    // The size field leaves out the pad byte that keeps the next chunk on an even offset: 3 data
    // bytes are announced as 3 but take 12 with the header.
    auto chunk = [](const char* id, const QByteArray& data) {
        QByteArray c;
        PutFourCC(c, id);
        PutLE32(c, quint32(data.size()));
        c += data;
        if (data.size() % 2)
            c.append(char(0));
        return c;
    };
    // Unlike a chunk's size, this one includes the 4-byte type word after it.
    auto list = [](const char* type, const QByteArray& content) {
        QByteArray c("LIST");
        PutLE32(c, quint32(content.size() + 4));
        PutFourCC(c, type);
        return c + content;
    };

    QByteArray movi, index;
    for (const QImage& frame : Frames) {
        const QByteArray bits = PaletteBits(Indexed(frame, 16), 4);
        PutFourCC(index, "00db");
        PutLE32(index, 0x10); // key frame
        // Must be taken before the frame is appended, while movi still ends where the new chunk
        // begins. The first frame gets 4; after one of 1920 bytes and its 8-byte header the second
        // gets 1932.
        PutLE32(index, quint32(movi.size() + 4)); // from the "movi" type word
        PutLE32(index, quint32(bits.size()));
        movi += chunk("00db", bits);
    }

    QByteArray content("AVI ");
    content += list("hdrl", chunk("avih", avih) + list("strl", chunk("strh", strh) + chunk("strf", strf)));
    content += list("movi", movi);
    content += chunk("idx1", index);
    QByteArray riff("RIFF");
    // Counts the leading "AVI " word but not "RIFF" or the size field itself.
    PutLE32(riff, quint32(content.size()));
    return riff + content;
}
