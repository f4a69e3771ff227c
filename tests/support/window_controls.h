#pragma once

// The main window's controls as a test reaches them: by their object names,
// as the window keeps them to itself.

#include <QLineEdit>
#include <QPushButton>
#include <QString>

#include "ui/grid/string_grid.h"
#include "ui/window/main_window.h"

namespace torv::testing {

/// The window's own child of type T named `name`, or null.
template <typename T>
T* Control(const TForm2& window, const char* name) {
    return window.findChild<T*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

#define TORV_WINDOW_CONTROL(Type, Name)       \
    inline Type* Name(const TForm2& window) { \
        return Control<Type>(window, #Name);  \
    }
TORV_WINDOW_CONTROL(StringGrid, StringGrid1)
TORV_WINDOW_CONTROL(StringGrid, StringGrid2)
TORV_WINDOW_CONTROL(StringGrid, StringGrid3)
TORV_WINDOW_CONTROL(QPushButton, Button1)
TORV_WINDOW_CONTROL(QPushButton, Button2)
TORV_WINDOW_CONTROL(QPushButton, Button3)
TORV_WINDOW_CONTROL(QPushButton, Button4)
TORV_WINDOW_CONTROL(QPushButton, Button5)
TORV_WINDOW_CONTROL(QPushButton, Button7)
TORV_WINDOW_CONTROL(QPushButton, Button8)
TORV_WINDOW_CONTROL(QLineEdit, Edit1)
TORV_WINDOW_CONTROL(QLineEdit, Edit2)
TORV_WINDOW_CONTROL(QLineEdit, Edit3)
#undef TORV_WINDOW_CONTROL

}  // namespace torv::testing
