/*
 * Builds the message for a refused device from the effective user and from the owner, group and
 * mode that stat reports. Since stat follows symbolic links, a linked device name gives the group
 * of its target.
 */
#include "DeviceAccess.h"

#include <QFile>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

QString DeviceGroupName(const QString& Device)
{
    struct stat st{};
    if (Device.isEmpty() || ::stat(QFile::encodeName(Device).constData(), &st) != 0)
        return QString();
    const group* g = ::getgrgid(st.st_gid);
    return g && g->gr_name ? QString::fromLocal8Bit(g->gr_name) : QString();
}

QString DeviceAccessDeniedText(const QString& Device)
{
    const passwd* user = ::getpwuid(::geteuid());
    const QString name = user && user->pw_name ? QString::fromLocal8Bit(user->pw_name) : QStringLiteral("$USER");
    // The group is worth naming only when its members may read and write the device.
    struct stat st{};
    // Both the read and the write bit must be set; with only one of them, joining the group would
    // not help.
    const bool groupMayUse = ::stat(QFile::encodeName(Device).constData(), &st) == 0
                             && (st.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP);
    const QString group = groupMayUse ? DeviceGroupName(Device) : QString();
    if (group.isEmpty())
        return QStringLiteral("Permission denied on %1: the user %2 may not open it.").arg(Device, name);
    // The three-argument arg fills all places in one pass, so a percent sign in the device name is
    // not taken for a place.
    return QStringLiteral("Permission denied on %1: the user %2 must belong to the group \"%3\" "
                          "(sudo adduser %2 %3, then log out and in again).")
        .arg(Device, name, group);
}
