#pragma once

// The short way to save a whole file through the file writer
// (FileWriter.h), and the message of a save that failed.

#include <QByteArray>
#include <QString>

#include <functional>
#include <string>

class QIODevice;

// Writes a file so that a failed write leaves the old one as it was: the
// content is made in memory, then replaces the file by rename where the
// folder allows it, else is written in place (TFileWriter). Write returns
// false to give up. False when the file could not be written; Detail then
// gets why, and where its old content is kept if it is (empty where the
// content could not be made).
bool WriteFileAtomically(const QString& fileName, const std::function<bool(QIODevice&)>& write,
                         QString* detail = nullptr);
// The same for content made already, which is then not copied.
bool WriteFileAtomically(const QString& fileName, const QByteArray& content,
                         QString* detail = nullptr);
// "Cannot create file %s" naming FileName, with the writer's Detail below.
std::string CreateFileMessage(const QString& FileName, const QString& Detail);
