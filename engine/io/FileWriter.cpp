#include "FileWriter.h"

#include "FailureReason.h"
#include "KeptCopy.h"
#include "Limits.h"
#include "NewFile.h"
#include "SaveTarget.h"
#include "UniFuncs.h"
#include "UniqueFd.h"

#include <QBuffer>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <linux/fs.h>
#include <map>
#include <optional>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

using TWriteAt = TKeptCopy::TWriteAt;

// A write past the file size limit raises SIGXFSZ, whose default action ends
// the process. Ignored, the write fails with EFBIG instead, and whoever asked
// for it reports a failed write. Done once, before the first write; a handler
// of the program's own is left as it is.
void KeepTheFileSizeSignalFromEndingTheProcess()
{
    static const bool done = [] {
        struct sigaction current
        {
        };
        if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && !(current.sa_flags & SA_SIGINFO) &&
            current.sa_handler == SIG_DFL) {
            struct sigaction ignore
            {
            };
            ignore.sa_handler = SIG_IGN;
            sigemptyset(&ignore.sa_mask);
            ::sigaction(SIGXFSZ, &ignore, nullptr);
        }
        return true;
    }();
    (void)done;
}

bool WriteWhole(int fd, const QByteArray& content)
{
    const auto writeAt = [fd](const char* data, size_t size, off_t offset) {
        return ::pwrite(fd, data, size, offset);
    };
    return ::WriteWhole(writeAt, content.constData(), content.size(), 0);
}

// What a call that fills a buffer of the size it reports gives; the size is
// asked again when it grew in between.
std::optional<QByteArray> ReadSized(const std::function<ssize_t(char*, size_t)>& read)
{
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t size = read(nullptr, 0);
        if (size <= 0)
            return size == 0 ? std::optional<QByteArray>(QByteArray()) : std::nullopt;
        QByteArray bytes(size, Qt::Uninitialized);
        const ssize_t n = read(bytes.data(), size_t(size));
        if (n >= 0)
            return bytes.left(n);
        if (errno != ERANGE)
            return std::nullopt;
    }
    return std::nullopt;
}

using TAttributes = std::map<QByteArray, QByteArray>;

// Every extended attribute of the open file Fd by name, access lists
// included. None where the file system keeps none; nullopt when one cannot be
// read.
std::optional<TAttributes> AttributesOf(int fd)
{
    const std::optional<QByteArray> names =
        ReadSized([fd](char* names, size_t size) { return ::flistxattr(fd, names, size); });
    if (!names)
        return errno == ENOTSUP ? std::optional<TAttributes>(TAttributes()) : std::nullopt;
    TAttributes attributes;
    for (const QByteArray& name : names->split('\0')) {
        if (name.isEmpty())
            continue;
        const std::optional<QByteArray> value = ReadSized([&](char* value, size_t size) {
            return ::fgetxattr(fd, name.constData(), value, size);
        });
        if (!value)
            return std::nullopt;
        attributes[name] = *value;
    }
    return attributes;
}

// Gives the new file Fd all of the open file Old but its content: the
// owner and group (where the system lets us), every extended attribute the
// new file does not have already (what the system gives every new file,
// such as a security label, it has), then the permissions, which a change
// of owner may have cut; with an access list the group's permissions are
// its mask. True when the new file is then the old one in all of that.
bool TakeAllButContent(int fd, int oldFd, const struct stat& old)
{
    struct stat now
    {
    };
    if (::fstat(fd, &now) != 0 || ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) &&
                                   ::fchown(fd, old.st_uid, old.st_gid) != 0))
        return false;
    const std::optional<TAttributes> attributes = AttributesOf(oldFd);
    const std::optional<TAttributes> given = AttributesOf(fd);
    if (!attributes || !given)
        return false;
    for (const auto& [name, value] : *attributes) {
        const auto it = given->find(name);
        if ((it == given->end() || it->second != value) &&
            ::fsetxattr(fd, name.constData(), value.constData(), size_t(value.size()), 0) != 0)
            return false;
    }
    const mode_t mode = old.st_mode & 07777;
    return ::fchmod(fd, mode) == 0 && ::fstat(fd, &now) == 0 && now.st_uid == old.st_uid &&
           now.st_gid == old.st_gid && (now.st_mode & 07777) == mode &&
           AttributesOf(fd) == attributes;
}

// The inode flags a user may set (chattr's A c C d s S t u), which a new
// file takes from the old one.
constexpr int kUserFlags = FS_NOATIME_FL | FS_COMPR_FL | FS_NOCOW_FL | FS_NODUMP_FL | FS_SECRM_FL |
                           FS_SYNC_FL | FS_NOTAIL_FL | FS_UNRM_FL;

