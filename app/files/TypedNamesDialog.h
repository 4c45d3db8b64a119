#pragma once

// The picture-open dialog of the batch wizard's photos: besides the files of
// its filters, every name typed into the name box that is an existing file is
// taken, whatever its type, one name or several in quotes, and together with
// the files selected in the list. The files come in the order the list shows
// them, then the others in the order typed, each once.

#include "OpenPictureDialog.h"

class QLineEdit;
class QListView;

class TTypedNamesDialog : public TOpenPictureDialog
{
    Q_OBJECT

public:
    TTypedNamesDialog(QWidget* parent, const QStringList& Filters, TLastFolder LastFolder = {});

    // Runs the dialog; the chosen files, none when it was cancelled.
    QStringList Choose();

    // The names in the name box as full paths: the quoted names when there
    // are quotes, else the whole text; relative ones are in the folder shown.
    QStringList TypedFiles() const;

    void accept() override;

private:
    // The names in a name box's Text: the quoted ones when there are
    // quotes, else the whole text.
    static QStringList NamesIn(const QString& Text);
    // Names as full paths, relative ones in the folder shown.
    QStringList InFolder(QStringList Names) const;
    // The dialog's list, null when it has none with a selection.
    QListView* List() const;
    // The files selected in the list, as full paths.
    QStringList SelectedFiles() const;
    // The names in the name box but those of the Selected files, as full
    // paths.
    QStringList TypedBeside(const QStringList& Selected) const;
    // Files in the order the list shows them, then the others as they come;
    // each once.
    QStringList InListOrder(QStringList Files) const;
    // True when Files holds names and every one is an existing file.
    static bool AllFiles(const QStringList& Files);
    void EnableOpen();

    QLineEdit* m_name = nullptr;
    QStringList m_typed;
};
