#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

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

private:
    const char* name_;
    QChar toUnicode_[256];
    QHash<char16_t, char> fromUnicode_;  // characters above U+007F only
};

const char* CodePageName(int languageBase);
const AnsiCodec& CodecFor(int languageBase);

}  // namespace caliprog
