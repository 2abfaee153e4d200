#pragma once
// Base of every data item: where a datum lies in the unit (serial code, length, mask, sign),
// how its raw value converts to the user's value and back, limits and precision, the
// application hooks, and the list of listeners told of new values.
//
// The raw value is the byte or word ANDed with DataMask and not shifted; the bit position is
// part of the conversion (mask 224 with Coeffs (1 0 0 32) gives 0..7).

#include "Component.h"
#include "FourCoefficients.h"
#include "Messages.h"
#include "RefreshTarget.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QVector>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

class TQorConnection;
class TBaseTransformation;
class TCustomIniFile;
class ISerialLink;
class TQorSerialData;

// The items' enumerations, known to the meta-object system by their names (the catalogue
// gives them by name).
namespace QorItems {
Q_NAMESPACE
enum SerialDataType { sdNumber = 0, sdVector = 1, sdMatrix = 2, sdPacket = 3 };
Q_ENUM_NS(SerialDataType)
enum TransformationType { ttNone = 0, ttFormula = 1, ttTabled = 2, ttNonLinearTabled = 3, ttCustom = 4 };
Q_ENUM_NS(TransformationType)
enum TNumberType { ntSingle = 0, ntVectorElement = 1, ntMatrixElement = 2 };
Q_ENUM_NS(TNumberType)
} // namespace QorItems
using namespace QorItems;

// Returned instead of a value by a failed conversion (as int towards the unit, as double
// towards the user).
constexpr int ERR_NOT_IN_TABLE = -10000001;
constexpr int ERR_ZERO_DENOMINATOR = -10000002;

inline bool IsConversionError(int Raw) { return Raw == ERR_NOT_IN_TABLE || Raw == ERR_ZERO_DENOMINATOR; }
inline bool IsConversionError(double User)
{
    return User == double(ERR_NOT_IN_TABLE) || User == double(ERR_ZERO_DENOMINATOR);
}

using TQorDataEvent = std::function<void(TQorSerialData* Sender)>;
using TQorErrorEvent = std::function<void(TQorSerialData* Sender, int ErrorCode, bool Writing)>;
using TQorConvertToEcuEvent = std::function<void(TQorSerialData* Sender, double UserValue, int& ConvertedValue)>;
using TQorConvertToUserEvent = std::function<void(TQorSerialData* Sender, int EcuValue, double& ConvertedValue)>;

class TQorSerialData : public TComponent, public TRefreshTarget
{
    Q_OBJECT
    Q_PROPERTY(int DataLength READ DataLength WRITE SetDataLength)
    Q_PROPERTY(int DataMask READ DataMask WRITE SetDataMask)
    Q_PROPERTY(int SerialCode READ SerialCode WRITE SetSerialCode)
    Q_PROPERTY(bool Signed READ Signed WRITE SetSigned)
    Q_PROPERTY(TransformationType Transformation READ Transformation WRITE SetTransformation)
    Q_PROPERTY(QString MeasureUnit READ MeasureUnit WRITE SetMeasureUnit)
    // The coefficients are published but travel together in the description as Coeffs.
    Q_PROPERTY(double CoeffA READ CoeffA WRITE SetCoeffA STORED false)
    Q_PROPERTY(double CoeffB READ CoeffB WRITE SetCoeffB STORED false)
    Q_PROPERTY(double CoeffC READ CoeffC WRITE SetCoeffC STORED false)
    Q_PROPERTY(double CoeffD READ CoeffD WRITE SetCoeffD STORED false)
    // "(A B C D)"; a text that is not a list of four numbers is ignored.
    Q_PROPERTY(QString Coeffs READ Coeffs WRITE SetCoeffs)
    // "(n E1..En U1..Un)", "(0)" for no table; a malformed text is ignored.
    Q_PROPERTY(QString ConversionTable READ ConversionTableText WRITE SetConversionTableText)
    Q_PROPERTY(double Precision READ Precision WRITE SetPrecision)
    Q_PROPERTY(double ValueMin READ ValueMin WRITE SetValueMin)
    Q_PROPERTY(double ValueMax READ ValueMax WRITE SetValueMax)
    Q_PROPERTY(bool DisableLimits READ DisableLimits WRITE SetDisableLimits)
    Q_PROPERTY(int DataGroup READ DataGroup WRITE SetDataGroup)
    Q_PROPERTY(bool OldReadFileMode READ OldReadFileMode WRITE SetOldReadFileMode)
    Q_PROPERTY(int RowIndex READ RowIndex WRITE SetRowIndex)
    Q_PROPERTY(int ColIndex READ ColIndex WRITE SetColIndex)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(bool StoreUserValue READ StoreUserValue WRITE SetStoreUserValue)
    Q_PROPERTY(QString FileSection READ FileSection WRITE SetFileSection)
    Q_PROPERTY(QString FileKeyName READ FileKeyName WRITE SetFileKeyName)
    // References to other components: plain pointers, cleared when those are destroyed.
    Q_PROPERTY(TQorConnection* Connection READ Connection WRITE SetConnection)
    Q_PROPERTY(TQorSerialData* ExtCoeffA READ ExtCoeffA WRITE SetExtCoeffA)
    Q_PROPERTY(TQorSerialData* ExtCoeffB READ ExtCoeffB WRITE SetExtCoeffB)
    Q_PROPERTY(TQorSerialData* ExtCoeffC READ ExtCoeffC WRITE SetExtCoeffC)
    Q_PROPERTY(TQorSerialData* ExtCoeffD READ ExtCoeffD WRITE SetExtCoeffD)
    Q_PROPERTY(TBaseTransformation* TransformationA READ TransformationA WRITE SetTransformationA)
    Q_PROPERTY(TBaseTransformation* TransformationB READ TransformationB WRITE SetTransformationB)
    Q_PROPERTY(TBaseTransformation* TransformationC READ TransformationC WRITE SetTransformationC)
    Q_PROPERTY(TBaseTransformation* TransformationD READ TransformationD WRITE SetTransformationD)
    Q_MOC_INCLUDE("QorConnection.h")
    Q_MOC_INCLUDE("Transformation.h")

public:
    TQorSerialData(QObject* Owner, int SerialCode, SerialDataType Kind);
    ~TQorSerialData() override;

