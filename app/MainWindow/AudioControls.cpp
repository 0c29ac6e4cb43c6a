#include "MainWindow/AudioControls.h"

#include "MainWindow/Palette.h"
#include "MainWindow/ViewKit.h"
#include "MainWindow/WheelGuard.h"
#include "support/Localization.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QString percent(int value) {
    return u"%1 %"_s.arg(value);
}

QSlider* levelSlider(const QString& name, int maximum, const QString& accessibleName) {
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setObjectName(name);
    slider->setRange(0, maximum);
    slider->setAccessibleName(accessibleName);
    WheelGuard::install(slider);
    return slider;
}

QComboBox* devicePicker(const QString& name, const QString& accessibleName) {
    auto* picker = new QComboBox;
    picker->setObjectName(name);
    picker->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    picker->setAccessibleName(accessibleName);
    WheelGuard::install(picker);
    return picker;
}

QProgressBar* meter(const QString& name, const QString& accessibleName) {
    auto* bar = new QProgressBar;
    bar->setObjectName(name);
    bar->setRange(0, 100);
    bar->setTextVisible(false);
    bar->setFixedHeight(6);
    bar->setAccessibleName(accessibleName);
    return bar;
}

} // namespace

AudioControls::AudioControls(AppModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model) {
    setObjectName(u"audioControls"_s);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* levels = new QGridLayout;
    levels->setHorizontalSpacing(8);
    levels->setColumnStretch(1, 1);
    const QColor secondary = Palette::secondaryText();
    auto addLevel = [&](int row, const QString& title, QSlider* slider, QLabel*& value, const QString& tip) {
        QLabel* name = ViewKit::label(title, 12, QFont::Normal, secondary);
        value = ViewKit::label(percent(0), 12, QFont::Normal, secondary);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setMinimumWidth(value->fontMetrics().horizontalAdvance(percent(200)));
        for (QWidget* widget :
             {static_cast<QWidget*>(name), static_cast<QWidget*>(slider), static_cast<QWidget*>(value)})
            widget->setToolTip(tip);
        levels->addWidget(name, row, 0);
        levels->addWidget(slider, row, 1);
        levels->addWidget(value, row, 2);
    };
    m_translation = levelSlider(u"volumeSlider"_s, int(AudioSettings::kMaxTranslationVolume * 100),
                                L(u"translation_volume"));
    addLevel(0, L(u"translation_level"), m_translation, m_translationValue, L(u"translation_volume"));
    connect(m_translation, &QSlider::valueChanged, this, [this](int value) {
        m_translationValue->setText(percent(value));
        m_model.audio().setTranslationVolume(double(value) / 100.0);
    });
    m_original =
        levelSlider(u"originalSlider"_s, AudioSettings::kMaxOriginalLevel, L(u"original_level_hint"));
    addLevel(1, L(u"original_level"), m_original, m_originalValue, L(u"original_level_hint"));
    levels->setAlignment(m_original, Qt::AlignLeft);
    m_translation->installEventFilter(this);
    connect(m_original, &QSlider::valueChanged, this, [this](int value) {
        m_originalValue->setText(percent(value));
        m_model.audio().setOriginalLevel(value);
    });
    column->addLayout(levels);

    auto* devices = new QGridLayout;
    devices->setHorizontalSpacing(8);
    devices->setColumnStretch(1, 1);
    m_output = devicePicker(u"outputPicker"_s, L(u"output_device"));
    m_microphone = devicePicker(u"microphonePicker"_s, L(u"microphone_device"));
    // Right under the output it describes (the column is too narrow for both on one line); remembered for
    // that output.
    m_listening = devicePicker(u"listeningPicker"_s, L(u"listening_device"));
    m_listening->addItem(L(u"listening_headphones"), false);
    m_listening->addItem(L(u"listening_speakers"), true);
    m_listening->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    devices->addWidget(ViewKit::label(L(u"output_device"), 12, QFont::Normal, secondary), 0, 0);
    devices->addWidget(m_output, 0, 1);
    devices->addWidget(m_listening, 1, 1, Qt::AlignLeft);
    m_listeningHint = ViewKit::paragraph(QString(), 11, secondary);
    m_listeningHint->setObjectName(u"listeningHint"_s);
    devices->addWidget(m_listeningHint, 2, 1);
    devices->addWidget(ViewKit::label(L(u"microphone_device"), 12, QFont::Normal, secondary), 3, 0);
    devices->addWidget(m_microphone, 3, 1);
    connect(m_listening, &QComboBox::activated, this,
            [this](int index) { m_model.audio().setOnSpeakers(m_listening->itemData(index).toBool()); });
    connect(m_output, &QComboBox::activated, this,
            [this](int index) { m_model.audio().setOutputDevice(m_output->itemData(index).toString()); });
    connect(m_microphone, &QComboBox::activated, this,
            [this](int index) { m_model.audio().setMicrophone(m_microphone->itemData(index).toString()); });
    column->addLayout(devices);

    m_notice = ViewKit::paragraph(QString(), 11, Palette::color(Palette::Role::error));
    m_notice->setObjectName(u"audioNotice"_s);
    column->addWidget(m_notice);

    auto meterRow = [&](const QString& title, QProgressBar* bar) {
        auto* rowWidget = new QWidget;
        auto* layout = new QHBoxLayout(rowWidget);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(ViewKit::label(title, 11, QFont::Normal, secondary));
        layout->addWidget(bar, 1);
        rowWidget->setToolTip(L(u"level_meter"));
        column->addWidget(rowWidget);
        return rowWidget;
    };
    m_inboundMeter = meter(u"inboundMeter"_s, L(u"level_meter") + u" · "_s + L(u"them"));
    m_inboundRow = meterRow(L(u"them"), m_inboundMeter);
    m_outboundMeter = meter(u"outboundMeter"_s, L(u"level_meter") + u" · "_s + L(u"me"));
    m_outboundRow = meterRow(L(u"me"), m_outboundMeter);

    m_createVirtual = new QPushButton(L(u"create_virtual_mic"));
    m_createVirtual->setObjectName(u"createVirtualMicButton"_s);
    m_createVirtual->setToolTip(L(u"create_virtual_mic_tip"));
    connect(m_createVirtual, &QPushButton::clicked, this,
            [this] { m_model.audio().requestVirtualMicrophone(); });
    column->addWidget(m_createVirtual, 0, Qt::AlignLeft);

    m_meterTimer.setInterval(kMeterIntervalMs);
    connect(&m_meterTimer, &QTimer::timeout, this, &AudioControls::refreshMeters);
    connect(&m_model, &AppModel::stateChanged, this, &AudioControls::refresh);
    connect(&m_model.audio(), &AudioSettings::changed, this, &AudioControls::refresh);
    refresh();
}

