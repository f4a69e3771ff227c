#pragma once

#include <QAbstractScrollArea>
#include <QFlags>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "form/cell_table.h"

class QAction;
class QLineEdit;

namespace torv {

/// A table of texts drawn straight from a CellTable. Geometry is computed
/// from the row count alone, so a row count up to 2147483647 costs nothing per
/// row; the vertical scroll bar's value is the top visible row below the
/// header rows, the horizontal one's the leftmost visible column.
class StringGrid : public QAbstractScrollArea {
    Q_OBJECT

public:
    enum Option {
        FixedVertLine = 0x01,
        FixedHorzLine = 0x02,
        VertLine = 0x04,
        HorzLine = 0x08,
        RangeSelect = 0x10,
        Editing = 0x20,
        Tabs = 0x40,
        ThumbTracking = 0x80,
    };
    Q_DECLARE_FLAGS(Options, Option)

    /// The options a table has unless it states others.
    static constexpr Options kDefaultOptions{FixedVertLine | FixedHorzLine | VertLine | HorzLine |
                                             RangeSelect};

    /// Sizes in pixels of a 96-dpi screen; the grid multiplies them by its scale.
    struct Settings {
        std::vector<int> colWidths;
        Options options = kDefaultOptions;
        int defaultRowHeight = 24;
    };
    /// One cell's text before and after a change the user made.
    struct CellEdit {
        int col;
        int32_t row;
        std::string before;
        std::string after;
    };
    /// A block of cells, corners included; always holds the current cell.
    struct Selection {
        int left;
        int32_t top;
        int right;
        int32_t bottom;
        bool operator==(const Selection&) const = default;
    };

    /// The grid becomes the table's listener for as long as it lives; the
    /// table must outlive the grid. scale is the screen's logical dpi / 96.
    StringGrid(CellTable* table, Settings settings, double scale = 1.0, QWidget* parent = nullptr);
    ~StringGrid() override;

    CellTable* table() const { return table_; }
    Options options() const { return settings_.options; }
    void setSettings(Settings settings, double scale);

    /// The current cell: never in a header row, and moved up to the last row
    /// when the row count drops below it.
    int currentCol() const { return currentCol_; }
    int32_t currentRow() const { return currentRow_; }
    /// Makes (col, row) the current cell, a single-cell selection, and shows it.
    void setCurrentCell(int col, int32_t row);
    Selection selection() const;

    int32_t topRow() const;
    int leftCol() const;

    bool isEditing() const { return editing_; }
    /// The in-place editor; hidden while no cell is edited.
    QLineEdit* editor() const { return editor_; }
    /// Opens the editor on the current cell (only with the Editing option).
    void openEditor(bool selectAll = true);
    void closeEditor();

    /// A cell's rectangle in viewport coordinates, grid line excluded. Rows
    /// scrolled out of view lie outside the viewport.
    QRect cellRect(int col, int32_t row) const;

    struct Hit {
        int col;
        int32_t row;
    };
    /// The cell under a viewport point, header rows included; {-1, -1} off
    /// the cells.
    Hit cellAtPoint(QPoint pos) const { return cellAt(pos, false); }

    QSize sizeHint() const override;

    /// A line shown below the rows, in the table's own area: why a table
    /// is empty, say. Empty for none; screen readers get it as the table's
    /// description.
    void setNote(const QString& note);
    const QString& note() const { return note_; }

    /// Actions the grid's context menu offers after its own (copy, paste),
    /// for features of the window around it. The grid does not own them.
    void addMenuActions(const QList<QAction*>& actions);

    /// The most rows one copy puts onto the clipboard.
    static constexpr int32_t kMaxCopiedRows = 1000000;

    /// Asked before a paste writes, with the last row it reaches: false
    /// refuses the paste, which then changes nothing. The window grows its
    /// input table here.
    using PasteCheck = std::function<bool(int32_t lastRow)>;
    void setPasteCheck(PasteCheck check) { pasteCheck_ = std::move(check); }

signals:
    /// The current cell moved, by the user or by a call.
    void currentCellChanged(int col, int row);
    /// A body cell was double-clicked (after an editable grid has opened its
    /// editor on it).
    void cellActivated(int col, int row);
    /// The user changed cells: a typed text once its editor closed (one
    /// cell), or a paste (each cell it wrote whose text changed). Texts set
    /// by a call are not told here.
    void cellsEdited(const std::vector<torv::StringGrid::CellEdit>& edits, bool pasted);

public slots:
    /// The selected block as TAB-separated lines onto the clipboard; a block
    /// of more than kMaxCopiedRows rows is refused with a message.
    void copySelection();
    /// Selects every body cell, the first one current (RangeSelect only).
    void selectAll();
    /// Writes the clipboard's block from the current cell on (Editing only).
    /// Columns past the last are dropped; rows past the row count are written
    /// to the cell store and show once the row count includes them.
    void paste();

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // Which scroll bars the cells need and the room they leave, from the
    // grid's own size: a viewport's size lags behind while the grid is hidden.
    struct ViewLayout {
        bool vertical = false;
        bool horizontal = false;
        QSize size;
    };
    ViewLayout viewLayout() const;

    static bool IsTabKey(const QKeyEvent* e);
    static bool IsForwardTab(const QKeyEvent* e);

    void onTableChanged(CellTable::Change change);
    void onEditorEdited(const QString& text);
    bool editorKey(QKeyEvent* e);
    bool handleTab(bool forward);
    void moveTo(int col, int64_t row, bool extend);
    void ensureVisible(int col, int32_t row);
    void updateScrollBars();
    void placeEditor();
    void showMenu(QPoint globalPos);
    QPoint currentCellMenuPos();
    Hit cellAt(QPoint pos, bool clampToBody) const;

    int colWidth(int col) const;
    int colPitch(int col) const { return colWidth(col) + vertLineWidth(); }
    int vertLineWidth() const;
    int headerPitch() const;
    int bodyPitch() const;
    int headerHeight() const;
    int64_t contentWidth(int fromCol) const;
    int64_t contentHeight() const;
    int32_t fullyVisibleRows() const;

    CellTable* table_;
    int listenerId_ = 0;
    QList<QAction*> menuActions_;
    Settings settings_;
    std::vector<int> widths_;  // scaled
    int rowHeight_ = 24;
    int padding_ = 2;
    PasteCheck pasteCheck_;
    QString note_;
    int currentCol_ = 0;
    int32_t currentRow_ = 0;
    int anchorCol_ = 0;
    int32_t anchorRow_ = 0;
    bool selecting_ = false;
    bool editing_ = false;
    bool updatingBars_ = false;
    int editCol_ = 0;
    int32_t editRow_ = 0;
    std::string textBeforeEdit_;
    QLineEdit* editor_;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(StringGrid::Options)

}  // namespace torv