// The inode flags of the open file Fd; none where the file system keeps none.
int FlagsOf(int fd)
{
    int flags = 0;
    return ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 ? flags : 0;
}

// Gives the new, empty file Fd the user's inode flags of the file Old (a
// new file may have others from its folder). True when it has them.
bool TakeFlags(int fd, int old)
{
    const int wanted = FlagsOf(old) & kUserFlags;
    int flags = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0)
        return wanted == 0;
    if ((flags & kUserFlags) == wanted)
        return true;
    flags = (flags & ~kUserFlags) | wanted;
    return ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0 && (FlagsOf(fd) & kUserFlags) == wanted;
}

// Whether an error of creating or renaming a file says that the folder takes
// no new file in the target's place (a read-only folder, a sticky folder
// holding another user's file, a file mounted on its own), rather than that
// writing one failed.
bool RefusedByTheFolder(int error)
{
    return error == EACCES || error == EPERM || error == EBUSY;
}

// Whether a file of Size bytes stays within the file size limit.
bool WithinFileSizeLimit(qint64 size)
{
    rlimit limit{};
    return ::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
           rlim_t(size) <= limit.rlim_cur;
}

// File systems that write every change to new blocks (statfs's f_type):
// btrfs, bcachefs and ZFS. Reserved blocks are no room for overwriting there.
bool CopiesOnWrite(const struct statfs& fs)
{
    switch (quint32(fs.f_type)) {
    case 0x9123683eU:
    case 0xca451a4eU:
    case 0x2fc12fc1U:
        return true;
    default:
        return false;
    }
}

// Opens the examined file for writing, and for reading where we may: a file
// we may only write is replaced, though never written in place.
int OpenOld(const TSaveTarget& target)
{
    int fd = -1;
    for (const int access : {O_RDWR, O_WRONLY}) {
        do {
            fd = ::openat(target.Folder(), target.Name().constData(),
                          access | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        } while (fd < 0 && errno == EINTR);
        if (fd >= 0 || errno != EACCES)
            break;
    }
    return fd;
}

} // namespace

bool TFileWriter::Write(const QString& fileName, const std::function<bool(QIODevice&)>& write)
{
    m_detail.clear();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!write(buffer))
        return false;
    return Write(fileName, buffer.data());
}

bool TFileWriter::Write(const QString& fileName, const QByteArray& content)
{
    m_detail.clear();
    KeepTheFileSizeSignalFromEndingTheProcess();

    const TSaveTarget target(QFile::encodeName(fileName));
    if (!target.IsFound())
        return target.Changed() ? FailChanged() : Fail(target.Error());
    if (target.IsLinkToNoFile()) {
        Examined();
        return CreateThroughLink(target, content);
    }
    TUniqueFd old;
    if (target.Exists() && !OpenExamined(target, old))
        return false;
    Examined();
    switch (ReplaceByRename(target, old.Get(), content)) {
    case TReplaceResult::Replaced:
        return true;
    case TReplaceResult::InPlace:
        return old.IsOpen() ? OverwriteInPlace(target, old.Get(), content)
                            : CreateNew(target, content);
    case TReplaceResult::Failed:
        break;
    }
    return false;
}

bool TFileWriter::OpenExamined(const TSaveTarget& target, TUniqueFd& old)
{
    if (!S_ISREG(target.File().st_mode)) {
        m_detail = QStringLiteral("It is not a file.");
        return false;
    }
    TKeptCopy::DropPartialCopiesOf(target.File(), target.Folder(), target.Name());
    // Opened for writing, which a file we may not write refuses: it is not
    // replaced either.
    old.Reset(OpenOld(target));
    if (!old.IsOpen())
        return errno == ELOOP ? FailChanged() : Fail(errno);
    struct stat st
    {
    };
    if (::fstat(old.Get(), &st) != 0 || st.st_dev != target.File().st_dev ||
        st.st_ino != target.File().st_ino)
        return FailChanged();
    return true;
}

bool TFileWriter::Fail(int error)
{
    m_detail = FailureReason(error);
    return false;
}

bool TFileWriter::FailChanged()
{
    m_detail = QStringLiteral("The file or its folder was changed while it was saved.");
    return false;
}

TFileWriter::TReplaceResult TFileWriter::Failed(int error)
{
    Fail(error);
    return TReplaceResult::Failed;
}

TFileWriter::TReplaceResult TFileWriter::FailedChanged()
{
    FailChanged();
    return TReplaceResult::Failed;
}

