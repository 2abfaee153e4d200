/*
 * Builds a demonstration window in which bound controls show and edit numbers held in memory. The
 * constructor first makes the catalogue of parameters and live values, then the fields, the live
 * panel and the unbound fields, because the controls are bound to catalogue objects that must
 * already exist. It then has the bound fields load their parameters and starts a timer. Each tick
 * passes a sample packet to the live values, which the panel labels show. The build steps also
 * collect the resizers of the bound controls in m_resizers, so that one check box can lock or
 * unlock them together.
 */
#include "GalleryWindow.h"

#include "KeyComboBox.h"
#include "NumericEdit.h"
#include "QorCheckBox.h"
#include "QorComboBox.h"
#include "QorLabel.h"
#include "QorLabeledEdit.h"
#include "QorNumber.h"
#include "QorPacketData.h"
#include "QorVector.h"
#include "ValueEditEx.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QTimer>
#include <cstring>

namespace {

constexpr int FieldLeft = 250;   // left edge of the bound fields
constexpr int CaptionSpacing = 230;
// Nine rows start at y = 56, so the last one begins at 56 + 8 * 34 = 328 and ends at 354, above
// the live panel at 430.
constexpr int RowHeight = 34;

// A parameter kept in memory: no connection, so reads keep the value and writes store it.
TQorNumber* Parameter(QObject* owner, const char* name, double min, double max, double precision,
                      double value)
{
    auto* n = new TQorNumber(owner);
    n->setObjectName(QString::fromLatin1(name));
    n->SetValueMax(max);
    n->SetValueMin(min);
    n->SetPrecision(precision);
    // The starting value goes in as the default, which ResetDefault then makes the current value.
    // The limits and the precision are set before that.
    n->SetDefaultValue(value);
    n->ResetDefault(false);
    return n;
}

TQorPacketData* LiveValue(QObject* owner, const char* name, const char* coeffs, double precision,
                          int offset)
{
    // A live value starts without data; FeedLiveValues supplies it through UpdateData.
    auto* p = new TQorPacketData(owner);
    p->setObjectName(QString::fromLatin1(name));
    p->SetTransformation(ttFormula);
    p->SetCoeffs(QString::fromLatin1(coeffs));
    p->SetPrecision(precision);
    p->SetOffset(offset);
    return p;
}

// Sets the caption of a field or panel label. The default spacing suits the column of bound
// fields, and the live panel passes its own.
void Caption(TChildLabel* label, const QString& text, int spacing = CaptionSpacing)
{
    label->SetLabelSpacing(spacing);
    label->SetCaption(text);
}

} // namespace

TGalleryWindow::TGalleryWindow(QWidget* Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("FormGallery"));
    setWindowTitle(QStringLiteral("Corvina controls gallery"));
    setFixedSize(800, 576);
    // The window's font is copied and only weight and size are changed, so the family stays. Child
    // widgets inherit it, which is why the help texts set a normal weight of their own.
    QFont f = font();
    f.setBold(true);
    f.setPixelSize(13);
    setFont(f);

    // This must run first: the build steps after it pass the catalogue pointers to the controls.
    BuildCatalogue();
    BuildFields();
    BuildLivePanel();
    BuildUnboundFields();

    // Every field shows its parameter, as the window does when it opens.
    for (TValueEditEx* e : findChildren<TValueEditEx*>())
        e->InitData();
    for (TQorComboBox* c : findChildren<TQorComboBox*>())
        c->InitData();
    for (TQorCheckBox* b : findChildren<TQorCheckBox*>())
        b->InitData();
    // The unit does not know the hysteresis parameter: its field shows the disabled look.
    m_idleHysteresis->DoComError(4);
    // The first packet is shown at once. The timer increases m_step before using it, so it carries
    // on with packet 1.
    FeedLiveValues(0);

    m_feed = new QTimer(this);
    m_feed->setInterval(700);
    connect(m_feed, &QTimer::timeout, this, [this] { FeedLiveValues(++m_step); });
    m_feed->start();
}

