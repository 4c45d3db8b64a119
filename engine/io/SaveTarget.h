#pragma once

// The file a save writes, found as the system opens it. The kernel resolves
// the name: its folder is opened once and the last name taken relative to
// it, a final link followed by the kernel alone, so that its guards hold (a
// link in a sticky world-writable folder is followed only by its owner or the
// folder's, where fs.protected_symlinks says so). A rename needs the folder
// where the file itself lies and its name there: a final link is read and its
// folder opened relative to the link's (again by the kernel), link after
// link, and the file reached that way must be the one the kernel reached, or
// the save is refused. From then on everything is done relative to that
// folder's descriptor.

#include "UniqueFd.h"

#include <QByteArray>

#include <sys/stat.h>

// Whether Name in the open folder Folder is the file File (by device and
// inode, not through a link), or free where File is null.
bool NameHolds(int Folder, const QByteArray& Name, const struct stat* File);

class TSaveTarget
{
public:
    explicit TSaveTarget(const QByteArray& Path);

    // False when the name cannot be saved to: Error() tells why, or Changed()
    // that the folders changed while the name was looked up.
    bool IsFound() const { return m_found; }
    int Error() const { return m_error; }
    bool Changed() const { return m_changed; }

    // Whether a file is there; else the name, or the link's last name, is
    // free.
    bool Exists() const { return m_exists; }
    // Whether the name is a link (or a chain of them) to no file.
    bool IsLinkToNoFile() const { return !m_exists && m_links > 0; }
    // The file as examined (where it exists).
    const struct stat& File() const { return m_file; }

    // The folder where the file lies (open for reading, or with O_PATH where
    // we may not read it), and the file's name there.
    int Folder() const { return m_folder.Get(); }
    const QByteArray& Name() const { return m_name; }
    // The folder and last name as given, where the kernel follows a final
    // link itself.
    int GivenFolder() const { return m_givenFolder.Get(); }
    const QByteArray& GivenName() const { return m_givenName; }

    // Whether the name in Folder() is still the file examined, or still
    // free.
    bool IsUnchanged() const
    {
        return NameHolds(m_folder.Get(), m_name, m_exists ? &m_file : nullptr);
    }

private:
    void Find(const QByteArray& Path);
    bool Fail(int Error);
    // Follows the links of m_name in m_folder one after the other, each
    // read in the folder where it lies, up to the last name.
    bool WalkLinks();

    TUniqueFd m_givenFolder;
    QByteArray m_givenName;
    TUniqueFd m_folder;
    QByteArray m_name;
    struct stat m_file
    {
    };
    int m_links = 0;
    int m_error = 0;
    bool m_found = false;
    bool m_changed = false;
    bool m_exists = false;
};
