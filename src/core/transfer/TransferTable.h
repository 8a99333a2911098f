#pragma once

#include "app/Result.h"
#include "transfer/RecordReader.h"
#include "transfer/ResultGrid.h"
#include "transfer/TransferParser.h"
#include "transfer/TransferValues.h"

#include <QLocale>
#include <QString>
#include <QStringView>
#include <unordered_map>
#include <vector>

namespace caliprog {

// The table a transfer becomes, and the record rules both layouts share:
// the field definitions (T, E, M), the version (V), the values of batch,
// lot and tree records with their lists and dates, and the name rows. The
// block and flat builders only decide which row and column each goes to.
class TransferTable {
public:
    using Step = Result<void, TransferFailure>;

    explicit TransferTable(int languageBase);
    TransferTable(const TransferTable&) = delete;
    TransferTable& operator=(const TransferTable&) = delete;

    // V: the caliper's version must be ours.
    Step version(RecordReader& record);
    // T, E or M: one more field definition.
    Step define(RecordKind kind, RecordReader& record);

    // At the first batch, lot or tree record, the definitions being read:
    // room for about one row of their width per line to come.
    void reserveOnce(const RecordReader& record);

    int rows() const { return grid_.rowCount(); }
    void addRows(int n) { grid_.setRowCount(grid_.rowCount() + n); }
    void copyCells(int fromRow, int toRow, int firstColumn, int lastColumn)
    {
        grid_.copyCells(fromRow, toRow, firstColumn, lastColumn);
    }

    int batchFields() const { return batch_.count; }
    int lotFields() const { return lot_.count; }
    // Trees with no batch record before them start the table: the batch and
    // lot fields then take no columns.
    void dropBatchAndLotFields();

    // The name rows; a batch or lot name row also marks where the date
    // columns of the workbook are counted from: start.
    void writeBatchNames(int row, int column, int start);
    void writeLotNames(int row, int column, int start);
    void writeMeasureNames(int row, int column);
    // The columns the names take so far, and one more.
    int nameColumns() const { return nameColumns_; }

    // The values of the record from its next field on, from the column.
    Step writeBatchValues(RecordReader& record, int row, int column);
    Step writeLotValues(RecordReader& record, int row, int column);
    Step writeTreeValues(RecordReader& record, int row, int column);
    // How many values the last of these wrote.
    int valuesWritten() const { return valuesWritten_; }

    // Makes room for a block grown wider than its fields: count empty
    // columns before the given one in rows 1 to lastRow, the name rows and
    // the date columns moved along.
    void insertColumns(int before, int count, int lastRow);

    // The banner row and the type codes: the table as parsed.
    ParsedTransfer finish() &&;

private:
    struct FieldDef {
        ResultGrid::TextRef name;
        QString typeCode = QStringLiteral("0");
        std::vector<ResultGrid::TextRef> list;  // the non-blank entries, from 1
        bool isDate = false;
    };
    struct Definitions {
        std::vector<FieldDef> defs;
        int count = 0;
        const FieldDef* at(int k) const
        {
            return k <= int(defs.size()) ? &defs[static_cast<std::size_t>(k - 1)] : nullptr;
        }
    };
    using Value = Result<ResultGrid::TextRef, TransferFailure>;

    Step defineIn(Definitions& defs, RecordReader& record, int skipped, bool dates);
    Value choice(const FieldDef& def, double number) const;
    Value headerValue(const FieldDef* def, QStringView v);
    Value measureValue(const FieldDef* def, QStringView v);
    Value dateText(QStringView code);
    template <typename ValueOf>
    Step writeValues(RecordReader& record, int row, int column, int max, const char* tooMany,
                     ValueOf valueOf);
    void writeNames(const Definitions& defs, int row, int column);

    ParsedTransfer out_;
    ResultGrid& grid_ = out_.grid;
    const QLocale locale_ = QLocale::system();
    const QString dateFormat_ = ShortDateFormat(locale_);
    Definitions batch_, lot_, measure_;
    ResultGrid::TextRef blank_;
    bool reserved_ = false;
    // The columns the names take, and one more: where the next block of
    // names is counted from (values beyond their names do not count).
    int nameColumns_ = 1;
    int valuesWritten_ = 0;
    std::unordered_map<qint64, ResultGrid::TextRef> dates_;
};

// A record refused for what it holds.
TransferFailure BadRecord(const char* reason);

// The version text of a V record: the caliper's major.minor must be ours.
Result<void, TransferFailure> CheckCaliperVersion(QStringView versionText);

// The batch and lot keys of the last tree record: a tree with other keys
// starts a block of its own in either layout.
class LastTreeKeys {
public:
    // Reads the keys of a tree record; true when they are not the last
    // tree's, and for the first tree.
    bool readAndCompare(RecordReader& record);
    // Whether a batch record's key is the last tree's batch.
    bool isLastBatch(QStringView batch) const { return seen_ && batch == batch_; }

private:
    bool seen_ = false;
    QString batch_;
    QString lot_;
};

// Places the batch, lot and tree records in the table in one layout; the
// rules of their values are the table's.
class TableBuilder {
public:
    explicit TableBuilder(TransferTable& table) : table_(table) {}
    virtual ~TableBuilder() = default;
    TableBuilder(const TableBuilder&) = delete;
    TableBuilder& operator=(const TableBuilder&) = delete;

    virtual TransferTable::Step batch(RecordReader& record) = 0;
    virtual TransferTable::Step lot(RecordReader& record) = 0;
    virtual TransferTable::Step tree(RecordReader& record) = 0;

protected:
    TransferTable& table_;
    LastTreeKeys lastTree_;
};

}  // namespace caliprog
