// Reading an Office Open XML workbook (.xlsx): the workbook part names the
// sheets, its relationships say where each sheet's part is, the shared
// strings and the styles say what a cell's index stands for.

#include <algorithm>
#include <map>
#include <numeric>
#include <optional>
#include <utility>

#include "files/import/workbook.h"
#include "files/import/workbook_cells.h"
#include "files/import/xml_events.h"
#include "files/import/zip_entries.h"
#include "text/letter_case.h"

namespace torv::files::detail {
namespace {

// A sheet as the workbook part lists it. relation is the id that Relationships maps to the sheet's
// part. A sheet whose state is anything but visible counts as hidden, which ChosenSheet uses when
// no sheet is named.
struct SheetEntry {
    std::string name;
    std::string relation;
    bool visible = true;
};

class WorkbookPart : public XmlEvents {
public:
    std::vector<SheetEntry> sheets;
    bool from1904 = false;
    bool tooLarge = false;

    // Sheets past kSheetsAtMost are not kept, and tooLarge makes ReadXlsx refuse the whole
    // workbook. A missing name or id is kept as an empty string, so the list keeps the workbook's
    // order.
    void start(std::string_view name, const char** attributes) override {
        if (name == "sheet") {
            if (sheets.size() >= kSheetsAtMost) {
                tooLarge = true;
                return;
            }
            const char* sheetName = Attribute(attributes, "name");
            // Attribute matches by local name, so this finds the prefixed r:id attribute as well.
            const char* relation = Attribute(attributes, "id");
            const char* state = Attribute(attributes, "state");
            sheets.push_back({sheetName ? sheetName : "", relation ? relation : "",
                              !state || std::string_view(state) == "visible"});
        } else if (name == "workbookPr") {
            const char* date1904 = Attribute(attributes, "date1904");
            // Only 1 or true turns the 1904 date system on; any other value, or none, keeps the
            // 1900 one.
            from1904 = date1904 &&
                       (std::string_view(date1904) == "1" || std::string_view(date1904) == "true");
        }
    }
    void end(std::string_view) override {}
    void text(std::string_view) override {}
};

class Relationships : public XmlEvents {
public:
    // Maps each Relationship Id to its Target; a repeated Id keeps its last target.
    std::map<std::string, std::string> targets;

    void start(std::string_view name, const char** attributes) override {
        if (name != "Relationship") return;
        const char* id = Attribute(attributes, "Id");
        const char* target = Attribute(attributes, "Target");
        if (id && target) targets[id] = target;
    }
    void end(std::string_view) override {}
    void text(std::string_view) override {}
};

/// The texts of <si> items, runs joined, phonetic readings left out.
class SharedStrings : public XmlEvents {
public:
    std::vector<std::string> strings;
    bool tooLarge = false;

    // Each si adds one string even when it holds no text, so a cell's s index stays aligned with
    // the item's position. Past the cap, tooLarge is set and no more items are collected.
    void start(std::string_view name, const char**) override {
        if (name == "si") {
            if (strings.size() >= kSharedStringsAtMost) tooLarge = true;
            if (tooLarge) return;
            strings.emplace_back();
            inItem_ = true;
        } else if (name == "rPh") {
            inPhonetic_ = true;
        } else if (name == "t") {
            inText_ = true;
        }
    }
    void end(std::string_view name) override {
        if (name == "si") {
            inItem_ = false;
        } else if (name == "rPh") {
            inPhonetic_ = false;
        } else if (name == "t") {
            inText_ = false;
        }
    }
    // Only text inside a t of an item and outside a phonetic run counts; the runs of rich text
    // land in the same string one after another.
    void text(std::string_view text) override {
        if (inItem_ && inText_ && !inPhonetic_ && !tooLarge) AppendCellText(strings.back(), text);
    }

private:
    bool inItem_ = false;
    bool inText_ = false;
    bool inPhonetic_ = false;
};

enum class NumberStyle { Plain, Date, Time };

/// What a number format shows: a date when it has a day or a year, a time
/// when it has only hours, minutes or seconds. Quoted texts, escaped
/// characters and [colour] or [$-locale] parts are no part of it; elapsed
/// times ([h]:mm) are durations, shown as numbers.
NumberStyle StyleOfFormat(std::string_view code) {
    // For example, yyyy-mm-dd is a date; h:mm is a time, since m next to an hour or second is read
    // as minutes; mmm alone is a date; [h]:mm is plain; General has none of these letters and is
    // plain.
    bool date = false;
    bool time = false;
    bool month = false;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c == ';') break;  // the first section is the one for positive numbers
        if (c == '"') {
            const auto close = code.find('"', i + 1);
            if (close == std::string_view::npos) break;
            i = close;
        } else if (c == '\\' || c == '_' || c == '*') {
            ++i;
        } else if (c == '[') {
            const auto close = code.find(']', i + 1);
            if (close == std::string_view::npos) break;
            const std::string_view inside = code.substr(i + 1, close - i - 1);
            // A bracket that opens with h, m or s is an elapsed time, which makes the whole format
            // plain; other brackets, such as colours, are skipped.
            if (!inside.empty() && (inside[0] == 'h' || inside[0] == 'H' || inside[0] == 'm' ||
                                    inside[0] == 'M' || inside[0] == 's' || inside[0] == 'S')) {
                return NumberStyle::Plain;
            }
            i = close;
        } else {
            switch (c) {
                case 'd':
                case 'D':
                case 'y':
                case 'Y':
                    date = true;
                    break;
                case 'h':
                case 'H':
                case 's':
                case 'S':
                    time = true;
                    break;
                case 'm':
                case 'M':
                    month = true;
                    break;
                default:
                    break;
            }
        }
    }
    // An m counts as a month only when no hour or second letter appears, so mm:ss is a time.
    if (date || (month && !time)) return NumberStyle::Date;
    return time ? NumberStyle::Time : NumberStyle::Plain;
}

