// The version a test link library reports, the one part of the library that differs between
// the variants that differ only in their version, so that they share the rest's object:
//   TESTLINK_VERSION_MAJOR/_MINOR/_RELEASE/_BUILD  the version _GetDLLVersion reports

#include "ISerialLink.h"

#ifndef TESTLINK_VERSION_MAJOR
#define TESTLINK_VERSION_MAJOR 5
#endif
#ifndef TESTLINK_VERSION_MINOR
#define TESTLINK_VERSION_MINOR 0
#endif
#ifndef TESTLINK_VERSION_RELEASE
#define TESTLINK_VERSION_RELEASE 0
#endif
#ifndef TESTLINK_VERSION_BUILD
#define TESTLINK_VERSION_BUILD 0
#endif

FILE_VERSION_DATA TestLinkBuiltVersion()
{
    return {TESTLINK_VERSION_MAJOR, TESTLINK_VERSION_MINOR, TESTLINK_VERSION_RELEASE,
            TESTLINK_VERSION_BUILD};
}