void AudioControls::refresh() {
    const AudioSettings& audio = m_model.audio();
    {
        const QSignalBlocker blocker(m_translation);
        m_translation->setValue(qRound(m_model.audio().translationVolume() * 100.0));
    }
    m_translationValue->setText(percent(m_translation->value()));
    {
        const QSignalBlocker blocker(m_original);
        m_original->setValue(audio.originalLevel());
    }
    m_originalValue->setText(percent(m_original->value()));
    refreshPicker(m_output, audio.outputDevices(), audio.outputDevice());
    refreshPicker(m_microphone, audio.microphones(), audio.microphone());
    {
        const QSignalBlocker blocker(m_listening);
        m_listening->setCurrentIndex(audio.onSpeakers() ? 1 : 0);
    }
    m_listeningHint->setText(
        L(audio.onSpeakers() ? u"listening_speakers_hint" : u"listening_headphones_hint"));
    m_listeningHint->setVisible(m_model.twoWay());
    m_notice->setText(audio.notice());
    m_notice->setVisible(!audio.notice().isEmpty());
    const bool running = m_model.isRunning();
    m_inboundRow->setVisible(running);
    m_outboundRow->setVisible(running && m_model.mode() == Mode::twoWay);
    m_createVirtual->setVisible(!m_model.virtualMicInstalled());
    m_createVirtual->setEnabled(!audio.creatingVirtualMicrophone());
    m_createVirtual->setText(
        L(audio.creatingVirtualMicrophone() ? u"creating_virtual_mic" : u"create_virtual_mic"));
    updateMeterTimer();
}

void AudioControls::refreshPicker(QComboBox* picker, const QList<AudioSettings::Device>& devices,
                                  const QString& chosen) {
    const QSignalBlocker blocker(picker);
    QList<AudioSettings::Device> entries{{QString(), L(u"system_default")}};
    entries += devices;
    // A chosen device that is away stays listed, so the choice shows and can be kept.
    if (!chosen.isEmpty() && std::ranges::none_of(devices, [&](const auto& d) { return d.name == chosen; }))
        entries.append({chosen, chosen});
    bool same = picker->count() == entries.size();
    for (int i = 0; same && i < entries.size(); ++i)
        same = picker->itemData(i).toString() == entries[i].name &&
               picker->itemText(i) ==
                   (entries[i].description.isEmpty() ? entries[i].name : entries[i].description);
    if (!same) {
        picker->clear();
        for (const auto& entry : entries)
            picker->addItem(entry.description.isEmpty() ? entry.name : entry.description, entry.name);
    }
    picker->setCurrentIndex(std::max(0, picker->findData(chosen)));
}

void AudioControls::refreshMeters() {
    m_inboundMeter->setValue(qRound(std::clamp(m_model.audio().inboundLevel(), 0.0f, 1.0f) * 100.0f));
    m_outboundMeter->setValue(qRound(std::clamp(m_model.audio().outboundLevel(), 0.0f, 1.0f) * 100.0f));
}

void AudioControls::updateMeterTimer() {
    const bool wanted = isVisible() && m_model.isRunning();
    if (wanted && !m_meterTimer.isActive())
        m_meterTimer.start();
    else if (!wanted && m_meterTimer.isActive())
        m_meterTimer.stop();
    if (!wanted) {
        m_inboundMeter->setValue(0);
        m_outboundMeter->setValue(0);
    }
}

bool AudioControls::eventFilter(QObject* watched, QEvent* event) {
    // The same percent is the same length on both sliders: the original's reaches its 100 % where the
    // translation's 0-200 % slider shows 100 %.
    if (watched == m_translation && event->type() == QEvent::Resize) {
        QStyleOptionSlider option;
        option.initFrom(m_translation);
        option.orientation = Qt::Horizontal;
        const int handle =
            m_translation->style()->pixelMetric(QStyle::PM_SliderLength, &option, m_translation);
        const int groove = m_translation->width() - handle;
        m_original->setFixedWidth(handle + groove * m_original->maximum() / m_translation->maximum());
    }
    return QWidget::eventFilter(watched, event);
}

void AudioControls::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    updateMeterTimer();
}

void AudioControls::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    updateMeterTimer();
}
