/*
 * Reads an .xlsx package through ReadZipParts, parses its workbook, shared strings, styles and
 * worksheets with pugixml, and fills in stored cells without touching anything else. Data holds
 * the parsed documents, with each worksheet's cells indexed by a row/column key that points to the
 * <c> element in its document. Setters change those elements in place and mark their part
 * modified. save() first makes a visible sheet the active one and asks for full recalculation on
 * load. It then serializes only the modified parts into a copy of the part list and zips it. Call
 * Read or ReadData first, fill cells, then save or saveAs.
 */
#include "xlsx/TemplateWorkbook.h"
#include "app/SafeSave.h"

#include "xlsx/CellText.h"
#include "xlsx/TemplateZip.h"

#include <QFile>
#include <QLocale>
#include <cstring>
#include <map>
#include <pugixml.hpp>
#include <unordered_map>

namespace caliprog {

namespace {

// parse_declaration keeps the XML declaration in the document so it is written back on save;
// parse_ws_pcdata keeps whitespace-only text, so a <t> holding only spaces is not lost.
constexpr unsigned kParseFlags =
    pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata;
// The largest row and column a worksheet can have (column 16384 is XFD); references beyond them
// are dropped.
constexpr int kMaxRow = 1048576;
constexpr int kMaxColumn = 16384;

// Element and attribute names are compared without their namespace prefix:
// most writers use the default namespace, some a prefix such as "x:".
const char* LocalName(const char* name)
{
    // The last colon is used, so "a:b:c" gives "c".
    const char* colon = std::strrchr(name, ':');
    return colon != nullptr ? colon + 1 : name;
}

bool Is(pugi::xml_node node, const char* localName)
{
    // Only element nodes match; comments, text and declarations never do.
    return node.type() == pugi::node_element && std::strcmp(LocalName(node.name()), localName) == 0;
}

pugi::xml_node Child(pugi::xml_node node, const char* localName)
{
    // The first matching child, or a null node; pugixml lets a null node be searched again, so
    // calls like Child(Child(root, "a"), "b") need no checks in between.
    for (pugi::xml_node child : node.children())
        if (Is(child, localName))
            return child;
    return {};
}

// "x:" for an element named "x:c", "" for "c".
std::string PrefixOf(pugi::xml_node node)
{
    const char* name = node.name();
    const char* colon = std::strrchr(name, ':');
    return colon != nullptr ? std::string(name, static_cast<size_t>(colon - name + 1)) : std::string();
}

pugi::xml_node AppendChild(pugi::xml_node parent, const char* localName)
{
    // The new element takes the parent's prefix, so it lands in the same namespace as its parent.
    return parent.append_child((PrefixOf(parent) + localName).c_str());
}

pugi::xml_node InsertChildBefore(pugi::xml_node parent, const char* localName, pugi::xml_node before)
{
    const std::string name = PrefixOf(parent) + localName;
    // A null `before` means no anchor was found, and the element is appended at the end.
    return before ? parent.insert_child_before(name.c_str(), before) : parent.append_child(name.c_str());
}

// The relationship id of a sheet: an attribute named "id" in the
// relationships namespace, whatever its prefix.
QString RelationshipId(pugi::xml_node sheet)
{
    for (pugi::xml_attribute attribute : sheet.attributes()) {
        const char* name = attribute.name();
        // Only a prefixed attribute counts, e.g. "r:id"; a plain "id" is skipped.
        if (std::strchr(name, ':') != nullptr && std::strcmp(LocalName(name), "id") == 0)
            return QString::fromUtf8(attribute.value());
    }
    return {};
}

void SetAttribute(pugi::xml_node node, const char* name, const char* value)
{
    // Overwrites the attribute if present, otherwise adds it after the existing ones.
    pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute)
        attribute = node.append_attribute(name);
    attribute.set_value(value);
}

QString DecodeEscapes(const char* utf8)
{
    return DecodeCellText(QString::fromUtf8(utf8));
}

// The text of a string item (<si> or <is>): plain or in rich text runs;
// phonetic runs left out.
QString StringItemText(pugi::xml_node item)
{
    // Only the first <t> of each run is read; children other than <t> and <r>, such as phonetic
    // runs, add nothing.
    QString text;
    for (pugi::xml_node child : item.children()) {
        if (Is(child, "t"))
            text += DecodeEscapes(child.text().get());
        else if (Is(child, "r"))
            text += DecodeEscapes(Child(child, "t").text().get());
    }
    return text;
}

// "AB12" -> column 28, row 12; false when it is no cell reference.
bool ParseCellReference(const char* ref, int& row, int& column)
{
    // Trace "AB12": A gives c = 1, B gives 1 * 26 + 2 = 28, then the digits give r = 12. Lowercase
    // letters, "$" anchors and trailing characters all make it fail.
    int c = 0;
    const char* p = ref;
    for (; *p >= 'A' && *p <= 'Z'; ++p) {
        c = c * 26 + (*p - 'A' + 1);
        // Checked at every step, so a long run of letters cannot overflow the int.
        if (c > kMaxColumn)
            return false;
    }
    if (p == ref)
        return false;
    int r = 0;
    const char* digits = p;
    for (; *p >= '0' && *p <= '9'; ++p) {
        r = r * 10 + (*p - '0');
        if (r > kMaxRow)
            return false;
    }
    // No digits, anything after them, or row 0 ("A0") is rejected.
    if (p == digits || *p != '\0' || r < 1)
        return false;
    row = r;
    column = c;
    return true;
}

QString ShortestNumber(double value)
{
    // The fewest digits that parse back to the same double, e.g. 0.1 gives "0.1" and a stored
    // "1.50" ends up as "1.5".
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString JoinPath(const QString& baseFolder, const QString& target)
{
    // A leading slash is relative to the package root. Trace: base "xl/worksheets" with
    // "../sharedStrings.xml" gives "xl/sharedStrings.xml". A ".." at the root is dropped instead
    // of climbing out.
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1);
    QStringList parts = baseFolder.isEmpty() ? QStringList() : baseFolder.split(QLatin1Char('/'));
    for (const QString& part : target.split(QLatin1Char('/'))) {
        if (part == QLatin1String(".."))
            parts.isEmpty() ? void() : parts.removeLast();
        else if (!part.isEmpty() && part != QLatin1String("."))
            parts << part;
    }
    return parts.join(QLatin1Char('/'));
}

QString FolderOf(const QString& path)
{
    // "xl/workbook.xml" gives "xl"; a part at the root, or the empty name, gives "".
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash);
}

