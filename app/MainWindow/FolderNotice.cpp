/*
 * Builds a message box that shows a folder's path with a button to copy it, and returns without
 * waiting for the user.
 */
#include "MainWindow/FolderNotice.h"

#include "support/Localization.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

using namespace Qt::StringLiterals;

void FolderNotice::show(QWidget* parent, const QString& folder) {
    auto* box = new QMessageBox(parent);
    box->setObjectName(u"folderNotice"_s);
    // The box is shown and not executed, so no caller is left to delete it; closing it does. The
    // copy handler keeps its own copy of the path, because it runs after this function has
    // returned.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setIcon(QMessageBox::Information);
    box->setWindowTitle(u"Orvanta"_s);
    box->setText(L(u"folder_not_opened"));
    box->setInformativeText(folder);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QPushButton* copy = box->addButton(L(u"copy_path"), QMessageBox::ActionRole);
    copy->setObjectName(u"copyPathButton"_s);
    // Copying closes the box, as any of its buttons does; the path is then on the clipboard.
    QObject::connect(copy, &QPushButton::clicked, box,
                     [folder] { QGuiApplication::clipboard()->setText(folder); });
    box->addButton(QMessageBox::Close);
    box->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    box->show();
}