void TGalleryWindow::BuildCatalogue()
{
    // One parent owns the whole catalogue, and the window owns that parent, so nothing here is
    // deleted by hand.
    m_catalogue = new QObject(this);
    // The range 0 to 3 of this parameter and the next covers the four items that BuildFields adds
    // to each list.
    m_ignition = Parameter(m_catalogue, "TIPO_ACCENSIONE", 0, 3, 0, 1);
    m_changeover = Parameter(m_catalogue, "TIPO_CAMBIO", 0, 3, 0, 2);
    m_changeoverSpeed = Parameter(m_catalogue, "GiriPerCambio", 1000, 3000, 10, 1800);
    // Parameter has already stored 1800, but before the length was two bytes, and 1800 does not
    // fit in one. The default is therefore set and applied again once the length is right. The rev
    // limit below needs the same for its 6000.
    m_changeoverSpeed->SetDataLength(2);
    m_changeoverSpeed->SetMeasureUnit(QStringLiteral("RPM"));
    m_changeoverSpeed->SetDefaultValue(1800);
    m_changeoverSpeed->ResetDefault(false);
    // Seconds from a byte: (4 x raw - 4) / 1000.
    m_overlap = new TQorNumber(m_catalogue);
    m_overlap->setObjectName(QStringLiteral("TEMPO_SOVRAPPOSIZIONE"));
    m_overlap->SetTransformation(ttFormula);
    // A value of 0.4 corresponds to raw 101, since (4 * 101 - 4) / 1000 = 0.4. The maximum of 1.0
    // needs raw 251, which still fits in the byte.
    m_overlap->SetCoeffs(QStringLiteral("(4 -4 0 1000)"));
    m_overlap->SetPrecision(0.01);
    m_overlap->SetValueMax(1.0);
    // Transformation, precision and maximum are already in place here, so applying the default
    // once is enough.
    m_overlap->SetDefaultValue(0.4);
    m_overlap->ResetDefault(false);
    m_probeDelay = Parameter(m_catalogue, "RITARDO_LETTURA_SONDA", 5, 255, 0, 20);
    m_idleHysteresis = Parameter(m_catalogue, "ISTERESI_MINIMO_TPS", 0, 50, 0, 8);
    // Two check boxes share this number, one looking at mask 4 and the other at mask 8. The
    // starting value 4 | 1 = 5 has the first set and the second clear.
    m_flags = Parameter(m_catalogue, "FLAG_GONFIGURAZIONE", 0, 255, 0, 4 | 1);
    m_revLimit = Parameter(m_catalogue, "GiriFuoriGiri", 0, 12000, 0, 6000);
    m_revLimit->SetDataLength(2);
    m_revLimit->SetDefaultValue(6000);
    m_revLimit->ResetDefault(false);

    // Live values at their packet offsets.
    m_rpm = LiveValue(m_catalogue, "VAL_GIRI", "(0 117000 1 0)", 1, 0);
    // The last argument is the position among the data bytes of a packet, 0 to 3 for these four
    // values. This one is raw - 40, so that a byte can carry temperatures below zero: raw 128
    // reads 88.
    m_temperature = LiveValue(m_catalogue, "VAL_TEMPERATURA", "(1 -40 0 1)", 1, 1);
    // This is 5 * raw / 255: raw 98 reads about 1.92.
    m_lambda = LiveValue(m_catalogue, "VALORE_LAMBDA", "(5 0 0 255)", 0.01, 2);
    m_band = LiveValue(m_catalogue, "LAMPADA_RICCO", "(1 0 0 1)", 0, 3);

    m_unitName = new TQorVector(m_catalogue);
    m_unitName->setObjectName(QStringLiteral("NOME_CENTRALINA"));
    m_unitName->SetArrayDimension(8);
    // The name is held as character codes, seven letters and a closing zero. The array must have
    // as many elements as the dimension set above.
    const double name[8] = {'L', 'P', 'G', '-', '3', '0', '5', 0};
    m_unitName->SetData(name);
    m_unitName->SetDataLoaded(true); // as read from the unit
}

