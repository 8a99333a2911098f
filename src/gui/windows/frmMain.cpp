/*
 * Main window with four menus whose titles and item texts start empty and are filled by
 * applyTexts. load must run after construction: it reads the settings, sets the language from
 * them, applies the texts and then opens the receive window. Each menu item opens its window or
 * message modally, and Exit closes the main window.
 */
#include "windows/frmMain.h"

#include "AppContext.h"
#include "SendProgram.h"
#include "dialogs/Dialogs.h"
#include "shell/Language.h"
#include "shell/Version.h"
#include "windows/frmLanguage.h"
#include "windows/frmReceive.h"

#include <QAction>
#include <QMenuBar>

namespace caliprog::gui {

namespace {
// Creates an untitled action whose object name lets action() find it later; applyTexts gives it
// its text.
QAction* AddAction(QMenu* menu, const char* objectName)
{
    QAction* action = menu->addAction(QString());
    action->setObjectName(QString::fromLatin1(objectName));
    return action;
}
}  // namespace

frmMain::frmMain(AppContext& context, QWidget* parent)
    : QMainWindow(parent), context_(context)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Velkor Caliprog"));

    mnuFile_ = menuBar()->addMenu(QString());
    mnuFile_->setObjectName(QStringLiteral("mnuFile"));
    mnuFileExit_ = AddAction(mnuFile_, "mnuFileExit");

    mnuCalliper_ = menuBar()->addMenu(QString());
    mnuCalliper_->setObjectName(QStringLiteral("mnuCalliper"));
    mnuCalliperReceive_ = AddAction(mnuCalliper_, "mnuCalliperReceive");

    mnuSettings_ = menuBar()->addMenu(QString());
    mnuSettings_->setObjectName(QStringLiteral("mnuSettings"));
    mnuLanguage_ = AddAction(mnuSettings_, "mnuLanguage");

    mnuHelp_ = menuBar()->addMenu(QString());
    mnuHelp_->setObjectName(QStringLiteral("mnuHelp"));
    mnuHelpInfo_ = AddAction(mnuHelp_, "mnuHelpInfo");

    connect(mnuFileExit_, &QAction::triggered, this, &QWidget::close);
    connect(mnuCalliperReceive_, &QAction::triggered, this, &frmMain::openReceiveWindow);
    connect(mnuLanguage_, &QAction::triggered, this, &frmMain::openLanguageWindow);
    connect(mnuHelpInfo_, &QAction::triggered, this, &frmMain::showAbout);
}

QAction* frmMain::action(const char* objectName) const
{
    return findChild<QAction*>(QString::fromLatin1(objectName));
}

void frmMain::load()
{
    bool saveFailed = false;
    context_.settings = LoadSettings(context_.store, &saveFailed);
    // This message is taken from the English texts because the language from the settings is
    // applied only on the next line.
    if (saveFailed)
        context_.dialogs.message(this, MessageIcon::None, TxIn(kEnglish, 170));
    SetLanguageBase(LanguageBaseFromSetting(context_.settings.language));
    applyTexts();
    // The receive window opens straight after startup, and load returns only once it is closed.
    openReceiveWindow();
}

void frmMain::applyTexts()
{
    mnuFile_->setTitle(Tx(101));
    mnuFileExit_->setText(Tx(202));
    mnuCalliper_->setTitle(Tx(106));
    mnuCalliperReceive_->setText(Tx(108));
    mnuSettings_->setTitle(Tx(167));
    mnuLanguage_->setText(Tx(168));
    mnuHelp_->setTitle(Tx(109));
    mnuHelpInfo_->setText(Tx(110));
}

void frmMain::openReceiveWindow()
{
    // Before the main window is shown, the receive window gets no parent and so stands on its own.
    frmReceive receive(context_, isVisible() ? this : nullptr);
    // The send callback runs sending with this receive dialog as its argument.
    receive.setSendProgram([this, &receive] { sending(context_, &receive); });
    receive.exec();
}

void frmMain::openLanguageWindow()
{
    frmLanguage language(context_, this);
    language.exec();
}

void frmMain::showAbout()
{
    context_.dialogs.message(
        this, MessageIcon::None,
        QStringLiteral("Velkor Caliprog\n%1 %2").arg(Tx(151), VersionText()));
}

}  // namespace caliprog::gui
