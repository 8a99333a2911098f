#pragma once

#include <QByteArrayView>

#include <QByteArray>
#include <QString>

class QWidget;

namespace caliprog {
class ReceivedTransfer;
struct ParsedTransfer;
}

namespace caliprog::gui {

struct AppContext;

// The save half of a receive: the receive window calls save() once for each
// ticked output, in the order TXT, XLS, RAW, CSV. One saver serves one
// receive: the name chosen for one output is proposed for the next, and a
// transfer refused by the parser is told once.
class TransferSaver {
public:
    enum class Result { Saved, Cancelled, TransferFailed, WriteFailed };

    TransferSaver(AppContext& context, QWidget* parent);

    Result save(ReceivedTransfer& transfer, int storingType);

    // The base name the next save dialog proposes; the program's name or
    // "transfer-" and the date before the first.
    const QString& storingName() const { return storingName_; }
    void setStoringName(const QString& name) { storingName_ = name; }

    // A receive that broke off: the names proposed say "partial".
    void setPartial(bool partial) { partial_ = partial; }

    // Whether a finished workbook is opened with the desktop's application
    // (off for tests and unattended runs).
    void setOpenWorkbooks(bool open) { openWorkbooks_ = open; }

private:
    QString askPath(int storingType);
    void showResults(const ParsedTransfer& parsed, QByteArrayView transfer);

    AppContext& context_;
    QWidget* parent_;
    QString storingName_;
    bool openWorkbooks_ = true;
    bool refusalTold_ = false;
    bool partial_ = false;
};

}  // namespace caliprog::gui
