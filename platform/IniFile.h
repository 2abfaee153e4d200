#pragma once
// An INI file on disk that behaves as the system's profile routines: every write goes to the
// file at once; sections appear in order of first write, a rewritten key keeps its place, a
// new key goes to the end of its section; lines end with CR LF; the text is 8-bit (Latin-1).
// Section and key names match without regard to case; values are read with blanks trimmed.

#include "CustomIniFile.h"

class TIniFile : public TCustomIniFile
{
public:
    explicit TIniFile(const QString& FileName);

    QString ReadString(const QString& Section, const QString& Ident, const QString& Default) override;
    bool WriteString(const QString& Section, const QString& Ident, const QString& Value) override;
    void ReadSection(const QString& Section, QStringList& Idents) override;
    void ReadSections(QStringList& Sections) override;
    void ReadSectionValues(const QString& Section, QStringList& Lines) override;
    void EraseSection(const QString& Section) override;
    void DeleteKey(const QString& Section, const QString& Ident) override;
    // Every write already reached the file: true unless a write since the last call failed.
    bool UpdateFile() override;

private:
    bool Save(const QStringList& Lines);
    bool m_writeFailed = false;
};
