#pragma once

#include "app/SafeSave.h"

#include <QString>
#include <QByteArray>
#include <QFile>
#include <optional>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace caliprog {

// A workbook of one worksheet written row by row, for data of any size:
// the worksheet is deflated on a second thread while its rows are still
// being made. Numbers are written with the shortest text that reads back as
// the same double. The deflated worksheet waits in a scratch file beside the
// target (unnamed where the system allows, so a kill leaves nothing; in the
// temporary folder for a device or pipe), the
// finished package in memory (about a tenth of the worksheet), and commit()
// puts it in place through the safe save: a failed export leaves an earlier
// file as it was, and needs no room on any other disk.
class StreamingWorkbook {
public:
    struct Layout {
        // The number format of the cells written as dates.
        QString dateFormat;
        // Columns 1 to wideColumns get this width (in characters).
        int wideColumns = 0;
        double columnWidth = 0;
        // The used range, for the worksheet's dimension.
        int lastRow = 0;
        int lastColumn = 0;
    };

    StreamingWorkbook(const QString& path, const Layout& layout);
    ~StreamingWorkbook();
    StreamingWorkbook(const StreamingWorkbook&) = delete;
    StreamingWorkbook& operator=(const StreamingWorkbook&) = delete;

    // False once anything failed: no workbook can be put in place then.
    bool ok() const;

    // Rows and columns count from 1. Rows go top to bottom, and the cells
    // of a row left to right.
    void startRow(int row);
    void writeNumber(int column, double value);
    void writeDate(int column, double serialDay);
    void writeText(int column, QStringView text);

    // Finishes the workbook; asks keep() once every byte is made, and again
    // just before the file is put in place (a save may be cancelled while
    // the file is written): puts it under the path only when it says yes.
    Result<void, FileWriteFailure> commit(const std::function<bool()>& keep = [] { return true; });

private:
    class Pipe;
    void writeCellStart(int column, const char* attributes);
    void writeValue(int column, double value, const char* attributes);
    void flushChunk(bool force);
    bool finish();

    QString path_;
    std::unique_ptr<QFile> scratch_;  // the deflated worksheet, beside the target
    std::optional<QByteArray> package_;
    QString dateFormat_;
    std::unique_ptr<Pipe> pipe_;
    std::string xml_;
    std::string rowNumber_;
    std::vector<std::string> letters_;
    int row_ = 0;
    int column_ = 0;
    bool rowOpen_ = false;
    bool ok_ = true;
    bool finished_ = false;
};

}  // namespace caliprog
