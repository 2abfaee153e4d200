// The records' store on a real engine (SQLite, or PostgreSQL in the server's test program):
// events and vehicles stored and read back whole, searches, the proposal after a connect,
// deletion for good, the schema's version.

#include "RecordStore.h"
#include "StoreEngine.h"
#include "VehicleExport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

// Repeatable content for a seed: Bytes(5) begins 155, 162, 169 and Bytes(6) begins 186, 193, 200.
// Two seeds give the same bytes only if they differ by a multiple of 256.
QByteArray Bytes(int Seed, int Size = 66)
{
    QByteArray b(Size, 0);
    for (int i = 0; i < Size; ++i)
        b[i] = char((Seed * 31 + i * 7) & 0xFF);
    return b;
}

// Vehicle 0 leaves the event unassigned. Raw depends on Seed alone, so two events made with the
// same Seed hold the same configuration whatever their time and vehicle; the proposal test relies
// on that. Container uses another seed, so the two fields cannot be mixed up unnoticed.
TRecordEvent MakeEvent(int Seed, const QDateTime& Time, qint64 Vehicle = 0)
{
    TRecordEvent e;
    e.Kind = TEventKind::Connect;
    e.Time = Time;
    e.Identification = QStringLiteral("00-24-19-00-00-00");
    e.Version = QStringLiteral("36.25");
    e.Station = QStringLiteral("bench-1");
    e.VehicleId = Vehicle;
    e.Container = Bytes(Seed + 1000, 300);
    e.Raw = Bytes(Seed);
    return e;
}

TVehicle MakeVehicle(const QString& Plate, const QString& Make, const QString& Model, const QString& Customer = {})
{
    TVehicle v;
    v.Plate = Plate;
    v.Make = Make;
    v.Model = Model;
    v.Customer = Customer;
    return v;
}

// Fixed in UTC, so that the stored times do not depend on the time zone of the machine.
const QDateTime kMarch = QDateTime(QDate(2026, 3, 10), QTime(9, 30), Qt::UTC);

// Each test gets a new engine and with it an empty store. Members are destroyed in reverse order,
// so the store closes before the engine removes its temporary folder; keep engine declared first.
// When the ASSERT in SetUp fails, the body of the test does not run.
class StoreTest : public testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        store = engine.Open(&error);
        ASSERT_TRUE(store) << error.toStdString();
    }
    TStoreEngine engine;
    std::unique_ptr<TRecordStore> store;
};

} // namespace

TEST_F(StoreTest, EventComesBackWholeAndIsStoredOnceByItsUuid)
{
    TVehicle v = MakeVehicle(QStringLiteral("AB 123 CD"), QStringLiteral("Fiat"), QStringLiteral("Punto"));
    v.Vin = QStringLiteral("ZFA18800000123456");
    v.Odometer = 123456;
    // Both kinds of quotes, a semicolon and a line break would damage an SQL statement put
    // together as text.
    v.Notes = QStringLiteral("white; 'quoted' \"text\"\nsecond line");
    ASSERT_TRUE(store->SaveVehicle(v)) << store->Error().toStdString();
    // The 123 milliseconds show whether times are kept finer than a second.
    TRecordEvent e = MakeEvent(1, kMarch.addMSecs(123), v.Id);
    // Each byte value from 0 to 255 once: a container handled as text would be cut at the 0 or
    // changed above 127.
    QByteArray every(256, 0);
    for (int i = 0; i < 256; ++i)
        every[i] = char(i);
    e.Container = every;
    e.Kind = TEventKind::Save;
    e.File = QStringLiteral("/home/officina/Configurazioni/punto è.qor");
    ASSERT_TRUE(store->AddEvent(e)) << store->Error().toStdString();
    ASSERT_GT(e.Id, 0);

    TRecordEvent back;
    ASSERT_TRUE(store->Event(e.Id, back));
    EXPECT_EQ(back.Uuid, e.Uuid);
    EXPECT_EQ(back.Kind, TEventKind::Save);
    EXPECT_EQ(back.Time, e.Time);
    EXPECT_EQ(back.Identification, e.Identification);
    EXPECT_EQ(back.Version, e.Version);
    EXPECT_EQ(back.Station, e.Station);
    EXPECT_EQ(back.File, e.File);
    EXPECT_EQ(back.VehicleId, v.Id);
    // The event was given only the vehicle's id; its uuid has to come back as well.
    EXPECT_EQ(back.VehicleUuid, v.Uuid);
    EXPECT_EQ(back.Container, every);
    EXPECT_EQ(back.Raw, e.Raw);

    TVehicle vb;
    ASSERT_TRUE(store->Vehicle(v.Id, vb));
    EXPECT_EQ(vb.Plate, v.Plate);
    EXPECT_EQ(vb.Vin, v.Vin);
    EXPECT_EQ(vb.Odometer, 123456);
    EXPECT_EQ(vb.Notes, v.Notes);

    // The same event again (an outbox sending twice) is the same record.
    TRecordEvent again = e;
    // With the id cleared, only the uuid ties this event to the stored one. AddEvent has to find
    // that row, add none and write its id back.
    again.Id = 0;
    ASSERT_TRUE(store->AddEvent(again));
    EXPECT_EQ(again.Id, e.Id);
    EXPECT_EQ(store->EventCount(), 1);
}

