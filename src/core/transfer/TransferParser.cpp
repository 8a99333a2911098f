#include "transfer/TransferParser.h"

#include "text/CaliperText.h"
#include "text/CodePage.h"
#include "text/NextField.h"
#include "text/Numbers.h"
#include "app/Language.h"
#include "app/Version.h"
#include "transfer/TransferValues.h"

#include <QLocale>
#include <algorithm>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace caliprog {

int TransferFailure::textId() const
{
    switch (kind) {
    case VersionMismatch: return static_cast<int>(TextId::VersionsIncompatible);
    case NoRecords: return static_cast<int>(TextId::TransferWithoutRecords);
    case BadTransfer: break;
    }
    return static_cast<int>(TextId::TransferFileError);
}

QString TransferFailure::message() const
{
    if (kind != VersionMismatch)
        return Tx(textId());
    return Tx(TextId::VersionsIncompatible) + QLatin1Char('\n') + QStringLiteral("Cal v.") + caliperVersion
           + QLatin1Char('\n') + QStringLiteral("Pc v.") + MajorMinorText();
}

QString TransferFailure::messageWithPlace() const
{
    QString text = message();
    if (line > 0)
        text += QStringLiteral("\nline %1").arg(line);
    if (!detail.isEmpty())
        text += (line > 0 ? QStringLiteral(": ") : QStringLiteral("\n")) + detail;
    return text;
}

QByteArrayView CutAtEndMarker(QByteArrayView received)
{
    const qsizetype end = received.indexOf('\x13');
    return end < 0 ? received : received.first(end);
}

namespace {

struct Failure : std::runtime_error {
    explicit Failure(const char* what, TransferFailure::Kind failureKind = TransferFailure::BadTransfer)
        : std::runtime_error(what), kind(failureKind)
    {
    }
    Failure(TransferFailure::Kind failureKind, const char* what) : Failure(what, failureKind) {}
    TransferFailure::Kind kind;
};

bool IsRecordKind(QChar kind)
{
    switch (kind.unicode()) {
    case u'V': case u'T': case u'E': case u'M': case u'H': case u'W': case u'D': return true;
    default: return false;
    }
}

struct FieldDef {
    ResultGrid::TextRef name;
    QString typeCode = QStringLiteral("0");
    std::vector<ResultGrid::TextRef> list;  // the non-blank entries, from 1
    bool isDate = false;
};

class Parser {
public:
    Parser(ParsedTransfer& out, TransferLayout layout)
        : out_(out), grid_(out.grid), flat_(layout == TransferLayout::Flat),
          codec_(CodecFor(out.languageBase)), lotMark_(codec_.decode('\xD2'))
    {
        grid_.reset(0, 1);
        blank_ = grid_.intern(u" ");
        batch_.resize(kMaxBatchFields);
        lot_.resize(kMaxLotFields);
        measure_.resize(kMaxMeasureFields);
    }

    // False when the caliper's version differs from ours.
    bool run(QByteArrayView bytes)
    {
        const qsizetype size = bytes.size();
        inputSize_ = static_cast<std::size_t>(size);
        // About the number of lines, whichever line end the file uses.
        linesLeft_ = static_cast<std::size_t>(std::max(std::count(bytes.begin(), bytes.end(), '\r'),
                                                       std::count(bytes.begin(), bytes.end(), '\n')))
                     + 1;
        const char* begin = bytes.data();
        const char* const end = begin + size;
        const auto isLineEnd = [](char c) { return c == '\r' || c == '\n'; };
        while (begin < end) {
            const char* stop = std::find_if(begin, end, isLineEnd);
            lineNumber_ += 1;
            if (linesLeft_ > 0)
                --linesLeft_;
            if (!line(QByteArrayView(begin, stop - begin)))
                return false;
            // CR LF is one line end; any other pairing leaves an empty line.
            begin = stop + (stop + 1 < end && stop[0] == '\r' && stop[1] == '\n' ? 2 : 1);
        }
        if (records_ == 0)
            throw Failure(TransferFailure::NoRecords, "no record of the caliper in the transfer");
        finish();
        return true;
    }

