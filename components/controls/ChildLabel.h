#pragma once
// The caption label a bound control keeps beside itself. It stands on the owner's parent and
// follows every move, resize, reparenting, show and hide of its owner; a click puts the focus
// into the owner when the owner can take it.

#include "Component.h"
#include "ControlTypes.h"

#include <QLabel>
#include <functional>

class TChildLabel : public QLabel, public TFreeNotifications
{
    Q_OBJECT
    Q_PROPERTY(Ctl::TLabelPosition LabelPosition READ LabelPosition WRITE SetLabelPosition)
    Q_PROPERTY(int LabelSpacing READ LabelSpacing WRITE SetLabelSpacing)
    Q_PROPERTY(Ctl::TAlignment Alignment READ Alignment WRITE SetLabelAlignment)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
    Q_PROPERTY(int Width READ width WRITE SetWidth)
    Q_PROPERTY(int Height READ height WRITE SetHeight)
    Q_PROPERTY(int Left READ Left)
    Q_PROPERTY(int Top READ Top)
    Q_PROPERTY(QWidget* FocusControl READ FocusControl WRITE SetFocusControl)

public:
    explicit TChildLabel(QWidget* Owner);
    ~TChildLabel() override;

    QWidget* OwnerControl() const { return m_owner; }

    TLabelPosition LabelPosition() const { return m_position; }
    void SetLabelPosition(TLabelPosition p);
    int LabelSpacing() const { return m_spacing; }
    void SetLabelSpacing(int s);
    TAlignment Alignment() const { return m_alignment; }
    void SetLabelAlignment(TAlignment a);

    QString Caption() const { return text(); }
    // Set the caption here rather than with setText, so that the label sizes itself to it
    // and stays anchored beside its owner.
    void SetCaption(const QString& c);
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool v);
    void SetWidth(int w) { resize(w, height()); }
    void SetHeight(int h) { resize(width(), h); }
    int Left() const { return x(); }
    int Top() const { return y(); }

    QWidget* FocusControl() const { return m_focusControl; }
    void SetFocusControl(QWidget* c);

    // Size to the caption (with AutoSize), then stand again beside the owner.
    void AdjustBounds();
    // Repaint and re-place; the owner's moves and resizes do this.
    void Update();

    // The label's top-left point beside an owner at OwnerRect for a label of LabelSize.
    static QPoint Placement(const QRect& OwnerRect, const QSize& LabelSize, TLabelPosition Position,
                            int Spacing, TAlignment Alignment);

    std::function<void(QObject* Sender)> OnClick;

protected:
    virtual void Click();
    void Place();

    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void Notification(QObject* c, TOperation op) override;
    QObject* NotificationContext() override { return this; }

private:
    void FollowOwnerParent();

    QWidget* m_owner = nullptr;        // not owned
    QWidget* m_focusControl = nullptr; // not owned
    TLabelPosition m_position = lpLeft;
    int m_spacing = 80;
    TAlignment m_alignment = taLeftJustify;
    bool m_autoSize = true;
    bool m_pressed = false;
};
