#pragma once

#include "records/MeetingExport.h"
#include "records/MeetingLibrary.h"

#include <QWidget>

class MeetingTurnsModel;
class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QPushButton;
class QStackedWidget;

// The meetings kept in the records folder, newest first (date, length, languages, line, turns): one opened
// reads as the conversation does, searchable; it can be renamed, exported, shown in the file manager or
// moved to the trash. The folder is read when the view is shown (reload) and after each change, not when
// the view is made, since the window makes it at every start and language switch. Main thread only.
class MeetingsView : public QWidget {
    Q_OBJECT

public:
    explicit MeetingsView(QWidget* parent = nullptr);

    void reload();
    QListWidget* meetings() const { return m_list; }
    QListView* turns() const { return m_turns; }

Q_SIGNALS:
    void backRequested();

private:
    void open(int row);
    const MeetingLibrary::Entry* current() const;
    void rename();
    void moveToTrash();
    void exportAs(MeetingExport::Format format, MeetingExport::Track track);

    MeetingLibrary m_library;
    QList<MeetingLibrary::Entry> m_entries;
    QListWidget* m_list;
    QStackedWidget* m_pages;
    QLabel* m_title;
    QLineEdit* m_search;
    QListView* m_turns;
    MeetingTurnsModel* m_model;
    QPushButton* m_rename = nullptr;
    QPushButton* m_delete = nullptr;
};
