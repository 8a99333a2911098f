#include "xlsx/StreamingWorkbook.h"
#include "xlsx/CellText.h"
#include "xlsx/TemplateZip.h"

#include "app/SafeSave.h"
#include "xlsx/WorkbookWriter.h"

#include <QFile>
#include <QFileInfo>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <ctime>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>
#include <zip.h>
#include <zlib.h>

namespace caliprog {

namespace {

// The spreadsheet's own limits; beyond them no application opens the file.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;
constexpr qsizetype kMaxTextLength = 32767;

// Deflate level of the worksheet: on transfer data about a tenth larger
// than the default level, in half its time.
constexpr int kSheetCompression = 3;
// Worksheet text is handed to the deflating thread in chunks of this size;
// at most kQueuedChunks wait, so memory stays flat.
constexpr std::size_t kChunkSize = 1 << 20;
constexpr std::size_t kQueuedChunks = 4;


constexpr char kContentTypes[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    "\n"
    R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/>)"
    R"(<Override PartName="/docProps/app.xml" ContentType="application/vnd.openxmlformats-officedocument.extended-properties+xml"/>)"
    R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
    R"(<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)"
    R"(<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>)"
    R"(</Types>)";

constexpr char kPackageRelations[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    "\n"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>)"
    R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties" Target="docProps/app.xml"/>)"
    R"(</Relationships>)";

constexpr char kAppProperties[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    "\n"
    R"(<Properties xmlns="http://schemas.openxmlformats.org/officeDocument/2006/extended-properties">)"
    R"(<Application>Velkor Caliprog</Application></Properties>)";

constexpr char kWorkbook[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    "\n"
    R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
    R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
    R"(<bookViews><workbookView/></bookViews>)"
    R"(<sheets><sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets>)"
    R"(</workbook>)";

constexpr char kWorkbookRelations[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    "\n"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
    R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)"
    R"(</Relationships>)";

// Style 0 is the default, style 1 the date format.
std::string StylesXml(const QString& dateFormat)
{
    std::string format;
    AppendCellText(format, dateFormat);
    return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
           "\n"
           R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
           R"(<numFmts count="1"><numFmt numFmtId="164" formatCode=")"
           + format
           + R"("/></numFmts>)"
             R"(<fonts count="1"><font><sz val="11"/><name val="Calibri"/><family val="2"/></font></fonts>)"
             R"(<fills count="2"><fill><patternFill patternType="none"/></fill>)"
             R"(<fill><patternFill patternType="gray125"/></fill></fills>)"
             R"(<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>)"
             R"(<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>)"
             R"(<cellXfs count="2"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>)"
             R"(<xf numFmtId="164" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/></cellXfs>)"
             R"(<cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles>)"
             R"(</styleSheet>)";
}

// The stored column width of a width in characters: spreadsheet
// applications add 5 pixels of padding at 7 pixels a character and keep
// 1/256 of a character.
double StoredWidth(double characters)
{
    const double pixels = std::floor(characters * 7 + 0.5) + 5;
    return std::floor(pixels / 7 * 256) / 256;
}

void AppendNumber(std::string& out, double value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void AppendInt(std::string& out, int value)
{
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

bool NeedsSpacePreserved(QStringView text)
{
    auto isSpace = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; };
    return isSpace(text.front()) || isSpace(text.back());
}

std::string CellReference(int column, int row)
{
    return ColumnLetter(column).toStdString() + std::to_string(row);
}

}  // namespace

// Deflates the worksheet on its own thread into a file while the rows are
// still being made. Chunks wait in a short queue, so memory stays flat.
class StreamingWorkbook::Pipe {
public:
    explicit Pipe(QFile& file) : file_(file) {}

    ~Pipe()
    {
        if (worker_.joinable())
            finish(false);
    }

