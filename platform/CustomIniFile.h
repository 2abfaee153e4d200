#pragma once
// Abstract INI access: sections of "key=value" lines. Concrete files implement the string
// primitives; the typed reads and writes are built on them with the shared number text.
// Missing sections or keys are not errors: reads give the default.

#include <QString>
#include <QStringList>

class TCustomIniFile
{
public:
    explicit TCustomIniFile(const QString& FileName = QString()) : m_fileName(FileName) {}
    virtual ~TCustomIniFile() = default;

    QString FileName() const { return m_fileName; }

    // Primitives.
    virtual QString ReadString(const QString& Section, const QString& Ident, const QString& Default) = 0;
    virtual bool WriteString(const QString& Section, const QString& Ident, const QString& Value) = 0;
    virtual void ReadSection(const QString& Section, QStringList& Idents) = 0;   // keys in file order
    virtual void ReadSections(QStringList& Sections) = 0;                         // in file order
    virtual void ReadSectionValues(const QString& Section, QStringList& Lines) = 0; // "key=value"
    virtual void EraseSection(const QString& Section) = 0;
    virtual void DeleteKey(const QString& Section, const QString& Ident) = 0;
    virtual bool UpdateFile() = 0; // write pending changes; true when nothing failed

    // Built on the primitives.
    virtual bool SectionExists(const QString& Section);
    virtual bool ValueExists(const QString& Section, const QString& Ident);

    int ReadInteger(const QString& Section, const QString& Ident, int Default);
    bool WriteInteger(const QString& Section, const QString& Ident, int Value);
    bool ReadBool(const QString& Section, const QString& Ident, bool Default);
    bool WriteBool(const QString& Section, const QString& Ident, bool Value);
    double ReadFloat(const QString& Section, const QString& Ident, double Default);
    bool WriteFloat(const QString& Section, const QString& Ident, double Value);

protected:
    QString m_fileName;
};
