#pragma once
// The picture file forms the resource libraries carry, written by hand so that the depth is
// exactly the one asked for: 24-bit BMP, palette ICO (16 or 256 colours) and an uncompressed
// RIFF AVI of 16-colour frames.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QVector>

// The 16 colours of the classic VGA palette, the palette of every 16-colour picture here.
QVector<QRgb> Palette16();

// A BMP file, 24 bits per pixel, bottom-up rows.
QByteArray BmpFile24(const QImage& Picture);
// An ICO file with one image: 4 bits per pixel (16 colours) or 8 (256 colours), opaque.
QByteArray IcoFile(const QImage& Picture, int BitsPerPixel);
// An AVI file: one video stream of uncompressed 4-bit frames (palette Palette16()), no sound.
QByteArray AviFile16(const QList<QImage>& Frames, int FrameMilliseconds);
