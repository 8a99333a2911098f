#include "sim/VirtualCaliper.h"

#include "link/UploadFrames.h"
#include "text/NextField.h"
#include "app/Version.h"

#include <QDateTime>
#include <QString>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <random>

namespace caliprog {

namespace {

// A frame longer than any program line is noise: it is dropped.
constexpr qsizetype kMaxFrame = 4096;

bool IsDefinitionLine(const QByteArray& line)
{
    return !line.isEmpty() && (line[0] == 'V' || line[0] == 'T' || line[0] == 'E' || line[0] == 'M');
}

// The fields of a line, numbered from 1 as the readers number them.
QStringList Fields(const QByteArray& line)
{
    const QString text = QString::fromLatin1(line);
    QStringList fields{text.left(1)};
    int position = 3;
    while (position <= text.size())
        fields << NextField(text, position);
    return fields;
}

// The caliper keeps a field's numbers as numbers: it reports the length,
// decimals and (of a measure field) limits and step it was sent blank as 0.
QByteArray AsCaliperReports(const QByteArray& line)
{
    const int lastNumber = line.startsWith('M') ? 8 : (line.startsWith('T') || line.startsWith('E') ? 5 : 0);
    QList<QByteArray> fields = line.split(',');
    for (int number = 3; number <= lastNumber && number <= fields.size(); ++number)
        if (fields[number - 1].trimmed().isEmpty())
            fields[number - 1] = "0";
    return fields.join(',');
}

QString Field(const QStringList& fields, int number)
{
    return number <= fields.size() ? fields[number - 1].trimmed() : QString();
}

int ListCount(const QStringList& fields, int firstItem)
{
    int count = 0;
    for (int n = firstItem; n <= fields.size(); ++n)
        if (!fields[n - 1].trimmed().isEmpty())
            ++count;
    return count;
}

class TreeMaker {
public:
    explicit TreeMaker(uint32_t seed) : random_(seed) {}

    double normal(double mean, double deviation)
    {
        return std::normal_distribution<double>(mean, deviation)(random_);
    }

    int between(int low, int high)
    {
        return std::uniform_int_distribution<int>(low, std::max(low, high))(random_);
    }

    QString number(double low, double high, int decimals)
    {
        const double scale = std::pow(10.0, std::clamp(decimals, 0, 4));
        const int steps = int(std::lround((high - low) * scale));
        const double value = low + between(0, std::max(steps, 0)) / scale;
        return QString::number(value, 'f', std::clamp(decimals, 0, 4));
    }

