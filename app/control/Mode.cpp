#include "control/Mode.h"

#include "support/Localization.h"

using namespace Qt::StringLiterals;

std::optional<Mode> Mode::fromRawValue(QStringView raw) {
    for (const Value value : allCases()) {
        if (Mode(value).rawValue() == raw)
            return Mode(value);
    }
    return std::nullopt;
}

QString Mode::rawValue() const {
    switch (m_value) {
    case off:
        return u"off"_s;
    case passthrough:
        return u"passthrough"_s;
    case tone:
        return u"tone"_s;
    case twoWay:
        return u"translate"_s;
    case listenOnly:
        return u"listenOnly"_s;
    }
    return u"off"_s;
}

QString Mode::titleKey() const {
    switch (m_value) {
    case off:
        return u"mode_off"_s;
    case passthrough:
        return u"mode_passthrough"_s;
    case tone:
        return u"mode_tone"_s;
    case twoWay:
        return u"mode_duplex"_s;
    case listenOnly:
        return u"mode_listen"_s;
    }
    return u"mode_off"_s;
}

QString Mode::title() const {
    return L(titleKey());
}

QString Mode::iconName() const {
    switch (m_value) {
    case off:
        return u"mic.slash"_s;
    case passthrough:
        return u"mic"_s;
    case tone:
        return u"waveform"_s;
    case twoWay:
        return u"character.bubble"_s;
    case listenOnly:
        return u"ear"_s;
    }
    return u"mic.slash"_s;
}
