/*
 * Shows an editable map in a grid and moves a working point over it from two live values, speed
 * and throttle voltage. The constructor builds the map, axes and grid first, then the controls,
 * and then starts a timer that calls FeedSweep. While no unit is connected, FeedSweep makes up
 * packet records and hands them to the two live values; once ConnectUnit succeeds, a refresher
 * takes over as their source. The m_connected flag decides between the two sources, and the timer
 * keeps updating the value label in both cases. DisconnectUnit undoes the connection in the
 * opposite order and lets the sweep go on.
 */
#include "GalleryMapWindow.h"

#include "DataRefresher.h"
#include "FormatFloat.h"
#include "QorConnection.h"
#include "QorGrid.h"
#include "QorMatrix.h"
#include "QorPacketData.h"
#include "QorVector.h"

#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <cmath>
#include <cstring>

namespace {

// The map is kept in memory: what it holds counts as read (and stays so after its writes).
void KeptInMemory(TQorSerialData* d)
{
    d->SetDataLoaded(true);
}

// Builds a breakpoint axis with even steps: element i is first + step * i. The speed axis runs
// from 800 to 800 + 500 * 11 = 6300 and the throttle axis from 0.5 to 0.5 + 0.5 * 7 = 4.0, both
// inside their maximum.
TQorVector* Axis(QObject* owner, const char* name, const char* coeffs, int count, double first, double step,
                 double precision, double max)
{
    auto* v = new TQorVector(owner);
    v->setObjectName(QString::fromLatin1(name));
    v->SetDataLength(2);
    v->SetTransformation(ttFormula);
    v->SetCoeffs(QString::fromLatin1(coeffs));
    v->SetValueMax(max);
    v->SetValueMin(0);
    v->SetPrecision(precision);
    // The dimension is set before the loop, which fills the indexes 0 to count - 1.
    v->SetArrayDimension(count);
    KeptInMemory(v);
    for (int i = 0; i < count; ++i)
        v->SetData(first + step * i, unsigned(i));
    return v;
}

} // namespace

TGalleryMapWindow::TGalleryMapWindow(QWidget* Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("FormMappa"));
    setWindowTitle(QStringLiteral("Corvina map editor"));
    // The children are placed by fixed coordinates without a layout, so the window must not change
    // size.
    setFixedSize(800, 420);
    // This has to come before FeedSweep at the end of the constructor, which uses the live values
    // and the grid made here.
    BuildMap();

    auto* help = new QLabel(this);
    help->setGeometry(20, 8, 760, 36);
    help->setWordWrap(true);
    help->setText(QStringLiteral(
        "Enter or a double-click on a cell changes the selected values (Shift+arrows select a "
        "block); a double-click on a header edits the breakpoints. The red point is the engine's "
        "working point."));

    m_state = new QLabel(this);
    m_state->setObjectName(QStringLiteral("LabelStato"));
    m_state->setGeometry(20, 384, 380, 24);
    m_value = new QLabel(this);
    m_value->setObjectName(QStringLiteral("LabelValorePunto"));
    m_value->setGeometry(400, 384, 180, 24);

    auto* portCaption = new QLabel(QStringLiteral("Port"), this);
    portCaption->setGeometry(590, 384, 40, 24);
    m_port = new QSpinBox(this);
    m_port->setObjectName(QStringLiteral("SpinPorta"));
    m_port->setAccessibleName(QStringLiteral("Port"));
    m_port->setRange(0, 4);
    m_port->setValue(4);
    m_port->setGeometry(630, 384, 50, 24);
    portCaption->setBuddy(m_port);
    m_connect = new QPushButton(QStringLiteral("Connect"), this);
    m_connect->setObjectName(QStringLiteral("ButtonConnetti"));
    m_connect->setAccessibleName(QStringLiteral("Connect"));
    m_connect->setGeometry(690, 382, 90, 28);
    // One button serves both directions. A failed attempt leaves m_connected false, so the next
    // click tries to connect again.
    connect(m_connect, &QPushButton::clicked, this, [this] {
        if (m_connected)
            DisconnectUnit();
        else
            ConnectUnit(m_port->value());
    });

    m_sweep = new QTimer(this);
    m_sweep->setInterval(100);
    connect(m_sweep, &QTimer::timeout, this, &TGalleryMapWindow::FeedSweep);
    m_sweep->start();
    // A first feed by hand gives the point a place at once instead of after the first 100 ms.
    FeedSweep();
    ShowState(QStringLiteral("No unit: the point follows a simulated sweep."));
}

TGalleryMapWindow::~TGalleryMapWindow()
{
    // The connection, the refresher and the live values are children of this window, which the
    // QWidget destructor deletes later, so they still exist here.
    DisconnectUnit();
}

