/*
 * Hands out mnemonic letters in list order: a title keeps its marked letter while that is free,
 * otherwise the mark moves within the title. The menu bar function collects the titles of its
 * menus, passes them through the list function and writes back only those that changed. Stripping
 * marks for plain text is separate and shares no state with it.
 */
#include "Mnemonics.h"

#include <QAction>
#include <QMenuBar>
#include <QSet>

namespace {

// The position of the letter after the mnemonic's ampersand, or -1 ("&&" is a plain "&").
int MnemonicAt(const QString& Text)
{
    for (int i = 0; i + 1 < Text.size(); ++i) {
        if (Text[i] != QLatin1Char('&'))
            continue;
        if (Text[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return i + 1;
    }
    return -1;
}

} // namespace

// Letters are compared in lower case. With "&Archivo" and "&Ayuda", the second finds 'a' taken,
// loses its mark and becomes "A&yuda". The pass does not look ahead, so a moved mark may take a
// letter that a later title marks, and that title then moves in turn. A title with no free letter
// ends up without a mark.
QStringList DistinctMnemonics(const QStringList& Texts)
{
    QStringList result;
    QSet<QChar> taken;
    for (QString text : Texts) {
        const int at = MnemonicAt(text);
        if (at < 0) {
            result << text;
            continue;
        }
        const QChar letter = text[at].toLower();
        if (!taken.contains(letter)) {
            taken.insert(letter);
            result << text;
            continue;
        }
        text.remove(at - 1, 1);
        for (int i = 0; i < text.size(); ++i) {
            const QChar c = text[i].toLower();
            // A letter right behind an ampersand is passed over, so the mark is not put directly
            // after a literal "&&".
            if (text[i].isLetterOrNumber() && !taken.contains(c) && (i == 0 || text[i - 1] != QLatin1Char('&'))) {
                text.insert(i, QLatin1Char('&'));
                taken.insert(c);
                break;
            }
        }
        result << text;
    }
    return result;
}

void DistinctMenuMnemonics(QMenuBar* Bar)
{
    QList<QAction*> menus;
    QStringList titles;
    for (QAction* a : Bar->actions())
        if (a->menu()) {
            menus << a;
            titles << a->text();
        }
    const QStringList distinct = DistinctMnemonics(titles);
    for (int i = 0; i < menus.size(); ++i)
        if (distinct[i] != titles[i])
            menus[i]->setText(distinct[i]);
}

QString WithoutMnemonic(const QString& Text)
{
    QString plain;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        // Skipping one ampersand and copying what follows handles both "&L" and "&&"; an ampersand
        // at the very end has nothing after it and is kept.
        if (Text[i] == u'&' && i + 1 < Text.size())
            ++i;
        plain += Text[i];
    }
    return plain;
}
