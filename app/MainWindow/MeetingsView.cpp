/*
 * Lists the kept meetings on the left and shows either a hint or the opened meeting on the right.
 * Row i of the list widget stands for m_entries[i], so reload() rebuilds both together. A change
 * of row runs open(), which fills the title, the buttons and the turns model, while each action
 * asks current() for the meeting when it is run. A successful rename and a confirmed move to the
 * trash end in reload(), which replaces the entries and so ends the life of pointers taken from
 * current() before.
 */
#include "MainWindow/MeetingsView.h"

#include "MainWindow/BubbleDelegate.h"
#include "MainWindow/FolderNotice.h"
#include "MainWindow/MeetingTurnsModel.h"
#include "MainWindow/Palette.h"
#include "MainWindow/ViewKit.h"
#include "records/MeetingRecord.h"
#include "support/DesktopReveal.h"
#include "support/Localization.h"
#include "support/Log.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSaveFile>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Rounds to the nearest second and leaves the hours out below one hour. 59,600 ms becomes 60 s and
// reads 1:00; 3,725,000 ms is 3725 s, whose minutes part 2:05 is padded to 02:05 and reads
// 1:02:05.
QString length(qint64 ms) {
    const qint64 seconds = (ms + 500) / 1000;
    const QString minutes = u"%1:%2"_s.arg(seconds / 60 % 60).arg(seconds % 60, 2, 10, QChar(u'0'));
    return seconds >= 3600 ? u"%1:%2"_s.arg(seconds / 3600).arg(minutes.rightJustified(5, u'0')) : minutes;
}

QString summary(const Meeting& meeting) {
    QStringList parts{QLocale().toString(meeting.started.toLocalTime(), QLocale::ShortFormat),
                      length(meeting.lengthMs())};
    // The language pair is left out only when both sides are empty; one known side is enough to
    // show it.
    if (!meeting.mine.isEmpty() || !meeting.theirs.isEmpty())
        parts.append(languageName(meeting.mine) + u" ⇄ "_s + languageName(meeting.theirs));
    if (!meeting.line.isEmpty())
        parts.append(meeting.line);
    parts.append(L(u"meetings_turns", meeting.turns.size()));
    return parts.join(u" · "_s);
}

} // namespace

