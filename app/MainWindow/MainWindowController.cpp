#include "MainWindow/MainWindowController.h"

#include "MainWindow/ConversationPanel.h"
#include "MainWindow/Icons.h"
#include "MainWindow/MainView.h"
#include "control/AppModel.h"
#include "support/Localization.h"
#include "support/Settings.h"
#include "support/UILang.h"

#include <QAction>
#include <QCloseEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
const QString kFrameKey = u"OrvantaMain2"_s;
const QString kClosedToTrayToldKey = u"orvanta.window.closedToTrayTold"_s;
} // namespace

MainWindowController::MainWindowController(AppModel& model, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_model(model) {
    setWindowTitle(u"Orvanta"_s);
    setWindowIcon(QIcon(Icons::pixmap(u"orvanta"_s, 256)));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    rebuild();
    connect(&model, &AppModel::uiLangChanged, this, &MainWindowController::rebuild);
    auto* quit = new QAction(this);
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    quit->setShortcutContext(Qt::WindowShortcut);
    connect(quit, &QAction::triggered, this, &MainWindowController::quitRequested);
    addAction(quit);

    const auto saved = Settings::string(kFrameKey);
    if (!saved || !restoreGeometry(QByteArray::fromBase64(saved->toLatin1()))) {
        resize(1040, 720);
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            resize(firstSize(screen->availableGeometry().size()));
            QRect frame(QPoint(), size());
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
}

// Once this body ends, the hideEvent() override can no longer run, so a window still on screen
// stores its geometry here. A hidden one did so when it was hidden.
MainWindowController::~MainWindowController() {
    if (isVisible())
        saveGeometry();
}

void MainWindowController::present() {
    show();
    // Clears just the minimized flag, so a maximized window comes back maximized.
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    raise();
    activateWindow();
}

void MainWindowController::showMeetings() {
    m_view->showMeetings();
}

void MainWindowController::rebuild() {
    m_qtTranslation.apply(UILang::current());
    // The old view may be the sender of the change that led here (the language picker), so it goes later.
    if (m_view) {
        m_view->hide();
        m_view->deleteLater();
    }
    m_view = new MainView(m_model, this);
    connect(m_view, &MainView::quitRequested, this, &MainWindowController::quitRequested);
    layout()->addWidget(m_view);
}

void MainWindowController::closeEvent(QCloseEvent* event) {
    if (!m_closeQuits) {
        QWidget::closeEvent(event);
        tellClosedToTray();
        return;
    }
    // The window stays until the quit goes ahead; a declined quit leaves it as it was.
    event->ignore();
    Q_EMIT quitRequested();
}

void MainWindowController::tellClosedToTray() {
    // Said the first time only: from then on the user knows where the window went.
    if (Settings::boolean(kClosedToTrayToldKey).value_or(false))
        return;
    Settings::set(kClosedToTrayToldKey, true);
    // A dialog of the hidden window: shown over its place, and gone with it.
    auto* box =
        new QMessageBox(QMessageBox::Information, u"Orvanta"_s, L(u"closed_to_tray"), QMessageBox::Ok, this);
    box->setObjectName(u"closedToTrayNotice"_s);
    box->setInformativeText(L(u"closed_to_tray_sub"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
}

void MainWindowController::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The desktop switched between light and dark: every colour is resolved again.
    if (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::ThemeChange)
        rebuild();
}

void MainWindowController::hideEvent(QHideEvent* event) {
    saveGeometry();
    QWidget::hideEvent(event);
}

void MainWindowController::saveGeometry() {
    // The QWidget:: prefix is required: this method hides the base one, and an unqualified call
    // would mean itself. Base64 turns the binary geometry into plain text for Settings, and the
    // constructor reverses it.
    Settings::set(kFrameKey, QString::fromLatin1(QWidget::saveGeometry().toBase64()));
}

MainView* MainWindowController::view() const {
    return m_view;
}

QSize MainWindowController::firstSize(const QSize& available) {
    // On a laptop's screen the window leaves room for the window manager's title bar and borders.
    constexpr int kFrameAllowance = 40;
    return QSize(1040, 720)
        .boundedTo(available - QSize(kFrameAllowance, kFrameAllowance))
        .expandedTo(MainView::kMinimumSize);
}

QRect MainWindowController::transcriptArea() const {
    if (!isVisible() || isMinimized() || !m_view || !m_view->conversationPanel())
        return {};
    return m_view->conversationPanel()->transcriptArea();
}
