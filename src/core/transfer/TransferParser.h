#pragma once

#include "app/Result.h"
#include "transfer/ResultGrid.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

namespace caliprog {

// Block layout: each batch, lot and tree block with its own name rows (the
// text output). Flat layout: one name row, one row per tree repeating its
// batch and lot values (workbook, raw and tab-separated outputs).
enum class TransferLayout { Block, Flat };

inline constexpr int kMaxBatchFields = 21;
inline constexpr int kMaxLotFields = 6;
inline constexpr int kMaxMeasureFields = 31;
inline constexpr int kMaxListEntries = 20;

// Why a transfer was not turned into a table. Nothing is saved then.
struct TransferFailure {
    enum Kind {
        VersionMismatch,
        BadTransfer,
        NoRecords,  // nothing the caliper sends: empty, only the end mark, or junk
    };
    Kind kind = BadTransfer;
    QString caliperVersion;  // VersionMismatch: the caliper's major.minor
    QString detail;          // BadTransfer: what was wrong, in English
    int line = 0;            // the line (from 1) where it was found; 0 for the whole
};

struct ParsedTransfer {
    ResultGrid grid;
    // The columns where batch and lot names were written: where the date
    // columns of the workbook are counted from.
    QList<int16_t> batchStartCols;
    QList<int16_t> lotStartCols;
    std::array<QString, kMaxBatchFields> batchTypeCodes;
    std::array<QString, kMaxLotFields> lotTypeCodes;
    // The language the transfer was read in: its outputs are written in
    // the same code page.
    int languageBase = 0;
};

// Parses a transfer as the caliper sent it (bytes in the code page of the
// language, without the end marker). CR and LF each end a line, so
// CR LF, LF, CR and LF CR read alike; empty lines are skipped.
Result<ParsedTransfer, TransferFailure> ParseTransfer(QByteArrayView transfer, TransferLayout layout,
                                                      int languageBase);

// The bytes a receive keeps: everything before the first DC3 (byte 19).
QByteArrayView CutAtEndMarker(QByteArrayView received);

// The workbook columns (from 1) that carry dates: batch fields 1 to 20 and
// lot fields 1 to 5 whose type code is 3, counted from each start column.
QList<int> DateColumns(const ParsedTransfer& transfer);

}  // namespace caliprog
