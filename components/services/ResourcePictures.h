#pragma once
// Pictures out of a module's resources (or out of the program's own Qt resources): bitmaps,
// icons and the AVI animation, decoded into images. Anything missing or undecodable gives a
// null image or an empty animation, never an error.

#include "LibraryResource.h"

#include <QImage>
#include <QList>

// The frames of an animation and how long each is shown.
struct TAnimation
{
    QList<QImage> Frames;
    int FrameMilliseconds = 0;
    bool IsEmpty() const { return Frames.isEmpty(); }
};

QImage LoadBitmapResource(const TResourceDirectory& Resources, const TResourceName& Name);
// The picture of an icon group (the largest image of the ICO file).
QImage LoadIconResource(const TResourceDirectory& Resources, const TResourceName& Name);
TAnimation LoadAnimationResource(const TResourceDirectory& Resources, const TResourceName& Name);

// A RIFF AVI file with one uncompressed video stream (1, 4, 8 or 24 bits per pixel, bottom-up
// rows) decoded into frames; empty for anything else or a damaged file.
TAnimation DecodeAnimation(const QByteArray& Avi);
// An ICO file's largest image; null when it is not one.
QImage DecodeIcon(const QByteArray& Ico);