    int lineNumber() const { return lineNumber_; }

private:
    bool line(QByteArrayView bytes)
    {
        if (bytes.isEmpty())
            return true;
        text_ = QString();  // let raw_ reuse its buffer
        raw_.resize(bytes.size());
        QChar* out = raw_.data();
        for (const char b : bytes)
            *out++ = codec_.decode(b);
        text_ = FromCaliperText(raw_, out_.languageBase);
        const QChar kind = text_[0];
        pos_ = 3;
        if (!reserved_ && (kind == u'H' || kind == u'W' || kind == u'D')) {
            // The definitions are read: about one row of this width per line to come.
            reserved_ = true;
            const std::size_t width = static_cast<std::size_t>(
                std::max({batchCount_ + lotCount_ + measureCount_, batchCount_, lotCount_, 1}) + 1);
            // Never more cells than bytes: a flood of empty lines asks for little.
            grid_.reserve(linesLeft_ + 3, std::min((linesLeft_ + 3) * width, inputSize_));
        }
        if (IsRecordKind(kind) || kind == lotMark_)
            ++records_;
        switch (kind.unicode()) {
        case 'V': return version();
        case 'T': define(batch_, batchCount_, kMaxBatchFields, 8, true); break;
        case 'E': define(lot_, lotCount_, kMaxLotFields, 8, true); break;
        case 'M': define(measure_, measureCount_, kMaxMeasureFields, 9, false); break;
        case 'H': batchRecord(); break;
        case 'W': lotRecord(); break;
        case 'D': measurement(); break;
        default:
            if (kind == lotMark_)
                lotRecord();
            break;
        }
        return true;
    }

    QString field() { return NextField(text_, pos_); }
    bool more() const { return pos_ <= text_.size(); }

    bool version()
    {
        const QString s = field();
        const qsizetype blank = s.lastIndexOf(QLatin1Char(' '));
        const qsizetype dot = s.lastIndexOf(QLatin1Char('.'));
        if (dot < 0 || dot < blank)
            throw Failure("version text without its last '.' after its last blank");
        out_.failure = TransferFailure{TransferFailure::VersionMismatch,
                                       s.mid(blank + 1, dot - blank - 1), {}, lineNumber_};
        if (out_.failure->caliperVersion != MajorMinorText())
            return false;
        out_.failure.reset();
        return true;
    }

    void define(std::vector<FieldDef>& defs, int& count, int max, int skipped, bool dates)
    {
        if (count >= max)
            throw Failure("too many field definitions");
        FieldDef& def = defs[static_cast<std::size_t>(count++)];
        def = FieldDef{};
        def.name = grid_.intern(field());
        def.typeCode = field();
        def.isDate = dates && LeadingNumber(def.typeCode) == 3;
        if (def.typeCode != QLatin1String("1"))
            return;
        for (int i = 0; i < skipped; ++i)
            field();
        while (more()) {
            const QString entry = field();
            if (TrimBlanks(entry).isEmpty())
                continue;
            if (def.list.size() >= std::size_t(kMaxListEntries))
                throw Failure("value list with more than 20 entries");
            def.list.push_back(grid_.intern(entry));
        }
    }

    // The list entry a choice picks; empty past the end of the list.
    ResultGrid::TextRef choice(const FieldDef& def, double number) const
    {
        const std::optional<double> n = ChoiceNumber(number);
        if (!n || *n < 1 || *n > kMaxListEntries)
            throw Failure("list choice outside 1 to 20");
        const std::size_t index = static_cast<std::size_t>(*n) - 1;
        return index < def.list.size() ? def.list[index] : ResultGrid::TextRef{};
    }

    // A batch or lot value.
    ResultGrid::TextRef headerValue(const FieldDef* def, const QString& v)
    {
        if (def && def->isDate)
            return dateText(v);
        if (!def || def->list.empty())
            return grid_.intern(v);
        const double number = LeadingNumber(v);
        return number > 0 ? choice(*def, number) : blank_;
    }

    ResultGrid::TextRef measureValue(const FieldDef* def, const QString& v)
    {
        const double number = LeadingNumber(v);
        if (!def || def->list.empty())
            return number != 0 ? grid_.intern(v) : ResultGrid::TextRef{};
        return number > 0 ? choice(*def, number) : ResultGrid::TextRef{};
    }