void TGalleryWindow::BuildFields()
{
    auto* help = new QLabel(this);
    help->setGeometry(20, 8, 760, 36);
    help->setWordWrap(true);
    help->setStyleSheet(QStringLiteral("font-weight: normal;"));
    help->setText(QStringLiteral(
        "Number fields: Enter commits and moves on, Escape restores the stored value, Up and "
        "Down move along the chain. Lists: Enter opens and commits, Escape in an open list "
        "goes back."));

    int y = 56;
    // Places a field at the current row and moves y down for the next one. The order of the calls
    // is thus the order on the screen, and a field can be inserted without renumbering the others.
    auto place = [&](QWidget* w, int width) {
        w->setGeometry(FieldLeft, y, width, 26);
        y += RowHeight;
    };

    auto* ignition = new TQorComboBox(this);
    ignition->setObjectName(QStringLiteral("QorComboTipoAcc"));
    ignition->addItems({QStringLiteral("1 coil"), QStringLiteral("2 coils"),
                        QStringLiteral("4 coils"), QStringLiteral("Wasted spark")});
    // The items are added before the number is bound, so the list is complete by then.
    ignition->SetNumber(m_ignition);
    place(ignition, 150);
    Caption(ignition->ComboLabel(), QStringLiteral("Ignition type"));

    auto* changeover = new TQorComboBox(this);
    changeover->setObjectName(QStringLiteral("QorComboTipoCambio"));
    changeover->addItems({QStringLiteral("On start"), QStringLiteral("Temperature"),
                          QStringLiteral("Revs"), QStringLiteral("Temperature and revs")});
    changeover->SetNumber(m_changeover);
    place(changeover, 150);
    Caption(changeover->ComboLabel(), QStringLiteral("Changeover type"));

    auto* speed = new TValueEditEx(this);
    speed->setObjectName(QStringLiteral("QorValEditNGiriCambio"));
    speed->SetNumber(m_changeoverSpeed);
    place(speed, 96);
    Caption(speed->EditLabel(), QStringLiteral("Changeover speed (RPM)"));

    auto* overlap = new TValueEditEx(this);
    overlap->setObjectName(QStringLiteral("QorValEditTempSovr"));
    overlap->SetNumber(m_overlap);
    place(overlap, 96);
    Caption(overlap->EditLabel(), QStringLiteral("Overlap time (s)"));

    auto* delay = new TValueEditEx(this);
    delay->setObjectName(QStringLiteral("QorValEditRitardoSonda"));
    delay->SetNumber(m_probeDelay);
    place(delay, 96);
    Caption(delay->EditLabel(), QStringLiteral("Probe reading delay (s)"));

    auto* hysteresis = new TValueEditEx(this);
    hysteresis->setObjectName(QStringLiteral("QorValEditIstMinTPS"));
    hysteresis->SetNumber(m_idleHysteresis);
    // Chooses the look for a parameter that the unit does not have. It shows once the constructor
    // reports that error on m_idleHysteresis.
    hysteresis->SetDataDefAspect(ddDisabled);
    place(hysteresis, 96);
    Caption(hysteresis->EditLabel(), QStringLiteral("TPS hysteresis (not in unit)"));

    // A check box carries its own text instead of a separate caption, so it starts at 250 - 230 =
    // 20, level with the help text. It shares y with place and so continues the same column.
    auto check = [&](const char* name, const QString& text) {
        auto* b = new TQorCheckBox(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setGeometry(FieldLeft - CaptionSpacing, y, 330, 26);
        y += RowHeight;
        return b;
    };
    TQorCheckBox* cutOff = check("QorCheckBoxCutOff", QStringLiteral("Cut-off (bit 4)"));
    // The box looks at one bit of the shared flags: 5 & 4 is 4, so it starts checked.
    cutOff->SetCheckCondition(ccMaskedBit);
    cutOff->SetConditionValue(4);
    cutOff->SetCheckedValue(4);
    cutOff->SetNumber(m_flags);
    TQorCheckBox* def = check("QorCheckBoxDef", QStringLiteral("Default position (bit 8)"));
    // Same number, other bit: 5 & 8 is 0, so this box starts unchecked.
    def->SetCheckCondition(ccMaskedBit);
    def->SetConditionValue(8);
    def->SetCheckedValue(8);
    def->SetNumber(m_flags);
    TQorCheckBox* limiter = check("QorCheckBoxFuoriGiri", QStringLiteral("Rev limit at 6000 (else 12000)"));
    // Here the box stands for two values of a whole number, not for a bit. The limit of 9000 lies
    // midway between them: 6000 is below it and counts as checked, 12000 is above it and counts as
    // unchecked. Any other stored limit falls on one side or the other.
    limiter->SetCheckCondition(ccMinorOf);
    limiter->SetConditionValue(9000);
    limiter->SetCheckedValue(6000);
    limiter->SetUncheckedValue(12000);
    limiter->SetNumber(m_revLimit);

    // The field chain of the window: Down goes on, Up goes back, Enter goes on.
    QList<QWidget*> chain = {ignition, changeover, speed, overlap, delay, hysteresis, cutOff};
    for (int i = 0; i < chain.size(); ++i) {
        // QList::value returns a null pointer for an index past the end, so the last entry gets no
        // next control; chain[i + 1] would be out of range there.
        QWidget* next = chain.value(i + 1);
        QWidget* prev = i > 0 ? chain.value(i - 1) : nullptr;
        // The two classes are linked through separate casts. The check box at the end matches
        // neither, so it is the target of Down from the hysteresis field but gets no links itself.
        if (auto* e = qobject_cast<TValueEditEx*>(chain[i])) {
            e->SetNextControl(next);
            e->SetPrevControl(prev);
        } else if (auto* c = qobject_cast<TQorComboBox*>(chain[i])) {
            c->SetNextControl(next);
            c->SetPrevControl(prev);
        }
    }
    // The search is limited to direct children, so that a resizer deeper down, belonging to some
    // part of the field, is not taken for the field's own.
    for (QWidget* w : chain)
        if (auto* r = w->findChild<TResizer*>(QString(), Qt::FindDirectChildrenOnly))
            m_resizers << r;
    for (TQorCheckBox* b : {cutOff, def, limiter})
        m_resizers << b->Resizer();

    auto* unlock = new QCheckBox(this);
    unlock->setText(QStringLiteral("Move and resize the fields with the mouse (double-click locks a field)"));
    unlock->setStyleSheet(QStringLiteral("font-weight: normal;"));
    // The panel ends at 430 + 110 = 540, so this box sits right below it.
    unlock->setGeometry(20, 540, 600, 24);
    // The signal carries the new state and comes only on a change, so the resizers keep their
    // initial state until the first click.
    connect(unlock, &QCheckBox::toggled, this, &TGalleryWindow::UnlockResizers);
}

void TGalleryWindow::BuildLivePanel()
{
    // The live panel: desktop-coloured background, yellow bold text.
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("PanelRealTime"));
    panel->setGeometry(0, 430, 800, 110);
    // A child widget normally lets its parent's background show through; without this the Window
    // colour set below would not be painted.
    panel->setAutoFillBackground(true);
    QPalette p = panel->palette();
    p.setColor(QPalette::Window, QColor(0x3A, 0x6E, 0xA5));
    p.setColor(QPalette::WindowText, QColor(Qt::yellow));
    // The labels are children of the panel and take over this palette and the font below, so they
    // need no colour or size of their own.
    panel->setPalette(p);
    QFont f = panel->font();
    f.setPixelSize(16);
    f.setBold(true);
    panel->setFont(f);

    // Positions are relative to the panel, not to the window. A further live label needs just one
    // more row in the table.
    struct Live { const char* name; TQorPacketData* item; const char* format; const char* caption; int x, y; };
    const Live lives[] = {
        {"QorLabelGiri", m_rpm, "###0 RPM", "Engine speed", 260, 12},
        {"QorLabelTemperatura", m_temperature, "##0 °C", "Temperature", 260, 44},
        {"QorLabelLambda", m_lambda, "0.00 V", "Lambda", 620, 12},
    };
    for (const Live& l : lives) {
        auto* label = new TQorLabel(panel);
        label->setObjectName(QString::fromLatin1(l.name));
        label->SetAutoSize(false);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setGeometry(l.x, l.y, 110, 24);
        // The format is decoded as UTF-8 because of the degree sign. The names and captions are
        // plain ASCII, so Latin-1 is enough for them.
        label->SetDataFormat(QString::fromUtf8(l.format));
        label->SetNumber(l.item);
        Caption(label->ChildLabel(), QString::fromLatin1(l.caption), 200);
        m_resizers << label->Resizer();
    }

    auto* band = new TQorLabel(panel);
    band->setObjectName(QStringLiteral("QorLabelBanda"));
    band->SetAutoSize(false);
    band->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    band->setGeometry(620, 44, 110, 24);
    // This label shows one of two texts with its colour instead of a number: a band byte of 1
    // gives RICH and 0 gives LEAN, as in the third sample packet.
    band->SetLabelStyle(lsLabeledFlag);
    band->SetOnText(QStringLiteral("RICH"));
    band->SetOffText(QStringLiteral("LEAN"));
    band->SetOnColor(QColor(0xFF, 0x60, 0x60));
    band->SetOffColor(QColor(0x70, 0xFF, 0x70));
    band->SetNumber(m_band);
    Caption(band->ChildLabel(), QStringLiteral("Mixture"), 200);

    auto* name = new TQorLabel(panel);
    name->setObjectName(QStringLiteral("QorLabelNome"));
    name->SetAutoSize(false);
    name->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    name->setGeometry(260, 76, 110, 24);
    name->SetNumber(m_unitName);
    Caption(name->ChildLabel(), QStringLiteral("Unit name"), 200);
    // The name was stored before this label existed, and the timer does not feed it. The change
    // message is therefore sent by hand, after the binding, so that the label shows the text.
    m_unitName->NotifyData(WM_DATACHANGED, m_unitName->AsWParam(), 0);
}

