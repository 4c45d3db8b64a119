#pragma once

// The new file of a save, made in the folder of the file it is to replace.
// Where the file system offers it, the file has no name while it is written
// (O_TMPFILE), so that a save cut short leaves nothing behind; it gets a
// hidden name beside the file only for the rename. Elsewhere it is made
// under that hidden name at once. A hidden name it still has goes with the
// object.

#include "UniqueFd.h"

#include <QByteArray>

#include <functional>
#include <sys/types.h>

class TNewFile
{
public:
    // Makes an empty file of Mode in the open folder Folder, for the name
    // Name there.
    TNewFile(int Folder, const QByteArray& Name, mode_t Mode);
    ~TNewFile();
    TNewFile(const TNewFile&) = delete;
    TNewFile& operator=(const TNewFile&) = delete;

    // False with errno set when the file could not be made.
    bool IsMade() const { return m_fd.IsOpen(); }
    int Error() const { return m_error; }
    int Fd() const { return m_fd.Get(); }

    // Gives the file its hidden name beside Name (where it has none yet);
    // false with errno.
    bool GiveHiddenName();
    const QByteArray& HiddenName() const { return m_hidden; }
    // Gives the file the name Name where no file has it; false with errno
    // (EEXIST where one has).
    bool GiveName();
    // Whatever the hidden name holds now stays.
    void KeepHiddenName() { m_hidden.clear(); }

private:
    bool MakeHidden(mode_t Mode);
    // Tries hidden names beside the file's until Take gives one to the file
    // (false with errno EEXIST where that name is taken).
    bool TakeHiddenName(const std::function<bool(const QByteArray&)>& Take);

    int m_folder;
    QByteArray m_name;
    TUniqueFd m_fd;
    QByteArray m_hidden;
    bool m_unnamed = false;
    int m_error = 0;
};
