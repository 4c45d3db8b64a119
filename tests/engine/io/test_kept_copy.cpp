// Copies of a file's old content kept while it is written in place: only in
// folders that are the saver's alone, beside the file where the cache cannot
// take them, and those cut short removed at the file's next save.

#include "FileWriter.h"
#include "KeptCopy.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// An environment variable set, or unset where Value is null, for a while.
class TVariable
{
public:
    TVariable(const char* name, const QByteArray& value)
        : m_name(name), m_old(qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray())
    {
        Set(value);
    }
    ~TVariable() { Set(m_old); }

private:
    void Set(const QByteArray& value) const
    {
        value.isNull() ? qunsetenv(m_name) : qputenv(m_name, value);
    }
    const char* m_name;
    QByteArray m_old;
};

QByteArray ReadAll(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

mode_t ModeOf(const QString& path)
{
    struct stat st
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// A disk of one page mounted on Folder, as root, and filled up; unmounted
// with the object.
class TMount
{
public:
    explicit TMount(const QByteArray& folder) : m_folder(folder)
    {
        m_mounted = !folder.isEmpty() && ::geteuid() == 0 &&
                    ::mount("tmpfs", folder.constData(), "tmpfs", 0, "size=4k") == 0;
        QFile filler(QFile::decodeName(folder) + "/filler");
        if (m_mounted && filler.open(QIODevice::WriteOnly))
            filler.write(QByteArray(4096, 'f'));
    }
    ~TMount()
    {
        if (m_mounted)
            ::umount(m_folder.constData());
    }
    bool IsMounted() const { return m_mounted; }

private:
    QByteArray m_folder;
    bool m_mounted = false;
};

// A photo in a folder of its own, open as a save opens it, and a cache
// folder of its own.
class TPhoto
{
    TTempDir m_dir;

public:
    explicit TPhoto(const QString& name = "photo.jpg")
        : path(m_dir.write(name, "old content")), cache(m_dir.file("cache")),
          m_fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC)),
          m_folder(::open(QFile::encodeName(m_dir.path()).constData(), O_PATH | O_CLOEXEC))
    {
        QDir().mkdir(cache);
        ::fstat(m_fd, &st);
    }
    ~TPhoto()
    {
        ::close(m_fd);
        ::close(m_folder);
    }
    QString folder() const { return QFileInfo(m_dir.path()).canonicalFilePath(); }
    std::unique_ptr<TKeptCopy> Copy() const
    {
        return std::make_unique<TKeptCopy>(m_fd, st, m_folder,
                                           QFile::encodeName(QFileInfo(path).fileName()));
    }
    void DropPartialCopies() const { TKeptCopy::DropPartialCopiesOf(st, m_folder, "photo.jpg"); }

    const QString path;
    const QString cache;
    struct stat st
    {
    };

private:
    const int m_fd;
    const int m_folder;
};

// Checks that the copy lies in a hidden folder of the saver's alone beside
// the photo, and goes with its object.
void ExpectCopyBesideThePhoto(const TPhoto& photo, std::unique_ptr<TKeptCopy> copy)
{
    ASSERT_TRUE(copy->IsMade()) << strerror(copy->Error());
    const QFileInfo kept(copy->Path());
    EXPECT_EQ(kept.absolutePath().section('/', 0, -2), photo.folder());
    EXPECT_TRUE(kept.dir().dirName().startsWith(".photo.jpg.kept-")) << copy->Path().toStdString();
    EXPECT_EQ(ReadAll(kept.dir().filePath("photo.jpg")), "old content");
    EXPECT_EQ(ModeOf(kept.absolutePath()), 0700u);
    EXPECT_EQ(ModeOf(copy->Path()), 0600u);
    copy.reset();
    EXPECT_EQ(Entries(photo.folder()), QStringList({"cache", "photo.jpg"}));
}

} // namespace

