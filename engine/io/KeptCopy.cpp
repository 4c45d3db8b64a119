#include "KeptCopy.h"

#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr off_t kBlock = 1 << 20;

// The mark of a copy that is not whole yet.
constexpr char kPartial[] = ".partial";
constexpr qsizetype kPartialBytes = sizeof kPartial - 1;

// Where the copies go below the user's cache folder.
constexpr char kProgramFolder[] = "orvo";
constexpr char kKeptFolder[] = "kept-while-saving";

// A copy's folder beside its file is named after the file, cut to this
// many bytes so that the whole name fits, then the mark and the file's tag.
constexpr qsizetype kBesideStemBytes = 40;
constexpr char kBesideMark[] = ".kept-";

// Random endings tried for a copy's folder before giving up.
constexpr int kMostNameTries = 100;
// The longest random ending: a 32-bit number in base 36.
constexpr qsizetype kRandomBytes = 7;

// The most entries of a folder looked at for copies cut short, so that a
// folder of a million files cannot hold a save up.
constexpr int kMostEntriesLooked = 4096;

// The first Bytes of Name, not ending in the middle of a character.
QByteArray Stem(const QByteArray& Name, qsizetype Bytes)
{
    if (Name.size() <= Bytes)
        return Name;
    qsizetype end = Bytes;
    while (end > 0 && (uchar(Name[end]) & 0xC0) == 0x80)
        --end;
    return Name.left(end);
}

// The name of the copy of the file Name while it is made: Name, cut where
// it would not fit with the mark, and the mark.
QByteArray PartialName(const QByteArray& Name)
{
    return Stem(Name, NAME_MAX - kPartialBytes) + kPartial;
}

// The start of the name of every copy's folder for the file File: its device
// and inode, then a random ending.
QByteArray TagOf(const struct stat& File)
{
    return QByteArray::number(qulonglong(File.st_dev), 16) + '-' +
           QByteArray::number(qulonglong(File.st_ino), 16) + '-';
}

QByteArray RandomEnding()
{
    return QByteArray::number(QRandomGenerator::global()->generate(), 36);
}

// Whether Entry is the name of a copy's folder that we made for the file of
// Tag: in the cache the tag and a random ending, beside the file a hidden
// name, the mark, the tag and a random ending.
bool RecordsFile(const QByteArray& Entry, bool Beside, const QByteArray& Tag)
{
    const QByteArray start = Beside ? kBesideMark + Tag : Tag;
    const qsizetype at = Entry.lastIndexOf(start);
    if (Beside ? at <= 0 || !Entry.startsWith('.') : at != 0)
        return false;
    const QByteArray ending = Entry.mid(at + start.size());
    return !ending.isEmpty() && ending.size() <= kRandomBytes &&
           std::all_of(ending.begin(), ending.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); });
}

// The user's cache folder as given: $XDG_CACHE_HOME where it is a full
// path, else ".cache" in $HOME; empty without either.
QByteArray CacheRoot()
{
    QByteArray root = qgetenv("XDG_CACHE_HOME");
    if (!root.startsWith('/')) {
        const QByteArray home = qgetenv("HOME");
        root = home.startsWith('/') ? home + "/.cache" : QByteArray();
    }
    while (root.size() > 1 && root.endsWith('/'))
        root.chop(1);
    return root;
}