QString RelationshipsPathOf(const QString& partPath)
{
    // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels". The empty name gives "_rels/.rels",
    // the package's own relationships, which load() relies on.
    const QString folder = FolderOf(partPath);
    const QString name = partPath.mid(folder.isEmpty() ? 0 : folder.size() + 1);
    return (folder.isEmpty() ? QString() : folder + QLatin1Char('/')) + QStringLiteral("_rels/")
           + name + QStringLiteral(".rels");
}

struct Relationship {
    QString type;  // the last part of the type URI: "worksheet", "sharedStrings", ...
    QString target;
};

// Collects pugixml's serialized output in memory, to be stored back into a zip part.
struct StringWriter : pugi::xml_writer {
    QByteArray data;
    void write(const void* bytes, size_t size) override
    {
        data.append(static_cast<const char*>(bytes), static_cast<qsizetype>(size));
    }
};

qint64 CellKey(int row, int column)
{
    // The column is always 1 to 16384, so key / 16385 recovers the row and key % 16385 the column.
    // Row 2, column 3 gives 2 * 16385 + 3 = 32773. The result needs 64 bits: the largest row times
    // 16385 is far beyond int.
    return static_cast<qint64>(row) * (kMaxColumn + 1) + column;
}

}  // namespace

// The parsed package. The pugi::xml_node handles kept here point into documents held by
// unique_ptr, so moving a Worksheet into the vector leaves them valid.
struct TemplateWorkbook::Data {
    struct XmlPart {
        // -1 when the part is absent; store() then skips it.
        int part = -1;  // index into parts
        std::unique_ptr<pugi::xml_document> doc;
        bool modified = false;
    };
    struct Worksheet {
        QString name;
        pugi::xml_node entry;  // the <sheet> element of the workbook
        int tab = 0;           // position among all sheets, chart sheets included
        XmlPart xml;
        // Each stored cell by CellKey; only the first <c> with a given position is kept.
        std::unordered_map<qint64, pugi::xml_node> cells;
        std::vector<qint64> order;  // cell keys in document order
    };

