/*
 * Shows each message in a modal box built on the stack: exec() returns only once the user has
 * closed it, so the caller waits. Empty details leave the box without its details button.
 */
#include "MessageBoxSink.h"

#include <QApplication>
#include <QMessageBox>

void TMessageBoxSink::ShowError(const QString& Caption, const QString& Text, const QString& Details)
{
    QMessageBox box(QMessageBox::Critical, Caption, Text, QMessageBox::Ok, QApplication::activeWindow());
    if (!Details.isEmpty())
        box.setDetailedText(Details);
    box.exec();
}

void TMessageBoxSink::ShowInformation(const QString& Caption, const QString& Text)
{
    QMessageBox box(QMessageBox::Information, Caption, Text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}