/// The built-in number formats that show dates and times.
NumberStyle StyleOfBuiltInFormat(int64_t id) {
    if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47)) return NumberStyle::Time;
    if ((id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 36) || (id >= 50 && id <= 58)) {
        return NumberStyle::Date;
    }
    return NumberStyle::Plain;
}

class Styles : public XmlEvents {
public:
    /// The style of each cell format, by its index.
    std::vector<NumberStyle> cellStyles;

    void start(std::string_view name, const char** attributes) override {
        // Each xf is resolved as it is read, so only numFmt entries seen before it count; a custom
        // id takes the place of the built-in format of the same number.
        if (name == "numFmt") {
            const char* id = Attribute(attributes, "numFmtId");
            const char* code = Attribute(attributes, "formatCode");
            const auto number = IntegerText(id);
            if (number && code) formats_[*number] = StyleOfFormat(code);
        } else if (name == "cellXfs") {
            inCellFormats_ = true;
        } else if (name == "xf" && inCellFormats_ && cellStyles.size() < kCellFormatsAtMost) {
            const int64_t format = IntegerText(Attribute(attributes, "numFmtId")).value_or(0);
            const auto custom = formats_.find(format);
            cellStyles.push_back(custom != formats_.end() ? custom->second
                                                          : StyleOfBuiltInFormat(format));
        }
    }
    void end(std::string_view name) override {
        if (name == "cellXfs") inCellFormats_ = false;
    }
    void text(std::string_view) override {}

private:
    std::map<int64_t, NumberStyle> formats_;
    bool inCellFormats_ = false;
};

/// "BC12" as a column from 0 and a row from 1; nothing for another shape.
std::optional<std::pair<std::size_t, int64_t>> CellReference(std::string_view ref) {
    std::size_t column = 0;
    std::size_t i = 0;
    while (i < ref.size() &&
           ((ref[i] >= 'A' && ref[i] <= 'Z') || (ref[i] >= 'a' && ref[i] <= 'z'))) {
        // Letters are read without regard to case, as base 26 counting from 1: BC12 gives 2*26+3 =
        // 55, column 54, row 12. The cap check stops a long run of letters from growing the sum
        // without bound.
        column = column * 26 + static_cast<std::size_t>((ref[i] | 0x20) - 'a' + 1);
        if (column > kColumnsAtMost * 26) return std::nullopt;
        ++i;
    }
    // A reference needs at least one letter followed by at least one digit.
    if (i == 0 || i == ref.size()) return std::nullopt;
    int64_t row = 0;
    for (; i < ref.size(); ++i) {
        // Checking before each digit keeps the row within int64. Row 0 is accepted here; callers
        // decide whether it counts.
        if (ref[i] < '0' || ref[i] > '9' || row > 100'000'000) return std::nullopt;
        row = row * 10 + (ref[i] - '0');
    }
    return std::pair{column - 1, row};
}

struct Merge {
    std::size_t firstColumn, lastColumn;
    int64_t firstRow, lastRow;
};

class SheetPart : public XmlEvents {
public:
    // The strings and styles are held by reference, so both must outlive the sheet; ReadXlsx
    // parses them before the sheet.
    SheetPart(const std::vector<std::string>& strings, const std::vector<NumberStyle>& styles,
              bool from1904)
        : strings_(strings), styles_(styles), from1904_(from1904) {}

