#pragma once

// How often the program looks for a newer version on its own.
enum class TzebUpdateCheckPeriod {
    UpdateCheckNone,     // never on its own; only when the user asks
    UpdateCheckAlways,   // at every start
    UpdateCheckDaily,    // when at least one whole day has passed since the last check
    UpdateCheckWeekly,   // ... one whole week
    UpdateCheckMonthly   // ... one whole month
};
