/*
 * Keeps the cubic coefficients as texts and moves them between memory and a cubic.val file.
 * Reading decodes with the language's code page and splits lines and ';' fields into the 61 × 6
 * grid. Writing normalizes each value to '.' before encoding and saves through SaveBytes. Decimal
 * texts use one process-wide separator, which falls back to the system locale.
 * PrepareUserCubicFile makes sure the user's writable copy exists. When that copy's bytes hash to
 * an earlier default, it swaps in the installed default and sets the old copy aside.
 */
#include "calc/CubicTable.h"
#include "app/SafeSave.h"

#include "calc/CalcNumbers.h"
#include "text/CodePage.h"
#include "text/NextField.h"
#include "text/TextLines.h"
#include "app/AppPaths.h"

#include <QCryptographicHash>
#include <QFile>
#include <QLocale>
#include <algorithm>
#include <iterator>

namespace caliprog {

namespace {
// Null means no override, and DecimalSeparator then asks the locale on each call.
QChar g_decimalSeparator;
}  // namespace

size_t CubicTable::Index(int diameterClass, int form)
{
    Q_ASSERT(diameterClass >= 1 && diameterClass <= kDiameterClassCount);
    Q_ASSERT(form >= 1 && form <= kCubingFormCount);
    // Row-major: class 2, form 3 gives 1 × 6 + 2 = 8.
    return static_cast<size_t>((diameterClass - 1) * kCubingFormCount + (form - 1));
}

const QString& CubicTable::text(int diameterClass, int form) const
{
    // The asserts vanish in release builds; at() still throws for an index past the array.
    return texts_.at(Index(diameterClass, form));
}

void CubicTable::setText(int diameterClass, int form, const QString& text)
{
    texts_.at(Index(diameterClass, form)) = text;
}

std::optional<CubicCell> FirstUnusableCoefficient(const CubicTable& table)
{
    for (int diameterClass = 1; diameterClass <= kDiameterClassCount; ++diameterClass) {
        for (int form = 1; form <= kCubingFormCount; ++form) {
            const QString& text = table.text(diameterClass, form);
            // A blank coefficient is taken as not given, not as unusable.
            if (TrimBlanks(text).isEmpty())
                continue;
            // Normalized first, so "1,5" with ',' as separator reads as 1.5.
            const std::optional<double> value = DecimalNumber(NormalizeDecimal(text));
            if (!value || *value < 0)
                return CubicCell{diameterClass, form, text};
        }
    }
    return std::nullopt;
}

bool GivesNoVolume(QStringView coefficient)
{
    const QString normalized = NormalizeDecimal(coefficient);
    if (normalized.isEmpty())
        return true;
    const std::optional<double> value = DecimalNumber(normalized);
    // Only a blank or 0 counts here; a non-number is left to FirstUnusableCoefficient.
    return value && *value == 0;
}

QChar DecimalSeparator()
{
    if (!g_decimalSeparator.isNull())
        return g_decimalSeparator;
    const QString point = QLocale::system().decimalPoint();
    // The first character of the locale's decimal point.
    return point.isEmpty() ? QLatin1Char('.') : point.front();
}

void SetDecimalSeparator(QChar separator)
{
    g_decimalSeparator = separator;
}

QString NormalizeDecimal(QStringView text)
{
    return NormalizeDecimal(text, DecimalSeparator());
}

QString NormalizeDecimal(QStringView text, QChar separator)
{
    QString result = TrimBlanks(text).toString();
    // Only the first separator is replaced: with ',', "1,2,3" becomes "1.2,3".
    const qsizetype at = result.indexOf(separator);
    if (at >= 0)
        result[at] = QLatin1Char('.');
    return result;
}

void ReadCubicText(const QByteArray& data, CubicTable& table, int languageBase)
{
    int diameterClass = 1;
    const QString text = CodecFor(languageBase).decode(data);
    for (QStringView line : SplitLines(text)) {
        // Lines past class 61 are ignored.
        if (diameterClass > kDiameterClassCount)
            break;
        int position = 1;
        // NextField advances position through the line; an empty line never enters the loop, so
        // its class keeps its texts but the class count still advances.
        for (int form = 1; position <= line.size(); ++form) {
            const QString field = NextField(line, position, QLatin1Char(';'));
            if (form <= kCubingFormCount)
                table.setText(diameterClass, form, field);
        }
        ++diameterClass;
    }
}

bool LoadCubicFile(const QString& path, CubicTable& table, int languageBase)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = file.readAll();
    // A read error after opening also leaves the table unchanged.
    if (file.error() != QFileDevice::NoError)
        return false;
    ReadCubicText(data, table, languageBase);
    return true;
}

