#pragma once
// A read-only display of a live value of the unit: a formatted number, or an on/off state
// with its own text and colour; bound to a vector it shows the vector's values as the
// characters of a text.

#include "ChildLabel.h"
#include "Component.h"
#include "ControlTypes.h"
#include "QorSerialData.h"
#include "Resizer.h"

#include <QColor>
#include <QLabel>

class TMessage;

class TQorLabel : public QLabel, public TFreeNotifications
{
    Q_OBJECT
    Q_PROPERTY(TQorSerialData* Value READ Value WRITE SetNumber)
    Q_PROPERTY(Ctl::TLabelStyle Style READ Style WRITE SetLabelStyle)
    Q_PROPERTY(TChildLabel* ChildLabel READ ChildLabel)
    Q_PROPERTY(TResizer* Resizer READ Resizer)
    Q_PROPERTY(QString DataFormat READ DataFormat WRITE SetDataFormat)
    Q_PROPERTY(QString OnText READ OnText WRITE SetOnText)
    Q_PROPERTY(QString OffText READ OffText WRITE SetOffText)
    Q_PROPERTY(QColor OnColor READ OnColor WRITE SetOnColor)
    Q_PROPERTY(QColor OffColor READ OffColor WRITE SetOffColor)
    Q_PROPERTY(bool State READ State WRITE SetState)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)

public:
    explicit TQorLabel(QWidget* Parent = nullptr);
    ~TQorLabel() override;

    TQorSerialData* Value() const { return m_item; }
    // Only live packet values and vectors are taken; anything else leaves the binding as it is.
    void SetNumber(TQorSerialData* Item);
    TLabelStyle Style() const { return m_style; }
    void SetLabelStyle(TLabelStyle s);
    TChildLabel* ChildLabel() const { return m_label; }
    TResizer* Resizer() const { return m_resizer; }
    QString DataFormat() const { return m_dataFormat; }
    void SetDataFormat(const QString& f);
    QString OnText() const { return m_onText; }
    QString OffText() const { return m_offText; }
    void SetOnText(const QString& t) { SetStatusText(1, t); }
    void SetOffText(const QString& t) { SetStatusText(2, t); }
    // Index 1 is the on state, any other the off state.
    void SetStatusText(int Index, const QString& t);
    QColor OnColor() const { return m_onColor; }
    QColor OffColor() const { return m_offColor; }
    void SetOnColor(const QColor& c) { SetStatusColor(1, c); }
    void SetOffColor(const QColor& c) { SetStatusColor(2, c); }
    void SetStatusColor(int Index, const QColor& c);
    bool State() const { return m_state; }
    void SetState(bool s);
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool v);

    // The number shown by the value styles, and the text of a bound vector.
    double DisplayValue() const { return m_displayValue; }
    QString VectorText() const { return m_vectorText; }
    QColor FontColor() const;

    // Caption and font colour from the style, the value, the state or the vector text.
    void UpdateLabelState();
    void SetupInternalLabel();

protected:
    virtual void WMDataChanged(TMessage& m);
    bool event(QEvent* e) override;
    void Notification(QObject* c, TOperation op) override;
    QObject* NotificationContext() override { return this; }

private:
    void SetCaption(const QString& c);
    void SetFontColor(const QColor& c);

    TQorSerialData* m_item = nullptr; // not owned
    TLabelStyle m_style = lsLabeledValue;
    TChildLabel* m_label = nullptr;
    TResizer* m_resizer = nullptr;
    QString m_dataFormat;
    QString m_onText = QStringLiteral("ON");
    QString m_offText = QStringLiteral("OFF");
    QColor m_onColor;
    QColor m_offColor;
    bool m_state = false;
    bool m_autoSize = true;
    double m_displayValue = 0.0;
    QString m_vectorText = QStringLiteral("n.d.");
};
