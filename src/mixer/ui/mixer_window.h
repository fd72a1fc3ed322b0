#pragma once

#include "common/mixer_entry.h"

#include <QList>
#include <QWidget>

class QListWidget;

namespace vornel {

// TForm6, the mixer window: for now it lists the loaded game's channels.
// Closing only hides it. GUI thread only; lives for the whole run.
class TForm6 : public QWidget {
    Q_OBJECT
public:
    explicit TForm6(QWidget* parent = nullptr);

    void ResetRows();
    void ShowChannels(const QList<TMixer>& channels);

Q_SIGNALS:
    void visibilityChanged(bool shown);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QListWidget* rows_;
};

} // namespace vornel
