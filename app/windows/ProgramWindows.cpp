#include "ProgramWindows.h"

#include "AfterFirstPaint.h"
#include "FormConfig.h"
#include "FormMain.h"
#include "RecordsSetup.h"
#include "SerialDataModule.h"
#include "WorkshopRecords.h"

TProgramWindows::TProgramWindows(TSerialDataModule* DataModule, TWorkshopRecords* Records)
    : m_dataModule(DataModule), m_records(Records), m_main(std::make_unique<TFormMain>(DataModule))
{
}

TProgramWindows::~TProgramWindows()
{
    m_config.reset();
}

void TProgramWindows::Show(std::function<void()> OnConfigWindow)
{
    // The configuration window and the records are made right after the main window's first
    // frame, which need not wait for them; an entry or key that needs them sooner has them made
    // at once.
    m_main->SetStartCompletion([this, OnConfigWindow] { CompleteStart(OnConfigWindow); });
    TFormMain* main = m_main.get();
    AfterFirstPaint(main, [main] { main->CompleteStart(); });
    m_main->show();
}

void TProgramWindows::CompleteStart(const std::function<void()>& OnConfigWindow)
{
    m_config = std::make_unique<TFormConfig>(m_dataModule, m_main.get());
    TFormConfig* c = m_config.get();
    m_main->SetConfigWindow(c, [c] { c->ShowModal(); });
    TFormMain* main = m_main.get();
    c->SetPopupMenuConfig(main->PopupMenuConfig(),
                          [main](QObject* Sender) { main->ToolButtonLingueClick(Sender->property("Tag").toInt()); });
    // The texts the main window put on at its show, now on this window too.
    m_dataModule->ApplyLanguage();
    if (m_records) {
        // In the language the main window loaded; the first start imports the backups.
        const bool open = OpenWorkshopRecords(*m_records, *m_dataModule);
        main->SetRecords(open ? m_records : nullptr, m_records->Error());
    }
    if (OnConfigWindow)
        OnConfigWindow();
}