    std::vector<ZipPart> parts;
    XmlPart workbook;
    XmlPart styles;
    std::vector<QString> sharedStrings;
    std::vector<Worksheet> sheets;
    // Every <sheet> entry, chart sheets included; its index is the tab number that activeTab
    // counts in.
    std::vector<pugi::xml_node> allSheetEntries;
    // (source style index, format code) to the derived xf index, so filling many cells with one
    // format appends a single xf.
    std::map<std::pair<int, QString>, int> derivedStyles;
    // A running total of '<' over every part parsed so far, relationship parts included.
    qint64 elements = 0;
    WorkbookLimit passedLimit = WorkbookLimit::None;

    // Part names must match exactly, case included; the search is linear.
    int findPart(const QString& name) const
    {
        for (size_t i = 0; i < parts.size(); ++i)
            if (parts[i].name == name)
                return static_cast<int>(i);
        return -1;
    }

    bool parse(XmlPart& xml, const QString& name)
    {
        // Fails when the part is missing, the element limit is passed, or pugixml reports a parse
        // error.
        xml.part = findPart(name);
        if (xml.part < 0)
            return false;
        const QByteArray& bytes = parts[static_cast<size_t>(xml.part)].data;
        // Counted before parsing: a part of millions of empty cells would
        // take gigabytes once parsed.
        elements += bytes.count('<');
        // The limit is cumulative, so many moderate parts can pass it together. Once it is passed,
        // every later parse fails too.
        if (elements > kMaxWorkbookElements) {
            passedLimit = WorkbookLimit::Elements;
            return false;
        }
        xml.doc = std::make_unique<pugi::xml_document>();
        return xml.doc->load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()), kParseFlags,
                                    pugi::encoding_auto);
    }

    std::map<QString, Relationship> relationships(const QString& partPath)
    {
        // A missing relationships part gives an empty map, not an error.
        std::map<QString, Relationship> result;
        XmlPart xml;
        if (!parse(xml, RelationshipsPathOf(partPath)))
            return result;
        const QString folder = FolderOf(partPath);
        for (pugi::xml_node r : xml.doc->document_element().children()) {
            // External targets (TargetMode "External") point outside the package and are skipped.
            if (!Is(r, "Relationship")
                || QString::fromUtf8(r.attribute("TargetMode").value()) == QLatin1String("External"))
                continue;
            // Only the text after the last '/' of the type URI is kept, e.g. "worksheet".
            const QString type = QString::fromUtf8(r.attribute("Type").value()).section(QLatin1Char('/'), -1);
            result[QString::fromUtf8(r.attribute("Id").value())] =
                Relationship{type, JoinPath(folder, QString::fromUtf8(r.attribute("Target").value()))};
        }
        return result;
    }

    bool load()
    {
        // Used when the package relationships name no office document. If several do, the one
        // iterated last in Id order wins.
        QString workbookPath = QStringLiteral("xl/workbook.xml");
        for (const auto& [id, r] : relationships(QString()))
            if (r.type == QLatin1String("officeDocument"))
                workbookPath = r.target;
        if (!parse(workbook, workbookPath))
            return false;
        const auto related = relationships(workbookPath);
        for (const auto& [id, r] : related) {
            if (r.type == QLatin1String("sharedStrings")) {
                XmlPart strings;
                // A shared-strings part that exists but cannot be parsed fails the whole load,
                // since string cells would read wrongly.
                if (!parse(strings, r.target))
                    return false;
                // The index of each <si> in this vector is the index that type "s" cells refer to.
                for (pugi::xml_node si : strings.doc->document_element().children())
                    if (Is(si, "si"))
                        sharedStrings.push_back(StringItemText(si));
            } else if (r.type == QLatin1String("styles")) {
                // Styles that fail to parse are dropped rather than failing the load. part goes
                // back to -1, so the part is never rewritten, and styleWithFormat leaves styles
                // unchanged.
                if (!parse(styles, r.target))
                    styles = XmlPart();
            }
        }
        const pugi::xml_node sheetList = Child(workbook.doc->document_element(), "sheets");
        for (pugi::xml_node entry : sheetList.children()) {
            if (!Is(entry, "sheet"))
                continue;
            // Taken before chart sheets are filtered out, so tab lines up with the workbook's
            // activeTab.
            const int tab = static_cast<int>(allSheetEntries.size());
            allSheetEntries.push_back(entry);
            const auto r = related.find(RelationshipId(entry));
            if (r == related.end() || r->second.type != QLatin1String("worksheet"))
                continue;  // a chart sheet, or a sheet we cannot reach
            Worksheet sheet;
            sheet.name = QString::fromUtf8(entry.attribute("name").value());
            sheet.entry = entry;
            sheet.tab = tab;
            // One worksheet that cannot be parsed fails the whole load.
            if (!parse(sheet.xml, r->second.target))
                return false;
            indexCells(sheet);
            sheets.push_back(std::move(sheet));
        }
        // A workbook without any worksheet fails the load; passedLimit stays None unless the
        // element limit was hit.
        return !sheets.empty();
    }

    static void indexCells(Worksheet& sheet)
    {
        const pugi::xml_node data = Child(sheet.xml.doc->document_element(), "sheetData");
        int row = 0;
        for (pugi::xml_node r : data.children()) {
            if (!Is(r, "row"))
                continue;
            // A row without r follows the previous one. A row outside 1..kMaxRow is skipped with
            // all its cells, and `row` is not advanced.
            const int number = r.attribute("r").as_int(row + 1);
            if (number < 1 || number > kMaxRow)
                continue;
            row = number;
            int column = 0;
            for (pugi::xml_node c : r.children()) {
                if (!Is(c, "c"))
                    continue;
                int cellRow = row;
                // A cell without r takes the next column. Trace: in row 3, <c r="B3"/> followed by
                // <c/> gives C3.
                int cellColumn = column + 1;
                const pugi::xml_attribute ref = c.attribute("r");
                // When r is present it decides both row and column, even if its row differs from
                // the <row>'s. An unreadable r skips the cell and leaves `column` as it was.
                if (ref && !ParseCellReference(ref.value(), cellRow, cellColumn))
                    continue;
                // Only reachable through the implicit column + 1 after column 16384.
                if (cellColumn > kMaxColumn)
                    continue;
                column = cellColumn;
                const qint64 key = CellKey(cellRow, cellColumn);
                // A later <c> at an already-indexed position is ignored, so every reader and
                // writer acts on the first one.
                if (sheet.cells.emplace(key, c).second)
                    sheet.order.push_back(key);
            }
        }
    }

    Worksheet* worksheet(int sheet)
    {
        // Sheets count from 1; anything outside 1..count gives nullptr.
        return sheet >= 1 && sheet <= static_cast<int>(sheets.size()) ? &sheets[static_cast<size_t>(sheet - 1)]
                                                                       : nullptr;
    }

    pugi::xml_node cellNode(int sheet, int row, int column)
    {
        Worksheet* w = worksheet(sheet);
        if (w == nullptr)
            return {};
        const auto it = w->cells.find(CellKey(row, column));
        // A null node for a cell the sheet does not store; the setters then return false.
        return it == w->cells.end() ? pugi::xml_node() : it->second;
    }

    Cell cellOf(pugi::xml_node c) const
    {
        Cell cell;
        if (!c)
            return cell;
        // Set whenever an <f> child exists, whatever the value type.
        cell.formula = static_cast<bool>(Child(c, "f"));
        const std::string type = c.attribute("t").value();
        const pugi::xml_node v = Child(c, "v");
        // Inline strings are read from <is>, and any <v> is ignored. Without <is> the cell stays
        // Blank.
        if (type == "inlineStr") {
            const pugi::xml_node is = Child(c, "is");
            if (is) {
                cell.kind = CellKind::Text;
                cell.text = StringItemText(is);
            }
            return cell;
        }
        if (!v)
            return cell;
        const char* value = v.text().get();
        if (type == "s") {
            // The default ~0u turns a missing or unreadable index into one out of range, which
            // leaves the cell Blank.
            const unsigned index = v.text().as_uint(~0u);
            if (index < sharedStrings.size()) {
                cell.kind = CellKind::Text;
                cell.text = sharedStrings[index];
            }
        } else if (type == "str" || type == "d") {
            cell.kind = CellKind::Text;
            cell.text = DecodeEscapes(value);
        } else if (type == "b") {
            cell.kind = CellKind::Boolean;
            cell.text = v.text().as_int() != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        } else if (type == "e") {
            cell.kind = CellKind::Error;
            cell.text = QString::fromUtf8(value);
        } else {
            bool ok = false;
            const double number = QString::fromUtf8(value).trimmed().toDouble(&ok);
            if (ok) {
                cell.kind = CellKind::Number;
                cell.text = ShortestNumber(number);
            }
        }
        return cell;
    }

    // Empties the cell's value, keeping its style.
    static void emptyValue(pugi::xml_node c)
    {
        // Also removes every formula, so the cell no longer recalculates. The "s" style attribute
        // and any other children are kept.
        c.remove_attribute("t");
        for (const char* name : {"f", "v", "is"})
            while (pugi::xml_node child = Child(c, name))
                c.remove_child(child);
    }

    // The style of a cell, with the number format when its own is General;
    // the style index unchanged otherwise.
    int styleWithFormat(int style, const QString& format)
    {
        // Cached results are checked first. Only derived styles are cached; a cell whose format is
        // not General is returned unchanged each time.
        const auto cached = derivedStyles.find({style, format});
        if (cached != derivedStyles.end())
            return cached->second;
        if (!styles.doc)
            return style;
        pugi::xml_node sheet = styles.doc->document_element();
        pugi::xml_node xfs = Child(sheet, "cellXfs");
        if (!xfs)
            return style;
        std::vector<pugi::xml_node> list;
        for (pugi::xml_node xf : xfs.children())
            if (Is(xf, "xf"))
                list.push_back(xf);
        if (style < 0 || style >= static_cast<int>(list.size()))
            return style;
        const pugi::xml_node source = list[static_cast<size_t>(style)];
        pugi::xml_node formats = Child(sheet, "numFmts");
        // A null `formats` is fine here: it has no children, so only id 0 counts as General.
        if (!IsGeneralFormat(formats, source.attribute("numFmtId").as_int(0)))
            return style;
        // Created as the styleSheet's first child, as numFmts comes first there.
        if (!formats)
            formats = sheet.prepend_child((PrefixOf(sheet) + "numFmts").c_str());
        const QByteArray code = format.toUtf8();
        int id = -1;
        // Workbook-defined format ids start at 164, so a new id is always at least 164 and above
        // every existing one.
        int highest = 163;
        int count = 0;
        for (pugi::xml_node f : formats.children()) {
            if (!Is(f, "numFmt"))
                continue;
            ++count;
            highest = std::max(highest, f.attribute("numFmtId").as_int());
            // An existing format with the same code is reused instead of being added twice.
            if (code == f.attribute("formatCode").value())
                id = f.attribute("numFmtId").as_int();
        }
        if (id < 0) {
            id = highest + 1;
            pugi::xml_node f = AppendChild(formats, "numFmt");
            f.append_attribute("numFmtId").set_value(id);
            f.append_attribute("formatCode").set_value(code.constData());
            ++count;
        }
        SetAttribute(formats, "count", std::to_string(count).c_str());
        // Trace: three xfs, style 1 General, no numFmts. numFmts is created with id 164, and the
        // copy of xf 1 is appended at index 3. The xfs count becomes 4, and cells get s="3".
        pugi::xml_node copy = xfs.append_copy(source);
        SetAttribute(copy, "numFmtId", std::to_string(id).c_str());
        SetAttribute(copy, "applyNumberFormat", "1");
        const int index = static_cast<int>(list.size());
        SetAttribute(xfs, "count", std::to_string(index + 1).c_str());
        styles.modified = true;
        derivedStyles[{style, format}] = index;
        return index;
    }

    // Format 0, or a format of the workbook's own whose code is General
    // (LibreOffice stores General that way).
    static bool IsGeneralFormat(pugi::xml_node formats, int id)
    {
        // Built-in format 0 is General; other built-in ids are not looked up and return false.
        if (id == 0)
            return true;
        for (pugi::xml_node f : formats.children())
            if (Is(f, "numFmt") && f.attribute("numFmtId").as_int(-1) == id)
                return QString::fromUtf8(f.attribute("formatCode").value()).trimmed().compare(
                           QLatin1String("General"), Qt::CaseInsensitive)
                       == 0;
        return false;
    }

    bool anyVisible() const
    {
        // Chart sheets count too. A "hidden" or "veryHidden" state makes a sheet not visible.
        for (pugi::xml_node entry : allSheetEntries) {
            const std::string state = entry.attribute("state").value();
            if (state.empty() || state == "visible")
                return true;
        }
        return false;
    }

    static bool Visible(pugi::xml_node entry)
    {
        const std::string state = entry.attribute("state").value();
        return state.empty() || state == "visible";
    }

    // A hidden active sheet opens badly: the first visible sheet becomes the
    // active and selected one.
    void settleActiveSheet()
    {
        pugi::xml_node root = workbook.doc->document_element();
        pugi::xml_node view = Child(Child(root, "bookViews"), "workbookView");
        int active = view ? view.attribute("activeTab").as_int(0) : 0;
        // A valid, visible active tab leaves every part untouched.
        if (active >= 0 && active < static_cast<int>(allSheetEntries.size())
            && Visible(allSheetEntries[static_cast<size_t>(active)]))
            return;
        // save() calls this only after anyVisible(), so a visible sheet is always found.
        for (size_t i = 0; i < allSheetEntries.size(); ++i) {
            if (Visible(allSheetEntries[i])) {
                active = static_cast<int>(i);
                break;
            }
        }
        if (view) {
            SetAttribute(view, "activeTab", std::to_string(active).c_str());
            // firstSheet is only moved when the view already has it.
            if (view.attribute("firstSheet"))
                SetAttribute(view, "firstSheet", std::to_string(active).c_str());
        }
        workbook.modified = true;
        for (Worksheet& sheet : sheets) {
            pugi::xml_node sheetView = Child(Child(sheet.xml.doc->document_element(), "sheetViews"), "sheetView");
            if (!sheetView)
                continue;
            const bool selected = sheet.tab == active;
            // The active sheet gets tabSelected="1"; other worksheets are changed only when they
            // already carry the attribute. Chart sheets' views are left alone.
            if (selected || sheetView.attribute("tabSelected")) {
                SetAttribute(sheetView, "tabSelected", selected ? "1" : "0");
                sheet.xml.modified = true;
            }
        }
    }

    void recalculateOnLoad()
    {
        pugi::xml_node root = workbook.doc->document_element();
        pugi::xml_node calc = Child(root, "calcPr");
        if (!calc) {
            pugi::xml_node after;
            // calcPr must follow these elements in schema order; the loop ends on the last of them
            // present, or appends when none is.
            for (const char* name : {"sheets", "functionGroups", "externalReferences", "definedNames"})
                if (pugi::xml_node n = Child(root, name))
                    after = n;
            const std::string tag = PrefixOf(root) + "calcPr";
            calc = after ? root.insert_child_after(tag.c_str(), after) : root.append_child(tag.c_str());
        }
        // The workbook is always marked modified, so every save rewrites it. Formula results
        // cached in <v> are recomputed when the file is opened.
        SetAttribute(calc, "fullCalcOnLoad", "1");
        workbook.modified = true;
    }

    void store(std::vector<ZipPart>& out, const XmlPart& xml) const
    {
        // Unmodified and absent parts keep their original bytes unchanged.
        if (xml.part < 0 || !xml.modified)
            return;
        StringWriter writer;
        // format_raw adds no indentation or line breaks.
        xml.doc->save(writer, "", pugi::format_raw, pugi::encoding_utf8);
        out[static_cast<size_t>(xml.part)].data = writer.data;
    }
};

