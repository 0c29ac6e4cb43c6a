#pragma once

#include <QPointer>
#include <QWidget>

class AppModel;
class MainView;

// The main window. Closing it only hides it; the view is re-created whole when the interface language or
// the desktop's colour scheme changes, so every text and colour applies at once.
class MainWindowController : public QWidget {
    Q_OBJECT

public:
    explicit MainWindowController(AppModel& model, QWidget* parent = nullptr);
    ~MainWindowController() override;

    // Shows the window in front and gives it the keyboard.
    void present();
    MainView* view() const;

protected:
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void rebuild();
    void saveGeometry();

    AppModel& m_model;
    QPointer<MainView> m_view;
};
