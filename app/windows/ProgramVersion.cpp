/*
 * Takes the file version from a module's version resource in steps: find the record, decode it,
 * match its string table to the first translation, read the value. A step that yields nothing ends
 * in the same fallback text, so callers have no separate error to handle.
 */
#include "ProgramVersion.h"

#include "LibraryResource.h"

namespace {
const QString kNotAvailable = QStringLiteral("not available");
constexpr quint32 kVersionRecordName = 1;
} // namespace

QString FileVersionText(const TResourceDirectory& Resources)
{
    const std::optional<QByteArray> data = Resources.Find(RT_VERSION, kVersionRecordName);
    if (!data || data->isEmpty())
        return kNotAvailable;
    const std::optional<TVersionRecord> record = TVersionRecord::Decode(*data);
    if (!record || record->Translations.isEmpty())
        return kNotAvailable;
    const auto [language, codePage] = record->Translations.first();
    // Both numbers are padded to four hex digits: language 0x0409 with code page 1200 (0x04b0)
    // gives "040904b0".
    const QString key = QStringLiteral("%1%2").arg(language, 4, 16, QLatin1Char('0')).arg(codePage, 4, 16, QLatin1Char('0'));
    // Table keys are compared without regard to case, as the system's version queries do.
    if (record->StringTableKey.compare(key, Qt::CaseInsensitive) != 0)
        return kNotAvailable;
    const std::optional<QString> version = record->Value(QStringLiteral("FileVersion"));
    return version && !version->isEmpty() ? *version : kNotAvailable;
}

QString ProgramFileVersion()
{
    // The address of this very function tells which module to read, so the result belongs to the
    // file this code is linked into.
    return FileVersionText(TResourceDirectory::ReadModuleOf(reinterpret_cast<const void*>(&ProgramFileVersion)));
}