TemplateWorkbook::TemplateWorkbook() : d_(std::make_unique<Data>()) {}
TemplateWorkbook::~TemplateWorkbook() = default;
// A moved-from workbook holds a null d_, and any call on it other than destruction or assignment
// dereferences it.
TemplateWorkbook::TemplateWorkbook(TemplateWorkbook&&) noexcept = default;
TemplateWorkbook& TemplateWorkbook::operator=(TemplateWorkbook&&) noexcept = default;

bool TemplateWorkbook::Readable(const QString& path)
{
    QFile file(path);
    // Only checks that the file opens; its content is not looked at.
    return file.open(QIODevice::ReadOnly);
}

std::optional<TemplateWorkbook> TemplateWorkbook::Open(const QString& path)
{
    // The limit is discarded, so a file that is too large and one that is no workbook look the
    // same.
    Result<TemplateWorkbook, WorkbookLimit> book = Read(path);
    if (!book)
        return std::nullopt;
    return std::move(*book);
}

std::optional<TemplateWorkbook> TemplateWorkbook::FromData(const QByteArray& data)
{
    Result<TemplateWorkbook, WorkbookLimit> book = ReadData(data);
    if (!book)
        return std::nullopt;
    return std::move(*book);
}

Result<TemplateWorkbook, WorkbookLimit> TemplateWorkbook::Read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return WorkbookLimit::None;
    // The size is checked before readAll, so an oversized file is never loaded into memory.
    if (file.size() > kMaxWorkbookFileSize)
        return WorkbookLimit::FileSize;
    const QByteArray data = file.readAll();
    // A read error reports None, the same as a file that cannot be opened.
    if (file.error() != QFileDevice::NoError)
        return WorkbookLimit::None;
    return ReadData(data);
}