    ResultGrid::TextRef dateText(const QString& code)
    {
        const std::optional<QDate> date = DateFromCode(code);
        if (!date)
            throw Failure("date value that is not a date");
        const qint64 day = date->toJulianDay();
        const auto known = dates_.find(day);
        if (known != dates_.end())
            return known->second;
        if (dates_.size() > 4096)
            dates_.clear();
        const ResultGrid::TextRef ref =
            grid_.internDate(locale_.toString(*date, dateFormat_), *date);
        dates_.emplace(day, ref);
        return ref;
    }

    static const FieldDef* definition(const std::vector<FieldDef>& defs, int k)
    {
        return k <= int(defs.size()) ? &defs[static_cast<std::size_t>(k - 1)] : nullptr;
    }

    void writeNames(const std::vector<FieldDef>& defs, int count, int row, int column)
    {
        for (int i = 0; i < count; ++i) {
            grid_.setText(column + i, row, defs[static_cast<std::size_t>(i)].name);
            if (grid_.columnCount() < column + i + 1)
                grid_.setColumnCount(column + i + 1);
        }
    }

    int rows() const { return grid_.rowCount(); }
    void addRows(int n) { grid_.setRowCount(grid_.rowCount() + n); }

    void batchRecord()
    {
        addRows(flat_ ? 1 : 2);
        int r = rows();
        lotRowPending_ = true;
        rowHasTree_ = false;
        const QString key = field();
        const bool namesDue = flat_ ? rows() == 1 : key != lastKey1_;
        if (namesDue) {
            if (!flat_ || rows() == 1)
                addRows(1);
            out_.batchStartCols.append(static_cast<int16_t>(grid_.columnCount()));
            writeNames(batch_, batchCount_, r, 1);
            r = rows();
        }
        for (int k = 1; more(); ++k) {
            if (k > kMaxBatchFields)
                throw Failure("batch record with more than 21 values");
            const QString v = field();
            grid_.setText(k, r, headerValue(definition(batch_, k), v));
        }
    }

    void lotRecord()
    {
        int r = 0;
        if (flat_) {
            if (lotRowPending_) {
                lotRowPending_ = false;
                r = rows();
            } else {
                addRows(1);
                r = rows();
                grid_.copyCells(r - 1, r, 1, batchCount_);
            }
        } else {
            addRows(3);
            r = rows();
        }
        rowHasTree_ = false;
        const int c = flat_ ? batchCount_ + 1 : 1;
        if (!flat_ || rows() == 2) {
            out_.lotStartCols.append(static_cast<int16_t>(grid_.columnCount()));
            writeNames(lot_, lotCount_, r - 1, c);
        }
        field();
        field();
        for (int k = 1; more(); ++k) {
            if (k > kMaxLotFields)
                throw Failure("lot record with more than 6 values");
            const QString v = field();
            grid_.setText(c + k - 1, r, headerValue(definition(lot_, k), v));
        }
    }

    void measurement()
    {
        const QString k1 = field();
        const QString k2 = field();
        int r = 0;
        if (k1 != lastKey1_ || k2 != lastKey2_) {
            lastKey1_ = k1;
            lastKey2_ = k2;
            if (!flat_) {
                addRows(3);
                r = rows();
            } else if (rows() == 0) {
                // No batch record: the trees start the table. Without the lot
                // count reset too, the values would stand one lot block to the
                // right of their names.
                grid_.setRowCount(2);
                r = 2;
                batchCount_ = 0;
                lotCount_ = 0;
            } else if (rowHasTree_) {
                // The last row holds a tree: a new row keeps it.
                addRows(1);
                r = rows();
                grid_.copyCells(r - 1, r, 1, batchCount_ + lotCount_);
            } else {
                r = rows();  // the row the batch or lot record opened
            }
            if (!flat_ || rows() == 2)
                writeNames(measure_, measureCount_, r - 1, flat_ ? batchCount_ + lotCount_ + 1 : 1);
        } else {
            addRows(1);
            r = rows();
            if (flat_)
                grid_.copyCells(r - 1, r, 1, batchCount_ + lotCount_);
        }
        rowHasTree_ = true;
        const int c = flat_ ? batchCount_ + lotCount_ + 1 : 1;
        for (int k = 1; more(); ++k) {
            if (k > kMaxMeasureFields)
                throw Failure("measurement record with more than 31 values");
            const QString v = field();
            grid_.setText(c + k - 1, r, measureValue(definition(measure_, k), v));
        }
    }

