#pragma once

// Writing a whole file so that a failed or interrupted write leaves the file
// that was there whole, and a save changes nothing of the file but its
// content. The content is made in memory first, so a failed encoding never
// touches the file. The file written is the one its name opens, found by the
// kernel with its guards (TSaveTarget); symbolic links stay links, and a link
// to no file makes the file it names. Everything after is done on
// descriptors, and a file or folder that is not the one examined any more
// fails the save before anything is written.
// Where a new file can be the old one in everything but its content (the
// old file has no other name, the folder lets a rename remove the old name,
// and the new one takes its owner, group, permissions, inode flags and every
// extended attribute, access lists included), the new file is written
// without a name beside the target (TNewFile), flushed to disk and renamed
// over it: the way desktop programs save. Everywhere else (a second hard
// link, a file of an owner or group the saver cannot give, a folder that
// takes no new file in the target's place or keeps its old names) the file is
// written in place, and then
// - a whole copy of its content is first kept (TKeptCopy), flushed to disk,
//   until the new content is;
// - room for the new content is made certain before the first old byte is
//   overwritten, also where the file system has no fallocate or copies on
//   write;
// - a write that fails half-way puts the old content back from the copy.
// A kill at any moment thus leaves either the file as it was or its copy.
// A write past the file size limit fails like any other: the writer keeps
// SIGXFSZ from ending the process.

#include "UniqueFd.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <sys/types.h>

class QIODevice;
class TSaveTarget;
struct stat;
struct statfs;

class TFileWriter
{
public:
    virtual ~TFileWriter() = default;

    // Makes the content through Write (which returns false to give up) and
    // puts it into the file FileName opens.
    // False when nothing or not all could be written; the old file is then
    // as it was, unless Detail says where its content is kept. A file or
    // folder that changed while it was examined is not written.
    bool Write(const QString& fileName, const std::function<bool(QIODevice&)>& write);
    // The same for content made already.
    bool Write(const QString& fileName, const QByteArray& content);

    // After a failed Write, why it failed and where the old content is kept
    // if it is, in sentences for the user; empty where the content could not
    // be made.
    const QString& Detail() const { return m_detail; }

protected:
    enum class TReplaceResult
    {
        Replaced,
        InPlace,
        Failed
    };
    // Writes a new file beside Target and renames it over Target (or gives
    // it Target's name where no file has it). Old is the open target, -1
    // where there is none. InPlace, with nothing changed, when the folder
    // takes no new file in Target's place or the new file could not be
    // Target in everything but content.
    virtual TReplaceResult ReplaceByRename(const TSaveTarget& target, int old,
                                           const QByteArray& content);
    // Every write to a file written in place goes through here (pwrite).
    virtual ssize_t WriteAt(int fd, const char* data, size_t size, off_t offset);
    // The file system of the open file Fd (fstatfs); false when unknown.
    virtual bool FileSystemOf(int fd, struct statfs& fs);
    // Called once the file is examined and before anything is written.
    virtual void Examined() {}
    // Called right before the new file takes the old one's name.
    virtual void Renaming() {}

private:
    // Fails the save with Error's reason (FailureReason).
    bool Fail(int error);
    // Fails the save because the file or its folder is not the one examined.
    bool FailChanged();
    // Opens the existing file Target examined into Old, checked to be that
    // file.
    bool OpenExamined(const TSaveTarget& target, TUniqueFd& old);
    bool CreateNew(const TSaveTarget& target, const QByteArray& content);
    // Makes the file that a link to no file names, through the link.
    bool CreateThroughLink(const TSaveTarget& target, const QByteArray& content);
    // Writes the content into the new empty file Fd under Target's name;
    // the file goes again when that fails.
    bool FillNew(const TSaveTarget& target, int fd, const QByteArray& content);
    // Whether a rename in Target's folder can take the old name away from
    // the file Old.
    static bool RenameCanRemoveOldName(const TSaveTarget& target, const struct stat& old);
    bool OverwriteInPlace(const TSaveTarget& target, int fd, const QByteArray& content);
    // Overwrites the open file Fd, described by St, with a copy of its old
    // content kept meanwhile.
    bool Overwrite(const TSaveTarget& target, int fd, const struct stat& st,
                   const QByteArray& content);
    // Whether a file system that copies on write has the room for NewSize
    // bytes of the file Fd with the inode flags Flags; true elsewhere.
    bool CopyOnWriteHasRoom(int fd, int flags, off_t newSize);
    // Makes certain that the file system has the blocks for NewSize bytes
    // from the start, so that the overwrite cannot run out of room half-way.
    // False, with the content as it was, when it has not.
    bool ReserveRoom(int fd, off_t oldSize, off_t newSize);
    // Gives the holes before End their blocks; the content stays as it is.
    bool FillHoles(int fd, off_t end);
    bool WriteZeros(int fd, off_t from, off_t to);
    // Writes all Size bytes of Data at Offset through WriteAt.
    bool WriteAll(int fd, const char* data, qint64 size, off_t offset);
    std::function<ssize_t(const char*, size_t, off_t)> WriterOf(int fd);
    TReplaceResult Failed(int error);
    TReplaceResult FailedChanged();

    QString m_detail;
};