TEST_F(StoreTest, SavingAVehicleAgainChangesIt)
{
    TVehicle v = MakeVehicle(QStringLiteral("AB123CD"), QStringLiteral("Fiat"), QStringLiteral("Punto"));
    ASSERT_TRUE(store->SaveVehicle(v));
    const qint64 id = v.Id;
    // v still holds the identity it got from the first save, so the next SaveVehicle changes that
    // row instead of adding a second one.
    v.Model = QStringLiteral("Grande Punto");
    v.Odometer = -1;
    ASSERT_TRUE(store->SaveVehicle(v));
    EXPECT_EQ(v.Id, id);
    TVehicle back;
    ASSERT_TRUE(store->Vehicle(id, back));
    EXPECT_EQ(back.Model, QStringLiteral("Grande Punto"));
    EXPECT_EQ(back.Odometer, -1);
    // A query left at its defaults sets no condition, so a second row for the same car would be
    // counted here.
    TRecordQuery all;
    EXPECT_EQ(store->FindVehicles(all).size(), 1);
}

TEST_F(StoreTest, SearchFindsByPlateTextMakeModelAndDate)
{
    // The plates differ in case and separators, and two customers contain % and _, which are
    // wildcards in SQL's LIKE. Each vehicle gets one event on its Day, and the searches by date go
    // by these events.
    struct { const char* Plate; const char* Make; const char* Model; const char* Customer; int Day; } fleet[] = {
        {"AB 123 CD", "Fiat", "Punto", "Rossi Mario", 10},
        {"AB-124-XY", "Fiat", "Panda", "Bianchi", 12},
        {"ZZ 999 AA", "Lancia", "Ypsilon", "Officina 100% gas", 20},
        {"ab125", "Opel", "Corsa", "rossi_anna", 25},
    };
    for (const auto& f : fleet) {
        TVehicle v = MakeVehicle(QString::fromUtf8(f.Plate), QString::fromUtf8(f.Make), QString::fromUtf8(f.Model),
                                 QString::fromUtf8(f.Customer));
        ASSERT_TRUE(store->SaveVehicle(v));
        // Noon local time is far from midnight on both sides, so in nearly every time zone the
        // event falls on Day in UTC as well.
        TRecordEvent e = MakeEvent(f.Day, QDateTime(QDate(2026, 3, f.Day), QTime(12, 0)).toUTC(), v.Id);
        ASSERT_TRUE(store->AddEvent(e));
    }
    // Plates are compared without case, spaces and dashes, and from their start: "AB 12-4" is
    // looked up as AB124, while "X" finds nothing although AB-124-XY contains one. Make covers
    // make and model together, so "fiat pu" finds the Fiat Punto and "ypsi" the Lancia Ypsilon.
    // From and To both belong to the range: 12 to 20 March finds the events of the 12th and of the
    // 20th. Conditions given together must all hold, so "AB" from the 11th drops AB 123 CD, whose
    // event is of the 10th.
    struct { TRecordQuery Query; QStringList Plates; } cases[] = {
        {{.Plate = QStringLiteral("ab12")}, {"AB 123 CD", "AB-124-XY", "ab125"}},
        {{.Plate = QStringLiteral("AB 12-4")}, {"AB-124-XY"}},
        {{.Plate = QStringLiteral("X")}, {}},
        {{.Text = QStringLiteral("ROSSI")}, {"AB 123 CD", "ab125"}},
        {{.Text = QStringLiteral("100%")}, {"ZZ 999 AA"}},  // the wildcard is a character
        {{.Text = QStringLiteral("i_a")}, {"ab125"}},       // and so is this one
        {{.Make = QStringLiteral("fiat")}, {"AB 123 CD", "AB-124-XY"}},
        {{.Make = QStringLiteral("fiat pu")}, {"AB 123 CD"}},
        {{.Make = QStringLiteral("ypsi")}, {"ZZ 999 AA"}},
        {{.From = QDate(2026, 3, 12), .To = QDate(2026, 3, 20)}, {"AB-124-XY", "ZZ 999 AA"}},
        {{.Plate = QStringLiteral("AB"), .From = QDate(2026, 3, 11)}, {"AB-124-XY", "ab125"}},
        {{.Plate = QStringLiteral("'; DROP TABLE vehicles; --")}, {}},
    };
    for (const auto& c : cases) {
        // Tells an empty result from a failed query, which the cases that expect no plates could
        // not show otherwise.
        bool ok = false;
        QStringList plates;
        for (const TVehicleSummary& s : store->FindVehicles(c.Query, &ok))
            plates << s.Vehicle.Plate;
        EXPECT_TRUE(ok) << store->Error().toStdString();
        EXPECT_EQ(plates, c.Plates) << "plate " << c.Query.Plate.toStdString() << " text " << c.Query.Text.toStdString()
                                    << " make " << c.Query.Make.toStdString();
    }
    // All four vehicles are still there after the DROP TABLE text, which was only looked for as a
    // plate.
    EXPECT_EQ(store->FindVehicles({}).size(), 4);
}

