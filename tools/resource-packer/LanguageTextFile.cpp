/*
 * Decodes the file as a whole, splits it at line feeds and takes each line through index checks,
 * blank checks and unescaping before its text enters the map. The first fault ends the read. Texts
 * is emptied at the start and filled as lines pass, so after a fault in a line it still holds the
 * entries above that line; the return value decides whether it is complete.
 */
#include "LanguageTextFile.h"

#include <QFile>
#include <QStringDecoder>

namespace {

bool Unescape(const QString& raw, QString& text, QString& why)
{
    text.clear();
    for (qsizetype i = 0; i < raw.size(); ++i) {
        QChar c = raw[i];
        if (c != u'\\') {
            text += c;
            continue;
        }
        // Steps onto the escape letter, so the loop's own increment then moves past it; without
        // the size check a final backslash would read beyond the string.
        if (++i == raw.size()) {
            why = QStringLiteral("backslash at the end");
            return false;
        }
        switch (raw[i].unicode()) {
        case 's': text += u' '; break;
        case 't': text += u'\t'; break;
        case 'n': text += u'\n'; break;
        case '\\': text += u'\\'; break;
        default:
            why = QStringLiteral("unknown escape \\%1").arg(raw[i]);
            return false;
        }
    }
    return true;
}

} // namespace

bool ReadLanguageTextFile(const QString& FileName, int MaxIndex, QMap<int, QString>& Texts, QString& Error)
{
    Texts.clear();
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly)) {
        Error = QStringLiteral("%1: cannot open").arg(FileName);
        return false;
    }
    // Stateless makes a multi-byte sequence cut short by the end of the file count as an error
    // instead of being held back for more input.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString all = utf8.decode(f.readAll());
    if (utf8.hasError()) {
        Error = QStringLiteral("%1: not valid UTF-8").arg(FileName);
        return false;
    }
    const QStringList lines = all.split(u'\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QString line = lines[n];
        if (line.endsWith(u'\r'))
            line.chop(1);
        auto fail = [&](const QString& why) {
            Error = QStringLiteral("%1:%2: %3").arg(FileName).arg(n + 1).arg(why);
            return false;
        };
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        // Only the first tab separates: "12<TAB>A<TAB>B" gives index 12 and a text that keeps its
        // inner tab.
        const qsizetype tab = line.indexOf(u'\t');
        if (tab < 0)
            return fail(QStringLiteral("no tab after the index"));
        bool ok = false;
        const int index = line.left(tab).toInt(&ok);
        if (!ok || index < 0 || index > MaxIndex)
            return fail(QStringLiteral("bad index \"%1\"").arg(line.left(tab)));
        if (Texts.contains(index))
            return fail(QStringLiteral("index %1 given twice").arg(index));
        const QString raw = line.mid(tab + 1);
        if (raw.isEmpty())
            return fail(QStringLiteral("empty text (leave the index out instead)"));
        // Tested before unescaping, so a blank written as "\s" passes and still ends up at the end
        // of the text.
        if (raw.endsWith(u' ') || raw.endsWith(u'\t'))
            return fail(QStringLiteral("bare trailing blank (write \\s)"));
        QString text, why;
        if (!Unescape(raw, text, why))
            return fail(why);
        Texts.insert(index, text);
    }
    return true;
}
