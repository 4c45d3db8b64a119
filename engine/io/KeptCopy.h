#pragma once

// A whole copy of a file's content, kept while the file is overwritten in
// place, flushed to disk before the file is touched. It lies in a folder of
// its own under the program's cache folder, or, where the cache cannot take
// it, in a hidden folder beside the file. Each of these folders is the
// saver's alone (made by us, no link followed, no rights for anyone else),
// and its name records the device and inode of the file copied. The copy is
// written under the file's name with ".partial" added and takes the file's
// own name once it is whole on disk. It goes with the object unless Keep()
// was called; a process killed while the file is written leaves it there for
// the user.

#include <QByteArray>
#include <QString>

#include <functional>
#include <sys/stat.h>
#include <sys/types.h>

class TKeptCopy
{
public:
    // Writes Size bytes at Offset; the count written or -1 (errno).
    using TWriteAt = std::function<ssize_t(const char* Data, size_t Size, off_t Offset)>;

    // Copies the whole content of the open file Fd, which fstat described as
    // File and which lies in the open folder FolderFd under the name Name.
    // IsMade() tells whether the copy is whole and on disk; Error() is the
    // system's error where it is not.
    TKeptCopy(int Fd, const struct stat& File, int FolderFd, const QByteArray& Name);
    ~TKeptCopy();
    TKeptCopy(const TKeptCopy&) = delete;
    TKeptCopy& operator=(const TKeptCopy&) = delete;

    bool IsMade() const { return m_made; }
    int Error() const { return m_error; }
    const QString& Path() const { return m_path; }
    // Writes the kept content back through WriteAt, from the start.
    bool CopyBack(const TWriteAt& WriteAt) const;
    // The copy stays when the object goes.
    void Keep() { m_keep = true; }

    // Removes the copies still named ".partial" that were left for the file
    // File (by its device and inode): they were cut short before that file
    // was touched. FolderFd and Name are the file's folder and name.
    static void DropPartialCopiesOf(const struct stat& File, int FolderFd, const QByteArray& Name);

    // Where the copies go ("orvo/kept-while-saving" in the user's cache
    // folder), as the user reads it.
    static QString Folder();

private:
    // An open descriptor, closed with its owner.
    class TFd
    {
    public:
        explicit TFd(int Fd = -1) : m_fd(Fd) {}
        ~TFd() { Reset(); }
        TFd(TFd&& Other) noexcept : m_fd(Other.m_fd) { Other.m_fd = -1; }
        TFd& operator=(TFd&& Other) noexcept;
        TFd(const TFd&) = delete;
        TFd& operator=(const TFd&) = delete;

        int Get() const { return m_fd; }
        bool IsOpen() const { return m_fd >= 0; }
        void Reset();

    private:
        int m_fd;
    };

    // The cache's folder for the copies, made where missing unless
    // ExistingOnly; closed (errno) where it cannot be had or is not ours
    // alone.
    static TFd OpenKeptFolder(bool ExistingOnly);
    // Copies the content of Fd to the name Name in a new folder inside
    // Parent, named Prefix and a random ending; Shown is Parent's path for
    // the user. False with errno, where Discard() takes away what was made.
    bool MakeIn(TFd Parent, const QByteArray& Prefix, int Fd, const QByteArray& Name,
                const QString& Shown);
    // Removes the copy and its folder.
    void Discard();
    // Removes, among the entries of the open folder Folder (a bounded number
    // of them), the copies' folders of the file of Tag whose copy is still
    // partial; Beside where Folder is the file's own folder.
    static void DropPartialCopiesIn(int Folder, bool Beside, const QByteArray& Tag);

    TFd m_parent;
    QByteArray m_folderName;
    TFd m_folder;
    QByteArray m_fileName;
    TFd m_file;
    QString m_path;
    off_t m_size = 0;
    int m_error = 0;
    bool m_made = false;
    bool m_keep = false;
};

// Writes all Size bytes of Data at Offset through WriteAt, again where it
// wrote less or was interrupted; false, with errno, on any error.
bool WriteWhole(const TKeptCopy::TWriteAt& WriteAt, const char* Data, qint64 Size, off_t Offset);
