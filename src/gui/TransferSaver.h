#pragma once

#include <QByteArray>
#include <QString>

class QWidget;

namespace caliprog {
struct ParsedTransfer;
}

namespace caliprog::gui {

struct AppContext;

// The save half of a receive: the receive window calls save() once for each
// ticked output, in the order TXT, XLS, RAW, CSV, with the received bytes
// (the end marker cut off). One saver serves one receive: the name chosen
// for one output is proposed for the next.
class TransferSaver {
public:
    enum class Result { Saved, Cancelled, TransferFailed, WriteFailed };

    TransferSaver(AppContext& context, QWidget* parent);

    Result save(const QByteArray& received, int storingType);

    // The base name the next save dialog proposes; empty before the first.
    const QString& storingName() const { return storingName_; }
    void setStoringName(const QString& name) { storingName_ = name; }

    // Whether a finished workbook is opened with the desktop's application
    // (off for tests and unattended runs).
    void setOpenWorkbooks(bool open) { openWorkbooks_ = open; }

    // The workbook of a parsed transfer, opened afterwards when that is on.
    // A failure ends it without a message.
    bool MakeExcelFile(const ParsedTransfer& transfer, const QString& path);

private:
    void keepReceived(const QByteArray& received);
    bool writeOutput(const ParsedTransfer& parsed, const QByteArray& received, int storingType,
                     const QString& path);

    AppContext& context_;
    QWidget* parent_;
    QString storingName_;
    bool openWorkbooks_ = true;
    QByteArray archived_;  // the last transfer kept in transfers/
};

}  // namespace caliprog::gui