Result<TemplateWorkbook, WorkbookLimit> TemplateWorkbook::ReadData(const QByteArray& data)
{
    WorkbookLimit passed = WorkbookLimit::None;
    // ReadZipParts sets `passed` when a package limit stops it.
    std::optional<std::vector<ZipPart>> parts = ReadZipParts(data, &passed);
    if (!parts)
        return passed;
    TemplateWorkbook book;
    book.d_->parts = std::move(*parts);
    // Returns the element limit when it stopped parsing, otherwise None.
    if (!book.d_->load())
        return book.d_->passedLimit;
    return book;
}

int TemplateWorkbook::worksheetCount() const
{
    return static_cast<int>(d_->sheets.size());
}

QString TemplateWorkbook::worksheetName(int sheet) const
{
    const Data::Worksheet* w = d_->worksheet(sheet);
    return w != nullptr ? w->name : QString();
}

bool TemplateWorkbook::isHidden(int sheet) const
{
    const Data::Worksheet* w = d_->worksheet(sheet);
    return w != nullptr && !Data::Visible(w->entry);
}

TemplateWorkbook::Cell TemplateWorkbook::cell(int sheet, int row, int column) const
{
    return d_->cellOf(d_->cellNode(sheet, row, column));
}

std::vector<TemplateWorkbook::Position> TemplateWorkbook::storedCells(int sheet, int lastRow,
                                                                        int lastColumn) const
{
    std::vector<Position> cells;
    const Data::Worksheet* w = d_->worksheet(sheet);
    if (w == nullptr)
        return cells;
    for (qint64 key : w->order) {
        // Decodes CellKey. Keys are at least row 1 and column 1, so only the upper bounds need
        // checking.
        const int row = static_cast<int>(key / (kMaxColumn + 1));
        const int column = static_cast<int>(key % (kMaxColumn + 1));
        if (row <= lastRow && column <= lastColumn)
            cells.push_back({row, column});
    }
    return cells;
}

