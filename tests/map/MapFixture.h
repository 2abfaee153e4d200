#pragma once
// What the map tests share: a shown window with a grid on it, maps and breakpoint vectors
// kept in memory (no connection; what memory holds counts as read, also after a write), and
// a driver for the modal dialogs the grid opens.

#include "QorGrid.h"
#include "QorMatrix.h"
#include "QorVector.h"

#include <QApplication>
#include <QPaintEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

class MapFixture : public ::testing::Test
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
    }

    void ShowWindow()
    {
        window->show();
        QApplication::setActiveWindow(window.get());
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // A cols x rows map of hundredths (-327.68 to 327.67), element (r, c) = Value(r, c).
    TQorMatrix* Map(int Cols, int Rows, const std::function<double(int, int)>& Value = nullptr)
    {
        auto* m = new TQorMatrix(items.get());
        m->SetDataLength(2);
        m->SetSigned(true);
        m->SetTransformation(ttFormula);
        m->SetCoeffs(QStringLiteral("(1 0 0 100)"));
        m->SetDisableLimits(true);
        m->SetColCount(Cols);
        m->SetRowCount(Rows);
        KeptInMemory(m);
        for (int r = 0; r < Rows; ++r)
            for (int c = 0; c < Cols; ++c)
                m->SetData(Value ? Value(r, c) : 0.0, r, c);
        return m;
    }

    // A vector of whole numbers holding the given breakpoints.
    TQorVector* Breakpoints(const std::vector<double>& Values)
    {
        auto* v = new TQorVector(items.get());
        v->SetDataLength(2);
        v->SetSigned(true);
        v->SetDisableLimits(true);
        v->SetArrayDimension(int(Values.size()));
        KeptInMemory(v);
        for (std::size_t i = 0; i < Values.size(); ++i)
            v->SetData(Values[i], unsigned(i));
        return v;
    }

    // Offline, what the item keeps is what the unit would give back.
    static void KeptInMemory(TQorSerialData* d)
    {
        d->SetDataLoaded(true);
    }

    // A grid on the window at (10, 10), w x h, over the map and axes given.
    TQorGrid* Grid(int w, int h, TQorMatrix* m = nullptr, TQorVector* cols = nullptr, TQorVector* rows = nullptr)
    {
        auto* g = new TQorGrid(window.get());
        g->setObjectName(QStringLiteral("QorGridMappa"));
        g->setGeometry(10, 10, w, h);
        g->ColReferences()->SetData(cols);
        g->RowReferences()->SetData(rows);
        g->SetMatrix(m);
        return g;
    }

    // Runs Open (which shows a modal dialog) while Steps handle the modal widgets in turn:
    // each step gets the active modal widget and returns once it has acted.
    // Runs Open (which shows a modal dialog) while Steps handle the modal widgets in turn:
    // step k gets the k-th modal widget that becomes active. A step may open the next one
    // (a message box inside a dialog's OK); each step has a timer of its own, since a timer
    // does not fire again inside its own slot.
    static void WithModal(const std::function<void()>& Open, std::vector<std::function<void(QWidget*)>> Steps)
    {
        std::size_t next = 0;
        std::vector<QWidget*> handled;
        std::vector<std::unique_ptr<QTimer>> timers;
        for (std::size_t k = 0; k < Steps.size(); ++k) {
            auto t = std::make_unique<QTimer>();
            t->setInterval(5);
            QObject::connect(t.get(), &QTimer::timeout, [&, k] {
                QWidget* m = QApplication::activeModalWidget();
                if (next != k || !m || std::find(handled.begin(), handled.end(), m) != handled.end())
                    return;
                handled.push_back(m);
                ++next;
                Steps[k](m);
            });
            t->start();
            timers.push_back(std::move(t));
        }
        Open();
        timers.clear();
        EXPECT_EQ(next, Steps.size()) << "not every dialog step ran";
    }

    // Collects the regions that a widget paints.
    struct PaintSpy : QObject
    {
        QRegion Painted;
        int Paints = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint) {
                Painted += static_cast<QPaintEvent*>(e)->region();
                ++Paints;
            }
            return false;
        }
    };

    static double Value(TQorMatrix* m, int r, int c)
    {
        double v = 0;
        m->GetData(&v, r, c);
        return v;
    }

    std::unique_ptr<QWidget> window;
    std::unique_ptr<QObject> items;
};
