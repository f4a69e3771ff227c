// Reading an OpenDocument spreadsheet (.ods): content.xml holds every
// sheet; cells say their type and value, and repeat themselves to save room.

#include <algorithm>
#include <map>
#include <utility>

#include "files/import/workbook.h"
#include "files/import/workbook_cells.h"
#include "files/import/xml_events.h"
#include "files/import/zip_entries.h"

namespace torv::files::detail {
namespace {

/// A row or a cell repeats itself this often at most: a sheet's last rows
/// are often one empty row repeated a million times, and a non-empty row
/// repeated beyond what a run reads is only counted.
constexpr int64_t kRepeatsAtMost = int64_t{1} << 21;

/// A count an attribute gives, within [1, most]; 1 when there is none.
int64_t CountIn(const char* text, int64_t most) {
    return std::clamp<int64_t>(IntegerText(text).value_or(1), 1, most);
}

int64_t Repeats(const char* text) {
    return CountIn(text, kRepeatsAtMost);
}

class ContentPart : public XmlEvents {
public:
    explicit ContentPart(std::string_view wanted) : wanted_(wanted) {}

    std::vector<std::string> sheets;
    bool tooManySheets = false;
    /// Whether the sheet was found, and its cells.
    bool found = false;
    FileCells table;

    void start(std::string_view name, const char** attributes) override {
        if (name == "table" && depthInTable_ == 0) {
            const char* sheetName = Attribute(attributes, "name");
            const std::string_view named = sheetName ? sheetName : "";
            if (sheets.size() < kSheetsAtMost) {
                sheets.emplace_back(named);
            } else {
                tooManySheets = true;
            }
            reading_ = !found && !tooManySheets && (wanted_.empty() || named == wanted_);
            found = found || reading_;
            rowNumber_ = 0;
            spans_.clear();
        }
        if (name == "table") ++depthInTable_;
        if (!reading_ || depthInTable_ != 1) return;
        if (name == "annotation") {
            ++inAnnotation_;
        } else if (name == "table-row") {
            rowRepeats_ = Repeats(Attribute(attributes, "number-rows-repeated"));
            cells_.clear();
            spreadRuns_.clear();
        } else if (name == "table-cell" || name == "covered-table-cell") {
            cellRepeats_ = Repeats(Attribute(attributes, "number-columns-repeated"));

            text_.clear();
            paragraphs_ = 0;
            covered_ = name == "covered-table-cell";
            const char* type = Attribute(attributes, "value-type");
            type_ = type ? type : "";
            const char* value = Attribute(attributes, type_ == "date"   ? "date-value"
                                                      : type_ == "time" ? "time-value"
                                                                        : "value");
            value_ = value ? value : "";
            spanAcross_ = CountIn(Attribute(attributes, "number-columns-spanned"),
                                  static_cast<int64_t>(kColumnsAtMost));
            spanDown_ = CountIn(Attribute(attributes, "number-rows-spanned"), kSheetRowAtMost);
        } else if (inAnnotation_ == 0) {
            if (name == "p") {
                if (paragraphs_++ > 0) append("\n");
            } else if (name == "s") {
                const auto spaces =
                    static_cast<std::size_t>(CountIn(Attribute(attributes, "c"), 1000));
                append(std::string(spaces, ' '));
            } else if (name == "tab") {
                append("\t");
            } else if (name == "line-break") {
                append("\n");
            }
        }
    }

    void end(std::string_view name) override {
        if (name == "table") {
            if (--depthInTable_ == 0) reading_ = false;
            return;
        }
        if (!reading_ || depthInTable_ != 1) return;
        if (name == "annotation") {
            --inAnnotation_;
        } else if (name == "table-cell" || name == "covered-table-cell") {
            endCell();
        } else if (name == "table-row") {
            endRow();
        }
    }

    void text(std::string_view text) override {
        if (reading_ && depthInTable_ == 1 && inAnnotation_ == 0 && paragraphs_ > 0) append(text);
    }

private:
    void append(std::string_view text) { AppendCellText(text_, text); }

    FileCell cellRead() const {
        if (type_ == "float" || type_ == "percentage" || type_ == "currency") {
            if (!value_.empty()) return {CellKind::Number, value_};
        } else if (type_ == "date") {
            if (auto date = IsoDateCell(value_)) return *date;
        } else if (type_ == "time") {
            if (auto time = DurationTimeCell(value_)) return *time;
        }
        if (text_.empty()) return {};
        return {CellKind::Text, text_};
    }

