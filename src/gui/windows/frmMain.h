#pragma once

#include <QMainWindow>

class QAction;
class QMenu;

namespace caliprog::gui {

struct AppContext;

// The editor window, home of every command.
class frmMain : public QMainWindow {
    Q_OBJECT
public:
    frmMain(AppContext& context, QWidget* parent = nullptr);

    // The start-up step: reads the settings, fixes the language, applies the
    // texts and runs the receive window modally. Returns when it is closed.
    void load();

    void openReceiveWindow();
    void openLanguageWindow();
    void showAbout();

    QAction* action(const char* objectName) const;

private:
    void applyTexts();

    AppContext& context_;
    QMenu* mnuFile_;
    QMenu* mnuCalliper_;
    QMenu* mnuSettings_;
    QMenu* mnuHelp_;
    QAction* mnuFileExit_;
    QAction* mnuCalliperReceive_;
    QAction* mnuLanguage_;
    QAction* mnuHelpInfo_;
};

}  // namespace caliprog::gui
