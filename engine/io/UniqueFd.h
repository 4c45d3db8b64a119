#pragma once

// An open file descriptor, closed with the object.

#include <unistd.h>

#include <utility>

class TUniqueFd
{
public:
    TUniqueFd() = default;
    explicit TUniqueFd(int Fd) : m_fd(Fd) {}
    ~TUniqueFd() { Reset(); }
    TUniqueFd(TUniqueFd&& Other) noexcept : m_fd(Other.Release()) {}
    TUniqueFd& operator=(TUniqueFd&& Other) noexcept
    {
        Reset(Other.Release());
        return *this;
    }
    TUniqueFd(const TUniqueFd&) = delete;
    TUniqueFd& operator=(const TUniqueFd&) = delete;

    int Get() const { return m_fd; }
    bool IsOpen() const { return m_fd >= 0; }
    int Release() { return std::exchange(m_fd, -1); }
    void Reset(int Fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = Fd;
    }
    // Closes the descriptor; false when the close reports an error (a
    // delayed write error of a network file system, for instance).
    bool Close() { return m_fd < 0 || ::close(std::exchange(m_fd, -1)) == 0; }

private:
    int m_fd = -1;
};
