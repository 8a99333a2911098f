#include "transfer/RecordReader.h"

#include "text/CaliperText.h"
#include "text/NextField.h"

#include <algorithm>

namespace caliprog {

namespace {

bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// The kind is told by the first byte: the letters are ASCII, and the lot
// mark is the byte 0xD2 whatever character the code page gives it. No
// caliper letter maps to or from any of them.
RecordKind KindOf(char first)
{
    switch (first) {
    case 'V': return RecordKind::Version;
    case 'T': return RecordKind::BatchField;
    case 'E': return RecordKind::LotField;
    case 'M': return RecordKind::MeasureField;
    case 'H': return RecordKind::Batch;
    case 'W':
    case '\xD2': return RecordKind::Lot;
    case 'D': return RecordKind::Tree;
    default: return RecordKind::Other;
    }
}

}  // namespace

RecordReader::RecordReader(QByteArrayView bytes, int languageBase)
    : chars_(FromCaliperBytes(languageBase)), begin_(bytes.data()), end_(bytes.data() + bytes.size()),
      at_(begin_)
{
}

bool RecordReader::next()
{
    while (at_ < end_) {
        const char* const start = at_;
        const char* const stop = std::find_if(start, end_, IsLineEnd);
        ++lineNumber_;
        // CR LF is one line end; any other pairing leaves an empty line.
        at_ = stop == end_ ? end_ : stop + (stop + 1 < end_ && stop[0] == '\r' && stop[1] == '\n' ? 2 : 1);
        if (stop == start)
            continue;
        text_.resize(stop - start);
        QChar* out = text_.data();
        for (const char* b = start; b != stop; ++b)
            *out++ = chars_[static_cast<unsigned char>(*b)];
        kind_ = KindOf(*start);
        position_ = 3;
        return true;
    }
    kind_ = RecordKind::Other;
    text_.clear();
    position_ = 1;
    return false;
}

QStringView RecordReader::field()
{
    return NextFieldView(text_, position_);
}

void RecordReader::fieldsAfterFirstComma()
{
    position_ = 1;
    NextFieldView(text_, position_);
}

std::size_t RecordReader::linesAhead() const
{
    const auto ends =
        static_cast<std::size_t>(std::max(std::count(begin_, end_, '\r'), std::count(begin_, end_, '\n')));
    const auto read = static_cast<std::size_t>(lineNumber_);
    return ends + 1 > read ? ends + 1 - read : 0;
}

}  // namespace caliprog
