/*
 * Stands in for the system mixer in tests by holding one level and one mute flag per line in
 * memory. Writes from the player are counted and unmute the line, while outside changes alter the
 * level and call the registered handler at once, on the caller's stack.
 */
#pragma once

#include "platform/audio_mixer.h"

#include <QList>

namespace vornel::testing {

// A mixer whose lines keep exactly what was written; a change made by
// "another program" is simulated with ChangeFromOutside.
class FakeMixer : public AudioMixer {
public:
    // The sizes come from the member names_, which is declared first and so is already filled when
    // levels_ and muted_ are built.
    explicit FakeMixer(QStringList names, bool available = true)
        : names_(std::move(names)), levels_(names_.size(), 0), muted_(names_.size(), true), available_(available) {}

    bool Available() const override { return available_; }
    QStringList SourceLineNames() const override { return names_; }
    int ReadVolume(int line) const override { return levels_.value(line); }
    // The line must be a valid index here, unlike in the reading methods, where value() gives 0 or
    // false outside the range.
    void WriteVolume(int line, int level) override {
        ++writes;
        levels_[line] = level;
        muted_[line] = false;
    }
    void SetChangeHandler(std::function<void()> handler) override { handler_ = std::move(handler); }

    void ChangeFromOutside(int line, int level) {
        levels_[line] = level;
        if (handler_)
            handler_();
    }
    int Level(int line) const { return levels_.value(line); }
    bool Muted(int line) const { return muted_.value(line); }
    int writes = 0;

private:
    QStringList names_;
    QList<int> levels_;
    QList<bool> muted_;
    bool available_;
    std::function<void()> handler_;
};

} // namespace vornel::testing
