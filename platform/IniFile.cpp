#include "IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// The file as lines, and where its sections and keys lie.
struct TIniText
{
    QStringList Lines;

    static bool IsComment(const QString& trimmed) { return trimmed.startsWith(QChar(';')); }

    // The name of a "[name]" line, or a null string for other lines.
    static QString SectionOf(const QString& line)
    {
        const QString t = line.trimmed();
        if (!t.startsWith(QChar('[')))
            return QString();
        const int close = t.indexOf(QChar(']'));
        if (close < 0)
            return QString();
        QString name = t.mid(1, close - 1).trimmed();
        if (name.isNull())
            name = QLatin1String("");
        return name;
    }

    // The key of a "key=value" line, or a null string for other lines.
    static QString KeyOf(const QString& line)
    {
        const QString t = line.trimmed();
        if (t.isEmpty() || IsComment(t) || !SectionOf(line).isNull())
            return QString();
        const int eq = t.indexOf(QChar('='));
        if (eq <= 0)
            return QString();
        const QString key = t.left(eq).trimmed();
        return key.isEmpty() ? QString() : key;
    }

    static QString ValueOf(const QString& line)
    {
        return line.mid(line.indexOf(QChar('=')) + 1).trimmed();
    }

    // Index of the first header line of Section, or -1.
    int FindSection(const QString& Section) const
    {
        for (int i = 0; i < Lines.size(); ++i) {
            const QString name = SectionOf(Lines[i]);
            if (!name.isNull() && name.compare(Section.trimmed(), Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    }

    // One past the last line of the section whose header is at Header.
    int SectionEnd(int Header) const
    {
        int i = Header + 1;
        while (i < Lines.size() && SectionOf(Lines[i]).isNull())
            ++i;
        return i;
    }

    int FindKey(int Header, const QString& Ident) const
    {
        const int end = SectionEnd(Header);
        for (int i = Header + 1; i < end; ++i)
            if (KeyOf(Lines[i]).compare(Ident.trimmed(), Qt::CaseInsensitive) == 0 && !KeyOf(Lines[i]).isNull())
                return i;
        return -1;
    }
};

// Reads the file; a missing file is empty. False when it exists but cannot be read.
bool LoadIni(const QString& FileName, TIniText& Text)
{
    Text.Lines.clear();
    QFile f(FileName);
    if (!f.exists())
        return true;
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QString all = QString::fromLatin1(f.readAll());
    if (all.isEmpty())
        return true;
    QString line;
    for (int i = 0; i < all.size(); ++i) {
        const QChar c = all[i];
        if (c == QChar('\r') || c == QChar('\n')) {
            Text.Lines << line;
            line.clear();
            if (c == QChar('\r') && i + 1 < all.size() && all[i + 1] == QChar('\n'))
                ++i;
        } else {
            line += c;
        }
    }
    if (!line.isEmpty())
        Text.Lines << line;
    return true;
}

// Writes the whole file through a temporary file beside it, so a failed write leaves the
// previous file as it was.
bool SaveIni(const QString& FileName, const QStringList& Lines)
{
    if (FileName.isEmpty())
        return false;
    QByteArray bytes;
    for (const QString& l : Lines) {
        bytes += l.toLatin1();
        bytes += "\r\n";
    }
    QSaveFile f(FileName);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

bool HasLineBreak(const QString& s)
{
    return s.contains(QChar('\r')) || s.contains(QChar('\n'));
}

} // namespace

TIniFile::TIniFile(const QString& FileName) : TCustomIniFile(FileName) {}

bool TIniFile::Save(const QStringList& Lines)
{
    const bool ok = SaveIni(m_fileName, Lines);
    if (!ok)
        m_writeFailed = true;
    return ok;
}

QString TIniFile::ReadString(const QString& Section, const QString& Ident, const QString& Default)
{
    TIniText t;
    if (!LoadIni(m_fileName, t))
        return Default;
    const int header = t.FindSection(Section);
    if (header < 0)
        return Default;
    const int key = t.FindKey(header, Ident);
    return key < 0 ? Default : TIniText::ValueOf(t.Lines[key]);
}

bool TIniFile::WriteString(const QString& Section, const QString& Ident, const QString& Value)
{
    // A line break or a stray "=" / "]" would change the file's structure, not store a value.
    const QString key = Ident.trimmed();
    if (key.isEmpty() || key.contains(QChar('=')) || key.startsWith(QChar('[')) || key.startsWith(QChar(';'))
        || HasLineBreak(Ident) || HasLineBreak(Section) || Section.contains(QChar(']')) || HasLineBreak(Value)) {
        m_writeFailed = true;
        return false;
    }

    TIniText t;
    if (!LoadIni(m_fileName, t)) {
        m_writeFailed = true;
        return false;
    }
    const int header = t.FindSection(Section);
    if (header < 0) {
        t.Lines << QLatin1Char('[') + Section + QLatin1Char(']');
        t.Lines << Ident + QLatin1Char('=') + Value;
    } else {
        const int existing = t.FindKey(header, Ident);
        if (existing >= 0) {
            // Keep the key as the file spells it; only the value changes.
            t.Lines[existing] = TIniText::KeyOf(t.Lines[existing]) + QLatin1Char('=') + Value;
        } else {
            // After the section's last non-blank line, so blank lines before the next header stay.
            int at = t.SectionEnd(header);
            while (at > header + 1 && t.Lines[at - 1].trimmed().isEmpty())
                --at;
            t.Lines.insert(at, Ident + QLatin1Char('=') + Value);
        }
    }
    return Save(t.Lines);
}

void TIniFile::ReadSection(const QString& Section, QStringList& Idents)
{
    Idents.clear();
    TIniText t;
    if (!LoadIni(m_fileName, t))
        return;
    const int header = t.FindSection(Section);
    if (header < 0)
        return;
    const int end = t.SectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        const QString key = TIniText::KeyOf(t.Lines[i]);
        if (!key.isNull() && !Idents.contains(key, Qt::CaseInsensitive))
            Idents << key;
    }
}

void TIniFile::ReadSections(QStringList& Sections)
{
    Sections.clear();
    TIniText t;
    if (!LoadIni(m_fileName, t))
        return;
    for (const QString& l : t.Lines) {
        const QString name = TIniText::SectionOf(l);
        if (!name.isNull() && !Sections.contains(name, Qt::CaseInsensitive))
            Sections << name;
    }
}

void TIniFile::ReadSectionValues(const QString& Section, QStringList& Lines)
{
    Lines.clear();
    QStringList keys;
    ReadSection(Section, keys);
    for (const QString& k : keys)
        Lines << k + QLatin1Char('=') + ReadString(Section, k, QString());
}

void TIniFile::EraseSection(const QString& Section)
{
    TIniText t;
    if (!LoadIni(m_fileName, t))
        return;
    const int header = t.FindSection(Section);
    if (header < 0)
        return;
    const int end = t.SectionEnd(header);
    t.Lines.erase(t.Lines.begin() + header, t.Lines.begin() + end);
    Save(t.Lines);
}

void TIniFile::DeleteKey(const QString& Section, const QString& Ident)
{
    TIniText t;
    if (!LoadIni(m_fileName, t))
        return;
    const int header = t.FindSection(Section);
    if (header < 0)
        return;
    const int key = t.FindKey(header, Ident);
    if (key < 0)
        return;
    t.Lines.removeAt(key);
    Save(t.Lines);
}

bool TIniFile::UpdateFile()
{
    const bool ok = !m_writeFailed;
    m_writeFailed = false;
    return ok;
}
