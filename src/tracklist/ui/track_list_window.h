#pragma once

#include "common/track_entry.h"

#include <QWidget>

class QLabel;
class QListWidget;

namespace vornel {

// TForm2, the track list window: the loaded list with the playing entry
// marked, the normalisation gain label and the "Wave Clipped" notice.
// Closing only hides it. GUI thread only; lives for the whole run.
class TForm2 : public QWidget {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);

    void SetEntries(const TrackListEntries& entries, bool hexadecimal);
    void SetPlayingIndex(int index);
    void MakeVisible(int index);
    void SelectEntry(int index);
    int SelectedIndex() const;
    void SetGainText(const QString& text);
    void SetClipNotice(bool clipped);
    void FocusList();
    // Theme colours: the panel behind the list, the list's background and
    // its text (also the labels' text); the list is repainted.
    void SetThemeColors(const QColor& panel, const QColor& background, const QColor& text);
    // The list's font; rows are the font's pixel height plus 3 high.
    void SetListFont(const QFont& font);

Q_SIGNALS:
    void visibilityChanged(bool shown);
    void entryActivated(int index);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QListWidget* ListBox1_;
    QLabel* lblGain_;
    QLabel* lblStatus_;
    int playingIndex_ = -1;
    TrackListEntries shownEntries_;
    bool shownHexadecimal_ = false;
    int rowHeight_ = 0;
};

} // namespace vornel
