/*
 * Holds the settings of one grid axis and links it to a vector that it does not own. Changes of
 * look just ask the grid to repaint, while SetVisible() has it lay out again, because a header
 * adds a row or column. SetData() ties the vector twice: by its notification list for messages,
 * and by free notification so that Notification() can clear the pointer.
 */
#include "GridReference.h"

#include "Messages.h"
#include "QorGrid.h"
#include "QorVector.h"

TGridReference::TGridReference(TQorGrid* Grid, const QString& Name)
    : TComponent(Grid), m_grid(Grid), m_msgStrings(DefaultMsgStrings())
{
    SetName(Name);
}

TGridReference::~TGridReference()
{
    // The pointer is null if the vector went first, because Notification() has cleared it.
    if (m_data)
        m_data->RemoveNotificationList(this);
}

QStringList TGridReference::DefaultMsgStrings()
{
    return {QStringLiteral("Caption=Modifica riferimenti"),
            QStringLiteral("ButtonOk=&OK"),
            QStringLiteral("ButtonCancel=&Annulla"),
            QStringLiteral("RefLabel=Riferimento"),
            QStringLiteral("RefTitle=Riferimenti"),
            QStringLiteral("SortError=I riferimenti devono essere oridinati!")};
}

void TGridReference::RepaintGrid()
{
    if (m_grid)
        m_grid->update();
}

void TGridReference::SetDescriptions(const QStringList& Lines)
{
    m_descriptions = Lines;
    RepaintGrid();
}

void TGridReference::SetDataFormat(const QString& Format)
{
    m_dataFormat = Format;
    RepaintGrid();
}

void TGridReference::SetType(TGridRefType Value)
{
    m_type = Value;
    RepaintGrid();
}

void TGridReference::SetData(TQorVector* Vector)
{
    // Setting the same vector again must not register this object a second time.
    if (Vector == m_data)
        return;
    // Both ties to the old vector are undone while m_data still points to it.
    if (m_data) {
        m_data->RemoveNotificationList(this);
        RemoveFreeNotification(m_data);
    }
    m_data = Vector;
    if (m_data) {
        m_data->AddNotificationList(this);
        FreeNotification(m_data);
    }
    RepaintGrid();
}

void TGridReference::SetVisible(bool Value)
{
    if (Value == m_visible)
        return;
    m_visible = Value;
    if (m_grid)
        m_grid->Refresh();
}

void TGridReference::SetAlignment(Ctl::TAlignment Value)
{
    m_alignment = Value;
    RepaintGrid();
}

bool TGridReference::event(QEvent* e)
{
    // The vector's data messages: the grid repaints its headers itself.
    if (TMessage::From(e))
        return true;
    return TComponent::event(e);
}

void TGridReference::Notification(QObject* c, TOperation op)
{
    if (op == TOperation::opRemove && c == m_data) {
        m_data = nullptr;
        RepaintGrid();
    }
}