    FileCells table;
    // Only merges that start in rows 1 to kMergedHeaderRows are kept, clipped to the column cap
    // and to those rows.
    std::vector<Merge> merges;
    /// The rows whose merged cells may name columns, kept whole.
    std::map<int64_t, std::vector<FileCell>> headRows;

    void start(std::string_view name, const char** attributes) override {
        if (name == "row") {
            startRow(Attribute(attributes, "r"));
        } else if (name == "c") {
            const char* r = Attribute(attributes, "r");
            // A cell without a usable r takes the column after the previous cell, since column_
            // advances at each cell's end.
            if (const auto ref = r ? CellReference(r) : std::nullopt) column_ = ref->first;
            const char* t = Attribute(attributes, "t");
            // A cell without t is taken as a number.
            type_ = t ? t : "n";
            style_ = IntegerText(Attribute(attributes, "s")).value_or(0);
            // Value and inline text are reset for each cell, because end() builds the cell from
            // them.
            value_.clear();
            inline_.clear();
        } else if (name == "v") {
            inValue_ = true;
        } else if (name == "is") {
            inInline_ = true;
        } else if (name == "rPh") {
            inPhonetic_ = true;
        } else if (name == "t" && inInline_) {
            inText_ = true;
        } else if (name == "mergeCell") {
            const char* ref = Attribute(attributes, "ref");
            const std::string_view range = ref ? ref : "";
            const auto colon = range.find(':');
            const auto first = CellReference(range.substr(0, colon));
            const auto last =
                colon == std::string_view::npos ? first : CellReference(range.substr(colon + 1));
            // A reference without a colon is a one-cell merge. A1:C2 gives columns 0 to 2 and rows
            // 1 to 2.
            if (first && last && first->second >= 1 && first->second <= kMergedHeaderRows &&
                first->first < kColumnsAtMost && merges.size() < kMergesAtMost) {
                merges.push_back({first->first, std::min(last->first, kColumnsAtMost - 1),
                                  first->second, std::min(last->second, kMergedHeaderRows)});
            }
        }
    }

    void end(std::string_view name) override {
        if (name == "row") {
            // Header rows are copied before the move, so SpreadMerges still sees their cells as
            // written.
            if (rowNumber_ >= 1 && rowNumber_ <= kMergedHeaderRows) headRows[rowNumber_] = cells_;
            table.add(std::move(cells_), rowNumber_);
            cells_ = {};
        } else if (name == "c") {
            // Cells past the column cap are dropped, but column_ still advances past them.
            if (column_ < kColumnsAtMost) {
                // Any gap before the cell is filled with default cells.
                if (cells_.size() <= column_) cells_.resize(column_ + 1);
                cells_[column_] = cell();
            }
            ++column_;
        } else if (name == "v") {
            inValue_ = false;
        } else if (name == "is") {
            inInline_ = false;
        } else if (name == "rPh") {
            inPhonetic_ = false;
        } else if (name == "t") {
            inText_ = false;
        }
    }

    void text(std::string_view text) override {
        // Value and inline text are gathered apart, since cell() picks one of them by type.
        if (inValue_) AppendCellText(value_, text);
        if (inText_ && !inPhonetic_) AppendCellText(inline_, text);
    }

private:
    /// A row's number: its own, which must come after the row before it, or
    /// the next one.
    void startRow(const char* r) {
        // Rows without r count on from the previous row, and given numbers must strictly increase:
        // r=3 followed by a row without r is row 4, while r=3 after row 5 is refused. A refusal
        // set here makes ParseXmlPart stop after this element.
        cells_.clear();
        column_ = 0;
        if (!r) {
            if (rowNumber_ >= kSheetRowAtMost) {
                refusal = "в листе больше " + std::to_string(kSheetRowAtMost) + " строк";
            }
            ++rowNumber_;
            return;
        }
        const auto given = IntegerText(r);
        if (!given || *given < 1 || *given > kSheetRowAtMost) {
            // The bad text is cut to 40 characters for the message.
            refusal = "неверный номер строки листа «" + std::string(r).substr(0, 40) + "»";
        } else if (*given <= rowNumber_) {
            refusal = "строка " + std::to_string(*given) + " листа записана после строки " +
                      std::to_string(rowNumber_) + " (строки листа идут по возрастанию)";
        } else {
            rowNumber_ = *given;
        }
    }

