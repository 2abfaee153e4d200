// corvina-program-icon: writes the program's own icon (the MAINICON group compiled into the
// program) as a PNG file, for the desktop's icon theme. Build-time tool; nothing here is shipped.

#include "ProgramResources.h"
#include "ResourcePictures.h"

#include <QImage>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: corvina-program-icon OUTPUT.png\n");
        return 2;
    }
    const QImage icon = DecodeIcon(ProgramResource(ProgramIconMainIcon));
    if (icon.isNull()) {
        std::fprintf(stderr, "corvina-program-icon: the program carries no icon\n");
        return 1;
    }
    if (!icon.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "corvina-program-icon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
