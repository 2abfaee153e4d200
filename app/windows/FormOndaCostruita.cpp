#include "FormOndaCostruita.h"
#include "ui_FormOndaCostruita.h"

#include "DesignFont.h"
#include "FormBinding.h"
#include "NumberText.h"
#include "QorNumber.h"
#include "ScreenScaling.h"
#include "SerialDataModule.h"
#include "Translator.h"
#include "WaveTime.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

namespace {
// Dark blue text (the colour value 10158080).
constexpr const char* kDialogStyle = "QDialog#FormOndaCostruita, QDialog#FormOndaCostruita QLabel { color: #00009B; }";
} // namespace

TFormOndaCostruita::TFormOndaCostruita(TSerialDataModule* DataModule, QWidget* Owner)
    : QDialog(Owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint),
      ui(std::make_unique<Ui::FormOndaCostruita>()), m_dataModule(DataModule)
{
    ui->setupUi(this);
    setFont(DesignFont("Arial", 13, true));
    setStyleSheet(QString::fromLatin1(kDialogStyle));
    BindFormControls(this, m_dataModule);
    // Drawn for the 800-pixel design like the window it is opened from.
    ScaleToScreen(this, Owner);
    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());

    connect(ui->ButtonOK, &QPushButton::clicked, this, &TFormOndaCostruita::ButtonOKClick);
    connect(ui->ButtonStandard, &QPushButton::clicked, this, &TFormOndaCostruita::ButtonStandardClick);
    ui->NumericEditSondaSconnessa->installEventFilter(this);

    if (m_dataModule) {
        TTranslator* t = m_dataModule->Translator();
        if (const QString caption = t->GetString(tiWaveDialogCaption); !caption.isEmpty())
            setWindowTitle(caption);
        const struct { QWidget* Field; int Index; } captions[] = {
            {ui->QorValEditNVolteAlto, tiHighLevelDuration},
            {ui->QorValueEditNVolteBasso, tiLowLevelDuration},
            {ui->QorValueEditNumeroOnde, tiWavesBeforeDisconnected}};
        for (const auto& c : captions) {
            const QString text = t->GetString(c.Index);
            CaptionLabelOf(c.Field)->SetCaption(text);
            c.Field->setAccessibleName(text);
        }
        const QString tristate = t->GetString(tiDisconnectedDuration);
        ui->LabelTempoTristate->setText(tristate);
        ui->NumericEditSondaSconnessa->setAccessibleName(tristate);
    }
    for (TValueEditEx* e : {ui->QorValEditNVolteAlto, ui->QorValueEditNVolteBasso, ui->QorValueEditNumeroOnde})
        e->InitData();
    ShowDisconnectedTime();
}

TFormOndaCostruita::~TFormOndaCostruita() = default;

void TFormOndaCostruita::ShowDisconnectedTime()
{
    if (!m_dataModule)
        return;
    const int F = m_dataModule->Number(QStringLiteral("NUMERO_VOLTE_TRI"))->GetInt();
    const int R = m_dataModule->Number(QStringLiteral("NUMERO_RIPETIZIONI_TRI"))->GetInt();
    ui->NumericEditSondaSconnessa->SetInt(WaveTimeShown(R, F));
}

bool TFormOndaCostruita::eventFilter(QObject* Watched, QEvent* Event)
{
    // Before the field's own Enter, which rounds and limits the text.
    if (Watched == ui->NumericEditSondaSconnessa && Event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(Event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            NumericEditSondaSconnessaKeyDown();
    }
    return QDialog::eventFilter(Watched, Event);
}

void TFormOndaCostruita::NumericEditSondaSconnessaKeyDown()
{
    if (!m_dataModule)
        return;
    // The typed time is read once, decimals included, and both parameters come from it.
    double seconds = 0.0;
    if (!TryStrToFloat(ui->NumericEditSondaSconnessa->text(), seconds))
        seconds = 0.0;
    TQorNumber* periods = m_dataModule->Number(QStringLiteral("NUMERO_RIPETIZIONI_TRI"));
    TQorNumber* remainder = m_dataModule->Number(QStringLiteral("NUMERO_VOLTE_TRI"));
    const TWaveSplit split = SplitWaveTime(seconds);
    if (split.Capped) {
        periods->SetInt(split.Periods);
        remainder->SetInt(0);
        return;
    }
    periods->SetInt(split.Periods);
    remainder->SetInt(split.Remainder & 255);
    if (split.Remainder != 0)
        periods->SetInt(split.Periods + 1);
}

void TFormOndaCostruita::ButtonStandardClick()
{
    if (!m_dataModule || !m_dataModule->LinkConnected())
        return;
    for (const char* name : {"NUMERO_VOLTE_ALTO", "NUVERO_VOLTE_BASSO", "NUMERO_RIPETIZIONI_ONDA",
                             "NUMERO_VOLTE_TRI", "NUMERO_RIPETIZIONI_TRI"})
        m_dataModule->Number(QLatin1String(name))->ResetDefault(true);
    ui->NumericEditSondaSconnessa->SetInt(0);
}

void TFormOndaCostruita::ButtonOKClick()
{
    accept();
}

void TFormOndaCostruita::reject()
{
    ButtonOKClick();
}