    bool start()
    {
        if (!file_.isOpen()
            || deflateInit2(&stream_, kSheetCompression, Z_DEFLATED, -MAX_WBITS, 8,
                            Z_DEFAULT_STRATEGY)
                   != Z_OK)
            return false;
        worker_ = std::thread([this] { run(); });
        return true;
    }

    // False once the worksheet cannot be written: nothing more is taken.
    bool push(std::string chunk)
    {
        std::unique_lock lock(mutex_);
        spaceFree_.wait(lock, [this] { return queue_.size() < kQueuedChunks || failed_; });
        if (failed_)
            return false;
        queue_.push_back(std::move(chunk));
        dataReady_.notify_one();
        return true;
    }

    // Ends the worksheet (or abandons it) and waits for the last of it.
    bool finish(bool complete)
    {
        if (!worker_.joinable())
            return false;
        {
            std::lock_guard lock(mutex_);
            (complete ? ended_ : abandoned_) = true;
            dataReady_.notify_one();
        }
        worker_.join();
        deflateEnd(&stream_);
        return complete && !failed_ && file_.flush() && file_.error() == QFileDevice::NoError;
    }

    // Known once finish() is done.
    const QString& failureReason() const { return reason_; }
    zip_uint64_t size() const { return size_; }
    zip_uint64_t compressedSize() const { return compressed_; }
    zip_uint32_t crc() const { return crc_; }

private:
    void run()
    {
        for (;;) {
            std::string chunk;
            bool last = false;
            {
                std::unique_lock lock(mutex_);
                dataReady_.wait(lock, [this] { return !queue_.empty() || ended_ || abandoned_; });
                if (abandoned_)
                    return;
                if (queue_.empty()) {
                    last = true;
                } else {
                    chunk = std::move(queue_.front());
                    queue_.pop_front();
                    spaceFree_.notify_one();
                }
            }
            if (!deflateChunk(chunk, last)) {
                std::lock_guard lock(mutex_);
                failed_ = true;
                spaceFree_.notify_all();
                return;
            }
            if (last)
                return;
        }
    }

    bool deflateChunk(const std::string& chunk, bool last)
    {
        crc_ = static_cast<zip_uint32_t>(
            crc32_z(crc_, reinterpret_cast<const Bytef*>(chunk.data()), chunk.size()));
        size_ += chunk.size();
        stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(chunk.data()));
        stream_.avail_in = static_cast<uInt>(chunk.size());
        unsigned char out[1 << 16];
        int result = Z_OK;
        do {
            stream_.next_out = out;
            stream_.avail_out = sizeof out;
            result = deflate(&stream_, last ? Z_FINISH : Z_NO_FLUSH);
            if (result == Z_STREAM_ERROR)
                return false;
            const qint64 produced = static_cast<qint64>(sizeof out - stream_.avail_out);
            if (std::optional<QString> failure =
                    WriteWhole(file_, QByteArrayView(reinterpret_cast<const char*>(out), produced))) {
                reason_ = *failure;
                return false;
            }
            compressed_ += static_cast<zip_uint64_t>(produced);
        } while (stream_.avail_out == 0 || (last && result != Z_STREAM_END));
        return true;
    }

    QFile& file_;
    z_stream stream_{};
    std::thread worker_;
    std::mutex mutex_;
    std::condition_variable dataReady_;
    std::condition_variable spaceFree_;
    std::deque<std::string> queue_;
    bool ended_ = false;
    bool abandoned_ = false;
    bool failed_ = false;
    QString reason_;  // why the scratch file took no more, when the system said
    zip_uint64_t size_ = 0;
    zip_uint64_t compressed_ = 0;
    zip_uint32_t crc_ = 0;
};

namespace {

// Hands libzip the worksheet deflated already, with its sizes and checksum
// known, so it is copied as it is and needs no zip64 records below 4 GB.
struct DeflatedSource {
    QFile* file = nullptr;
    zip_stat_t stat{};
    zip_error_t error{};

