// Work a widget needs only once it is on the screen, put off until then: a widget gets its first show event
// before it is first painted.
#pragma once

#include <functional>

class QObject;

// Runs `action` once, when `watched` gets its first show event; never if it is deleted before.
void whenFirstShown(QObject* watched, std::function<void()> action);
