#pragma once
// The raw values of a vector (one row) or of a matrix (rows), and the copy of them that a
// failed read falls back on.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

using TRawRow = std::vector<std::int32_t>;
using TRawRows = std::vector<TRawRow>;

// Element by element into the existing storage, which is never reallocated: callers may hold
// the address of an element across a read. Elements beyond the shorter side are left alone.
inline void CopyRawValues(const TRawRow& From, TRawRow& To)
{
    std::copy_n(From.begin(), std::min(From.size(), To.size()), To.begin());
}

inline void CopyRawValues(const TRawRows& From, TRawRows& To)
{
    for (std::size_t r = 0; r < From.size() && r < To.size(); ++r)
        CopyRawValues(From[r], To[r]);
}

template <class TValues>
class TRawBackup
{
public:
    bool Held() const { return m_held; }
    // A fresh copy, dropping an older one.
    void Take(const TValues& Values)
    {
        m_copy = Values;
        m_held = true;
    }
    void Drop()
    {
        m_copy = TValues();
        m_held = false;
    }
    // Puts the copy back and drops it; nothing without a copy.
    void RestoreInto(TValues& Values)
    {
        if (!m_held)
            return;
        CopyRawValues(m_copy, Values);
        Drop();
    }

private:
    TValues m_copy;
    bool m_held = false;
};