void TGalleryWindow::BuildUnboundFields()
{
    auto* title = new QLabel(QStringLiteral("Fields that keep their own number"), this);
    title->setGeometry(480, 56, 300, 24);

    auto* probe = new TNumericEdit(this);
    probe->setObjectName(QStringLiteral("EditTempoSondaScollegata"));
    // These fields have no catalogue number behind them, so precision, maximum and value are set
    // on the control itself.
    probe->SetPrecision(0.01);
    probe->SetMaxValue(600);
    probe->SetDouble(12.5);
    probe->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    probe->setGeometry(690, 90, 90, 26);
    auto* probeCaption = new QLabel(QStringLiteral("Probe off time (s)"), this);
    probeCaption->setGeometry(480, 90, 200, 26);

    auto* amount = new TNumericEdit(this);
    amount->setObjectName(QStringLiteral("EditValore"));
    // No limits are set for this field, and its validation is switched off.
    amount->SetValidation(false);
    amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    amount->setGeometry(690, 124, 90, 26);
    auto* amountCaption = new QLabel(QStringLiteral("Amount to apply"), this);
    amountCaption->setGeometry(480, 124, 200, 26);

    auto* breakpoint = new TKeyComboBox(this);
    breakpoint->setObjectName(QStringLiteral("ComboBreakpoint"));
    breakpoint->addItems({QStringLiteral("Row 1"), QStringLiteral("Row 2"), QStringLiteral("Row 3")});
    breakpoint->setGeometry(690, 158, 90, 26);
    auto* breakpointCaption = new QLabel(QStringLiteral("Breakpoint"), this);
    breakpointCaption->setGeometry(480, 158, 200, 26);

    // The three fields form a chain of their own, linked in both directions. Its ends are left
    // open, so it does not run into the chain of the bound fields.
    probe->SetNextControl(amount);
    amount->SetPrevControl(probe);
    amount->SetNextControl(breakpoint);
    breakpoint->SetPrevControl(amount);

    // This field has its own drag handling and is not added to m_resizers, so the check box at the
    // bottom does not affect it.
    auto* labelled = new TQorLabeledEdit(this);
    labelled->setObjectName(QStringLiteral("QorLabeledEdit"));
    labelled->SetPrecision(0.1);
    labelled->SetMaxValue(100);
    labelled->SetDouble(42.5);
    labelled->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    labelled->setGeometry(690, 226, 90, 26);
    labelled->EditLabel()->SetCaption(QStringLiteral("Labelled edit (drag it)"));
    labelled->SetLabelPosition(lpLeft);
    labelled->SetLabelSpacing(8);
}