    // --- conversion -------------------------------------------------------------------
    // User value to raw value. With Current given and a partial mask, the datum is re-read
    // first (listeners not told) and the result merged into *Current. Error values are
    // returned at once, never merged.
    int ConvertValueToEcu(double UserValue, int* Current);
    // Raw value to user value, rounded to Precision (error values are not rounded).
    double ConvertValueToUser(int EcuValue);
    // The datum at p (16 bits little-endian when DataLength is 2, else 8), converted.
    double GetUserValueFromPacket(const char* p);
    // The coefficients in force: the properties, or the external numbers' values passed
    // through their transformations. Null pointers are skipped.
    void GetFormulaCoefficients(double* A, double* B, double* C, double* D);

    // --- conversion table ---------------------------------------------------------------
    void SetConversionTable(const double* Ecu, const double* User, int Count);
    void DeleteConversionTable();
    bool HasConversionTable() const { return FTablePresent; }
    int ConversionTableCount() const { return FTablePresent ? FTableCount : 0; }
    double GetEcuTableValue(int i) const;
    double GetUserTableValue(int i) const;
    void SetEcuTableValue(int i, double v);
    void SetUserTableValue(int i, double v);

    // --- listeners ----------------------------------------------------------------------
    // Listeners are controls (any QObject, told through Perform) and other items (their
    // NotifyData is called with the same arguments). WParam of the item messages is the
    // item as TQorSerialData*.
    void AddNotificationList(QObject* c);
    void RemoveNotificationList(QObject* c);
    bool IsInNotificationList(const QObject* c) const;
    void NotifyData(unsigned Msg, WPARAM WParam, LPARAM LParam);
    // The notify mark: while off NotifyData sends nothing.
    bool NotifyEnabled() const { return FNotify; }
    void SetNotifyEnabled(bool On) { FNotify = On; }
    WPARAM AsWParam() { return reinterpret_cast<WPARAM>(this); }

    // --- state --------------------------------------------------------------------------
    SerialDataType Kind() const { return FKind; }
    int CodeWord() const { return FCodeWord; }
    // The loaded mark: the raw value in memory is current; reads go to the unit only while
    // it is clear.
    bool DataLoaded() const { return FLoaded; }
    void SetDataLoaded(bool Loaded) { FLoaded = Loaded; }
    // The last write did not reach the unit because of the link: the exchange failed, the
    // unit was lost during its session, or the shared byte could not be re-read first.
    // Cleared by the next write attempt; offline writes (no unit connected) never set it.
    bool LinkFailed() const { return FLinkFailed; }
    // The value in memory is not known to be the unit's: a write the unit did not confirm
    // that could not be read back, or a read of the connected unit that failed. Cleared by the
    // next successful read or write (or a new value in memory offline).
    bool ValueUnknown() const { return FUnknown; }
    void SetValueUnknown(bool Unknown) { FUnknown = Unknown; }

