// What a configuration file holds for a parameter loads back into the same raw value, for
// every raw value of every parameter; and the file of the catalogue's defaults stays the
// file every earlier version wrote.

#include "DataModuleFixture.h"

#include "CatalogueItem.h"
#include "FileValueCheck.h"
#include "LocaleGuard.h"
#include "MemIniData.h"
#include "QorConnection.h"
#include "QorNumber.h"

#include <QFile>
#include <QSet>

namespace {

class FileRoundTripTest : public DataModuleFixture
{
protected:
    void SetUp() override
    {
        DataModuleFixture::SetUp();
        dm->QorConnection()->SetDllName(QString());
    }
    // The parameters a file holds and a load writes.
    QList<TQorNumber*> FileParameters() const
    {
        QList<TQorNumber*> list;
        for (QObject* c : dm->Components())
            if (auto* n = qobject_cast<TQorNumber*>(c);
                n && !n->ReadOnly() && ItemRole(n) != TItemRole::Command && !n->FileKeyName().isEmpty())
                list << n;
        return list;
    }
};

// Every raw value the datum can hold: the values of its mask bits, not shifted.
QList<int> RawValues(const TQorNumber& Item)
{
    QList<int> values;
    for (int v = 0; v <= 0xFF; ++v)
        if ((v & ~Item.DataMask()) == 0)
            values << v;
    return values;
}

TEST_F(FileRoundTripTest, EveryRawValueOfEveryParameterLoadsBack)
{
    // Values a file cannot tell apart from another raw value: "-0" of the sign-and-magnitude
    // positions is 0.
    const QSet<QString> signMagnitude = {"PosizioneASondaFredda", "FrazDefEntroMinimo", "FrazDefEscoMinimo"};
    const QSet<QString> rpm = {"GiriPerCambio", "GiriSbananata", "GiriCutOff", "GiriFuoriGiri"};
    int checked = 0;
    for (const QLocale& locale : {PointLocale(), CommaLocale()}) {
        TLocaleGuard guard(locale);
        for (int ignition = 0; ignition < 8; ++ignition) {
            dm->Rules().SetRpmCoefficient(ignition);
            for (TQorNumber* item : FileParameters()) {
                if (ignition > 0 && !rpm.contains(item->Name()))
                    continue; // only the rpm parameters change with the ignition type
                for (int raw : RawValues(*item)) {
                    item->InitData(&raw);
                    char* block = nullptr;
                    TMemIniData ini(&block, 0);
                    const bool written = item->WriteToFile(&ini);
                    const std::string what = item->Name().toStdString() + " raw " + std::to_string(raw) + " ignition "
                                             + std::to_string(ignition) + " text " +
                                             ini.ReadString(item->FileSection(), item->FileKey(), "").toStdString();
                    if (!written) {
                        // Only a raw value without a user value (outside a table) is left out.
                        EXPECT_TRUE(IsConversionError(item->ConvertValueToUser(raw))) << what;
                    } else {
                        QString reason;
                        EXPECT_TRUE(CheckFileValue(*item, ini, reason)) << what << ": " << reason.toStdString();
                        const double value = ini.ReadFloat(item->FileSection(), item->FileKey(), -1e9);
                        const bool limits = item->DisableLimits();
                        item->SetDisableLimits(true);
                        const int back = item->ConvertValueToEcu(value, nullptr);
                        item->SetDisableLimits(limits);
                        if (signMagnitude.contains(item->Name()) && raw == 128)
                            EXPECT_EQ(back, 0) << what;
                        else
                            EXPECT_EQ(back, raw) << what;
                        ++checked;
                    }
                    delete[] block;
                }
            }
        }
    }
    EXPECT_GT(checked, 2 * 50 * 256);
}

TEST_F(FileRoundTripTest, DefaultsTextIsTheOneEarlierVersionsWrote)
{
    TLocaleGuard guard(PointLocale());
    QFile fixture(QStringLiteral(DEFAULTS_INI));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    dm->ResetAllToDefault();
    QString failed;
    EXPECT_EQ(dm->ConfigurationText(&failed), fixture.readAll());
    EXPECT_TRUE(failed.isEmpty());
}

} // namespace
