/*
 * Lets the installer shape the emulated wave, with every change going straight to the data module
 * and none held back for OK. Three value edits reach the module through the shared form binding;
 * the disconnected-sensor time is handled here, read from the module's rules at construction and
 * written to them on Enter in its field. The standard button resets the wave through the same
 * rules. A null module is allowed: the dialog then keeps its designed texts and the handlers
 * return early.
 */
#include "FormOndaCostruita.h"
#include "TextContrast.h"
#include "ui_FormOndaCostruita.h"

#include "DesignFont.h"
#include "FormBinding.h"
#include "NumberText.h"
#include "QorNumber.h"
#include "ScreenScaling.h"
#include "SerialDataModule.h"
#include "Translator.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

namespace {
// Dark blue text (the colour value 10158080), lighter where the desktop is too dark for it.
const QColor kDialogText(0x00, 0x00, 0x9B);
} // namespace

TFormOndaCostruita::TFormOndaCostruita(TSerialDataModule* DataModule, QWidget* Owner)
    : QDialog(Owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint),
      ui(std::make_unique<Ui::FormOndaCostruita>()), m_dataModule(DataModule)
{
    ui->setupUi(this);
    setFont(DesignFont("Arial", 13, true));
    QPalette text = palette();
    text.setColor(QPalette::WindowText, ReadableOn(kDialogText, text.color(QPalette::Window)));
    setPalette(text);
    BindFormControls(this, m_dataModule);
    // Drawn for the 800-pixel design like the window it is opened from.
    ScaleToScreen(this, Owner);
    // Placed after the scaling, because the offset depends on the final size. For an available
    // area of 1920 x 1040 at the origin and a 400 x 300 dialog, the centres (959,519) and
    // (199,149) give the top left corner (760,370).
    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());

    connect(ui->ButtonOK, &QPushButton::clicked, this, &TFormOndaCostruita::ButtonOKClick);
    connect(ui->ButtonStandard, &QPushButton::clicked, this, &TFormOndaCostruita::ButtonStandardClick);
    ui->NumericEditSondaSconnessa->installEventFilter(this);

    if (m_dataModule) {
        TTranslator* t = m_dataModule->Translator();
        // An empty translation keeps the title designed in the form; the field captions below are
        // set without such a test.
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

// Without a module, or while its rules are not resolved, the field keeps what it shows.
void TFormOndaCostruita::ShowDisconnectedTime()
{
    if (!m_dataModule)
        return;
    if (!m_dataModule->Rules().IsResolved())
        return;
    ui->NumericEditSondaSconnessa->SetInt(m_dataModule->Rules().DisconnectedWaveTime());
}

// The base class's answer is returned, so Enter is not swallowed here: the time is sent first,
// then the field handles the key.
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
    // Text that is no number counts as 0 seconds and is sent like a typed zero. With the units
    // given in the header, 6 seconds are one period of 5.12 and 0.88 left over, 44 steps of 20 ms.
    if (!TryStrToFloat(ui->NumericEditSondaSconnessa->text(), seconds))
        seconds = 0.0;
    if (m_dataModule->Rules().IsResolved())
        m_dataModule->Rules().SetDisconnectedWaveTime(seconds);
}

void TFormOndaCostruita::ButtonStandardClick()
{
    if (!m_dataModule || !m_dataModule->LinkConnected() || !m_dataModule->Rules().IsResolved())
        return;
    m_dataModule->Rules().ResetSquareWave();
    // This field is outside the form binding, so it is set to zero by hand after the reset.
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
