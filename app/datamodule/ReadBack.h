#pragma once
// The check after a configuration has been written into the unit: every datum written is
// read back and compared with what was written, so that a unit that lost values (a reset
// during the load, a write it acknowledged but did not keep) is caught.

#include <QList>
#include <QStringList>
#include <functional>

class TQorNumber;

class TReadBack
{
public:
    // Item has just been written: its value in memory is what the unit received. A later
    // write of the same byte replaces this one as the byte's expected content.
    void Written(TQorNumber* Item);
    bool IsEmpty() const { return m_written.isEmpty(); }
    int Count() const { return int(m_written.size()); }

    // Reads each written byte once and compares every item written into it, by its own bits.
    // Progress gets the percentage done. True when every item was read and matched; else
    // Different names the items whose bits differ and Unread those that could not be read.
    bool Verify(const std::function<void(int Percent)>& Progress);

    QStringList Different;
    QStringList Unread;

private:
    struct TWrite
    {
        TQorNumber* Item;
        int Raw;
    };
    QList<TWrite> m_written;
};
