/*
 * Resolves the exports of the link library by name into typed pointers, so that tests can call
 * them without linking to it. Load() has to return true first: until then the pointers may be
 * null, and StatisticsOf() calls through one of them.
 */
#pragma once
// The real SerQorDL, loaded from the build's bin folder as the program loads it.
#include "ISerialLink.h"
#include "LinkStatistics.h"

#include <QLibrary>
#include <QString>

struct TLinkLibrary
{
    QLibrary Library;
    TCreateClassInstance Create = nullptr;
    TDestroyClassInstance Destroy = nullptr;
    TGetDLLVersion Version = nullptr;
    TGetLinkStatistics Statistics = nullptr;
    TSetConnectionCallback SetCallback = nullptr;
    TSetPortDevice SetPortDevice = nullptr;
    TGetPortList PortList = nullptr;
    TSetTranscript SetTranscript = nullptr;

    // Loads the library beside the simulator; false with the loader's message in Error.
    bool Load(const QString& Folder, QString& Error)
    {
        // The name has no ending, as QLibrary tries the platform's own prefix and suffix.
        Library.setFileName(Folder + QStringLiteral("/SerQorDL"));
        if (!Library.load()) {
            Error = Library.errorString();
            return false;
        }
        // The casts are unchecked: each type must match the signature of its export. A name that
        // is not found gives null.
        Create = reinterpret_cast<TCreateClassInstance>(Library.resolve("_CreateClassInstance"));
        Destroy = reinterpret_cast<TDestroyClassInstance>(Library.resolve("_DestroyClassInstance"));
        Version = reinterpret_cast<TGetDLLVersion>(Library.resolve("_GetDLLVersion"));
        Statistics = reinterpret_cast<TGetLinkStatistics>(Library.resolve("_GetLinkStatistics"));
        SetCallback = reinterpret_cast<TSetConnectionCallback>(Library.resolve("_SetConnectionCallback"));
        SetPortDevice = reinterpret_cast<TSetPortDevice>(Library.resolve("_SetPortDevice"));
        PortList = reinterpret_cast<TGetPortList>(Library.resolve("_GetPortList"));
        SetTranscript = reinterpret_cast<TSetTranscript>(Library.resolve("_SetTranscript"));
        // One missing export fails the whole load, though the library stays loaded and the
        // pointers already found stay set.
        if (!Create || !Destroy || !Version || !Statistics || !SetCallback || !SetPortDevice || !PortList ||
            !SetTranscript) {
            Error = QStringLiteral("an export is missing");
            return false;
        }
        return true;
    }

    TLinkStatistics StatisticsOf(ISerialLink* Link) const
    {
        // Zeroed first, so a field the library leaves alone reads as 0.
        TLinkStatistics s{};
        Statistics(Link, &s);
        return s;
    }
};
