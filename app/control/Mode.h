#pragma once

#include <QString>

#include <array>
#include <optional>

// The operating mode: what the virtual microphone carries and whether the translator runs.
class Mode {
public:
    enum Value : quint8 { off, passthrough, tone, twoWay, listenOnly };

    constexpr Mode(Value value = off)
        : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    static constexpr std::array<Value, 5> allCases() { return {off, passthrough, tone, twoWay, listenOnly}; }
    // Exactly the five raw values, case-sensitive.
    static std::optional<Mode> fromRawValue(QStringView raw);

    // What the log writes and the status menu stores.
    QString rawValue() const;
    // Localised on every read, so it follows the interface language.
    QString title() const;
    QString titleKey() const;
    // Name of the status icon (a bundled icon of the same name).
    QString iconName() const;
    bool needsVirtualDevice() const { return m_value == passthrough || m_value == tone || m_value == twoWay; }
    bool runsTranslator() const { return m_value == twoWay || m_value == listenOnly; }

private:
    Value m_value;
};
