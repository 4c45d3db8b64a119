#pragma once

// The main window as the dialogs reach it through frmMain: its canvas, the
// program folder, and the folder listings its side panel fills. The window
// itself (TfrmMain) stands above every dialog it opens; they know it by this
// alone.

#include <QMainWindow>
#include <QPointer>
#include <QString>

class QComboBox;
class TPicThumb;
class TQynKadrix;

class TMainWindow : public QMainWindow
{
public:
    using QMainWindow::QMainWindow;

    // The canvas; null until the window has made it.
    TQynKadrix* QynKadrix1 = nullptr;

    // The program folder, ending with "/".
    virtual QString ProgramFolder() const = 0;
    // Category names of a folder into Combo; matching files of a folder
    // appended to Thumb.
    virtual void FillFolderCombo(QComboBox* Combo, const QString& Folder) = 0;
    virtual void AddFolderFiles(TPicThumb* Thumb, const QString& Folder,
                                const QString& Pattern) = 0;
};

// The main window while it exists.
extern QPointer<TMainWindow> frmMain;
