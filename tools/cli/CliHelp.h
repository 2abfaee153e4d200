#pragma once
// corvina-cli's help: the overview ("corvina-cli --help", "corvina-cli help") and one text per
// command ("corvina-cli help COMMAND", "corvina-cli COMMAND --help"). A new command adds its
// entry to the table in CliHelp.cpp.

#include <QString>
#include <QStringList>

struct TCliCommandHelp
{
    const char* Name;
    const char* Synopsis; // the arguments, e.g. "FILE1 [FILE2]"
    const char* Summary;  // one line for the overview
    const char* Details;  // the command's own text: what it does, its options, "-"
};

const QList<TCliCommandHelp>& CliCommandHelps();
// The entry of Name; nullptr when there is no such command.
const TCliCommandHelp* FindCliCommandHelp(const QString& Name);

QString CliUsage();
QString CliCommandUsage(const TCliCommandHelp& Command);
