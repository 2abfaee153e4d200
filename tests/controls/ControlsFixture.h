#pragma once
// What the control tests share: a shown, active window to put controls on, in-memory
// parameters (no connection: reads keep the value, writes store it), the comma locale, and
// plain mouse events for hover moves (which no button holds).

#include "QorNumber.h"

#include <QApplication>
#include <QLocale>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

class ControlsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->resize(800, 600);
        items = std::make_unique<QObject>();
    }

    void TearDown() override
    {
        window.reset();
        items.reset();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    // Shows a window (the fixture's by default) and waits until it is the active one, so
    // that focus moves happen.
    void ShowWindow() { ShowActive(window.get()); }
    static void ShowActive(QWidget* w)
    {
        w->show();
        QApplication::setActiveWindow(w);
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }

    // A parameter in memory with the given limits, step and value.
    TQorNumber* Number(double Min, double Max, double Precision, double Value)
    {
        return Configure(new TQorNumber(items.get()), Min, Max, Precision, Value);
    }

    // A parameter with hundredths: raw = user x 100.
    TQorNumber* Hundredths(double Min, double Max, double Precision, double Value)
    {
        auto* n = new TQorNumber(items.get());
        n->SetTransformation(ttFormula);
        n->SetCoeffD(100);
        return Configure(n, Min, Max, Precision, Value);
    }

    static TQorNumber* Configure(TQorNumber* n, double Min, double Max, double Precision,
                                 double Value)
    {
        n->SetValueMax(Max);
        n->SetValueMin(Min);
        n->SetPrecision(Precision);
        n->SetDefaultValue(Value);
        n->ResetDefault(false);
        return n;
    }

    static void UseCommaLocale() { QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy)); }

    static void Hover(QWidget* w, QPoint p)
    {
        QMouseEvent e(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    }

    static void DragTo(QWidget* w, QPoint p)
    {
        QMouseEvent e(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton, Qt::LeftButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    }

    static void Press(QWidget* w, QPoint p) { QTest::mousePress(w, Qt::LeftButton, {}, p); }
    static void Release(QWidget* w, QPoint p) { QTest::mouseRelease(w, Qt::LeftButton, {}, p); }

    std::unique_ptr<QWidget> window;
    std::unique_ptr<QObject> items;
};
