/*
 * Sets the desktop wallpaper by running each desktop's own command-line tool. SetWallpaper picks a
 * setter from the session's desktop names. GNOME-family desktops go through gsettings, with every
 * key read back. Plasma gets a script through qdbus, and Xfce gets xfconf-query writes on each
 * image property it lists. Every tool call goes through Run, which waits at most kToolTimeoutMs,
 * so a call can block the caller for several seconds per tool.
 */
#include "DesktopWallpaper.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {
// A desktop tool that does not answer within this time is taken as absent.
constexpr int kToolTimeoutMs = 5000;

// Matches exact upper-case entries. For XDG_CURRENT_DESKTOP "ubuntu:GNOME", the list ["UBUNTU",
// "GNOME"] matches "GNOME".
bool Names(const QStringList& desktops, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        if (desktops.contains(QString::fromLatin1(name)))
            return true;
    return false;
}

// A gsettings string value as it prints it back: in single quotes.
QString Quoted(const QString& value)
{
    QString escaped = value;
    // Backslashes are doubled before quotes are escaped, so the backslash added in front of a
    // quote is not doubled again. For example, /a/it's.jpg becomes '/a/it\'s.jpg'.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}
} // namespace

QStringList TDesktopWallpaper::CurrentDesktops()
{
    // An unset or empty variable gives an empty list, so no setter matches and SetWallpaper
    // returns false.
    return qEnvironmentVariable("XDG_CURRENT_DESKTOP")
        .toUpper()
        .split(QLatin1Char(':'), Qt::SkipEmptyParts);
}

bool TDesktopWallpaper::SetWallpaper(const QString& FileName)
{
    // The path is made absolute because another process stores it, and a relative name would mean
    // nothing there.
    const QString path = QFileInfo(FileName).absoluteFilePath();
    const QString uri = QUrl::fromLocalFile(path).toString();
    const QStringList desktops = CurrentDesktops();
    // The checks run in a fixed order and the first match wins. A session naming both KDE and
    // GNOME gets Plasma.
    if (Names(desktops, {"KDE"}))
        return SetPlasma(path);
    if (Names(desktops, {"XFCE"}))
        return SetXfce(path);
    // MATE's key takes a plain path, while Cinnamon and GNOME take the file URI.
    if (Names(desktops, {"MATE"}))
        return SetGnome(QStringLiteral("org.mate.background"), QStringLiteral("picture-filename"),
                        path);
    if (Names(desktops, {"X-CINNAMON", "CINNAMON"}))
        return SetGnome(QStringLiteral("org.cinnamon.desktop.background"),
                        QStringLiteral("picture-uri"), uri);
    if (Names(desktops, {"GNOME", "UNITY", "BUDGIE", "PANTHEON", "GNOME-FLASHBACK"}))
        return SetGnome(QStringLiteral("org.gnome.desktop.background"),
                        QStringLiteral("picture-uri"), uri);
    return false;
}

bool TDesktopWallpaper::Run(const QString& Program, const QStringList& Arguments, QString* Output)
{
    // A program that is not on the PATH counts as failure and is never started.
    if (QStandardPaths::findExecutable(Program).isEmpty())
        return false;
    QProcess process;
    process.start(Program, Arguments);
    // On timeout the process is killed and waited for, so the QProcess object is not destroyed
    // while its program still runs.
    if (!process.waitForFinished(kToolTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    if (Output)
        *Output = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
    // A crash counts as failure even when it leaves an exit code of 0.
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool TDesktopWallpaper::SetKey(const QString& Schema, const QString& Key, const QString& Value)
{
    const QString gsettings = QStringLiteral("gsettings");
    if (!Run(gsettings, {QStringLiteral("set"), Schema, Key, Value}))
        return false;
    QString stored;
    // Success needs both the set and the read-back, and the stored value must equal the quoted
    // form.
    return Run(gsettings, {QStringLiteral("get"), Schema, Key}, &stored) && stored == Quoted(Value);
}

bool TDesktopWallpaper::SetGnome(const QString& Schema, const QString& FileKey,
                                 const QString& Value)
{
    // If centring cannot be set, the picture key is left untouched.
    if (!SetKey(Schema, QStringLiteral("picture-options"), QStringLiteral("centered")))
        return false;
    // The dark-style key is missing on older desktops; the light one decides.
    if (FileKey == QStringLiteral("picture-uri"))
        Run(QStringLiteral("gsettings"),
            {QStringLiteral("set"), Schema, QStringLiteral("picture-uri-dark"), Value});
    return SetKey(Schema, FileKey, Value);
}

bool TDesktopWallpaper::SetPlasma(const QString& FileName)
{
    // Escaped the same way as Quoted, for the script's single-quoted string.
    QString escaped = FileName;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    // FillMode 6 is "centred" in Plasma's image wallpaper.
    const QString script =
        QStringLiteral("for (const d of desktops()) {"
                       " d.wallpaperPlugin = 'org.kde.image';"
                       " d.currentConfigGroup = ['Wallpaper', 'org.kde.image', 'General'];"
                       " d.writeConfig('Image', 'file://%1');"
                       " d.writeConfig('FillMode', 6); }")
            .arg(escaped);
    // qdbus6 is tried first, and the first tool that exits with 0 ends the loop.
    for (const QString& tool : {QStringLiteral("qdbus6"), QStringLiteral("qdbus")}) {
        if (Run(tool, {QStringLiteral("org.kde.plasmashell"), QStringLiteral("/PlasmaShell"),
                       QStringLiteral("org.kde.PlasmaShell.evaluateScript"), script}))
            return true;
    }
    return false;
}

bool TDesktopWallpaper::SetXfce(const QString& FileName)
{
    const QString tool = QStringLiteral("xfconf-query");
    const QString channel = QStringLiteral("xfce4-desktop");
    QString listing;
    if (!Run(tool, {QStringLiteral("-c"), channel, QStringLiteral("-l")}, &listing))
        return false;
    bool any = false;
    // Each property ending in "/last-image" is one screen's picture. For example,
    // "/backdrop/screen0/monitor0/workspace0/last-image" gets the style property
    // "/backdrop/screen0/monitor0/workspace0/image-style".
    for (const QString& property : listing.split(QLatin1Char('\n'))) {
        if (!property.endsWith(QStringLiteral("/last-image")))
            continue;
        QString style = property;
        style.chop(QStringLiteral("last-image").size());
        style += QStringLiteral("image-style");
        // Image style 1 is "centred".
        Run(tool, {QStringLiteral("-c"), channel, QStringLiteral("-p"), style, QStringLiteral("-s"),
                   QStringLiteral("1")});
        // Style failures are ignored. The result is true once any image property took the file,
        // and false when the listing holds none.
        any |= Run(tool, {QStringLiteral("-c"), channel, QStringLiteral("-p"), property,
                          QStringLiteral("-s"), FileName});
    }
    return any;
}
