// The program's message box with a long list of parameters: the list goes into the box's
// details, so the box stays on an 800 x 600 screen with its OK button.

#include "MessageBoxSink.h"
#include "NextModal.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(MessageBoxSinkTest, ALongListStaysInTheDetailsAndTheBoxOnTheScreen)
{
    QStringList captions;
    for (int i = 0; i < 60; ++i)
        captions << QStringLiteral("Parameter caption number %1").arg(i);
    QSize size;
    bool okVisible = false;
    QString details;
    OnNextModal<QMessageBox>([&](QMessageBox* b) {
        size = b->frameGeometry().size();
        QPushButton* ok = qobject_cast<QPushButton*>(b->button(QMessageBox::Ok));
        okVisible = ok && ok->isVisible();
        details = b->detailedText();
        b->accept();
    });
    TMessageBoxSink sink;
    sink.ShowError(QStringLiteral("Comunication Error"),
                   QStringLiteral("The ECU was lost during the load. Parameters that did not reach it: 60"),
                   captions.join(QLatin1Char('\n')));
    EXPECT_EQ(details, captions.join(QLatin1Char('\n')));
    EXPECT_TRUE(okVisible);
    EXPECT_LE(size.height(), 600);
    EXPECT_LE(size.width(), 800);
}

} // namespace