TEST(KeptCopyTest, ACacheFolderThatIsNotTheSaversAloneGetsNothingAndTheCopyGoesBesideTheFile)
{
    // The program's folder or the copies' folder a link to another one, the
    // program's folder open to others or another user's.
    for (int plant = 0; plant < (::geteuid() == 0 ? 4 : 3); ++plant) {
        SCOPED_TRACE(plant);
        const TPhoto photo;
        const TVariable cache("XDG_CACHE_HOME", QFile::encodeName(photo.cache));
        const QByteArray program = QFile::encodeName(photo.cache + "/orvo");
        const QByteArray other = QFile::encodeName(photo.cache + "/other");
        int planted = ::mkdir(other.constData(), 0777) |
                      (plant == 0 ? ::symlink(other.constData(), program.constData())
                                  : ::mkdir(program.constData(), 0700));
        if (plant == 1)
            planted |= ::symlink(other.constData(), (program + "/kept-while-saving").constData());
        if (plant == 2)
            planted |= ::chmod(program.constData(), 0770);
        if (plant == 3)
            planted |= ::chown(program.constData(), 65534, 65534);
        ASSERT_EQ(planted, 0);
        ExpectCopyBesideThePhoto(photo, photo.Copy());
        EXPECT_EQ(Entries(photo.cache + "/other"), QStringList());
    }
    // The saver's own folder that others may only read is closed to them and
    // used.
    const TPhoto photo;
    const TVariable cache("XDG_CACHE_HOME", QFile::encodeName(photo.cache));
    ASSERT_EQ(::mkdir(QFile::encodeName(photo.cache + "/orvo").constData(), 0755), 0);
    EXPECT_TRUE(photo.Copy()->Path().startsWith(TKeptCopy::Folder() + "/"));
    EXPECT_EQ(ModeOf(photo.cache + "/orvo"), 0700u);
}

TEST(KeptCopyTest, WithoutACacheTheCopyGoesBesideTheFileAndTheSaveSucceeds)
{
    class TInPlace : public TFileWriter
    {
        TReplaceResult ReplaceByRename(const TSaveTarget&, int, const QByteArray&) override
        {
            return TReplaceResult::InPlace;
        }
    };
    // The cache is a file, there is no home at all, or the cache is a full
    // disk (which takes root to mount).
    for (const QByteArray place : {"file", "no home", "full"}) {
        SCOPED_TRACE(place.constData());
        const TPhoto photo;
        const QByteArray cache = QFile::encodeName(photo.cache);
        const QByteArray file = QFile::encodeName(photo.path);
        const TVariable xdg("XDG_CACHE_HOME", place == "file"   ? file
                                              : place == "full" ? cache
                                                                : QByteArray());
        const TVariable home("HOME", place == "no home" ? QByteArray() : qgetenv("HOME"));
        const TMount full(place == "full" ? cache : QByteArray());
        if (place == "full" && !full.IsMounted())
            continue;
        ExpectCopyBesideThePhoto(photo, photo.Copy());
        EXPECT_TRUE(TInPlace().Write(photo.path, QByteArray("new")));
        EXPECT_EQ(ReadAll(photo.path), "new");
        EXPECT_EQ(Entries(photo.folder()), QStringList({"cache", "photo.jpg"}));
        EXPECT_EQ(Entries(photo.cache + "/orvo/kept-while-saving"), QStringList());
    }
}

TEST(KeptCopyTest, APartialCopyGoesAtTheFilesNextSaveAndEveryOtherCopyStays)
{
    const TPhoto photo;
    const TPhoto another("another.jpg");
    const TVariable cache("XDG_CACHE_HOME", QFile::encodeName(photo.cache));
    const auto keep = [](const TPhoto& of, bool partial) {
        const auto copy = of.Copy();
        copy->Keep();
        // As a kill before the copy was whole leaves it.
        EXPECT_TRUE(!partial || QFile::rename(copy->Path(), copy->Path() + ".partial"));
        return copy->Path() + (partial ? ".partial" : "");
    };
    // Copies cut short of the photo in the cache and beside it, a whole copy
    // of it, one cut short of another file, and a folder named as a copy's of
    // the photo that holds a link.
    const QString partial = keep(photo, true);
    const QString whole = keep(photo, false);
    const QString others = keep(another, true);
    const QString planted = QFileInfo(partial).absolutePath().section('-', 0, -2) + "-zz";
    ASSERT_TRUE(QDir().mkdir(planted));
    ASSERT_EQ(
        ::symlink("/etc/passwd", QFile::encodeName(planted + "/photo.jpg.partial").constData()), 0);
    {
        const TVariable noCache("XDG_CACHE_HOME", QFile::encodeName(photo.path));
        EXPECT_TRUE(keep(photo, true).startsWith(photo.folder() + "/.photo.jpg.kept-"));
    }

    photo.DropPartialCopies();
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(partial).absolutePath()));
    EXPECT_EQ(Entries(photo.folder()), QStringList({"cache", "photo.jpg"}));
    EXPECT_EQ(ReadAll(whole) + ReadAll(others), "old contentold content");
    EXPECT_TRUE(QFileInfo(planted + "/photo.jpg.partial").isSymLink());
}
