/*
 * Builds a modal-style column of labels, links and buttons once, in the constructor, with nothing
 * refreshed afterwards. The documentation link is added only when guidePath() finds a file, so the
 * dialog can come up without it. The log folder is shown as text, and its button hands the opening
 * to Log::reveal, whose callback passes a folder on to FolderNotice.
 */
#include "MainWindow/AboutDialog.h"

#include "MainWindow/FolderNotice.h"
#include "MainWindow/Icons.h"
#include "MainWindow/Palette.h"
#include "MainWindow/ViewKit.h"
#include "support/Localization.h"
#include "support/Log.h"
#include "support/Paths.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Takes the path fixed at build time by ORVANTA_GUIDE and checks the disk on each call. A missing
// file or a directory of that name gives an empty string, which callers must test before making a
// link.
QString AboutDialog::guidePath() {
    const QFileInfo guide(QString::fromUtf8(ORVANTA_GUIDE));
    return guide.isFile() ? guide.absoluteFilePath() : QString();
}

AboutDialog::AboutDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName(u"aboutDialog"_s);
    setWindowTitle(L(u"help_about"));
    auto* column = new QVBoxLayout(this);
    column->setSpacing(10);
    auto* icon = new QLabel;
    icon->setPixmap(Icons::pixmap(u"orvanta"_s, 48, devicePixelRatioF()));
    column->addWidget(icon, 0, Qt::AlignHCenter);
    column->addWidget(ViewKit::label(u"Orvanta"_s, 18, QFont::Bold, Palette::text()), 0, Qt::AlignHCenter);
    QLabel* version = ViewKit::label(L(u"about_version", QCoreApplication::applicationVersion()), 12,
                                     QFont::Normal, Palette::secondaryText());
    version->setObjectName(u"aboutVersion"_s);
    version->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(version, 0, Qt::AlignHCenter);
    column->addWidget(ViewKit::paragraph(L(u"app_sub"), 12, Palette::secondaryText()));

    if (const QString guide = guidePath(); !guide.isEmpty()) {
        // The two-argument arg() fills both places in one pass, so a percent sequence in the URL
        // is not taken for another placeholder. The title is escaped because the label reads it as
        // HTML.
        QLabel* link = ViewKit::label(u"<a href=\"%1\">%2</a>"_s.arg(QUrl::fromLocalFile(guide).toString(),
                                                                     L(u"about_guide").toHtmlEscaped()),
                                      12, QFont::Normal, Palette::text());
        link->setObjectName(u"aboutGuideLink"_s);
        link->setTextFormat(Qt::RichText);
        link->setOpenExternalLinks(true);
        link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        link->setFocusPolicy(Qt::StrongFocus);
        link->setToolTip(guide);
        column->addWidget(link);
    }

    column->addWidget(ViewKit::label(L(u"about_log"), 12, QFont::DemiBold, Palette::text()));
    QLabel* logFolder = ViewKit::paragraph(Paths::logFolder(), 12, Palette::secondaryText());
    logFolder->setObjectName(u"aboutLogFolder"_s);
    column->addWidget(logFolder);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    // The action role keeps the dialog open on a click; only the Close button raises rejected().
    QPushButton* openLog = buttons->addButton(L(u"open_log"), QDialogButtonBox::ActionRole);
    openLog->setObjectName(u"aboutOpenLogButton"_s);
    connect(openLog, &QPushButton::clicked, this, [this] {
        // The callback holds a guarded pointer, which turns null if the dialog is destroyed before
        // the callback runs, rather than a bare one that would dangle.
        Log::reveal([self = QPointer<AboutDialog>(this)](const QString& folder) {
            FolderNotice::show(self, folder);
        });
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
    setMinimumWidth(380);
}
