#include "ui/window/input_history.h"

#include <QUndoCommand>
#include <string_view>
#include <utility>

#include "text/russian_plural.h"
#include "ui/window/main_window.h"

namespace torv {

namespace {

/// «вставка 161 строки», «вставка 5 строк»: the rows counted after a noun.
QString PasteLabel(int64_t rows) {
    static constexpr RussianNoun kRowsOf{"строки", "строк", "строк"};
    const std::string_view noun = RussianPlural(rows, kRowsOf);
    return QStringLiteral("вставка %1 %2")
        .arg(rows)
        .arg(QString::fromUtf8(noun.data(), static_cast<qsizetype>(noun.size())));
}

int64_t RowsOf(const std::vector<StringGrid::CellEdit>& edits) {
    if (edits.empty()) return 0;
    int32_t top = edits.front().row;
    int32_t bottom = top;
    for (const auto& e : edits) {
        top = std::min(top, e.row);
        bottom = std::max(bottom, e.row);
    }
    return int64_t{bottom} - top + 1;
}

}  // namespace

/// One step: either the texts before and after a replace, with where the
/// rows came from (so that an undone open names the rows it brings back
/// rightly), or the cells a typed text or a paste changed.
class HistoryStep : public QUndoCommand {
public:
    struct State {
        FormTexts texts;
        InputOrigin origin;
    };
    HistoryStep(InputHistory& history, const QString& label, State before, State after)
        : QUndoCommand(label),
          history_(history),
          before_(std::move(before)),
          after_(std::move(after)) {}
    HistoryStep(InputHistory& history, const QString& label,
                std::vector<StringGrid::CellEdit> edits)
        : QUndoCommand(label), history_(history), edits_(std::move(edits)) {}

    void undo() override { apply(true); }
    void redo() override {
        // Pushed once the change is made: the first redo is that change.
        if (done_) apply(false);
        done_ = true;
    }

private:
    void apply(bool back) {
        history_.replaying_ = true;
        TForm2& window = history_.window_;
        if (before_) {
            const State& state = back ? *before_ : *after_;
            const FormTexts& other = back ? after_->texts : before_->texts;
            // A field the step did not change keeps what was typed into it
            // since: fields are no steps of their own.
            FormTexts texts = state.texts;
            const FormTexts now = window.texts();
            for (auto field : {&FormTexts::count, &FormTexts::endDate, &FormTexts::threshold}) {
                if (texts.*field == other.*field) texts.*field = now.*field;
            }
            window.setTexts(texts);
            window.document().SetOrigin(state.origin);
        } else {
            CellTable& table = window.inputTable();
            for (const auto& e : edits_) table.SetCell(e.col, e.row, back ? e.before : e.after);
            if (!edits_.empty()) window.showInputCell(edits_.front().col, edits_.front().row);
        }
        history_.replaying_ = false;
    }

    InputHistory& history_;
    std::optional<State> before_;
    std::optional<State> after_;
    std::vector<StringGrid::CellEdit> edits_;
    bool done_ = false;
};

InputHistory::InputHistory(TForm2& window) : QObject(&window), window_(window) {}

void InputHistory::record(const QString& label, const std::function<void()>& change) {
    if (replaying_ || beforePaste_) {
        change();
        return;
    }
    FormTexts texts = window_.texts();
    InputOrigin origin = window_.document().Origin();
    change();
    pushReplace(label, std::move(texts), std::move(origin));
}

void InputHistory::pushReplace(const QString& label, FormTexts texts, InputOrigin origin) {
    HistoryStep::State before{std::move(texts), std::move(origin)};
    HistoryStep::State after{window_.texts(), window_.document().Origin()};
    if (after.texts != before.texts || after.origin != before.origin)
        stack_.push(new HistoryStep(*this, label, std::move(before), std::move(after)));
}

void InputHistory::pasteGrows() {
    if (!replaying_ && !beforePaste_) beforePaste_ = window_.texts();
}

void InputHistory::cellsEdited(const std::vector<StringGrid::CellEdit>& edits, bool pasted) {
    if (replaying_) return;
    const QString label = pasted ? PasteLabel(RowsOf(edits)) : QStringLiteral("ввод в ячейку");
    if (beforePaste_) {
        // A paste keeps the rows' origin.
        FormTexts before = std::move(*beforePaste_);
        beforePaste_.reset();
        pushReplace(label, std::move(before), window_.document().Origin());
        return;
    }
    if (!edits.empty()) stack_.push(new HistoryStep(*this, label, edits));
}

void InputHistory::undo() {
    if (!window_.isRunning()) stack_.undo();
}

void InputHistory::redo() {
    if (!window_.isRunning()) stack_.redo();
}

}  // namespace torv
