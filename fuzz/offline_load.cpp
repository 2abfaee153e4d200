// The offline load of any INI text into the program's own data module: a refused text leaves
// every value as it was; an accepted one, saved and loaded again, saves to the same text
// (what a load leaves is a fixed point of save and load).

#include "FuzzCheck.h"
#include "MessageSink.h"
#include "QorConnection.h"
#include "QorNumber.h"
#include "SerialDataModule.h"

#include <QCoreApplication>

#include <vector>

namespace {

class TQuietSink : public TMessageSink
{
public:
    void ShowError(const QString&, const QString&, const QString&) override {}
};

// Made once and never destroyed: the process ends with them.
QCoreApplication* g_app = nullptr;
TSerialDataModule* g_dm = nullptr;
TQuietSink g_sink;
QByteArray g_defaults; // loaded first each time: every input starts from the same coefficients

std::vector<int> RawValues()
{
    std::vector<int> raw;
    for (QObject* c : g_dm->Components())
        if (auto* n = qobject_cast<TQorNumber*>(c))
            raw.push_back(n->RawValue());
    return raw;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static int argc = 1;
    static char name[] = "fuzz_offline_load";
    static char* argv[] = {name, nullptr};
    g_app = new QCoreApplication(argc, argv);
    g_dm = new TSerialDataModule();
    FUZZ_CHECK(g_dm->IsValid());
    g_dm->CloseLink(false);
    g_dm->QorConnection()->SetDllName(QString()); // no unit: every item works in memory
    g_dm->SetMessageSink(&g_sink);
    g_dm->SetWaitFunction([](int) {});
    g_dm->ResetAllToDefault();
    g_defaults = g_dm->ConfigurationText();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    FUZZ_CHECK(g_dm->LoadConfigurationText(g_defaults, QStringLiteral("defaults")));
    const std::vector<int> before = RawValues();
    const QByteArray text(reinterpret_cast<const char*>(Data), qsizetype(Size));
    if (!g_dm->LoadConfigurationText(text, QStringLiteral("fuzz"))) {
        FUZZ_CHECK(RawValues() == before);
        return 0;
    }
    const QByteArray saved = g_dm->ConfigurationText();
    FUZZ_CHECK(g_dm->LoadConfigurationText(saved, QStringLiteral("saved")));
    FUZZ_CHECK(g_dm->ConfigurationText() == saved);
    return 0;
}
