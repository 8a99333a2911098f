#pragma once

#include "dialogs/Dialogs.h"

#include <QList>
#include <QQueue>

namespace caliprog::gui {

// Dialogs answered from a script: for tests and unattended runs. Every
// request is recorded; an unanswered file dialog counts as cancelled, an
// unanswered message box as its first button.
class ScriptedDialogs : public Dialogs {
public:
    enum class Kind { OpenFile, SaveFile, Message, Printer, Choice };
    struct Request {
        Kind kind;
        QString title;
        QString text;  // message text
        QString filter;
        QString proposedName;
        MessageIcon icon = MessageIcon::None;
        QString fallbackFolder;
        QStringList choices;
        FileKind fileKind = FileKind::Tables;
    };

    QString openFile(QWidget* parent, FileKind kind, const QString& title, const QString& filter,
                     const QString& fallbackFolder) override;
    QString saveFile(QWidget* parent, FileKind kind, const QString& title, const QString& filter,
                     const QString& proposedName) override;
    QMessageBox::StandardButton message(QWidget* parent, MessageIcon icon, const QString& text,
                                        QMessageBox::StandardButtons buttons,
                                        const QString& title) override;
    // An unanswered choice counts as cancelled.
    int choose(QWidget* parent, const QString& text, const QStringList& choices, const QString& title) override;
    bool choosePrinter(QWidget* parent, QPrinter& printer) override;

    QQueue<QString> fileAnswers;
    QQueue<QMessageBox::StandardButton> messageAnswers;
    QQueue<int> choiceAnswers;
    bool printerAccepted = false;
    int printerCopies = 1;
    QString printerOutputFile;  // a PDF file, when printing should happen

    QList<Request> requests;
    QList<Request> messages() const;
    void clear() { requests.clear(); }
};

}  // namespace caliprog::gui