    FileCell cell() const {
        // An inline string is text even when empty; every other type needs a value, or the cell
        // stays empty.
        if (type_ == "inlineStr") return {CellKind::Text, inline_};
        if (value_.empty()) return {};
        if (type_ == "s") {
            const auto index = IntegerText(value_.c_str());
            // An index outside the shared strings gives an empty cell, not a failure.
            return index && *index >= 0 && static_cast<uint64_t>(*index) < strings_.size()
                       ? FileCell{CellKind::Text, strings_[static_cast<std::size_t>(*index)]}
                       : FileCell{};
        }
        if (type_ == "d") {
            std::string_view iso = value_;
            // A trailing Z is dropped; a value that IsoDateCell rejects stays a text, as written.
            if (iso.ends_with('Z')) iso.remove_suffix(1);
            if (auto date = IsoDateCell(iso)) return *date;
            return {CellKind::Text, value_};
        }
        // Only 1 gives the first text; any other value gives the second.
        if (type_ == "b") return {CellKind::Text, value_ == "1" ? "ИСТИНА" : "ЛОЖЬ"};
        if (type_ != "n") return {CellKind::Text, value_};  // str, e
        // A missing or out-of-range s falls back to Plain, so the value stays a number.
        const NumberStyle style = style_ >= 0 && static_cast<uint64_t>(style_) < styles_.size()
                                      ? styles_[static_cast<std::size_t>(style_)]
                                      : NumberStyle::Plain;
        if (style != NumberStyle::Plain) {
            // A value that SerialDateCell does not take stays a Number cell with the file's
            // digits.
            if (auto date = SerialDateCell(value_, style == NumberStyle::Time, from1904_)) {
                return *date;
            }
        }
        return {CellKind::Number, value_};
    }

    const std::vector<std::string>& strings_;
    const std::vector<NumberStyle>& styles_;
    const bool from1904_;
    int64_t rowNumber_ = 0;
    std::vector<FileCell> cells_;
    std::size_t column_ = 0;
    std::string type_;
    int64_t style_ = 0;
    std::string value_;
    std::string inline_;
    bool inValue_ = false;
    bool inInline_ = false;
    bool inText_ = false;
    bool inPhonetic_ = false;
};

/// The next column of a header row that no merge has reached yet, from
/// `column` on: the columns reached are skipped by the links they keep to
/// the next ones, so that each cell is visited once however many merges
/// cover it.
std::size_t NextUnreached(std::vector<std::size_t>& next, std::size_t column) {
    // Union-find over columns: next[c] == c marks c unreached, and a reached c points onward. The
    // second loop points every link on the path at the root, so later searches jump straight
    // there. With 2 and 3 reached, next[2] = 3 and next[3] = 4; NextUnreached(next, 2) returns 4
    // and sets next[2] = 4.
    std::size_t root = column;
    while (next[root] != root) root = next[root];
    while (next[column] != root) column = std::exchange(next[column], root);
    return root;
}

/// A merged cell's text in the empty cells it covers of the header rows,
/// the first merge over a cell giving it its text. The texts are counted
/// into the table's cap before they are spread.
void SpreadMerges(SheetPart& sheet) {
    FileCells& table = sheet.table;
    struct Spread {
        std::size_t row, column;
        const FileCell* source;
    };
    std::vector<Spread> spread;
    // One link array per table row, built only for the rows some merge reaches.
    std::vector<std::vector<std::size_t>> next(table.rows.size());
    std::size_t bytes = 0;
    // Merges are taken in the order the sheet lists them, and a cell one merge has reached is
    // skipped by every later one, so the first merge over a cell gives its text.
    for (const Merge& merge : sheet.merges) {
        const auto top = sheet.headRows.find(merge.firstRow);
        // A merge whose top row was not written, or whose first column lies past that row's last
        // cell, has no text to spread.
        if (top == sheet.headRows.end() || top->second.size() <= merge.firstColumn) continue;
        const FileCell& source = top->second[merge.firstColumn];
        // Only texts name columns; a merged date or number is a data cell.
        if (source.kind != CellKind::Text) continue;
        // The rows increase, so those the merge covers follow each other.
        auto line = std::lower_bound(table.lines.begin(), table.lines.end(), merge.firstRow);
        // lower_bound finds the first written row at or after the merge's top; rows the sheet did
        // not write get no cells.
        for (; line != table.lines.end() && *line <= merge.lastRow; ++line) {
            const auto r = static_cast<std::size_t>(line - table.lines.begin());
            auto& reached = next[r];
            if (reached.empty()) {
                // One link per column plus a sentinel at kColumnsAtMost, so c + 1 stays a valid
                // index for the last column a merge can reach.
                reached.resize(kColumnsAtMost + 1);
                std::iota(reached.begin(), reached.end(), std::size_t{0});
            }
            const auto& cells = table.rows[r];
            for (std::size_t c = NextUnreached(reached, merge.firstColumn); c <= merge.lastColumn;
                 c = NextUnreached(reached, c + 1)) {
                // A non-empty cell, including the merge's own top-left one, is marked reached but
                // keeps its content.
                reached[c] = c + 1;
                if (c < cells.size() && cells[c].kind != CellKind::Empty) continue;
                // The source points into headRows, which nothing changes from here on, so the
                // pointer holds until the cells are copied.
                spread.push_back({r, c, &source});
                // As the table counts a cell it keeps.
                bytes += source.text.size() + sizeof(FileCell);
            }
        }
    }
    // When countText refuses the total, nothing is spread, so the table is never left partly
    // filled.
    if (!table.countText(bytes)) return;
    for (const Spread& s : spread) {
        auto& cells = table.rows[s.row];
        // A row shorter than the column is padded with default cells first.
        if (cells.size() <= s.column) cells.resize(s.column + 1);
        cells[s.column] = *s.source;
    }
}

