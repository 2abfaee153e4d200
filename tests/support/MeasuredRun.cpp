/*
 * Starts a child process with its own environment and output, waits for it and turns the kernel's
 * figures into milliseconds and MiB. Two helpers then condense the figures of several runs. A run
 * that cannot be started or waited for returns the defaults, with Exit at -1.
 */
#include "MeasuredRun.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcessEnvironment>

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

TMeasuredRun RunMeasured(const QString& Program, const QStringList& Arguments, const QStringList& Environment,
                         const QString& Output)
{
    TMeasuredRun r;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& e : Environment) {
        // Splits at the first equals sign, so a value may contain more of them.
        const qsizetype eq = e.indexOf(u'=');
        env.insert(e.left(eq), e.mid(eq + 1));
    }
    std::vector<QByteArray> args{QFile::encodeName(Program)}, vars;
    for (const QString& a : Arguments)
        args.push_back(a.toLocal8Bit());
    for (const QString& e : env.toStringList())
        vars.push_back(e.toLocal8Bit());
    // These pointers lead into the byte arrays above, which must be complete by now and outlive
    // the spawn.
    std::vector<char*> argv, envp;
    for (QByteArray& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (QByteArray& e : vars)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray out = Output.isEmpty() ? QByteArray("/dev/null") : QFile::encodeName(Output);
    posix_spawn_file_actions_addopen(&actions, 1, out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    QElapsedTimer clock;
    // Started before the spawn, so creating the process counts as well.
    clock.start();
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return r;
    int status = 0;
    rusage usage{};
    // A signal can interrupt the wait; only then is it repeated.
    while (wait4(pid, &status, 0, &usage) < 0)
        if (errno != EINTR)
            return r;
    r.Milliseconds = clock.nsecsElapsed() / 1e6;
    // Linux gives ru_maxrss in KiB: 2048 becomes 2 MiB.
    r.PeakMiB = usage.ru_maxrss / 1024.0;
    r.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

double Median(std::vector<double> Values)
{
    std::sort(Values.begin(), Values.end());
    // An even count takes the upper middle value: 1, 2, 3, 4 gives 3.
    return Values.empty() ? 0 : Values[Values.size() / 2];
}

QString RangeText(const std::vector<double>& Values, const char* Format)
{
    if (Values.empty())
        return QString();
    const auto [lo, hi] = std::minmax_element(Values.begin(), Values.end());
    // Format is used once for each end, so it must take exactly one double.
    return QString::asprintf(Format, *lo) + QStringLiteral("-") + QString::asprintf(Format, *hi);
}
