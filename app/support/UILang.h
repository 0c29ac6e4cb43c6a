#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// One of the six interface languages. The raw value is also the code sent to the backend.
class UILang {
public:
    enum Value : quint8 { zh, zh_tw, ja, en, ko, vi };

    constexpr UILang(Value value = en)
        : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    static std::array<UILang, 6> allCases() { return {zh, zh_tw, ja, en, ko, vi}; }
    static std::optional<UILang> fromRawValue(QStringView raw);

    // The stored choice when valid, else the language derived from the system.
    static UILang current();
    static void setCurrent(UILang lang);
    // First match of the preferred languages (language-script-region), else English.
    static UILang fromPreferredLanguages(const QStringList& preferred);

    QString rawValue() const;
    QString id() const { return rawValue(); }
    QString apiCode() const { return rawValue(); }
    QString name() const;

private:
    Value m_value;
};