bool TFileWriter::RenameCanRemoveOldName(const TSaveTarget& target, const struct stat& old)
{
    struct stat folder
    {
    };
    if (::fstat(target.Folder(), &folder) != 0)
        return false;
    // In a sticky folder only the folder's owner and the file's may.
    const uid_t saver = ::geteuid();
    if ((folder.st_mode & S_ISVTX) && saver != 0 && folder.st_uid != saver && old.st_uid != saver)
        return false;
    // An append-only or immutable folder keeps its names.
    return !(FlagsOf(target.Folder()) & (FS_APPEND_FL | FS_IMMUTABLE_FL));
}

TFileWriter::TReplaceResult TFileWriter::ReplaceByRename(const TSaveTarget& target, int old,
                                                         const QByteArray& content)
{
    struct stat st
    {
    };
    if (old >= 0 && ::fstat(old, &st) != 0)
        return Failed(errno);
    // The file's other names would keep the old content.
    if (old >= 0 && (st.st_nlink != 1 || !RenameCanRemoveOldName(target, st)))
        return TReplaceResult::InPlace;
    // The new file of an old one is ours alone until it has all of the old
    // one: nobody else can open it before, and read the new content after.
    TNewFile file(target.Folder(), target.Name(), old >= 0 ? 0600 : 0666);
    if (!file.IsMade())
        return RefusedByTheFolder(file.Error()) ? TReplaceResult::InPlace : Failed(file.Error());
    // The flags first: some take effect only on an empty file.
    if (old >= 0 && (!TakeFlags(file.Fd(), old) || !TakeAllButContent(file.Fd(), old, st)))
        return TReplaceResult::InPlace;
    // On disk before it replaces anything, with its owner and attributes.
    if (!WriteWhole(file.Fd(), content) || ::fsync(file.Fd()) != 0)
        return Failed(errno);
    if (old < 0) {
        if (file.GiveName())
            return TReplaceResult::Replaced;
        return errno == EEXIST ? FailedChanged() : Failed(errno);
    }
    if (!target.IsUnchanged())
        return FailedChanged();
    if (!file.GiveHiddenName())
        return RefusedByTheFolder(errno) ? TReplaceResult::InPlace : Failed(errno);
    const int folder = target.Folder();
    const char* hidden = file.HiddenName().constData();
    const char* name = target.Name().constData();
    Renaming();
    // Exchanged, the old file is under the hidden name, where it can be
    // checked still to be the file examined; the name it had may have been
    // given to another file in between.
    if (::renameat2(folder, hidden, folder, name, RENAME_EXCHANGE) == 0) {
        if (NameHolds(folder, file.HiddenName(), &st))
            return TReplaceResult::Replaced;
        if (::renameat2(folder, hidden, folder, name, RENAME_EXCHANGE) != 0)
            file.KeepHiddenName();
        return FailedChanged();
    }
    // File systems that cannot exchange two names take the new file's name
    // as it is.
    if (errno == EINVAL && ::renameat(folder, hidden, folder, name) == 0) {
        file.KeepHiddenName();
        return TReplaceResult::Replaced;
    }
    return RefusedByTheFolder(errno) ? TReplaceResult::InPlace : Failed(errno);
}

ssize_t TFileWriter::WriteAt(int fd, const char* data, size_t size, off_t offset)
{
    return ::pwrite(fd, data, size, offset);
}

bool TFileWriter::FileSystemOf(int fd, struct statfs& fs)
{
    return ::fstatfs(fd, &fs) == 0;
}

bool TFileWriter::OverwriteInPlace(const TSaveTarget& target, int fd, const QByteArray& content)
{
    struct stat st
    {
    };
    if (!WithinFileSizeLimit(content.size()))
        return Fail(EFBIG);
    if (::fstat(fd, &st) != 0)
        return Fail(errno);
    if (!CopyOnWriteHasRoom(fd, FlagsOf(fd), off_t(content.size())))
        return Fail(ENOSPC);
    if (!target.IsUnchanged())
        return FailChanged();
    return Overwrite(target, fd, st, content);
}

bool TFileWriter::CopyOnWriteHasRoom(int fd, int flags, off_t newSize)
{
    struct statfs fs
    {
    };
    if (!FileSystemOf(fd, fs) || !CopiesOnWrite(fs) || (flags & FS_NOCOW_FL))
        return true;
    const quint64 free = quint64(fs.f_bavail) * quint64(fs.f_frsize);
    return free >= quint64(newSize) + CopyOnWriteMarginBytes;
}