bool TemplateWorkbook::setText(int sheet, int row, int column, const QString& text)
{
    pugi::xml_node c = d_->cellNode(sheet, row, column);
    if (!c)
        return false;
    // The old value, type and formula go, while the style stays.
    Data::emptyValue(c);
    // Written as an inline string, so the shared-strings part is never changed.
    c.append_attribute("t").set_value("inlineStr");
    pugi::xml_node t = AppendChild(AppendChild(c, "is"), "t");
    // Keeps leading and trailing spaces of the text when the file is read back.
    t.append_attribute("xml:space").set_value("preserve");
    t.text().set(CellTextUtf8(text, XmlMarkup::LeftToWriter).c_str());
    // Non-null here, because cellNode found the cell in this sheet.
    d_->worksheet(sheet)->xml.modified = true;
    return true;
}

bool TemplateWorkbook::setNumber(int sheet, int row, int column, double value, const QString& formatIfGeneral)
{
    pugi::xml_node c = d_->cellNode(sheet, row, column);
    if (!c)
        return false;
    Data::emptyValue(c);
    if (!formatIfGeneral.isEmpty()) {
        // A cell without s uses style 0.
        const int style = c.attribute("s").as_int(0);
        const int derived = d_->styleWithFormat(style, formatIfGeneral);
        if (derived != style)
            SetAttribute(c, "s", std::to_string(derived).c_str());
    }
    // emptyValue removed "t", so this <v> reads back as a number.
    AppendChild(c, "v").text().set(ShortestNumber(value).toUtf8().constData());
    d_->worksheet(sheet)->xml.modified = true;
    return true;
}

