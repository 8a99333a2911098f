/*
 * Guesses and remembers which measure fields hold the species, diameter and height.
 * DefaultStandFields looks through the field definitions by kind, unit and name; the unit factors
 * are what CollectStand multiplies by; StandTableKey and the text pair let a choice be kept per
 * table in the settings and checked against the fields when read back.
 */
#include "stand/StandFields.h"

#include <QCryptographicHash>
#include <QStringList>

namespace caliprog {

namespace {

QString Unit(const TransferField& field)
{
    return field.unit.trimmed().toLower();
}

bool NameStartsWithAny(const TransferField& field, std::initializer_list<const char*> words)
{
    const QString name = field.name.trimmed().toLower();
    for (const char* word : words)
        if (name.startsWith(QString::fromUtf8(word)))
            return true;
    return false;
}

// The index of the first field that matches and is not skip, else -1; the default skip of -1
// excludes nothing.
int FirstField(const TransferRecords& records, auto matches, int skip = -1)
{
    for (std::size_t i = 0; i < records.measureFields.size(); ++i)
        if (int(i) != skip && matches(records.measureFields[i]))
            return int(i);
    return -1;
}

}  // namespace

bool FitsAsSpecies(const TransferField& field)
{
    return field.kind == FieldKind::Choice;
}

bool FitsAsMeasurement(const TransferField& field)
{
    return field.kind == FieldKind::Number;
}

double DiameterFactorToMm(const TransferField& field)
{
    // A field the jaws measured is taken as mm whatever unit it names; otherwise cm gives 10, dm
    // 100, and mm or any other unit 1.
    if (field.measuredByJaws)
        return 1;
    const QString unit = Unit(field);
    return unit == u"cm" ? 10 : unit == u"dm" ? 100 : 1;
}

double HeightFactorToM(const TransferField& field)
{
    const QString unit = Unit(field);
    // dm gives 0.1, cm 0.01, and m or any other unit 1, so 215 in a dm field is 21.5 m.
    return unit == u"dm" ? 0.1 : unit == u"cm" ? 0.01 : 1;
}

StandFields DefaultStandFields(const TransferRecords& records)
{
    StandFields fields;
    fields.diameter = FirstField(records, [](const TransferField& f) { return f.measuredByJaws; });
    if (fields.diameter < 0)
        fields.diameter = FirstField(records, [](const TransferField& f) {
            return FitsAsMeasurement(f) && (Unit(f) == u"mm" || Unit(f) == u"cm");
        });
    // Heights by their unit first; a field in m named as a height in one of
    // the caliper's languages wins over another field in m (a length).
    const auto isHeightUnit = [](const TransferField& f) {
        return FitsAsMeasurement(f) && (Unit(f) == u"m" || Unit(f) == u"dm");
    };
    // The diameter's index is skipped in both height searches, so one field is never both.
    fields.height = FirstField(
        records,
        [&](const TransferField& f) {
            return isHeightUnit(f) && NameStartsWithAny(f, {"height", "alt", "hö", "hau", "pit", "výš", "vys",
                                                            "wys", "выс", "augst"});
        },
        fields.diameter);
    if (fields.height < 0)
        fields.height = FirstField(records, isHeightUnit, fields.diameter);
    fields.species = FirstField(records, [](const TransferField& f) {
        return FitsAsSpecies(f) && !f.list.isEmpty();
    });
    return fields;
}

QString StandTableKey(const TransferRecords& records)
{
    QStringList parts;
    // Separators go between a name and its type and between fields, so the parts cannot run
    // together; the first 16 hex digits of the SHA-1 make the key, and renaming, retyping or
    // reordering a field gives another key.
    for (const TransferField& field : records.measureFields)
        parts << field.name + QLatin1Char('\x1f') + field.typeCode;
    const QByteArray hash =
        QCryptographicHash::hash(parts.join(QLatin1Char('\x1e')).toUtf8(), QCryptographicHash::Sha1).toHex();
    return QString::fromLatin1(hash.left(16));
}

QString StandFieldsText(const StandFields& fields)
{
    return QStringLiteral("%1,%2,%3").arg(fields.species).arg(fields.diameter).arg(fields.height);
}

std::optional<StandFields> StandFieldsFromText(const QString& text, const TransferRecords& records)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 3)
        return std::nullopt;
    int numbers[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        numbers[i] = parts[i].toInt(&ok);
        // Each part must be a whole number from -1 to one below the field count: with three
        // fields, "2,0,1" passes and "2,0,3" is refused.
        if (!ok || numbers[i] < -1 || numbers[i] >= int(records.measureFields.size()))
            return std::nullopt;
    }
    return StandFields{numbers[0], numbers[1], numbers[2]};
}

}  // namespace caliprog