bool TFileWriter::Overwrite(const TSaveTarget& target, int fd, const struct stat& st,
                            const QByteArray& content)
{
    const off_t oldSize = st.st_size;
    const off_t newSize = off_t(content.size());
    TKeptCopy kept(fd, st, target.Folder(), target.Name());
    if (!kept.IsMade()) {
        m_detail = QStringLiteral("No copy of it could be kept, in %1 or beside it, so it was "
                                  "left as it was.")
                       .arg(ShownPath(TKeptCopy::Folder())) +
                   QLatin1Char(' ') + FailureReason(kept.Error());
        return false;
    }
    if (!ReserveRoom(fd, oldSize, newSize))
        return Fail(errno);
    if (WriteAll(fd, content.constData(), content.size(), 0) && ::ftruncate(fd, newSize) == 0 &&
        ::fdatasync(fd) == 0)
        return true;
    const int error = errno;
    // Half a new content is no content: the old one goes back.
    if (kept.CopyBack(WriterOf(fd)) && ::ftruncate(fd, oldSize) == 0 && ::fdatasync(fd) == 0)
        return Fail(error);
    kept.Keep();
    m_detail = FailureReason(error) + QLatin1Char(' ') +
               QStringLiteral("Its old content is kept in %1.").arg(ShownPath(kept.Path()));
    return false;
}

bool TFileWriter::ReserveRoom(int fd, off_t oldSize, off_t newSize)
{
    if (newSize == 0)
        return true;
    // Blocks for the new content, the old end kept where it is.
    int reserved;
    do {
        reserved = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, newSize);
    } while (reserved != 0 && errno == EINTR);
    if (reserved == 0)
        return true;
    // Without fallocate the blocks are written: zeros into the holes (which
    // read as zeros anyway) and past the old end. Only the flush makes them
    // certain: a file system that allocates late, or over a network, reports
    // a full disk or a quota there.
    if ((errno == EOPNOTSUPP || errno == ENOSYS) && FillHoles(fd, std::min(oldSize, newSize)) &&
        WriteZeros(fd, oldSize, newSize) && ::fdatasync(fd) == 0)
        return true;
    // Whatever was added lies beyond the old end.
    const int error = errno;
    (void)::ftruncate(fd, oldSize);
    errno = error;
    return false;
}

bool TFileWriter::FillHoles(int fd, off_t end)
{
    for (off_t at = 0; at < end;) {
        const off_t hole = ::lseek(fd, at, SEEK_HOLE);
        if (hole < 0 || hole >= end)
            return true;
        off_t data = ::lseek(fd, hole, SEEK_DATA);
        if (data < 0 || data > end)
            data = end;
        if (!WriteZeros(fd, hole, data))
            return false;
        at = data;
    }
    return true;
}

bool TFileWriter::WriteZeros(int fd, off_t from, off_t to)
{
    static const QByteArray zeros(64 * 1024, '\0');
    for (off_t at = from; at < to; at += zeros.size())
        if (!WriteAll(fd, zeros.constData(), std::min(to - at, off_t(zeros.size())), at))
            return false;
    return true;
}

bool TFileWriter::WriteAll(int fd, const char* data, qint64 size, off_t offset)
{
    return ::WriteWhole(WriterOf(fd), data, size, offset);
}

TKeptCopy::TWriteAt TFileWriter::WriterOf(int fd)
{
    return [this, fd](const char* data, size_t size, off_t offset) {
        return WriteAt(fd, data, size, offset);
    };
}

bool TFileWriter::CreateNew(const TSaveTarget& target, const QByteArray& content)
{
    const TUniqueFd fd(::openat(target.Folder(), target.Name().constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!fd.IsOpen())
        return Fail(errno);
    return FillNew(target, fd.Get(), content);
}

bool TFileWriter::CreateThroughLink(const TSaveTarget& target, const QByteArray& content)
{
    // Made by the kernel through the link, with its guards; a link keeps
    // being a link. O_EXCL would refuse the link, so the file made must be
    // checked to be new and where the link led.
    const TUniqueFd fd(::openat(target.GivenFolder(), target.GivenName().constData(),
                                O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666));
    if (!fd.IsOpen())
        return Fail(errno);
    struct stat st
    {
    };
    if (::fstat(fd.Get(), &st) != 0)
        return Fail(errno);
    if (!S_ISREG(st.st_mode) || st.st_size != 0 || !NameHolds(target.Folder(), target.Name(), &st))
        return FailChanged();
    return FillNew(target, fd.Get(), content);
}

bool TFileWriter::FillNew(const TSaveTarget& target, int fd, const QByteArray& content)
{
    if (WriteWhole(fd, content) && ::fdatasync(fd) == 0)
        return true;
    const int error = errno;
    // Half a file is no file; but only ours goes.
    struct stat st
    {
    };
    if (::fstat(fd, &st) == 0 && NameHolds(target.Folder(), target.Name(), &st))
        ::unlinkat(target.Folder(), target.Name().constData(), 0);
    return Fail(error);
}
