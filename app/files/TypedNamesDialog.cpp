#include "TypedNamesDialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHash>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

#include <algorithm>
#include <climits>

TTypedNamesDialog::TTypedNamesDialog(QWidget* parent, const QStringList& Filters,
                                     TLastFolder LastFolder)
    : TOpenPictureDialog(parent, Filters, QFileDialog::ExistingFiles, std::move(LastFolder)),
      m_name(findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
{
    // The file dialog enables "Open" for names its filter shows; this runs
    // after it and enables it for the other files too.
    if (m_name)
        connect(m_name, &QLineEdit::textChanged, this, [this] { EnableOpen(); });
}

QStringList TTypedNamesDialog::Choose()
{
    m_typed.clear();
    const QStringList chosen = TOpenPictureDialog::Choose();
    if (chosen.isEmpty() || m_typed.isEmpty())
        return chosen;
    return m_typed;
}

QStringList TTypedNamesDialog::TypedFiles() const
{
    return m_name ? InFolder(NamesIn(m_name->text())) : QStringList();
}

QStringList TTypedNamesDialog::NamesIn(const QString& Text)
{
    const QString text = Text.trimmed();
    QStringList names;
    if (text.contains(QLatin1Char('"'))) {
        const QStringList parts = text.split(QLatin1Char('"'));
        for (qsizetype i = 1; i < parts.size(); i += 2)
            if (!parts[i].isEmpty())
                names << parts[i];
    } else if (!text.isEmpty()) {
        names << text;
    }
    return names;
}

QStringList TTypedNamesDialog::InFolder(QStringList Names) const
{
    const QDir folder = directory();
    for (QString& name : Names)
        name = QDir::cleanPath(folder.absoluteFilePath(name));
    return Names;
}

QListView* TTypedNamesDialog::List() const
{
    auto* list = findChild<QListView*>(QStringLiteral("listView"));
    return list && list->selectionModel() ? list : nullptr;
}

QStringList TTypedNamesDialog::SelectedFiles() const
{
    QStringList files;
    if (const QListView* list = List())
        for (const QModelIndex& row : list->selectionModel()->selectedRows()) {
            const QString file = row.data(QFileSystemModel::FilePathRole).toString();
            if (QFileInfo(file).isFile())
                files << QDir::cleanPath(file);
        }
    return files;
}

QStringList TTypedNamesDialog::TypedBeside(const QStringList& Selected) const
{
    if (!m_name)
        return {};
    QStringList selectedNames;
    for (const QString& file : Selected)
        selectedNames << QFileInfo(file).fileName();
    QStringList names = NamesIn(m_name->text());
    names.removeIf([&selectedNames](const QString& name) { return selectedNames.contains(name); });
    return InFolder(names);
}

QStringList TTypedNamesDialog::InListOrder(QStringList Files) const
{
    Files.removeDuplicates();
    QHash<QString, int> rows;
    if (const QListView* list = List()) {
        const QAbstractItemModel* model = list->model();
        const QModelIndex root = list->rootIndex();
        for (int row = 0; row < model->rowCount(root); ++row)
            rows.insert(
                QDir::cleanPath(
                    model->index(row, 0, root).data(QFileSystemModel::FilePathRole).toString()),
                row);
    }
    std::stable_sort(Files.begin(), Files.end(), [&rows](const QString& a, const QString& b) {
        return rows.value(a, INT_MAX) < rows.value(b, INT_MAX);
    });
    return Files;
}

bool TTypedNamesDialog::AllFiles(const QStringList& Files)
{
    if (Files.isEmpty())
        return false;
    for (const QString& file : Files)
        if (!QFileInfo(file).isFile())
            return false;
    return true;
}

void TTypedNamesDialog::EnableOpen()
{
    // The file dialog judges the list's selection, or the names when nothing
    // is selected, and only the types its filter shows. Names typed beside
    // the selection are judged here as a name typed alone is: "Open" is
    // enabled when every one is an existing file, and not when one is
    // missing.
    auto* buttons = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QPushButton* open = buttons ? buttons->button(QDialogButtonBox::Open) : nullptr;
    const QStringList selected = SelectedFiles();
    const QStringList typed = TypedBeside(selected);
    if (!open || typed.isEmpty())
        return;
    if (AllFiles(typed))
        open->setEnabled(true);
    else if (!selected.isEmpty())
        open->setEnabled(false);
}

void TTypedNamesDialog::accept()
{
    // The file dialog writes the names of the files selected in the list into
    // the name box; the other names there were typed beside them.
    const QStringList selected = SelectedFiles();
    const QStringList typed = TypedBeside(selected);
    if (typed.isEmpty()) {
        QFileDialog::accept();
        return;
    }
    if (!AllFiles(typed)) {
        // Answered as when the names are typed alone: the file dialog names
        // one that is not there, or opens a folder typed. It would take the
        // list's selection over the names, so that is let go first.
        if (QListView* list = List())
            list->selectionModel()->clearSelection();
        QFileDialog::accept();
        return;
    }
    m_typed = InListOrder(selected + typed);
    QDialog::accept();
}