MeetingsView::MeetingsView(QWidget* parent)
    : QWidget(parent)
    , m_library(MeetingRecord::folder()) {
    setObjectName(u"meetingsView"_s);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(18, 12, 18, 12);
    header->addWidget(ViewKit::label(L(u"meetings"), 16, QFont::Bold, Palette::text()));
    header->addStretch();
    auto* back = static_cast<QPushButton*>(ViewKit::borderlessButton(L(u"meetings_back"), 12));
    back->setObjectName(u"meetingsBackButton"_s);
    connect(back, &QPushButton::clicked, this, &MeetingsView::backRequested);
    header->addWidget(back);
    column->addLayout(header);
    column->addWidget(ViewKit::divider(Qt::Horizontal));

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    m_list = new QListWidget;
    m_list->setObjectName(u"meetingsList"_s);
    m_list->setAccessibleName(L(u"meetings"));
    m_list->setFixedWidth(360);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setWordWrap(true);
    m_list->setTextElideMode(Qt::ElideNone);
    m_list->setSpacing(4);
    m_list->setStyleSheet(u"QListWidget { background: %1; }"_s.arg(Palette::css(Palette::Role::card)));
    connect(m_list, &QListWidget::currentRowChanged, this, &MeetingsView::open);
    body->addWidget(m_list);
    body->addWidget(ViewKit::divider(Qt::Vertical));

    m_pages = new QStackedWidget;
    QLabel* pick = ViewKit::label(QString(), 13, QFont::Normal, Palette::secondaryText());
    pick->setObjectName(u"meetingsPick"_s);
    pick->setAlignment(Qt::AlignCenter);
    pick->setWordWrap(true);
    // Must stay the first page: open() casts page 0 to a QLabel to set the hint, and shows the
    // reader as page 1.
    m_pages->addWidget(pick);

    auto* reader = new QWidget;
    auto* readerColumn = new QVBoxLayout(reader);
    readerColumn->setContentsMargins(18, 12, 18, 0);
    readerColumn->setSpacing(8);
    m_title = ViewKit::label(QString(), 14, QFont::DemiBold, Palette::text());
    m_title->setObjectName(u"meetingTitle"_s);
    m_title->setWordWrap(true);
    m_title->setTextInteractionFlags(Qt::TextSelectableByMouse);
    readerColumn->addWidget(m_title);
    // The actions wrap onto a second row rather than cut a language's longer words.
    auto* actions = new QHBoxLayout;
    actions->setSpacing(14);
    auto addAction = [actions](const QString& key, const QString& name) {
        auto* button = static_cast<QPushButton*>(ViewKit::borderlessButton(L(key), 12));
        button->setObjectName(name);
        actions->addWidget(button);
        return button;
    };
    m_rename = addAction(u"meetings_rename"_s, u"meetingRenameButton"_s);
    connect(m_rename, &QPushButton::clicked, this, &MeetingsView::rename);
    QPushButton* exportButton = addAction(u"meetings_export"_s, u"meetingExportButton"_s);
    auto* exportMenu = new QMenu(exportButton);
    // Each subtitle format gets a submenu of three tracks, six entries in all, while the two text
    // formats below go straight to both tracks. The lambdas copy format and track because they run
    // long after the loop has ended.
    for (const auto& [key, format] : {std::pair{u"export_srt", MeetingExport::Format::srt},
                                      std::pair{u"export_vtt", MeetingExport::Format::vtt}}) {
        QMenu* tracks = exportMenu->addMenu(L(key));
        for (const auto& [trackKey, track] :
             {std::pair{u"track_translation", MeetingExport::Track::translation},
              std::pair{u"track_source", MeetingExport::Track::source},
              std::pair{u"track_both", MeetingExport::Track::both}})
            tracks->addAction(L(trackKey), this, [this, format, track] { exportAs(format, track); });
    }
    exportMenu->addAction(L(u"export_md"), this,
                          [this] { exportAs(MeetingExport::Format::md, MeetingExport::Track::both); });
    exportMenu->addAction(L(u"export_txt"), this,
                          [this] { exportAs(MeetingExport::Format::txt, MeetingExport::Track::both); });
    exportButton->setMenu(exportMenu);
    connect(addAction(u"meetings_reveal"_s, u"meetingRevealButton"_s), &QPushButton::clicked, this, [this] {
        // The callback holds a QPointer, so if the view is gone by the time it runs, the notice
        // gets a null window instead of a dangling one.
        if (const MeetingLibrary::Entry* entry = current())
            DesktopReveal::showItem(entry->path,
                                    [self = QPointer<MeetingsView>(this)](const QString& folder) {
                                        FolderNotice::show(self ? self->window() : nullptr, folder);
                                    });
    });
    m_delete = addAction(u"meetings_delete"_s, u"meetingDeleteButton"_s);
    connect(m_delete, &QPushButton::clicked, this, &MeetingsView::moveToTrash);
    actions->addStretch();
    readerColumn->addLayout(actions);
    m_search = new QLineEdit;
    m_search->setObjectName(u"meetingSearch"_s);
    m_search->setPlaceholderText(L(u"meetings_search"));
    m_search->setAccessibleName(L(u"meetings_search"));
    m_search->setClearButtonEnabled(true);
    readerColumn->addWidget(m_search);

    m_model = new MeetingTurnsModel(this);
    // The model filters as the user types. open() also relies on this connection to drop the old
    // search.
    connect(m_search, &QLineEdit::textChanged, m_model, &MeetingTurnsModel::setSearch);
    m_turns = BubbleDelegate::list(m_model);
    m_turns->setObjectName(u"meetingTurns"_s);
    readerColumn->addWidget(m_turns, 1);
    m_pages->addWidget(reader);
    body->addWidget(m_pages, 1);
    column->addLayout(body, 1);
}

void MeetingsView::reload() {
    // The open meeting is remembered by a copy of its name: its row can shift when the folder is
    // read again, and the entry itself is replaced on the next line.
    const QString shown = current() ? current()->name : QString();
    m_entries = m_library.list();
    // Clearing and filling the list can move its current row, and each move would call open()
    // while list and entries are out of step. With the signals blocked, open() has to be called by
    // hand at the end.
    const QSignalBlocker quiet(m_list);
    m_list->clear();
    int again = -1;
    for (const MeetingLibrary::Entry& entry : std::as_const(m_entries)) {
        auto* item = new QListWidgetItem(entry.name + u'\n' + summary(entry.meeting), m_list);
        // Gives assistive tools the name alone instead of the two-line text with the summary.
        item->setData(Qt::AccessibleTextRole, entry.name);
        if (entry.name == shown)
            again = m_list->count() - 1;
    }
    // If the meeting is no longer there, the row stays -1, which clears the selection and makes
    // open() show the hint.
    m_list->setCurrentRow(again);
    open(again);
}

