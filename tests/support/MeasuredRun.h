#pragma once
// Runs a program of the build as an installer's shell would (its own process, standard output
// to a file or /dev/null) and measures it: wall time and peak resident memory, from the
// kernel's account of the child.

#include <QString>
#include <QStringList>

#include <vector>

struct TMeasuredRun
{
    int Exit = -1;           // the exit code; -1 when it did not start or ended by a signal
    double Milliseconds = 0; // from start to end
    double PeakMiB = 0;      // the child's largest resident set
};

// Environment: "NAME=value" entries added to (or replacing in) the current environment.
// Output: where standard output goes (empty: /dev/null); standard error goes to /dev/null.
TMeasuredRun RunMeasured(const QString& Program, const QStringList& Arguments, const QStringList& Environment = {},
                         const QString& Output = QString());

// The median of a benchmark's runs, and their range as "low-high" in Format (printf style).
double Median(std::vector<double> Values);
QString RangeText(const std::vector<double>& Values, const char* Format);
