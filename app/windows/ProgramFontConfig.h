#pragma once
// The fontconfig configuration the program's fonts come from: the system's, without its
// Type 1 fonts. FreeType parses a Type 1 font program whole each time it opens one (a few
// milliseconds a face at every start, the design's Arial and Bookman substitutes among them);
// the faces Debian ships in Type 1 come in OpenType too, which opens at once.

typedef struct _FcConfig FcConfig;

// A new configuration with its font list built (the caller's reference), or none when the
// system's configuration cannot be read.
FcConfig* LoadProgramFontConfig();