// Points into m_entries, so it holds until the next reload(); null when no row is selected.
const MeetingLibrary::Entry* MeetingsView::current() const {
    const int row = m_list ? m_list->currentRow() : -1;
    return row >= 0 && row < m_entries.size() ? &m_entries[row] : nullptr;
}

void MeetingsView::open(int row) {
    if (row < 0 || row >= m_entries.size()) {
        // Tells an empty folder apart from a list in which nothing has been picked yet.
        static_cast<QLabel*>(m_pages->widget(0))
            ->setText(m_entries.isEmpty() ? L(u"meetings_none") : L(u"meetings_pick"));
        m_pages->setCurrentIndex(0);
        return;
    }
    const MeetingLibrary::Entry& entry = m_entries[row];
    m_title->setText(entry.name);
    // The run still writes its files: they stay where they are until it ends.
    const bool recording = m_library.isBeingRecorded(entry.name);
    // Both states are set each time, since the same two buttons serve every meeting; the tooltip
    // gives the reason while they are disabled.
    for (QPushButton* button : {m_rename, m_delete}) {
        button->setEnabled(!recording);
        button->setToolTip(recording ? L(u"meetings_recording") : QString());
    }
    // Clearing the field emits textChanged, which empties the model's search before the new turns
    // arrive, so a meeting opens unfiltered. An already empty field emits nothing, but then the
    // model's search is empty as well.
    m_search->clear();
    m_model->setMeeting(entry.meeting);
    m_pages->setCurrentIndex(1);
}

void MeetingsView::rename() {
    const MeetingLibrary::Entry* entry = current();
    if (!entry)
        return;
    bool ok = false;
    const QString name = QInputDialog::getText(this, L(u"meetings_rename"), L(u"meetings_rename_prompt"),
                                               QLineEdit::Normal, entry->name, &ok);
    if (!ok)
        return;
    QString error;
    // The library gets the name as typed; the cleaned form is what the loop below looks for in the
    // reloaded list.
    const QString clean = MeetingLibrary::cleanName(name);
    if (!m_library.rename(entry->name, name, &error)) {
        Log::write(u"meeting_rename_failed", {{u"reason"_s, error}});
        QMessageBox::warning(this, L(u"meetings_rename"), L(u"meetings_rename_failed"));
        return;
    }
    // reload() looks for the old name, does not find it and leaves no row selected, so
    // setCurrentRow() below is a real change and opens the meeting under its new name. If the
    // cleaned name equals the old one, reload() has already opened it and the loop changes
    // nothing.
    reload();
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].name == clean)
            m_list->setCurrentRow(i);
}

void MeetingsView::moveToTrash() {
    const MeetingLibrary::Entry* entry = current();
    if (!entry)
        return;
    if (QMessageBox::question(this, L(u"meetings_delete"), L(u"meetings_delete_ask", entry->name)) !=
        QMessageBox::Yes)
        return;
    QString error;
    if (!m_library.moveToTrash(entry->name, &error)) {
        Log::write(u"meeting_trash_failed", {{u"reason"_s, error}});
        QMessageBox::warning(this, L(u"meetings_delete"), L(u"meetings_delete_failed"));
    }
    // Runs after a failure too, so the list shows what the folder holds now. After a success the
    // name is gone and the hint page appears.
    reload();
}

void MeetingsView::exportAs(MeetingExport::Format format, MeetingExport::Track track) {
    const MeetingLibrary::Entry* entry = current();
    if (!entry)
        return;
    const QString extension = MeetingExport::extension(format);
    const QString suggested = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + u'/' +
                              entry->name + u'.' + extension;
    const QString path =
        QFileDialog::getSaveFileName(this, L(u"meetings_export"), suggested, u"*."_s + extension);
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return;
    // One export can give several files, and pathFor() derives each target from the chosen path.
    // QSaveFile writes to a temporary file and replaces the target at commit(), so a failed write
    // leaves an existing file as it was. This holds for each file by itself: those committed
    // before a failure stay.
    for (const MeetingExport::File& file : MeetingExport::render(entry->meeting, format, track)) {
        QSaveFile out(MeetingExport::pathFor(path, file));
        if (!out.open(QIODevice::WriteOnly) || out.write(file.bytes) < 0 || !out.commit()) {
            QMessageBox::warning(this, L(u"meetings_export"), L(u"export_failed", out.errorString()));
            return;
        }
    }
    Log::write(u"meeting_exported", {{u"format"_s, extension}});
}