void TGalleryWindow::FeedLiveValues(int Step)
{
    // Packets: period of the rev signal, temperature + 40, lambda byte, band lamp.
    static const unsigned char packets[][4] = {
        {39, 128, 98, 1}, {45, 129, 160, 1}, {58, 130, 40, 0}, {30, 131, 200, 1},
    };
    // The steps go round the four packets, so step 5 shows packet 1 again. Step must not be
    // negative, because the remainder would then be a negative index. Packet 0 reads as 117000 /
    // 39 = 3000 RPM, 128 - 40 = 88 degrees, about 1.92 V and RICH.
    const unsigned char* bytes = packets[Step % 4];
    unsigned char record[4 + 9] = {};
    // The count announces nine data bytes. The packets fill the first four and the rest stay zero
    // from the initialiser.
    const std::int32_t count = 9;
    std::memcpy(record, &count, 4);
    // The data begins after the four count bytes, so packet byte n arrives at the offset n given
    // to LiveValue.
    std::memcpy(record + 4, bytes, 4);
    // All four values get the same record, and each takes its byte by its own offset.
    for (TQorPacketData* p : {m_rpm, m_temperature, m_lambda, m_band})
        p->UpdateData(record);
}

void TGalleryWindow::UnlockResizers(bool Unlock)
{
    // The resizers know a lock, not an unlock, hence the negation: ticking the box passes false.
    // Null entries are skipped.
    for (TResizer* r : m_resizers)
        if (r)
            r->SetLockControl(!Unlock);
}
