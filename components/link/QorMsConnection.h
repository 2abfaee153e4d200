#pragma once
// Connection to the second bus library: loaded, checked and unloaded like the serial
// library, with its own name and version rule. Its link is destroyed without being
// disconnected or released first.

#include "QorConnection.h"

class TQorMsConnection : public TQorConnection
{
    Q_OBJECT
public:
    explicit TQorMsConnection(QObject* Owner = nullptr);
    ~TQorMsConnection() override;

    // The library must report (Major, Minor) of 1.4 or later; Release and Build are not
    // looked at.
    bool ControllaVersioneDll() override;

protected:
    void DoUnloadLink() override;
};
