#pragma once

#include <QString>
#include <QWidget>

namespace vornel {

// What the main display shows in one frame.
struct DisplayTexts {
    QString DisplayLine1; // game title
    QString DisplayLine2; // song text
    QString InfoYearMaker;
    QString InfoSystem;
    QString InfoHardware;
    QString InfoRomName;
    QString InfoParent;
    QString TimeText = QStringLiteral("00:00");
    int StatusGlyph = 18;
    int LevelL = 0; // 0..48
    int LevelR = 0;
};

// The main window's display (PaintBox1): a plain rendering of the display
// texts, the time and the level meters. GUI thread only.
class DisplayArea : public QWidget {
    Q_OBJECT
public:
    explicit DisplayArea(QWidget* parent = nullptr);

    DisplayTexts& texts() { return texts_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DisplayTexts texts_;
};

} // namespace vornel
