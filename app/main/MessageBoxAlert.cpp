#include "main/MessageBoxAlert.h"

#include <QMessageBox>
#include <QPushButton>

using namespace Qt::StringLiterals;

int MessageBoxAlert::ask(const QString& message, const QString& informative, const QStringList& buttons) {
    QMessageBox box;
    box.setWindowTitle(u"Orvanta"_s);
    box.setText(message);
    box.setInformativeText(informative);
    QList<QAbstractButton*> added;
    for (const QString& title : buttons)
        added.append(
            box.addButton(title, added.isEmpty() ? QMessageBox::AcceptRole : QMessageBox::RejectRole));
    if (buttons.isEmpty())
        box.addButton(QMessageBox::Ok);
    box.exec();
    return static_cast<int>(added.indexOf(box.clickedButton()));
}
