#pragma once

#include <QtConcurrent/QtConcurrentMap>
#include <QtConcurrent/QtConcurrentRun>
#include <utility>

#include "calc/base/x87_control.h"

namespace torv {

// Work handed to Qt's global thread pool goes through these two, and through
// nothing else of QtConcurrent: a pool thread keeps the x87 control word its
// platform starts threads with, which on 64-bit Windows rounds every
// extended operation to double and turns a synthesis of long doubles into
// noise. Each task sets the calculation's control word before it runs.

/// QtConcurrent::run of `function`, with the calculation's control word.
template <typename Function>
auto RunExtended(Function function) {
    return QtConcurrent::run([function = std::move(function)]() mutable {
        UseCalculationControlWord();
        return function();
    });
}

/// QtConcurrent::blockingMap of `function` over `sequence`, each item with
/// the calculation's control word.
template <typename Sequence, typename Function>
void BlockingMapExtended(Sequence& sequence, Function function) {
    QtConcurrent::blockingMap(sequence, [&function](auto& item) {
        UseCalculationControlWord();
        function(item);
    });
}

}  // namespace torv
