#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <optional>

namespace caliprog {

inline constexpr int kDiameterClassCount = 61;  // 10 cm and below, 11 ... 69, 70 cm and above
inline constexpr int kCubingFormCount = 6;

// The cubic coefficients: one text per diameter class (1 to 61, labelled
// class + 9 cm) and cubing form (1 to 6), the stem volume in dm3 per metre
// of height of the mean tree. Texts are kept as the user typed them.
class CubicTable {
public:
    const QString& text(int diameterClass, int form) const;
    void setText(int diameterClass, int form, const QString& text);

    static QString ClassLabel(int diameterClass) { return QString::number(diameterClass + 9); }

private:
    static size_t Index(int diameterClass, int form);
    std::array<QString, kDiameterClassCount * kCubingFormCount> texts_;
};

// A coefficient the inventory cannot multiply by: not a number in the
// user's decimal notation, or below 0. The first, class by class. A blank
// coefficient is one not given: a table need not cover forms and classes
// its trees never use (see FindTreesWithoutVolume).
struct CubicCell {
    int diameterClass = 0;
    int form = 0;
    QString text;
};
std::optional<CubicCell> FirstUnusableCoefficient(const CubicTable& table);

// True for a coefficient that gives a tree no volume: blank, or 0.
bool GivesNoVolume(QStringView coefficient);

// The decimal separator of the user's locale; "." when it has none.
QChar DecimalSeparator();
// Overrides it, for tests and scripted runs; a null QChar restores it.
void SetDecimalSeparator(QChar separator);

// The text trimmed, with the first decimal separator turned into ".".
QString NormalizeDecimal(QStringView text);
QString NormalizeDecimal(QStringView text, QChar separator);

// Fills the table from the text of a cubic.val file: line r is class r,
// its ";"-separated fields the forms 1, 2, ... An empty line leaves its
// class as it was; lines beyond class 61 and fields beyond form 6 are
// dropped.
void ReadCubicText(const QByteArray& data, CubicTable& table, int languageBase);
// False when the file cannot be read; the table is then unchanged.
bool LoadCubicFile(const QString& path, CubicTable& table, int languageBase);

// The 61 lines of a cubic.val file, each value normalized, CR LF after each.
QByteArray CubicText(const CubicTable& table, int languageBase);
// Written through a temporary file: a failed write leaves the old file.
bool SaveCubicFile(const QString& path, const CubicTable& table, int languageBase);

// The user's cubic.val in the user data folder, first copied there from the
// installed default; the installed file when the user folder is unusable.
// A copy of an earlier default (whole-tree volumes, not volumes per metre
// of height; or open classes evaluated at their edge) is replaced by the
// current default and kept beside it as backup; a table the user changed is
// never touched.
struct UserCubicTable {
    QString path;
    QString replacedCopy;  // where the earlier default now lies; empty when none was replaced
};
UserCubicTable PrepareUserCubicFile();
QString UserCubicFile();

// True for the bytes of an earlier default table.
bool IsEarlierDefaultCubicTable(const QByteArray& data);

}  // namespace caliprog
