/*
 * Tracks the bytes that tickets hold under one lock: Enter and Exchange wait until the new bytes
 * fit, Take adds them and works out the capacity left, and KeepSpare passes that room on once the
 * lock is released.
 */
#include "MemoryGate.h"

#include <algorithm>

TMemoryGate::TTicket TMemoryGate::Enter(int64_t Bytes)
{
    Bytes = std::max<int64_t>(Bytes, 0);
    int64_t room;
    {
        std::unique_lock<std::mutex> lock(m_lock);
        m_left.wait(lock, [&] { return m_held == 0 || m_held + Bytes <= m_capacity; });
        room = Take(Bytes);
    }
    KeepSpare(room);
    return TTicket(*this, Bytes);
}

int64_t TMemoryGate::Held() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_held;
}

int64_t TMemoryGate::Take(int64_t Bytes)
{
    m_held += Bytes;
    // Clamped at zero: a capacity of 100 with a lone 150-byte ticket gives a room of 0, not -50.
    return std::max<int64_t>(m_capacity - m_held, 0);
}

void TMemoryGate::KeepSpare(int64_t Room) const
{
    // Outside the lock: giving memory back may take a while, and the others
    // go on meanwhile. A later ticket tells it a smaller room in turn.
    if (m_keepSpare)
        m_keepSpare(Room);
}

void TMemoryGate::Leave(int64_t Bytes)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_held -= Bytes;
    }
    m_left.notify_all();
}

void TMemoryGate::TTicket::Raise(int64_t Bytes)
{
    if (Bytes <= m_bytes)
        return;
    m_gate.Exchange(m_bytes, Bytes);
    m_bytes = Bytes;
}

void TMemoryGate::Exchange(int64_t Held, int64_t Bytes)
{
    int64_t room;
    {
        std::unique_lock<std::mutex> lock(m_lock);
        m_held -= Held;
        // Waiters are woken before this one waits, so others that now fit need not wait behind it.
        m_left.notify_all();
        m_left.wait(lock, [&] { return m_held == 0 || m_held + Bytes <= m_capacity; });
        room = Take(Bytes);
    }
    KeepSpare(room);
}
