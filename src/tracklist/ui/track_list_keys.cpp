#include "tracklist/ui/track_list_keys.h"

namespace vornel {

KeyCommand MapTrackListKey(int key, Qt::KeyboardModifiers modifiers) {
    if (key == Qt::Key_Q)
        return KeyCommand{.quit = true};
    KeyCommand command = MapKey(key, modifiers);
    // The arrows move between rows here, and Backspace goes back to the
    // main window; they are not the main window's volume and list keys.
    switch (command.action) {
    case KeyAction::VolumeUp:
    case KeyAction::VolumeDown:
    case KeyAction::FocusTrackList:
        command.action = KeyAction::None;
        break;
    default:
        break;
    }
    return command;
}

} // namespace vornel
