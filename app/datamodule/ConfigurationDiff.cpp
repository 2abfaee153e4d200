#include "ConfigurationDiff.h"

#include "MessageSink.h"
#include "NumberText.h"
#include "ParameterCaptions.h"
#include "QorConnection.h"
#include "QorNumber.h"
#include "QorPacketData.h"
#include "SerialDataModule.h"
#include "Translator.h"

#include <memory>

namespace {

// Keeps the first message of a load, for the comparison's caller to show.
class TFirstMessage : public TMessageSink
{
public:
    void ShowError(const QString& Caption, const QString& Text, const QString& Details) override
    {
        if (!m_text.isEmpty())
            return;
        m_text = Caption.isEmpty() ? Text : Caption + QStringLiteral(": ") + Text;
        if (!Details.isEmpty())
            m_text += QLatin1Char('\n') + Details;
        if (m_text.isEmpty())
            m_text = QStringLiteral("?");
    }
    QString Text() const { return m_text; }

private:
    QString m_text;
};

// A data module without a link holding File's values, as a load gives them.
struct TFileConfiguration
{
    explicit TFileConfiguration(TSerialDataModule& Texts)
    {
        // Not the program's data module: the global stays on the one it has.
        TSerialDataModule* global = SerialDataModule;
        Module = std::make_unique<TSerialDataModule>();
        SerialDataModule = global;
        Module->QorConnection()->SetDllName(QString());
        Module->QorConnection()->SetAutoLoadLibrary(false);
        Module->SetMessageSink(&Messages);
        Module->SetWaitFunction([](int) {}); // the rules' pauses give a unit time; there is none
        TTranslator* from = Texts.Translator();
        TTranslator* to = Module->Translator();
        to->SetDllName(from->DllName());
        if (!from->DllName().isEmpty())
            to->LoadLanguageLibrary();
        to->SetLinguaCorrente(from->LinguaCorrente());
    }
    bool Load(const QString& File, QString& Error)
    {
        if (!Module->IsValid()) {
            Error = Module->Error();
            return false;
        }
        Module->ResetAllToDefault();
        const bool ok = Module->LoadConfiguration(File);
        if (!ok)
            Error = Messages.Text().isEmpty() ? File : Messages.Text();
        return ok;
    }

    TFirstMessage Messages;
    std::unique_ptr<TSerialDataModule> Module;
};

// The parameters a load writes: every scalar parameter that is not read-only.
bool Compared(QObject* c)
{
    auto* number = qobject_cast<TQorNumber*>(c);
    return number && !number->ReadOnly();
}

} // namespace

TConfigurationDiff CompareConfigurations(TSerialDataModule& First, TSerialDataModule& Second)
{
    TConfigurationDiff diff;
    diff.Ok = true;
    for (QObject* c : First.Components()) {
        if (!Compared(c))
            continue;
        auto* a = static_cast<TQorNumber*>(c);
        TQorNumber* b = Second.Number(a->Name());
        if (!b)
            continue;
        // User values, as the file holds them: a masked item's raw value also carries what
        // the link last read of its byte, and a file round trip may move a raw value by one
        // step that shows as the same number.
        const QString first = FloatToStr(a->GetDouble());
        const QString second = FloatToStr(b->GetDouble());
        if (first == second)
            continue;
        TDiffRow row;
        row.Name = a->Name();
        row.Caption = ParameterCaption(First.Translator(), a->Name());
        row.First = first;
        row.Second = second;
        row.Unit = a->MeasureUnit();
        diff.Rows << row;
    }
    return diff;
}

TConfigurationDiff CompareWithFile(TSerialDataModule& Unit, const QString& File)
{
    TFileConfiguration file(Unit);
    TConfigurationDiff diff;
    if (!file.Load(File, diff.Error))
        return diff;
    return CompareConfigurations(Unit, *file.Module);
}

TConfigurationDiff CompareFiles(TSerialDataModule& Texts, const QString& First, const QString& Second)
{
    TFileConfiguration first(Texts);
    TFileConfiguration second(Texts);
    TConfigurationDiff diff;
    if (!first.Load(First, diff.Error) || !second.Load(Second, diff.Error))
        return diff;
    diff = CompareConfigurations(*first.Module, *second.Module);
    return diff;
}