    QString gps(int kind)
    {
        const QDateTime now = QDateTime::currentDateTime();
        switch (kind) {
        case 0: return now.toString(QStringLiteral("HHmmss"));
        case 1: return number(6010.0, 6230.0, 4);   // ddmm.mmmm
        case 2: return number(2230.0, 2830.0, 4);   // dddmm.mmmm, leading zero below
        case 3: return QString::number(between(5, 12));
        case 4: return number(0.8, 2.5, 1);
        case 5: return number(40.0, 220.0, 1);
        default: return now.toString(QStringLiteral("yyyyMMdd"));
        }
    }

private:
    std::mt19937 random_;
};

// A value for a batch or lot field (T and E lines): the first field holds
// the batch or lot number.
QString HeaderValue(TreeMaker& make, const QStringList& definition, bool first, int number)
{
    const int code = Field(definition, 3).toInt();
    const int length = std::max(1, Field(definition, 4).toInt());
    const int decimals = Field(definition, 5).toInt();
    switch (code) {
    case 0:
        if (first)
            return QString::number(number);
        return make.number(1, length > 1 ? 99 : 9, decimals);
    case 1: return QString::number(make.between(1, std::max(1, ListCount(definition, 12))));
    case 2: return QStringLiteral("Note%1").arg(make.between(1, 99)).left(length);
    case 3: return QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    default: {
        QString value = make.gps(code - 4);
        return code == 6 ? value.rightJustified(10, QLatin1Char('0')) : value;
    }
    }
}

// A value for a measure field (M lines); the first field, when numeric,
// numbers the trees.
QString MeasureValue(TreeMaker& make, const QStringList& definition, bool first, int tree)
{
    const int code = Field(definition, 3).toInt();
    const int decimals = Field(definition, 5).toInt();
    bool hasMin = false;
    bool hasMax = false;
    const double min = Field(definition, 6).toDouble(&hasMin);
    const double max = Field(definition, 7).toDouble(&hasMax);
    // Limits a caliper could hold; anything else is no range.
    const bool range = hasMin && hasMax && max > min && min > -1e6 && max < 1e6;
    if (code == 1)
        return QString::number(make.between(1, std::max(1, ListCount(definition, 13))));
    if (code == 2 || code == 3)  // diameters, in millimetres
        return range ? make.number(min, max, decimals) : make.number(80, 600, 0);
    if (code >= 5 && code <= 11) {
        QString value = make.gps(code - 5);
        return code == 7 ? value.rightJustified(10, QLatin1Char('0')) : value;
    }
    if (first)
        return QString::number(tree);
    return range ? make.number(min, max, decimals) : make.number(1, 99, decimals);
}

// Näslund's height curve (h = 1.3 + d² / (a + b·d)², d in cm, h in m) and
// the mean diameter of the species of the list, in turn: pine, spruce and
// birch of a managed stand.
struct SpeciesGrowth {
    double a;
    double b;
    double meanCm;
};
constexpr SpeciesGrowth kGrowth[] = {{1.6, 0.18, 22}, {1.4, 0.17, 24}, {1.2, 0.20, 16}};
constexpr double kDiameterDeviationCm = 7;
// Heights are this far off their curve (as a share of it), never further
// than kMostOff: the scatter of careful measuring.
constexpr double kHeightDeviation = 0.03;
constexpr double kMostOff = 0.06;
constexpr double kMistakeM = 10;

// Which measure fields hold the species, diameter and height; -1 for none.
struct TreeFields {
    int species = -1;
    int diameter = -1;
    int height = -1;
    double heightToM = 1;  // a height of the field in metres
};

TreeFields FindTreeFields(const QList<QStringList>& measureFields)
{
    TreeFields found;
    for (int i = 0; i < measureFields.size(); ++i) {
        const QStringList& f = measureFields[i];
        const int code = Field(f, 3).toInt();
        const QString unit = Field(f, 9).toLower();
        if (code == 1 && found.species < 0 && ListCount(f, 13) > 0)
            found.species = i;
        else if ((code == 2 || code == 3) && found.diameter < 0)
            found.diameter = i;
        else if (code == 0 && i > 0 && found.height < 0 && (unit == u"m" || unit == u"dm")) {
            found.height = i;
            found.heightToM = unit == u"dm" ? 0.1 : 1;
        }
    }
    return found;
}

bool Limits(const QStringList& definition, double& min, double& max)
{
    bool hasMin = false;
    bool hasMax = false;
    min = Field(definition, 6).toDouble(&hasMin);
    max = Field(definition, 7).toDouble(&hasMax);
    return hasMin && hasMax && max > min && min > -1e6 && max < 1e6;
}

QString Rounded(double value, const QStringList& definition)
{
    double min = 0;
    double max = 0;
    if (Limits(definition, min, max))
        value = std::clamp(value, min, max);
    return QString::number(value, 'f', std::clamp(Field(definition, 5).toInt(), 0, 4));
}

// A tree's species (index into the list), diameter and height, the height
// on its species' curve; `mistake` puts it 10 m off, upwards where the
// field lets it.
struct TreeSize {
    int species = 0;
    QString diameter;
    QString height;
};

TreeSize MakeTree(TreeMaker& make, const QList<QStringList>& measureFields, const TreeFields& fields, bool mistake)
{
    TreeSize tree;
    if (fields.species >= 0)
        tree.species = make.between(0, ListCount(measureFields[fields.species], 13) - 1);
    const SpeciesGrowth& growth = kGrowth[tree.species % std::size(kGrowth)];

    const QStringList& diameterField = measureFields[fields.diameter];
    double lowCm = 7;
    double highCm = 70;
    double min = 0;
    double max = 0;
    if (Limits(diameterField, min, max)) {  // millimetres, as the jaws measure
        lowCm = std::max(lowCm, min / 10);
        highCm = std::min(highCm, max / 10);
    }
    double cm = make.normal(growth.meanCm, kDiameterDeviationCm);
    for (int tries = 0; tries < 20 && !(cm >= lowCm && cm <= highCm); ++tries)
        cm = make.normal(growth.meanCm, kDiameterDeviationCm);
    cm = std::clamp(cm, std::min(lowCm, highCm), std::max(lowCm, highCm));
    tree.diameter = Rounded(cm * 10, diameterField);

    const double root = cm / (growth.a + growth.b * cm);
    const double off = std::clamp(make.normal(0, kHeightDeviation), -kMostOff, kMostOff);
    double heightM = (1.3 + root * root) * (1 + off);
    const QStringList& heightField = measureFields[fields.height];
    if (mistake) {
        const double topM = Limits(heightField, min, max) ? max * fields.heightToM : 40;
        heightM += heightM + kMistakeM <= topM ? kMistakeM : -kMistakeM;
    }
    tree.height = Rounded(heightM / fields.heightToM, heightField);
    return tree;
}

// The numbers (from 1) of the trees to get a wrong height: drawn apart
// from the rest, so that they leave every other value as it was.
std::vector<char> MistakenTrees(int trees, int mistakes, uint32_t seed)
{
    std::vector<int> order(std::size_t(std::max(trees, 0)));
    std::iota(order.begin(), order.end(), 1);
    std::mt19937 random(seed ^ 0x5bd1e995u);
    std::shuffle(order.begin(), order.end(), random);
    std::vector<char> mistaken(order.size() + 1, 0);
    for (std::size_t i = 0; i < std::min(order.size(), std::size_t(std::max(mistakes, 0))); ++i)
        mistaken[std::size_t(order[i])] = 1;
    return mistaken;
}

QByteArray Record(const char* kind, const QStringList& keys, const QStringList& values)
{
    return QString::fromLatin1(kind).append(QLatin1Char(',')).append((keys + values).join(QLatin1Char(','))).toLatin1()
           + "\r\n";
}

}  // namespace

VirtualCaliper::VirtualCaliper() = default;

void VirtualCaliper::note(const QString& text)
{
    if (onEvent)
        onEvent(text);
}

QByteArray VirtualCaliper::wakeUp()
{
    state_ = State::Loading;
    frame_.clear();
    loading_.clear();
    checksum_ = 0;
    if (options_.answer == VirtualCaliperOptions::Answer::Silent) {
        note(QStringLiteral("wake-up (not answered)"));
        return {};
    }
    note(QStringLiteral("wake-up: ready"));
    return QByteArrayLiteral("\r\n-");
}

QByteArray VirtualCaliper::take(QByteArrayView fromPc)
{
    QByteArray answer;
    for (char byte : fromPc) {
        if (state_ == State::Idle) {
            if (byte == kWakeUp)
                answer += wakeUp();
            continue;
        }
        if (frame_.isEmpty()) {
            // Between frames: a frame starts with "S"; a CR is a new wake-up.
            if (byte == 'S')
                frame_.append(byte);
            else if (byte == kWakeUp)
                answer += wakeUp();
            continue;
        }
        frame_.append(byte);
        if (frame_.endsWith(QByteArrayView("\x11\r\n")) || frame_.endsWith(QByteArrayView("\x11\x13"))) {
            answer += takeFrame(frame_);
            frame_.clear();
        } else if (frame_.size() > kMaxFrame) {
            frame_.clear();
        }
    }
    return answer;
}

QByteArray VirtualCaliper::takeFrame(const QByteArray& frame)
{
    const bool isEnd = frame.endsWith(kDC3);
    const QByteArray body = frame.mid(1, frame.size() - (isEnd ? 3 : 4));
    if (!isEnd) {
        checksum_ = AddToChecksum(checksum_, body);
        loading_.append(body);
        return {};
    }
    state_ = State::Idle;
    const bool matches = body == "TSUM" + QByteArray::number(checksum_).rightJustified(3, '0');
    if (!matches || options_.answer == VirtualCaliperOptions::Answer::WrongChecksum) {
        note(QStringLiteral("end of program: %1 lines, checksum %2 does not match %3: not acknowledged")
                 .arg(loading_.size())
                 .arg(QString::fromLatin1(body.mid(4)))
                 .arg(checksum_, 3, 10, QLatin1Char('0')));
        if (onUploadEnded)
            onUploadEnded(false);
        return {};
    }
    program_ = loading_;
    if (onUploadEnded)
        onUploadEnded(true);
    if (options_.answer != VirtualCaliperOptions::Answer::Normal) {
        note(QStringLiteral("end of program: %1 lines, checksum %2 (not acknowledged)")
                 .arg(loading_.size())
                 .arg(checksum_, 3, 10, QLatin1Char('0')));
        return {};
    }
    note(QStringLiteral("end of program: %1 lines, checksum %2: acknowledged")
             .arg(loading_.size())
             .arg(checksum_, 3, 10, QLatin1Char('0')));
    return QByteArray(kAcknowledgement);
}

QByteArray VirtualCaliper::transfer()
{
    QByteArray bytes = options_.transferFile;
    if (bytes.isEmpty())
        bytes = GenerateTransfer(program_, options_.treesPerLot, options_.seed + transfers_, options_.heightMistakes);
    else if (!bytes.contains(kDC3))
        bytes.append(kDC3);
    ++transfers_;
    note(QStringLiteral("transfer: %1 bytes").arg(bytes.size()));
    return bytes;
}

QList<QByteArray> SampleProgram()
{
    return {
        "V,2.5,SAMPLE,Virtual caliper,0,1,1,0000,",
        "T,Batch,0,2,0,,,,,,",
        "T,Stand,1,10,,,,,,,,North,South,East",
        "T,Date,3,8,,,,,,,",
        "E,Lot,0,2,0,,,,,,",
        "E,Slope,1,10,,,,,,,,Flat,Gentle,Steep",
        "M,Tree,0,4,0,1,9999,1,,,1,",
        "M,Form,0,1,0,1,6,1,,1,1,",
        "M,Diameter,2,3,0,50,700,1,mm,,1,",
        "M,Species,1,8,,,,,,,1,,Pine,Spruce,Birch",
        "M,Height,0,2,0,0,40,1,m,,1,",
        "N,1",
    };
}

QByteArray GenerateTransfer(const QList<QByteArray>& program, int treesPerLot, uint32_t seed, int heightMistakes)
{
    QList<QByteArray> definitions;
    for (const QByteArray& line : program)
        if (IsDefinitionLine(line))
            definitions << line;
    if (std::none_of(definitions.begin(), definitions.end(),
                     [](const QByteArray& line) { return line[0] != 'V'; })) {
        definitions.clear();
        for (const QByteArray& line : SampleProgram())
            if (IsDefinitionLine(line))
                definitions << line;
    }

    QByteArray transfer;
    QList<QStringList> batchFields;
    QList<QStringList> lotFields;
    QList<QStringList> measureFields;
    bool versionSent = false;
    for (const QByteArray& line : definitions) {
        switch (line[0]) {
        case 'V': {
            if (versionSent)
                continue;
            // The caliper reports its own version in place of the program's.
            const int rest = line.indexOf(',', 2);
            transfer += "V," + MajorMinorText().toLatin1() + ".0" + (rest > 0 ? line.mid(rest) : QByteArray())
                        + "\r\n";
            versionSent = true;
            continue;
        }
        case 'T': batchFields << Fields(line); break;
        case 'E': lotFields << Fields(line); break;
        default: measureFields << Fields(line); break;
        }
        transfer += AsCaliperReports(line) + "\r\n";
    }
    if (!versionSent)
        transfer.prepend("V," + MajorMinorText().toLatin1() + ".0\r\n");

    TreeMaker make(seed);
    const int batch = 0;
    if (!batchFields.isEmpty()) {
        QStringList values;
        for (int i = 0; i < batchFields.size(); ++i)
            values << HeaderValue(make, batchFields[i], i == 0, batch + 1);
        transfer += Record("H", {QString::number(batch)}, values);
    }
    const TreeFields treeFields = FindTreeFields(measureFields);
    const bool sized = treeFields.diameter >= 0 && treeFields.height >= 0;
    const std::vector<char> mistaken = MistakenTrees(2 * treesPerLot, sized ? heightMistakes : 0, seed);
    int tree = 0;
    for (int lot = 0; lot < 2; ++lot) {
        if (!lotFields.isEmpty()) {
            QStringList values;
            for (int i = 0; i < lotFields.size(); ++i)
                values << HeaderValue(make, lotFields[i], i == 0, lot + 1);
            transfer += Record("W", {QString::number(batch), QString::number(lot)}, values);
        }
        for (int n = 0; n < treesPerLot; ++n) {
            ++tree;
            std::optional<TreeSize> size;
            if (sized)
                size = MakeTree(make, measureFields, treeFields, mistaken[std::size_t(tree)]);
            QStringList values;
            for (int i = 0; i < measureFields.size(); ++i) {
                if (size && i == treeFields.species)
                    values << QString::number(size->species + 1);
                else if (size && i == treeFields.diameter)
                    values << size->diameter;
                else if (size && i == treeFields.height)
                    values << size->height;
                else
                    values << MeasureValue(make, measureFields[i], i == 0, tree);
            }
            transfer += Record("D", {QString::number(batch), QString::number(lot)}, values);
        }
    }
    transfer += kDC3;
    return transfer;
}

}  // namespace caliprog
