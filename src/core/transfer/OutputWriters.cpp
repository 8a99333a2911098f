/*
 * Turns a ResultGrid into the text outputs of a transfer and saves them, along with the raw
 * transfer bytes. Each layout is a row function, fixed-width or tab-separated, that WriteRows
 * calls for rows 1 to rowCount. The text collects in a chunk that is encoded with the language's
 * code page and written when it reaches kChunk characters or the last row. The file writers go
 * through SaveThrough, which writes into a SafeSaveFile and then cancels or commits it.
 */
#include "transfer/OutputWriters.h"
#include "app/SafeSave.h"

#include "text/CodePage.h"

#include <QIODevice>
#include <algorithm>
#include <functional>

namespace caliprog {

namespace {

bool IsSign(QChar c)
{
    return c == u'+' || c == u'-' || c == u'\u2212';
}

// A number as a spreadsheet reads one: a sign, digits with one decimal
// point or comma, an exponent. Nothing else may follow.
bool IsPlainNumber(QStringView text)
{
    qsizetype i = 0;
    const auto digits = [&] {
        const qsizetype from = i;
        // Only ASCII digits count; isDigit alone would accept digits of other scripts.
        while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128)
            ++i;
        return i - from;
    };
    if (i < text.size() && IsSign(text[i]))
        ++i;
    qsizetype mantissa = digits();
    // One point or comma with digits on either side makes the mantissa: "1,5", "5." and ",5" pass,
    // "." alone does not.
    if (i < text.size() && (text[i] == u'.' || text[i] == u','))
        ++i, mantissa += digits();
    if (mantissa == 0)
        return false;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
            ++i;
        // An exponent needs a digit after its e and sign: "1e" and "1e+" are rejected.
        if (digits() == 0)
            return false;
    }
    // Anything left over means it is not plain: "-2+3" stops at the + and fails.
    return i == text.size();
}

}  // namespace

bool RunsAsFormula(QStringView text)
{
    if (text.isEmpty())
        return false;
    const QChar first = text.front();
    // These count as formulas whatever follows: "=1" and "@x" both do.
    if (first == u'=' || first == u'@' || first == u'\t' || first == u'\r')
        return true;
    // A sign may start a formula too (+1+1, -2+3+cmd|...): only a plain
    // number is safe.
    return IsSign(first) && !IsPlainNumber(text);
}

namespace {

constexpr qsizetype kChunk = 1 << 16;

bool BreaksLayout(QChar c)
{
    return c == u'\t' || c == u'\r' || c == u'\n';
}

// A tab, CR or LF inside a value would shift columns or split a row.
void AppendInLayout(QString& out, QStringView text)
{
    // Only the part just appended is scanned and rewritten, so text already in out is left as it
    // is.
    const qsizetype start = out.size();
    out.append(text);
    if (std::any_of(text.begin(), text.end(), BreaksLayout))
        std::replace_if(out.begin() + start, out.end(), BreaksLayout, QLatin1Char(' '));
}

void AppendFixedWidthRow(const ResultGrid& grid, int row, QString& out)
{
    for (int c = 1; c <= grid.columnCount(); ++c) {
        const QStringView text = grid.textView(c, row).left(kFixedColumnWidth);
        AppendInLayout(out, text);
        // The blanks make each cell exactly kFixedColumnWidth characters: "abc" gets 9, a cut
        // 12-character text gets none.
        out.append(QLatin1String("            ", kFixedColumnWidth - text.size()));
    }
    out.append(QLatin1String("\r\n"));
}

void AppendTabRow(const ResultGrid& grid, int row, QString& out)
{
    for (int c = 1; c <= grid.columnCount(); ++c) {
        if (c > 1)
            out.append(QLatin1Char('\t'));
        const QStringView text = grid.textView(c, row);
        // The apostrophe goes before the text; the text itself changes only through
        // AppendInLayout.
        if (RunsAsFormula(text))
            out.append(QLatin1Char('\''));
        AppendInLayout(out, text);
    }
    out.append(QLatin1String("\r\n"));
}

using RowWriter = void (*)(const ResultGrid&, int, QString&);

// Rows are built into a text chunk and written encoded, a chunk at a time.
bool WriteRows(const ResultGrid& grid, QIODevice& device, RowWriter appendRow, int languageBase)
{
    const AnsiCodec& codec = CodecFor(languageBase);
    QString chunk;
    chunk.reserve(kChunk + 1024);
    for (int r = 1; r <= grid.rowCount(); ++r) {
        appendRow(grid, r, chunk);
        // Each row lands whole in one chunk, so no row is split across two encode calls; the last
        // row flushes whatever is left. An empty grid writes nothing and returns true.
        if (chunk.size() >= kChunk || r == grid.rowCount()) {
            const QByteArray bytes = codec.encode(chunk);
            // A short write stops at once with false; the remaining rows are not built.
            if (device.write(bytes) != bytes.size())
                return false;
            chunk.resize(0);
        }
    }
    return true;
}

Result<void, FileWriteFailure> SaveThrough(const QString& path, const std::function<bool(QIODevice&)>& write,
                                           const std::function<bool()>& keep)
{
    SafeSaveFile file(path);
    // A file that fails to open or a write function that returns false cancels the save, and its
    // result is returned.
    if (!file.open() || !write(file.device()))
        return file.cancel();
    return file.commit(keep);
}

}  // namespace

bool WriteFixedWidth(const ResultGrid& grid, QIODevice& device, int languageBase)
{
    return WriteRows(grid, device, AppendFixedWidthRow, languageBase);
}

bool WriteTabSeparated(const ResultGrid& grid, QIODevice& device, int languageBase)
{
    return WriteRows(grid, device, AppendTabRow, languageBase);
}

// Same rows as the tab-separated file, apostrophes included, but kept as a QString without code
// page encoding or chunking.
QString TabSeparatedText(const ResultGrid& grid)
{
    QString text;
    for (int r = 1; r <= grid.rowCount(); ++r)
        AppendTabRow(grid, r, text);
    return text;
}

Result<void, FileWriteFailure> WriteFixedWidthFile(const ResultGrid& grid, const QString& path, int languageBase,
                                                   const std::function<bool()>& keep)
{
    return SaveThrough(path, [&](QIODevice& d) { return WriteFixedWidth(grid, d, languageBase); }, keep);
}

Result<void, FileWriteFailure> WriteTabSeparatedFile(const ResultGrid& grid, const QString& path, int languageBase,
                                                     const std::function<bool()>& keep)
{
    return SaveThrough(path, [&](QIODevice& d) { return WriteTabSeparated(grid, d, languageBase); }, keep);
}

Result<void, FileWriteFailure> WriteRawFile(QByteArrayView transfer, const QString& path,
                                            const std::function<bool()>& keep)
{
    // The transfer bytes are written as received, without decoding, and count only when every byte
    // is written.
    return SaveThrough(
        path, [&](QIODevice& d) { return d.write(transfer.data(), transfer.size()) == transfer.size(); }, keep);
}

}  // namespace caliprog
