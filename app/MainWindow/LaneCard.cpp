#include "MainWindow/LaneCard.h"

#include "MainWindow/Palette.h"
#include "MainWindow/ViewKit.h"
#include "common/EngineFamily.h"
#include "control/AppModel.h"
#include "support/Localization.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

LaneCard::LaneCard(AppModel& model, const QString& engine, const QString& icon, const QString& title,
                   const QString& subtitle, Listed listed, QWidget* parent)
    : CardButton(parent)
    , m_model(model)
    , m_engine(engine)
    , m_listed(listed)
    , m_icon(icon) {
    setObjectName(u"laneCard_"_s + engine);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(10);
    m_iconLabel = ViewKit::symbol(icon, Palette::text(), 15);
    auto* iconBox = new QVBoxLayout;
    iconBox->addWidget(m_iconLabel, 0, Qt::AlignHCenter);
    iconBox->addStretch();
    auto* iconHolder = new QWidget;
    iconHolder->setFixedWidth(22);
    iconHolder->setLayout(iconBox);
    iconBox->setContentsMargins(0, 1, 0, 0);
    row->addWidget(iconHolder);

    auto* column = new QVBoxLayout;
    column->setSpacing(3);
    // The promotion badge sits beside the title, so that the price row stays short in every language.
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(6);
    QLabel* titleLabel = ViewKit::label(title, 14, QFont::Bold, Palette::text());
    titleLabel->setWordWrap(true);
    titleRow->addWidget(titleLabel, 1);
    m_promo = ViewKit::label(L(u"promo"), 10, QFont::Bold, Qt::white);
    m_promo->setStyleSheet(u"color: white; background: %1; border-radius: 7px; padding: 1px 6px;"_s.arg(
        Palette::css(Palette::Role::primary)));
    m_promo->setToolTip(L(u"promo_explained"));
    titleRow->addWidget(m_promo, 0, Qt::AlignTop);
    column->addLayout(titleRow);
    setAccessibleName(title);
    m_subtitle = subtitle;
    QLabel* subtitleLabel = ViewKit::label(subtitle, 11.5, QFont::Normal, Palette::secondaryText());
    subtitleLabel->setWordWrap(true);
    column->addWidget(subtitleLabel);
    m_unsupported = ViewKit::label(QString(), 11, QFont::Normal, Palette::color(Palette::Role::error));
    m_unsupported->setWordWrap(true);
    column->addWidget(m_unsupported);

    m_priceRow = new QWidget;
    auto* priceLayout = new QHBoxLayout(m_priceRow);
    priceLayout->setContentsMargins(0, 2, 0, 0);
    priceLayout->setSpacing(6);
    m_price = ViewKit::label(QString(), 12, QFont::Bold, Palette::color(Palette::Role::vp));
    m_normalPrice = ViewKit::label(QString(), 11, QFont::Normal, Palette::secondaryText());
    QFont struck = m_normalPrice->font();
    struck.setStrikeOut(true);
    m_normalPrice->setFont(struck);
    priceLayout->addWidget(m_price);
    priceLayout->addWidget(m_normalPrice);
    priceLayout->addStretch();
    column->addWidget(m_priceRow);
    row->addLayout(column, 1);

    m_mark = ViewKit::symbol(u"circle"_s, Palette::secondaryText(), 18);
    row->addWidget(m_mark, 0, Qt::AlignVCenter);

    for (QWidget* child : findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);

    connect(this, &QPushButton::clicked, this, [this] {
        if (m_model.supports(m_engine))
            m_model.setEngine(m_engine);
    });
}

QString LaneCard::keyName(EngineFamily family) {
    switch (family.value()) {
    case EngineFamily::gemini:
        return u"Gemini"_s;
    case EngineFamily::qwen:
        return u"DashScope"_s;
    case EngineFamily::openai:
        return u"OpenAI"_s;
    }
    return {};
}

void LaneCard::refresh() {
    const bool selected = m_model.engine() == m_engine;
    const bool supported = m_model.supports(m_engine);
    setProperty("selected", selected);
    setProperty("supported", supported);

    setChosen(selected, Palette::css(selected ? Palette::Role::mine : Palette::Role::background),
              selected ? u"1.5px solid "_s + Palette::css(Palette::Role::primary) : u"none"_s, 14);
    ViewKit::setSymbol(m_mark, selected ? u"largecircle.fill.circle"_s : u"circle"_s,
                       selected ? Palette::color(Palette::Role::primary) : Palette::secondaryText(), 18);

    const auto lane = m_model.lane(m_engine);
    setVisible(m_listed == Listed::always || lane || m_model.access().ownKeyActive());
    QString why;
    if (lane)
        why = L(u"lane_unsupported", languageName(m_model.unsupportedLanguage(m_engine).value_or(QString())));
    else if (m_model.access().ownKeyActive())
        why = L(u"lane_needs_key", keyName(EngineFamily::of(m_engine)));
    m_unsupported->setText(why);
    m_unsupported->setVisible(!supported && !why.isEmpty());

    m_priceRow->setVisible(lane.has_value());
    m_promo->setVisible(false);
    if (lane) {
        const qint64 unit = m_model.config().unitSeconds;
        m_price->setText(L(u"price_per_unit", AppModel::vp(lane->tenthsPerUnit), unit));
        m_price->setToolTip(L(u"vp_explained", unit));
        m_price->setFont(ViewKit::font(12, QFont::Bold));
        ViewKit::setTextColor(m_price, Palette::color(Palette::Role::vp));
        const bool discounted = lane->isPromo && lane->normalTenthsPerUnit != lane->tenthsPerUnit;
        m_normalPrice->setVisible(discounted);
        m_promo->setVisible(discounted);
        m_normalPrice->setText(L(u"price_per_unit", AppModel::vp(lane->normalTenthsPerUnit), unit));
        // Own key: the user pays the provider, so the card names the provider's model instead of a price.
        if (m_model.access().ownKeyActive() && !lane->model.isEmpty()) {
            // A name for the curious, not a price: quiet, not in the price's colour.
            m_price->setText(lane->model);
            m_price->setToolTip(L(u"lane_model_explained"));
            m_price->setFont(ViewKit::font(11, QFont::Normal));
            ViewKit::setTextColor(m_price, Palette::secondaryText());
            m_normalPrice->setVisible(false);
            m_promo->setVisible(false);
        }
    }
    // What the card shows besides its title, for assistive technology.
    QStringList description{m_subtitle};
    if (!supported)
        description.append(m_unsupported->text());
    if (lane)
        description.append(m_price->text());
    setAccessibleDescription(description.join(u". "_s));
    updateGeometry();
}