TEST_F(StoreTest, EventsComeNewestFirstWithTheirPlateAndTheUnassignedApart)
{
    TVehicle v = MakeVehicle(QStringLiteral("AB123CD"), QStringLiteral("Fiat"), QStringLiteral("Punto"));
    ASSERT_TRUE(store->SaveVehicle(v));
    TRecordEvent first = MakeEvent(1, kMarch, v.Id);
    // Lies between the other two in time and has no vehicle, so it shows both the order of the
    // full list and what the searches by vehicle leave out.
    TRecordEvent loose = MakeEvent(2, kMarch.addSecs(60));
    TRecordEvent last = MakeEvent(3, kMarch.addSecs(120), v.Id);
    ASSERT_TRUE(store->AddEvent(first) && store->AddEvent(loose) && store->AddEvent(last));

    QList<qint64> order;
    for (const TRecordEvent& e : store->VehicleEvents(v.Id))
        order << e.Id;
    EXPECT_EQ(order, (QList<qint64>{last.Id, first.Id}));

    const QList<TEventSummary> all = store->FindEvents({});
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[0].Event.Id, last.Id);
    EXPECT_EQ(all[0].Plate, QStringLiteral("AB123CD"));
    EXPECT_TRUE(all[0].Event.Container.isEmpty()); // lists leave the configuration out
    EXPECT_EQ(all[1].Event.Id, loose.Id);
    EXPECT_TRUE(all[1].Plate.isEmpty());

    const QList<TEventSummary> unassigned = store->FindEvents({.Unassigned = true});
    ASSERT_EQ(unassigned.size(), 1);
    EXPECT_EQ(unassigned[0].Event.Id, loose.Id);
    // Finds the first and the last event through their vehicle's plate, AB123CD; the loose one has
    // no plate to match.
    const QList<TEventSummary> byPlate = store->FindEvents({.Plate = QStringLiteral("ab 1")});
    EXPECT_EQ(byPlate.size(), 2);

    TRecordEvent previous;
    ASSERT_TRUE(store->Event(last.Id, last));
    // The previous event is looked for on the same vehicle: loose is nearer in time, but the
    // answer is first.
    ASSERT_TRUE(store->PreviousEvent(last, previous));
    EXPECT_EQ(previous.Id, first.Id);
    EXPECT_EQ(previous.Raw, first.Raw);
    // Nothing comes before the vehicle's first event, so the answer is false. The same object
    // serves as the question and as the place for the answer.
    EXPECT_FALSE(store->PreviousEvent(previous, previous));

    // Assigned later, the loose event belongs to the vehicle.
    ASSERT_TRUE(store->AssignEvent(loose.Uuid, v.Uuid));
    EXPECT_EQ(store->VehicleEvents(v.Id).size(), 3);
    // An unknown vehicle makes the assignment fail, unless the third argument is true: then the
    // call succeeds, and the event stays with the vehicle it had, so the count remains 3.
    EXPECT_FALSE(store->AssignEvent(loose.Uuid, QStringLiteral("no-such-vehicle")));
    EXPECT_TRUE(store->AssignEvent(loose.Uuid, QStringLiteral("no-such-vehicle"), true));
    EXPECT_EQ(store->VehicleEvents(v.Id).size(), 3);
}

