/*
 * Records what each run and check was computed from: a start snapshots the form's revision and
 * origin as pending, and only a completed end makes that snapshot the basis.
 */
#include "form/work_document.h"

namespace torv {

std::string OriginText(const InputOrigin& origin) {
    switch (origin.kind) {
        case InputOrigin::Typed:
            return "введено в окне";
        case InputOrigin::StandardInput:
            return "стандартный ввод";
        case InputOrigin::Session:
        case InputOrigin::Table:
            break;
    }
    // Session and Table origins fall through to the file's name.
    return origin.file;
}

WorkDocument::WorkDocument(RegionalSettings settings, RunSessionOptions options)
    : form_(std::move(settings), options) {}

void WorkDocument::RunStarting() {
    pendingRun_ = {Revision(), origin_};
}

void WorkDocument::RunEnded(bool completed) {
    if (completed) run_ = pendingRun_;
}

bool WorkDocument::ChangedSinceRun() const {
    // This is false while the session holds no record, even when a run basis exists.
    return run_ && form_.Session().Record() && run_->revision != Revision();
}

void WorkDocument::CheckStarting() {
    pendingCheck_ = {Revision(), origin_};
}

void WorkDocument::CheckEnded(bool completed) {
    if (completed) check_ = pendingCheck_;
}

bool WorkDocument::ChangedSinceCheck() const {
    return check_ && check_->revision != Revision();
}

}  // namespace torv
