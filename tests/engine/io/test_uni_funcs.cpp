// Wide-path files: the file stream's modes, errors and I/O, file ages and
// existence, and the path functions with "/" as the only delimiter.

#include "UniFuncs.h"

#include "TestSupport.h"

#include <QDir>

#include <cstdlib>
#include <ctime>
#include <sys/stat.h>
#include <utime.h>

#include <gtest/gtest.h>

namespace {

// Runs the test in India's zone, five and a half hours east of UTC all year
// (so local time and UTC differ by hours and minutes whatever the machine's
// zone is), and puts the old zone back afterwards.
class TIndiaZone
{
public:
    TIndiaZone()
    {
        if (const char* tz = std::getenv("TZ")) {
            m_had = true;
            m_old = tz;
        }
        // TZ "IST-5:30" names a zone five and a half hours east of UTC with no daylight rule, and
        // tzset makes the C library read the new TZ now, so the next mktime in the test already
        // uses it.
        setenv("TZ", "IST-5:30", 1);
        tzset();
    }
    ~TIndiaZone()
    {
        // Puts back the saved value, or removes TZ if there was none, and calls tzset again so
        // later tests use the machine's own zone.
        if (m_had)
            setenv("TZ", m_old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    // m_had tells an unset TZ apart from one set to empty text, and m_old keeps a copy because the
    // text getenv points at may change once setenv runs.
    bool m_had = false;
    std::string m_old;
};

// Sets access and modification time both to when; a failed ASSERT_EQ here returns only from this
// helper, and the calling test carries on.
void SetModified(const QString& path, time_t when)
{
    struct utimbuf times
    {
        when, when
    };
    ASSERT_EQ(utime(QFile::encodeName(path).constData(), &times), 0);
}

// The moment of a local date and time.
time_t Local(int year, int month, int day, int hour, int minute, int second)
{
    // tm_year counts from 1900 and tm_mon from 0, so 2050-06 is stored as 150 and 5.
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // -1 lets mktime work out daylight time itself; the Indian zone has none, so the result is the
    // local time minus 5:30.
    local.tm_isdst = -1;
    return std::mktime(&local);
}

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    // An open failure is not checked; a missing file reads as empty.
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

} // namespace

// The result is the one-based position of the string's last character that is in the delimiter
// set, or 0 if there is none; in "/a/bc" the second slash is at 3.
TEST(UniFuncsTest, LastDelimiterIsOneBasedAndSkipsNul)
{
    EXPECT_EQ(WideLastDelimiter(QStringLiteral("/"), QString()), 0);
    EXPECT_EQ(WideLastDelimiter(QStringLiteral("/"), QStringLiteral("abc")), 0);
    EXPECT_EQ(WideLastDelimiter(QStringLiteral("/"), QStringLiteral("/a/bc")), 3);
    // Either "." or "/" may come last, and the later one wins: position 4 in both strings.
    EXPECT_EQ(WideLastDelimiter(QStringLiteral("./"), QStringLiteral("a.b/c")), 4);
    EXPECT_EQ(WideLastDelimiter(QStringLiteral("./"), QStringLiteral("a/b.c")), 4);
    // A NUL in the delimiter set never matches a NUL in the string.
    const QString nul(QChar(0));
    EXPECT_EQ(WideLastDelimiter(nul, QStringLiteral("ab") + nul), 0);
    // The NUL at the end is passed over and the slash at position 2 is found.
    EXPECT_EQ(WideLastDelimiter(nul + QStringLiteral("/"), QStringLiteral("a/b") + nul), 2);
}

TEST(UniFuncsTest, FileNameIsThePartAfterTheLastSlash)
{
    EXPECT_EQ(WideExtractFileName(QStringLiteral("/home/u/Frames/Gold.okx")),
              QStringLiteral("Gold.okx"));
    EXPECT_EQ(WideExtractFileName(QStringLiteral("picture.png")), QStringLiteral("picture.png"));
    // A path ending in "/" has an empty file name.
    EXPECT_EQ(WideExtractFileName(QStringLiteral("/a/folder/")), QString());
    // A colon is an ordinary character on Linux.
    EXPECT_EQ(WideExtractFileName(QStringLiteral("photo:1.png")), QStringLiteral("photo:1.png"));
    EXPECT_EQ(WideExtractFileName(QStringLiteral("/x/photo:1.png")), QStringLiteral("photo:1.png"));
    // A backslash is too.
    EXPECT_EQ(WideExtractFileName(QStringLiteral("a\\b.png")), QStringLiteral("a\\b.png"));
    EXPECT_EQ(WideExtractFileName(QStringLiteral("/Bilder/\u00c4pfel \u6846.png")),
              QStringLiteral("\u00c4pfel \u6846.png"));
}

TEST(UniFuncsTest, ExtensionKeepsDotAndCaseAndIgnoresFolders)
{
    // The extension runs from the last dot of the file name and keeps its case.
    EXPECT_EQ(WideExtractFileExt(QStringLiteral("/a/picture.JPG")), QStringLiteral(".JPG"));
    EXPECT_EQ(WideExtractFileExt(QStringLiteral("archive.tar.gz")), QStringLiteral(".gz"));
    // The dot in a folder name does not count, because README itself has no dot.
    EXPECT_EQ(WideExtractFileExt(QStringLiteral("/my.folder/README")), QString());
    EXPECT_EQ(WideExtractFileExt(QStringLiteral("name.")), QStringLiteral("."));
    // A leading dot counts too, so a hidden file's whole name is its extension.
    EXPECT_EQ(WideExtractFileExt(QStringLiteral("/a/.hidden")), QStringLiteral(".hidden"));
    EXPECT_EQ(WideExtractFileExt(QStringLiteral("plain")), QString());
    EXPECT_EQ(WideExtractFileExt(QString()), QString());
    EXPECT_EQ(WideExtractFileExt(QStringLiteral("photo:1.png")), QStringLiteral(".png"));
}

TEST(UniFuncsTest, FileAgeIsTheLocalDosDateAndTime)
{
    TIndiaZone zone;
    TTempDir dir;
    const QString path = dir.write(QStringLiteral("a.okx"), "x");
    SetModified(path, Local(2050, 6, 15, 12, 30, 44));
    const int32_t age = WideFileAge(path);
    // The date sits in the high 16 bits, and a year this far past 1980 sets the top bit, so the
    // signed age comes out negative.
    EXPECT_EQ(uint32_t(age), 0x8CCF63D6u);
    EXPECT_LT(age, 0);
    EXPECT_TRUE(WideFileExists(path));

    // 1980-01-01 00:00:00 is the first DOS date; odd seconds drop to even.
    SetModified(path, Local(1980, 1, 1, 0, 0, 1));
    // Worked value: date word (0 << 9) | (1 << 5) | 1 = 0x21 in the high half; the time word is 0
    // because the single second halves to 0.
    EXPECT_EQ(WideFileAge(path), int32_t(0x00210000));
}

TEST(UniFuncsTest, FilesWithoutDosDateStillExist)
{
    TIndiaZone zone;
    TTempDir dir;
    const QString path = dir.write(QStringLiteral("old.png"), "x");
    // A time before 1980 has no DOS date, so the age is -1; whether the file exists does not
    // depend on that.
    SetModified(path, 86400); // 1970-01-02
    EXPECT_EQ(WideFileAge(path), -1);
    EXPECT_TRUE(WideFileExists(path));
}

TEST(UniFuncsTest, FoldersMissingFilesAndFifosDoNotExist)
{
    TTempDir dir;
    // Only regular files exist here: a folder, a missing file, an empty path and a FIFO all give
    // false.
    EXPECT_FALSE(WideFileExists(dir.path()));
    EXPECT_EQ(WideFileAge(dir.path()), -1);
    EXPECT_FALSE(WideFileExists(dir.file(QStringLiteral("missing.okx"))));
    EXPECT_EQ(WideFileAge(dir.file(QStringLiteral("missing.okx"))), -1);
    EXPECT_FALSE(WideFileExists(QString()));
    const QString fifo = dir.file(QStringLiteral("x.okx"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_FALSE(WideFileExists(fifo));
}

TEST(UniFuncsTest, UnicodeNamesOpenAndExist)
{
    TTempDir dir;
    const QString path = dir.write(QStringLiteral("\u6846 \u00e9t\u00e9.okx"), "abc");
    EXPECT_TRUE(WideFileExists(path));
    // Opening by a name with non-ASCII letters works, and Size counts bytes: 3.
    TFileStreamW stream(path, fmOpenRead);
    EXPECT_EQ(stream.Size(), 3);
}

TEST(UniFuncsTest, OpenFailuresRaiseTheOpenErrorWithThePath)
{
    TTempDir dir;
    const QString missing = dir.file(QStringLiteral("missing.okx"));
    try {
        TFileStreamW stream(missing, fmOpenRead);
        FAIL() << "opened a missing file";
    } catch (const EFOpenError& e) {
        // The message is "Cannot open file " followed by the full path as given.
        EXPECT_EQ(QString::fromStdString(e.what()), QStringLiteral("Cannot open file ") + missing);
    }
    // Folders and FIFOs fail at once rather than blocking.
    EXPECT_THROW(TFileStreamW(dir.path(), fmOpenRead), EFOpenError);
    // Opening a FIFO can block until the other end is opened; the stream must raise instead, for
    // reading and for writing.
    const QString fifo = dir.file(QStringLiteral("x.okx"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_THROW(TFileStreamW(fifo, fmOpenRead), EFOpenError);
    EXPECT_THROW(TFileStreamW(fifo, fmOpenWrite), EFOpenError);
    // A name with a NUL in it names no file, not the part before the NUL.
    const QString real = dir.write(QStringLiteral("real.okx"), "x");
    // The whole name, with its NUL, must be used; cutting it at the NUL would open real.okx.
    EXPECT_THROW(TFileStreamW(real + QChar(0) + QStringLiteral("tail"), fmOpenRead), EFOpenError);
    EXPECT_FALSE(WideFileExists(real + QChar(0) + QStringLiteral("tail")));
}

TEST(UniFuncsTest, InvalidModesRaiseTheOpenError)
{
    TTempDir dir;
    const QString path = dir.write(QStringLiteral("a.okx"), "abc");
    // The low nibble holds the access mode and the next nibble the share mode; access 3 and share
    // 5 or 15 are refused, while share 4 is accepted.
    EXPECT_THROW(TFileStreamW(path, 0x0003), EFOpenError);             // access index 3
    EXPECT_THROW(TFileStreamW(path, 0x0050), EFOpenError);             // share index 5
    EXPECT_THROW(TFileStreamW(path, 0x00F0), EFOpenError);             // share index 15
    EXPECT_NO_THROW(TFileStreamW(path, fmOpenRead | fmShareDenyNone)); // share index 4
    EXPECT_NO_THROW(TFileStreamW(path, fmOpenReadWrite | fmShareExclusive));
    // Bits above the share nibble are not part of the mode.
    EXPECT_NO_THROW(TFileStreamW(path, 0x0100));
}

TEST(UniFuncsTest, TwoReadersOfOneFileBothOpen)
{
    TTempDir dir;
    const QString path = dir.write(QStringLiteral("a.okx"), "abc");
    // Two read-only opens do not lock each other out, and each stream keeps its own position, so
    // both first bytes are 'a'.
    TFileStreamW first(path, fmOpenRead);
    TFileStreamW second(path, fmOpenRead);
    char a = 0;
    char b = 0;
    first.ReadBuffer(&a, 1);
    second.ReadBuffer(&b, 1);
    EXPECT_EQ(a, 'a');
    EXPECT_EQ(b, 'a');
}

TEST(UniFuncsTest, CreateEmptiesAnExistingFileAndFailsInAMissingFolder)
{
    TTempDir dir;
    const QString path = dir.write(QStringLiteral("a.okx"), "old content");
    {
        // fmCreate empties the existing file; the inner scope closes the stream before ReadAll
        // checks the result.
        TFileStreamW stream(path, fmCreate);
        EXPECT_EQ(stream.Size(), 0);
        stream.WriteBuffer("new", 3);
    }
    EXPECT_EQ(ReadAll(path), QByteArray("new"));

    const QString bad = dir.file(QStringLiteral("no/such/folder/b.okx"));
    try {
        TFileStreamW stream(bad, fmCreate);
        FAIL() << "created a file in a missing folder";
    } catch (const EFCreateError& e) {
        // When creating fails, the error is EFCreateError rather than EFOpenError, and its message
        // is "Cannot create file " followed by the path.
        EXPECT_EQ(QString::fromStdString(e.what()), QStringLiteral("Cannot create file ") + bad);
    }
    EXPECT_THROW(TFileStreamW(dir.path(), fmCreate), EFCreateError);
    const QString fifo = dir.file(QStringLiteral("x.okx"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_THROW(TFileStreamW(fifo, fmCreate), EFCreateError);
}

TEST(UniFuncsTest, ReadWriteSeekAndSize)
{
    TTempDir dir;
    const QString path = dir.file(QStringLiteral("rw.okx"));
    TFileStreamW stream(path, fmCreate);
    EXPECT_EQ(stream.Write("0123456789", 10), 10);
    EXPECT_EQ(stream.Position(), 10);
    EXPECT_EQ(stream.Size(), 10);
    // Seek returns the new position measured from the origin: 2; reading 3 bytes moves to 5; +1
    // from there gives 6; 10 - 2 from the end gives 8.
    EXPECT_EQ(stream.Seek(2, TSeekOrigin::soBeginning), 2);
    char buf[4] = {};
    EXPECT_EQ(stream.Read(buf, 3), 3);
    EXPECT_EQ(QByteArray(buf, 3), QByteArray("234"));
    EXPECT_EQ(stream.Seek(1, TSeekOrigin::soCurrent), 6);
    EXPECT_EQ(stream.Seek(-2, TSeekOrigin::soEnd), 8);
    // A short read returns what there was; the buffer form raises.
    EXPECT_EQ(stream.Read(buf, 4), 2);
    stream.Seek(8, TSeekOrigin::soBeginning);
    try {
        stream.ReadBuffer(buf, 4);
        FAIL() << "read past the end";
    } catch (const EReadError& e) {
        EXPECT_STREQ(e.what(), "Stream read error");
    }
    // Asking ReadBuffer for zero bytes does not raise.
    EXPECT_NO_THROW(stream.ReadBuffer(buf, 0));
}

TEST(UniFuncsTest, WritingToAReadOnlyStreamRaisesTheWriteError)
{
    TTempDir dir;
    const QString path = dir.write(QStringLiteral("a.okx"), "abc");
    TFileStreamW stream(path, fmOpenRead);
    // On a stream opened for reading, Write returns 0 without raising, WriteBuffer raises
    // EWriteError, and the file keeps "abc".
    EXPECT_EQ(stream.Write("x", 1), 0);
    try {
        stream.WriteBuffer("x", 1);
        FAIL() << "wrote to a read-only stream";
    } catch (const EWriteError& e) {
        EXPECT_STREQ(e.what(), "Stream write error");
    }
    EXPECT_EQ(ReadAll(path), QByteArray("abc"));
}
