#include "tracklist/ui/track_list_window.h"

#include <QApplication>
#include <QListWidget>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace vornel {
namespace {

TrackListEntries LongList(int songs) {
    TrackListEntries entries;
    for (int number = 0; number < songs; ++number) {
        TTrackList entry;
        entry.Number = number;
        entry.NumberText = QString::number(number);
        entry.Title = QStringLiteral("Song %1").arg(number);
        entries.append(entry);
    }
    return entries;
}

TEST(TrackListWindow, ARepaintKeepsScrollAndSelectionOnlyANewListRebuilds) {
    int argc = 0;
    QApplication application(argc, nullptr);
    TForm2 window;
    window.resize(300, 200);
    window.show();
    auto* list = window.findChild<QListWidget*>();
    ASSERT_NE(list, nullptr);

    const TrackListEntries entries = LongList(300);
    window.SetEntries(entries, false);
    window.SelectEntry(250);
    window.MakeVisible(250);
    window.SetPlayingIndex(250);
    QApplication::processEvents();
    const int scrolled = list->verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0);

    // What every automatic advance does: the same list, another playing row.
    window.SetEntries(entries, false);
    window.SetPlayingIndex(251);
    QApplication::processEvents();
    EXPECT_EQ(list->verticalScrollBar()->value(), scrolled);
    EXPECT_EQ(window.SelectedIndex(), 250);
    EXPECT_TRUE(list->item(251)->font().bold());
    EXPECT_FALSE(list->item(250)->font().bold());

    window.SetEntries(entries, true); // another number format: rows are rebuilt
    EXPECT_EQ(list->item(26)->text().left(3), QStringLiteral("$1A"));
    window.SetEntries(LongList(3), true); // another list
    EXPECT_EQ(list->count(), 3);
}

} // namespace
} // namespace vornel
