/*
 * Answers each dialog request from queues filled in beforehand and appends a Request to requests
 * for every call, in call order, whether or not an answer was queued. An empty file queue yields
 * an empty path and an empty choice queue yields -1. An empty message queue yields the lowest
 * button among those offered. The printer dialog is answered from printerAccepted, printerCopies
 * and printerOutputFile. messages() filters the recorded requests, and clear() forgets them
 * without touching the queued answers.
 */
#include "dialogs/ScriptedDialogs.h"

#include <QPrinter>

namespace caliprog::gui {

QString ScriptedDialogs::openFile(QWidget*, FileKind kind, const QString& title, const QString& filter,
                                  const QString& fallbackFolder)
{
    requests.append({Kind::OpenFile, title, {}, filter, {}, MessageIcon::None, fallbackFolder, {}, kind});
    // Open and save share one queue, so answers are taken in the order the dialogs are asked,
    // whatever their kind.
    return fileAnswers.isEmpty() ? QString() : fileAnswers.dequeue();
}

QString ScriptedDialogs::saveFile(QWidget*, FileKind kind, const QString& title, const QString& filter,
                                  const QString& proposedName)
{
    requests.append({Kind::SaveFile, title, {}, filter, proposedName, MessageIcon::None, {}, {}, kind});
    return fileAnswers.isEmpty() ? QString() : fileAnswers.dequeue();
}

QMessageBox::StandardButton ScriptedDialogs::message(QWidget*, MessageIcon icon,
                                                     const QString& text,
                                                     QMessageBox::StandardButtons buttons,
                                                     const QString& title)
{
    // A message request leaves fileKind at its default, Tables; only the file requests set it.
    requests.append({Kind::Message, title, text, {}, {}, icon, {}, {}});
    if (!messageAnswers.isEmpty())
        return messageAnswers.dequeue();
    // Tries each flag from the lowest bit up, so the button with the smallest flag value wins; for
    // Ok | Cancel that is Ok, whose flag is the lower one.
    for (int bit = 0; bit < 32; ++bit) {
        const auto button = static_cast<QMessageBox::StandardButton>(1u << bit);
        if (buttons.testFlag(button))
            return button;
    }
    return QMessageBox::NoButton;
}

int ScriptedDialogs::choose(QWidget*, const QString& text, const QStringList& choices, const QString& title)
{
    requests.append({Kind::Choice, title, text, {}, {}, MessageIcon::Question, {}, choices});
    return choiceAnswers.isEmpty() ? -1 : choiceAnswers.dequeue();
}

bool ScriptedDialogs::choosePrinter(QWidget*, QPrinter& printer)
{
    requests.append({Kind::Printer, {}, {}, {}, {}, MessageIcon::None, {}, {}});
    // The printer is only changed when the dialog counts as accepted, and it only becomes a PDF
    // target when an output file is named.
    if (printerAccepted) {
        printer.setCopyCount(printerCopies);
        if (!printerOutputFile.isEmpty()) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(printerOutputFile);
        }
    }
    return printerAccepted;
}

// Returns copies of the message requests in the order they were made; requests itself is left as
// it is.
QList<ScriptedDialogs::Request> ScriptedDialogs::messages() const
{
    QList<Request> out;
    for (const Request& r : requests)
        if (r.kind == Kind::Message)
            out.append(r);
    return out;
}

}  // namespace caliprog::gui