TEST_F(StoreTest, ProposedVehicleIsTheOneWhoseLastConfigurationIsTheUnits)
{
    TVehicle a = MakeVehicle(QStringLiteral("AA111AA"), QStringLiteral("Fiat"), QStringLiteral("Punto"));
    TVehicle b = MakeVehicle(QStringLiteral("BB222BB"), QStringLiteral("Fiat"), QStringLiteral("Panda"));
    ASSERT_TRUE(store->SaveVehicle(a) && store->SaveVehicle(b));
    // b once held configuration 5, then got 6; a holds 5 now.
    TRecordEvent b1 = MakeEvent(5, kMarch, b.Id);
    TRecordEvent b2 = MakeEvent(6, kMarch.addDays(1), b.Id);
    TRecordEvent a1 = MakeEvent(5, kMarch.addDays(2), a.Id);
    TRecordEvent loose = MakeEvent(7, kMarch.addDays(3)); // unassigned: proposes nothing
    ASSERT_TRUE(store->AddEvent(b1) && store->AddEvent(b2) && store->AddEvent(a1) && store->AddEvent(loose));

    EXPECT_EQ(store->VehicleWithConfiguration(Bytes(5)), a.Id);
    EXPECT_EQ(store->VehicleWithConfiguration(Bytes(6)), b.Id);
    // Configuration 7 exists only on the unassigned event and 8 nowhere. Both give 0, so the
    // caller cannot tell these two cases apart.
    EXPECT_EQ(store->VehicleWithConfiguration(Bytes(7)), 0);
    EXPECT_EQ(store->VehicleWithConfiguration(Bytes(8)), 0);
}

