/*
 * Turns a session into a JSON document laid out by hand and reads such a document back into
 * FormTexts. Reading builds the document through ShallowDocument, which refuses deep nesting while
 * parsing. It then checks the format mark, the version, each setting, the field texts, the
 * confirmed count and the rows in that order, returning at the first fault. Writer and reader
 * share kSettingKeys and the same rule for row numbers, so what one writes the other reads.
 */
#include "files/session_format.h"

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

namespace torv::files {
namespace {

using Json = nlohmann::ordered_json;

// Checked before anything else, so a JSON file of another kind gets its own message rather than
// being called damaged.
constexpr std::string_view kFormatName = "torv-session";

// Lead text for every damaged-file message; the format and version checks build their own Failure.
Failure Damaged(const std::string& what) {
    return Failure{"Файл сеанса поврежден: " + what};
}

/// The longest text a field or a cell of a session may hold: far more than
/// any date or number, and small enough that a window shows it at once (a
/// field of 60 MB takes it seconds and gigabytes).
constexpr std::size_t kMaxSessionText = std::size_t{1} << 20;
constexpr const char* kMaxSessionTextShown = "1 МБ";

/// The keys of the settings object and the members they hold.
struct SettingKey {
    const char* key;
    std::string RegionalSettings::*member;
    /// A separator is one character.
    bool separator;
};
// Both SessionToJson and SessionFromJson walk this table, so every key written here is a key the
// reader requires.
constexpr SettingKey kSettingKeys[] = {
    {"shortDateFormat", &RegionalSettings::shortDateFormat, false},
    {"dateSeparator", &RegionalSettings::dateSeparator, true},
    {"timeSeparator", &RegionalSettings::timeSeparator, true},
    {"decimalSeparator", &RegionalSettings::decimalSeparator, true},
    {"longTimeFormat", &RegionalSettings::longTimeFormat, false},
    {"am", &RegionalSettings::timeAMString, false},
    {"pm", &RegionalSettings::timePMString, false},
};

/// A JSON string; texts that are not UTF-8 keep their valid parts, the
/// rest becoming U+FFFD (the window's texts always are UTF-8).
std::string Quote(const std::string& text) {
    // dump(-1) writes one quoted, escaped line; the replace handler keeps invalid UTF-8 from
    // throwing.
    return Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool IsOneCharacter(const std::string& text) {
    if (text.empty()) return false;
    std::size_t starts = 0;
    // Counts bytes that start a character, skipping UTF-8 continuation bytes of the form 10xxxxxx:
    // "," counts 1, a two-byte Cyrillic letter counts 1, ".," counts 2.
    for (const char c : text) starts += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return starts == 1;
}

/// The deepest nesting of the format: the document, its settings and rows,
/// a row.
constexpr int kSessionDepthAtMost = 3;

/// The document built as it is parsed, refused as soon as it nests deeper
/// than a session does: a file of a million '[' would otherwise cost
/// gigabytes before it is found no session.
class ShallowDocument : public nlohmann::json_sax<Json> {
public:
    // The library's DOM builder with exceptions off, so faults surface as false and are kept in
    // failure.
    explicit ShallowDocument(Json& doc) : dom_(doc, false) {}

    std::optional<Failure> failure;

    bool null() override { return dom_.null(); }
    bool boolean(bool value) override { return dom_.boolean(value); }
    bool number_integer(number_integer_t value) override { return dom_.number_integer(value); }
    bool number_unsigned(number_unsigned_t value) override { return dom_.number_unsigned(value); }
    bool number_float(number_float_t value, const string_t& text) override {
        return dom_.number_float(value, text);
    }
    bool string(string_t& value) override { return dom_.string(value); }
    bool binary(binary_t& value) override { return dom_.binary(value); }
    // Depth rises before the container is built, so a fourth level is refused before any memory
    // goes to it.
    bool start_object(std::size_t size) override { return deeper() && dom_.start_object(size); }
    bool key(string_t& value) override { return dom_.key(value); }
    bool end_object() override {
        --depth_;
        return dom_.end_object();
    }
    bool start_array(std::size_t size) override { return deeper() && dom_.start_array(size); }
    bool end_array() override {
        --depth_;
        return dom_.end_array();
    }
    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& error) override {
        // 406: a number beyond the double range, which no session holds.
        failure = error.id == 406 ? Damaged("в нем есть число вне допустимого диапазона")
                                  : Damaged("это не документ JSON (ошибка около байта " +
                                            std::to_string(position) + ")");
        return false;
    }

private:
    bool deeper() {
        // Depth 1 is the document, 2 the settings object or the rows array, 3 one row; anything
        // nested inside a row is refused.
        if (++depth_ <= kSessionDepthAtMost) return true;
        failure = Damaged("вложенность JSON глубже " + std::to_string(kSessionDepthAtMost) +
                          " уровней, а в сеансе их не больше");
        return false;
    }

    nlohmann::detail::json_sax_dom_parser<Json> dom_;
    int depth_ = 0;
};

/// An integer member within [low, high], or nothing.
std::optional<int64_t> IntegerIn(const Json& value, int64_t low, int64_t high) {
    // Compared with high as uint64_t first, so a value above INT64_MAX is refused before the cast
    // could make it negative.
    if (value.is_number_unsigned()) {
        const auto v = value.get<uint64_t>();
        if (v > static_cast<uint64_t>(high) || static_cast<int64_t>(v) < low) return std::nullopt;
        return static_cast<int64_t>(v);
    }
    if (!value.is_number_integer()) return std::nullopt;
    const auto v = value.get<int64_t>();
    if (v < low || v > high) return std::nullopt;
    return v;
}

}  // namespace

std::string SessionToJson(const FormTexts& session) {
    // Built by hand so each setting and each row sits on its own line; every text still goes
    // through Quote.
    std::string out = "{\n  \"format\": " + Quote(std::string(kFormatName)) +
                      ",\n  \"version\": " + std::to_string(kSessionFormatVersion) +
                      ",\n  \"settings\": {";
    const char* comma = "";
    for (const SettingKey& k : kSettingKeys) {
        out += comma;
        out += "\n    \"" + std::string(k.key) + "\": " + Quote(session.settings.*k.member);
        comma = ",";
    }
    // Field texts stay strings exactly as typed; only confirmedCount is a number, and only when
    // present.
    out += "\n  },\n  \"count\": " + Quote(session.count);
    if (session.confirmedCount) {
        out += ",\n  \"confirmedCount\": " + std::to_string(*session.confirmedCount);
    }
    out += ",\n  \"endDate\": " + Quote(session.endDate);
    out += ",\n  \"threshold\": " + Quote(session.threshold);
    out += ",\n  \"rows\": [";
    comma = "";
    int64_t previous = 0;
    for (const FormRow& row : session.rows) {
        out += comma;
        out += "\n    [";
        // Rows 1, 2, 5 come out as [d, v], [d, v], [5, d, v]; previous starts at 0, so a first row
        // 1 carries no number.
        if (row.row != previous + 1) out += std::to_string(row.row) + ", ";
        out += Quote(row.date) + ", " + Quote(row.value) + "]";
        previous = row.row;
        comma = ",";
    }
    // An empty list closes at once, giving rows: [].
    out += session.rows.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}

bool LooksLikeSession(std::string_view bytes) {
    // A UTF-8 byte order mark placed before the document is skipped.
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    const std::size_t first = bytes.find_first_not_of(" \t\r\n");
    // Empty or whitespace-only bytes are not a session.
    return first != std::string_view::npos && bytes[first] == '{';
}

Result<FormTexts> SessionFromJson(std::string_view json) {
    Json doc;
    ShallowDocument parsing(doc);
    // sax_parse returns false both on a syntax error and when a handler stops it; the fallback
    // message covers a stop with no failure kept.
    if (!Json::sax_parse(json, &parsing)) {
        return parsing.failure ? *parsing.failure
                               : Damaged("это не документ JSON (ошибка около байта 0)");
    }
    if (!doc.is_object()) return Damaged("это не объект JSON");
    const auto format = doc.find("format");
    if (format == doc.end() || !format->is_string() || format->get<std::string>() != kFormatName) {
        return Failure{"Это не файл сеанса torv: в нем нет отметки \"format\": \"torv-session\""};
    }
    const auto version = doc.find("version");
    if (version == doc.end()) return Damaged("не указана версия формата");
    // The version must be an integer of at least 1; a string, a float or 0 counts as damage, and a
    // larger integer is then checked against what this program reads.
    const auto number = IntegerIn(*version, 1, std::numeric_limits<int64_t>::max());
    if (!number) return Damaged("неверная версия формата");
    if (*number > kSessionFormatVersion) {
        return Failure{"Файл сеанса записан более новой версией torv (формат версии " +
                       std::to_string(*number) + "), а эта версия читает сеансы формата версии " +
                       std::to_string(kSessionFormatVersion) + ": обновите torv"};
    }

    FormTexts session;
    const auto settings = doc.find("settings");
    if (settings == doc.end() || !settings->is_object()) {
        return Damaged("нет региональных настроек");
    }
    for (const SettingKey& k : kSettingKeys) {
        const auto value = settings->find(k.key);
        if (value == settings->end() || !value->is_string()) {
            return Damaged("нет региональной настройки \"" + std::string(k.key) + "\"");
        }
        std::string text = value->get<std::string>();
        // Only separators are held to one character; the other setting texts are taken as they
        // stand.
        if (k.separator && !IsOneCharacter(text)) {
            return Damaged("разделитель \"" + std::string(k.key) + "\" должен быть одним символом");
        }
        session.settings.*k.member = std::move(text);
    }
    for (auto [key, member] :
         {std::pair{"count", &FormTexts::count}, std::pair{"endDate", &FormTexts::endDate},
          std::pair{"threshold", &FormTexts::threshold}}) {
        const auto value = doc.find(key);
        if (value == doc.end() || !value->is_string()) {
            return Damaged("нет текста поля \"" + std::string(key) + "\"");
        }
        // get_ref reads the length without a copy, so an oversized text is refused before it is
        // copied.
        if (value->get_ref<const std::string&>().size() > kMaxSessionText) {
            return Damaged("текст поля \"" + std::string(key) + "\" длиннее " +
                           kMaxSessionTextShown);
        }
        session.*member = value->get<std::string>();
    }
    // Absent means the table was never confirmed; when present, it must be an integer within
    // int32_t.
    if (const auto confirmed = doc.find("confirmedCount"); confirmed != doc.end()) {
        const auto count = IntegerIn(*confirmed, std::numeric_limits<int32_t>::min(),
                                     std::numeric_limits<int32_t>::max());
        if (!count) return Damaged("неверное подтвержденное количество вводных данных");
        session.confirmedCount = static_cast<int32_t>(*count);
    }

    const auto rows = doc.find("rows");
    if (rows == doc.end() || !rows->is_array()) return Damaged("нет списка строк \"rows\"");
    session.rows.reserve(rows->size());
    int64_t previous = 0;
    std::size_t index = 0;
    for (const Json& entry : *rows) {
        ++index;
        const auto bad = [&] {
            return Damaged("неверная запись " + std::to_string(index) + " в списке строк");
        };
        if (!entry.is_array() || entry.size() < 2 || entry.size() > 3) return bad();
        int64_t row = previous + 1;
        std::size_t first = 0;
        if (entry.size() == 3) {
            // An explicit number must exceed the previous row, keeping rows increasing without
            // duplicates: after row 4, both [3, d, v] and [4, d, v] are refused.
            const auto number =
                IntegerIn(entry[0], previous + 1, std::numeric_limits<int32_t>::max());
            if (!number) return bad();
            row = *number;
            first = 1;
        }
        // An implicit number can step past int32_t: after row 2147483647, a two-member entry would
        // become 2147483648.
        if (row > std::numeric_limits<int32_t>::max()) return bad();
        // first is 0 for [date, value] and 1 for [row, date, value], so first and first + 1 always
        // name the two texts.
        if (!entry[first].is_string() || !entry[first + 1].is_string()) return bad();
        if (entry[first].get_ref<const std::string&>().size() > kMaxSessionText ||
            entry[first + 1].get_ref<const std::string&>().size() > kMaxSessionText) {
            return Damaged("в записи " + std::to_string(index) + " списка строк текст длиннее " +
                           kMaxSessionTextShown);
        }
        session.rows.push_back({static_cast<int32_t>(row), entry[first].get<std::string>(),
                                entry[first + 1].get<std::string>()});
        previous = row;
    }
    return session;
}

}  // namespace torv::files
