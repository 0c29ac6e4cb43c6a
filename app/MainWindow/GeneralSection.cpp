#include "MainWindow/GeneralSection.h"

#include "MainWindow/AboutDialog.h"
#include "MainWindow/CheckRow.h"
#include "MainWindow/MonthlyLimitField.h"
#include "MainWindow/Palette.h"
#include "MainWindow/ViewKit.h"
#include "MainWindow/WheelGuard.h"
#include "control/AppActions.h"
#include "control/AppModel.h"
#include "control/AudioSettings.h"
#include "support/Localization.h"
#include "support/LoginItem.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

GeneralSection::GeneralSection(AppModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(ViewKit::sectionTitle(L(u"general_title")));

    m_limitRow = new QWidget;
    auto* limitColumn = new QVBoxLayout(m_limitRow);
    limitColumn->setContentsMargins(0, 0, 0, 0);
    limitColumn->setSpacing(4);
    QLabel* limitLabel = ViewKit::label(L(u"own_key_limit"), 13, QFont::Normal, Palette::text());
    limitLabel->setWordWrap(true);
    limitColumn->addWidget(limitLabel);
    m_limit = new MonthlyLimitField;
    m_limit->setObjectName(u"generalLimitField"_s);
    WheelGuard::install(m_limit);
    limitLabel->setBuddy(m_limit);
    // Taken when the user leaves the field or presses Return, not at every digit typed.
    connect(m_limit, &QSpinBox::editingFinished, this,
            [this] { m_model.access().setMonthlyLimit(m_limit->limit()); });
    limitColumn->addWidget(m_limit);
    column->addWidget(m_limitRow);

    // Creating the virtual microphone also wrote the sound server's settings: said here, with the undo.
    m_virtualMic = new QWidget;
    auto* virtualColumn = new QVBoxLayout(m_virtualMic);
    virtualColumn->setContentsMargins(0, 0, 0, 0);
    virtualColumn->setSpacing(4);
    m_virtualMicKept = ViewKit::paragraph(QString(), 11, Palette::secondaryText());
    m_virtualMicKept->setObjectName(u"virtualMicKept"_s);
    virtualColumn->addWidget(m_virtualMicKept);
    m_removeVirtualMic = new QPushButton(L(u"virtual_mic_remove"));
    m_removeVirtualMic->setObjectName(u"removeVirtualMicButton"_s);
    connect(m_removeVirtualMic, &QPushButton::clicked, this,
            [this] { m_model.audio().requestVirtualMicrophoneRemoval(); });
    virtualColumn->addWidget(m_removeVirtualMic, 0, Qt::AlignLeft);
    column->addWidget(m_virtualMic);

    m_openAtLogin = new CheckRow(L(u"login_item"), u"openAtLoginCheck"_s);
    connect(m_openAtLogin->box(), &QCheckBox::toggled, this, [this] {
        if (m_model.actions())
            m_model.actions()->appToggleLoginItem();
        // The entry on the disk is the truth: a write that failed leaves the box as it was.
        m_openAtLogin->showChecked(LoginItem::isEnabled());
    });
    column->addWidget(m_openAtLogin);

    auto* about = static_cast<QPushButton*>(ViewKit::borderlessButton(L(u"help_about"), 12));
    about->setObjectName(u"helpAboutButton"_s);
    connect(about, &QPushButton::clicked, this, [this] {
        auto* dialog = new AboutDialog(this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
    });
    column->addWidget(about, 0, Qt::AlignLeft);
    // The audio settings change without the model's state (the kept file, the creation under way).
    connect(&m_model.audio(), &AudioSettings::changed, this, &GeneralSection::refresh);
}

void GeneralSection::refresh() {
    m_limitRow->setVisible(m_model.access().ownKeyActive());
    m_limit->showLimit(m_model.access().monthlyLimitMinutes());
    m_openAtLogin->showChecked(LoginItem::isEnabled());
    const QString& keptIn = m_model.audio().virtualMicrophoneKeptIn();
    m_virtualMic->setVisible(!keptIn.isEmpty());
    m_virtualMicKept->setText(L(u"virtual_mic_kept", keptIn));
    // Not while a meeting may be hearing it, nor while it is being created.
    m_removeVirtualMic->setEnabled(!m_model.isRunning() && !m_model.audio().creatingVirtualMicrophone());
}