TEST_F(StoreTest, DeletedVehicleLeavesNothingBehind)
{
    TVehicle keep = MakeVehicle(QStringLiteral("KEEP001"), QStringLiteral("Fiat"), QStringLiteral("Punto"));
    // Plate and customer are texts found nowhere else in the test, so meeting them in the raw file
    // below means that something of this vehicle was left.
    TVehicle gone = MakeVehicle(QStringLiteral("QWERTY9"), QStringLiteral("Opel"), QStringLiteral("Corsa"),
                                QStringLiteral("Verdissimo Customer"));
    ASSERT_TRUE(store->SaveVehicle(keep) && store->SaveVehicle(gone));
    TRecordEvent k = MakeEvent(1, kMarch, keep.Id);
    TRecordEvent g1 = MakeEvent(2, kMarch, gone.Id);
    TRecordEvent g2 = MakeEvent(3, kMarch.addSecs(1), gone.Id);
    ASSERT_TRUE(store->AddEvent(k) && store->AddEvent(g1) && store->AddEvent(g2));

    ASSERT_TRUE(store->DeleteVehicle(gone.Uuid)) << store->Error().toStdString();
    // The vehicle's two events went with it; only the event of the kept vehicle remains.
    EXPECT_EQ(store->EventCount(), 1);
    TVehicle v;
    EXPECT_FALSE(store->VehicleByUuid(gone.Uuid, v));
    TRecordEvent e;
    EXPECT_FALSE(store->Event(g1.Id, e));
    EXPECT_TRUE(store->Event(k.Id, e));
    // A vehicle that is not there counts as deleted, so the same deletion can be repeated without
    // an error.
    EXPECT_TRUE(store->DeleteVehicle(gone.Uuid)); // already gone

    // Only SQLite's files can be read directly here. The store is closed first, so that no change
    // is still on its way to the file.
    if (!engine.Postgres()) {
        // Not merely unlinked: the bytes are gone from the file and its journal.
        store.reset();
        for (const QString& name : {engine.Settings.File, engine.Settings.File + QStringLiteral("-wal")}) {
            QFile f(name);
            // SQLite normally removes the -wal file when the last connection closes, so a missing
            // one is passed over.
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = f.readAll();
            EXPECT_FALSE(bytes.contains("QWERTY9")) << name.toStdString();
            EXPECT_FALSE(bytes.contains("Verdissimo")) << name.toStdString();
            // Finding the kept plate in the main file proves that plates can be seen in its bytes
            // at all; without that, the two checks above would say nothing.
            EXPECT_TRUE(name.endsWith(QLatin1String("-wal")) || bytes.contains("KEEP001"));
        }
    }
}

TEST_F(StoreTest, VehicleExportHoldsTheVehicleAndEveryEvent)
{
    TVehicle v = MakeVehicle(QStringLiteral("AB123CD"), QStringLiteral("Fiat"), QStringLiteral("Punto"),
                             QStringLiteral("Rossi Mario"));
    ASSERT_TRUE(store->SaveVehicle(v));
    TRecordEvent e1 = MakeEvent(1, kMarch, v.Id);
    TRecordEvent e2 = MakeEvent(2, kMarch.addSecs(5), v.Id);
    // Belongs to no vehicle and must stay out of the export, which therefore holds two events and
    // not three.
    TRecordEvent other = MakeEvent(3, kMarch);
    ASSERT_TRUE(store->AddEvent(e1) && store->AddEvent(e2) && store->AddEvent(other));
    const QString file = engine.Dir.filePath(QStringLiteral("rossi.json"));
    QString error;
    ASSERT_TRUE(ExportVehicleRecords(*store, v.Id, file, &error)) << error.toStdString();
    const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    // The export holds a customer's data, so its owner can read it and neither the group nor
    // others can read or write it.
    EXPECT_EQ(QFile::permissions(file) & (others | QFile::ReadOwner), QFile::ReadOwner);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QJsonObject doc = QJsonDocument::fromJson(f.readAll()).object();
    EXPECT_EQ(doc[QStringLiteral("vehicle")].toObject()[QStringLiteral("customer")].toString(), QStringLiteral("Rossi Mario"));
    const QJsonArray events = doc[QStringLiteral("events")].toArray();
    ASSERT_EQ(events.size(), 2);
    // The export lists the newest event first, so index 0 is e2 and index 1 is e1. The container
    // is written as Base64 and the raw bytes as hex.
    EXPECT_EQ(QByteArray::fromBase64(events[0].toObject()[QStringLiteral("configuration")].toString().toLatin1()),
              e2.Container);
    EXPECT_EQ(QByteArray::fromHex(events[1].toObject()[QStringLiteral("unitBytes")].toString().toLatin1()), e1.Raw);
    // A vehicle id that does not exist is an error, not an export without events.
    EXPECT_FALSE(ExportVehicleRecords(*store, 999999, file, &error));
}

TEST_F(StoreTest, NewerSchemaIsRefusedAndLeftAsItIs)
{
    QSqlQuery q(store->Database());
    // Puts a far higher version into the store's own schema, as a later program would leave it.
    ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO schema_version (version) VALUES (99)")));
    store.reset();
    QString error;
    // Closed above and opened again, the store meets this version as at a program start: Open has
    // to give null and say why.
    EXPECT_FALSE(engine.Open(&error));
    EXPECT_NE(error.indexOf(QStringLiteral("newer")), -1) << error.toStdString();
    store.reset();
}
