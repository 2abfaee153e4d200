#pragma once
// The component model on QObject: the owner is the parent and owns its components, the name
// is the objectName, removal notifications let a holder of a plain pointer clear it when the
// pointed-to object is destroyed, and a loading state brackets the setting of a component's
// description so that its Loaded() runs once everything is set.

#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QString>

enum class TOperation { opInsert, opRemove };

// Component state flags.
enum TComponentStateFlag : unsigned {
    csLoading = 1u << 0,   // the description is being applied
    csDestroying = 1u << 1,
};

// Mixin for any QObject (components and widgets alike) that keeps plain pointers to others.
// FreeNotification(c) asks to be told through Notification(c, opRemove) when c is destroyed.
class TFreeNotifications
{
public:
    virtual ~TFreeNotifications();

    void FreeNotification(QObject* c);
    void RemoveFreeNotification(QObject* c);

protected:
    // Called while c is being destroyed: only compare the pointer, never use the object.
    virtual void Notification(QObject* c, TOperation op) { (void)c; (void)op; }
    // The QObject side of this mixin; the connection's context, so it ends with us.
    virtual QObject* NotificationContext() = 0;

private:
    QHash<QObject*, QMetaObject::Connection> m_watched;
};

class TComponent : public QObject, public TFreeNotifications
{
    Q_OBJECT
public:
    explicit TComponent(QObject* Owner = nullptr);
    ~TComponent() override;

    QObject* Owner() const { return parent(); }
    QString Name() const { return objectName(); }
    void SetName(const QString& n) { setObjectName(n); }

    unsigned ComponentState() const { return m_state; }
    bool IsLoading() const { return m_state & csLoading; }

    // Start and end applying a description; EndLoading calls Loaded().
    void BeginLoading() { m_state |= csLoading; }
    void EndLoading();

protected:
    virtual void Loaded() {}
    QObject* NotificationContext() override { return this; }

private:
    unsigned m_state = 0;
};