int OpenAt(int Folder, const char* Name, int Flags, mode_t Mode = 0)
{
    int fd;
    do {
        fd = ::openat(Folder, Name, Flags | O_CLOEXEC, Mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Opens the folder Name in Folder, never through a link, where it is the
// saver's alone: the saver's own, and no one else may write it. A folder of
// ours that others may only read or enter (as a folder made with the usual
// umask is) is closed to them first. -1 with errno where it is not ours.
int OpenOwnFolder(int Folder, const char* Name)
{
    const int fd = OpenAt(Folder, Name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    if (fd < 0)
        return -1;
    struct stat st
    {
    };
    int error = EPERM;
    if (::fstat(fd, &st) != 0)
        error = errno;
    else if (st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0) {
        if ((st.st_mode & 077) == 0 || ::fchmod(fd, st.st_mode & 0700) == 0)
            return fd;
        error = errno;
    }
    ::close(fd);
    errno = error;
    return -1;
}

// The same, made first where it is missing.
int MakeOwnFolder(int Folder, const char* Name)
{
    if (::mkdirat(Folder, Name, 0700) != 0 && errno != EEXIST)
        return -1;
    return OpenOwnFolder(Folder, Name);
}

// Removes the empty folder Name of Parent where it is still the folder open
// as Fd.
void RemoveFolder(int Parent, const QByteArray& Name, int Fd)
{
    struct stat opened
    {
    };
    struct stat named
    {
    };
    if (::fstat(Fd, &opened) == 0 &&
        ::fstatat(Parent, Name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        opened.st_dev == named.st_dev && opened.st_ino == named.st_ino)
        ::unlinkat(Parent, Name.constData(), AT_REMOVEDIR);
}

// The names in the open folder Folder, at most Most of them.
std::vector<QByteArray> EntriesOf(int Folder, int Most)
{
    std::vector<QByteArray> names;
    const int fd = OpenAt(Folder, ".", O_RDONLY | O_DIRECTORY);
    DIR* const dir = fd < 0 ? nullptr : ::fdopendir(fd);
    if (dir == nullptr) {
        if (fd >= 0)
            ::close(fd);
        return names;
    }
    for (int looked = 0; looked < Most + 2; ++looked) {
        const dirent* const entry = ::readdir(dir);
        if (entry == nullptr)
            break;
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.push_back(name);
        if (int(names.size()) == Most)
            break;
    }
    ::closedir(dir);
    return names;
}

// Copies the first Size bytes of From through Write; false (errno) when
// fewer could be read or written.
bool CopyBytes(int From, off_t Size, const TKeptCopy::TWriteAt& Write)
{
    std::vector<char> buffer(size_t(std::min(Size, kBlock)));
    off_t done = 0;
    while (done < Size) {
        const ssize_t n = ::pread(From, buffer.data(), size_t(std::min(Size - done, kBlock)), done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // The file grew shorter under us.
            if (n == 0)
                errno = EIO;
            return false;
        }
        if (!WriteWhole(Write, buffer.data(), n, done))
            return false;
        done += n;
    }
    return true;
}

// Whether a lock that failed with Error is held by another.
bool IsHeld(int Error)
{
    return Error == EWOULDBLOCK || Error == EINTR;
}

// Whether a copy that failed with Error may yet be made in another folder:
// the cache's disk is full, read-only or closed to us.
bool AnotherFolderMayTakeIt(int Error)
{
    return Error == ENOSPC || Error == EDQUOT || Error == EROFS || Error == EACCES ||
           Error == EPERM;
}

} // namespace

bool WriteWhole(const TKeptCopy::TWriteAt& WriteAt, const char* Data, qint64 Size, off_t Offset)
{
    qint64 done = 0;
    while (done < Size) {
        const ssize_t n = WriteAt(Data + done, size_t(Size - done), off_t(Offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        done += n;
    }
    return true;
}

TKeptCopy::TFd& TKeptCopy::TFd::operator=(TFd&& Other) noexcept
{
    if (this != &Other) {
        Reset();
        m_fd = Other.m_fd;
        Other.m_fd = -1;
    }
    return *this;
}

void TKeptCopy::TFd::Reset()
{
    // Closed on the way out of a failure, which errno still tells.
    const int error = errno;
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    errno = error;
}

TKeptCopy::TKeptCopy(int Fd, const struct stat& File, int FolderFd, const QByteArray& Name)
    : m_size(File.st_size)
{
    if (Name.isEmpty() || Name.contains('/')) {
        m_error = EINVAL;
        return;
    }
    const QByteArray tag = TagOf(File);
    TFd kept = OpenKeptFolder(false);
    if (kept.IsOpen()) {
        if (MakeIn(std::move(kept), tag, Fd, Name, Folder())) {
            m_made = true;
            return;
        }
        m_error = errno;
        Discard();
        if (!AnotherFolderMayTakeIt(m_error))
            return;
    } else {
        m_error = errno;
    }
    // The cache cannot take it: beside the file, on the file's own disk.
    if (FolderFd < 0)
        return;
    TFd beside(OpenAt(FolderFd, ".", O_RDONLY | O_DIRECTORY));
    if (!beside.IsOpen()) {
        m_error = errno;
        return;
    }
    char shown[PATH_MAX];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(beside.Get());
    const ssize_t size = ::readlink(link.constData(), shown, sizeof shown);
    const QString folder = size > 0 ? QFile::decodeName(QByteArray(shown, size)) : QString(".");
    if (MakeIn(std::move(beside), '.' + Stem(Name, kBesideStemBytes) + kBesideMark + tag, Fd, Name,
               folder)) {
        m_made = true;
        m_error = 0;
        return;
    }
    m_error = errno;
    Discard();
}

TKeptCopy::~TKeptCopy()
{
    if (!m_keep)
        Discard();
}

TKeptCopy::TFd TKeptCopy::OpenKeptFolder(bool ExistingOnly)
{
    const QByteArray root = CacheRoot();
    if (root.isEmpty()) {
        errno = ENOENT;
        return TFd();
    }
    // The cache folder itself is taken as the user gives it, links and all,
    // and made where missing; the program's folders below it are its own.
    const qsizetype slash = root.lastIndexOf('/');
    const TFd above(
        OpenAt(AT_FDCWD, slash == 0 ? "/" : root.left(slash).constData(), O_PATH | O_DIRECTORY));
    const QByteArray last = slash + 1 < root.size() ? root.mid(slash + 1) : QByteArray(".");
    if (!above.IsOpen() ||
        (!ExistingOnly && ::mkdirat(above.Get(), last.constData(), 0700) != 0 && errno != EEXIST))
        return TFd();
    const TFd cache(OpenAt(above.Get(), last.constData(), O_PATH | O_DIRECTORY));
    if (!cache.IsOpen())
        return TFd();
    const auto reach = ExistingOnly ? OpenOwnFolder : MakeOwnFolder;
    const TFd program(reach(cache.Get(), kProgramFolder));
    return TFd(program.IsOpen() ? reach(program.Get(), kKeptFolder) : -1);
}

bool TKeptCopy::MakeIn(TFd Parent, const QByteArray& Prefix, int Fd, const QByteArray& Name,
                       const QString& Shown)
{
    m_parent = std::move(Parent);
    for (int tries = 0; m_folderName.isEmpty(); ++tries) {
        if (tries == kMostNameTries) {
            errno = EEXIST;
            return false;
        }
        const QByteArray name = Prefix + RandomEnding();
        if (::mkdirat(m_parent.Get(), name.constData(), 0700) == 0)
            m_folderName = name;
        else if (errno != EEXIST)
            return false;
    }
    m_folder = TFd(OpenOwnFolder(m_parent.Get(), m_folderName.constData()));
    // Held while the copy lives, so that no other save takes it for one cut
    // short and removes it. Where the file system has no such locks (NFS
    // has none for a folder) the copy is made all the same: a copy removed
    // while it is made fails to take its name, and the save with it.
    if (!m_folder.IsOpen() || (::flock(m_folder.Get(), LOCK_EX | LOCK_NB) != 0 && IsHeld(errno)))
        return false;
    const QString folder = Shown + QLatin1Char('/') + QFile::decodeName(m_folderName);
    // Named as partial until it is whole on disk: a copy cut short by a kill
    // never passes for the file.
    const QByteArray partial = PartialName(Name);
    m_file = TFd(
        OpenAt(m_folder.Get(), partial.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, 0600));
    if (!m_file.IsOpen())
        return false;
    m_fileName = partial;
    m_path = folder + QLatin1Char('/') + QFile::decodeName(m_fileName);
    const int copy = m_file.Get();
    const auto write = [copy](const char* data, size_t size, off_t offset) {
        return ::pwrite(copy, data, size, offset);
    };
    if (!CopyBytes(Fd, m_size, write) || ::fdatasync(copy) != 0 ||
        ::renameat(m_folder.Get(), partial.constData(), m_folder.Get(), Name.constData()) != 0)
        return false;
    m_fileName = Name;
    m_path = folder + QLatin1Char('/') + QFile::decodeName(m_fileName);
    return ::fsync(m_folder.Get()) == 0 && ::fsync(m_parent.Get()) == 0;
}

void TKeptCopy::Discard()
{
    const int error = errno;
    if (!m_fileName.isEmpty())
        ::unlinkat(m_folder.Get(), m_fileName.constData(), 0);
    if (m_folder.IsOpen())
        RemoveFolder(m_parent.Get(), m_folderName, m_folder.Get());
    m_file.Reset();
    m_folder.Reset();
    m_parent.Reset();
    m_folderName.clear();
    m_fileName.clear();
    m_path.clear();
    errno = error;
}

bool TKeptCopy::CopyBack(const TWriteAt& WriteAt) const
{
    return m_made && CopyBytes(m_file.Get(), m_size, WriteAt);
}

void TKeptCopy::DropPartialCopiesOf(const struct stat& File, int FolderFd, const QByteArray&)
{
    const QByteArray tag = TagOf(File);
    const TFd kept = OpenKeptFolder(true);
    if (kept.IsOpen())
        DropPartialCopiesIn(kept.Get(), false, tag);
    const TFd beside(FolderFd >= 0 ? OpenAt(FolderFd, ".", O_RDONLY | O_DIRECTORY) : -1);
    if (beside.IsOpen())
        DropPartialCopiesIn(beside.Get(), true, tag);
}

void TKeptCopy::DropPartialCopiesIn(int Folder, bool Beside, const QByteArray& Tag)
{
    for (const QByteArray& name : EntriesOf(Folder, kMostEntriesLooked)) {
        if (!RecordsFile(name, Beside, Tag))
            continue;
        const TFd folder(OpenOwnFolder(Folder, name.constData()));
        // A copy still being made is held by its save.
        if (!folder.IsOpen() || (::flock(folder.Get(), LOCK_EX | LOCK_NB) != 0 && IsHeld(errno)))
            continue;
        // Ours hold one copy, a regular file of the saver's.
        const std::vector<QByteArray> copies = EntriesOf(folder.Get(), 2);
        if (copies.size() > 1)
            continue;
        if (copies.size() == 1) {
            struct stat st
            {
            };
            const QByteArray& copy = copies.front();
            if (!copy.endsWith(kPartial) ||
                ::fstatat(folder.Get(), copy.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
                !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
                ::unlinkat(folder.Get(), copy.constData(), 0) != 0)
                continue;
        }
        RemoveFolder(Folder, name, folder.Get());
    }
}

QString TKeptCopy::Folder()
{
    const QByteArray root = CacheRoot();
    const QString kept = QStringLiteral("/%1/%2").arg(kProgramFolder, kKeptFolder);
    return (root.isEmpty() ? QStringLiteral("~/.cache") : QFile::decodeName(root)) + kept;
}