void TGalleryMapWindow::BuildMap()
{
    // This object owns the map, the axes and the live values, and goes with the window as its
    // child.
    m_items = new QObject(this);
    m_map = new TQorMatrix(m_items);
    m_map->setObjectName(QStringLiteral("MappaAttuatore"));
    m_map->SetMeasureUnit(QStringLiteral("steps"));
    m_map->SetDataLength(1);
    m_map->SetValueMax(255);
    m_map->SetValueMin(0);
    m_map->SetColCount(12);
    m_map->SetRowCount(8);
    KeptInMemory(m_map);
    // The values rise to the right and downwards with a small ripple. Cell (0, 0) is 40 and cell
    // (7, 11) is 40 + 99 + 98 - 2.25, rounded to 235. Even with the full ripple of 3 the sum stays
    // at or below 240, inside the maximum of 255.
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 12; ++c)
            m_map->SetData(std::round(40 + 9 * c + 14 * r + 3 * std::sin(c + r)), r, c);
    // The counts 12 and 8 must match the column and row counts of the map.
    m_rpmAxis = Axis(m_items, "RiferimentiGiri", "(1 0 0 1)", 12, 800, 500, 10, 8000);
    m_tpsAxis = Axis(m_items, "RiferimentiTPS", "(1 0 0 100)", 8, 0.5, 0.5, 0.01, 5);

    // The live values as the unit's packet carries them.
    m_rpm = new TQorPacketData(m_items);
    m_rpm->setObjectName(QStringLiteral("VAL_GIRI"));
    m_rpm->SetTransformation(ttFormula);
    // The four coefficients a b c d stand for (a * raw + b) / (c * raw + d), here 117000 / raw: a
    // raw 39 reads 3000.
    m_rpm->SetCoeffs(QStringLiteral("(0 117000 1 0)"));
    m_rpm->SetPrecision(10);
    m_rpm->SetOffset(0);
    m_rpm->SetTimeInterval(100);
    m_tps = new TQorPacketData(m_items);
    m_tps->setObjectName(QStringLiteral("VALOR_TPS"));
    m_tps->SetTransformation(ttFormula);
    // This gives 5 * raw / 255, so the full byte reads 5 V.
    m_tps->SetCoeffs(QStringLiteral("(5 0 0 255)"));
    m_tps->SetPrecision(0.01);
    m_tps->SetOffset(2);
    m_tps->SetTimeInterval(100);

    m_grid = new TQorGrid(this);
    m_grid->setObjectName(QStringLiteral("QorGridMappa"));
    m_grid->setAccessibleName(QStringLiteral("Actuator map"));
    m_grid->setGeometry(20, 52, 760, 320);
    m_grid->SetDataFormat(QStringLiteral("0"));
    m_grid->ColReferences()->SetData(m_rpmAxis);
    m_grid->ColReferences()->SetDataFormat(QStringLiteral("0"));
    m_grid->ColReferences()->SetSortType(stAscent);
    m_grid->RowReferences()->SetData(m_tpsAxis);
    m_grid->RowReferences()->SetDataFormat(QStringLiteral("0.0 V"));
    m_grid->RowReferences()->SetSortType(stAscent);
    m_grid->SetMatrix(m_map);
    m_grid->SetMsgStrings({QStringLiteral("Caption=Change map values"), QStringLiteral("ButtonOk=&OK"),
                           QStringLiteral("ButtonCancel=&Cancel"), QStringLiteral("GroupMode=Mode"),
                           QStringLiteral("Mode1=&Absolute"), QStringLiteral("Mode2=&Relative"),
                           QStringLiteral("Mode3=&Percentage")});
    const QStringList axisTexts = {QStringLiteral("Caption=Change breakpoints"), QStringLiteral("ButtonOk=&OK"),
                                   QStringLiteral("ButtonCancel=&Cancel"), QStringLiteral("RefLabel=Breakpoint"),
                                   QStringLiteral("RefTitle=Breakpoints"),
                                   QStringLiteral("SortError=The breakpoints must be in order!")};
    m_grid->ColReferences()->SetMsgStrings(axisTexts);
    m_grid->RowReferences()->SetMsgStrings(axisTexts);
    TGridWorkingPoint* point = m_grid->WorkingPoint();
    point->SetDimension(7);
    // The point must use the same quantities as the axes: speed across, as in ColReferences, and
    // throttle voltage down, as in RowReferences.
    point->SetHorizontalPosition(m_rpm);
    point->SetVerticalPosition(m_tps);
    point->SetVisible(true);
    point->SetShowActiveRef(true);
    point->SetEnabled(true);
    m_grid->SetSelection({1, 1, 1, 1});
}

