/*
 * Checks ownership, free notification and the loading state of components. A watcher registers
 * interest in an object with FreeNotification and gets one Notification call when that object is
 * destroyed, which is its chance to drop a plain pointer to it. The probes record such calls in
 * counters, some kept outside the watcher so that they can still be read after its death. The
 * tests vary who dies first, repeat registrations and removals, and use the mechanism both through
 * TComponent and through the mixin. The loading tests follow BeginLoading and EndLoading to the
 * single Loaded call.
 */
#include "Component.h"

#include <gtest/gtest.h>

#include <QPointer>

#include <memory>

namespace {

// Holds a plain pointer that must be cleared when the pointed-to object goes away.
class TWatcher : public TComponent
{
public:
    using TComponent::TComponent;
    QObject* Held = nullptr;
    int* Removals = nullptr; // counted outside, so a call after our death would show

    void Hold(QObject* c)
    {
        Held = c;
        FreeNotification(c);
    }

protected:
    void Notification(QObject* c, TOperation op) override
    {
        // Compares addresses only, since c is already being destroyed. A watcher may be registered
        // with several objects, so a notice about another one must leave Held alone.
        if (op == TOperation::opRemove && c == Held) {
            Held = nullptr;
            if (Removals)
                ++*Removals;
        }
    }
};

// The mixin on a plain QObject, as widgets use it.
class TWatchingObject : public QObject, public TFreeNotifications
{
public:
    QObject* Held = nullptr;
    int Calls = 0;

protected:
    void Notification(QObject* c, TOperation) override
    {
        ++Calls;
        if (c == Held)
            Held = nullptr;
    }
    // TWatchingObject inherits QObject and the mixin side by side, so this hands the mixin the
    // QObject it belongs to.
    QObject* NotificationContext() override { return this; }
};

class TLoadingProbe : public TComponent
{
public:
    using TComponent::TComponent;
    int LoadedCalls = 0;
    // Starts as true so that the test also fails if Loaded is never called.
    bool LoadingSeenInLoaded = true;

protected:
    void Loaded() override
    {
        ++LoadedCalls;
        LoadingSeenInLoaded = IsLoading();
    }
};

TEST(Component, OwnerOwnsAndNameIsTheObjectName)
{
    auto owner = std::make_unique<TComponent>();
    // A QPointer turns null when its object is destroyed, so the child's end can be checked
    // without touching freed memory.
    QPointer<TComponent> child = new TComponent(owner.get());
    child->SetName("TIPO_ACCENSIONE");
    EXPECT_EQ(child->Owner(), owner.get());
    EXPECT_EQ(child->objectName(), QStringLiteral("TIPO_ACCENSIONE"));
    EXPECT_EQ(owner->findChild<TComponent*>("TIPO_ACCENSIONE"), child.data());
    owner.reset();
    EXPECT_TRUE(child.isNull());
}

TEST(FreeNotification, ClearsThePlainPointerOnce)
{
    int removals = 0;
    TWatcher w;
    w.Removals = &removals;
    auto* item = new QObject;
    w.Hold(item);
    w.FreeNotification(item); // asking twice still tells once
    delete item;
    EXPECT_EQ(w.Held, nullptr);
    EXPECT_EQ(removals, 1);
}

TEST(FreeNotification, RemoveFreeNotificationStopsIt)
{
    int removals = 0;
    TWatcher w;
    w.Removals = &removals;
    auto* item = new QObject;
    w.Hold(item);
    w.RemoveFreeNotification(item);
    w.RemoveFreeNotification(item); // not watched any more: harmless
    // Once notification is removed, nothing clears Held. It is only compared with this copy after
    // the delete and must not be dereferenced.
    QObject* const before = w.Held;
    delete item;
    EXPECT_EQ(w.Held, before);
    EXPECT_EQ(removals, 0);
}

TEST(FreeNotification, WatcherDestroyedFirstIsNotCalled)
{
    int removals = 0;
    auto* item = new QObject;
    {
        TWatcher w;
        w.Removals = &removals;
        w.Hold(item);
    }
    delete item; // must not reach the destroyed watcher
    EXPECT_EQ(removals, 0);
}

TEST(FreeNotification, SiblingsFreedByTheirOwnerInEitherOrder)
{
    int removals = 0;
    {
        // QObject deletes its children in the order they were added: itemFirst, watcher, itemLast.
        // Only the first deletion finds the watcher alive, hence one removal.
        auto owner = std::make_unique<QObject>();
        auto* itemFirst = new QObject(owner.get());
        auto* watcher = new TWatcher(owner.get());
        auto* itemLast = new QObject(owner.get());
        watcher->Removals = &removals;
        watcher->Hold(itemFirst);      // destroyed before the watcher: told
        watcher->FreeNotification(itemLast); // destroyed after it: silent
    }
    EXPECT_EQ(removals, 1);
}

TEST(FreeNotification, WorksOnAnyQObjectThroughTheMixin)
{
    TWatchingObject w;
    auto* a = new QObject;
    auto* b = new QObject;
    w.Held = a;
    w.FreeNotification(a);
    w.FreeNotification(b);
    // Calls counts every notice while Held reacts only to its own object, so deleting b raises the
    // count to 1 and leaves a in place.
    delete b;
    EXPECT_EQ(w.Held, a);
    EXPECT_EQ(w.Calls, 1);
    delete a;
    EXPECT_EQ(w.Held, nullptr);
    EXPECT_EQ(w.Calls, 2);
    w.FreeNotification(nullptr); // ignored
}

TEST(ComponentLoading, EndLoadingCallsLoadedOnce)
{
    TLoadingProbe p;
    EXPECT_FALSE(p.IsLoading());
    p.BeginLoading();
    EXPECT_TRUE(p.IsLoading());
    EXPECT_TRUE(p.ComponentState() & csLoading);
    p.EndLoading();
    EXPECT_EQ(p.LoadedCalls, 1);
    // The loading flag is already cleared when Loaded runs, so an override may rely on IsLoading
    // being false.
    EXPECT_FALSE(p.LoadingSeenInLoaded);
    EXPECT_FALSE(p.IsLoading());
    p.EndLoading(); // not loading: nothing more
    EXPECT_EQ(p.LoadedCalls, 1);
}

} // namespace