    void finish()
    {
        addRows(1);
        grid_.insertRow(1);
        grid_.setText(1, 1, u"VELKOR CALIPROG");
        for (int i = 0; i < kMaxBatchFields; ++i)
            out_.batchTypeCodes[static_cast<std::size_t>(i)] = batch_[static_cast<std::size_t>(i)].typeCode;
        for (int i = 0; i < kMaxLotFields; ++i)
            out_.lotTypeCodes[static_cast<std::size_t>(i)] = lot_[static_cast<std::size_t>(i)].typeCode;
    }

    ParsedTransfer& out_;
    ResultGrid& grid_;
    const bool flat_;
    const AnsiCodec& codec_;
    const QChar lotMark_;  // the byte 0xD2 in the code page ("Ò" in Latin-1)
    const QLocale locale_ = QLocale::system();
    const QString dateFormat_ = ShortDateFormat(locale_);

    std::size_t inputSize_ = 0;
    int lineNumber_ = 0;
    std::size_t records_ = 0;
    std::size_t linesLeft_ = 0;
    bool reserved_ = false;
    QString raw_;
    QString text_;
    int pos_ = 3;

    std::vector<FieldDef> batch_, lot_, measure_;
    int batchCount_ = 0, lotCount_ = 0, measureCount_ = 0;
    QString lastKey1_ = QStringLiteral("X");
    QString lastKey2_ = QStringLiteral("X");
    bool lotRowPending_ = false;
    bool rowHasTree_ = false;  // the last row of the flat layout holds a tree
    ResultGrid::TextRef blank_;
    std::unordered_map<qint64, ResultGrid::TextRef> dates_;
};

}  // namespace

ParsedTransfer ParseTransfer(QByteArrayView transfer, TransferLayout layout, int languageBase)
{
    ParsedTransfer out;
    out.languageBase = languageBase;
    std::optional<Parser> parser;
    try {
        parser.emplace(out, layout);
        if (!parser->run(transfer))
            out.grid.reset(0, 1);
    } catch (const Failure& e) {
        const bool whole = e.kind == TransferFailure::NoRecords;
        out.failure = TransferFailure{e.kind, {}, QString::fromUtf8(e.what()), whole ? 0 : parser->lineNumber()};
        out.grid.reset(0, 1);
    } catch (const std::exception&) {
        // A grid too large to hold (or no memory for it): nothing is saved.
        out.failure = TransferFailure{TransferFailure::BadTransfer, {},
                                      QStringLiteral("the transfer is too large for one table"),
                                      parser ? parser->lineNumber() : 0};
        out.grid.reset(0, 1);
    }
    if (!out.ok()) {
        out.batchStartCols.clear();
        out.lotStartCols.clear();
    }
    return out;
}

QList<int> DateColumns(const ParsedTransfer& transfer)
{
    QList<int> columns;
    auto collect = [&](const auto& typeCodes, int fields, const QList<int16_t>& starts) {
        for (int i = 1; i <= fields; ++i) {
            const QString& code = typeCodes[static_cast<std::size_t>(i - 1)];
            if (TrimBlanks(code).isEmpty())
                break;
            if (LeadingNumber(code) != 3)
                continue;
            for (const int16_t s : starts) {
                const int n = s + i - 1;
                if (n >= 1 && !columns.contains(n))
                    columns.append(n);
            }
        }
    };
    // Batch field 21 and lot field 6 never count.
    collect(transfer.batchTypeCodes, kMaxBatchFields - 1, transfer.batchStartCols);
    collect(transfer.lotTypeCodes, kMaxLotFields - 1, transfer.lotStartCols);
    return columns;
}

}  // namespace caliprog