void TGalleryMapWindow::FeedSweep()
{
    // While a unit is connected the sweep is skipped and m_step stands still, so the sweep later
    // resumes where it stopped.
    if (!m_connected) {
        // Period of the rev signal (117000 / rpm) and throttle byte (255 per 5 V).
        const double t = m_step++ * 0.1;
        // Speed swings between 1000 and 6000 and voltage between 0.5 and 3.9, which keeps the
        // point inside both axes and the raw numbers inside a byte. At step 0 the speed is 3500,
        // which is sent as 33 and read back as about 3545.
        const double rpm = 3500 + 2500 * std::sin(t * 0.35);
        const double volts = 2.2 + 1.7 * std::sin(t * 0.23 + 0.8);
        // A record is a four-byte count followed by the data bytes. A value with offset n is
        // therefore at record[4 + n]: speed, offset 0, at 4 and throttle, offset 2, at 6.
        unsigned char record[4 + 9] = {};
        const std::int32_t count = 9;
        std::memcpy(record, &count, 4);
        record[4] = static_cast<unsigned char>(std::lround(117000 / rpm));
        record[6] = static_cast<unsigned char>(std::lround(volts * 255 / 5));
        m_rpm->UpdateData(record);
        m_tps->UpdateData(record);
    }
    m_value->setText(QStringLiteral("Map at the point: ") + FormatFloat(QStringLiteral("0.0"), m_grid->GetInterpolatedValue()));
}

bool TGalleryMapWindow::ConnectUnit(int Port)
{
    // An open connection is kept whatever Port says, so changing the port takes a DisconnectUnit
    // first.
    if (m_connected)
        return true;
    // Both objects are made at the first attempt and used again for later ones.
    if (!m_connection) {
        m_connection = new TQorConnection(this);
        m_refresher = new TDataRefresher(this);
        m_refresher->SetConnection(m_connection);
    }
    if (!m_connection->LoadDll()) {
        ShowState(QStringLiteral("The communication library cannot be loaded."));
        return false;
    }
    bool ok = false;
    {
        // The lock covers the whole opening sequence, so no other holder of it can use the link
        // halfway through. It is released at the end of the block, before the refresher is
        // enabled.
        TCriticalSectionLocker lock(m_connection->Lock());
        ISerialLink* link = m_connection->Link();
        link->Initialize(0);
        link->SetPort(Port);
        link->SelectStandardMode();
        link->Configure(0);
        unsigned char identification[6] = {};
        // Connect is tried only after the identification has been read. The six bytes themselves
        // are not used further; what counts is that the read succeeds.
        ok = link->ReadIdentification(identification) && link->Connect();
    }
    if (!ok) {
        // Pairs with the LoadDll above, so that a failed attempt leaves nothing loaded.
        m_connection->UnloadDll();
        ShowState(QStringLiteral("No unit answers on port %1.").arg(Port));
        return false;
    }
    // The values get their refresher before they become active, and the refresher is enabled last,
    // when both are ready.
    for (TQorPacketData* p : {m_rpm, m_tps}) {
        p->SetDataRefresher(m_refresher);
        p->SetActive(true);
    }
    m_refresher->SetEnabled(true);
    m_connected = true;
    m_connect->setText(QStringLiteral("Disconnect"));
    m_connect->setAccessibleName(m_connect->text());
    ShowState(QStringLiteral("Connected on port %1: the point follows the unit's engine.").arg(Port));
    return true;
}

void TGalleryMapWindow::DisconnectUnit()
{
    // This makes the call harmless when there is no connection, which the destructor relies on. It
    // also protects the lines below, since m_connection and m_refresher are null until the first
    // attempt.
    if (!m_connected)
        return;
    // Reading stops first, then the values let go of the refresher, and only then are the link
    // closed and the library unloaded.
    m_refresher->SetEnabled(false);
    for (TQorPacketData* p : {m_rpm, m_tps}) {
        p->SetActive(false);
        p->SetDataRefresher(nullptr);
    }
    {
        TCriticalSectionLocker lock(m_connection->Lock());
        m_connection->Link()->Disconnect();
    }
    m_connection->UnloadDll();
    // From here on the next timer tick feeds the sweep again.
    m_connected = false;
    m_connect->setText(QStringLiteral("Connect"));
    m_connect->setAccessibleName(m_connect->text());
    ShowState(QStringLiteral("No unit: the point follows a simulated sweep."));
}

void TGalleryMapWindow::ShowState(const QString& Text)
{
    m_state->setText(Text);
}
