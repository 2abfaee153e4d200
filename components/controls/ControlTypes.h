#pragma once
// Enumerations shared by the bound controls, registered with the meta-object system so that
// they can be the types of published properties.

#include <QFlags>
#include <QObject>

namespace Ctl {
Q_NAMESPACE

// Text alignment, in the order the controls store it.
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
Q_ENUM_NS(TAlignment)

// Side of its owning control on which a caption label stands.
enum TLabelPosition { lpAbove, lpBelow, lpLeft, lpRight };
Q_ENUM_NS(TLabelPosition)

// Look of a value edit while its parameter is not defined in the unit.
enum TDataDefinedAspect { ddNone, ddInvisible, ddDisabled };
Q_ENUM_NS(TDataDefinedAspect)

// How a check box's ticked state follows from its parameter's value.
enum TCheckCondition { ccEqualTo, ccNotEqualTo, ccMinorOf, ccGreaterOf, ccMaskedBit };
Q_ENUM_NS(TCheckCondition)

// What a value label shows.
enum TLabelStyle { lsValue, lsLabeledValue, lsFlag, lsLabeledFlag };
Q_ENUM_NS(TLabelStyle)

// Actions a run-time resizer allows.
enum TResizingKind { raVertical = 0x1, raHorizontal = 0x2, raCorner = 0x4, raMove = 0x8 };
Q_DECLARE_FLAGS(TResizingMode, TResizingKind)
Q_FLAG_NS(TResizingMode)

// The toolkit's horizontal alignment of a text alignment.
inline Qt::Alignment HorizontalAlignment(TAlignment a)
{
    return a == taRightJustify ? Qt::AlignRight : a == taCenter ? Qt::AlignHCenter : Qt::AlignLeft;
}

} // namespace Ctl

Q_DECLARE_OPERATORS_FOR_FLAGS(Ctl::TResizingMode)

using namespace Ctl;

// The window's tag for which controls a level of use shows (0 to 100); stored, not interpreted.
using VibibilityCode = int;