    // --- virtual operations, in this order ---------------------------------------------
    virtual void AllocateMemory() = 0;
    virtual void DeallocateMemory() = 0;
    virtual bool Reload() = 0;
    virtual void DoError(bool Writing);
    virtual void DoGetData();
    virtual void DoSetData();
    virtual void DoBeforeGetData();
    virtual void DoBeforeSetData();
    virtual void DoComError(int Code);
    virtual int DoConvertValueToEcu(double UserValue);
    virtual double DoConvertValueToUser(int EcuValue);
    virtual void BackupData() = 0;
    virtual void DiscardBackup() = 0;
    virtual void RestoreBackup() = 0;
    virtual bool Load();
    virtual bool Download() = 0;
    virtual bool WriteToFile(TCustomIniFile* File) = 0;
    virtual bool ReadFromFile(TCustomIniFile* File) = 0;
    void UpdateData(void* Packet) override = 0;
    virtual bool ResetDefault(bool Write) = 0;
    virtual bool WriteToHCFFile(FILE* F) = 0;

    // --- properties ---------------------------------------------------------------------
    int DataLength() const { return FDataLength; }
    virtual void SetDataLength(int Value);
    int DataMask() const { return FDataMask; }
    virtual void SetDataMask(int Value);
    // The mask covers the whole byte (0xFF) or word (0xFFFF).
    bool FullMask() const { return FDataMask == (FDataLength == 2 ? 0xFFFF : 0xFF); }
    int SerialCode() const { return FSerialCode; }
    virtual void SetSerialCode(int Value);
    bool Signed() const { return FSigned; }
    virtual void SetSigned(bool Value);
    TransformationType Transformation() const { return FTransformation; }
    void SetTransformation(TransformationType Value) { FTransformation = Value; }
    QString MeasureUnit() const { return FMeasureUnit; }
    void SetMeasureUnit(const QString& Value) { FMeasureUnit = Value; }
    double CoeffA() const { return FCoeffs.A; }
    double CoeffB() const { return FCoeffs.B; }
    double CoeffC() const { return FCoeffs.C; }
    double CoeffD() const { return FCoeffs.D; }
    void SetCoeffA(double v) { FCoeffs.A = v; }
    void SetCoeffB(double v) { FCoeffs.B = v; }
    void SetCoeffC(double v) { FCoeffs.C = v; }
    void SetCoeffD(double v) { FCoeffs.D = v; }
    QString Coeffs() const { return FCoeffs.Text(); }
    void SetCoeffs(const QString& Text) { FCoeffs.SetText(Text); }
    QString ConversionTableText() const;
    void SetConversionTableText(const QString& Text);
    // The numbers of that text: the count, then the unit's column and the user's.
    QList<double> ConversionTableValues() const;
    double Precision() const { return FPrecision; }
    void SetPrecision(double Value);
    double ValueMin() const { return FValueMin; }
    void SetValueMin(double Value);
    double ValueMax() const { return FValueMax; }
    void SetValueMax(double Value);
    bool DisableLimits() const { return FDisableLimits; }
    void SetDisableLimits(bool Value) { FDisableLimits = Value; }
    int DataGroup() const { return FDataGroup; }
    void SetDataGroup(int Value) { FDataGroup = Value; }
    bool OldReadFileMode() const { return FOldReadFileMode; }
    void SetOldReadFileMode(bool Value) { FOldReadFileMode = Value; }
    int RowIndex() const { return FRowIndex; }
    // Each kind of item has its own rules for the indexes; the base stores values >= -1.
    virtual void SetRowIndex(int Value);
    int ColIndex() const { return FColIndex; }
    virtual void SetColIndex(int Value);
    int ColCount() const { return FColCount; }
    int RowCount() const { return FRowCount; }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value) { FReadOnly = Value; }
    bool StoreUserValue() const { return FStoreUserValue; }
    void SetStoreUserValue(bool Value) { FStoreUserValue = Value; }
    QString FileSection() const { return FFileSection; }
    void SetFileSection(const QString& Value) { FFileSection = Value; }
    QString FileKeyName() const { return FFileKeyName; }
    void SetFileKeyName(const QString& Value) { FFileKeyName = Value; }

    // Object references: plain pointers cleared when the object is destroyed.
    TQorConnection* Connection() const { return FConnection; }
    void SetConnection(TQorConnection* Value);
    // A non-null transformation also forces a fresh read (Load).
    TBaseTransformation* GetTransformation(int Index) const; // Index 0..3 = A..D
    void SetTransformation(int Index, TBaseTransformation* Value);
    TBaseTransformation* TransformationA() const { return GetTransformation(0); }
    TBaseTransformation* TransformationB() const { return GetTransformation(1); }
    TBaseTransformation* TransformationC() const { return GetTransformation(2); }
    TBaseTransformation* TransformationD() const { return GetTransformation(3); }
    void SetTransformationA(TBaseTransformation* v) { SetTransformation(0, v); }
    void SetTransformationB(TBaseTransformation* v) { SetTransformation(1, v); }
    void SetTransformationC(TBaseTransformation* v) { SetTransformation(2, v); }
    void SetTransformationD(TBaseTransformation* v) { SetTransformation(3, v); }
    // Only a TQorNumber other than the item itself is accepted; the item listens to it, so
    // that a change of the coefficient reaches this item's listeners.
    TQorSerialData* GetExtCoeff(int Index) const; // Index 0..3 = A..D
    void SetExtCoeff(int Index, TQorSerialData* Value);
    TQorSerialData* ExtCoeffA() const { return GetExtCoeff(0); }
    TQorSerialData* ExtCoeffB() const { return GetExtCoeff(1); }
    TQorSerialData* ExtCoeffC() const { return GetExtCoeff(2); }
    TQorSerialData* ExtCoeffD() const { return GetExtCoeff(3); }
    void SetExtCoeffA(TQorSerialData* v) { SetExtCoeff(0, v); }
    void SetExtCoeffB(TQorSerialData* v) { SetExtCoeff(1, v); }
    void SetExtCoeffC(TQorSerialData* v) { SetExtCoeff(2, v); }
    void SetExtCoeffD(TQorSerialData* v) { SetExtCoeff(3, v); }

    // --- application hooks --------------------------------------------------------------
    TQorDataEvent OnSetData;
    TQorDataEvent OnGetData;
    TQorDataEvent BeforeSetData;
    TQorDataEvent BeforeGetData;
    TQorErrorEvent OnError;
    TQorConvertToEcuEvent OnConvertToEcu;
    TQorConvertToUserEvent OnConvertToUser;
    // A write the unit did not confirm left the value unknown (its read back failed too).
    TQorDataEvent OnValueUnknown;