    static zip_int64_t Callback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
    {
        auto* source = static_cast<DeflatedSource*>(state);
        switch (command) {
        case ZIP_SOURCE_OPEN:
            if (source->file->seek(0))
                return 0;
            zip_error_set(&source->error, ZIP_ER_OPEN, 0);
            return -1;
        case ZIP_SOURCE_READ: {
            const qint64 n = source->file->read(static_cast<char*>(data),
                                               static_cast<qint64>(std::min<zip_uint64_t>(length, 1 << 20)));
            if (n >= 0)
                return n;
            zip_error_set(&source->error, ZIP_ER_READ, 0);
            return -1;
        }
        case ZIP_SOURCE_CLOSE:
            return 0;
        case ZIP_SOURCE_STAT:
            *static_cast<zip_stat_t*>(data) = source->stat;
            return sizeof(zip_stat_t);
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&source->error, data, length);
        case ZIP_SOURCE_FREE:
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                                  ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                                  -1);
        default:
            zip_error_set(&source->error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }
};

// The whole package, in memory: it is put under its name through the safe
// save, so nothing but that one file is ever made beside it.
std::optional<QByteArray> WritePackage(const std::vector<std::pair<const char*, std::string>>& parts,
                                       DeflatedSource& sheet)
{
    return WriteZipArchive([&](zip_t* archive) {
        auto add = [&](const char* name, zip_source_t* source) {
            if (source != nullptr && zip_file_add(archive, name, source, ZIP_FL_ENC_UTF_8) >= 0)
                return true;
            zip_source_free(source);
            return false;
        };
        for (const auto& [name, data] : parts)
            if (!add(name, zip_source_buffer(archive, data.data(), data.size(), 0)))
                return false;
        return add("xl/worksheets/sheet1.xml", zip_source_function(archive, &DeflatedSource::Callback, &sheet));
    });
}

}  // namespace

StreamingWorkbook::StreamingWorkbook(const QString& path, const Layout& layout)
    : path_(path), dateFormat_(layout.dateFormat)
{
    scratch_ = OpenScratchFile(ScratchFolderFor(path));
    if (!scratch_) {
        ok_ = false;
        return;
    }
    pipe_ = std::make_unique<Pipe>(*scratch_);
    if (!pipe_->start()) {
        ok_ = false;
        return;
    }
    xml_.reserve(kChunkSize + 4096);
    xml_ += R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
            "\n"
            R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
            R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)";
    xml_ += "<dimension ref=\"A1";
    if (layout.lastRow > 1 || layout.lastColumn > 1)
        xml_ += ":" + CellReference(std::max(layout.lastColumn, 1), std::max(layout.lastRow, 1));
    xml_ += R"("/><sheetViews><sheetView tabSelected="1" workbookViewId="0"/></sheetViews>)"
            R"(<sheetFormatPr defaultRowHeight="15"/>)";
    if (layout.wideColumns > 0) {
        xml_ += "<cols><col min=\"1\" max=\"";
        AppendInt(xml_, layout.wideColumns);
        xml_ += "\" width=\"";
        AppendNumber(xml_, StoredWidth(layout.columnWidth));
        xml_ += "\" customWidth=\"1\"/></cols>";
    }
    xml_ += "<sheetData>";
}

StreamingWorkbook::~StreamingWorkbook() = default;  // an unfinished pipe is abandoned

bool StreamingWorkbook::ok() const
{
    return ok_;
}

void StreamingWorkbook::startRow(int row)
{
    if (row <= row_ || row > kMaxRows) {
        ok_ = false;
        return;
    }
    if (rowOpen_)
        xml_ += "</row>";
    rowOpen_ = false;
    row_ = row;
    column_ = 0;
    rowNumber_ = std::to_string(row);
}