QByteArray CubicText(const CubicTable& table, int languageBase)
{
    QString text;
    for (int diameterClass = 1; diameterClass <= kDiameterClassCount; ++diameterClass) {
        for (int form = 1; form <= kCubingFormCount; ++form) {
            if (form > 1)
                text += QLatin1Char(';');
            // Each value is written with '.', whatever separator the user typed.
            text += NormalizeDecimal(table.text(diameterClass, form));
        }
        text += QLatin1String("\r\n");
    }
    return CodecFor(languageBase).encode(text);
}

bool SaveCubicFile(const QString& path, const CubicTable& table, int languageBase)
{
    return SaveBytes(path, CubicText(table, languageBase)).ok();
}

bool IsEarlierDefaultCubicTable(const QByteArray& data)
{
    static const QByteArray kEarlierDefaults[] = {
        // The table installed up to 2.5.3, whose values held the height already.
        QByteArray::fromHex("832bd8fa07809f3efd43feff70c0250ef3dbb6aff489a00284fef62e1144966c"),
        // Its first successor, volumes per metre with the open classes 10 and
        // 70 evaluated at their edge: a 6 cm tree got twice its volume.
        QByteArray::fromHex("55cfe3025e361974d81f245a178d322e248097fea5210b7cfc3792024a673bc2"),
    };
    // The whole file's SHA-256 must match exactly, so any edit, even to spacing, makes it no
    // earlier default.
    const QByteArray hash = QCryptographicHash::hash(data, QCryptographicHash::Sha256);
    return std::find(std::begin(kEarlierDefaults), std::end(kEarlierDefaults), hash) != std::end(kEarlierDefaults);
}

namespace {

// A free name beside the table for the copy it replaces.
QString BackupNameFor(const QString& path)
{
    QString name = path + QStringLiteral(".old");
    // Tries ".old", then ".old2", ".old3" and on until a name is free.
    for (int n = 2; QFile::exists(name); ++n)
        name = path + QStringLiteral(".old%1").arg(n);
    return name;
}

bool HoldsEarlierDefault(const QString& path)
{
    QFile file(path);
    // A file that will not open counts as no earlier default.
    return file.open(QIODevice::ReadOnly) && IsEarlierDefaultCubicTable(file.readAll());
}

}  // namespace

UserCubicTable PrepareUserCubicFile()
{
    const QString installed = AppPaths::DataFile(QStringLiteral("cubic.val"));
    const QString own = AppPaths::UserDataFile(QStringLiteral("cubic.val"));
    // With no user folder the installed file is used and nothing is replaced.
    if (own.isEmpty())
        return {installed, {}};
    QString replaced;
    if (QFile::exists(own) && HoldsEarlierDefault(own)) {
        const QString backup = BackupNameFor(own);
        // When the copy cannot be set aside the user keeps it as it is.
        if (QFile::rename(own, backup)) {
            if (QFile::copy(installed, own))
                replaced = backup;
            else
                QFile::rename(backup, own);
        }
    }
    // When no user copy exists and one cannot be made, the installed file is used.
    if (!QFile::exists(own) && !QFile::copy(installed, own))
        return {installed, {}};
    // The installed copy is read only; the user's copy must be writable.
    QFile::setPermissions(own, QFile::permissions(own) | QFileDevice::WriteOwner);
    return {own, replaced};
}

QString UserCubicFile()
{
    // Drops replacedCopy; each call repeats the preparation.
    return PrepareUserCubicFile().path;
}

}  // namespace caliprog
