#pragma once
// The user-interface texts in the installer's language, looked up in the language library's
// string tables: the text of index I in language L is string id L * MaxStrings + I.
//
// Every lookup copies the text out of the library (at most 254 characters), so nothing
// returned depends on the library staying loaded. Without a library every lookup fails and
// gives its fallback (the missing-string text, a default, or the text for index 0).
//
// On this platform the wide lookup always exists, so IsUnicode only chooses between the wide
// path and the 8-bit path (text through the system's 8-bit encoding). The code-page lookups
// have no font argument: fonts here carry no character set, so Charset is only kept.

#include "Component.h"
#include "LibraryLoader.h"
#include "LibraryResource.h"

#include <QByteArray>
#include <QString>

#include <functional>

class TTranslator : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(QString DllName READ DllName WRITE SetDllName)
    Q_PROPERTY(bool IsUnicode READ IsUnicode WRITE SetUnicodeMode)

public:
    // Asked for the text of a failed lookup: StringId is the index asked for (0 for a
    // language name); what defaultString holds afterwards is the text.
    using TMissingStringEvent = std::function<void(TTranslator* Sender, int StringId, QString& defaultString)>;

    static constexpr int BufferSize = 255; // units of one lookup, the terminator included

    explicit TTranslator(QObject* Owner = nullptr);
    ~TTranslator() override;

    QString DllName() const { return m_dllName; }
    void SetDllName(const QString& Name);
    bool IsUnicode() const { return m_isUnicode; }
    void SetUnicodeMode(bool Flag);
    int LinguaCorrente() const { return m_linguaCorrente; }
    void SetLinguaCorrente(int Language);
    int CodePage() const { return m_codePage; }
    bool SetCodePage(int CodePage);
    int Charset() const { return m_charset; }
    void SetCharset(int Charset);
    qint8 MaxLanguages() const { return m_maxLanguages; }
    int MaxStrings() const { return m_maxStrings; }

    bool LoadLanguageLibrary();
    void FreeLanguageLibrary();
    bool IsLibraryLoaded() const { return m_library.IsLoaded(); }

    // UTF-16 lookups. Len > 0 cuts the result to its first Len characters.
    QString GetString(int Index, int Len = 0);
    QString GetString(int Index, const QString& Default, int Len);
    QString GetFirstString(int Language);
    QString GetComposedString(int Index, const QString& Arg, int Len = 0);
    QString GetComposedString(int Index, const QString& Default, const QString& Arg, int Len);

    // Lookups converted into CodePage.
    QByteArray GetStringCP(int Index);
    QByteArray GetStringCP(int Index, const QByteArray& Default);
    QByteArray GetFirstStringCP(int Language);

    QString DoMissingString(int Index);

    // Writes Text into the library file as index Index of Language (negative: the current
    // language, otherwise it becomes the current one). Rewrites the whole string-table block
    // that holds the id and keeps every other text and resource of the file.
    bool SetString(int Index, const QString& Text, int Language);

    TMissingStringEvent OnMissingString;

private:
    // Result of reading one entry on the selected path.
    struct TLookup
    {
        bool Found = false;
        bool Wide = true;
        QString WideText;    // wide path
        QByteArray AnsiText; // 8-bit path
    };
    TLookup Lookup(qint64 Id) const;
    QString ToWide(const TLookup& Found) const;
    QByteArray ToCodePage(const TLookup& Found) const;
    qint64 StringId(int Index) const { return qint64(m_linguaCorrente) * m_maxStrings + Index; }
    static QString Cut(const QString& Text, int Len) { return Len > 0 ? Text.left(Len) : Text; }

    QString m_dllName;
    bool m_isUnicode = true;
    int m_linguaCorrente = 0;
    int m_codePage = 1252;
    int m_charset = 1; // DEFAULT_CHARSET
    qint8 m_maxLanguages = 1;
    int m_maxStrings = 1;
    TLibraryModule m_library;
    TResourceDirectory m_resources; // the loaded library's, read once at load
};
