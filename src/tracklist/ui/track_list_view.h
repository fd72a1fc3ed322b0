#pragma once

#include <QListView>

#include <functional>

namespace vornel {

// ListBox1 of the track list window: a list view that lets its window see
// every key first, never jumps to rows by typed letters, and selects the
// row under the pointer on a right-button press. GUI thread only.
class TrackListView : public QListView {
    Q_OBJECT
public:
    explicit TrackListView(QWidget* parent);

    // Gets every key press first; returns true when it handled the key.
    void SetKeyHandler(std::function<bool(QKeyEvent*)> handler) { keyHandler_ = std::move(handler); }

    // The selected row, or -1.
    int SelectedRow() const;
    void SelectRow(int row);
    void ClearSelection();
    // The row shown at the top and the row it should be.
    int TopRow() const;
    void SetTopRow(int row);

    void keyboardSearch(const QString& search) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::function<bool(QKeyEvent*)> keyHandler_;
};

} // namespace vornel
