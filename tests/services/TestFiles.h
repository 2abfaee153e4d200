#pragma once
// Where the built libraries are, and copies of them in a temporary folder.

#include "LibraryLoader.h"
#include "QStringPrinter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Texts per language in the built language library: the first 145, then the texts added later
// (a library of the first 145 only must still work).
constexpr int kTextsPerLanguage = 400;
constexpr int kFirstTexts = 145;

inline QString BuiltLanguageLibrary()
{
    return QDir(ProgramFolder()).filePath(PlatformLibraryFileName(QStringLiteral("Dizionario\\QorLanguages.dll")));
}

inline QString BuiltBrandingLibrary()
{
    return QDir(ProgramFolder()).filePath(PlatformLibraryFileName(QStringLiteral("ConfigQor.dll")));
}

// The small libraries built for these tests only.
inline QString TestLibrary(const char* SystemName)
{
    return QDir(QStringLiteral(SERVICES_TEST_LIBS)).filePath(PlatformLibraryFileName(QString::fromLatin1(SystemName)));
}

inline QByteArray ReadAll(const QString& FileName)
{
    QFile f(FileName);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool WriteAll(const QString& FileName, const QByteArray& Data)
{
    QFile f(FileName);
    return f.open(QIODevice::WriteOnly) && f.write(Data) == Data.size();
}

// A copy of Source in Folder under Name (the source's own name when Name is empty).
inline QString CopyInto(const QTemporaryDir& Folder, const QString& Source, const QString& Name = QString())
{
    const QString target = Folder.filePath(Name.isEmpty() ? QFileInfo(Source).fileName() : Name);
    QFile::remove(target);
    EXPECT_TRUE(QFile::copy(Source, target)) << qPrintable(Source);
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return target;
}
