#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

namespace caliprog {

// The single-byte ANSI code page in which files and serial traffic are
// written: windows-1250 for Czech and Polish, windows-1251 for Russian,
// windows-1252 for the others.
class AnsiCodec {
public:
    explicit AnsiCodec(const char* codePageName);

    const char* name() const { return name_; }
    // One character per byte, always: bytes the code page leaves unassigned
    // become the control character of the same number, so nothing is lost.
    QString decode(QByteArrayView bytes) const;
    QChar decode(char byte) const { return toUnicode_[static_cast<unsigned char>(byte)]; }
    // Characters the code page lacks become '?'.
    QByteArray encode(QStringView text) const;
    // Whether the code page has a byte for the character.
    bool holds(QChar c) const { return c.unicode() < 0x80 || fromUnicode_.contains(c.unicode()); }
    // The characters of the text the code page lacks, each once, in order; a
    // character beyond U+FFFF is one entry, not two halves.
    QStringList lacking(QStringView text) const;

private:
    const char* name_;
    QChar toUnicode_[256];
    QHash<char16_t, char> fromUnicode_;  // characters above U+007F only
};

const char* CodePageName(int languageBase);
const AnsiCodec& CodecFor(int languageBase);

// A text file that may come from another program: UTF-8 when it starts with
// a byte-order mark, or when it is valid UTF-8 and not plain ASCII (a file
// in a single-byte code page almost never is); otherwise the code page.
QString DecodeUtf8OrAnsi(QByteArrayView bytes, const AnsiCodec& codec);

}  // namespace caliprog
