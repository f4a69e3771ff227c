#pragma once

#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "files/import/column_guess.h"

namespace torv {

/// The columns the user chose for tables with a given header, so that the
/// next file with the same header is read the same way. Kept in a small
/// file of the program's data folder, written whole each time.
class ImportMemory {
public:
    /// The file it is kept in; empty keeps nothing.
    explicit ImportMemory(QString path);
    /// The file in the program's data folder.
    static ImportMemory InDataFolder();

    std::optional<files::ColumnChoice> recall(const std::vector<std::string>& header) const;
    void remember(const std::vector<std::string>& header, const files::ColumnChoice& choice);

private:
    QString path_;
};

}  // namespace torv
