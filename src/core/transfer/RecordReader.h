#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <array>
#include <cstddef>
#include <cstdint>

namespace caliprog {

// What a line of the caliper's records is, by its first byte.
enum class RecordKind : std::uint8_t {
    Other,         // no record: skipped
    Version,       // V: the caliper's version and the program's identity
    BatchField,    // T: a batch field's definition
    LotField,      // E: a lot field's definition
    MeasureField,  // M: a measure field's definition
    Batch,         // H: a batch's values
    Lot,           // W, or the lot mark (the byte 0xD2): a lot's values
    Tree,          // D: a tree's measurements
};

// Walks the records of a transfer or a data file line by line. CR and LF
// each end a line, CR LF is one end; empty lines are skipped but counted.
// Each line is decoded in the language's code page with the caliper's
// letters mapped, and its fields are read in turn.
class RecordReader {
public:
    RecordReader(QByteArrayView bytes, int languageBase);

    // Moves to the next line that is not empty; false after the last.
    bool next();

    RecordKind kind() const { return kind_; }
    // The current line, from 1.
    int lineNumber() const { return lineNumber_; }
    // The current line as text; valid until next().
    QStringView text() const { return text_; }

    // The next field (see NextField), valid until next(). After next() the
    // fields start at the line's third character, past "K,".
    QStringView field();
    // Whether the line goes on: a field read now may still be empty.
    bool hasField() const { return position_ <= text_.size(); }
    // Starts the fields after the line's first comma (none when it has
    // none): the kind letter and whatever stands before that comma make
    // one field, as the calculations read a record.
    void fieldsAfterFirstComma();

    // About how many lines are still to come, whichever line end is used.
    std::size_t linesAhead() const;
    std::size_t byteCount() const { return static_cast<std::size_t>(end_ - begin_); }

private:
    const std::array<QChar, 256> chars_;  // each byte decoded, the caliper's letters mapped
    const char* const begin_;
    const char* const end_;
    const char* at_;  // the start of the next line
    QString text_;    // its buffer serves every line
    RecordKind kind_ = RecordKind::Other;
    int lineNumber_ = 0;
    int position_ = 1;
};

}  // namespace caliprog
