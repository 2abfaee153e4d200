#pragma once
// A stand-alone run-time resizer that can be pointed at any control through Component.

#include "Resizer.h"

class TComponentResizer : public TResizer
{
    Q_OBJECT
    Q_PROPERTY(QWidget* Component READ Component WRITE SetOwner)

public:
    explicit TComponentResizer(QObject* Owner = nullptr, QWidget* Control = nullptr)
        : TResizer(Owner, Control) {}

    QWidget* Component() const { return Control(); }
    // Moves the hook to another control (or to none), keeping the lock state.
    void SetOwner(QWidget* control);
};
