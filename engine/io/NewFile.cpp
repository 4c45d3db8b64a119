#include "NewFile.h"

#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Whether a file opened with O_TMPFILE can be given a name: through
// /proc/self/fd, which every process may use for its own files.
bool UnnamedFilesCanBeNamed()
{
    return ::access("/proc/self/fd", X_OK) == 0;
}

// The path through which the kernel names the unnamed file Fd.
QByteArray UnnamedPath(int fd)
{
    return "/proc/self/fd/" + QByteArray::number(fd);
}

} // namespace

TNewFile::TNewFile(int Folder, const QByteArray& Name, mode_t Mode) : m_folder(Folder), m_name(Name)
{
    if (UnnamedFilesCanBeNamed()) {
        m_fd.Reset(::openat(Folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, Mode));
        m_unnamed = m_fd.IsOpen();
        // Older kernels take O_TMPFILE for O_DIRECTORY; many file systems
        // make no unnamed files.
        if (!m_unnamed && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            m_error = errno;
            return;
        }
    }
    if (!m_unnamed && !MakeHidden(Mode))
        m_error = errno;
}

TNewFile::~TNewFile()
{
    if (!m_hidden.isEmpty())
        ::unlinkat(m_folder, m_hidden.constData(), 0);
}

bool TNewFile::TakeHiddenName(const std::function<bool(const QByteArray&)>& take)
{
    // A part of the name only, so that the new name fits where the old did.
    const QByteArray stem = '.' + m_name.left(40) + '.';
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name =
            stem + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        if (take(name)) {
            m_hidden = name;
            return true;
        }
        if (errno != EEXIST && errno != EINTR)
            return false;
    }
    errno = EEXIST;
    return false;
}

bool TNewFile::MakeHidden(mode_t Mode)
{
    return TakeHiddenName([this, Mode](const QByteArray& name) {
        m_fd.Reset(
            ::openat(m_folder, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, Mode));
        return m_fd.IsOpen();
    });
}

bool TNewFile::GiveHiddenName()
{
    if (!m_unnamed)
        return true;
    const QByteArray self = UnnamedPath(m_fd.Get());
    m_unnamed = !TakeHiddenName([this, &self](const QByteArray& name) {
        return ::linkat(AT_FDCWD, self.constData(), m_folder, name.constData(),
                        AT_SYMLINK_FOLLOW) == 0;
    });
    return !m_unnamed;
}

bool TNewFile::GiveName()
{
    if (m_unnamed)
        return ::linkat(AT_FDCWD, UnnamedPath(m_fd.Get()).constData(), m_folder, m_name.constData(),
                        AT_SYMLINK_FOLLOW) == 0;
    if (::renameat2(m_folder, m_hidden.constData(), m_folder, m_name.constData(),
                    RENAME_NOREPLACE) != 0) {
        // A file system that cannot refuse to replace: the name is taken
        // as it is.
        if (errno != EINVAL ||
            ::renameat(m_folder, m_hidden.constData(), m_folder, m_name.constData()) != 0)
            return false;
    }
    m_hidden.clear();
    return true;
}