/// A relationship's target as a name in the archive.
std::string PartName(const std::string& target) {
    // A leading slash names a part from the archive root; anything else is taken relative to xl/,
    // so worksheets/sheet1.xml becomes xl/worksheets/sheet1.xml.
    if (target.starts_with('/')) return target.substr(1);
    return "xl/" + target;
}

Result<Done> ParsePart(const ZipEntries& zip, const std::string& name, XmlEvents& part,
                       bool optional, std::size_t maxBytes = kWorkbookSmallPartBytes) {
    // An optional part missing from the archive counts as parsed and leaves its handler as
    // constructed; parts given no cap unpack at most kWorkbookSmallPartBytes.
    if (optional && !zip.has(name)) return Done{};
    return ParseXmlPart(zip, name, maxBytes, part);
}

}  // namespace

// The workbook and its relationships are read first, and the sheet is chosen before the large
// parts are unpacked, so a wrong sheet name fails early.
Result<WorkbookTable> ReadXlsx(const ZipEntries& zip, std::string_view wanted) {
    WorkbookPart workbook;
    if (auto done = ParsePart(zip, "xl/workbook.xml", workbook, false); !done) {
        return Failure{done.error()};
    }
    if (workbook.tooLarge) return Failure{kWorkbookTooLarge};
    Relationships relations;
    if (auto done = ParsePart(zip, "xl/_rels/workbook.xml.rels", relations, false); !done) {
        return Failure{done.error()};
    }
    WorkbookTable result;
    std::vector<bool> visible;
    for (const SheetEntry& sheet : workbook.sheets) {
        result.sheets.push_back(sheet.name);
        visible.push_back(sheet.visible);
    }
    const auto chosen = ChosenSheet(result.sheets, visible, wanted);
    if (!chosen) return Failure{chosen.error()};
    result.sheet = *chosen;
    // The chosen sheet's relation id must name a target in the relationships, or the workbook is
    // reported as damaged.
    const auto target = relations.targets.find(workbook.sheets[*chosen].relation);
    if (target == relations.targets.end()) {
        return Failure{"файл поврежден: в книге не найден лист «" + result.sheets[*chosen] + "»"};
    }
    // Shared strings and styles are optional parts: without them every s index gives an empty cell
    // and every number stays Plain.
    SharedStrings strings;
    if (auto done = ParsePart(zip, "xl/sharedStrings.xml", strings, true, kWorkbookPartBytes);
        !done) {
        return Failure{done.error()};
    }
    if (strings.tooLarge) return Failure{kWorkbookTooLarge};
    Styles styles;
    if (auto done = ParsePart(zip, "xl/styles.xml", styles, true); !done) {
        return Failure{done.error()};
    }
    // Strings and styles must be complete before the sheet is parsed, since each cell is resolved
    // as its element ends.
    SheetPart sheet(strings.strings, styles.cellStyles, workbook.from1904);
    if (auto done = ParsePart(zip, PartName(target->second), sheet, false, kWorkbookPartBytes);
        !done) {
        return Failure{done.error()};
    }
    // tooLarge is checked after the parse and again after spreading, because the merged texts are
    // counted into the same cap.
    if (sheet.table.tooLarge) return Failure{kTableTooLarge};
    SpreadMerges(sheet);
    if (sheet.table.tooLarge) return Failure{kTableTooLarge};
    result.table = std::move(sheet.table);
    return result;
}

}  // namespace torv::files::detail
