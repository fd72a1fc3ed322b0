#pragma once

#include <QListWidget>

namespace vornel {

// ListBox1 of the options dialog: the ROM directories one per row in search
// order, drawn by the program (rows of the font's pixel height + 1, a
// 2-pixel margin), with a horizontal extent wide enough for the longest
// folder, and reordered by dragging a row onto another. GUI thread only.
class RomDirectoryList : public QListWidget {
    Q_OBJECT
public:
    explicit RomDirectoryList(QWidget* parent);

    void SetDirectories(const QStringList& directories);
    QStringList Directories() const;
    int SelectedRow() const;
    void SelectRow(int row);
    // Moves row `from` to position `to` and selects it there.
    void MoveRow(int from, int to);
    // Sets the horizontal scroll extent from the rows' text widths.
    void UpdateExtent();
    int Extent() const { return extent_; }
    // The row being dragged, or -1.
    int DraggedRow() const { return draggedRow_; }

Q_SIGNALS:
    // A row was clicked or selected.
    void rowChosen();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int extent_ = 0;
    int draggedRow_ = -1;
};

} // namespace vornel
