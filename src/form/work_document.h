#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "calc/run/run_session.h"
#include "form/run_form.h"
#include "text/regional_settings.h"

namespace torv {

/// Where the input rows came from.
struct InputOrigin {
    enum Kind { Typed, Session, Table, StandardInput };
    Kind kind = Typed;
    /// The file's name, without its folder; empty for typed rows and
    /// standard input.
    std::string file;
    bool operator==(const InputOrigin&) const = default;
};

/// How an output names where its run's rows came from: the file's name,
/// «введено в окне», «стандартный ввод».
std::string OriginText(const InputOrigin& origin);

/// What the user works on, behind a window or a command line: the form (its
/// texts, rows and regional settings, whose every change advances the
/// revision), where the rows came from, and what the latest run's record
/// and the latest check on the history were computed from. An output of a
/// result so describes the inputs of that result, not those typed since.
class WorkDocument {
public:
    explicit WorkDocument(RegionalSettings settings, RunSessionOptions options = {});

    RunForm& Form() { return form_; }
    const RunForm& Form() const { return form_; }
    /// Advances with every change of the texts.
    uint64_t Revision() const { return form_.Revision(); }

    const InputOrigin& Origin() const { return origin_; }
    void SetOrigin(InputOrigin origin) { origin_ = std::move(origin); }

    /// The inputs a result was computed from: their revision and origin
    /// when it started.
    struct Basis {
        uint64_t revision = 0;
        InputOrigin origin;
    };
    /// A run starts on the inputs as they stand; once it ends with a record
    /// (`completed`), that record's basis is theirs. A failed run leaves the
    /// record and its basis as they were.
    void RunStarting();
    void RunEnded(bool completed);
    /// The basis of the session's record; none before the first record.
    const std::optional<Basis>& RunBasis() const { return run_; }
    /// A record exists and the inputs changed since its run started.
    bool ChangedSinceRun() const;

    /// The same for the check on the history.
    void CheckStarting();
    void CheckEnded(bool completed);
    const std::optional<Basis>& CheckBasis() const { return check_; }
    bool ChangedSinceCheck() const;

private:
    RunForm form_;
    InputOrigin origin_;
    Basis pendingRun_;
    Basis pendingCheck_;
    std::optional<Basis> run_;
    std::optional<Basis> check_;
};

}  // namespace torv
