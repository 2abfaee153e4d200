#include "MessageBoxSink.h"

#include <QApplication>
#include <QMessageBox>

void TMessageBoxSink::ShowError(const QString& Caption, const QString& Text)
{
    QMessageBox box(QMessageBox::Critical, Caption, Text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}
