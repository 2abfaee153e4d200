/*
 * Takes the parameters from the data module once, in the constructor, and never adds or removes a
 * row afterwards, so a row number stays tied to one parameter. For display, a raw value is
 * converted to the user's value and then to text. An edit goes the other way through setData,
 * which checks the number and its limits before the parameter itself may accept it. A parameter's
 * own change signal refreshes its whole row, so changes made elsewhere show up too.
 */
#include "AllParametersModel.h"

#include "CatalogueItem.h"

#include "ProgramTexts.h"
#include "NumberText.h"
#include "QorNumber.h"
#include "SerialDataModule.h"

#include <QCoreApplication>
#include <cmath>

namespace {

// A value that can't be converted shows as "?". The unit follows after a space only when there is
// one: 5 with the unit V reads "5 V".
QString ValueText(TQorNumber* p)
{
    const double v = p->ConvertValueToUser(p->RawValue());
    if (IsConversionError(v))
        return QStringLiteral("?");
    return p->MeasureUnit().isEmpty() ? FloatToStr(v) : FloatToStr(v) + QLatin1Char(' ') + p->MeasureUnit();
}

} // namespace

TAllParametersModel::TAllParametersModel(TSerialDataModule* DataModule, QObject* Parent)
    : QAbstractTableModel(Parent), m_dm(DataModule)
{
    for (QObject* c : m_dm->Components())
        // Every byte of the unit's memory; a command that is no byte there has nothing to show.
        if (auto* n = qobject_cast<TQorNumber*>(c); n && (n->ByAddress() || !IsCommand(n))) {
            // The row is the list's size before the append, so the fourth parameter gets row 3.
            // The lambda keeps this number, which would go stale if rows were ever inserted,
            // removed or sorted in the model.
            const int row = int(m_parameters.size());
            m_parameters << n;
            connect(n, &TQorSerialData::DataChanged, this,
                    [this, row] { emit dataChanged(index(row, 0), index(row, colCount - 1)); });
        }
}

TAllParametersModel::~TAllParametersModel() = default;

int TAllParametersModel::rowCount(const QModelIndex& Parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    return Parent.isValid() ? 0 : int(m_parameters.size());
}

int TAllParametersModel::columnCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : colCount;
}

bool TAllParametersModel::IsFlagByte(const TQorNumber* Parameter)
{
    // The name's prefix alone decides, and its case matters.
    return Parameter->Name().startsWith(QLatin1String("FLAG_"));
}

bool TAllParametersModel::IsCommand(const TQorNumber* Parameter)
{
    return ItemRole(Parameter) == TItemRole::Command;
}

QVariant TAllParametersModel::data(const QModelIndex& Index, int Role) const
{
    // Null for a row outside the list or a parameter that has since been destroyed; the cell is
    // then empty.
    TQorNumber* p = Parameter(Index.row());
    if (!p)
        return {};
    // The editor gets the bare number without its unit, so that setData can parse the text again.
    // A failed conversion opens an empty editor instead of offering "?" as input.
    if (Role == Qt::EditRole && Index.column() == colValue) {
        const double v = p->ConvertValueToUser(p->RawValue());
        return IsConversionError(v) ? QString() : FloatToStr(v);
    }
    if (Role == Qt::ToolTipRole && Index.column() == colName)
        return p->FileKeyName();
    if (Role != Qt::DisplayRole)
        return {};
    switch (Index.column()) {
    case colName:
        return p->Name();
    case colValue:
        return ValueText(p);
    // Limits of 0 and 100 read "(0;100)"; the cell stays empty when the parameter has its limits
    // disabled.
    case colLimits:
        return p->DisableLimits() ? QString()
                                  : QLatin1Char('(') + FloatToStr(p->ValueMin()) + QLatin1Char(';')
                                        + FloatToStr(p->ValueMax()) + QLatin1Char(')');
    case colRaw:
        return QString::number(p->RawValue());
    // The bits column ends here: the model has no text for it.
    default:
        return {};
    }
}

QVariant TAllParametersModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(Section, Orientation, Role);
    switch (Section) {
    case colName:
        return LiveText(m_translator, ltParameter);
    case colValue:
        return LiveText(m_translator, ltValue);
    case colLimits:
        return LiveText(m_translator, ltLimits);
    case colRaw:
        return LiveText(m_translator, ltRawValue);
    case colBits:
        return LiveText(m_translator, ltBits);
    default:
        return {};
    }
}

Qt::ItemFlags TAllParametersModel::flags(const QModelIndex& Index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(Index);
    TQorNumber* p = Parameter(Index.row());
    // setData asks for this flag again, so the rule for what may be edited stands only here.
    if (p && Index.column() == colValue && !p->ReadOnly() && !IsCommand(p))
        f |= Qt::ItemIsEditable;
    return f;
}

bool TAllParametersModel::setData(const QModelIndex& Index, const QVariant& Value, int Role)
{
    TQorNumber* p = Parameter(Index.row());
    // A cell that can't be edited is turned away silently; Refused is kept for values somebody
    // typed.
    if (!p || Role != Qt::EditRole || !(flags(Index) & Qt::ItemIsEditable))
        return false;
    const QString text = Value.toString();
    double v = 0.0;
    // The finite check must come before the limits: NaN compares false with both of them and would
    // pass as being in range.
    bool taken = TryStrToFloat(text, v) && std::isfinite(v);
    // Both limits belong to the range: with 0 and 100, 100 is taken and 100.5 is refused.
    if (taken && !p->DisableLimits() && (v < p->ValueMin() || v > p->ValueMax()))
        taken = false;
    // The parameter has the last word, and its refusal is reported like a value outside the
    // limits.
    if (taken)
        taken = p->SetData(v);
    if (!taken)
        emit Refused(p->Name(), text);
    // Shown again in every case: the stored value, whatever was typed.
    emit dataChanged(index(Index.row(), 0), index(Index.row(), colCount - 1));
    return taken;
}

int TAllParametersModel::RowOf(const QString& Name) const
{
    // The match is exact, including case; the first row wins and -1 means no such name.
    for (int r = 0; r < m_parameters.size(); ++r)
        if (m_parameters[r]->Name() == Name)
            return r;
    return -1;
}

bool TAllParametersModel::Matches(int Row, const QString& Text) const
{
    TQorNumber* p = Parameter(Row);
    // A row without a parameter never matches, not even an empty search.
    if (!p)
        return false;
    return Text.isEmpty() || p->Name().contains(Text, Qt::CaseInsensitive)
           || p->FileKeyName().contains(Text, Qt::CaseInsensitive);
}

void TAllParametersModel::SetTranslator(TTranslator* Translator)
{
    m_translator = Translator;
    // Makes the views ask headerData for the titles again.
    emit headerDataChanged(Qt::Horizontal, 0, colCount - 1);
}