void StreamingWorkbook::writeCellStart(int column, const char* attributes)
{
    if (column <= column_ || column > kMaxColumns || row_ == 0) {
        ok_ = false;
        return;
    }
    if (!rowOpen_) {
        xml_ += "<row r=\"";
        xml_ += rowNumber_;
        xml_ += "\">";
        rowOpen_ = true;
    }
    column_ = column;
    xml_ += "<c r=\"";
    // The letters of a column are made once.
    while (letters_.size() <= static_cast<std::size_t>(column))
        letters_.push_back(ColumnLetter(static_cast<int>(letters_.size())).toStdString());
    xml_ += letters_[static_cast<std::size_t>(column)];
    xml_ += rowNumber_;
    xml_ += '"';
    xml_ += attributes;
    xml_ += '>';
}

void StreamingWorkbook::writeNumber(int column, double value)
{
    writeValue(column, value, "");
}

void StreamingWorkbook::writeDate(int column, double serialDay)
{
    writeValue(column, serialDay, " s=\"1\"");
}

void StreamingWorkbook::writeValue(int column, double value, const char* attributes)
{
    if (!std::isfinite(value)) {
        ok_ = false;
        return;
    }
    writeCellStart(column, attributes);
    xml_ += "<v>";
    AppendNumber(xml_, value);
    xml_ += "</v></c>";
    flushChunk(false);
}

void StreamingWorkbook::writeText(int column, QStringView text)
{
    if (text.isEmpty())
        return;
    if (text.size() > kMaxTextLength) {
        ok_ = false;
        return;
    }
    writeCellStart(column, " t=\"inlineStr\"");
    xml_ += NeedsSpacePreserved(text) ? "<is><t xml:space=\"preserve\">" : "<is><t>";
    AppendCellText(xml_, text);
    xml_ += "</t></is></c>";
    flushChunk(false);
}

void StreamingWorkbook::flushChunk(bool force)
{
    if (!ok_ || (!force && xml_.size() < kChunkSize))
        return;
    std::string chunk;
    chunk.reserve(kChunkSize + 4096);
    chunk.swap(xml_);
    if (!pipe_->push(std::move(chunk)))
        ok_ = false;
}

bool StreamingWorkbook::finish()
{
    if (finished_)
        return false;
    finished_ = true;
    if (ok_) {
        if (rowOpen_)
            xml_ += "</row>";
        xml_ += R"(</sheetData><pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/></worksheet>)";
        flushChunk(true);
    }
    if (!pipe_ || !pipe_->finish(ok_) || !ok_)
        return false;
    DeflatedSource sheet;
    sheet.file = scratch_.get();
    zip_stat_init(&sheet.stat);
    sheet.stat.valid |= ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC
                        | ZIP_STAT_ENCRYPTION_METHOD | ZIP_STAT_MTIME;
    sheet.stat.size = pipe_->size();
    sheet.stat.comp_size = pipe_->compressedSize();
    sheet.stat.comp_method = ZIP_CM_DEFLATE;
    sheet.stat.crc = pipe_->crc();
    sheet.stat.encryption_method = ZIP_EM_NONE;
    sheet.stat.mtime = std::time(nullptr);
    zip_error_init(&sheet.error);
    package_ = WritePackage({{"[Content_Types].xml", kContentTypes},
                                       {"_rels/.rels", kPackageRelations},
                                       {"docProps/app.xml", kAppProperties},
                                       {"xl/workbook.xml", kWorkbook},
                                       {"xl/_rels/workbook.xml.rels", kWorkbookRelations},
                             {"xl/styles.xml", StylesXml(dateFormat_)}},
                            sheet);
    zip_error_fini(&sheet.error);
    scratch_.reset();
    return package_.has_value();
}

Result<void, FileWriteFailure> StreamingWorkbook::commit(const std::function<bool()>& keep)
{
    if (!finish() || !keep()) {
        // A scratch file the disk had no room for says so.
        return WriteFailureWithReason(path_, pipe_ ? pipe_->failureReason() : QString());
    }
    Result<void, FileWriteFailure> saved = SaveBytes(path_, *package_, keep);
    package_.reset();
    return saved;
}

}  // namespace caliprog