signals:
    // The item was told of a new value (WM_DATACHANGED while the notify mark is on): for
    // views that watch the item as a Qt object rather than as a listener.
    void DataChanged();

protected:
    // After the description has been applied: the default goes into memory, unwritten.
    void Loaded() override;
    void Notification(QObject* c, TOperation op) override;

    // The connection's library is usable (loads it on first use).
    bool LinkUsable() const;
    // The link reports a connected unit (asked under the connection's lock).
    bool LinkConnected() const;

    // --- the frames every item's reads and writes share ---------------------------------
    // Reload, keeping the values from before it when it fails.
    bool ReloadKeeping();
    // A fresh read from the unit (Load: the loaded mark cleared first) with the notify mark
    // off, so that the bits of other data sharing the byte or word are current without the
    // listeners seeing an intermediate value.
    bool LoadQuietly();
    // The end of a read: OnGetData and WM_DATACHANGED, or the error report; a non-zero
    // status to the listeners (WM_COMERROR), and a datum the unit does not define counts as
    // loaded. Returns the loaded mark.
    bool FinishRead(int Status);
    // The read of a vector or matrix: nothing while loaded; without a usable library the
    // failure is reported (when there is a connection) and false returned. Read fills the
    // values (putting them in place only when it succeeds) and gives the last link status.
    bool ReloadValues(const std::function<bool(int& Status)>& Read);
    // The write frame: without a usable library or a connected unit Keep puts the value into
    // memory, the loaded mark becomes LoadedAfter as for a write the unit took, the failure is
    // reported, OnSetData follows and the result is true. Otherwise Write runs under the
    // connection's lock; on success Keep, the loaded mark becomes LoadedAfter and
    // OnSetData/WM_DATACHANGED follow, else the error report. The loaded mark is cleared first.
    bool WriteFrame(const std::function<bool(ISerialLink* Link)>& Write, const std::function<void()>& Keep,
                    bool LoadedAfter);
    // A write refused because the value has no raw value (a conversion error value): it
    // fails as a write does, and the controls show the kept value again. Returns false.
    bool RefuseConversionError();
    // New bits into the current byte or word, by DataMask.
    int MergeMasked(int Current, int Raw) const { return (Current & ~FDataMask) | (Raw & FDataMask); }
    // Columns named in bits 12-19 of the code word.
    int CodeWordColumns() const;
    // The column count of a vector or matrix: values <= 0 and the current value are ignored;
    // the value is taken AND 0xFF (a result of 0 is ignored). A change frees the storage,
    // allocates it zeroed and puts the count into the code word. True when it changed.
    bool ChangeColCount(int Value);
    // A row count by the same rule, without the code word.
    bool ChangeRowCount(int Value);
    // Room for as many values as the code word names (the link stores that many), at least
    // Count, starting with the Count given values.
    std::vector<std::int32_t> CodeWordRow(const std::int32_t* Values, int Count) const;

    // --- configuration file -------------------------------------------------------------
    // Whether the file operation goes on: with both names empty the datum is not saved (the
    // operation ends with true), with one empty or no file it ends with false.
    bool FileNamesGiven(const TCustomIniFile* File, bool& Result) const;
    // The two-default test: the key holds a number, read into Value.
    bool ReadFileNumber(TCustomIniFile* File, const QString& Key, double& Value) const;
    // One element of a vector or matrix from the file: false when the key is missing, holds
    // no number or (user values) has no raw value; else Raw is the value as raw, merged into
    // Current under a partial mask.
    bool ReadFileElement(TCustomIniFile* File, const QString& Key, int Current, int& Raw);
    // What the file holds for a raw value: the user value, or the raw value as a number.
    double FileValue(int Raw) { return FStoreUserValue ? ConvertValueToUser(Raw) : double(Raw); }
    // The HCF values " V1 V2 ..." in upper-case hexadecimal and the line feed.
    static bool WriteHCFValues(FILE* F, const std::vector<std::int32_t>& Values);
    // Sign-extends / masks a raw value as the conversion sees it.
    int NormaliseRaw(int EcuValue) const;

    // Fields, in the item's order.
    bool FStorage = false;
    int FColCount = 1;
    int FRowCount = 1;
    int FColIndex = -1;
    int FRowIndex = -1;
    int FDataMask = 0xFF;
    int FDataLength = 1;
    SerialDataType FKind;
    bool FLoaded = false;
    bool FLinkFailed = false;
    bool FUnknown = false;
    int FSerialCode = 0;
    bool FSigned = false;
    int FCodeWord = 0;
    TransformationType FTransformation = ttNone;
    QString FMeasureUnit;
    TFourCoefficients FCoeffs;
    double FPrecision = 0.0;
    double FValueMin = 0.0;
    double FValueMax = 0.0;
    TQorConnection* FConnection = nullptr;
    bool FTablePresent = false;
    QVector<double> FEcuColumn;
    QVector<double> FUserColumn;
    int FTableCount = 0;
    bool FReadOnly = false;
    bool FStoreUserValue = true;
    bool FDisableLimits = false;
    QString FFileSection;
    QString FFileKeyName;
    QList<QPointer<QObject>> FNotificationList;
    int FDataGroup = 0;
    bool FNotify = true;
    bool FOldReadFileMode = false;
    TBaseTransformation* FTransformations[4] = {nullptr, nullptr, nullptr, nullptr};
    TQorSerialData* FExtCoeffs[4] = {nullptr, nullptr, nullptr, nullptr};

private:
    double TableToUser(double y) const;
    double UserToTable(double x) const;
    bool ChangeDimension(int Value, int& Count);
    bool IsReferenced(const QObject* c) const;
    void Unwatch(QObject* c);
    void NotifyChain(unsigned Msg, WPARAM WParam, LPARAM LParam, QList<const TQorSerialData*>& Chain);
};

// True when c is not null and is a data item.
bool IsQorSerialData(const QObject* c);
