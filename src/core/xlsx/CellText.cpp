#include "xlsx/CellText.h"

namespace caliprog {

namespace {

void AppendHexEscape(std::string& out, char16_t c)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += "_x";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += kHex[(c >> shift) & 0xF];
    out += '_';
}

int HexValue(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    return -1;
}

}  // namespace

void AppendCellText(std::string& out, QStringView text, XmlMarkup markup)
{
    const bool escapeXml = markup == XmlMarkup::Escaped;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            switch (c) {
            case u'&': out += escapeXml ? "&amp;" : "&"; break;
            case u'<': out += escapeXml ? "&lt;" : "<"; break;
            case u'>': out += escapeXml ? "&gt;" : ">"; break;
            case u'"': out += escapeXml ? "&quot;" : "\""; break;
            case u'_':
                // What follows a "_" begins with "x" only when the text has
                // an "x" there: escapes begin with "_", entities with "&".
                if (i + 1 < n && (text[i + 1] == u'x' || text[i + 1] == u'X'))
                    AppendHexEscape(out, c);
                else
                    out += '_';
                break;
            default:
                if (c < 0x20 && c != u'\t' && c != u'\n')
                    AppendHexEscape(out, c);
                else
                    out += static_cast<char>(c);
            }
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode())) {
            const char32_t u = QChar::surrogateToUcs4(c, text[++i].unicode());
            out += static_cast<char>(0xF0 | (u >> 18));
            out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else if (QChar::isSurrogate(c) || c == 0xFFFE || c == 0xFFFF) {
            AppendHexEscape(out, c);
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
}

std::string CellTextUtf8(QStringView text, XmlMarkup markup)
{
    std::string out;
    out.reserve(static_cast<size_t>(text.size()));
    AppendCellText(out, text, markup);
    return out;
}

QString DecodeCellText(QStringView stored)
{
    if (!stored.contains(QLatin1String("_x")))
        return stored.toString();
    QString text;
    text.reserve(stored.size());
    for (qsizetype i = 0; i < stored.size(); ++i) {
        if (stored[i] == u'_' && i + 6 < stored.size() && stored[i + 1] == u'x' && stored[i + 6] == u'_') {
            int code = 0;
            qsizetype k = i + 2;
            for (; k < i + 6; ++k) {
                const int digit = HexValue(stored[k]);
                if (digit < 0)
                    break;
                code = code * 16 + digit;
            }
            if (k == i + 6) {
                text += QChar(static_cast<char16_t>(code));
                i += 6;
                continue;
            }
        }
        text += stored[i];
    }
    return text;
}

}  // namespace caliprog
