#pragma once
// A window that takes language texts by object name: the main and configuration windows
// implement this, and the data module's language operation fills them in its order.

#include <QString>
#include <QStringList>

enum class TTextRole {
    Caption,      // the window's own caption (Object is empty)
    Text,         // the text of the named label, menu, action, tab or check box
    CaptionLabel, // the caption label of the named bound control
    Items,        // the item list of the named combo box (after its caption label)
};

class TLanguageTarget
{
public:
    virtual ~TLanguageTarget() = default;
    virtual void SetText(TTextRole Role, const QString& Object, const QString& Text) = 0;
    virtual void SetItems(const QString& Object, const QStringList& Items) = 0;
};
