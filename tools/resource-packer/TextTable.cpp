// corvina-text-table: writes the C++ source of the program's own copy of one language's texts
// (the English fallback of texts a language library may lack), from the same text file the
// language library is made of. Usage: corvina-text-table TEXTS MAXINDEX OUTPUT.CPP

#include "LanguageTextFile.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s TEXTS MAXINDEX OUTPUT.CPP\n", argv[0]);
        return 2;
    }
    QMap<int, QString> texts;
    QString error;
    if (!ReadLanguageTextFile(QString::fromLocal8Bit(argv[1]), QByteArray(argv[2]).toInt(), texts, error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    QByteArray out = "// Made by corvina-text-table from the English language texts: do not edit.\n"
                     "#include \"EnglishTexts.h\"\n\n#include <algorithm>\n#include <iterator>\n\n"
                     "namespace {\n\nstruct TEnglishText\n{\n    int Index;\n    const char* Text;\n};\n\n"
                     "const TEnglishText kTexts[] = {\n";
    for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
        out += "    {" + QByteArray::number(it.key()) + ", \"";
        // Every byte as an octal escape: nothing in the text can end the literal early.
        for (const char c : it.value().toUtf8())
            out += '\\' + QByteArray::number(static_cast<unsigned char>(c), 8).rightJustified(3, '0');
        out += "\"},\n";
    }
    out += "};\n\n} // namespace\n\nQString EnglishText(int Index)\n{\n"
           "    const auto* at = std::lower_bound(std::begin(kTexts), std::end(kTexts), Index,\n"
           "                                      [](const TEnglishText& t, int i) { return t.Index < i; });\n"
           "    return at != std::end(kTexts) && at->Index == Index ? QString::fromUtf8(at->Text) : QString();\n}\n";
    QFile file(QString::fromLocal8Bit(argv[3]));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(out) != out.size()) {
        std::fprintf(stderr, "cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