bool TemplateWorkbook::clear(int sheet, int row, int column)
{
    pugi::xml_node c = d_->cellNode(sheet, row, column);
    if (!c)
        return false;
    // The cell keeps its style and stays stored, so it still appears in storedCells and can be
    // filled again.
    Data::emptyValue(c);
    d_->worksheet(sheet)->xml.modified = true;
    return true;
}

void TemplateWorkbook::setHidden(int sheet, bool hidden)
{
    Data::Worksheet* w = d_->worksheet(sheet);
    if (w == nullptr)
        return;
    // Showing removes the state attribute, which also makes a "veryHidden" sheet visible. Hiding
    // every sheet makes save() return nothing.
    if (hidden)
        SetAttribute(w->entry, "state", "hidden");
    else
        w->entry.remove_attribute("state");
    d_->workbook.modified = true;
}

void TemplateWorkbook::setGridlinesShown(int sheet, bool shown)
{
    Data::Worksheet* w = d_->worksheet(sheet);
    if (w == nullptr)
        return;
    pugi::xml_node root = w->xml.doc->document_element();
    pugi::xml_node views = Child(root, "sheetViews");
    if (!views) {
        pugi::xml_node before;
        for (pugi::xml_node child : root.children()) {
            // sheetViews must come before these elements in schema order. If none of them exists,
            // it is appended.
            if (Is(child, "sheetFormatPr") || Is(child, "cols") || Is(child, "sheetData")) {
                before = child;
                break;
            }
        }
        views = InsertChildBefore(root, "sheetViews", before);
    }
    pugi::xml_node view = Child(views, "sheetView");
    if (!view) {
        view = AppendChild(views, "sheetView");
        // A new sheetView needs workbookViewId; 0 is the first workbook view.
        view.append_attribute("workbookViewId").set_value("0");
    }
    SetAttribute(view, "showGridLines", shown ? "1" : "0");
    w->xml.modified = true;
}

std::optional<QByteArray> TemplateWorkbook::save() const
{
    // A workbook with no visible sheet is never produced.
    if (!d_->anyVisible())
        return std::nullopt;
    // Although save() is const, these calls change the parsed documents through d_. A second save
    // repeats them and serializes the same changes again.
    d_->settleActiveSheet();
    d_->recalculateOnLoad();
    // A copy of the parts, so the originals stay intact and untouched parts pass through
    // unchanged.
    std::vector<ZipPart> parts = d_->parts;
    d_->store(parts, d_->workbook);
    d_->store(parts, d_->styles);
    for (const Data::Worksheet& sheet : d_->sheets)
        d_->store(parts, sheet.xml);
    return WriteZipParts(parts);
}

bool TemplateWorkbook::saveAs(const QString& path, const std::function<bool()>& keep) const
{
    // Nothing is written when save() gives no package.
    const std::optional<QByteArray> data = save();
    if (!data)
        return false;
    // Success is whatever SaveBytes reports, with keep passed on unchanged.
    return SaveBytes(path, *data, keep).ok();
}

}  // namespace caliprog
