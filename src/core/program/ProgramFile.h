#pragma once

#include "program/CaliperProgram.h"
#include "app/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace caliprog {

// Where reading a .PRG file stopped short. The model keeps what was read
// before that point.
enum class ReadStop {
    None,
    TooManyHeaderFields,   // a T line would need slot 25
    TooManyLotFields,      // an E line would need slot 25 (a sixth lot field)
    TooManyMeasureFields,  // a 31st M line
    TooManyValueItems,     // a 21st non-blank item on one line
    NumberTooLarge,        // a number a whole-number field cannot hold
    UnknownTypeCode,       // a code the field's type list has no entry for
};

// Where a read stopped short: why, and the 1-based line.
struct ReadStopAt {
    ReadStop reason = ReadStop::None;
    int line = 0;
};

// A program as read. One read only in part keeps what came before the
// line of the stop.
struct ProgramRead {
    CaliperProgram program;
    ReadStopAt stop;
    // Whether the file had a V line or a field line ("V," "T," "E," or
    // "M," at its start): a file with neither is some other text, not a
    // table.
    bool holdsTable = false;
};

// Why a file gave no program at all.
struct ProgramReadFailure {
    enum Kind { Unreadable };  // not there, or refused by the system
    Kind kind = Unreadable;
    QString path;
};

// The program in the file, decoded in the code page of the language.
Result<ProgramRead, ProgramReadFailure> ReadProgramFile(const QString& path, int languageBase);
ProgramRead ReadProgramData(QByteArrayView bytes, int languageBase);

// A text of the program with characters the language's code page has no
// byte for: written, they would become "?" in the file and the caliper.
struct UnheldCharacters {
    enum Place { ProgramName, Description, TreeNumberStart, HeaderField, MeasureField };
    Place place = ProgramName;
    int slot = -1;          // header slot 0..24 or measure slot 1..30
    QString fieldName;      // the field's name, trimmed
    QStringList characters; // each once, in order
};
// The first such text, in the order of the file.
std::optional<UnheldCharacters> FindUnheldCharacters(const CaliperProgram& program, int languageBase);

// Why writing a program ended before the file was replaced. Nothing has
// been written then: an earlier file stays as it was.
struct ProgramWriteFailure {
    enum Kind { GpsKindMissing, WordFileUnreadable, CannotWrite, CharactersNotHeld };
    Kind kind;
    int slot;           // the header slot of GpsKindMissing
    QString fieldName;  // and its name
    QString path;       // the word file, or the file that could not be written
    QString detail;     // the system's reason for CannotWrite
    UnheldCharacters unheld{};  // for CharactersNotHeld
};

// The word files that give a language's W lines, and the column of the
// shared files it takes (-1 for the one-word-per-line files).
struct WordFiles {
    QString interpreter;
    QString extra;
    int column;
};
WordFiles WordFilesFor(int languageBase);

// "W,group,number,word": the word is the tab-ended column of the line,
// mapped for the caliper; a single blank when the line lacks that column.
QString WordLine(QStringView line, int group, int number, int column, int languageBase);

// The whole file: the program, then the W lines of the language from the
// word files in wordDir (the installed data when empty).
Result<QByteArray, ProgramWriteFailure> ProgramFileBytes(const CaliperProgram& program, int languageBase,
                                                         const QString& wordDir = {});
// Writes the file through a QSaveFile.
Result<void, ProgramWriteFailure> WriteProgramFile(const QString& path, const CaliperProgram& program,
                                                   int languageBase, const QString& wordDir = {});

}  // namespace caliprog