    void endCell() {
        FileCell cell = cellRead();
        bool spread = false;
        const std::size_t column = cells_.size() + emptyRun_;
        if (rowNumber_ + 1 <= kMergedHeaderRows && column < kColumnsAtMost) {
            // A covered cell of the header rows takes the text of the cell
            // spanning it; only texts name columns.
            if (covered_) {
                const auto span = spans_.find(column);
                if (span != spans_.end() && cell.kind == CellKind::Empty) {
                    cell = span->second;
                    spread = true;
                }
            } else {
                spans_.erase(column);
                if ((spanAcross_ > 1 || spanDown_ > 1) && cell.kind == CellKind::Text) {
                    const auto across = std::min<std::size_t>(static_cast<std::size_t>(spanAcross_),
                                                              kColumnsAtMost - column);
                    for (std::size_t c = 0; c < across; ++c) spans_[column + c] = cell;
                }
            }
        }
        // Empty cells are only counted until a cell after them holds
        // something: those repeated to the sheet's edge are left out.
        const std::size_t room = kColumnsAtMost - cells_.size() - emptyRun_;
        const auto count = std::min(static_cast<std::size_t>(cellRepeats_), room);
        if (cell.kind == CellKind::Empty) {
            emptyRun_ += count;
            return;
        }
        cells_.resize(cells_.size() + emptyRun_);
        emptyRun_ = 0;
        if (spread) spreadRuns_.emplace_back(cells_.size(), count);
        cells_.insert(cells_.end(), count, cell);
    }

    /// The row, repeated; the texts spread from a spanning cell only in
    /// the repeats within the header rows, as a workbook's merges.
    void endRow() {
        emptyRun_ = 0;
        const int64_t first = rowNumber_ + 1;
        rowNumber_ += rowRepeats_;
        if (cells_.empty()) return;
        const int64_t headers =
            spreadRuns_.empty()
                ? rowRepeats_
                : std::clamp<int64_t>(kMergedHeaderRows - first + 1, 0, rowRepeats_);
        table.addRepeated(cells_, first, headers);
        if (headers == rowRepeats_) return;
        for (const auto& [from, count] : spreadRuns_) {
            std::fill_n(cells_.begin() + static_cast<std::ptrdiff_t>(from), count, FileCell{});
        }
        while (!cells_.empty() && cells_.back().kind == CellKind::Empty) cells_.pop_back();
        table.addRepeated(cells_, first + headers, rowRepeats_ - headers);
    }

    std::string_view wanted_;
    int depthInTable_ = 0;
    bool reading_ = false;
    int inAnnotation_ = 0;
    int64_t rowNumber_ = 0;
    int64_t rowRepeats_ = 1;
    int64_t cellRepeats_ = 1;
    std::size_t emptyRun_ = 0;
    std::vector<FileCell> cells_;
    std::string type_;
    std::string value_;
    std::string text_;
    int paragraphs_ = 0;
    bool covered_ = false;
    int64_t spanAcross_ = 1;
    int64_t spanDown_ = 1;
    /// Where the row's cells took the text of a cell spanning them:
    /// the first column and the count.
    std::vector<std::pair<std::size_t, std::size_t>> spreadRuns_;
    /// The text of the merged header cells, by the columns they cover.
    std::map<std::size_t, FileCell> spans_;
};

}  // namespace

Result<WorkbookTable> ReadOds(const ZipEntries& zip, std::string_view wanted) {
    if (zip.has("META-INF/manifest.xml")) {
        auto manifest = zip.read("META-INF/manifest.xml", kWorkbookSmallPartBytes);
        if (!manifest) return Failure{manifest.error()};
        if (manifest->find("encryption-data") != std::string::npos) {
            return Failure{"книга защищена паролем; сохраните ее без пароля и откройте снова"};
        }
    }
    if (zip.has("mimetype")) {
        auto type = zip.read("mimetype", 256);
        if (type && !type->starts_with("application/vnd.oasis.opendocument.spreadsheet")) {
            return Failure{"это документ OpenDocument, но не электронная таблица"};
        }
    }
    ContentPart content(wanted);
    if (auto done = ParseXmlPart(zip, "content.xml", kWorkbookPartBytes, content); !done) {
        return Failure{done.error()};
    }
    if (content.tooManySheets) return Failure{kWorkbookTooLarge};
    if (content.table.tooLarge) return Failure{kTableTooLarge};
    WorkbookTable result;
    result.sheets = content.sheets;
    if (!content.found) {
        const auto chosen =
            ChosenSheet(result.sheets, std::vector<bool>(result.sheets.size(), true), wanted);
        return Failure{chosen ? "в книге нет ни одного листа" : chosen.error()};
    }
    for (std::size_t i = 0; i < result.sheets.size(); ++i) {
        if (wanted.empty() || result.sheets[i] == wanted) {
            result.sheet = i;
            break;
        }
    }
    result.table = std::move(content.table);
    return result;
}

}  // namespace torv::files::detail
