/*
 * Applies the header's sizes to a file dialog, finding its splitter and detail list by object
 * name; a part not found keeps its own layout.
 */
#include "FileDialogSize.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QSplitter>
#include <QTreeView>

void SizeFileDialog(QFileDialog& Dialog)
{
    Dialog.setViewMode(QFileDialog::Detail);
    Dialog.resize(kFileDialogWidth, kFileDialogHeight);
    if (auto* splitter = Dialog.findChild<QSplitter*>(QStringLiteral("splitter")))
        splitter->setSizes({kFileDialogPlacesWidth, kFileDialogWidth - kFileDialogPlacesWidth});
    if (auto* list = Dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = list->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        // The name column, 0, takes the slack; the others fit their contents.
        header->setSectionResizeMode(0, QHeaderView::Stretch);
    }
}
