#include "SaveTarget.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// The system follows at most this many symbolic links in a row.
constexpr int kMostLinks = 40;

QByteArray FolderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
}

QByteArray NameOf(const QByteArray& path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

// Opens a folder for reading where we may, so that it can be flushed and its
// flags read; one we may only pass through for its names alone.
int OpenFolder(int at, const QByteArray& path)
{
    int fd = -1;
    for (const int access : {O_RDONLY | O_NONBLOCK, O_PATH}) {
        do {
            fd = ::openat(at, path.constData(), access | O_DIRECTORY | O_CLOEXEC);
        } while (fd < 0 && errno == EINTR);
        if (fd >= 0 || errno != EACCES)
            break;
    }
    return fd;
}

} // namespace

bool NameHolds(int Folder, const QByteArray& Name, const struct stat* File)
{
    struct stat now
    {
    };
    if (::fstatat(Folder, Name.constData(), &now, AT_SYMLINK_NOFOLLOW) != 0)
        return File == nullptr && errno == ENOENT;
    return File != nullptr && now.st_dev == File->st_dev && now.st_ino == File->st_ino &&
           (now.st_mode & S_IFMT) == (File->st_mode & S_IFMT);
}

TSaveTarget::TSaveTarget(const QByteArray& Path)
{
    Find(Path);
}

bool TSaveTarget::Fail(int Error)
{
    m_error = Error;
    return false;
}

void TSaveTarget::Find(const QByteArray& Path)
{
    m_givenName = NameOf(Path);
    if (Path.isEmpty() || Path.contains('\0')) {
        Fail(ENOENT);
        return;
    }
    if (m_givenName.isEmpty()) {
        Fail(EISDIR);
        return;
    }
    m_givenFolder.Reset(OpenFolder(AT_FDCWD, FolderOf(Path)));
    if (!m_givenFolder.IsOpen()) {
        Fail(errno);
        return;
    }
    // What the kernel itself reaches, a final link followed with its guards.
    const TUniqueFd followed(
        ::openat(m_givenFolder.Get(), m_givenName.constData(), O_PATH | O_CLOEXEC));
    if (followed.IsOpen()) {
        if (::fstat(followed.Get(), &m_file) != 0) {
            Fail(errno);
            return;
        }
        m_exists = true;
    } else if (errno != ENOENT) {
        Fail(errno);
        return;
    }
    m_folder.Reset(::fcntl(m_givenFolder.Get(), F_DUPFD_CLOEXEC, 0));
    m_name = m_givenName;
    if (!m_folder.IsOpen()) {
        Fail(errno);
        return;
    }
    if (!WalkLinks())
        return;
    // Our own walk must end where the kernel's did.
    m_changed = !IsUnchanged();
    m_found = !m_changed;
}

bool TSaveTarget::WalkLinks()
{
    for (;;) {
        struct stat st
        {
        };
        if (::fstatat(m_folder.Get(), m_name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return errno == ENOENT || Fail(errno);
        if (!S_ISLNK(st.st_mode))
            return true;
        if (++m_links > kMostLinks)
            return Fail(ELOOP);
        char text[PATH_MAX];
        const ssize_t size = ::readlinkat(m_folder.Get(), m_name.constData(), text, sizeof text);
        if (size <= 0 || size_t(size) >= sizeof text)
            return Fail(size < 0 ? errno : ENOENT);
        const QByteArray link(text, size);
        const QByteArray name = NameOf(link);
        if (name.isEmpty())
            return Fail(EISDIR);
        // Relative to the folder the link lies in; an absolute one from the
        // root.
        TUniqueFd folder(OpenFolder(m_folder.Get(), FolderOf(link)));
        if (!folder.IsOpen())
            return Fail(errno);
        m_folder = std::move(folder);
        m_name = name;
    }
}
