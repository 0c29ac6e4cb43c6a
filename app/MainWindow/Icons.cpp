#include "MainWindow/Icons.h"

#include "MainWindow/Palette.h"

#include <QFile>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

using namespace Qt::StringLiterals;

// A static library's resources are only linked when something initialises them; the macro must be used
// outside any namespace.
static void initBundledResources() {
    Q_INIT_RESOURCE(orvanta);
}

namespace {

void ensureResources() {
    static const bool initialised = [] {
        initBundledResources();
        return true;
    }();
    Q_UNUSED(initialised);
}

// Freedesktop icon names that mean the same as a symbol; the rest have no fitting theme icon.
const QHash<QString, QString>& themeNames() {
    static const QHash<QString, QString> names = {
        {u"mic"_s, u"audio-input-microphone"_s},    {u"mic.slash"_s, u"microphone-sensitivity-muted"_s},
        {u"arrow.clockwise"_s, u"view-refresh"_s},  {u"stop.fill"_s, u"media-playback-stop"_s},
        {u"speaker.fill"_s, u"audio-volume-low"_s}, {u"speaker.wave.3.fill"_s, u"audio-volume-high"_s},
        {u"headphones"_s, u"audio-headphones"_s},
    };
    return names;
}

QImage render(const QString& name, int size, qreal devicePixelRatio) {
    ensureResources();
    const int pixels = qMax(1, qRound(size * devicePixelRatio));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(Icons::resourcePath(name));
    if (renderer.isValid()) {
        QPainter painter(&image);
        renderer.render(&painter);
    }
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

} // namespace

QString Icons::resourcePath(const QString& name) {
    return u":/icons/"_s + name + u".svg"_s;
}

bool Icons::isBundled(const QString& name) {
    ensureResources();
    return QFile::exists(resourcePath(name));
}

QIcon Icons::icon(const QString& name) {
    const QString themeName = themeNames().value(name);
    if (!themeName.isEmpty() && QIcon::hasThemeIcon(themeName))
        return QIcon::fromTheme(themeName);
    ensureResources();
    return QIcon(resourcePath(name));
}

QPixmap Icons::pixmap(const QString& name, int size, qreal devicePixelRatio) {
    return QPixmap::fromImage(render(name, size, devicePixelRatio));
}

QPixmap Icons::tinted(const QString& name, const QColor& color, int size, qreal devicePixelRatio) {
    // Views rebuild on every language or theme change; each drawing is rendered once.
    const QString key =
        u"tinted %1 %2 %3 %4"_s.arg(name, color.name(QColor::HexArgb)).arg(size).arg(devicePixelRatio);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return cached;
    QImage image = render(name, size, devicePixelRatio);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), color);
    painter.end();
    const QPixmap result = QPixmap::fromImage(image);
    QPixmapCache::insert(key, result);
    return result;
}

QIcon Icons::trayIcon(const QString& name) {
    // Symbolic theme icons are handed to the tray host by name and drawn in its panel's text colour.
    static const QHash<QString, QStringList> symbolic = {
        {u"mic.slash"_s, {u"microphone-disabled-symbolic"_s, u"microphone-sensitivity-muted-symbolic"_s}},
        {u"mic"_s, {u"audio-input-microphone-symbolic"_s}},
        {u"waveform"_s, {u"audio-x-generic-symbolic"_s}},
        {u"character.bubble"_s, {u"preferences-desktop-locale-symbolic"_s}},
        {u"ear"_s, {u"audio-headphones-symbolic"_s}},
    };
    for (const QString& themeName : symbolic.value(name)) {
        if (QIcon::hasThemeIcon(themeName))
            return QIcon::fromTheme(themeName);
    }
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64})
        icon.addPixmap(tinted(name, Palette::text(), size));
    return icon;
}
